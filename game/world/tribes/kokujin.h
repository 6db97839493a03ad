// CKokujin: the 256 tribes (local powers standing at sites of the map). A tribe is on the
// map while its name is not empty; a tribe that was absorbed keeps its slot but loses its
// name.
//
// A tribe stands on a node of the road network at a placed building, keeps its own
// soldiers (16-bit values, bounded by CalcMaxSoldiers), has a head officer and leans
// towards the clans around it by a table of 64 support entries; the clan whose rate is 100
// owns it. This is the record: its fields, reset, map-object and record operations, saved
// form and accessors.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"
#include "game/world/map/map_object.h"
#include "game/world/world_record.h"

#include <cstdint>

class CBushou;
class CButai;
class CKyoten;
class CMapGraphElement;
class CSeiryoku;
class CShisetsuObj;
class CKuni;

// One of a tribe's clan-support entries; an entry with a null clan is free.
struct KokujinSupport {
  CSeiryoku* seiryoku = nullptr;
  std::uint16_t points = 0;
  std::int8_t rate = 0;
};

// A base near a tribe and its distance in network steps.
struct KokujinNearbyBase {
  CKyoten* base = nullptr;
  std::int32_t distance = 0;
};

class CKokujin final : public CMapObject, public CWorldRecord {
 public:
  static constexpr int kType = 28;
  static constexpr std::int32_t kSupportSlots = 64;
  static constexpr std::int32_t kMaxLinkId = 1067;
  static constexpr std::int32_t kMaxMode = 2;
  static constexpr std::int32_t kMaxHomeProvince = 75;
  // stateFlags bits.
  static constexpr std::uint8_t kStateExtraWinOverPaid = 1u << 0;
  static constexpr std::uint8_t kStateHeadNameFromTribe = 1u << 1;
  static constexpr std::uint8_t kStateUnitOut = 1u << 2;
  // Set when the game start drew the tribe's kind at random.
  static constexpr std::uint8_t kStateRandomKind = 1u << 3;

  CKokujin();
  ~CKokujin() override;

  // ---- map object
  bool IsOnMap() const override { return name[0] != '\0'; }
  bool IsKyoten() const override { return false; }
  bool IsKokujinSide() const override { return true; }
  bool IsKokujinButai() const override { return false; }
  // The tribe's officers.
  const GameList<CBushou*>& GetResidents() const override { return residents_; }
  GameList<CBushou*>& Residents() { return residents_; }
  // The owner clan.
  CSeiryoku* GetSeiryoku() const override { return owner_; }
  bool IsPlayerClan() const override;
  CBushou* GetLeader() const override { return head_; }
  // The officer who joins the absorbing clan: the tribe's historical head (a head the game made
  // for it retires when the tribe is absorbed); null without one.
  CBushou* GetJoiningOfficer() const { return historicalHead_; }
  // The head's leadership and valour; 0 without head.
  // The head's worth (effective intelligence); 0 without head.
  std::int32_t GetMaxResidentWorth() const override;
  std::int32_t GetMaxResidentTousotsu() const override;
  std::int32_t GetMaxResidentBuyuu() const override;
  std::int32_t GetIndex() const override;
  // The building's map point; the zero point without building.
  MapPoint GetPosition() const override;
  // The province of the tribe's network node; null without one.
  CKuni* GetKuni() const override;
  // The building's map model is present.
  bool IsDisplayed() const override;
  // The position of the building's map model; false without building or model.
  bool GetWorldPosition(WorldPoint& out) const override;
  // The box of the building's map model; false, with the box untouched, without building or
  // model.
  bool GetModelBox(float (&box)[4]) const;
  // Soldiers within 0..CalcMaxSoldiers, on 16-bit values.
  std::int32_t SetSoldiers(std::int32_t n) override;
  std::int32_t SubtractSoldiers(std::int32_t n) override;
  std::int32_t AddSoldiers(std::int32_t n) override;

  // ---- world record
  int GetType() const override { return kType; }
  bool IsValid() const override { return IsOnMap(); }
  void Relink() override {}
  bool Serialize(CArchive& archive) override;
  bool SerializeFixed(CArchive& archive) override { return IsArchiveHealthy(archive); }
  void Refresh() override {}
  // "%s Tribe" of the name.
  const char* GetName() const override;
  // "%s\nTribe" of the name.
  const char* GetNameTwoLines() const;
  // The name alone ("%s").
  const char* GetPlainName() const;
  // The name as the lists sort it: through the display text conversion, in a scratch text
  // buffer.
  const char* GetSortName() const;

