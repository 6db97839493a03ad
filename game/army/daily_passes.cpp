// The daily passes of the army units and the bases at the 2 o'clock step.
#include "game/army/daily_passes.h"

#include "game/ai/analysis/contribution_accounting.h"
#include "game/army/butai.h"
#include "game/army/butai_cleanup.h"
#include "game/army/butai_step.h"
#include "game/army/combat_formulas.h"
#include "game/army/kaisen_combat.h"
#include "game/core/param_table.h"
#include "game/save/first_time_help.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/record_table.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Marks both a unit without any free-day interval and a temporary trait count that never runs
// down.
constexpr std::int32_t kDailyNoLimit = std::numeric_limits<std::int32_t>::max();
// Must stay within 255, because the clamped provisions are cast to an 8-bit value.
constexpr std::int32_t kDailyMaxProvisions = 120;
constexpr std::uint8_t kDailyHoldAction = 7;
constexpr std::int32_t kDailyRestClanEffect = 54;
constexpr std::int32_t kDailyIntervalValueIndex = 1;
constexpr std::int32_t kDailyIntervalDesignStat = 17;
constexpr std::int32_t kDailyDailyActivationClass = 1;
constexpr std::int32_t kDailySiegeMoraleHalf = 5000;
constexpr std::int32_t kDailyMoraleRegainPerDay = 30;
constexpr std::int32_t kDailySiegeLoyaltyFactor = 11;
constexpr std::int32_t kDailySteadyLordTrait = 57;
// The starvation warning to the player.
constexpr std::int32_t kDailyStarvedLogCategory = 3;
constexpr std::int32_t kDailyStarvedMsg = 18951;
constexpr std::int32_t kDailyStarvedMsg2 = 18952;
constexpr std::int32_t kDailyStarvedSe = 17;
constexpr std::int32_t kDailyStarvedHelpPage = 50;

std::vector<CButai*> DailyCopyButaiList() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return {};
  // The list is copied so that the trait passes can walk the same units several times, even if the
  // world's list changes meanwhile. The units themselves are not copied.
  return {world->GetButaiList().begin(), world->GetButaiList().end()};
}

std::int32_t DailyTodayNumber() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetCurrentDate().ToDays() : 0;
}

// The traits with a positive free-day interval (value 1), with that value: the only ones
// that can shorten a unit's interval. Trait values are fixed data.
using DailyIntervalTraits = std::vector<std::pair<const CTokusei*, std::int32_t>>;

// Built once per daily run, so that feeding a unit checks its officers against this short list
// instead of reading every trait again.
DailyIntervalTraits DailyListIntervalTraits() {
  DailyIntervalTraits out;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* trait = GetTokusei(id);
    if (trait == nullptr) continue;
    const std::int32_t value = trait->GetValue(kDailyIntervalValueIndex);
    if (value > 0) out.emplace_back(trait, value);
  }
  return out;
}

// The free-day interval of the unit: the smallest positive value 1 among its officers'
// traits, no larger than the home base's design stat 17.
std::int32_t DailyFoodInterval(const CButai& unit, const DailyIntervalTraits& traits) {
  std::int32_t interval = kDailyNoLimit;
  for (const CBushou* officer : unit.Officers()) {
    if (officer == nullptr) continue;
    for (const auto& [trait, value] : traits)
      if (officer->HasAnyTokusei(trait)) interval = std::min(interval, value);
  }
  if (const CKyoten* home = unit.GetHomeKyoten())
    interval = std::min(interval, home->SumDesignStat(kDailyIntervalDesignStat, false));
  return interval;
}

void WarnStarved(CButai& unit) {
  ISimPresentation& presentation = GetSimPresentation();
  const MsgArg args[] = {MsgArg::Of(static_cast<const CMapObject*>(&unit))};
  // Both texts are formatted before either is used: the formatter may reuse its buffer.
  const std::string text = GetMsgOfArgs(kDailyStarvedMsg, args, 1);
  const std::string title = GetMsgOfArgs(kDailyStarvedMsg2, args, 1);
  const MapPoint where = unit.GetPosition();
  PostActionLogNotice(&where, kDailyStarvedLogCategory, 0, text.c_str(), GetPlayerSeiryoku(),
                      title.c_str());
  presentation.PlaySe(kDailyStarvedSe, 0, 0);
  ShowFirstTimeHelp(kDailyStarvedHelpPage);
}

