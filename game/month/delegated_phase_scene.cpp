// Scene 5's hook table.
#include "game/month/delegated_phase_scene.h"

#include <array>
#include <utility>

#include "game/core/scene_types.h"
#include "game/month/ai_turn_wait_row.h"
#include "game/scenes/scene_manager.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"

namespace {

using DelegatedPhaseRowTable = std::array<PhaseHook, size_t(DelegatedPhaseStep::kCount)>;

using DelegatedPhaseTurnsRow = AiTurnWaitRow<&RequestDelegatedPhaseAiTurns>;

// The table follows the step order: no set-up, then the wait row. kEndPhase is left out of the
// list, so its hook is value-initialised to an empty one.
DelegatedPhaseRowTable DefaultDelegatedPhaseRows() { return {nullptr, DelegatedPhaseTurnsRow{}}; }

DelegatedPhaseRowTable& DelegatedPhaseRows() {
  static DelegatedPhaseRowTable rows = DefaultDelegatedPhaseRows();
  return rows;
}

}  // namespace

CDelegatedPhaseScene::CDelegatedPhaseScene()
    : CPhaseHookScene(scene_type::kAiTurn, DelegatedPhaseRows()) {}

void CDelegatedPhaseScene::OnEnter() {
  // Done before the base entry so that no row can run with an old request mark. If the row was
  // emptied or replaced, RestartIn finds no wait row in it and does nothing.
  DelegatedPhaseTurnsRow::RestartIn(DelegatedPhaseRows()[size_t(DelegatedPhaseStep::kCorpsTurns)]);
  CPhaseHookScene::OnEnter();
}

void CDelegatedPhaseScene::Update() {
  CPhaseHookScene::Update();
  if (CWorld* world = GetWorld()) world->ReportPendingSaveResult();
}

void SetDelegatedPhaseHook(DelegatedPhaseStep step, PhaseHook hook) {
  // Valid steps are 0 to 2; kCount (3) is the table's size, so a step outside the range is dropped
  // before it can index past the array.
  if (step < DelegatedPhaseStep::kSetUp || step >= DelegatedPhaseStep::kCount) return;
  DelegatedPhaseRows()[size_t(step)] = std::move(hook);
}

void ClearDelegatedPhaseHooks() {
  for (PhaseHook& row : DelegatedPhaseRows()) row = nullptr;
}

// The wait row comes back as a new object with no request made, and hooks set in the other two
// rows are lost.
void RestoreDelegatedPhaseHooks() { DelegatedPhaseRows() = DefaultDelegatedPhaseRows(); }
