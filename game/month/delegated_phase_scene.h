// Scene 5, the delegated phase (the turns of the corps the player delegated), as a table of
// hooks in their running order: the phase's set-up, the delegated corps' turns (filled from
// the start: it requests them from the scene manager's AI turn sequencer and reports done
// once the sequencer is idle), and the end of the phase. With no row
// filled the scene counts its entry and pops on its first update.
#pragma once

#include <cstdint>

#include "game/month/phase_hook_scene.h"

enum class DelegatedPhaseStep : int32_t {
  kSetUp,
  kCorpsTurns,
  kEndPhase,
  kCount,
};

class CDelegatedPhaseScene final : public CPhaseHookScene {
 public:
  CDelegatedPhaseScene();

  // Each entry starts the corps' turns' row afresh, then the rows from the first.
  void OnEnter() override;
  // The rows, then the world's pending notice (a failed background save).
  void Update() override;
};

// Fills a row of the delegated phase (an empty function empties it).
void SetDelegatedPhaseHook(DelegatedPhaseStep step, PhaseHook hook);
// Empties every row.
void ClearDelegatedPhaseHooks();
// Fills every row with its default (the corps' turns).
void RestoreDelegatedPhaseHooks();