void FeedButai(CButai& unit, const DailyIntervalTraits& intervalTraits) {
  const std::int32_t ration = GetParam(ParamId::COMSUMPTION_FOOD_PARAM);
  const CButai* lead = unit.GetGroupHead();
  // The order of the group head decides for every unit of the group: while it holds, provisions
  // rise by a ration instead of falling.
  if (lead != nullptr && lead->Actions().Top().GetKind() == kDailyHoldAction) {
    const CSeiryoku* clan = unit.GetSeiryoku();
    // Any positive effect doubles the ration; its size does not matter.
    const bool doubled = IsValidRecord(clan) && GetClanEffect(clan, kDailyRestClanEffect, true) > 0;
    const std::int32_t refilled = unit.GetProvisions() + (doubled ? 2 * ration : ration);
    unit.SetProvisions(static_cast<std::uint8_t>(std::clamp(refilled, 0, kDailyMaxProvisions)));
  } else {
    const std::int32_t interval = DailyFoodInterval(unit, intervalTraits);
    // The unit's index shifts the day, so units with the same interval do not all eat free on the
    // same date: with interval 3 on day 101, index 4 gives 105 and is free, while index 5 gives
    // 106 and is not. An interval of 0 is excluded first because the modulo would divide by zero.
    const bool freeDay = interval != kDailyNoLimit && interval != 0 &&
                         (unit.GetIndex() + DailyTodayNumber()) % interval == 0;
    if (!freeDay) {
      const std::int32_t before = unit.GetProvisions();
      const std::int32_t after = std::clamp(before - ration, 0, kDailyMaxProvisions);
      unit.SetProvisions(static_cast<std::uint8_t>(after));
      // The warning is given on the day the provisions drop to 0, not on later days that begin at
      // 0. It comes before the resupply below.
      if (unit.IsPlayerDirect() && after == 0 && before > 0) WarnStarved(unit);
    }
  }
  CGundan* corps = unit.GetGundan();
  CMapGraphElement* element = unit.GetCurrentElement();
  // Resupply needs the march option, a valid corps with supplies left and a friendly base at the
  // unit's position.
  if (unit.HasFlags(CButai::kFlagMarchOption) && IsValidRecord(corps) && corps->GetSupplies() > 0 &&
      element != nullptr && IsFriendlyBaseElement(&unit, element)) {
    ResupplyButai(&unit, corps, element->GetKyoten());
  }
  // Checked after the resupply, so a unit that has just been refilled loses no soldiers.
  if (unit.GetProvisions() == 0 && !unit.HasFlags(CButai::kFlagFixed)) {
    // The loss is 1 % of the soldiers but at least the parameter: 15000 soldiers lose 150 unless
    // the parameter is higher.
    const std::int32_t loss =
        std::max(GetParam(ParamId::COMSUMPTION_HEIRYOKU_PARAM), unit.GetSoldiers() / 100);
    unit.SubtractSoldiers(loss);
  }
}

void DailyUnsettleOfficers(const CKyoten& base) {
  for (CBushou* officer : base.GetResidents()) {
    // The clan's ruler is left out, so a siege does not touch this loyalty factor for him.
    if (officer == nullptr || officer->IsDaimyou()) continue;
    if (!officer->IsJoushu()) {
      // The factor is set, not added to, so a long siege does not pile it up day by day.
      // UpdateDailySupplyAndSiege sets the same factor back to 0 once the base is no longer
      // besieged.
      officer->SetChuuseiFactor(
          kDailySiegeLoyaltyFactor,
          static_cast<std::int8_t>(GetParam(ParamId::CHUUSEI_H07_HOUI_HOSEI_0)));
    } else if (officer->HasTokusei(kDailySteadyLordTrait) != 1) {
      officer->SetChuuseiFactor(
          kDailySiegeLoyaltyFactor,
          static_cast<std::int8_t>(GetParam(ParamId::CHUUSEI_H07_HOUI_HOSEI_1)));
    }
  }
}

