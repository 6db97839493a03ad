// CKyoten: the record of one base (castle, fort or other stronghold standing on a node of
// the strategy map), 601 per game; and CKyotenName, the two-part name of each base (same id).
//
// Base ids 0..89 are never handed out by the world, 90..325 are slots bound to particular
// map nodes and 326..600 the free pool for new bases. A base is owned by a corps, has a
// castle lord, holds officers, soldiers and three development values (kokudaka, shougyou,
// heishitsu) with their maxima, a castle town of ten districts over 512 town cells, and
// renovation designs in seven part slots. Every setter clamps instead of failing. The
// formulas on base values are in kyoten_formulas.h, districts in kukaku.h, the cell
// growth in kyoten_cells.h.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten_cell.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/record_table.h"
#include "game/world/turn/game_date.h"
#include "game/world/world_record.h"

#include <array>
#include <cstdint>
#include <memory>

class CBushou;
class CButai;
class CChihou;
class CKaishuuDesign;
class CKokujin;
class CKuni;
class CSiteHistory;
class CMapCell;
class CMeirei;
class CShisetsuObj;

// A base's marker on the 3D map, made by the map display and owned by its base.
class IKyotenDisplay {
 public:
  virtual ~IKyotenDisplay() = default;
  // Binds the marker to its base and to the map cell (in cells) the base stands on.
  virtual void Bind(CKyoten* base, MapPoint cell) = 0;
};

class CKyotenName : public CBasicRecord {
 public:
  static constexpr int kType = 8;

  int GetType() const override { return kType; }
  // Both parts begin with a character.
  bool IsValid() const override { return name[0] != '\0' && suffix[0] != '\0'; }
  // The 21 name bytes, then the 9 suffix bytes.
  bool Serialize(CArchive& archive) override;
  // "%s %s" of the name and its suffix, in a scratch text buffer.
  const char* GetName() const override;
  const char* GetNameTwoLines() const;
  void Reset();
  void Clear() { Reset(); }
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
  static constexpr std::int32_t kCellCount = 512;
  static constexpr std::int32_t kDistrictCount = 10;
  static constexpr std::int32_t kDesignSlots = 7;
  // First ids of the node-bound slots and of the free pool, and the last id.
  static constexpr std::int32_t kFirstNodeSlot = 90;
  static constexpr std::int32_t kFirstFreeSlot = 326;
  static constexpr std::int32_t kLastSlot = 600;
  // Value bounds.
  static constexpr std::int32_t kMaxDevelopment = 9999;
  static constexpr std::int32_t kMaxDefence = 10000;
  static constexpr std::int32_t kMaxJinkou = 99999;
  static constexpr std::int32_t kMaxTamichuu = 100;
  static constexpr std::int32_t kMaxRecruitCounter = 1000;
  static constexpr std::int32_t kMaxSoldiers = 99999;
  // Flag word bits.
  static constexpr std::int32_t kFlagSoldiersKnown = 8;
  static constexpr std::int32_t kFlagRefreshPendingBit = 28;
  static constexpr std::int32_t kFlagForcedCostMax = 31;
  static constexpr std::uint32_t kFlagRefreshPending = 1u << kFlagRefreshPendingBit;
  static constexpr std::int32_t kLevelShift = 24;

  CKyoten();

