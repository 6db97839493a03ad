// The program's strategy map view.
#include "game/app/app_map_view.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "game/app/app_fades.h"
#include "game/app/app_movies.h"
#include "game/app/nested_frames.h"
#include "game/battle/scene/kaisen_battle_view_answers.h"
#include "game/battle/scene/kaisen_dialog_seams.h"
#include "game/battle/scene/kaisen_stage_answers.h"
#include "game/battle/scene/kaisen_state_log.h"
#include "game/core/sound/sound_manager.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/battle_camera.h"
#include "game/map/view/event_scene.h"
#include "game/map/view/map_data_load.h"
#include "game/map/view/map_object_effects_view.h"
#include "game/map/view/map_view_hooks.h"
#include "game/map/view/screen_base.h"
#include "game/map/view/season_change_dlg.h"
#include "game/map/view/small_map_screen.h"
#include "game/map/view/stage_map_view.h"
#include "game/month/main_game_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/stage_play_begin.h"
#include "game/screens/game_view_screen.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/turn/month_turn_services.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/os/thread.h"

namespace {

// The time-running scene, when it is current.
CMainGameScene* MapViewMainGameScene() {
  CGameScene* scene = CSceneManager::Instance().GetCurrentScene();
  if (scene == nullptr || scene->GetType() != scene_type::kMainGame) return nullptr;
  return dynamic_cast<CMainGameScene*>(scene);
}

class CAppMapViewHooks final : public MapViewHooks {
 public:
  void SetSceneOverviewFlag(bool overview) override {
    if (CMainGameScene* scene = MapViewMainGameScene()) scene->SetOverviewFlag(overview);
  }
  void SetSceneMapViewMoved(bool moved) override {
    if (CMainGameScene* scene = MapViewMainGameScene()) scene->SetMapViewMoved(moved);
  }
  void SetSceneMapDrag(bool drag) override {
    if (CMainGameScene* scene = MapViewMainGameScene()) scene->SetMapDrag(drag);
  }
  const obgl::CCamera* GetStageCamera() override {
    CStageRoot* root = GetStageRoot();
    return root != nullptr ? &root->GetCamera() : nullptr;
  }
};

struct InstalledMapViewHooks {
  CAppMapViewHooks hooks;
  MapViewHooks* previous = nullptr;
};

std::unique_ptr<InstalledMapViewHooks>& MapViewHookSlot() {
  static std::unique_ptr<InstalledMapViewHooks> hooks;
  return hooks;
}

// The event scenes' movies through the application's playback, and its frame time.
class CAppEventSceneHost final : public CEventSceneHost {
 public:
  void PlayMovie(std::int32_t movie, bool seen) override {
    std::uint8_t flag = seen ? 1 : 0;
    PlayMovieById(movie, &flag, true);
  }
  std::uint32_t FrameTimeMs() override {
    od3d_app* app = od3d_app::GetInstance();
    return app != nullptr ? std::uint32_t(std::max(app->FrameTimeMs(), 0)) : 0;
  }
};

// The season-change sequence around the application: its modal-sequence mark, the fader,
// the frame time and the game view's info panels.
class CAppSeasonChangeHost final : public ISeasonChangeHost {
 public:
  void SetSequenceIdle(bool idle) override {
    if (idle)
      sequence_.reset();
    else if (!sequence_)
      sequence_.emplace();
  }
  void PrepareFader() override { RequestFaderPrepare(); }
  bool GetFadeSwitch() override { return ::GetFadeSwitch(); }
  // The application's captured-frame fade covers the whole screen: the point is not used.
  void StartPointFade(float seconds, const Vector4&) override { ::StartPointFade(seconds); }
  std::uint32_t FrameTimeMs() override { return GetFrameTimeMs(); }
  bool IsGameViewCurrent() override { return CurrentGameView() != nullptr; }
  void SetOverlayHidden(bool hidden) override {
    if (CGameViewScreen* view = CurrentGameView()) view->SetInfoPanelsVisible(!hidden);
  }
  void YieldThread() override { plat::os::SwitchToThread(); }

 private:
  static CGameViewScreen* CurrentGameView() {
    CScreenBase* root = GetRootScreenBase();
    return root != nullptr && root->IsKindOf(game_view_type::kGameView)
               ? static_cast<CGameViewScreen*>(root)
               : nullptr;
  }
  std::optional<CModalSequence> sequence_;
};

// The month turn's services: the strategy map's season and its season-change sequence, and
// the sound's effect channels. The field battle's notice, the game view's display mode, the
// coalition warning and the strategy view's settings belong to the HUD and the battle screen;
// until they answer, the headless services do (they decide nothing, and the coalition
// warning's flags are set as the real one sets them).
class CAppMonthTurnServices final : public IMonthTurnServices {
 public:
  void EndFieldBattleWithNotice(std::int32_t kind) override {
    GetHeadlessMonthTurnServices().EndFieldBattleWithNotice(kind);
  }
  void StopSoundEffectChannels() override {
    if (CSoundManager* sound = GetSoundManager()) {
      sound->StopSeChannelsLow();
      sound->StopSeChannelsHigh();
    }
  }
  std::int32_t GetMapSeason() override {
    return GetStageRoot() != nullptr ? StageSeason() : GetHeadlessMonthTurnServices().mapSeason;
  }
  void ShowSeasonChange(std::int32_t season) override {
    if (GetStageRoot() == nullptr) {
      GetHeadlessMonthTurnServices().ShowSeasonChange(season);
      return;
    }
    CheckSeasonChange(season, seasonHost_);
  }
  void SetGameViewDisplayMode(std::int32_t mode) override {
    GetHeadlessMonthTurnServices().SetGameViewDisplayMode(mode);
  }
  void WarnRengouMember(CSeiryoku* playerClan, CSeiryoku* member, std::int32_t& mapShown,
                        std::int32_t& logPosted) override {
    GetHeadlessMonthTurnServices().WarnRengouMember(playerClan, member, mapShown, logPosted);
  }
  void StoreStrategyViewSettings() override {
    GetHeadlessMonthTurnServices().StoreStrategyViewSettings();
  }

