// Stratagem slots, the officer fields they use, the command checks and shared formulas.
#include "game/world/stratagems/keiryaku.h"

#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/game_rules.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_contract.h"

#include <algorithm>
#include <array>

namespace {

// These shifts index one shared flag word, and neighbours touch: temperament fills bits 29-31
// right below the adjustment at 32, and the neglect counter fills 53-55 right below the stage at
// 56. Widening one field would overwrite the next.
constexpr std::int32_t kAdjustmentShift = 32;
constexpr std::int32_t kTemperamentShift = 29;
constexpr std::int32_t kNeglectShift = 53;
constexpr std::int32_t kStageShift = 56;
// The trait whose bonus adds to the disloyalty gain, and the clan effect that does.
constexpr std::int32_t kHanshinGainTrait = 111;
constexpr std::int32_t kHanshinGainClanEffect = 57;
// The clan's espionage tribe ability.
constexpr std::int32_t kEspionageAbility = 11;

// Null before a world exists, so the slot functions test the result. A non-null state also implies
// a non-null world.
CGameState* KeiryakuGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// No clan is stored as 255, so a clan index has to stay below 255 to remain distinct in the byte.
std::uint8_t ClanIdByte(const CSeiryoku* clan) {
  return clan != nullptr ? static_cast<std::uint8_t>(clan->GetIndex()) : std::uint8_t{255};
}

// The target checks use these same parameters as the least disloyalty required, so an officer who
// passes on his own disloyalty can pay the whole cost. Secret talks and unknown kinds cost 0.
std::int32_t HanshinCostOfKind(std::int32_t kind) {
  switch (kind) {
    case keiryaku::kKindFusen:
      return GetParam(ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST);
    case keiryaku::kKindNegaeri:
      return GetParam(ParamId::KEIRYAKU_H07ZV_NEGAERI_HANSHIN_COST);
    case keiryaku::kKindHikinuki:
      return GetParam(ParamId::KEIRYAKU_H07ZV_HIKINUKI_HANSHIN_COST);
    default:
      return 0;
  }
}

// The disloyalty a check reads: his own, or with useSlot the one towards the plotting clan
// stored in his slot (0 without a slot).
std::int32_t CheckedHanshin(const CBushou* officer, bool useSlot) {
  if (!useSlot) return officer->hanshin;
  const CKeiryakuSlot* slot = GetKeiryakuSlot(officer);
  return slot != nullptr ? slot->disloyalty : 0;
}

std::int32_t CorpsGold(const CGundan* corps) { return corps != nullptr ? corps->GetGold() : 0; }

// Yields -1, which is no clan's index, when the corps or its clan is missing.
std::int32_t CorpsClanId(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  return clan != nullptr ? clan->GetIndex() : -1;
}

// His slot belongs to the corps' clan with a kind set, and the slot form of the check does
// not excuse it (useSlot off, a free slot, or a kind other than secret talks).
bool IsHeldByCorpsClan(const CGundan* corps, const CBushou* officer, bool useSlot) {
  const CKeiryakuSlot* slot = GetKeiryakuSlot(officer);
  if (slot == nullptr || slot->plottingClan != CorpsClanId(corps) || slot->kind == 0) return false;
  // For a used slot of the clan, a secret-talks record gives true without useSlot and false with
  // it, while a pledge (kind 1) gives true either way. Slots plotted by other clans have already
  // returned false above.
  return !useSlot || slot->target == -1 || slot->kind != keiryaku::kKindMitsudan;
}

// A null or empty list switches the range test off; it does not put everybody out of range. The
// officer is read without a null test, so callers must reject null first.
bool IsOutOfRange(const CBushou* officer, bool useSlot, const GameList<CSeiryoku*>* clansInRange) {
  if (clansInRange == nullptr || clansInRange->empty() || useSlot) return false;
  const CSeiryoku* clan = officer->GetSeiryoku();
  return std::find(clansInRange->begin(), clansInRange->end(), clan) == clansInRange->end();
}

// The two borders treat equality differently: effective loyalty equal to the blue border already
// blocks a pledge or secret talks, while loyalty equal to the red border still allows defection
// and poaching.
std::int32_t BlueBorder() { return GetParam(ParamId::CHUUSEI_H07ZV_BLUE_BORDER); }
std::int32_t RedBorder() { return GetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER); }

