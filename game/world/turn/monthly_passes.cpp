// The month-start steps that walk a world list and hand each record to its rule, or count
// down a few game-state values: revolts, popular support, relations, the monthly base
// flag, growth, the territory snapshot, the stratagem and corps-policy passes, and the
// coalition records and counters.
#include "game/ai/corps/scripted_strategies.h"
#include "game/ai/diplomacy/allied_supplies.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/coalitions/rengou_logic.h"
#include "game/world/coalitions/rengou_war.h"
#include "game/world/stratagems/keiryaku_month.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn_steps.h"
#include "game/world/turn/territory_snapshot.h"
#include "game/world/world.h"

#include <vector>

namespace {

// The base flag-word bit that the month start clears.
constexpr std::int32_t kKyotenMonthlyFlagBit = 27;
// A coalition-betrayal record is in use while its state is below this.
constexpr std::int32_t kUragiriRecordUnusedState = 2;

// A copy of the world's base list: the rules called per base may change the list.
std::vector<CKyoten*> CopyMonthPassKyotenList() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return {};
  return {world->GetKyotenList().begin(), world->GetKyotenList().end()};
}

// Whole months from a date to today, rounded up.
std::int32_t MonthsSinceRoundedUp(const CGameDate& date, const CGameDate& today) {
  return (today.ToDays() - date.ToDays() + 29) / 30;
}

}  // namespace

bool MonthStepKyotenRevolt(MonthTurn& turn) {
  static_cast<void>(turn);
  for (CKyoten* base : CopyMonthPassKyotenList()) {
    if (IsActiveMapObject(base)) RunKyotenRevolt(base);
  }
  return true;
}

bool MonthStepNoop(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepTamichuu(MonthTurn& turn) {
  static_cast<void>(turn);
  for (CKyoten* base : CopyMonthPassKyotenList()) {
    if (KyotenCanDevelop(base)) GrowSupport(base);
  }
  return true;
}

bool MonthStepRelations(MonthTurn& turn) {
  static_cast<void>(turn);
  RunMonthlyRelationChecks();
  return true;
}

bool MonthStepClearKyotenFlag27(MonthTurn& turn) {
  static_cast<void>(turn);
  for (CKyoten* base : CopyMonthPassKyotenList()) {
    if (base != nullptr) base->SetFlag(kKyotenMonthlyFlagBit, 0);
  }
  return true;
}

bool MonthStepKyotenGrowth(MonthTurn& turn) {
  static_cast<void>(turn);
  for (CKyoten* base : CopyMonthPassKyotenList()) {
    if (base != nullptr) GrowKyotenJinkou(base);
  }
  return true;
}

bool MonthStepTerritorySnapshot(MonthTurn& turn) {
  static_cast<void>(turn);
  const CGameState* state = GetMonthTurnGameState();
  if (state == nullptr || state->GetCurrentDate().month != state->GetStartDate().month) {
    return true;
  }
  RecordTerritorySnapshot(nullptr, MapPoint{0, 0}, MapPoint{0, 0}, 0);
  return true;
}

bool MonthStepWorldRecords(MonthTurn& turn) {
  static_cast<void>(turn);
  KeiryakuMonthPass();
  return true;
}

bool MonthStepGundanReview(MonthTurn& turn) {
  static_cast<void>(turn);
  ApplyScriptedClanStrategies();
  return true;
}

bool MonthStepUragiriExpiry(MonthTurn& turn) {
  static_cast<void>(turn);
  CGameState* state = GetMonthTurnGameState();
  if (state == nullptr) return true;
  const std::int32_t limit = GetParam(ParamId::GAIKOU_H07ZV_RENGOU_URAGIRIKEIKA);
  for (std::int32_t i = 0; i < CGameState::kCoalitionRecords; ++i) {
    const CGameState::CoalitionRecord& record = state->GetCoalitionRecord(i);
    if (record.state >= kUragiriRecordUnusedState) continue;
    if (MonthsSinceRoundedUp(record.date, state->GetCurrentDate()) > limit) {
      state->ResetCoalitionRecord(i);
    }
  }
  return true;
}

bool MonthStepRengouCountdown(MonthTurn& turn) {
  static_cast<void>(turn);
  CGameState* state = GetMonthTurnGameState();
  if (state == nullptr) return true;
  if (state->CoalitionFormationCounter != 0) --state->CoalitionFormationCounter;
  if (state->CoalitionRecruitCounter <= 0) return true;
  --state->CoalitionRecruitCounter;
  if (state->CoalitionRecruitCounter == 1) {
    CSeiryoku* player = state->GetPlayerSeiryoku();
    const CRengou* rengou = player != nullptr ? player->GetRengou() : nullptr;
    if (!IsValidRecord(rengou)) return true;
    // One map message and one log entry at most, shared by all members.
    std::uint32_t shown = 0;
    const std::vector<CSeiryoku*> members(rengou->Members().begin(), rengou->Members().end());
    for (CSeiryoku* member : members) {
      if (member != player && IsValidRecord(member)) ProposeToPlayer(player, member, shown);
    }
    return true;
  }
  if (state->CoalitionRecruitCounter == 0 && BothRengouValid()) EndRengouWar(true, nullptr);
  return true;
}
