// The program's side of the field battle's view calls that have a screen: the battle camera
// (a CKaisenCameraController made at placement, which the game view then drives and the
// scene's battle-camera moves and waits answer from), the battle's question through the
// battle message box, and the officers' battle voices through the map view's voice player.
// The strategy camera, the modal return and the marked unit go to the view installed before
// (the stage's); the HUD's switches and refresh word go to the HUD; every other call keeps
// the recorder's headless answer until its screen is built.
#pragma once

#include <functional>
#include <memory>

#include "game/world/sim_presentation.h"

class CKaisenCameraController;

class CKaisenProgramBattleView final : public CRecordingBattleView {
 public:
  explicit CKaisenProgramBattleView(ISimBattleView& previous);
  ~CKaisenProgramBattleView();

  // ---- the battle camera: made, put back, aimed, given a state and deleted
  BattleViewHandle CreateBattleCamera() override;
  void ResetBattleCamera(BattleViewHandle camera) override;
  void AimBattleCamera(BattleViewHandle camera, const WorldPoint& target, double yaw) override;
  void RestoreBattleCamera(BattleViewHandle camera, const WorldPoint& target, double yaw,
                           double pitch, float distance) override;
  void DeleteBattleCamera(BattleViewHandle camera) override;

  // ---- the scene's cameras: the battle one from the controller, the strategy one before
  bool GetSceneCamera(SceneCamera camera, WorldPoint& position, float& distance) override;
  void StopSceneCameraMove(SceneCamera camera) override;
  void MoveSceneCamera(SceneCamera camera, const WorldPoint& target, std::int32_t ms,
                       float distance) override;
  void ZoomSceneCamera(SceneCamera camera, float distance, std::int32_t ms) override;
  void SetSceneCameraDistance(SceneCamera camera, float distance) override;
  bool IsSceneCameraMoving(SceneCamera camera) override;
  float SceneCameraMoveProgress(SceneCamera camera) override;
  SceneCameraState CopySceneCameraState(SceneCamera camera) override;
  void RestoreSceneCameraState(SceneCamera camera, const SceneCameraState& state) override;
  float SceneCameraZoomLevelDistance(SceneCamera camera, std::int32_t level) override;
  void RestoreMapCameraModal(std::int32_t ms, float distance, const WorldPoint& position) override;
  void ClearMarkedUnit() override;
  float CameraDistance() override;

  // ---- the question and the voices
  // The battle message box with its two choices in the speaker's name: question 1..3 is
  // message 15780, 17931 or 19039; the box steps the scene on its timer as `whileOpen`
  // would. True for yes.
  bool AskKaisenQuestion(const CBushou* speaker, std::int32_t question,
                         const std::function<void()>& whileOpen) override;
  // The officer's field-battle voice of the variant (0 or 1; his one voice when the variant
  // has no take of its own) at the point, through the map view; false when he has none.
  bool PlayBattleVoice(const CBushou* officer, std::int32_t variant, const WorldPoint& at) override;

  // ---- the HUD: its switches, and its refresh-pending word (raised by a request, lowered
  // by the HUD's root once its transitions have started)
  void SwitchHud(HudSwitch which, std::uint32_t value) override;
  bool IsHudRefreshPending() override;
  void RequestHudRefresh() override;

  CKaisenCameraController* BattleCamera() const { return camera_.get(); }

 private:
  ISimBattleView& previous_;
  std::unique_ptr<CKaisenCameraController> camera_;
  BattleViewHandle cameraHandle_ = 0;
};

// Puts the program's battle view over the one installed (once) and takes it away again.
void InstallKaisenProgramBattleView();
void RemoveKaisenProgramBattleView();
bool IsKaisenProgramBattleViewInstalled();
