// CGundan: the record of one corps, 376 per game. A clan holds its bases in corps; a corps
// is in use while it has a clan.
//
// The record keeps the corps' clan, commander, headquarters and member bases, its enrolled
// officers, its stocks (gold, supplies, muskets, horses) and free workers, the policy and
// the effects it grants, the instructions it was given (operation mode and designated
// bases, a target with a deadline, a rival, a cooperating corps, a transport partner with
// four transport levels) and the countdowns of its proposals. Setters that have a range
// clamp silently; there is no error path.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/turn/game_date.h"
#include "game/world/world_record.h"

#include <cstdint>

class CBushou;
class CGundanHoushin;
class CKyoten;
class CMapObject;
class CSeiryoku;

// The goods of the transport instruction.
enum class TransportGood : std::int32_t { Gold, Horses, Supplies, Muskets };

class CGundan final : public CBasicRecord {
 public:
  static constexpr int kType = 11;
  static constexpr std::int32_t kMaxGold = 10000000;
  static constexpr std::int32_t kMaxSupplies = 10000000;
  static constexpr std::int32_t kMaxMuskets = 9999999;
  static constexpr std::int32_t kMaxHorses = 9999999;
  static constexpr std::int32_t kMaxFreeWorkers = 999;
  static constexpr std::int32_t kMaxHarvestScore = 10000000;
  static constexpr std::int32_t kPolicyEffects = 64;
  static constexpr std::int32_t kMaxPolicyEffect = 32767;
  static constexpr std::int32_t kCountdowns = 13;
  static constexpr std::int32_t kDesignatedBases = 4;
  static constexpr std::int32_t kNoSlot = 11;

  CGundan();

  int GetType() const override { return kType; }
  bool IsValid() const override { return seiryoku_ != nullptr; }
  // Group 1 always; groups 2 and 3 only outside typed mode.
  bool Serialize(CArchive& archive) override;
  // "%s Province" of the commander and the other name forms (see GetName in the .cpp).
  const char* GetName() const override;
  const char* GetCommanderName() const;
  const char* GetFullName() const;
  // The name the officer gives the corps: the lord's province for the corps his clan's lord
  // leads, the corps' own name for another corps of his clan, its clan's name for a corps
  // of another clan (or when he has none).
  const char* GetNameFor(const CBushou* officer) const;

  // Every field back to the free record's value.
  void Reset();
  std::int32_t GetIndex() const;
  // Position 0..10 in the clan's slots; 11 when not there; -1 without a clan.
  std::int32_t GetSlotIndex() const;
  bool IsDaimyouGundan() const { return GetSlotIndex() == 0; }
  bool IsPlayerClan() const;
  bool IsPlayerLordCorps() const;
  // All corps but the player clan's slot 0.
  bool IsComputerRun() const { return !IsPlayerLordCorps(); }
  CBushou* GetDaimyou() const;
  // The delegation flag (kind 0 or 1) of the corps' slot for the player's clan; true for
  // computer clans; false without a game state.
  bool IsDelegated(std::int32_t kind) const;
  void SetDelegated(std::int32_t kind, bool value);
  // The map object where the commander is; null without commander.
  CMapObject* GetCommanderLocation() const;
  // The slot's colour, each component (c / 255)^2.2 x 255; false (nothing written) when the
  // corps is in no slot.
  bool GetSlotColour(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) const;

  // ---- links
  CSeiryoku* GetSeiryoku() const { return seiryoku_; }
  // Raw store of the clan.
  void SetSeiryoku(CSeiryoku* clan) { seiryoku_ = clan; }
  // Stores the clan; a corps that receives a clan and has no policy gets policy 0.
  void SetClan(CSeiryoku* clan);
  CGundanHoushin* GetPolicy() const { return policy_; }
  void SetPolicyById(std::int32_t id);
  CBushou* GetCommander() const { return commander_; }
  void SetCommander(CBushou* officer) { commander_ = officer; }
  CKyoten* GetHeadquarters() const { return headquarters_; }
  void SetHeadquarters(CKyoten* base) { headquarters_ = base; }

