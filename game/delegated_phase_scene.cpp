// Scene 5's hook table.
#include "game/delegated_phase_scene.h"

#include <array>
#include <utility>

#include "game/core/scene_types.h"

namespace {

std::array<PhaseHook, size_t(DelegatedPhaseStep::kCount)>& DelegatedPhaseRows() {
  static std::array<PhaseHook, size_t(DelegatedPhaseStep::kCount)> rows;
  return rows;
}

}  // namespace

CDelegatedPhaseScene::CDelegatedPhaseScene()
    : CPhaseHookScene(scene_type::kAiTurn, DelegatedPhaseRows()) {}

void SetDelegatedPhaseHook(DelegatedPhaseStep step, PhaseHook hook) {
  if (step < DelegatedPhaseStep::kSetUp || step >= DelegatedPhaseStep::kCount) return;
  DelegatedPhaseRows()[size_t(step)] = std::move(hook);
}

void ClearDelegatedPhaseHooks() {
  for (PhaseHook& row : DelegatedPhaseRows()) row = nullptr;
}