  // ---- map object
  // The name record, main building and corps are set, and the main building is finished.
  bool IsOnMap() const final;
  bool IsKyoten() const final { return true; }
  bool IsKokujinSide() const override { return false; }
  bool IsKokujinButai() const override { return false; }
  const GameList<CBushou*>& GetResidents() const override { return residents_[0]; }
  CBushou* GetLeader() const override { return joushu_; }
  CKyoten* GetHomeKyoten() const override { return const_cast<CKyoten*>(this); }
  void AddMember(CBushou* officer) override { residents_[1].push_back(officer); }
  void RemoveMember(CBushou* officer) override { residents_[1].remove(officer); }
  std::int32_t GetMaxResidentWorth() const override;
  std::int32_t GetMaxResidentTousotsu() const override;
  std::int32_t GetMaxResidentBuyuu() const override;
  std::int32_t GetIndex() const override;
  // The province of the base's map node; null when the node does not exist.
  CKuni* GetKuni() const final {
    const CMapNode* node = LookupRecord<CMapNode>(nodeIndex_);
    return node != nullptr ? node->GetKuni() : nullptr;
  }
  MapPoint GetPosition() const final { return position_; }
  // The marker exists and the map cell it is bound to is visible on the stage.
  bool IsDisplayed() const override;
  // The world position of the main building's map point; false without main building.
  bool GetWorldPosition(WorldPoint& out) const override;
  // Soldiers within 0..CalcMaxSoldiers (the sum computed in 64 bits).
  std::int32_t SetSoldiers(std::int32_t n) override;
  std::int32_t AddSoldiers(std::int32_t n) override;
  // Contacts from the units registered on the base's network vertex: inactive ones are
  // unregistered, hostile ones keep their order of first contact, the others replace the
  // neighbours (kyoten_siege.cpp), so the step's scan needs no ClearContacts first.
  void ScanContacts() override;
  // The default, then the siege state and the node's engaged flag recomputed.
  void DropContact(const CMapObject* object) override;

  // ---- world record
  int GetType() const override { return kType; }
  bool IsValid() const override { return IsOnMap(); }
  // Footprint {3, 3}; position from the main building.
  void Relink() override;
  // The whole saved form (map-object part, lists, values, cells, designs, districts).
  bool Serialize(CArchive& archive) override;
  bool SerializeFixed(CArchive& archive) override { return IsArchiveHealthy(archive); }
  void Refresh() override { PruneHostileContacts(); }
  // "%s %s" of the name record's two parts; "" without one.
  const char* GetName() const override;
  // "%s\n%s" of the name record's two parts; "" without one.
  const char* GetNameTwoLines() const;
  // The owning corps' and clan's names; "" without them.
  const char* GetGundanName() const;
  const char* GetSeiryokuName() const;
  // The name part through the display text conversion, in a scratch text buffer; "" without
  // a name record.
  const char* GetNameForDisplay() const;
  // The names of the base's province and of its region; "" when either is missing.
  const char* GetKuniName() const;
  const char* GetChihouName() const;
  // The region of the base's province; null when missing.
  CChihou* GetChihou() const;

  void Reset();

  // ---- links
  CKyotenName* GetNameRecord() const { return nameRecord_; }
  void SetNameRecord(CKyotenName* name) { nameRecord_ = name; }
  const char* GetNameText() const;
  const char* GetSuffixText() const;
  // Writes a part of the name record; nothing without one.
  void SetName(const char* text);
  void SetSuffix(const char* text);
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
  // The corps, then the position refreshed as Relink does.
  void SetGundan(CGundan* corps);
  void SetGundanOnly(CGundan* corps) { CMapObject::SetGundan(corps); }
  void RefreshPosition();
  // The marker on the 3D map (null for none). A different one replaces and destroys the
  // current one and is bound to the base and the map cell of its position.
  IKyotenDisplay* GetDisplay() const { return display_.get(); }
  void SetDisplay(std::unique_ptr<IKyotenDisplay> display);
  // A new marker from the base rule services when the base has none (kyoten_setup.cpp).
  void EnsureDisplay();
  // The map cell the marker is bound to.
  MapPoint GetDisplayCell() const { return displayCell_; }
  // The main building's facility-kind footprint when its kind has one, else the default
  // {3, 3}.
  void GetFootprint(std::int32_t& width, std::int32_t& height) const;
  // The map-cell record under the main building; null without one or outside the map.
  CMapCell* GetMapCell() const;
  // Fewer than three army units that are neither tribe units nor hostile to the base stand
  // at the base's node (the relation cache's near-node lists).
  bool HasRoomForUnits() const;
  const CGameDate& GetDate() const { return date_; }
  // The site history the base is writing (none when not tracked); not saved.
  CSiteHistory* GetSiteHistory() const { return siteHistory_; }
  void SetSiteHistory(CSiteHistory* history) { siteHistory_ = history; }
  void SetDate(const CGameDate& date) { date_ = date; }

