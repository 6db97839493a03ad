// CGundan: the corps record.
#include "game/world/corps/gundan.h"

#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_contract.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed like stocks_: 0 gold, 1 supplies, 2 muskets, 3 horses. The saved transport levels use a
// different order, with horses before muskets, so the two must not be mixed.
constexpr std::int32_t kGundanStockMax[4] = {CGundan::kMaxGold, CGundan::kMaxSupplies,
                                             CGundan::kMaxMuskets, CGundan::kMaxHorses};
// Saved order of the transport levels: gold, supplies, horses, muskets.
constexpr TransportGood kGundanSavedTransportOrder[4] = {
    TransportGood::Gold, TransportGood::Supplies, TransportGood::Horses, TransportGood::Muskets};
// Target kinds of the saved form.
constexpr std::uint8_t kGundanTargetBase = 0;
constexpr std::uint8_t kGundanTargetUnit = 1;
constexpr std::uint8_t kGundanTargetNone = 255;

// One row for each slot. GetSlotColour lets slots from 0 up to just below kNoSlot through, so the
// table must cover all of these.
constexpr std::uint8_t kGundanSlotColours[11][3] = {
    {255, 255, 255}, {91, 91, 91},  {25, 102, 255}, {0, 205, 255},   {39, 232, 23}, {255, 209, 0},
    {255, 49, 0},    {170, 0, 255}, {255, 96, 0},   {255, 112, 160}, {0, 128, 0}};

// The lord-province text: "Daimy", the byte 0xAA, " Province".
constexpr char kLordProvinceText[] = "Daimy\xAA Province";

std::uint8_t GammaOfSlotComponent(std::uint8_t c) {
  // Raises the component to the power 2.2 on a scale of 0 to 1 and drops the fraction. 0 and 255
  // stay as they are, while 91 becomes 26: 91 / 255 is about 0.357, its power about 0.104, and 255
  // times that about 26.4.
  return static_cast<std::uint8_t>(std::pow(c / 255.0, 2.2) * 255.0);
}

}  // namespace

// Reset reads cooperating_ by way of LinkCooperatingCorps, so that member needs its initial value
// before this body runs.
CGundan::CGundan() { Reset(); }

void CGundan::Reset() {
  policy_ = nullptr;
  operationBases_.clear();
  goalBases_.clear();
  commander_ = nullptr;
  headquarters_ = nullptr;
  seiryoku_ = nullptr;
  operationMode_ = 0;
  std::fill(std::begin(designated_), std::end(designated_), nullptr);
  operationClan_ = nullptr;
  std::fill(std::begin(stocks_), std::end(stocks_), 0);
  freeWorkers_ = 0;
  harvestScore_ = 0;
  memberBases_.clear();
  officers_.clear();
  targetDeadline_.FromDays(0);
  target_ = nullptr;
  rival_ = transportPartner_ = nullptr;
  // Goes through the link function and not a plain assignment, so that the former partner's
  // cooperators_ count drops by one. This corps' own cooperators_ is left alone, because it counts
  // the corps that still point here.
  LinkCooperatingCorps(nullptr);
  std::fill(std::begin(transportLevels_), std::end(transportLevels_), std::uint8_t{0});
  instructionParameter_ = 0;
  std::fill(std::begin(policyEffects_), std::end(policyEffects_), std::int16_t{0});
  std::fill(std::begin(countdowns_), std::end(countdowns_), std::int8_t{0});
  mainCorpsByte_ = 0;
  riskCounter_ = 0;
  battleByte_ = 0;
  flags_ = 0;
}

std::int32_t CGundan::GetIndex() const { return RecordIdOf(this); }

// ---- saved form -------------------------------------------------------------------------------

