// The applier of the world's scripted renames (CKaimei records): it checks that a rename
// can still happen, announces it in the action log and carries it out. A quest command
// makes one on its stack for one record.
#pragma once

#include <cstdint>

class CKaimei;

class CKaimeiApplier {
 public:
  CKaimeiApplier() = default;
  virtual ~CKaimeiApplier() = default;
  CKaimeiApplier(const CKaimeiApplier&) = delete;
  CKaimeiApplier& operator=(const CKaimeiApplier&) = delete;

  // Applies record `index` of the world's rename table: refused (false, nothing changed,
  // nothing logged) for an index outside the table, an invalid, blocked or done record, a
  // base rename whose base is off the map, or an officer rename whose officer is gone.
  bool Apply(std::int32_t index);
  // Applies the record by its kind; true when it was applied (it is then remembered).
  bool ApplyRecord(CKaimei* record);
  // The officer takes the new family name, given name or both (a new-parent rename also
  // gives him the record's second officer as adoptive parent); a serving officer, a ronin,
  // a minor or one with flag bit 0 is announced (17444). Always true.
  bool ApplyOfficerRename(CKaimei* record);
  // The base takes the record's two name parts, announced with its clan's lord (17445);
  // false when the base is off the map.
  bool ApplyBaseRename(CKaimei* record);

  // The event scripts' and the HUD's renames, unannounced. Each marks the record applied and
  // changes nothing more unless `apply` is set: then a valid officer takes the record's names
  // (and, with `applyRelation`, a new-parent record's second officer as adoptive parent),
  // his clan's name follows when he is its lord and his unit's map display is placed anew;
  // an active base takes both name parts, its map node the first, and its display is
  // refreshed. False when nothing was renamed.
  bool ApplyOfficerRename(CKaimei* record, bool apply, bool applyRelation);
  bool ApplyBaseRename(CKaimei* record, bool apply);

  const CKaimei* GetLastApplied() const { return lastApplied_; }

  static constexpr std::int32_t kMsgOfficerRenamed = 17444;
  static constexpr std::int32_t kMsgBaseRenamed = 17445;

 private:
  const CKaimei* lastApplied_ = nullptr;
};