  void Reset();
  void SetName(const char* text);
  void ClearName();
  const char* GetProfileText() const { return profileText; }

  std::int32_t GetKind() const { return kind_; }
  void SetKind(std::int32_t k) { kind_ = k; }
  // 28773 + kind when large; otherwise 29024 + kind, kind 7 giving 29035 and 11 giving 29031.
  std::int32_t GetStatusTextId(std::int32_t large) const;
  CSeiryoku* GetOwner() const { return owner_; }
  void SetOwner(CSeiryoku* clan) { owner_ = clan; }
  CBushou* GetHead() const { return head_; }
  void SetHead(CBushou* officer) { head_ = officer; }
  CBushou* GetHistoricalHead() const { return historicalHead_; }
  void SetHistoricalHead(CBushou* officer) { historicalHead_ = officer; }
  std::int32_t GetSoldierCap() const { return soldierCap_; }
  void SetSoldierCap(std::int32_t cap) { soldierCap_ = static_cast<std::int16_t>(cap); }
  std::int32_t GetAuxShort() const { return auxShort_; }
  void SetAuxShort(std::int32_t v) { auxShort_ = static_cast<std::int16_t>(v); }
  bool TestFlag(std::int32_t i) const { return i >= 0 && i < 16 && (flags16_ >> i & 1u) != 0; }
  void SetFlags16(std::uint16_t flags) { flags16_ = flags; }
  // Index limited to 0..1.
  std::int32_t GetTopPoints(std::int32_t i) const { return topPoints_[TopIndex(i)]; }
  void SetTopPoints(std::int32_t i, std::int32_t v) {
    topPoints_[TopIndex(i)] = static_cast<std::int8_t>(v);
  }
  CSeiryoku* GetTopClan(std::int32_t i) const { return topClans_[TopIndex(i)]; }
  void SetTopClan(std::int32_t i, CSeiryoku* clan) { topClans_[TopIndex(i)] = clan; }
  // Set only within their ranges (0..1067, 0..2, 0..75).
  std::int32_t GetLinkId() const { return linkId_; }
  void SetLinkId(std::int32_t v);
  std::int32_t GetMode() const { return mode_; }
  void SetMode(std::int32_t v);
  std::int32_t GetHomeProvince() const { return homeProvince_; }
  void SetHomeProvince(std::int32_t v);
  std::int32_t GetStayCountdown() const { return stayCountdown_; }
  void SetStayCountdown(std::int32_t v) { stayCountdown_ = static_cast<std::uint16_t>(v); }
  void TickStayCountdown() {
    if (stayCountdown_ > 0) --stayCountdown_;
  }
  CMapGraphElement* GetNode() const { return node_; }
  void SetNode(CMapGraphElement* node) { node_ = node; }
  // Where the tribe's reinforcements go: the element set, else (none set) the tribe's node,
  // wherever it is now.
  CMapGraphElement* GetUnitTarget() const { return unitTarget_ != nullptr ? unitTarget_ : node_; }
  void SetUnitTarget(CMapGraphElement* element) { unitTarget_ = element; }
  CShisetsuObj* GetBuilding() const { return building_; }
  void SetBuilding(CShisetsuObj* building) { building_ = building; }
  // mapPoint from the building, and displayBox from its map model when it has one; nothing
  // without building.
  void PlaceAtBuilding();
  const MapPoint& GetMapPoint() const { return mapPoint_; }
  const float* GetDisplayBox() const { return displayBox_; }
  void SetDisplayBox(const float (&box)[4]);

  // ---- units sent out
  void AddUnit(CButai* unit) { units_.push_back(unit); }
  void RemoveUnit(CButai* unit) { units_.remove(unit); }
  const GameList<CButai*>& Units() const { return units_; }
  std::int32_t GetUnitCount() const { return static_cast<std::int32_t>(units_.size()); }