  // ---- lists
  // The member bases (no duplicates) and the enrolled officers, in list order.
  GameList<CKyoten*>& MemberBases() { return memberBases_; }
  const GameList<CKyoten*>& MemberBases() const { return memberBases_; }
  // The cursors over the residents of a category at every member base (GundanResidentsBegin
  // / End of world_cursors.h, which callers include). Templates only because that header
  // includes this one.
  template <class Category = std::int32_t>
  auto ResidentsBegin(Category category) const {
    return GundanResidentsBegin(this, category);
  }
  template <class Category = std::int32_t>
  auto ResidentsEnd(Category category) const {
    return GundanResidentsEnd(this, category);
  }
  // The orders of every member base's first object list (GundanBaseOrdersBegin / End).
  template <class Self = CGundan>
  auto BaseOrdersBegin() const {
    return GundanBaseOrdersBegin(static_cast<const Self*>(this));
  }
  template <class Self = CGundan>
  auto BaseOrdersEnd() const {
    return GundanBaseOrdersEnd(static_cast<const Self*>(this));
  }
  // The units kept at every member base (GundanGarrisonBegin / End).
  template <class Self = CGundan>
  auto GarrisonBegin() const {
    return GundanGarrisonBegin(static_cast<const Self*>(this));
  }
  template <class Self = CGundan>
  auto GarrisonEnd() const {
    return GundanGarrisonEnd(static_cast<const Self*>(this));
  }
  GameList<CBushou*>& Officers() { return officers_; }
  const GameList<CBushou*>& Officers() const { return officers_; }
  void AddMemberBase(CKyoten* base);
  void RemoveMemberBase(CKyoten* base) { memberBases_.remove(base); }
  bool HasMemberBase(const CKyoten* base) const;
  // The admission rule of a base set up for the corps: the corps is open (valid and
  // active, with a valid clan) and the base is of no clan or of the corps' own clan. A
  // base refused goes to its clan's slot-0 corps instead.
  bool MayTakeKyoten(const CKyoten* base) const;
  // Member bases, or only those that are main castles.
  std::int32_t CountKyoten(bool castlesOnly) const;
  void AddOfficer(CBushou* officer);
  void RemoveOfficer(CBushou* officer) { officers_.remove(officer); }
  GameList<CKyoten*>& OperationBases() { return operationBases_; }
  const GameList<CKyoten*>& OperationBases() const { return operationBases_; }
  GameList<CKyoten*>& GoalBases() { return goalBases_; }
  const GameList<CKyoten*>& GoalBases() const { return goalBases_; }
  // Designated slots of inactive bases become none; inactive bases leave the operation
  // and goal lists.
  void PurgeInactiveBases();