// A national power for the formulas: a clan of power 0 (or none) counts as 1.
std::int32_t PowerAtLeastOne(const CSeiryoku* clan) {
  // The floor of 1 matters because CalcHanshinGain divides by this value.
  IWorldContract* contract = GetWorldContract();
  const std::int32_t power =
      contract != nullptr && clan != nullptr ? contract->CalcKokuryoku(clan) : 0;
  return std::max(power, 1);
}

std::int32_t TemperamentTerm(std::int32_t temperament) {
  // The temperament class is used directly as the index, so the order of the entries must match
  // the class values 0..7.
  static constexpr std::array<ParamId, 8> kTemperamentTerms = {
      ParamId::KEIRYAKU_H07ZV_HANSHIN_SHIDOU_HOSEI_MEI,
      ParamId::KEIRYAKU_H07ZV_HANSHIN_SHIDOU_HOSEI_IE,
      ParamId::KEIRYAKU_H07ZV_HANSHIN_SHIDOU_HOSEI_SAI,
      ParamId::KEIRYAKU_H07ZV_HANSHIN_SHIDOU_HOSEI_RI,
      ParamId::KEIRYAKU_H07ZV_HANSHIN_SHIDOU_HOSEI_GI,
      ParamId::KEIRYAKU_H07ZV_HANSHIN_SHIDOU_HOSEI_SOUZOU,
      ParamId::KEIRYAKU_H07ZV_HANSHIN_SHIDOU_HOSEI_DOU,
      ParamId::KEIRYAKU_H07ZV_HANSHIN_SHIDOU_HOSEI_SHI};
  // The mask keeps the index within the eight entries whatever value is passed in.
  return GetParam(kTemperamentTerms[static_cast<std::size_t>(temperament & 7)]);
}

// The officer's bonus from a trait he holds: the trait's first effect value.
std::int32_t HeldTraitBonus(const CBushou* officer, std::int32_t trait) {
  // A missing officer, world, trait or trait record counts as a bonus of 0, so the caller can add
  // the result without testing it.
  const CWorld* world = GetWorld();
  if (officer == nullptr || world == nullptr || officer->HasTokusei(trait) != 1) return 0;
  const CTokusei* record = world->GetTokusei(trait);
  return record != nullptr ? record->GetValue(0) : 0;
}

}  // namespace

// ---- officer fields

std::int32_t GetEffectiveLoyalty(const CBushou* officer) {
  // The target checks compare this figure and not the raw score: a score of 60 with an adjustment
  // of 5 counts as 55, which makes the officer easier to reach.
  return officer->GetLoyaltyScore() - officer->GetFlagField(kAdjustmentShift, 4);
}

std::int32_t GetLoyaltyStage(const CBushou* officer) {
  return officer->GetFlagField(kStageShift, 2);
}

void SetLoyaltyStage(CBushou* officer, std::int32_t stage) {
  // The field is two bits wide, so only stages 0..3 fit.
  officer->SetFlagField(kStageShift, 2, stage);
}

std::int32_t GetNeglectCounter(const CBushou* officer) {
  return officer->GetFlagField(kNeglectShift, 3);
}

void SetNeglectCounter(CBushou* officer, std::int32_t value) {
  // Three bits hold 0..7, so the idle value 7 is the largest the field can store.
  officer->SetFlagField(kNeglectShift, 3, value);
}

std::int32_t GetTemperament(const CBushou* officer) {
  return officer->GetFlagField(kTemperamentShift, 3);
}

// ---- slots

