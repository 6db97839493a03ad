// The month-start upkeep steps (see upkeep_steps.h).
#include "game/world/turn/upkeep_steps.h"

#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/clans/agreement_countdown.h"
#include "game/world/rules/officers/bushou_growth.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <string>
#include <vector>

namespace {

// Runs three independent monthly passes, each returning true even when there was nothing to do.
// The first hands over to the agreement countdown, and the second empties old clan-pair slots in
// the game state. The third puts every court order to CheckChouteiEnd and closes those it answers
// with true. That check also grants experience and may post a log entry, so it is not a plain
// question and should run once per order and month.
constexpr std::int32_t kChouteiOrderKindOfStep = 17;
constexpr std::int32_t kChouteiSuccessFavour = 100;
constexpr std::int32_t kClanPairExpiryMonths = 60;
// Court work is growth of the "Foreign Diplomacy" kind.
constexpr std::int32_t kChouteiSeichouKind = 8;

}  // namespace

bool MonthStepGaikouKigen(MonthTurn& turn) {
  static_cast<void>(turn);
  RunAgreementCountdown();
  return true;
}

bool MonthStepExpireClanPairSlots(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return true;
  const std::int32_t today = state->CurrentDate.ToDays();
  for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i) {
    const CGameState::ClanPairSlot& slot = state->GetClanPairSlot(i);
    // A value of -1 marks a free slot, whose date is not looked at.
    if (slot.value == -1) continue;
    // Adding 29 rounds a begun month up: 1771 days give 1800 / 30 = 60 and the slot is emptied,
    // while 1770 give 59 and it stays.
    if ((today - slot.date.ToDays() + 29) / 30 >= kClanPairExpiryMonths) {
      state->ResetClanPairSlot(i);
    }
  }
  return true;
}

bool CheckChouteiEnd(CMeirei* order) {
  CBushou* officer = order != nullptr ? order->GetLeader() : nullptr;
  CSeiryoku* player = GetPlayerSeiryoku();
  // Answering true lets the caller close an order that has lost its officer or clan instead of
  // keeping it forever.
  if (!IsValidRecord(officer) || !IsValidRecord(player)) return true;
  // The month-start turn grants for the day that has just ended: reported, dated.
  GiveSeichouExp(officer, GetParam(ParamId::SEICHOU_EXP_KOUSAKU), kChouteiSeichouKind, true, true);
  // The experience was granted before this test, so the officer earns it in every month of work,
  // the last one included.
  if (player->GetCourtFavour() < kChouteiSuccessFavour) return false;
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg titleArgs[] = {MsgArg::Of(officer)};
  const std::string title = ui.GetMsg(18556, titleArgs, 1);
  const MsgArg args[] = {MsgArg::Of(officer), MsgArg::Of(player->GetDaimyou())};
  const std::string text = ui.GetMsg(16342, args, 2);
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), 0, 1, text.c_str(), player, officer,
                     title.c_str());
  return true;
}

bool MonthStepChouteiKousaku(MonthTurn& turn) {
  static_cast<void>(turn);
  CMeireiManager* registry = GetMeireiManager();
  if (registry == nullptr) return true;
  // The orders are collected first, so that the registry's list is not changed while it
  // is walked.
  std::vector<CMeirei*> ended;
  registry->ForEach([&](CMeirei* order) {
    // The kind has to be tested before the check, or officers on other orders would gain court
    // experience too.
    if (order != nullptr && order->IsKind(kChouteiOrderKindOfStep) && CheckChouteiEnd(order)) {
      ended.push_back(order);
    }
  });
  for (CMeirei* order : ended) {
    order->Cancel();
    order->Finish();
  }
  return true;
}
