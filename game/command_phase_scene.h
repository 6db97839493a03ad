// Scene 6, the command phase, as a table of hooks in their running order: the month's
// upkeep (filled from the start with RunCommandPhaseUpkeep), the phase's set-up steps, the computer
// clans' turns (filled from the start: it requests them from the scene manager's AI turn
// sequencer and reports done once the sequencer is idle), the player's commands
// (a script when headless), and the end of the phase (which tells the time-running month to run its
// entry action). With no row filled the scene counts its entry and pops on its first update.
#pragma once

#include <cstdint>

#include "game/phase_hook_scene.h"

enum class CommandPhaseStep : int32_t {
  kUpkeep,
  kSetUp,
  kComputerTurns,
  kPlayerScript,
  kEndPhase,
  kCount,
};

class CCommandPhaseScene final : public CPhaseHookScene {
 public:
  CCommandPhaseScene();
};

// Fills a row of the command phase (an empty function empties it).
void SetCommandPhaseHook(CommandPhaseStep step, PhaseHook hook);
// Empties every row.
void ClearCommandPhaseHooks();