CKeiryakuSlot* GetKeiryakuSlot(const CBushou* officer) {
  CGameState* state = KeiryakuGameState();
  // The officer's index is trusted without comparing the slot's target with him, so the two links
  // must be changed together, as the create and clear functions do. The none value 255 is caught
  // by the same bound as other indexes from 250 up.
  if (officer == nullptr || state == nullptr || officer->pactIndex >= keiryaku::kSlotCount)
    return nullptr;
  return state->GetPactSlot(officer->pactIndex);
}

std::int32_t FindFreeKeiryakuSlot(bool paid) {
  CGameState* state = KeiryakuGameState();
  if (state == nullptr) return keiryaku::kNoSlot;
  // The two ranges never lend to each other: with slots 0..99 full, a paid request fails even if
  // 100..249 are empty.
  const std::int32_t first = paid ? 0 : keiryaku::kPaidSlots;
  const std::int32_t end = paid ? keiryaku::kPaidSlots : keiryaku::kSlotCount;
  for (std::int32_t i = first; i < end; ++i) {
    // The target alone marks a slot as free. Resetting a slot with a default CKeiryakuSlot
    // therefore frees it only as long as the default target is -1.
    if (state->GetPactSlot(i)->target == -1) return i;
  }
  return keiryaku::kNoSlot;
}

std::int32_t CreateKeiryakuSlot(std::int32_t kind, CBushou* target, const CGundan* corps,
                                std::int32_t delay, bool paid) {
  // Both failure exits come before the first write, so a failed call leaves the target, the slots
  // and the orders unchanged. A slot the target already has is not freed here: its index would be
  // overwritten and the old slot would stay occupied, so callers clear it first.
  if (target == nullptr || corps == nullptr) return keiryaku::kNoSlot;
  const std::int32_t index = FindFreeKeiryakuSlot(paid);
  if (index == keiryaku::kNoSlot) return keiryaku::kNoSlot;
  // No null test is needed, because without a game state the search above has already returned
  // kNoSlot.
  CKeiryakuSlot& slot = *KeiryakuGameState()->GetPactSlot(index);
  slot = CKeiryakuSlot{};
  slot.kind = static_cast<std::uint8_t>(kind);
  slot.target = static_cast<std::int16_t>(target->GetIndex());
  slot.targetClan = ClanIdByte(target->GetSeiryoku());
  // Clamping before the cast keeps long delays from wrapping in the byte: 300 is stored as 255,
  // not 44.
  slot.delay = static_cast<std::uint8_t>(std::clamp(delay, 0, 255));
  slot.plottingClan = ClanIdByte(corps->GetSeiryoku());
  // This completes the two-way link: the slot names the officer and the officer names the slot.
  target->SetPactIndex(static_cast<std::uint8_t>(index));
  // The plain form is used, so the neglect counter keeps its value even if the payment brings the
  // disloyalty to 0.
  if (paid) ReduceHanshinPlain(target, HanshinCostOfKind(kind));
  // The range test relies on the three stratagem kinds having consecutive numbers. Secret talks
  // (4) stay outside it, so recording them does not end the order that conducts them.
  if (kind >= keiryaku::kKindFusen && kind <= keiryaku::kKindHikinuki) {
    // The talks end also when another corps of the clan held them: they would feed the
    // stratagem's record from then on.
    CMeirei* talks = FindClanKeiryakuOrderOnTarget(corps, target);
    IGameRules* rules = GetGameRules();
    if (talks != nullptr && rules != nullptr) rules->EndMeireiNow(talks);
  }
  return index;
}

std::int32_t SetKeiryakuMitsudan(CBushou* target, const CGundan* corps) {
  // Secret talks are recorded unpaid and with no delay, so they take a slot from 100..249 and cost
  // the target no disloyalty.
  return CreateKeiryakuSlot(keiryaku::kKindMitsudan, target, corps, 0, false);
}

