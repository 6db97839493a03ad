// Scene 6's hook table.
#include "game/command_phase_scene.h"

#include <array>
#include <utility>

#include "game/core/scene_types.h"
#include "game/world/turn/command_phase_upkeep.h"

namespace {

// The upkeep row starts with the month's command-phase upkeep.
std::array<PhaseHook, size_t(CommandPhaseStep::kCount)>& CommandPhaseRows() {
  static std::array<PhaseHook, size_t(CommandPhaseStep::kCount)> rows = {RunCommandPhaseUpkeep};
  return rows;
}

}  // namespace

CCommandPhaseScene::CCommandPhaseScene()
    : CPhaseHookScene(scene_type::kStrategy, CommandPhaseRows()) {}

void SetCommandPhaseHook(CommandPhaseStep step, PhaseHook hook) {
  if (step < CommandPhaseStep::kUpkeep || step >= CommandPhaseStep::kCount) return;
  CommandPhaseRows()[size_t(step)] = std::move(hook);
}

void ClearCommandPhaseHooks() {
  for (PhaseHook& row : CommandPhaseRows()) row = nullptr;
}
