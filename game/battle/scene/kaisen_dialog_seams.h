// The dialogs' field-battle seams answered by the field-battle scene: the battle message
// reads the scene's state, sets its run flag when released, steps it on its 100 ms timer and
// lets it go on once confirmed, and closes when strategic time runs again. Every other
// request goes on, unchanged, to the seams installed before.
#pragma once

#include <cstdint>

#include "game/ui/dialogs/dialog_seams.h"

class CKaisenDialogSeams final : public IDialogSeams {
 public:
  explicit CKaisenDialogSeams(IDialogSeams& inner) : inner_(inner) {}

  // The scene's state.
  int32_t GetBattleSceneState() override;
  // The run flag is the scene's time gate: game time may run while the battle runs.
  void SetBattleSceneRunning(bool on) override;
  // One scene update with the step's argument as its paused flag.
  void StepBattleScene(int32_t steps) override;
  // The confirmed message lets the battle's time run again.
  void ContinueBattleScene() override;
  // States 0 and 4.
  bool IsStrategyTimeRunning() override;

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
  void OnFirstGameDialogOpened() override { inner_.OnFirstGameDialogOpened(); }
  void OnLastGameDialogClosed() override { inner_.OnLastGameDialogClosed(); }
  bool IsTutorialRunning() override { return inner_.IsTutorialRunning(); }
  bool IsBlockingSoundPlaying() override { return inner_.IsBlockingSoundPlaying(); }
  bool IsMainWindowMinimised() override { return inner_.IsMainWindowMinimised(); }

  IDialogSeams& Inner() { return inner_; }

 private:
  IDialogSeams& inner_;
};

// Puts the scene's answers over the installed seams (once) and takes them away again; the
// ones before come back unless others were installed since.
void InstallKaisenDialogSeams();
void RemoveKaisenDialogSeams();
bool AreKaisenDialogSeamsInstalled();