std::int32_t SetKeiryakuFusen(CBushou* target, const CGundan* corps, std::int32_t delay,
                              bool paid) {
  return CreateKeiryakuSlot(keiryaku::kKindFusen, target, corps, delay, paid);
}

std::int32_t SetKeiryakuNegaeri(CBushou* target, const CGundan* corps, std::int32_t delay,
                                bool paid) {
  return CreateKeiryakuSlot(keiryaku::kKindNegaeri, target, corps, delay, paid);
}

std::int32_t SetKeiryakuHikinuki(CBushou* target, const CGundan* corps, std::int32_t delay,
                                 bool paid) {
  return CreateKeiryakuSlot(keiryaku::kKindHikinuki, target, corps, delay, paid);
}

std::int32_t IssueKeiryakuCommand(std::int32_t kind, CBushou* target, CGundan* corps,
                                  std::int32_t cost) {
  if (target == nullptr || corps == nullptr) return keiryaku::kNoSlot;
  // Clearing must come first, since making a slot overwrites the officer's index and the old slot
  // could then no longer be reached through him.
  ClearKeiryakuSlot(target);
  const std::int32_t index =
      CreateKeiryakuSlot(kind, target, corps, CalcKoushouDays(target, corps->GetSeiryoku()), false);
  corps->AddGold(-cost);
  return index;
}

void ClearKeiryakuSlot(CBushou* officer) {
  // The record is validated before his slot index is read, so a null or invalid officer ends here
  // without any change.
  CKeiryakuSlot* slot = IsValidRecord(officer) ? GetKeiryakuSlot(officer) : nullptr;
  if (slot == nullptr) return;
  *slot = CKeiryakuSlot{};
  // 255 lies beyond the last slot, so GetKeiryakuSlot answers null for him from now on.
  officer->SetPactIndex(keiryaku::kNoSlot);
}

void ClearKeiryakuSlotAt(std::int32_t index) {
  CGameState* state = KeiryakuGameState();
  CKeiryakuSlot* slot = state != nullptr ? state->GetPactSlot(index) : nullptr;
  if (slot == nullptr) return;
  const CWorld* world = GetWorld();
  // The world needs no test, because the state was obtained through it. A free slot has target -1
  // and skips the lookup.
  CBushou* target = slot->target >= 0 ? world->GetBushou(slot->target) : nullptr;
  // The officer may already point to a different slot; his index is reset only if it still names
  // this one, so the newer link survives.
  if (target != nullptr && target->pactIndex == index) target->SetPactIndex(keiryaku::kNoSlot);
  *slot = CKeiryakuSlot{};
}

void ReduceHanshin(CBushou* officer, std::int32_t amount) {
  if (officer == nullptr) return;
  ReduceHanshinPlain(officer, amount);
  // This also applies to an officer who was at 0 before the call: with no disloyalty left, there
  // is nothing for the counter to wait on.
  if (officer->hanshin == 0) SetNeglectCounter(officer, keiryaku::kNeglectIdle);
}

void ReduceHanshinPlain(CBushou* officer, std::int32_t amount) {
  if (officer == nullptr) return;
  // A reduction of 45 from 30 gives 0, not -15. The amount is expected to be non-negative, since a
  // negative one would raise the disloyalty.
  officer->SetHanshin(static_cast<std::int8_t>(std::max(officer->hanshin - amount, 0)));
}

// ---- formulas

std::int32_t CalcFusenEffectTime(bool isCommander, std::int32_t officerCount) {
  // Guards the division below. The division drops the remainder: with an effect time of 10 and a
  // bonus of 5, four officers give 3 days.
  if (officerCount <= 0) return 0;
  const std::int32_t bonus =
      isCommander ? GetParam(ParamId::KEIRYAKU_H07ZV_EFFECT_TIME_TAISHOU_HOSEI) : 0;
  return (GetParam(ParamId::KEIRYAKU_H07ZV_EFFECT_TIME) + bonus) / officerCount;
}