  // ---- flags
  std::uint32_t GetFlags() const { return flags_; }
  bool TestFlag(std::int32_t bit) const { return bit >= 0 && bit < 32 && (flags_ >> bit & 1u); }
  bool IsFlag30() const override { return TestFlag(30); }
  // Writes the bit from the low byte of the argument.
  void SetFlag(std::int32_t bit, std::int32_t on);
  void SetRefreshPending(bool on) { SetFlag(kFlagRefreshPendingBit, on ? 1 : 0); }
  bool IsRefreshPending() const { return TestFlag(kFlagRefreshPendingBit); }
  // Castle level 0..3 (bits 24..25).
  std::int32_t GetLevel() const { return static_cast<std::int32_t>(flags_ >> kLevelShift & 3u); }
  void SetLevel(std::int32_t n);

  // ---- values (each setter clamps)
  std::int32_t GetKokudaka() const { return kokudaka_; }
  std::int32_t GetShougyou() const { return shougyou_; }
  std::int32_t GetHeishitsu() const { return heishitsu_; }
  std::int32_t GetKokudakaMax() const { return kokudakaMax_; }
  std::int32_t GetShougyouMax() const { return shougyouMax_; }
  std::int32_t GetHeishitsuMax() const { return heishitsuMax_; }
  void SetKokudaka(std::int32_t n);
  void SetShougyou(std::int32_t n);
  void SetHeishitsu(std::int32_t n);
  void SetKokudakaMax(std::int32_t n);
  void SetShougyouMax(std::int32_t n);
  void SetHeishitsuMax(std::int32_t n);
  // The value of category c (0 kokudaka, 1 shougyou, 2 heishitsu); 0 for another c.
  std::int32_t GetDevelopment(std::int32_t c) const;
  void SetDevelopment(std::int32_t c, std::int32_t n);
  // The maximum of category c: KokudakaMax, ShougyouMax, the effective heishitsu maximum.
  std::int32_t GetDevelopmentMax(std::int32_t c) const;
  // min(HeishitsuMax, Kokudaka), or HeishitsuMax alone when the clan has clan flag 21.
  std::int32_t GetEffectiveHeishitsuMax() const;
  // The development cap of kind 0..2 (GetDevelopmentMax); 0 for any other kind.
  std::int32_t GetKaihatsuCap(std::int32_t kind) const {
    return kind >= 0 && kind <= 2 ? GetDevelopmentMax(kind) : 0;
  }
  std::int32_t GetTaikyuu() const { return taikyuu_; }
  // 0..CalcMaxTaikyuu, and with the cap also at most 99,999.
  void SetTaikyuu(std::int32_t n);
  void SetTaikyuuCapped(std::int32_t n);
  std::int32_t GetDefence() const { return defence_; }
  void SetDefence(std::int32_t n);
  std::int32_t GetJinkou() const { return jinkou_; }
  // The population maximum of the castle class (main castle or not) at the castle level.
  std::int32_t GetJinkouMax() const;
  void SetJinkou(std::int32_t n);
  std::int32_t GetTamichuu() const { return tamichuu_; }
  void SetTamichuu(std::int32_t n);
  void AddTamichuu(std::int32_t n) { SetTamichuu(tamichuu_ + n); }
  void SubtractTamichuu(std::int32_t n) { SetTamichuu(tamichuu_ - n); }
  std::int32_t GetRecruitCounter() const { return recruitCounter_; }
  void SetRecruitCounter(std::int32_t n);
  void DecreaseRecruitCounter(std::int32_t n) { SetRecruitCounter(recruitCounter_ - n); }
  std::uint8_t GetBusyState() const { return busyState_; }
  // n in 0..3 into the low four bits; larger n ignored.
  void SetBusyCounter(std::int32_t n);
  // Clears the lowest set bit of the low four bits.
  void DecreaseBusyCounter();
  // Lowers the low four bits (the months an uprising still runs) by one, not below 0.
  void LowerBusyMonths();
  // n in 0..2 into bits 4..5; larger n ignored.
  void SetBusyState2(std::int32_t n);
  std::uint8_t GetKaihatsuFlags() const { return kaihatsuFlags_; }
  void SetKaihatsuFlag(std::int32_t i, bool on);
  bool TestKaihatsuFlag(std::int32_t i) const;
  bool TestPreviousKaihatsuFlag(std::int32_t i) const;
  // Bits 3..5 = bits 0..2; and bits 0..2 cleared.
  void SaveKaihatsuFlags();
  // The base's corps is the player clan's lord corps: the strategy phase latches the
  // development bits of these bases when it opens.
  bool IsPlayerDirectBase() const;
  void ClearKaihatsuFlags() { kaihatsuFlags_ &= static_cast<std::uint8_t>(~7u); }

