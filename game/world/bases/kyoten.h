// CKyoten: the record of one base (castle, fort or other stronghold standing on a node of
// the strategy map), 601 per game; and CKyotenName, the two-part name of each base (same id).
//
// Base ids 0..89 are never handed out by the world, 90..325 are slots bound to particular
// map nodes and 326..600 the free pool for new bases. This holds what the world and the
// officer and clan rules read of a base: its name record, main building, map node, castle
// lord, development officer, resident lists, order lists and units. The rest of the record,
// its saved part and the base rules come with the bases.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/map/map_object.h"
#include "game/world/world_record.h"

#include <cstdint>

class CBushou;
class CButai;
class CMeirei;
class CShisetsuObj;

class CKyotenName : public CBasicRecord {
 public:
  static constexpr int kType = 8;

  int GetType() const override { return kType; }
  // Both parts begin with a character.
  bool IsValid() const override { return name[0] != '\0' && suffix[0] != '\0'; }
  // "%s %s" of the name and its suffix, in a scratch text buffer.
  const char* GetName() const override;
  void Reset();
  std::int32_t GetIndex() const;
  void SetName(const char* text);
  void SetSuffix(const char* text);

  char name[21] = {};
  char suffix[9] = {};
};

class CKyoten : public CMapObject, public CWorldRecord {
 public:
  static constexpr int kType = 7;
  static constexpr std::int32_t kResidentCategories = 4;
  // First ids of the node-bound slots and of the free pool, and the last id.
  static constexpr std::int32_t kFirstNodeSlot = 90;
  static constexpr std::int32_t kFirstFreeSlot = 326;
  static constexpr std::int32_t kLastSlot = 600;
  // Flag bit of the deferred refresh of the main game tick.
  static constexpr std::uint32_t kFlagRefreshPending = 1u << 28;

  // ---- map object
  // The name record, main building and corps are set, and the main building is finished.
  bool IsOnMap() const override;
  bool IsKyoten() const override { return true; }
  bool IsKokujinSide() const override { return false; }
  bool IsKokujinButai() const override { return false; }
  const GameList<CBushou*>& GetResidents() const override { return residents_[0]; }
  std::int32_t GetIndex() const override;

  // ---- world record
  int GetType() const override { return kType; }
  bool IsValid() const override { return IsOnMap(); }
  void Relink() override {}
  bool Serialize(CArchive& archive) override { return IsArchiveHealthy(archive); }
  bool SerializeFixed(CArchive& archive) override { return IsArchiveHealthy(archive); }
  void Refresh() override {}
  // "%s %s" of the name record's two parts; "" without one.
  const char* GetName() const override;
  // "%s\n%s" of the name record's two parts; "" without one.
  const char* GetNameTwoLines() const;

  void Reset();

  CKyotenName* GetNameRecord() const { return nameRecord_; }
  void SetNameRecord(CKyotenName* name) { nameRecord_ = name; }
  CShisetsuObj* GetMainBuilding() const { return mainBuilding_; }
  void SetMainBuilding(CShisetsuObj* building) { mainBuilding_ = building; }
  // The main building's facility kind is of a main castle (0..6) or a branch castle (7, 8).
  bool IsHonjou() const;
  bool IsShijou() const;
  std::int32_t GetNodeIndex() const { return nodeIndex_; }
  void SetNodeIndex(std::int32_t node) { nodeIndex_ = static_cast<std::int16_t>(node); }
  CBushou* GetJoushu() const { return joushu_; }
  void SetJoushu(CBushou* officer) { joushu_ = officer; }
  CBushou* GetKaihatsuBushou() const { return kaihatsuBushou_; }
  void SetKaihatsuBushou(CBushou* officer) { kaihatsuBushou_ = officer; }
  std::uint32_t GetFlags() const { return flags_; }
  void SetRefreshPending(bool on) {
    flags_ = on ? flags_ | kFlagRefreshPending : flags_ & ~kFlagRefreshPending;
  }
  bool IsRefreshPending() const { return (flags_ & kFlagRefreshPending) != 0; }

  // Officers at the base by category 0..3 (category 0 serve there); null outside.
  GameList<CBushou*>* Residents(std::int32_t category);
  const GameList<CBushou*>* Residents(std::int32_t category) const;
  // Running orders bound to the base whose officers are away, and those whose officers
  // stay in the base.
  GameList<CMeirei*>& AwayOrders() { return meireiList_; }
  const GameList<CMeirei*>& AwayOrders() const { return meireiList_; }
  GameList<CMeirei*>& StayingOrders() { return meireiList2_; }
  const GameList<CMeirei*>& StayingOrders() const { return meireiList2_; }
  // Army units raised from the base.
  GameList<CButai*>& Units() { return butaiList_; }
  const GameList<CButai*>& Units() const { return butaiList_; }

 private:
  GameList<CButai*> butaiList_;
  GameList<CMeirei*> meireiList_;
  GameList<CMeirei*> meireiList2_;
  GameList<CBushou*> residents_[kResidentCategories];
  CKyotenName* nameRecord_ = nullptr;
  CBushou* joushu_ = nullptr;
  CShisetsuObj* mainBuilding_ = nullptr;
  CBushou* kaihatsuBushou_ = nullptr;
  std::int16_t nodeIndex_ = -1;
  std::uint32_t flags_ = 0;
};

// The object as a base; null for null or another kind of map object.
inline CKyoten* AsKyoten(CMapObject* object) {
  return object != nullptr && object->IsKyoten() ? static_cast<CKyoten*>(object) : nullptr;
}
inline const CKyoten* AsKyoten(const CMapObject* object) {
  return object != nullptr && object->IsKyoten() ? static_cast<const CKyoten*>(object) : nullptr;
}