bool CGundan::Serialize(CArchive& archive) {
  // One routine both loads and saves, so the order of these calls is the saved layout. Moving,
  // adding or removing a transfer shifts everything after it.
  TransferGundanHoushinRef(archive, policy_);
  TransferBushouRef(archive, commander_);
  TransferKyotenRef(archive, headquarters_);
  TransferSeiryokuRef(archive, seiryoku_);
  TransferKyotenRefList(archive, memberBases_);
  TransferBushouList(archive, officers_);
  for (std::int32_t& stock : stocks_) archive.Transfer(stock);
  archive.Transfer(freeWorkers_);
  // A typed archive holds only the part above, from the policy to the free workers. The members
  // below are then neither written nor read, and after loading they keep the values they had.
  if (archive.IsTyped()) return archive.GetErrorCount() == 0;

  TransferKyotenRefList(archive, operationBases_);
  TransferKyotenRefList(archive, goalBases_);
  archive.Transfer(operationMode_);
  for (CKyoten*& base : designated_) TransferKyotenRef(archive, base);
  TransferSeiryokuRef(archive, operationClan_);
  archive.Transfer(harvestScore_);

  targetDeadline_.Serialize(archive);
  std::uint8_t kind = kGundanTargetNone;
  // Only saving derives the kind from target_. While loading, the old target says nothing about
  // the data, and the kind is filled in by the transfer that follows.
  if (!archive.IsLoading() && target_ != nullptr)
    kind = target_->IsButai() ? kGundanTargetUnit : kGundanTargetBase;
  // The kind goes ahead of the reference, because loading has to know whether a base or a unit
  // follows. For kGundanTargetNone no reference follows at all.
  archive.Transfer(kind);
  if (kind == kGundanTargetBase) {
    // The target is held as a general map object, so it passes through a pointer of the exact
    // type. It is stored back only when loading; saving leaves target_ untouched.
    CKyoten* base = AsKyoten(target_);
    TransferKyotenRef(archive, base);
    if (archive.IsLoading()) target_ = base;
  } else if (kind == kGundanTargetUnit) {
    CButai* unit = AsButai(target_);
    TransferRecordRef(archive, unit);
    if (archive.IsLoading()) target_ = unit;
  } else if (archive.IsLoading()) {
    target_ = nullptr;
    // An unknown kind, such as 7, leaves the corps without a target and counts as an error, which
    // makes the result false.
    if (kind != kGundanTargetNone) archive.CountError();
  }
  TransferGundanRef(archive, rival_);
  // Transferred through a copy, because loading straight into cooperating_ would lose the old
  // partner before its cooperators_ count could be lowered. LinkCooperatingCorps then changes both
  // counts together.
  CGundan* cooperating = cooperating_;
  TransferGundanRef(archive, cooperating);
  if (archive.IsLoading()) LinkCooperatingCorps(cooperating);
  TransferGundanRef(archive, transportPartner_);
  // Only the order in the archive comes from this table; in memory each level is still found by
  // the value of its TransportGood.
  for (TransportGood good : kGundanSavedTransportOrder)
    archive.Transfer(transportLevels_[static_cast<std::size_t>(good)]);
  archive.Transfer(instructionParameter_);
  for (std::int16_t& effect : policyEffects_) archive.Transfer(effect);
  for (std::int8_t& countdown : countdowns_) archive.Transfer(countdown);
  archive.Transfer(mainCorpsByte_);
  archive.Transfer(riskCounter_);
  archive.Transfer(battleByte_);
  archive.Transfer(flags_);
  return archive.GetErrorCount() == 0;
}

// ---- identity -------------------------------------------------------------------------------

std::int32_t CGundan::GetSlotIndex() const {
  // There are three kinds of result: -1 without a clan, the slot number if the clan lists this
  // corps, and kNoSlot if it has a clan that does not list it. Code that uses the slot as an index
  // has to rule out both special values.
  if (seiryoku_ == nullptr) return -1;
  for (std::int32_t slot = 0; slot < CSeiryoku::kGundanSlots; ++slot)
    if (seiryoku_->GetGundan(slot) == this) return slot;
  return kNoSlot;
}

bool CGundan::IsPlayerClan() const { return seiryoku_ != nullptr && seiryoku_->IsPlayer(); }
// Slot 0 is the lord's own corps, the same slot that GetName shows as the lord's province.
bool CGundan::IsPlayerLordCorps() const { return IsPlayerClan() && GetSlotIndex() == 0; }
CBushou* CGundan::GetDaimyou() const {
  return seiryoku_ != nullptr ? seiryoku_->GetDaimyou() : nullptr;
}

bool CGundan::IsDelegated(std::int32_t kind) const {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // The order of the tests decides the answer: without a game state nothing is delegated, corps
  // outside the player's clan always are, and only the player's own corps look at the flag of
  // their slot.
  if (state == nullptr) return false;
  if (!IsPlayerClan()) return true;
  return state->GetGundanSlotFlag(GetSlotIndex(), kind);
}

