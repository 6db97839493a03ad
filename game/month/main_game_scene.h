// CMainGameScene, scene 10: the real-time month. Its update (UpdateMainGameScene) drives
// the game steps through CMainGameStepper; when the clock says the month is over it tells
// the time-running screen once and leaves, and the phase selector goes on to the
// month-start turn. While a field battle runs (the field-battle mode left state 0) it
// pushes scene 8, which steps time through this scene at the battle's pace.
//
// Start-up: entered with a start flag, outside watch mode and field battles, the scene
// waits (run state 0 before its first frame, 1 during the wait, 2 once time runs, 3,000 ms
// after the first frame); otherwise time runs at once (run state 3). An armed start
// countdown plays sound 65 when the wait ends. Time is also held while the scene is paused
// (any halt flag, the hold pause, the hover pause, the stop flag).
//
// Its root is the time-running screen (made through the scene screens' seam when the root is
// none): the screen is told when the start-up wait ends, and the month ends only once the
// screen's transition is over.
#pragma once

#include <array>
#include <cstdint>

#include "game/core/scene_types.h"
#include "game/month/main_game_step.h"
#include "game/scenes/game_scene.h"

class CProgressScreen;

class CMainGameScene final : public CGameScene {
 public:
  static constexpr std::uint64_t kStartWaitMs = 3000;
  static constexpr std::int32_t kPauseSound = 65;
  static constexpr std::int32_t kRunBeforeStart = 0;
  static constexpr std::int32_t kRunStartWait = 1;
  static constexpr std::int32_t kRunRunning = 2;
  static constexpr std::int32_t kRunWithoutStart = 3;
  static constexpr std::int32_t kHaltFlagCount = 3;

  CMainGameScene() : CGameScene(scene_type::kMainGame) {}

  // Starts a new real-time month: flags cleared, steps counted afresh, the run state set
  // with the start flag (SetRunSubState(true)).
  void OnEnter() override;
  // Makes a time-running screen the root unless the root is one already.
  void OnActivate() override;
  // UpdateMainGameScene.
  void Update() override;

  // One frame of game time for this scene or for the field-battle scene above it.
  CMainGameStepper::Outcome RunTimeFrame(bool blocked);
  // The ended test: the clock said the month is over.
  bool IsMonthOver() const { return monthOver_; }

  // ---- halts
  // ProceedOrPause, the HUD's proceed / pause control and the space key. Without a player
  // clan it toggles the pause flag (halt flag 0). With one it clears a set pause; else,
  // unless the stop flag is set, it sets the run going: the lord's location becomes the game
  // state's run focus object (run step value 0), the run state running, and the game view's
  // zoom-out is limited.
  void ProceedOrPause();
  bool IsPaused() const { return halt_[0] != 0; }
  std::uint8_t GetHaltFlag(std::int32_t i) const;
  void SetHaltFlag(std::int32_t i, bool on);
  void SetHoldPause(bool on) { holdPause_ = on ? 1 : 0; }
  bool IsHoldPause() const { return holdPause_ != 0; }
  // Stores the flag; plays sound 65 when this newly pauses a running scene.
  void SetHoverPause(bool on);
  bool IsHoverPause() const { return hoverPause_ != 0; }
  void SetStopFlag(bool on) { stop_ = on ? 1 : 0; }
  bool IsStopped() const { return stop_ != 0; }
  // True while time is held: any halt, a pause, the start-up wait or the month's end.
  bool IsBlocked() const;
  // Any halt flag, the hold pause, the hover pause or the stop flag.
  bool IsHeld() const;

  // ---- start-up
  // 0 (the start-up wait follows) when the start flag is set, no field battle is active
  // and the game is not in watch mode; else 3 (time runs at once).
  void SetRunSubState(bool startFlag);
  std::int32_t GetRunState() const { return runState_; }
  bool IsStartingUp() const { return runState_ < kRunRunning; }
  // Arms the start countdown (sound 65 when the wait ends) with the flag, no field battle
  // and outside watch mode; without the flag disarms it.
  void SetMonthStartCountdown(bool on);
  bool IsCountdownArmed() const { return countdownArmed_; }
  void SetMonthEntryAction(bool on) { entryAction_ = on; }
  bool HasMonthEntryAction() const { return entryAction_; }
  void SetRunHeldByStart(bool on) { runHeldByStart_ = on ? 1 : 0; }
  bool IsRunHeldByStart() const { return runHeldByStart_ != 0; }
  void SetHelpShown(std::int32_t value) { helpShown_ = value; }
  std::int32_t GetHelpShown() const { return helpShown_; }

  // ---- flags other screens set
  bool IsCommandWindowOpen() const { return commandWindowOpen_; }
  void SetCommandWindowOpen(bool open) { commandWindowOpen_ = open; }
  void SetOverviewFlag(bool on) { overview_ = on; }
  bool GetOverviewFlag() const { return overview_; }
  void SetMapViewMoved(bool on) { mapViewMoved_ = on; }
  bool IsMapViewMoved() const { return mapViewMoved_; }
  void SetMapDrag(bool on) { mapDrag_ = on; }
  bool IsMapDrag() const { return mapDrag_; }
  void SetMapViewFlag(bool on) { mapView_ = on ? 1 : 0; }
  bool GetMapViewFlag() const { return mapView_ != 0; }
  void SetPhotoFlag(bool on) { photo_ = on ? 1 : 0; }
  bool GetPhotoFlag() const { return photo_ != 0; }

  const CMainGameStepper& GetStepper() const { return stepper_; }

  // The root when it is the time-running screen: told when time starts to run, and the
  // month ends only once its transition is over; its corps report rows show the remarks.
  static CProgressScreen* GetProgressScreen();

 private:
  void UpdateStartWait();
  void EndMonth();

  CMainGameStepper stepper_;
  std::array<std::uint8_t, kHaltFlagCount> halt_{};
  std::uint8_t holdPause_ = 0;
  std::uint8_t hoverPause_ = 0;
  std::uint8_t stop_ = 0;
  std::uint8_t runHeldByStart_ = 0;
  std::uint8_t mapView_ = 0;
  std::uint8_t photo_ = 0;
  std::int32_t helpShown_ = 0;
  std::int32_t runState_ = kRunBeforeStart;
  std::uint64_t startMs_ = 0;
  bool countdownArmed_ = false;
  bool entryAction_ = false;
  bool commandWindowOpen_ = false;
  bool overview_ = false;
  bool mapViewMoved_ = false;
  bool mapDrag_ = false;
  bool monthOver_ = false;
  bool leaveQueued_ = false;
  bool battleQueued_ = false;
};

// The main-game scene of the program's scene table (the current scene or not); null when
// the table has none.
CMainGameScene* GetMainGameScene();
// The command phase's settings of the next real-time month, on the table's scene 10.
void SetMonthEntryAction(bool on);
void SetMonthStartCountdown(bool on);
// The photo mode's flag on a scene of type 10 (nothing for another scene or null).
void SetScenePhotoFlag(CGameScene* scene, bool on);
