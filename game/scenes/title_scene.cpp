// The title and the first-boot settings.
#include "game/scenes/title_scene.h"

#include "game/core/scene_types.h"
#include "game/save/system_config.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/startup_flow_seams.h"
#include "game/scenes/startup_scene.h"

namespace {

// Option 41 writes the first-boot flag.
constexpr std::int32_t kFirstBootOption = 41;
constexpr float kOpeningFadeSeconds = 0.75f;

CGameScene* CurrentSceneOfType(std::int32_t type) {
  CGameScene* current = CSceneManager::Instance().GetCurrentScene();
  return current != nullptr && current->GetType() == type ? current : nullptr;
}

}  // namespace

CTitleScene::CTitleScene() : CGameScene(scene_type::kBoot) {}

void CTitleScene::OnEnter() {
  CGameScene::OnEnter();
  step_ = Step::kOpening;
}

void CTitleScene::Update() {
  CSceneManager& scenes = CSceneManager::Instance();
  // A scene change (a close) is queued: the title does not go on over it.
  if (scenes.GetPendingRequestCount() > 0) return;
  IStartupFlowSeams& flow = GetStartupFlowSeams();
  switch (step_) {
    case Step::kOpening:
      if (!CSystemConfig::GetInstance().GetOptions().GetFlag(option_flag::kFirstBoot)) {
        scenes.ChangeScene(scene_type::kFirstBootSetting);
        return;
      }
      flow.StartFade(startup_flow::kFadeColour, kOpeningFadeSeconds, false);
      step_ = Step::kFading;
      return;
    case Step::kFading:
      if (flow.IsFadeBusy()) return;
      PlayOpening();
      step_ = Step::kTitle;
      return;
    case Step::kTitle:
      if (flow.RunTitleDialog()) {
        flow.StopMusic();
        step_ = Step::kOpening;
        return;
      }
      if (auto* startup = dynamic_cast<CStartupScene*>(scenes.ChangeScene(scene_type::kStartup)))
        startup->SetStep(0);
      return;
  }
}

void CTitleScene::PlayOpening() {
  IStartupFlowSeams& flow = GetStartupFlowSeams();
  CSystemConfig& config = CSystemConfig::GetInstance();
  std::int32_t skippable = config.IsMovieWatched(startup_flow::kOpeningMovie) ? 1 : 0;
  flow.PlayMovie(startup_flow::kOpeningMovie, skippable, true);
  // Seen for good: the next start may skip it, and the movie viewer offers it.
  config.ChangeActiveAndStored(
      [](CSystemOptions& options) { options.SetMovieViewed(startup_flow::kOpeningMovie, true); });
  flow.SetMusicKeeper(false);
  flow.PlayMusic(startup_flow::kTitleMusic);
  flow.SetMusicKeeper(true);
  // Without a movie the screen is still covered by the opening's fade.
  flow.StartFadeIn(startup_flow::kFadeColour, kOpeningFadeSeconds);
}

CFirstBootScene::CFirstBootScene() : CGameScene(scene_type::kFirstBootSetting) {}

void CFirstBootScene::Update() {
  GetStartupFlowSeams().RunFirstBootSettings();
  // Done for good: the configuration file the exit writes holds it, so the next start goes
  // to the title.
  CSystemConfig::GetInstance().ChangeActiveAndStored(
      [](CSystemOptions& options) { options.Set(kFirstBootOption, 1); });
  CSceneManager::Instance().ChangeScene(scene_type::kBoot);
}

CGameScene* GetSceneOfType22() { return CurrentSceneOfType(scene_type::kFirstBootSetting); }
CGameScene* GetSceneOfType25() { return CurrentSceneOfType(scene_type::kBushouDirectory); }

void CancelCurrentStartupScreen(CGameScene* scene) {
  if (scene != nullptr && GetStartupFlowSeams().HasStartupScreen())
    GetStartupFlowSeams().CancelStartupScreen();
}
