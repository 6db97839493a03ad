// The investigation panel's rules: the built investigation command and scouting planner.
#include "game/screens/command/panels/chousa_cmd_ctrl.h"

#include "game/ai/plan/scouting_planner.h"
#include "game/command/military/teisatsu_command.h"
#include "game/command/mission_targets.h"
#include "game/core/param_table.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

// Supplies the mission panel base with what is particular to this command: price, targets, checks,
// order, automatic planning and advice. Most overrides pass straight on to the command and planner
// functions, so the rules themselves live there. The class keeps no data of its own and reads
// parameters and game state afresh on each call. CheckTarget judges a base against GetTargets(),
// so that list has to match the corps being asked about.
CStrategyChousaCmdCtrl::CStrategyChousaCmdCtrl(widget* parent)
    : CStrategyMissionCmdCtrl(parent, chousa_panel::kTexts) {}

std::int32_t CStrategyChousaCmdCtrl::GetCost() const {
  return GetParam(ParamId::H07_TEISATSU_COST);
}

// The list is cleared before the null test, so a null corps yields an empty list and not the
// targets of an earlier call.
void CStrategyChousaCmdCtrl::CollectTargets(const CGundan* corps,
                                            GameList<CKyoten*>& targets) const {
  targets.clear();
  if (corps != nullptr) ListMissionTargets(corps->GetSeiryoku(), true, &targets);
}

CommandRefusal CStrategyChousaCmdCtrl::CheckAvailable(const CGundan* corps) const {
  return CheckTeisatsuAvailable(corps);
}

CommandRefusal CStrategyChousaCmdCtrl::CheckTarget(const CGundan* corps,
                                                   const CKyoten* base) const {
  return CanPickTeisatsuBase(corps, GetTargets(), base);
}

// A base of the player's own clan gives -1 in place of a message number. The base is dereferenced
// unchecked, so callers must pass one.
std::int32_t CStrategyChousaCmdCtrl::HoverGuide(const CKyoten* base) const {
  return base->GetSeiryoku() != GetPlayerSeiryoku() ? chousa_panel::kTexts.pickGuideForeign : -1;
}

void CStrategyChousaCmdCtrl::Confirm(const CGundan* corps, const ChousaArgs& request) {
  ReportTeisatsu(corps, request);
  // The progress bar is optional; the order has already gone out by this point, with or without
  // one.
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetGoldText(-1, 0);
}

void CStrategyChousaCmdCtrl::Plan(CGundan* corps, GameList<CKyoten*>* planned) {
  AiPlanTeisatsu(corps, planned);
}

// The flag lives in the game state and not in the panel, so it does not depend on this object's
// lifetime. Without a game state the answer is false.
bool CStrategyChousaCmdCtrl::IsRecommended() const {
  const CGameState* state = GetGameState();
  return state != nullptr && state->IsTeisatsuEntrusted();
}

void CStrategyChousaCmdCtrl::SetRecommended() {
  if (CGameState* state = GetGameState()) state->SetTeisatsuEntrusted(true);
}

// Own bases return -1 before the leader is touched; for a foreign base the leader must not be
// null. Thresholds are inclusive and tested from the top, so the high one must not lie below the
// middle one. With 80 and 60, for example, 80 gives the high advice, 79 the middle and 59 the low.
std::int32_t CStrategyChousaCmdCtrl::AdviceMsg(const CKyoten* base, const CBushou* leader) const {
  if (base->GetSeiryoku() == GetPlayerSeiryoku()) return -1;
  const std::int32_t intellect = leader->GetChiryaku();
  if (intellect >= GetParam(ParamId::CHOUSA_H07_CHIRYAKU_HI)) return chousa_panel::kAdviceHigh;
  if (intellect >= GetParam(ParamId::CHOUSA_H07_CHIRYAKU_MID)) return chousa_panel::kAdviceMiddle;
  return chousa_panel::kAdviceLow;
}