  // ---- state flags; the setters report whether the bit changed
  bool IsExtraWinOverPaid() const { return (stateFlags_ & kStateExtraWinOverPaid) != 0; }
  bool SetExtraWinOverPaid(bool on) { return SetStateBit(kStateExtraWinOverPaid, on); }
  bool SetUnitOutFlag(bool on) { return SetStateBit(kStateUnitOut, on); }
  bool IsHeadNamedFromTribe() const { return (stateFlags_ & kStateHeadNameFromTribe) != 0; }
  bool SetHeadNamedFromTribe(bool on) { return SetStateBit(kStateHeadNameFromTribe, on); }
  bool IsRandomKind() const { return (stateFlags_ & kStateRandomKind) != 0; }
  bool SetRandomKindFlag(bool on) { return SetStateBit(kStateRandomKind, on); }
  std::uint8_t GetStateFlags() const { return stateFlags_; }

  // ---- lists rebuilt after loading
  GameList<KokujinNearbyBase>& NearbyBases() { return nearbyBases_; }
  const GameList<KokujinNearbyBase>& NearbyBases() const { return nearbyBases_; }
  GameList<CMapObject*>& ExtraList() { return extraList_; }

  // ---- support table
  // Support entry i (0..63); a free entry outside.
  KokujinSupport GetSupport(std::int32_t i) const {
    return i >= 0 && i < kSupportSlots ? supports_[i] : KokujinSupport{};
  }
  void SetSupport(std::int32_t i, const KokujinSupport& entry) {
    if (i >= 0 && i < kSupportSlots) supports_[i] = entry;
  }
  // The clan's rate and points; 0 without an entry.
  std::int32_t GetRate(const CSeiryoku* clan) const;
  std::int32_t GetPoints(const CSeiryoku* clan) const;
  // The clan's entry gets the points (rate); without an entry the first free entry takes
  // the clan, and the points are added to what it held (the rate is stored); nothing when
  // the table is full.
  void SetPoints(CSeiryoku* clan, std::int32_t v);
  void SetRate(CSeiryoku* clan, std::int32_t v);
  // The clan's entry (or the first free one) at rate 100; the owner is the clan even when
  // the table is full.
  void GiveToClan(CSeiryoku* clan);

  // ---- soldiers (tribe rules)
  // (100 + the owner's clan effect 5 when the owner is valid and the effect is not 0) x
  // soldierCap / 100; with raiseCap the yearly cap growth runs first.
  static std::int32_t CalcMaxSoldiers(CKokujin* tribe, bool raiseCap, bool withPolicies);
  // From the twelfth elapsed month, in January days 1 to 10: the cap grows by
  // KOKUJIN_H07_HEISUU_JOUGEN_UP up to KOKUJIN_H07_HEISUU_MAX.
  static void RaiseSoldierCap(CKokujin* tribe);

  char name[22] = {};
  char profileText[81] = {};

 private:
  static std::int32_t TopIndex(std::int32_t i) { return i <= 0 ? 0 : 1; }
  bool SetStateBit(std::uint8_t mask, bool on);
  KokujinSupport* FindSupport(const CSeiryoku* clan);
  const KokujinSupport* FindSupport(const CSeiryoku* clan) const;
  KokujinSupport* FindFreeSupport();
  std::int32_t MaxSoldiers16() const;

  std::int32_t kind_ = -1;
  GameList<CButai*> units_;
  KokujinSupport supports_[kSupportSlots] = {};
  CBushou* head_ = nullptr;
  CSeiryoku* owner_ = nullptr;
  CMapGraphElement* node_ = nullptr;
  CBushou* historicalHead_ = nullptr;
  std::int16_t auxShort_ = 0;
  std::int16_t soldierCap_ = 0;
  std::uint16_t flags16_ = 0;
  std::int8_t topPoints_[2] = {};
  CSeiryoku* topClans_[2] = {};
  std::int16_t linkId_ = -1;
  std::int8_t mode_ = 0;
  std::int8_t homeProvince_ = 0;
  std::uint16_t stayCountdown_ = 0;
  CMapGraphElement* unitTarget_ = nullptr;
  std::uint8_t stateFlags_ = 0;
  GameList<CBushou*> residents_;
  CShisetsuObj* building_ = nullptr;
  GameList<CMapObject*> extraList_;
  GameList<KokujinNearbyBase> nearbyBases_;
  MapPoint mapPoint_{};
  float displayBox_[4] = {-1.0f, -1.0f, -1.0f, 1.0f};
};

// The object as a tribe; null for null or another kind of map object.
inline CKokujin* AsKokujin(CMapObject* object) {
  return IsKokujinProper(object) ? static_cast<CKokujin*>(object) : nullptr;
}
