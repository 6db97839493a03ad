// CPhaseHookScene: a month phase run as an ordered table of hooks. Later work fills the
// rows (upkeep, set-up steps, computer turns, the player's script, the phase's end) without
// touching the loop. On entry the scene counts the entry and starts at the first row; each
// update runs the filled rows in order, an empty row counting as done; a hook that is not
// done yet (computer turns waiting for the turn sequencer) is asked again on the next
// update, and the rows after it wait. Once every row is done the scene pops itself (once).
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "game/scenes/game_scene.h"

// One row of a phase: true when its work is done, false to be asked again next update.
using PhaseHook = std::function<bool()>;

class CPhaseHookScene : public CGameScene {
 public:
  // The rows are the scene's table, owned by whoever declares the phase (for the life of
  // the program).
  CPhaseHookScene(int32_t type, std::span<PhaseHook> rows) : CGameScene(type), rows_(rows) {}

  // Counts the entry and starts again at the first row.
  void OnEnter() override;
  // Runs the rows from the current one; pops the scene when the last is done.
  void Update() override;
  // The phase's end as the player asks for it: the rows before the last (the phase's
  // closing row) are passed over, so that the next update runs the last row and pops the
  // scene. Nothing once the phase is over.
  void EndPhase();

  int32_t GetEntryCount() const { return entries_; }
  // The row the next update starts at (the row count once the phase is over).
  int32_t GetRow() const { return row_; }
  bool IsPhaseOver() const { return over_; }

 private:
  std::span<PhaseHook> rows_;
  int32_t entries_ = 0;
  int32_t row_ = 0;
  bool over_ = false;
};