  // ---- stocks
  // Stock i: 0 gold, 1 supplies, 2 muskets, 3 horses; 0 for any other i.
  std::int32_t GetStock(std::int32_t i) const;
  // Stores the stock clamped to its range; ignored for any other i.
  void SetStock(std::int32_t i, std::int32_t value);
  std::int32_t GetGold() const { return stocks_[0]; }
  std::int32_t GetSupplies() const { return stocks_[1]; }
  std::int32_t GetMuskets() const { return stocks_[2]; }
  std::int32_t GetHorses() const { return stocks_[3]; }
  std::int32_t GetGuns() const { return GetMuskets(); }
  std::int32_t SetGold(std::int32_t v);
  std::int32_t SetSupplies(std::int32_t v);
  std::int32_t SetMuskets(std::int32_t v);
  std::int32_t SetHorses(std::int32_t v);
  std::int32_t AddGold(std::int32_t d) { return AddStock(0, d); }
  std::int32_t AddSupplies(std::int32_t d) { return AddStock(1, d); }
  std::int32_t AddMuskets(std::int32_t d) { return AddStock(2, d); }
  std::int32_t AddHorses(std::int32_t d) { return AddStock(3, d); }
  std::int32_t SubGold(std::int32_t d) { return SubStock(0, d); }
  std::int32_t SubSupplies(std::int32_t d) { return SubStock(1, d); }
  std::int32_t SubMuskets(std::int32_t d) { return SubStock(2, d); }
  std::int32_t SubHorses(std::int32_t d) { return SubStock(3, d); }
  std::int32_t GetFreeWorkers() const { return freeWorkers_; }
  void SetFreeWorkers(std::int32_t v);
  void AddFreeWorkers(std::int32_t d) { SetFreeWorkers(freeWorkers_ + d); }
  void SubFreeWorkers(std::int32_t d) { SetFreeWorkers(freeWorkers_ - d); }
  std::int32_t GetHarvestScore() const { return harvestScore_; }
  // Old value plus d, at most 10,000,000, and at least 0 unless the clan is in a coalition.
  void AddHarvestScore(std::int32_t d);
  void SetHarvestScore(std::int32_t v) { harvestScore_ = v; }
  void ClearHarvestScore() { harvestScore_ = 0; }

  // ---- instructions
  std::int32_t GetOperationMode() const { return operationMode_; }
  void SetOperationMode(std::int32_t m) { operationMode_ = m; }
  // The corps is carrying out a standing operation for the think modules (a scripted
  // posture, designated bases or a campaign against a clan): any operation mode but 0.
  bool IsBusy() const { return operationMode_ != 0; }
  CKyoten* GetDesignatedBase(std::int32_t i) const;
  void SetDesignatedBase(std::int32_t i, CKyoten* base);
  void ClearDesignatedBases();
  CSeiryoku* GetOperationClan() const { return operationClan_; }
  void SetOperationClan(CSeiryoku* clan) { operationClan_ = clan; }
  CMapObject* GetTarget() const { return target_; }
  void SetTarget(CMapObject* object) { target_ = object; }
  const CGameDate& GetTargetDeadline() const { return targetDeadline_; }
  void SetTargetDeadline(const CGameDate& date) { targetDeadline_ = date; }
  void ClearTargetDeadline();
  CGundan* GetRivalCorps() const { return rival_; }
  CGundan* GetCooperatingCorps() const { return cooperating_; }
  // How many corps name this one as their cooperating corps: never fewer, and more only after
  // a corps was destroyed without its reset. At 0 no search for them is needed.
  std::int32_t CountCooperators() const { return cooperators_; }
  CGundan* GetTransportPartner() const { return transportPartner_; }
  // Stored when null or a valid record; otherwise the field stays.
  void SetRivalCorps(CGundan* c);
  void SetCooperatingCorps(CGundan* c);
  void SetTransportPartner(CGundan* c);
  // Partner to none and the four levels to 0.
  void ClearTransport();
  std::int32_t GetTransportLevel(TransportGood good) const;
  // Levels above 3 are ignored.
  void SetTransportLevel(TransportGood good, std::int32_t level);
  std::int32_t GetInstructionParameter() const { return instructionParameter_; }
  void SetInstructionParameter(std::int32_t v) { instructionParameter_ = v; }
  // The main corps' byte of its clan: the months the clan has been the player's vassal
  // (saved in the byte after the countdowns).
  std::uint8_t GetMainCorpsByte() const { return mainCorpsByte_; }
  void SetMainCorpsByte(std::uint8_t v) { mainCorpsByte_ = v; }
  std::int32_t GetBattleByte() const { return battleByte_; }
  void SetBattleByte(std::int32_t v) { battleByte_ = static_cast<std::uint8_t>(v); }