  // ---- designs
  CKaishuuDesign* GetDesign(std::int32_t slot) const;
  void SetDesign(std::int32_t slot, CKaishuuDesign* design);
  CKaishuuDesign* GetPlannedDesign(std::int32_t slot) const;
  void SetPlannedDesign(std::int32_t slot, CKaishuuDesign* design, std::int32_t progress);
  std::int32_t GetDesignProgress(std::int32_t slot) const;
  // Sum of stat n over the installed designs, or with planned over each slot's planned
  // design where one exists and its installed design otherwise; each design's share as
  // GetDesignStat gives it (game/world/turn/kyoten_design_stat.cpp).
  std::int32_t SumDesignStat(std::int32_t n, bool planned) const;
  // SumDesignStat of the installed designs for two stats in one pass over the slots.
  std::array<std::int32_t, 2> SumDesignStatPair(std::int32_t a, std::int32_t b) const;
  // The design statistics of the soldier maximum: the militia's and the kokudaka soldiers'.
  static constexpr std::int32_t kMinpeiDesignStat = 8;
  static constexpr std::int32_t kKokudakaSoldiersDesignStat = 9;
  // SumDesignStatPair of those two. The maximum is taken for every base at every step and
  // few designs hold either statistic: a base with none of them knows its sums are 0 until
  // its designs change or any design's statistics do (the world counts those changes).
  std::array<std::int32_t, 2> SumSoldierDesignStats() const;
  // The design's stat n at the base: districts changed to one of its two related facility
  // kinds raise it by the related-facility rate each (stat 17 shrinks instead); 0 for a
  // null base or design.
  static std::int32_t GetDesignStat(const CKyoten* base, std::int32_t n,
                                    const CKaishuuDesign* design);

  // ---- lists
  // Officers at the base by category 0..3 (category 0 serve there); null outside.
  GameList<CBushou*>* Residents(std::int32_t category);
  const GameList<CBushou*>* Residents(std::int32_t category) const;
  // The resident cursors of a category (KyotenResidentsBegin / End of world_cursors.h,
  // which callers include). Templates only because that header includes this one.
  template <class Category = std::int32_t>
  auto ResidentsBegin(Category category) const {
    return KyotenResidentsBegin(this, category);
  }
  template <class Category = std::int32_t>
  auto ResidentsEnd(Category category) const {
    return KyotenResidentsEnd(this, category);
  }
  // Appends unless present; removes every entry.
  void AddResident(std::int32_t category, CBushou* officer);
  void RemoveResident(std::int32_t category, CBushou* officer);
  // Running orders bound to the base whose officers are away, and those whose officers
  // stay in the base.
  GameList<CMeirei*>& AwayOrders() { return meireiList_; }
  const GameList<CMeirei*>& AwayOrders() const { return meireiList_; }
  GameList<CMeirei*>& StayingOrders() { return meireiList2_; }
  const GameList<CMeirei*>& StayingOrders() const { return meireiList2_; }
  // Army units raised from the base, and the second unit list.
  GameList<CButai*>& Units() { return butaiList_; }
  const GameList<CButai*>& Units() const { return butaiList_; }
  GameList<CButai*>& Units2() { return butaiList2_; }
  void AddButai(CButai* unit) { butaiList_.push_back(unit); }
  void RemoveButai(CButai* unit) { butaiList_.remove(unit); }
  GameList<CKokujin*>& Kokujin() { return kokujinList_; }
  const GameList<CKokujin*>& Kokujin() const { return kokujinList_; }
  GameList<CShisetsuObj*>& Shisetsu() { return shisetsuList_; }
  const GameList<CShisetsuObj*>& Shisetsu() const { return shisetsuList_; }
  // Appends without duplicates; removes every entry.
  void AddShisetsu(CShisetsuObj* building);
  void RemoveShisetsu(CShisetsuObj* building) { shisetsuList_.remove(building); }
  std::int32_t GetKokujinCount() const { return static_cast<std::int32_t>(kokujinList_.size()); }
  std::int32_t GetButaiCount() const { return static_cast<std::int32_t>(butaiList_.size()); }
  std::int32_t GetMeireiCount() const { return static_cast<std::int32_t>(meireiList_.size()); }

