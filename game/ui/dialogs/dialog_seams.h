// What the dialogs ask of the screens around them that live above the toolkit: the screen
// fader, the main game screen's camera (the game view answers it in the program), the
// field-battle scene, the tutorial, the blocking sound and the main window's minimised state. The
// program installs its answers as those screens arrive; until then, and in tests, a recorder
// answers: it writes each request into its journal and answers from its fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/map_point.h"
#include "platform/gfx9/d3dx_math.h"

class IDialogSeams {
 public:
  // ---- The screen fader ------------------------------------------------------------------
  // Out to the palette colour, and back in from it, over that many seconds.
  virtual void StartFade(int32_t kind, float seconds) = 0;
  virtual void StartFadeIn(int32_t kind, float seconds) = 0;
  // True while a fade runs.
  virtual bool IsFadeBusy() = 0;

  // ---- The main game screen: its camera and its game view ---------------------------------
  virtual bool HasMainGameScreen() = 0;
  // The active camera's distance.
  virtual float GetCameraDistance() = 0;
  virtual void StartCameraMoveTo(int32_t frames, const gfx9::D3DXVECTOR3& position, float distance,
                                 float angle, bool flag) = 0;
  virtual void StartCameraZoom(int32_t frames, float distance, bool flag) = 0;
  virtual bool IsCameraMoving() = 0;
  virtual void PushCameraState() = 0;
  virtual void PopCameraState(int32_t ms, int32_t flag) = 0;
  virtual gfx9::D3DXVECTOR3 MapPointToWorld(MapPoint point, bool flag) = 0;

  // ---- The field-battle scene ------------------------------------------------------------
  virtual int32_t GetBattleSceneState() = 0;
  virtual void SetBattleSceneRunning(bool on) = 0;
  virtual void StepBattleScene(int32_t steps) = 0;
  virtual void ContinueBattleScene() = 0;
  virtual bool IsStrategyTimeRunning() = 0;

  // ---- The rest ----------------------------------------------------------------------------
  virtual bool IsTutorialRunning() = 0;
  // A sound plays that a box's automatic close waits for (IsBlockingSoundPlaying).
  virtual bool IsBlockingSoundPlaying() = 0;
  virtual bool IsMainWindowMinimised() = 0;

 protected:
  ~IDialogSeams() = default;
};

// A layer over the seams installed before: every request goes on, unchanged, to them; a
// layer overrides only the requests it answers itself.
class CForwardingDialogSeams : public IDialogSeams {
 public:
  explicit CForwardingDialogSeams(IDialogSeams& inner) : inner_(inner) {}

  void StartFade(int32_t kind, float seconds) override { inner_.StartFade(kind, seconds); }
  void StartFadeIn(int32_t kind, float seconds) override { inner_.StartFadeIn(kind, seconds); }
  bool IsFadeBusy() override { return inner_.IsFadeBusy(); }
  bool HasMainGameScreen() override { return inner_.HasMainGameScreen(); }
  float GetCameraDistance() override { return inner_.GetCameraDistance(); }
  void StartCameraMoveTo(int32_t frames, const gfx9::D3DXVECTOR3& position, float distance,
                         float angle, bool flag) override {
    inner_.StartCameraMoveTo(frames, position, distance, angle, flag);
  }
  void StartCameraZoom(int32_t frames, float distance, bool flag) override {
    inner_.StartCameraZoom(frames, distance, flag);
  }
  bool IsCameraMoving() override { return inner_.IsCameraMoving(); }
  void PushCameraState() override { inner_.PushCameraState(); }
  void PopCameraState(int32_t ms, int32_t flag) override { inner_.PopCameraState(ms, flag); }
  gfx9::D3DXVECTOR3 MapPointToWorld(MapPoint point, bool flag) override {
    return inner_.MapPointToWorld(point, flag);
  }
  int32_t GetBattleSceneState() override { return inner_.GetBattleSceneState(); }
  void SetBattleSceneRunning(bool on) override { inner_.SetBattleSceneRunning(on); }
  void StepBattleScene(int32_t steps) override { inner_.StepBattleScene(steps); }
  void ContinueBattleScene() override { inner_.ContinueBattleScene(); }
  bool IsStrategyTimeRunning() override { return inner_.IsStrategyTimeRunning(); }
  bool IsTutorialRunning() override { return inner_.IsTutorialRunning(); }
  bool IsBlockingSoundPlaying() override { return inner_.IsBlockingSoundPlaying(); }
  bool IsMainWindowMinimised() override { return inner_.IsMainWindowMinimised(); }

  IDialogSeams& Inner() { return inner_; }

 protected:
  ~CForwardingDialogSeams() = default;

 private:
  IDialogSeams& inner_;
};

class CDialogSeamRecorder final : public IDialogSeams {
 public:
  void StartFade(int32_t kind, float seconds) override;
  void StartFadeIn(int32_t kind, float seconds) override;
  bool IsFadeBusy() override;
  bool HasMainGameScreen() override { return main_game_screen; }
  float GetCameraDistance() override { return camera_distance; }
  void StartCameraMoveTo(int32_t frames, const gfx9::D3DXVECTOR3& position, float distance,
                         float angle, bool flag) override;
  void StartCameraZoom(int32_t frames, float distance, bool flag) override;
  bool IsCameraMoving() override;
  void PushCameraState() override;
  void PopCameraState(int32_t ms, int32_t flag) override;
  gfx9::D3DXVECTOR3 MapPointToWorld(MapPoint point, bool flag) override;
  int32_t GetBattleSceneState() override { return battle_state; }
  void SetBattleSceneRunning(bool on) override;
  void StepBattleScene(int32_t steps) override;
  void ContinueBattleScene() override;
  bool IsStrategyTimeRunning() override { return strategy_time_running; }
  bool IsTutorialRunning() override { return tutorial_running; }
  // Without an answer set, the sound manager's and the application window's.
  bool IsBlockingSoundPlaying() override;
  bool IsMainWindowMinimised() override;

  std::vector<std::string> journal;
  // IsFadeBusy answers true this many times after each StartFade or StartFadeIn.
  int32_t fade_busy_polls = 0;
  // IsCameraMoving answers true this many times after each camera start.
  int32_t camera_moving_polls = 0;
  bool main_game_screen = false;
  float camera_distance = 1000.0f;
  int32_t battle_state = 0;
  bool strategy_time_running = false;
  bool tutorial_running = false;
  std::optional<bool> blocking_sound;
  std::optional<bool> minimised;

 private:
  int32_t fade_busy_left_ = 0;
  int32_t camera_moving_left_ = 0;
};

// Installs the answers (null: the process's recorder); returns the previous ones (null for
// the recorder).
IDialogSeams* SetDialogSeams(IDialogSeams* seams);
IDialogSeams& GetDialogSeams();
// The recorder that answers while nothing is installed.
CDialogSeamRecorder& GetDialogSeamRecorder();