std::int32_t CalcKoushouDays(const CBushou* officer, const CSeiryoku* clan) {
  constexpr std::int32_t kMinDays = 5;
  constexpr std::int32_t kMaxDays = 25;
  // The start value lies far above the maximum, so a missing officer, clan or world, or a clan
  // without bases, ends up as 25 days.
  std::int32_t best = 50000;
  const CWorld* world = GetWorld();
  if (officer != nullptr && clan != nullptr && world != nullptr) {
    const MapPoint from = officer->GetMapPosition();
    const std::int32_t speed = GetParam(ParamId::GAIKOU_H07_KOUSHOU_SPEED);
    for (const CKyoten* base : world->GetKyotenList()) {
      if (base == nullptr || base->GetSeiryoku() != clan) continue;
      best = std::min(best, CalcTravelTimeScaled(from, base->GetPosition(), speed));
      // Once the best time is 5 or less the clamp gives 5 in any case, so no further base can
      // change the result.
      if (best < kMinDays + 1) break;
    }
  }
  return std::clamp(best, kMinDays, kMaxDays);
}

bool CompareWorthAndPolitics(const CBushou* a, const CBushou* b) {
  // The strict comparison lets this serve as a sort order with the highest sum first. With 80 + 60
  // against 70 + 65, a comes before b; equal sums put neither first.
  return b->GetChiryaku() + b->GetSeiji() < a->GetChiryaku() + a->GetSeiji();
}

std::int32_t CalcHanshinGain(const CBushou* target, const CBushou* executor, bool noCap) {
  if (target == nullptr || executor == nullptr) return 0;
  // The sum may be zero or negative when the two get on badly; the floor on the gain below then
  // takes over.
  const std::int32_t base =
      GetPersonalityAffinity(target, executor) + TemperamentTerm(GetTemperament(target));
  const std::int32_t kinship = CBushou::IsKin(target, executor)
                                   ? GetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_ENSEKI_HOSEI_0)
                                   : GetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_ENSEKI_HOSEI_1);
  const CSeiryoku* executorClan = executor->GetSeiryoku();
  // A stronger target clan slows the talks. The quotient is whole: powers 900 and 400 give 2, and
  // a target clan weaker than the executor's gives 1, never a bonus.
  const std::int32_t power =
      std::clamp(PowerAtLeastOne(target->GetSeiryoku()) / PowerAtLeastOne(executorClan), 1, 3);
  // One step of distance for every 30 days of travel at the distance speed (map cells a day).
  const std::int32_t distance =
      std::clamp(CalcTravelTimeScaled(target->GetMapPosition(), executor->GetMapPosition(),
                                      GetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_KYORI_HOSEI)) /
                     30,
                 1, 4);
  const std::int32_t espionage =
      executorClan != nullptr ? executorClan->GetSmallTable(kEspionageAbility) : 0;
  const std::int32_t skill =
      espionage * GetParam(ParamId::KOKUJIN_H07ZV_TOKUNOU_ONMITSU) + executor->GetChiryaku();
  // The parameter is raised to at least 1 so that the divisor cannot be 0, and the first factor is
  // 64-bit so that the whole product is.
  const std::int64_t divisor = static_cast<std::int64_t>(std::max(
                                   GetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_ADJUST_HOSEI), 1)) *
                               distance * power * 10;
  // Multiplying before dividing keeps small factors from being rounded away. With kinship 5, skill
  // 80 and base 20 the product is 15 * 80 * 20 = 24000; an adjustment of 100, distance 2 and power
  // 1 give a divisor of 2000, so the gain is 12.
  const std::int64_t gain =
      std::max<std::int64_t>(static_cast<std::int64_t>(kinship + 10) * skill * base / divisor, 1);
  // The trait and clan bonuses are added after the division, so distance and power do not shrink
  // them.
  const std::int64_t total =
      HeldTraitBonus(executor, kHanshinGainTrait) + gain +
      (executorClan != nullptr ? executorClan->GetEffect(kHanshinGainClanEffect) : 0);
  // A total of 12 on a target at disloyalty 95 is cut to 5, and at 100 to 0. With noCap the same
  // total stays 12.
  const std::int64_t cap = noCap ? 100 : 100 - target->hanshin;
  return static_cast<std::int32_t>(std::min(total, cap));
}