 private:
  CAppSeasonChangeHost seasonHost_;
};

// What the map view puts over the program's seams beside the simulation's: the answers the
// map-object effects ask of the program, the event scenes' host and picture player, the
// play-begin steps on the stage and the month turn's services.
struct InstalledProgramMapParts {
  CAppEventSceneHost eventHost;
  CEventSceneHost* previousEventHost = nullptr;
  CStagePlayBeginSteps playBegin;
  IPlayBeginSteps* previousPlayBegin = nullptr;
  CAppMonthTurnServices monthTurn;
  IMonthTurnServices* previousMonthTurn = nullptr;
};

std::unique_ptr<InstalledProgramMapParts>& ProgramMapParts() {
  static std::unique_ptr<InstalledProgramMapParts> parts;
  return parts;
}

void SetMapObjectEffectAnswers() {
  CStageMapObjectEffectsView& view = StageMapObjectEffectsView();
  view.SetGameViewZoomQuery([]() -> std::optional<std::int32_t> {
    CScreenBase* screen = GetRootScreenBase();
    if (screen == nullptr) return std::nullopt;
    return screen->OwnCamera().GetZoomLevel();
  });
  view.SetBattleZoomQuery([]() -> std::int32_t {
    const CKaisenCameraController* battle = GetFieldBattleCamera();
    return battle != nullptr ? battle->GetZoomLevel() : 0;
  });
  view.SetFrameRunner([](float seconds) { RunOneFrame(seconds * 1000.0f, 0); });
}

void InstallProgramMapParts() {
  std::unique_ptr<InstalledProgramMapParts>& parts = ProgramMapParts();
  if (parts != nullptr) return;
  parts = std::make_unique<InstalledProgramMapParts>();
  SetMapObjectEffectAnswers();
  parts->previousEventHost = SetEventSceneHost(&parts->eventHost);
  CreateEventPicturePlayer();
  parts->previousPlayBegin = SetPlayBeginSteps(&parts->playBegin);
  parts->previousMonthTurn = SetMonthTurnServices(&parts->monthTurn);
  // The field battle's ground is shown on the renderer of the strategy map, and the battle
  // message reads and steps the field-battle scene.
  if (CStageRoot* root = GetStageRoot()) InstallStageKaisenStage(root->Render());
  InstallKaisenDialogSeams();
  // The battle camera, the battle's question box and its voices, over the stage's view.
  InstallKaisenProgramBattleView();
  // Every state the battle scene enters, and the outcome, go to the program's log.
  InstallKaisenStateLog();
}

void RemoveProgramMapParts() {
  std::unique_ptr<InstalledProgramMapParts>& parts = ProgramMapParts();
  if (parts == nullptr) return;
  RemoveKaisenStateLog();
  RemoveKaisenProgramBattleView();
  RemoveKaisenDialogSeams();
  RemoveStageKaisenStage();
  if (&GetMonthTurnServices() == &parts->monthTurn) SetMonthTurnServices(parts->previousMonthTurn);
  if (&GetPlayBeginSteps() == &parts->playBegin) SetPlayBeginSteps(parts->previousPlayBegin);
  DestroyEventPicturePlayer();
  if (&GetEventSceneHost() == &parts->eventHost) SetEventSceneHost(parts->previousEventHost);
  StageMapObjectEffectsView().SetGameViewZoomQuery(nullptr);
  StageMapObjectEffectsView().SetBattleZoomQuery(nullptr);
  StageMapObjectEffectsView().SetFrameRunner(nullptr);
  parts.reset();
}

}  // namespace

void InstallMapViewAnswers() {
  InstallStageMapView();
  InstallProgramMapParts();
  std::unique_ptr<InstalledMapViewHooks>& hooks = MapViewHookSlot();
  if (hooks != nullptr) return;
  hooks = std::make_unique<InstalledMapViewHooks>();
  hooks->previous = SetMapViewHooks(&hooks->hooks);
}

void RemoveMapViewAnswers() {
  if (std::unique_ptr<InstalledMapViewHooks>& hooks = MapViewHookSlot(); hooks != nullptr) {
    if (&GetMapViewHooks() == &hooks->hooks) SetMapViewHooks(hooks->previous);
    hooks.reset();
  }
  RemoveProgramMapParts();
  RemoveStageMapView();
}

void EnsureSceneMapScreen(CSceneManager& scenes) {
  const CGameScene* scene = scenes.GetCurrentScene();
  if (scene == nullptr || !IsSmallMapScene(scene->GetType())) return;
  const widget* root = scenes.GetUiRoot();
  // A root another part asked for is put in place first (it differs from the toolkit's).
  if (root != GetRootWidget()) return;
  if (root != nullptr && root->IsKindOf(screen_base::kTypeId)) return;
  scenes.SetRootWidget(new CSmallMapScreen());
  // The toolkit initializes a new root in the next drawn frame.
  scenes.RequestRedraw();
}