  // ---- town
  CKyotenCell& Cell(std::int32_t i) { return cells_[i]; }
  const CKyotenCell& Cell(std::int32_t i) const { return cells_[i]; }
  CKukaku& District(std::int32_t d) { return districts_[d]; }
  const CKukaku& District(std::int32_t d) const { return districts_[d]; }
  // The district of index 0..9, else null; its use (CKukaku::GetUse), -1 outside 0..9; its
  // k-th cell, null when k is not below its cell count or the cell lies outside the table.
  const CKukaku* GetDistrict(std::int32_t d) const;
  std::int32_t GetDistrictUse(std::int32_t d) const;
  const CKyotenCell* GetDistrictCell(std::int32_t d, std::int32_t k) const;
  // Cells in use: the sum of the four counts, at most 512.
  std::int32_t GetCellsInUse() const;
  std::int32_t GetCellCount(std::int32_t c) const { return c >= 0 && c < 4 ? cellCount_[c] : 0; }
  // cellCount[c] for 0..2, cellCount[3] for any larger category.
  void SetCellCount(std::int32_t c, std::int32_t n);
  void ClearCellCounts();
  std::int32_t GetCellQuota(std::int32_t c) const { return c >= 0 && c < 3 ? cellQuota_[c] : 0; }
  // unit > 0 and c 0..2: ceil(maximum of c / unit).
  void SetCellQuota(std::int32_t c, std::int32_t unit);
  // For i in 0..511: the cell's map position and its two plot bytes.
  void SetCellPosition(std::int32_t i, const MapPoint& point, std::uint8_t a, std::uint8_t b);
  std::int32_t GetDistrictCount() const { return districtCount_; }
  void SetDistrictCount(std::int32_t n);
  std::int32_t GetOpenDistrictCount() const { return openDistrictCount_; }
  void SetOpenDistrictCount(std::int32_t n);
  std::int32_t GetLastGrownDistrict() const { return lastGrownDistrict_; }
  std::int32_t* LastGrownDistrict() { return &lastGrownDistrict_; }

  std::int32_t GetTotalSoldiers() const;
  std::int32_t GetButaiSoldiers() const;
  // Sum of the innovation bytes of the facility kinds of the districts (up to the district
  // count) that pass their own test, are built and hold a facility.
  std::int32_t SumFacilityInnovation() const;
  // The reserved per-base value the information lists show as a column, and the per-index
  // value the clan sums: the base record keeps neither, so both are always 0.
  std::int32_t GetReservedValue() const { return 0; }
  std::int32_t GetSlotValue(std::int32_t) const { return 0; }

  // ---- damage collected during the current step (not saved)
  std::int32_t GetPendingDamage() const { return pendingDamage_; }
  void AddPendingDamage(std::int32_t n) { pendingDamage_ += n; }
  std::int32_t GetPendingBuildingLoss() const { return pendingBuildingLoss_; }
  void AddPendingBuildingLoss(std::int32_t n) { pendingBuildingLoss_ += n; }
  void ClearPendingDamage() {
    pendingDamage_ = 0;
    pendingBuildingLoss_ = 0;
  }
  // The reports of the base waiting for the player (not saved): the month turn counts them,
  // the command phase sums them over the player's corps.
  std::int32_t GetPendingReportCount() const { return pendingReports_; }
  void SetPendingReportCount(std::int32_t n) { pendingReports_ = n; }

