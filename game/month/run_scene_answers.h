// The time-running scene (scene 10) as the screens ask for it: the program's answer to
// IRunSceneSeams, installed by the seam table. Each question is about the current scene when
// it is scene 10; with another scene current it answers as a scene that is not running.
#pragma once

#include "game/screens/view/run_scene_seams.h"

class CMainGameScene;

class CRunSceneAnswers final : public IRunSceneSeams {
 public:
  bool IsRunSceneCurrent() override;
  bool IsRunHeld() override;
  bool IsRunHeldByStart() override;
  bool IsStopped() override;
  bool IsHoldPause() override;
  void SetHoldPause(bool on) override;
  std::int32_t GetRunSubState() override;
  std::int32_t GetHelpShown() override;
  void SetHelpShown(std::int32_t value) override;
  bool HasPlayerClan() override;
  // ProceedOrPause on the current scene 10.
  void ProceedOrPause() override;
  bool GetHaltFlag(std::int32_t index) override;
  void SetHaltFlag(std::int32_t index, bool on) override;
  bool IsMonthOver() override;
  void SetOverviewFlag(bool on) override;
  void SetMapViewMoved(bool moved) override;
  void SetMapDrag(bool drag) override;
};

CRunSceneAnswers& GetRunSceneAnswers();
// The current scene when it is scene 10, else null.
CMainGameScene* GetCurrentMainGameScene();
// The proceed / pause operation: CMainGameScene::ProceedOrPause on the current scene 10;
// nothing in another scene.
void ProceedOrPause();
