// The title and the first-boot settings.
#include "game/title_scene.h"

#include "game/core/scene_types.h"
#include "game/save/system_config.h"
#include "game/scene_manager.h"
#include "game/startup_flow_seams.h"
#include "game/startup_scene.h"

namespace {

// Option 41 writes the first-boot flag.
constexpr std::int32_t kFirstBootOption = 41;
constexpr float kOpeningFadeSeconds = 0.75f;

// Null both when no scene is current and when the current one has another type, so callers need a
// single test.
CGameScene* CurrentSceneOfType(std::int32_t type) {
  CGameScene* current = CSceneManager::Instance().GetCurrentScene();
  return current != nullptr && current->GetType() == type ? current : nullptr;
}

}  // namespace

CTitleScene::CTitleScene() : CGameScene(scene_type::kBoot) {}

void CTitleScene::Update() {
  CSceneManager& scenes = CSceneManager::Instance();
  // A scene change (a close) is queued: the opening does not start over it.
  if (scenes.GetPendingRequestCount() > 0) return;
  // With the flag clear, control goes to CFirstBootScene, which sets option 41 and changes back to
  // this scene; the next Update then gets past this test.
  if (!CSystemConfig::GetInstance().GetOptions().GetFlag(option_flag::kFirstBoot)) {
    scenes.ChangeScene(scene_type::kFirstBootSetting);
    return;
  }
  IStartupFlowSeams& flow = GetStartupFlowSeams();
  RunOpening();
  // Each true result replays the opening inside the same Update call. The music stops first
  // because RunOpening starts it again.
  while (flow.RunTitleDialog()) {
    flow.StopMusic();
    RunOpening();
  }
  // The cast gives null if the change yields no startup scene, and then no step is set.
  if (auto* startup = dynamic_cast<CStartupScene*>(scenes.ChangeScene(scene_type::kStartup)))
    startup->SetStep(0);
}

void CTitleScene::RunOpening() {
  IStartupFlowSeams& flow = GetStartupFlowSeams();
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  flow.StartFade(startup_flow::kFadeColour, kOpeningFadeSeconds, true);
  // Read before the movie is marked as viewed below: the first showing passes 0, later ones pass
  // 1.
  std::int32_t skippable = options.IsMovieViewed(startup_flow::kOpeningMovie) ? 1 : 0;
  flow.PlayMovie(startup_flow::kOpeningMovie, skippable, true);
  options.SetMovieViewed(startup_flow::kOpeningMovie, true);
  flow.SetMusicKeeper(false);
  flow.PlayMusic(startup_flow::kTitleMusic);
  flow.SetMusicKeeper(true);
}

CFirstBootScene::CFirstBootScene() : CGameScene(scene_type::kFirstBootSetting) {}

void CFirstBootScene::Update() {
  GetStartupFlowSeams().RunFirstBootSettings();
  // Written only after the settings have returned; otherwise the title would send the player
  // straight back here.
  CSystemConfig::GetInstance().GetOptions().Set(kFirstBootOption, 1);
  CSceneManager::Instance().ChangeScene(scene_type::kBoot);
}

CGameScene* GetSceneOfType22() { return CurrentSceneOfType(scene_type::kFirstBootSetting); }
CGameScene* GetSceneOfType25() { return CurrentSceneOfType(scene_type::kBushouDirectory); }

// The scene serves only as a null test; the screen itself is cancelled through the seams.
void CancelCurrentStartupScreen(CGameScene* scene) {
  if (scene != nullptr && GetStartupFlowSeams().HasStartupScreen())
    GetStartupFlowSeams().CancelStartupScreen();
}
