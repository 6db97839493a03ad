// The phase row that runs the strategy turns of a month phase: it requests them on its first
// ask of each entry and is done once the sequencer falls idle. Until the strategy screen
// exists to release the sequencer's hold, the row releases it at once. The game state's
// watch mode is the full delegation and its watch flag the strategy turns' start, the same
// in a window and headless.
#pragma once

#include "game/ai/plan/ai_turn_sequencer.h"
#include "game/month/phase_hook_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_accessors.h"

template <void (*Request)(CAiTurnSequencer&, const AiTurnPhaseStart&)>
class AiTurnWaitRow {
 public:
  bool operator()() {
    CAiTurnSequencer& sequencer = CSceneManager::Instance().GetAiTurnSequencer();
    if (!requested_) {
      AiTurnPhaseStart start;
      start.fieldBattle = IsKaisenActive();
      if (const CGameState* state = GetGameState()) {
        start.fullDelegation = state->IsWatchMode();
        start.strategyStarted = state->IsWatchFlag();
      }
      Request(sequencer, start);
      sequencer.Release();
      requested_ = true;
    }
    if (!sequencer.IsIdle()) return false;
    requested_ = false;
    return true;
  }

  // Back to the first ask. The row outlives the scenes (its table is the program's), so an
  // entry the row did not see to its end (a load during the turns shuts the scenes down and
  // resets the sequencer; a phase ended early passes the row over) must not leave the next
  // entry taking its request for made.
  void Restart() { requested_ = false; }

  // Restarts the row when it is this wait row (a test may have put another in its place).
  static void RestartIn(PhaseHook& row) {
    if (auto* wait = row.target<AiTurnWaitRow>()) wait->Restart();
  }

 private:
  bool requested_ = false;
};
