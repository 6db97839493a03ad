// The dialogs' seams with the application's fader: their fades and the busy test run on the
// game's fades (game/app_fades.h); every other request goes on, unchanged, to the seams
// installed before (the recorder until the screens answer).
#pragma once

#include <cstdint>

#include "game/ui/dialogs/dialog_seams.h"

class CFaderDialogSeams final : public IDialogSeams {
 public:
  explicit CFaderDialogSeams(IDialogSeams& inner) : inner_(inner) {}

  // Started without waiting: the dialog polls IsFadeBusy from its frames.
  void StartFade(int32_t kind, float seconds) override;
  void StartFadeIn(int32_t kind, float seconds) override;
  bool IsFadeBusy() override;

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
  void OnFirstGameDialogOpened() override { inner_.OnFirstGameDialogOpened(); }
  void OnLastGameDialogClosed() override { inner_.OnLastGameDialogClosed(); }
  int32_t GetBattleSceneState() override { return inner_.GetBattleSceneState(); }
  void SetBattleSceneRunning(bool on) override { inner_.SetBattleSceneRunning(on); }
  void StepBattleScene(int32_t steps) override { inner_.StepBattleScene(steps); }
  void ContinueBattleScene() override { inner_.ContinueBattleScene(); }
  bool IsStrategyTimeRunning() override { return inner_.IsStrategyTimeRunning(); }
  bool IsTutorialRunning() override { return inner_.IsTutorialRunning(); }
  bool IsBlockingSoundPlaying() override { return inner_.IsBlockingSoundPlaying(); }
  bool IsMainWindowMinimised() override { return inner_.IsMainWindowMinimised(); }

  IDialogSeams& Inner() { return inner_; }

 private:
  IDialogSeams& inner_;
};

// Puts the fader's seams over the installed ones (once), and takes them away again; the ones
// before come back unless others were installed since.
void InstallFaderDialogSeams();
void RemoveFaderDialogSeams();