void CGundan::SetDelegated(std::int32_t kind, bool value) {
  const CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // The flag is stored in the game state under the slot number, not in the corps, so it stays with
  // the slot if another corps takes it over. IsDelegated reads it only for the player's clan.
  if (state != nullptr) state->SetGundanSlotFlag(GetSlotIndex(), kind, value);
}

CMapObject* CGundan::GetCommanderLocation() const {
  return commander_ != nullptr ? commander_->GetLocationObject() : nullptr;
}

bool CGundan::GetSlotColour(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) const {
  const std::int32_t slot = GetSlotIndex();
  // Rejects both -1 and kNoSlot before the table is read. On false, r, g and b keep what the
  // caller had in them.
  if (slot < 0 || slot >= kNoSlot) return false;
  r = GammaOfSlotComponent(kGundanSlotColours[slot][0]);
  g = GammaOfSlotComponent(kGundanSlotColours[slot][1]);
  b = GammaOfSlotComponent(kGundanSlotColours[slot][2]);
  return true;
}

// The player's own corps (or a clan without slots) is the lord's province, an inactive
// corps holds the bases outside control, an active corps without commander is a bare
// province; otherwise the commander's name with "Province".
const char* CGundan::GetName() const {
  if (IsPlayerClan()) {
    const std::int32_t slot = GetSlotIndex();
    // The clan pointer can be used without a test because IsPlayerClan has already found it set.
    // Slot 0 is handled before IsActive, so the lord's corps keeps its name even while inactive.
    if (slot == 0 || seiryoku_->GetGundanCount() == 0) return kLordProvinceText;
    if (!IsActive()) return "Bases Outside Control";
    if (commander_ == nullptr) return "Province";
    return ScratchPrintf("%s %s", commander_->GetName(), "Province");
  }
  // Corps outside the player's clan have no fixed texts: with no commander the name is empty.
  return commander_ != nullptr ? ScratchPrintf("%s Province", commander_->GetName()) : "";
}

// Follows the same cases as GetName and shares its fixed texts, but gives the commander's name
// without "Province". A new case in one of them most likely belongs in the other too.
const char* CGundan::GetCommanderName() const {
  if (IsPlayerClan()) {
    const std::int32_t slot = GetSlotIndex();
    if (slot == 0 || seiryoku_->GetGundanCount() == 0) return kLordProvinceText;
    if (!IsActive()) return "Bases Outside Control";
    if (commander_ == nullptr) return "Province";
  }
  return commander_ != nullptr ? ScratchPrintf("%s", commander_->GetName()) : "";
}

const char* CGundan::GetFullName() const {
  if (IsPlayerClan()) return GetName();
  return commander_ != nullptr ? ScratchPrintf("%s %s", commander_->GetName(), "Province") : "";
}

const char* CGundan::GetNameFor(const CBushou* officer) const {
  const CSeiryoku* clan = seiryoku_;
  if (clan == nullptr) return "";
  // An officer of another clan, or none at all, gets just the clan's name and does not learn which
  // corps it is.
  if (officer == nullptr || officer->GetSeiryoku() != clan) return clan->GetName();
  // Covers the lord's corps of any clan. GetName uses the lord-province text for the player's clan
  // only and would otherwise give the daimyou's name here.
  if (commander_ != nullptr && commander_ == clan->GetDaimyou()) return kLordProvinceText;
  return GetName();
}

// ---- links and lists ------------------------------------------------------------------------

void CGundan::SetClan(CSeiryoku* clan) {
  seiryoku_ = clan;
  // Joining a clan gives the corps the policy with id 0 if it has none. A policy already set is
  // kept, and leaving the clan does not clear it.
  if (clan != nullptr && policy_ == nullptr) SetPolicyById(0);
}

void CGundan::SetPolicyById(std::int32_t id) { policy_ = LookupRecord<CGundanHoushin>(id); }

void CGundan::AddMemberBase(CKyoten* base) {
  // The list must hold each base once, because the sums further down go through it and would count
  // a repeated base twice.
  if (!ListContains(memberBases_, base)) memberBases_.push_back(base);
}

