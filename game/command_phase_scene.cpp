// Scene 6's hook table.
#include "game/command_phase_scene.h"

#include <array>
#include <utility>

#include "game/ai/plan/ai_turn_sequencer.h"
#include "game/core/scene_types.h"
#include "game/scene_manager.h"
#include "game/world/turn/command_phase_upkeep.h"
#include "game/world/turn/turn_predicates.h"

namespace {

// The computer clans' turns: requested (and held for the strategy screen) on the first ask
// of each entry; until the strategy screen exists to release the hold, the row releases it
// at once and is done once the sequencer falls idle.
class CommandPhaseComputerTurns {
 public:
  bool operator()() {
    CAiTurnSequencer& sequencer = CSceneManager::Instance().GetAiTurnSequencer();
    if (!requested_) {
      AiTurnPhaseStart start;
      start.fieldBattle = IsKaisenActive();
      RequestCommandPhaseAiTurns(sequencer, start);
      sequencer.Release();
      requested_ = true;
    }
    if (!sequencer.IsIdle()) return false;
    requested_ = false;
    return true;
  }

 private:
  bool requested_ = false;
};

// The upkeep row starts with the month's command-phase upkeep, the computer turns' row with
// their request and wait.
std::array<PhaseHook, size_t(CommandPhaseStep::kCount)>& CommandPhaseRows() {
  static std::array<PhaseHook, size_t(CommandPhaseStep::kCount)> rows = {
      RunCommandPhaseUpkeep, nullptr, CommandPhaseComputerTurns{}};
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
