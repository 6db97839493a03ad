/*
 * Ends a running field battle, either with a notice or after the player agrees to a question. Both
 * paths check the scene's state, look up the player's lord for the message and finish through one
 * installed hook object, held in a file-wide pointer. Event interruptions and the month-end
 * confirmation are thin entries into these two paths.
 */
#include "game/world/rules/bases/kaisen_end.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"

#include <array>

namespace {

IKaisenEndHooks* g_kaisenEndHooks = nullptr;

// Both tables are indexed by kind, so a kind must be checked against 0..3 before the lookup.
constexpr std::array<std::int32_t, 4> kKaisenEndNoticeMsgs = {15775, 15776, 15777, 15778};
constexpr std::array<std::int32_t, 4> kKaisenEndQuestionMsgs = {15779, 15780, 17931, 19039};
constexpr std::int32_t kKaisenEndRunningState = 4;
constexpr std::int32_t kTutorialQuestionKind = 2;
// The notice without text or officer with which an event interrupts the battle.
constexpr std::int32_t kEventInterruptNotice = 4;

// The player's lord when he is valid, else null.
CBushou* KaisenEndPlayerLord() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  const CSeiryoku* clan = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
  CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  return IsValidRecord(lord) ? lord : nullptr;
}

void EndRunningKaisen() {
  // Without hooks the call does nothing, yet the callers carry on: AskKaisenEnd still returns 1.
  if (IKaisenEndHooks* hooks = GetKaisenEndHooks(); hooks != nullptr) hooks->EndKaisen();
}

}  // namespace

IKaisenEndHooks* GetKaisenEndHooks() { return g_kaisenEndHooks; }

// The previous pointer is returned so that a caller can put it back later.
IKaisenEndHooks* SetKaisenEndHooks(IKaisenEndHooks* hooks) {
  IKaisenEndHooks* previous = g_kaisenEndHooks;
  g_kaisenEndHooks = hooks;
  return previous;
}

void ShowKaisenEndNotice(CBushou* officer, std::int32_t kind) {
  const std::int32_t state = CKaisenScene::Get().GetState();
  if (state == 0) return;
  const CBushou* lord = KaisenEndPlayerLord();
  // A missing lord or a kind outside 0..3 only empties the notice; the battle still ends.
  const bool withText = lord != nullptr && kind >= 0 && kind < 4;
  // The notice form shows and ends only in the running state.
  if (state != kKaisenEndRunningState) return;
  ISimPresentation& presentation = GetSimPresentation();
  if (withText) {
    const std::array<MsgArg, 2> args = {MsgArg::Of(officer), MsgArg::Of(lord)};
    const char* text = presentation.GetMsg(kKaisenEndNoticeMsgs[static_cast<std::size_t>(kind)],
                                           args.data(), static_cast<std::int32_t>(args.size()));
    presentation.ShowBushouMessageAt(text, officer, nullptr);
  } else {
    presentation.ShowBushouMessageAt("", nullptr, nullptr);
  }
  EndRunningKaisen();
}

void InterruptKaisenForEvent(bool picture) {
  const std::int32_t state = CKaisenScene::Get().GetState();
  // Deployment holds back pictures only. Other interruptions pass, but the notice itself still
  // acts in the running state alone.
  if (picture && state == kKaisenDeploy) return;
  if (state == kKaisenIdle || state == kKaisenAftermath) return;
  ShowKaisenEndNotice(nullptr, kEventInterruptNotice);
}

std::int32_t AskKaisenEnd(CBushou* officer, std::int32_t kind) {
  const std::int32_t state = CKaisenScene::Get().GetState();
  // No battle counts as agreement, so a caller waiting for 1 can proceed.
  if (state == 0) return 1;
  const CBushou* lord = KaisenEndPlayerLord();
  if (lord == nullptr || kind < 0 || kind >= 4) return 0;
  if (state != kKaisenEndRunningState) return 0;
  const std::array<MsgArg, 2> args = {MsgArg::Of(officer), MsgArg::Of(lord)};
  // Only an answer of 0 ends the battle.
  if (GetSimPresentation().Ask(kKaisenEndQuestionMsgs[static_cast<std::size_t>(kind)], args, 0) !=
      0)
    return 0;
  EndRunningKaisen();
  // GetWorld cannot be null here, because the lord was found through it.
  if (kind == kTutorialQuestionKind) GetWorld()->GetTutorial().SkipToBattleEnd();
  return 1;
}

std::int32_t ConfirmMonthEnd(CBushou* officer) { return AskKaisenEnd(officer, 0); }