bool CGundan::MayTakeKyoten(const CKyoten* base) const {
  if (base == nullptr || !IsValid() || !IsActive() || !IsValidRecord(seiryoku_)) return false;
  const CSeiryoku* clan = base->GetSeiryoku();
  // A base without an owner may be taken as well as one of the corps' own clan; a base of any
  // other clan may not.
  return clan == nullptr || clan == seiryoku_;
}

bool CGundan::HasMemberBase(const CKyoten* base) const {
  return std::find(memberBases_.begin(), memberBases_.end(), base) != memberBases_.end();
}

std::int32_t CGundan::CountKyoten(bool castlesOnly) const {
  // Without the filter the plain list size is returned, so no base is looked at. The castle count
  // skips null entries.
  if (!castlesOnly) return static_cast<std::int32_t>(memberBases_.size());
  return static_cast<std::int32_t>(
      std::count_if(memberBases_.begin(), memberBases_.end(),
                    [](const CKyoten* base) { return base != nullptr && base->IsHonjou(); }));
}

void CGundan::AddOfficer(CBushou* officer) {
  if (!ListContains(officers_, officer)) officers_.push_back(officer);
}

void CGundan::PurgeInactiveBases() {
  // The designated bases have fixed positions, so an inactive one is set to null and the others
  // keep their index. The two lists below have no such positions and simply shrink. The member
  // bases are not touched.
  for (CKyoten*& base : designated_)
    if (!IsActiveMapObject(base)) base = nullptr;
  auto inactive = [](const CKyoten* base) { return !IsActiveMapObject(base); };
  std::erase_if(operationBases_, inactive);
  std::erase_if(goalBases_, inactive);
}

// ---- stocks ---------------------------------------------------------------------------------

std::int32_t CGundan::GetStock(std::int32_t i) const { return i >= 0 && i < 4 ? stocks_[i] : 0; }

void CGundan::SetStock(std::int32_t i, std::int32_t value) {
  // An index outside 0 to 3 is ignored, and the value is cut to the range from 0 to the limit of
  // that stock.
  if (i >= 0 && i < 4) stocks_[i] = std::clamp(value, 0, kGundanStockMax[i]);
}

std::int32_t CGundan::SetGold(std::int32_t v) {
  // The returned figure is read back after the clamping, so a caller can see how much was really
  // stored. The other three setters work the same way.
  SetStock(0, v);
  return stocks_[0];
}
std::int32_t CGundan::SetSupplies(std::int32_t v) {
  SetStock(1, v);
  return stocks_[1];
}
std::int32_t CGundan::SetMuskets(std::int32_t v) {
  SetStock(2, v);
  return stocks_[2];
}
std::int32_t CGundan::SetHorses(std::int32_t v) {
  SetStock(3, v);
  return stocks_[3];
}

// Sums in 64 bits, so that amounts beyond the range saturate instead of wrapping.
std::int32_t CGundan::AddStock(std::int32_t i, std::int32_t d) {
  // The index is used directly, so callers must pass 0 to 3. With 100 in stock, a change of -150
  // sums to -50 and leaves 0; the result is the new stock, not the amount moved.
  const std::int64_t sum = static_cast<std::int64_t>(stocks_[i]) + d;
  stocks_[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, kGundanStockMax[i]));
  return stocks_[i];
}

std::int32_t CGundan::SubStock(std::int32_t i, std::int32_t d) {
  // The negation is done in 64 bits because the lowest 32-bit number has no positive counterpart:
  // it would become 2147483648 and is cut to 2147483647. AddStock then applies the limits of the
  // stock.
  return AddStock(i, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                         -static_cast<std::int64_t>(d), INT32_MIN, INT32_MAX)));
}

void CGundan::SetFreeWorkers(std::int32_t v) {
  // Clamped before it is narrowed to 16 bits. The other way round, 70000 would wrap to 4464 and
  // pass as a normal number.
  freeWorkers_ = static_cast<std::int16_t>(std::clamp(v, 0, kMaxFreeWorkers));
}