// ---- collections

std::int32_t CollectOrdersOfKind(const CGundan* corps, const CSeiryoku* clan, std::int32_t kind,
                                 GameList<CMeirei*>* out) {
  const CWorld* world = GetWorld();
  // Without a registry the answer is 0 and out stays as it was. The list is never cleared here, so
  // a caller wanting just these orders passes an empty one.
  if (world == nullptr || world->GetMeireiRegistry() == nullptr) return 0;
  std::int32_t count = 0;
  world->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
    // A finished order stays registered until the next order step deletes it; it runs no
    // more.
    if (order == nullptr || order->IsFinished() || !order->IsKind(kind)) return;
    const CGundan* owner = order->GetGundan();
    // A given corps decides alone and the clan argument is ignored; the clan counts only when
    // corps is null. With a corps given, an order without an owner never matches.
    const bool belongs =
        corps != nullptr ? owner == corps : owner != nullptr && owner->GetSeiryoku() == clan;
    if (!belongs) return;
    ++count;
    if (out != nullptr) out->push_back(order);
  });
  return count;
}

void CollectClansInRange(GameList<CSeiryoku*>& out, const CSeiryoku* clan) {
  // Clearing comes before the early return, so a missing world or clan leaves an empty list and
  // not an old one.
  out.clear();
  const CWorld* world = GetWorld();
  if (world == nullptr || clan == nullptr) return;
  const std::int64_t range = GetParam(ParamId::KEIRYAKU_H07ZV_JIKKOU_RANGE);
  // Comparing squares avoids a square root, and 64 bits leave room for the products.
  const std::int64_t rangeSquared = range * range;
  const auto& bases = world->GetKyotenList();
  for (const CKyoten* base : bases) {
    CSeiryoku* owner = base != nullptr ? base->GetSeiryoku() : nullptr;
    // An owner already listed is skipped before the inner loop, which keeps the list free of
    // duplicates and saves the distance tests for his other bases.
    if (owner == nullptr || owner == clan || std::find(out.begin(), out.end(), owner) != out.end())
      continue;
    const MapPoint at = base->GetPosition();
    for (const CKyoten* own : bases) {
      if (own == nullptr || own->GetSeiryoku() != clan) continue;
      const MapPoint p = own->GetPosition();
      const std::int64_t dx = p.x - at.x;
      const std::int64_t dy = p.y - at.y;
      // The border itself is in range: with a range of 10, offsets of 6 and 8 give 36 + 64 = 100
      // and count.
      if (dx * dx + dy * dy <= rangeSquared) {
        out.push_back(owner);
        // One base near enough settles this owner; only the inner loop ends, and the outer one
        // moves to the next base.
        break;
      }
    }
  }
}

CBushou* GetMitsudanExecutor(const CGundan* corps, const CBushou* target) {
  const CMeirei* talks = FindKeiryakuOrderOnTarget(corps, target);
  return talks != nullptr ? talks->GetLeader() : nullptr;
}

// ---- target checks

std::int32_t CheckFusenTarget(const CGundan* corps, const CBushou* officer, bool useSlot,
                              const GameList<CSeiryoku*>* clansInRange) {
  // The tests run in the order of their codes and the first failure is returned, so a higher code
  // means the officer passed more of them. CheckFusenTargets relies on this when it reports the
  // largest code.
  if (officer == nullptr || !officer->IsGeneral() || officer->IsDaimyou()) return 0;
  if (IsOutOfRange(officer, useSlot, clansInRange)) return 1;
  if (GetEffectiveLoyalty(officer) >= BlueBorder()) return 2;
  if (CheckedHanshin(officer, useSlot) < GetParam(ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST))
    return 3;
  if (GetKeiryakuSlot(officer) == nullptr) return keiryaku::kEligible;
  // Only a slot of the corps' own clan blocks the pledge; one held by another clan does not.
  if (IsHeldByCorpsClan(corps, officer, useSlot)) return 4;
  return keiryaku::kEligible;
}

