// Scenes 15 to 19.
#include "game/scenes/ending_scenes.h"

#include <algorithm>

#include "game/core/scene_types.h"
#include "game/save/archive.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/startup_flow_seams.h"
#include "game/scenes/startup_scene.h"
#include "game/world/world.h"
#include "lib/owinsys/system/system_clock.h"

namespace {

// Covers what follows a finished game, plus the settings menu reached from the title. The
// game-over scene resets the world once and may change to the next scene, and the replay advances
// by comparing clock readings across updates, so it never blocks a frame. Both follow-on scenes
// end here: the change to the start-up scene is asked for first, then its step is set to the menu,
// if that scene exists.
void ReturnToStartMenu() {
  CSceneManager::Instance().ChangeScene(scene_type::kStartup);
  if (CStartupScene* startup = GetStartupScene()) startup->SetStep(startup_step::kMenu);
}

}  // namespace

CSettingMenuScene::CSettingMenuScene() : CGameScene(scene_type::kSettingMenu) {}

void CSettingMenuScene::Update() {
  IStartupFlowSeams& flow = GetStartupFlowSeams();
  for (;;) {
    const std::int32_t result = flow.RunSettingsMenu();
    if (flow.TakeDisplayChanged())
      if (widget* root = flow.CreateStartupRoot()) CSceneManager::Instance().SetRootWidget(root);
    // Tested before the result, so that a closing program does not open the menu again even when
    // the answer was to run it again.
    if (IsProgramClosing()) return;
    if (result == startup_flow::kSettingsAgain) continue;
    if (result == startup_flow::kSettingsBack) CSceneManager::Instance().ReturnToPreviousScene();
    return;
  }
}

CGameOverScene::CGameOverScene() : CGameScene(scene_type::kGameOver) {}

void CGameOverScene::OnEnter() {
  CGameScene::OnEnter();
  // The argument bytes are not part of the saved record. A restored scene must keep the flags
  // Serialize read, or they would be overwritten from the arguments.
  if (!IsLoaded()) {
    continueFlag_ = GetArgument(0);
    secondFlag_ = GetArgument(1);
  }
  if (widget* blank = GetStartupFlowSeams().CreateBlankWindow())
    CSceneManager::Instance().SetRootWidget(blank);
}

void CGameOverScene::Update() {
  // RunFrame counts a frame after its update, so only a count of 0 resets the world. A scene
  // restored with a higher count does not reset it again.
  if (GetFrameCount() != 0) return;
  ResetWorld();
  if (continueFlag_ != 0) CSceneManager::Instance().ChangeScene(scene_type::kAfterGameOver);
}

bool CGameOverScene::Serialize(CArchive& archive) {
  if (!CGameScene::Serialize(archive)) return false;
  archive.Transfer(continueFlag_);
  archive.Transfer(secondFlag_);
  return archive.IsHealthy();
}

CAfterGameOverScene::CAfterGameOverScene() : CGameScene(scene_type::kAfterGameOver) {}

void CAfterGameOverScene::Update() { ReturnToStartMenu(); }

CHistoryReplayScene::CHistoryReplayScene() : CGameScene(scene_type::kHistoryReplay) {}

std::int32_t CHistoryReplayScene::GetWinnerClan() const {
  std::uint32_t id = 0;
  // The bytes are joined with the lowest first: arguments 5, 1, 0, 0 give 0x105, clan 261, and
  // four bytes of 255 give -1.
  for (std::int32_t i = 3; i >= 0; --i) id = (id << 8) | GetArgument(i);
  return static_cast<std::int32_t>(id);
}

void CHistoryReplayScene::OnEnter() {
  CGameScene::OnEnter();
  screenShown_ = false;
  finalShown_ = false;
  shown_ = 0;
}

void CHistoryReplayScene::Update() {
  IStartupFlowSeams& flow = GetStartupFlowSeams();
  if (!screenShown_) {
    screenShown_ = flow.ShowHistoryScreen(GetWinnerClan());
    if (!screenShown_) return;
  }
  const std::uint64_t now = GetTimeMs();
  // The first record has no predecessor to wait for, so lastRecordMs_ is not read until one has
  // been shown.
  if (shown_ > 0 && now - lastRecordMs_ < std::uint64_t(kRecordMs)) return;
  const std::int32_t last = std::min(flow.GetHistoryRecordCount(), kMaxRecords);
  // Tested after the wait, so the last record also stays its full time: three records appear at
  // about 0, 5000 and 10000 ms, and the screen closes at about 15000 ms.
  if (finalShown_ || shown_ >= last) {
    flow.CloseHistoryScreen();
    CSceneManager::Instance().ChangeScene(scene_type::kAfterReplay);
    return;
  }
  finalShown_ = !flow.SetHistoryRecord(shown_);
  ++shown_;
  lastRecordMs_ = now;
}

CAfterReplayScene::CAfterReplayScene() : CGameScene(scene_type::kAfterReplay) {}

void CAfterReplayScene::Update() { ReturnToStartMenu(); }