  // ---- flags
  std::uint8_t GetFlags() const { return flags_; }
  bool IsActive() const { return (flags_ & 1u) != 0; }
  void SetActive(bool on) { SetFlagBit(0, on); }
  void SetOption1(bool on) { SetFlagBit(1, on); }
  void SetOption2(bool on) { SetFlagBit(2, on); }
  // Setting A (bits 3..4): 0 and 1 only; setting B (bits 5..6): 0..3.
  void SetSettingA(std::int32_t v);
  void SetSettingB(std::int32_t v);
  std::int32_t GetSettingA() const { return flags_ >> 3 & 3; }
  std::int32_t GetSettingB() const { return flags_ >> 5 & 3; }
  void SetTransportOption(bool on) { SetFlagBit(7, on); }

  // ---- policy effects, countdowns, risk
  // Effect id (0..63) while the corps is active; 0 otherwise.
  std::int32_t GetPolicyEffect(std::int32_t id) const;
  // The stored amount whatever the active bit.
  std::int32_t GetStoredPolicyEffect(std::int32_t id) const;
  // id 0..63 only: old value plus amount within 0..32,767.
  void AddPolicyEffect(std::int32_t id, std::int32_t amount);
  void ClearPolicyEffects();
  std::int32_t GetCountdown(std::int32_t i) const;
  void SetCountdown(std::int32_t i, std::int32_t v);
  void TickCountdowns();
  std::int32_t GetRiskCounter() const { return riskCounter_; }
  // Within 0..ALGO_H07ZV_KOURYAKU_RISKCOUNTER_MAX.
  void AddRiskCounter(std::int32_t d);
  void TickRiskCounter();

  // ---- sums over the member bases
  std::int32_t SumTotalSoldiers() const;
  std::int32_t SumUnitSoldiers() const;
  std::int32_t SumBaseSoldiers() const;
  std::int32_t SumMaxSoldiers() const;
  std::int32_t CountResidents(std::int32_t category) const;
  // Member bases on the front line (the AI's cached test); 0 while no world contract is
  // installed.
  std::int32_t CountFrontLineBases() const;
  // Sum of the bases' reserved value: always 0, shown as a column of the information lists.
  std::int32_t SumReservedBaseValue() const;

 private:
  // Every change of the cooperating corps goes through here, keeping the counts right.
  void LinkCooperatingCorps(CGundan* c);

  std::int32_t AddStock(std::int32_t i, std::int32_t d);
  std::int32_t SubStock(std::int32_t i, std::int32_t d);
  void SetFlagBit(std::int32_t bit, bool on);

  CGundanHoushin* policy_ = nullptr;
  GameList<CKyoten*> operationBases_;
  GameList<CKyoten*> goalBases_;
  CBushou* commander_ = nullptr;
  CKyoten* headquarters_ = nullptr;
  CSeiryoku* seiryoku_ = nullptr;
  std::int32_t operationMode_ = 0;
  CKyoten* designated_[kDesignatedBases] = {};
  CSeiryoku* operationClan_ = nullptr;
  std::int32_t stocks_[4] = {};  // gold, supplies, muskets, horses
  std::int16_t freeWorkers_ = 0;
  std::int32_t harvestScore_ = 0;
  GameList<CKyoten*> memberBases_;
  GameList<CBushou*> officers_;
  CGameDate targetDeadline_;
  CMapObject* target_ = nullptr;
  CGundan* rival_ = nullptr;
  CGundan* cooperating_ = nullptr;
  std::int32_t cooperators_ = 0;
  CGundan* transportPartner_ = nullptr;
  std::uint8_t transportLevels_[4] = {};  // by TransportGood
  std::int32_t instructionParameter_ = 0;
  std::int16_t policyEffects_[kPolicyEffects] = {};
  std::int8_t countdowns_[kCountdowns] = {};
  std::uint8_t mainCorpsByte_ = 0;
  std::int8_t riskCounter_ = 0;
  std::uint8_t battleByte_ = 0;
  std::uint8_t flags_ = 0;
};
