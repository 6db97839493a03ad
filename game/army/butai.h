// CButai: the 700 army units that march along the roads. Ids 0..499 form the first id
// range and 500..699 the second. A unit is on the map while its active flag is set.
//
// This holds the active flag, the flag word, the officer and member lists and the home
// reference that the world and the officer and clan rules read; the rest of the record,
// its saved part and the unit rules come with the army units.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/world_record.h"

#include <cstdint>

class CBushou;

class CButai : public CMapObject, public CWorldRecord {
 public:
  static constexpr int kType = 40;
  static constexpr std::int32_t kRangeCount = 2;
  // First id of each id range, and the end of the last.
  static constexpr std::int32_t kRangeFirst[kRangeCount + 1] = {0, 500, 700};
  // Flag word bit: the unit was raised by a tribe.
  static constexpr std::uint32_t kFlagTribeUnit = 0x2;

  // ---- map object
  bool IsOnMap() const override { return active_; }
  bool IsKyoten() const override { return false; }
  bool IsButai() const override { return true; }
  bool IsKokujinSide() const override { return IsKokujinButai(); }
  // The tribe-unit flag.
  bool IsKokujinButai() const override { return (flags_ & kFlagTribeUnit) != 0; }
  bool HasKokujinFlag() const override { return IsKokujinButai(); }
  // The tribe behind its home reference.
  CKokujin* GetKokujin() const override { return home_.GetKokujinRaw(); }
  // The home base when the home reference is a base.
  CKyoten* GetHomeKyoten() const override { return home_.GetKyotenRaw(); }
  void AddMember(CBushou* officer) override { members_.push_back(officer); }
  void RemoveMember(CBushou* officer) override { members_.remove(officer); }
  const GameList<CBushou*>& GetResidents() const override { return officers_; }
  std::int32_t GetIndex() const override;
  // The unit's current position on the map.
  MapPoint GetPosition() const override { return position_; }
  // The province of its current node (the map contract's current vertex); null without.
  CKuni* GetKuni() const override;
  // The commander's worth (effective intelligence) when he is valid, else 0.
  std::int32_t GetMaxResidentWorth() const override;
  // Its display object is shown and not hidden.
  bool IsDisplayed() const override;
  // Its display object's position, else its map position in the world.
  bool GetWorldPosition(WorldPoint& out) const override;
  void SetPosition(MapPoint position) { position_ = position; }
  // A marching unit spans a wider square of the spatial grid than a base or a tribe.
  static constexpr std::int32_t kGridHalfSize = 1024;
  std::int32_t GetGridHalfSize() const override { return kGridHalfSize; }

  // ---- world record
  int GetType() const override { return kType; }
  bool IsValid() const override { return IsOnMap(); }
  void Relink() override {}
  bool Serialize(CArchive& archive) override { return IsArchiveHealthy(archive); }
  bool SerializeFixed(CArchive& archive) override { return IsArchiveHealthy(archive); }
  void Refresh() override {}
  const char* GetName() const override { return ""; }

  void Reset();
  void SetActive(bool active) { active_ = active; }
  std::uint32_t GetFlags() const { return flags_; }
  void SetFlags(std::uint32_t flags) { flags_ = flags; }

  // The unit's officers (the first is its commander) and its member list.
  GameList<CBushou*>& Officers() { return officers_; }
  const GameList<CBushou*>& Officers() const { return officers_; }
  GameList<CBushou*>& Members() { return members_; }
  const GameList<CBushou*>& Members() const { return members_; }
  // The first officer of the list; null when it is empty.
  CBushou* GetCommander() const { return officers_.empty() ? nullptr : officers_.front(); }
  // The unit's home: the base it belongs to, or for a tribe's unit the tribe.
  const CEntityRef& GetHome() const { return home_; }
  void SetHome(const CEntityRef& home) { home_ = home; }
  // The unit's group link: units with the same link move together; null for none.
  CMapObject* GetGroupLink() const { return groupLink_; }
  void SetGroupLink(CMapObject* link) { groupLink_ = link; }

 private:
  GameList<CBushou*> officers_;
  GameList<CBushou*> members_;
  CEntityRef home_;
  CMapObject* groupLink_ = nullptr;
  MapPoint position_{};
  std::uint32_t flags_ = 0;
  bool active_ = false;
};

// The object as an army unit; null for null or another kind of map object.
inline CButai* AsButai(CMapObject* object) {
  return object != nullptr && object->IsButai() ? static_cast<CButai*>(object) : nullptr;
}
inline const CButai* AsButai(const CMapObject* object) {
  return object != nullptr && object->IsButai() ? static_cast<const CButai*>(object) : nullptr;
}
