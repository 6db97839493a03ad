// Scene 5's hook table.
#include "game/delegated_phase_scene.h"

#include <array>
#include <utility>

#include "game/ai/plan/ai_turn_sequencer.h"
#include "game/core/scene_types.h"
#include "game/scene_manager.h"
#include "game/world/turn/turn_predicates.h"

namespace {

// The delegated corps' turns: requested on the first ask of each entry, done once the
// sequencer falls idle. The full-delegation mode and the strategy screen's start flag do
// not exist yet and count as clear.
class DelegatedPhaseCorpsTurns {
 public:
  bool operator()() {
    CAiTurnSequencer& sequencer = CSceneManager::Instance().GetAiTurnSequencer();
    if (!requested_) {
      AiTurnPhaseStart start;
      start.fieldBattle = IsKaisenActive();
      RequestDelegatedPhaseAiTurns(sequencer, start);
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

std::array<PhaseHook, size_t(DelegatedPhaseStep::kCount)>& DelegatedPhaseRows() {
  static std::array<PhaseHook, size_t(DelegatedPhaseStep::kCount)> rows = {
      nullptr, DelegatedPhaseCorpsTurns{}};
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