void CGundan::AddHarvestScore(std::int32_t d) {
  std::int64_t sum =
      std::min<std::int64_t>(static_cast<std::int64_t>(harvestScore_) + d, kMaxHarvestScore);
  const bool inCoalition = seiryoku_ != nullptr && seiryoku_->GetRengou() != nullptr;
  // Only a corps whose clan is in a coalition may have a score below zero. From 10, a change of
  // -30 gives -20 in a coalition and 0 outside. A score of -20 left from a coalition is lifted to
  // 0 by the next small change once the clan is out.
  if (!inCoalition) sum = std::max<std::int64_t>(sum, 0);
  // The upper end was limited when the sum was formed; this guards the lower end, so that the cast
  // to 32 bits cannot wrap.
  harvestScore_ = static_cast<std::int32_t>(std::max<std::int64_t>(sum, INT32_MIN));
}

// ---- instructions ---------------------------------------------------------------------------

CKyoten* CGundan::GetDesignatedBase(std::int32_t i) const {
  return i >= 0 && i < kDesignatedBases ? designated_[i] : nullptr;
}

void CGundan::SetDesignatedBase(std::int32_t i, CKyoten* base) {
  if (i >= 0 && i < kDesignatedBases) designated_[i] = base;
}

void CGundan::ClearDesignatedBases() {
  std::fill(std::begin(designated_), std::end(designated_), nullptr);
}

void CGundan::ClearTargetDeadline() { targetDeadline_.FromDays(0); }

void CGundan::SetRivalCorps(CGundan* c) {
  // Null clears the link, while a corps that is not valid is ignored and the old link stays. The
  // cooperating corps and the transport partner follow the same rule.
  if (c == nullptr || c->IsValid()) rival_ = c;
}
void CGundan::SetCooperatingCorps(CGundan* c) {
  if (c == nullptr || c->IsValid()) LinkCooperatingCorps(c);
}
void CGundan::LinkCooperatingCorps(CGundan* c) {
  // cooperators_ holds how many corps point to this one by cooperating_, so each change of the
  // link has to adjust both ends. Linking to the same corps again takes one off and puts one back,
  // leaving its count as it was.
  if (cooperating_ != nullptr) --cooperating_->cooperators_;
  cooperating_ = c;
  if (c != nullptr) ++c->cooperators_;
}
void CGundan::SetTransportPartner(CGundan* c) {
  if (c == nullptr || c->IsValid()) transportPartner_ = c;
}

void CGundan::ClearTransport() {
  transportPartner_ = nullptr;
  std::fill(std::begin(transportLevels_), std::end(transportLevels_), std::uint8_t{0});
}

std::int32_t CGundan::GetTransportLevel(TransportGood good) const {
  return transportLevels_[static_cast<std::size_t>(good)];
}

void CGundan::SetTransportLevel(TransportGood good, std::int32_t level) {
  // A level outside 0 to 3 is ignored and not clamped, so the previous level stays.
  if (level >= 0 && level <= 3)
    transportLevels_[static_cast<std::size_t>(good)] = static_cast<std::uint8_t>(level);
}

void CGundan::SetFlagBit(std::int32_t bit, bool on) {
  // The flags have eight bits, so bit must be 0 to 7. Bits 3 to 6 are the fields that SetSettingA
  // and SetSettingB write, and changing one of these here changes a setting.
  const auto mask = static_cast<std::uint8_t>(1u << bit);
  flags_ = on ? flags_ | mask : flags_ & static_cast<std::uint8_t>(~mask);
}

void CGundan::SetSettingA(std::int32_t v) {
  if (v != 0 && v != 1) return;
  // Clears the bits 3 and 4 and puts the value into bit 3, so 1 sets 0x08 and bit 4 ends up clear.
  // The other flags keep their state.
  flags_ = static_cast<std::uint8_t>((flags_ & ~0x18u) | static_cast<std::uint32_t>(v) << 3);
}

void CGundan::SetSettingB(std::int32_t v) {
  if (v < 0 || v > 3) return;
  // The value takes the bits 5 and 6: 2 gives 0x40 and 3 gives 0x60. Values above 3 are turned
  // away because they would spill into bit 7.
  flags_ = static_cast<std::uint8_t>((flags_ & ~0x60u) | static_cast<std::uint32_t>(v) << 5);
}

// ---- effects, countdowns, risk --------------------------------------------------------------

std::int32_t CGundan::GetPolicyEffect(std::int32_t id) const {
  // An inactive corps reads as having no effects, but the amounts stay stored and count again once
  // it is active. GetStoredPolicyEffect gives them in either state.
  return IsActive() ? GetStoredPolicyEffect(id) : 0;
}