std::int32_t CheckFusenTargetPaid(const CGundan* corps, const CBushou* officer, bool useSlot,
                                  const GameList<CSeiryoku*>* clansInRange) {
  const std::int32_t result = CheckFusenTarget(corps, officer, useSlot, clansInRange);
  // Gold is tested last, so code 5 tells the caller that the officer himself qualifies and only
  // the corps falls short.
  if (result == keiryaku::kEligible &&
      CorpsGold(corps) < GetParam(ParamId::KEIRYAKU_H07ZV_FUSEN_COMMAND_COST))
    return 5;
  return result;
}

std::int32_t CheckFusenTargets(const CGundan* corps, const GameList<CBushou*>& officers,
                               GameList<CBushou*>* eligibleOut, bool useSlot,
                               const GameList<CSeiryoku*>* clansInRange) {
  if (officers.empty()) return 0;
  std::int32_t largest = 0;
  bool any = false;
  for (CBushou* officer : officers) {
    const std::int32_t result = CheckFusenTarget(corps, officer, useSlot, clansInRange);
    if (result == keiryaku::kEligible) {
      any = true;
      // One eligible officer settles the answer when nobody needs the list.
      if (eligibleOut == nullptr) break;
      eligibleOut->push_back(officer);
    } else {
      // If nobody is eligible, the caller gets the reason of the officer who came closest: codes 1
      // and 3 give 3.
      largest = std::max(largest, result);
    }
  }
  if (!any) return largest;
  // Gold depends on the corps alone, so it is tested once for the whole list. eligibleOut is
  // already filled by then and keeps its officers even when the answer is 5.
  return CorpsGold(corps) < GetParam(ParamId::KEIRYAKU_H07ZV_FUSEN_COMMAND_COST)
             ? 5
             : keiryaku::kEligible;
}

std::int32_t CheckNegaeriTarget(const CGundan* corps, const CBushou* officer, bool useSlot) {
  // Codes are particular to each check: too little gold is 2 here, 3 for poaching, 5 for a pledge
  // and 6 for secret talks, so a result must be read together with the check that gave it.
  if (officer == nullptr || GetEffectiveLoyalty(officer) > RedBorder()) return 0;
  if (CheckedHanshin(officer, useSlot) < GetParam(ParamId::KEIRYAKU_H07ZV_NEGAERI_HANSHIN_COST))
    return 1;
  if (CorpsGold(corps) < GetParam(ParamId::KEIRYAKU_H07ZV_NEGAERI_COMMAND_COST)) return 2;
  return keiryaku::kEligible;
}

std::int32_t CheckHikinukiTarget(const CGundan* corps, const CBushou* officer, bool useSlot) {
  if (officer == nullptr || GetEffectiveLoyalty(officer) > RedBorder()) return 0;
  if (CheckedHanshin(officer, useSlot) < GetParam(ParamId::KEIRYAKU_H07ZV_HIKINUKI_HANSHIN_COST))
    return 1;
  // An officer whose current location is a Butai cannot be poached, however disloyal he is. The
  // defection check has no such test.
  if (officer->GetLocation().GetKind() == EntityKind::Butai) return 2;
  if (CorpsGold(corps) < GetParam(ParamId::KEIRYAKU_H07ZV_HIKINUKI_COMMAND_COST)) return 3;
  return keiryaku::kEligible;
}