  // ---- formulas (kyoten_formulas.cpp); each gives 0 for a null or inactive base
  // min(militia + kokudaka soldiers, 99,999).
  static std::int32_t CalcMaxSoldiers(const CKyoten* base);
  // The kokudaka-soldier core on the base's heishitsu.
  static std::int32_t CalcKokudakaSoldiers(const CKyoten* base, bool effectFlag);
  // The popular-support limit, capped at 100.
  static std::int32_t CalcTamichuuLimit(const CKyoten* base, bool effectFlag, bool useGiven,
                                        std::int32_t givenDesign);
  static std::int32_t GetMaxCost(const CKyoten* base, bool ignoreForced);

 private:
  CKukaku districts_[kDistrictCount];
  CKyotenCell cells_[kCellCount];
  GameList<CKokujin*> kokujinList_;
  GameList<CButai*> butaiList_;
  GameList<CMeirei*> meireiList_;
  GameList<CMeirei*> meireiList2_;
  GameList<CBushou*> residents_[kResidentCategories];
  GameList<CButai*> butaiList2_;
  GameList<CShisetsuObj*> shisetsuList_;
  CKyotenName* nameRecord_ = nullptr;
  CBushou* joushu_ = nullptr;
  CShisetsuObj* mainBuilding_ = nullptr;
  CGameDate date_{};
  CSiteHistory* siteHistory_ = nullptr;
  CBushou* kaihatsuBushou_ = nullptr;
  std::int32_t jinkou_ = 0;
  std::int16_t shougyou_ = 0;
  std::int16_t kokudaka_ = 0;
  std::int16_t heishitsu_ = 0;
  std::int16_t shougyouMax_ = 0;
  std::int16_t kokudakaMax_ = 0;
  std::int16_t heishitsuMax_ = 0;
  std::int16_t taikyuu_ = 9999;
  std::int16_t defence_ = 0;
  std::int16_t recruitCounter_ = 0;
  std::int8_t tamichuu_ = 0;
  std::uint8_t busyState_ = 0;
  CKaishuuDesign* designs_[kDesignSlots] = {};
  // SumSoldierDesignStats' knowledge: no installed design holds either statistic, as of the
  // world's design revision. Not saved; cleared by every change of designs_.
  mutable std::uint32_t soldierStatsRevision_ = 0;
  mutable bool soldierStatsKnownZero_ = false;
  CKaishuuDesign* plannedDesigns_[kDesignSlots] = {};
  std::int16_t designProgress_[kDesignSlots] = {};
  std::int16_t nodeIndex_ = -1;
  std::uint8_t kaihatsuFlags_ = 0;
  std::uint32_t flags_ = 1;
  std::int16_t cellQuota_[3] = {};
  std::int16_t cellCount_[4] = {};
  std::uint8_t openDistrictCount_ = 0;
  std::uint8_t districtCount_ = 0;
  std::int32_t lastGrownDistrict_ = -1;
  MapPoint footprint_{3, 3};
  std::int32_t pendingDamage_ = 0;
  std::int32_t pendingBuildingLoss_ = 0;
  std::int32_t pendingReports_ = 0;
  MapPoint position_{};
  std::unique_ptr<IKyotenDisplay> display_;
  MapPoint displayCell_{};
  float worldPosition_[4] = {-1.0f, -1.0f, -1.0f, 1.0f};
};

// A random but repeatable order of bases: a's keyed random value below b's, ties by id.
bool CompareKyotenForList(const CKyoten* a, const CKyoten* b);

// The object as a base; null for null or another kind of map object.
inline CKyoten* AsKyoten(CMapObject* object) {
  return object != nullptr && object->IsKyoten() ? static_cast<CKyoten*>(object) : nullptr;
}
inline const CKyoten* AsKyoten(const CMapObject* object) {
  return object != nullptr && object->IsKyoten() ? static_cast<const CKyoten*>(object) : nullptr;
}