void BesiegedDay(CKyoten& base) {
  CKaisen* kaisen = FindKaisenOf(&base, true);
  // Without an engagement the day changes nothing, the officers' loyalty included.
  if (kaisen == nullptr) return;
  const std::int32_t loss = CalcCastleMoraleDamage(&base, kaisen);
  if (loss > 0) {
    GameList<CMapObject*> opposed;
    GameList<CMapObject*> own;
    kaisen->SplitSides(own, opposed, base.GetSeiryoku());
    if (!opposed.empty()) {
      // The division truncates: a loss of 100 shared by 3 besiegers credits 33 to each, while the
      // base still takes the full 100.
      const std::int32_t share = loss / static_cast<std::int32_t>(opposed.size());
      // Each besieger's share of the morale damage counts toward the aid it gives and its
      // coalition contribution.
      for (CMapObject* participant : opposed) {
        AccountAttackAid(participant, &base, 0, share, 0);
        AccountRengouContribution(participant, &base, 0, share, 0);
      }
    }
    base.AddPendingDamage(loss);
  }
  // This runs whether or not there was a morale loss today, so besiegers too few to lower morale
  // can still leave the officers unsettled.
  if (base.GetDefence() < kDailySiegeMoraleHalf) DailyUnsettleOfficers(base);
}

}  // namespace

void UpdateButaiDailyTraits() {
  const std::vector<CButai*> units = DailyCopyButaiList();
  for (CButai* unit : units) {
    // Expiry runs before the countdown below, so a count that reaches 0 today is not seen by this
    // expiry pass until the next daily run. The flag marks the unit for the refresh at the end.
    bool removed = false;
    for (CBushou* officer : unit->Officers())
      if (officer != nullptr && ExpireTemporaryTokusei(officer, false)) removed = true;
    if (removed) unit->SetFlags(unit->GetFlags() | CButai::kFlagTraitActivated);
  }
  for (CButai* unit : units) {
    for (CBushou* officer : unit->Officers()) {
      if (officer == nullptr) continue;
      // A count of 3 becomes 2, and 1 or less becomes 0, so it never goes negative. The no-limit
      // value is not touched.
      for (auto& [trait, count] : officer->tempTokusei)
        if (count != kDailyNoLimit) count = count <= 1 ? 0 : count - 1;
    }
  }
  // The trait is the outer loop, so one trait is tried on every unit before the next id has its
  // turn. Activation follows the countdown, so a count set here is not reduced on the same day.
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* trait = GetTokusei(id);
    if (trait == nullptr || trait->GetActivationClass() != kDailyDailyActivationClass) continue;
    for (CButai* unit : units) {
      for (CBushou* officer : unit->Officers())
        if (officer != nullptr && officer->HasTokusei(id) == 1) TryActivateTokusei(officer, id);
    }
  }
  // Read once and shared by all the refreshes below.
  const TraitValueColumn marchValues = MarchTraitValues();
  for (CButai* unit : units) {
    if (!unit->HasFlags(CButai::kFlagTraitActivated)) continue;
    // The flag is cleared as it is consumed, so a unit is recalculated once for all its trait
    // changes and not again on the next day without a new one.
    unit->SetFlags(unit->GetFlags() & ~CButai::kFlagTraitActivated);
    RefreshButaiMarchModifiers(*unit, marchValues);
    RefreshButaiTraitFlags(*unit, true);
  }
}

void UpdateDailySupplyAndSiege() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  const DailyIntervalTraits intervalTraits = DailyListIntervalTraits();
  // Units are fed before the bases are handled, so the morale loss of a besieged base is worked
  // out from the soldiers left after today's starvation. Tribe units neither eat nor starve.
  for (CButai* unit : world->GetButaiList())
    if (unit != nullptr && !unit->IsKokujinButai()) FeedButai(*unit, intervalTraits);
  for (CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr) continue;
    if (base->TestFlag(kyoten_siege::kBitBesieged)) {
      BesiegedDay(*base);
      continue;
    }
    // Negative pending damage is a gain. The besieged branch leaves the loop body earlier, so a
    // base never regains morale on a day it counts as besieged.
    base->AddPendingDamage(-kDailyMoraleRegainPerDay);
    // Every resident is reset, lord and ruler included, which ends the unrest of a siege on the
    // first day without one.
    for (CBushou* officer : base->GetResidents())
      if (officer != nullptr) officer->SetChuuseiFactor(kDailySiegeLoyaltyFactor, 0);
  }
}