std::int32_t CGundan::GetStoredPolicyEffect(std::int32_t id) const {
  return id >= 0 && id < kPolicyEffects ? policyEffects_[id] : 0;
}

void CGundan::AddPolicyEffect(std::int32_t id, std::int32_t amount) {
  if (id < 0 || id >= kPolicyEffects) return;
  const std::int64_t sum = static_cast<std::int64_t>(policyEffects_[id]) + amount;
  // The sum is formed in 64 bits and clamped before narrowing, so a large amount stops at
  // kMaxPolicyEffect and a reduction stops at 0.
  policyEffects_[id] =
      static_cast<std::int16_t>(std::clamp<std::int64_t>(sum, 0, kMaxPolicyEffect));
}

void CGundan::ClearPolicyEffects() {
  std::fill(std::begin(policyEffects_), std::end(policyEffects_), std::int16_t{0});
}

std::int32_t CGundan::GetCountdown(std::int32_t i) const {
  return i >= 0 && i < kCountdowns ? countdowns_[i] : 0;
}

void CGundan::SetCountdown(std::int32_t i, std::int32_t v) {
  // Kept in eight bits, so v has to lie between -128 and 127 to be read back unchanged.
  if (i >= 0 && i < kCountdowns) countdowns_[i] = static_cast<std::int8_t>(v);
}

void CGundan::TickCountdowns() {
  // Counts down to 0 and stops there; a negative countdown is left as it is.
  for (std::int8_t& countdown : countdowns_)
    if (countdown > 0) --countdown;
}

void CGundan::AddRiskCounter(std::int32_t d) {
  const std::int32_t most = GetParam(ParamId::ALGO_H07ZV_KOURYAKU_RISKCOUNTER_MAX);
  // The limit from the parameter is itself held to 0 to 127. This keeps the range given to clamp
  // in order and lets the result fit eight bits: a parameter of 200 acts as 127, and a negative
  // one holds the counter at 0.
  riskCounter_ =
      static_cast<std::int8_t>(std::clamp(riskCounter_ + d, 0, std::clamp(most, 0, 127)));
}

void CGundan::TickRiskCounter() {
  if (riskCounter_ > 0) --riskCounter_;
}

// ---- sums -----------------------------------------------------------------------------------

std::int32_t CGundan::SumTotalSoldiers() const { return SumBaseSoldiers() + SumUnitSoldiers(); }

std::int32_t CGundan::SumUnitSoldiers() const {
  std::int32_t sum = 0;
  for (const CKyoten* base : memberBases_)
    if (base != nullptr) sum += base->GetButaiSoldiers();
  return sum;
}

std::int32_t CGundan::SumBaseSoldiers() const {
  std::int32_t sum = 0;
  for (const CKyoten* base : memberBases_)
    if (base != nullptr) sum += base->GetSoldiers();
  return sum;
}

std::int32_t CGundan::SumMaxSoldiers() const {
  std::int32_t sum = 0;
  for (const CKyoten* base : memberBases_) sum += CKyoten::CalcMaxSoldiers(base);
  return sum;
}

std::int32_t CGundan::CountFrontLineBases() const {
  IWorldContract* contract = GetWorldContract();
  // Without a world contract the front line cannot be asked for, so 0 can mean that no base is on
  // it or that the answer is not available.
  if (contract == nullptr) return 0;
  std::int32_t n = 0;
  for (const CKyoten* base : memberBases_)
    if (base != nullptr && contract->IsFrontLineCached(base)) ++n;
  return n;
}

std::int32_t CGundan::SumReservedBaseValue() const {
  std::int32_t sum = 0;
  for (const CKyoten* base : memberBases_)
    if (base != nullptr) sum += base->GetReservedValue();
  return sum;
}

std::int32_t CGundan::CountResidents(std::int32_t category) const {
  std::int32_t n = 0;
  for (const CKyoten* base : memberBases_) {
    // A null base, or one that gives no list for the category, adds nothing to the count.
    const GameList<CBushou*>* list = base != nullptr ? base->Residents(category) : nullptr;
    if (list != nullptr) n += static_cast<std::int32_t>(list->size());
  }
  return n;
}
