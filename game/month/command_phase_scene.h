// Scene 6, the command phase, as a table of hooks in their running order: the month's
// upkeep (RunCommandPhaseUpkeep), the phase's set-up (the command-phase rules from the
// panels' bookkeeping to the development upkeep), the computer clans' turns (it requests
// them from the scene manager's AI turn sequencer and reports done once the sequencer is
// idle), the steps after them (the stratagem re-check, the merchant visit, the
// start-of-phase offers and advice, the autosave check), the player's commands (a script
// when headless), and the end of the phase (the time-running month's entry action or its
// start countdown). Every row but the player's is filled from the start. The upkeep row
// runs once per entry of the phase, not again when the scene is uncovered. With no row filled
// the scene counts its entry and pops on its first update.
#pragma once

#include <cstdint>

#include "game/month/phase_hook_scene.h"

enum class CommandPhaseStep : int32_t {
  kUpkeep,
  kSetUp,
  kComputerTurns,
  kAfterTurns,
  kPlayerScript,
  kEndPhase,
  kCount,
};

class CCommandPhaseScene final : public CPhaseHookScene {
 public:
  CCommandPhaseScene();

  // Each entry starts the computer turns' row afresh, then the rows from the first.
  void OnEnter() override;

  // Unless the root is a strategy screen (type 213) already: a new one from the scene
  // screens' seam becomes the root, and the bases' district marks are cleared.
  void OnActivate() override;
  // The rows, then one step of the screen-effect tasks.
  void Update() override;
};

// Fills a row of the command phase (an empty function empties it).
void SetCommandPhaseHook(CommandPhaseStep step, PhaseHook hook);
// Empties every row.
void ClearCommandPhaseHooks();
// Fills every row with its default (the player's row empty).
void RestoreCommandPhaseHooks();

class IStrategyPhaseTurns;
// The rows for a program whose scene 6 makes a strategy screen its root. While such a screen
// is the root its phase states run the world's steps, so the rows give way to it: the
// set-up row is done once the screen has passed its state 7, the computer turns are asked
// for then and run once the screen reaches state 9 (or at once after an early end), the
// after-turns row is done past state 10 and the player's row past state 13; the upkeep and
// the end rows run as ever. Without such a root every row runs as its default does. The
// answer is what the screen asks about the turns.
IStrategyPhaseTurns& UseStrategyScreenRows();
