// The time-running scene (scene 10) as the screens see it: its run state, its halt flags and
// its proceed / pause. The scene lives above the toolkit, so the program's answer
// (CRunSceneAnswers of the month cycle) is installed from the seam table; without it a
// recorder answers as a scene that is not current, from its fields.
#pragma once

#include <array>
#include <cstdint>

class IRunSceneSeams {
 public:
  virtual bool IsRunSceneCurrent() = 0;
  // Any halt flag, the hold pause, the hover pause or the stop flag.
  virtual bool IsRunHeld() = 0;
  virtual bool IsRunHeldByStart() = 0;
  virtual bool IsStopped() = 0;
  virtual bool IsHoldPause() = 0;
  virtual void SetHoldPause(bool on) = 0;
  virtual std::int32_t GetRunSubState() = 0;
  virtual std::int32_t GetHelpShown() = 0;
  virtual void SetHelpShown(std::int32_t value) = 0;
  virtual bool HasPlayerClan() = 0;
  // The proceed / pause operation of the scene.
  virtual void ProceedOrPause() = 0;
  // Halt flag 0 (the pause), 1 (kept across the data list) and 2 (no HUD commands).
  virtual bool GetHaltFlag(std::int32_t index) = 0;
  virtual void SetHaltFlag(std::int32_t index, bool on) = 0;
  // The month is over: the map takes no selection any more.
  virtual bool IsMonthOver() = 0;
  // What the map cameras tell the scene: the overview shows, the view moved this frame, the
  // map is being dragged.
  virtual void SetOverviewFlag(bool on) = 0;
  virtual void SetMapViewMoved(bool moved) = 0;
  virtual void SetMapDrag(bool drag) = 0;

 protected:
  ~IRunSceneSeams() = default;
};

class CRunSceneRecorder final : public IRunSceneSeams {
 public:
  bool IsRunSceneCurrent() override { return run_scene_current; }
  bool IsRunHeld() override;
  bool IsRunHeldByStart() override { return run_held_by_start; }
  bool IsStopped() override { return stopped; }
  bool IsHoldPause() override { return hold_pause; }
  void SetHoldPause(bool on) override { hold_pause = on; }
  std::int32_t GetRunSubState() override { return run_sub_state; }
  std::int32_t GetHelpShown() override { return help_shown; }
  void SetHelpShown(std::int32_t value) override { help_shown = value; }
  bool HasPlayerClan() override { return player_clan; }
  // Counts; a scene without a player's clan toggles its pause.
  void ProceedOrPause() override;
  bool GetHaltFlag(std::int32_t index) override;
  void SetHaltFlag(std::int32_t index, bool on) override;
  bool IsMonthOver() override { return month_over; }
  void SetOverviewFlag(bool on) override { overview = on; }
  void SetMapViewMoved(bool moved) override { map_view_moved = moved; }
  void SetMapDrag(bool drag) override { map_drag = drag; }

  bool run_scene_current = false;
  bool run_held_by_start = false;
  bool stopped = false;
  bool hold_pause = false;
  std::int32_t run_sub_state = 2;
  std::int32_t help_shown = 0;
  bool player_clan = true;
  bool month_over = false;
  std::array<bool, 3> halt{false, false, false};
  std::int32_t proceeds = 0;
  bool overview = false;
  bool map_view_moved = false;
  bool map_drag = false;
};

// Installs the answers (null: the process's recorder); returns the previous ones (null for
// the recorder).
IRunSceneSeams* SetRunSceneSeams(IRunSceneSeams* seams);
IRunSceneSeams& GetRunSceneSeams();
CRunSceneRecorder& GetRunSceneRecorder();