std::int32_t CheckMitsudanTarget(const CGundan* corps, const CBushou* officer,
                                 const GameList<CBushou*>& currentTargets, bool executorAvailable,
                                 bool useSlot, const GameList<CSeiryoku*>* clansInRange) {
  if (officer == nullptr || !officer->IsGeneral() || officer->IsDaimyou()) return 0;
  const CSeiryoku* corpsClan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!CheckSeiryokuHostility(corpsClan, officer->GetSeiryoku(), false, nullptr)) return 0;
  if (IsOutOfRange(officer, useSlot, clansInRange)) return 1;
  if (GetEffectiveLoyalty(officer) >= BlueBorder()) return 2;
  // At 100 the cap in CalcHanshinGain leaves nothing more to win, so further talks would be
  // pointless.
  if (CheckedHanshin(officer, useSlot) >= 100) return 3;
  if (IsHeldByCorpsClan(corps, officer, useSlot)) return 4;
  // An officer the corps is already talking to passes here, before the tests for a free executor
  // and for gold, so a shortage of either does not reject him.
  if (std::find(currentTargets.begin(), currentTargets.end(), officer) != currentTargets.end())
    return keiryaku::kEligible;
  // This code and the next depend only on the corps, not on the officer. MitsudanTargetScan builds
  // its early stop on that, so an officer test must not be placed after this point.
  if (!executorAvailable) return 5;
  if (CorpsGold(corps) < GetParam(ParamId::KEIRYAKU_H07ZV_MITSUDAN_COMMAND_COST)) return 6;
  return keiryaku::kEligible;
}

MitsudanTargetScan::MitsudanTargetScan(const CGundan* corps, GameList<CBushou*>* eligibleOut,
                                       bool executorAvailable, bool useSlot,
                                       const GameList<CSeiryoku*>* clansInRange)
    : corps_(corps),
      eligibleOut_(eligibleOut),
      executorAvailable_(executorAvailable),
      useSlot_(useSlot),
      clansInRange_(clansInRange) {
  // The targets of the running talks are gathered once here and reused for each visited officer.
  // Talks started after construction are not noticed.
  GameList<CMeirei*> talks;
  CollectOrdersOfKind(corps, nullptr, kKeiryakuOrderKind, &talks);
  for (const CMeirei* order : talks) {
    const CEntityRef* target = order->GetFirstTarget();
    // Orders whose first target is missing or is not an officer are left out.
    if (target != nullptr && target->GetBushou() != nullptr)
      currentTargets_.push_back(target->GetBushou());
  }
}

bool MitsudanTargetScan::Visit(CBushou* officer) {
  // The lowest code of CheckMitsudanTarget that stands for a lack of the corps; it must follow any
  // renumbering there.
  constexpr std::int32_t kFirstCorpsCode = 5;
  const std::int32_t result = CheckMitsudanTarget(corps_, officer, currentTargets_,
                                                  executorAvailable_, useSlot_, clansInRange_);
  if (result == keiryaku::kEligible) {
    any_ = true;
    // Without a list one eligible officer fixes the result. With a list the walk goes on, since
    // later officers may also belong in it.
    if (eligibleOut_ == nullptr) return true;
    eligibleOut_->push_back(officer);
    return false;
  }
  largest_ = std::max(largest_, result);
  // Without a free executor every later officer ends at 5 or lower, and with one available but too
  // little gold at 6 or lower, so the largest code is final. If talks are running, a later officer
  // could be one of their targets and still be eligible, so the scan has to go on.
  return eligibleOut_ == nullptr && result >= kFirstCorpsCode && currentTargets_.empty();
}

std::int32_t CheckMitsudanTargets(const CGundan* corps, const GameList<CBushou*>& officers,
                                  GameList<CBushou*>* eligibleOut, bool executorAvailable,
                                  bool useSlot, const GameList<CSeiryoku*>* clansInRange) {
  // Returns the same 0 as an unused scan, but without walking the order registry.
  if (officers.empty()) return 0;
  MitsudanTargetScan scan(corps, eligibleOut, executorAvailable, useSlot, clansInRange);
  for (CBushou* officer : officers)
    if (scan.Visit(officer)) break;
  return scan.Result();
}
