// The patrol panel's rules: the built patrol command and patrol planner.
#include "game/screens/command/panels/patrol_cmd_ctrl.h"

#include "game/ai/plan/patrol_planner.h"
#include "game/command/military/junsatsu_command.h"
#include "game/command/mission_targets.h"
#include "game/core/param_table.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

namespace {

// A base the clan has not patrolled yet still has something to find.
bool PatrolFindsSomething(const CKyoten* base) {
  // A null base counts as nothing to find, which gives HoverGuide no message and AdviceMsg the
  // unpromising one.
  return base != nullptr && !base->TestFlag(kKyotenPatrolledBit);
}

}  // namespace

CStrategyPatrolCmdCtrl::CStrategyPatrolCmdCtrl(widget* parent)
    : CStrategyMissionCmdCtrl(parent, patrol_panel::kTexts) {}

std::int32_t CStrategyPatrolCmdCtrl::GetCost() const { return GetPatrolCost(); }

void CStrategyPatrolCmdCtrl::CollectTargets(const CGundan* corps,
                                            GameList<CKyoten*>& targets) const {
  // Clearing first means that a null corps yields an empty list, not the targets of an earlier
  // call.
  targets.clear();
  if (corps != nullptr) ListMissionTargets(corps->GetSeiryoku(), false, &targets);
}

CommandRefusal CStrategyPatrolCmdCtrl::CheckAvailable(const CGundan* corps) const {
  return CheckPatrolAvailable(corps);
}

CommandRefusal CStrategyPatrolCmdCtrl::CheckTarget(const CGundan* corps,
                                                   const CKyoten* base) const {
  return CheckPatrolTarget(corps, GetTargets(), base);
}

std::int32_t CStrategyPatrolCmdCtrl::HoverGuide(const CKyoten* base) const {
  return PatrolFindsSomething(base) ? patrol_panel::kTexts.pickGuideForeign : -1;
}

void CStrategyPatrolCmdCtrl::Confirm(const CGundan* corps, const ChousaArgs& request) {
  ConfirmPatrol(corps, request);
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetGoldText(-1, 0);
}

void CStrategyPatrolCmdCtrl::Plan(CGundan* corps, GameList<CKyoten*>* planned) {
  AiPlanJunsatsu(corps, planned);
}

// The recommendation is the game state's entrusted flag itself, not a copy in the panel; without a
// game state it reads as false.
bool CStrategyPatrolCmdCtrl::IsRecommended() const {
  const CGameState* state = GetGameState();
  return state != nullptr && state->IsJunsatsuEntrusted();
}

void CStrategyPatrolCmdCtrl::SetRecommended() {
  if (CGameState* state = GetGameState()) state->SetJunsatsuEntrusted(true);
}

// The base is judged first, so the leader is read only for a promising one and must not be null
// then. Both thresholds are inclusive: were they 80 and 60, a worth of 80 would give the sharp
// advice, 79 or 60 the middling one and 59 the other.
std::int32_t CStrategyPatrolCmdCtrl::AdviceMsg(const CKyoten* base, const CBushou* leader) const {
  if (!PatrolFindsSomething(base)) return patrol_panel::kAdviceUnpromising;
  const std::int32_t worth = leader->GetChiryaku();
  const std::int32_t high = GetParam(ParamId::CHOUSA_H07_CHIRYAKU_HI);
  if (worth >= high) return patrol_panel::kAdviceSharp;
  // Only a worth below the high threshold gets here, so the middling advice covers the range from
  // mid up to just under high. If the table set mid at or above high, that advice would not occur.
  if (worth < GetParam(ParamId::CHOUSA_H07_CHIRYAKU_MID)) return patrol_panel::kAdviceOther;
  return patrol_panel::kAdviceMiddling;
}
