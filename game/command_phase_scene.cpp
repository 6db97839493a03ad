// Scene 6's hook table.
#include "game/command_phase_scene.h"

#include <array>
#include <utility>

#include "game/ai_turn_wait_row.h"
#include "game/core/scene_types.h"
#include "game/scene_manager.h"
#include "game/world/turn/command_phase_upkeep.h"
#include "game/world/turn/turn_predicates.h"

namespace {

// The upkeep row starts with the month's command-phase upkeep, the computer turns' row with
// their request and wait.
std::array<PhaseHook, size_t(CommandPhaseStep::kCount)>& CommandPhaseRows() {
  static std::array<PhaseHook, size_t(CommandPhaseStep::kCount)> rows = {
      RunCommandPhaseUpkeep, nullptr, AiTurnWaitRow<&RequestCommandPhaseAiTurns>{}};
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
