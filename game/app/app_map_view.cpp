// The program's strategy map view.
#include "game/app/app_map_view.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "game/app/app_fades.h"
#include "game/app/app_movies.h"
#include "game/app/nested_frames.h"
#include "game/app/program_map_ui_answers.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/scene/kaisen_battle_view_answers.h"
#include "game/battle/scene/kaisen_dialog_seams.h"
#include "game/battle/scene/kaisen_state_log.h"
#include "game/core/sound/sound_manager.h"
#include "game/map/layers/ambient_map_effects.h"
#include "game/map/route/route_cache.h"
#include "game/map/route/route_overlay.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/battle_camera.h"
#include "game/map/view/event_scene.h"
#include "game/map/view/map_data_load.h"
#include "game/map/view/map_object_effects_view.h"
#include "game/map/view/screen_base.h"
#include "game/map/view/season_change_dlg.h"
#include "game/map/view/stage_map_view.h"
#include "game/scenes/scene_manager.h"
#include "game/screens/event/event_window.h"
#include "game/screens/hud/hud_ui_answers.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/plain_map_view_screen.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/map/map_info_display.h"
#include "game/world/rules/bases/kaisen_end.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/turn/month_turn_services.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/os/thread.h"

namespace {

// The screen each map scene shows over the map.
enum class SceneMapScreenKind : std::int8_t { kPlainView, kPlainViewRestoring, kHudScreen };
struct SceneMapScreen {
  std::int32_t sceneType;
  SceneMapScreenKind kind;
};

// The plain map view of the scenes without commands (3 and 19 restore the camera the
// options keep); the command phase and the field battle show the HUD screen until their own
// screens come.
constexpr std::array<SceneMapScreen, 9> kSceneMapScreens = {{
    {scene_type::kPhaseSelect, SceneMapScreenKind::kPlainViewRestoring},
    {scene_type::kMonthPhase1, SceneMapScreenKind::kPlainView},
    {scene_type::kAiTurn, SceneMapScreenKind::kPlainView},
    {scene_type::kStrategy, SceneMapScreenKind::kHudScreen},
    {scene_type::kMonthPhase4, SceneMapScreenKind::kPlainView},
    {scene_type::kFieldBattle, SceneMapScreenKind::kHudScreen},
    {scene_type::kMonthTurn, SceneMapScreenKind::kPlainView},
    {scene_type::kAfterGameOver, SceneMapScreenKind::kPlainView},
    {scene_type::kAfterReplay, SceneMapScreenKind::kPlainViewRestoring},
}};

// The setup block's state while the battle of its record runs.
constexpr std::int32_t kRecordBattleRunning = 2;

const SceneMapScreen* FindSceneMapScreen(std::int32_t sceneType) {
  for (const SceneMapScreen& row : kSceneMapScreens)
    if (row.sceneType == sceneType) return &row;
  return nullptr;
}

// The event scenes' field-battle interruption, movies through the application's playback,
// event windows, the HUD's refresh and the frame time.
class CAppEventSceneHost final : public CEventSceneHost {
 public:
  void InterruptFieldBattle(bool picture) override { InterruptKaisenForEvent(picture); }
  void PlayMovie(std::int32_t movie, bool seen) override {
    std::uint8_t flag = seen ? 1 : 0;
    PlayMovieById(movie, &flag, true);
  }
  void RunEventWindow(std::int32_t id) override {
    CH07EventWindow window(id);
    window.DoModal();
  }
  // The jump lists stay hidden while a prepared record's battle runs.
  void RefreshHud() override {
    CMainHud& hud = GetMainHud();
    hud.RequestRefresh();
    if (GetSetupBlock().specialState == kRecordBattleRunning) hud.SetJumpListsShown(false);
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

// The month turn's services: the strategy map's season and its season-change sequence, the
// sound's effect channels, the game view's display mode and the strategy view's settings.
class CAppMonthTurnServices final : public IMonthTurnServices {
 public:
  void StopSoundEffectChannels() override {
    if (CSoundManager* sound = GetSoundManager()) {
      sound->StopSeChannelsLow();
      sound->StopSeChannelsHigh();
    }
  }
  // Without a stage the map has no look: the season is only noted.
  std::int32_t GetMapSeason() override {
    return GetStageRoot() != nullptr ? StageSeason() : unstagedSeason_;
  }
  void ShowSeasonChange(std::int32_t season) override {
    if (GetStageRoot() == nullptr) {
      unstagedSeason_ = season;
      return;
    }
    CheckSeasonChange(season, seasonHost_);
  }
  // The display mode record's mode, which the game state does not save.
  void SetGameViewDisplayMode(std::int32_t mode) override {
    if (CMapDisplayMode* display = GetMapDisplayMode()) display->SetMode(mode);
  }
  // The game view's camera into the active options' view state.
  void StoreStrategyViewSettings() override { ::StoreStrategyViewSettings(); }

 private:
  CAppSeasonChangeHost seasonHost_;
  std::int32_t unstagedSeason_ = 0;
};

// What the map view puts over the program's seams beside the simulation's: the answers the
// map-object effects ask of the program, the event scenes' host and picture player and the
// month turn's services.
struct InstalledProgramMapParts {
  CAppEventSceneHost eventHost;
  CEventSceneHost* previousEventHost = nullptr;
  CAppMonthTurnServices monthTurn;
  IMonthTurnServices* previousMonthTurn = nullptr;
};

std::unique_ptr<InstalledProgramMapParts>& ProgramMapParts() {
  static std::unique_ptr<InstalledProgramMapParts> parts;
  return parts;
}

// The zoom level of the field battle's camera (0 without one).
std::int32_t BattleCameraZoomLevel() {
  const CKaisenCameraController* battle = GetFieldBattleCamera();
  return battle != nullptr ? battle->GetZoomLevel() : 0;
}

void SetMapObjectEffectAnswers() {
  CStageMapObjectEffectsView& view = StageMapObjectEffectsView();
  view.SetGameViewZoomQuery([]() -> std::optional<std::int32_t> {
    CScreenBase* screen = GetRootScreenBase();
    if (screen == nullptr) return std::nullopt;
    return screen->OwnCamera().GetZoomLevel();
  });
  view.SetBattleZoomQuery(&BattleCameraZoomLevel);
  view.SetFrameRunner([](float seconds) { RunOneFrame(seconds * 1000.0f, 0); });
  // The ambient effects around the battle camera follow its zoom as well.
  if (CStageRoot* root = GetStageRoot())
    root->Render().AmbientEffects().SetBattleZoomQuery(&BattleCameraZoomLevel);
  // The map's effects and scenery hold back while an event window plays.
  if (CStageRoot* root = GetStageRoot()) {
    root->Render().AmbientEffects().SetEventWindowQuery(&IsEventWindowOpen);
    root->Render().SceneryTable().SetEventWindowQuery(&IsEventWindowOpen);
  }
}

void InstallProgramMapParts() {
  std::unique_ptr<InstalledProgramMapParts>& parts = ProgramMapParts();
  if (parts != nullptr) return;
  parts = std::make_unique<InstalledProgramMapParts>();
  SetMapObjectEffectAnswers();
  parts->previousEventHost = SetEventSceneHost(&parts->eventHost);
  CreateEventPicturePlayer();
  parts->previousMonthTurn = SetMonthTurnServices(&parts->monthTurn);
  // The battle message reads and steps the field-battle scene (the battle ground's stage is
  // the seam table's).
  InstallKaisenDialogSeams();
  // The battle camera, the battle's question box and its voices, over the stage's view.
  InstallKaisenProgramBattleView();
  // The march-route overlay and its route cache, which the game views bind and the unit
  // commands' picks reach through the battle view.
  CRouteCache::Create();
  CRouteOverlay::Create();
  // A program starts with the map's information display as no start-up panel has set it (a
  // program run before in this process may have left the clan choice's list view).
  CMapInfoDisplay::Get().Reset();
  // Every state the battle scene enters, and the outcome, go to the program's log.
  InstallKaisenStateLog();
}

void RemoveProgramMapParts() {
  std::unique_ptr<InstalledProgramMapParts>& parts = ProgramMapParts();
  if (parts == nullptr) return;
  RemoveKaisenStateLog();
  CRouteOverlay::Destroy();
  CRouteCache::Destroy();
  RemoveKaisenProgramBattleView();
  RemoveKaisenDialogSeams();
  if (&GetMonthTurnServices() == &parts->monthTurn) SetMonthTurnServices(parts->previousMonthTurn);
  DestroyEventPicturePlayer();
  if (&GetEventSceneHost() == &parts->eventHost) SetEventSceneHost(parts->previousEventHost);
  StageMapObjectEffectsView().SetGameViewZoomQuery(nullptr);
  StageMapObjectEffectsView().SetBattleZoomQuery(nullptr);
  StageMapObjectEffectsView().SetFrameRunner(nullptr);
  if (CStageRoot* root = GetStageRoot()) {
    root->Render().AmbientEffects().SetBattleZoomQuery(nullptr);
    root->Render().AmbientEffects().SetEventWindowQuery(nullptr);
    root->Render().SceneryTable().SetEventWindowQuery(nullptr);
  }
  parts.reset();
}

}  // namespace

void InstallMapViewAnswers() {
  InstallStageMapView();
  InstallProgramMapParts();
  // The game view and the HUD answer the map interface's, the dialogs' and the data list's
  // questions over the layers put in before; the program's layer answers the map interface's
  // questions of the simulation, the scenes and the game's lists over them.
  InstallGameViewUiAnswers();
  InstallProgramMapUiAnswers();
}

void RemoveMapViewAnswers() {
  RemoveProgramMapUiAnswers();
  RemoveGameViewUiAnswers();
  // The HUD's widgets go with the map: the next start builds them again.
  GetMainHud().Teardown();
  RemoveProgramMapParts();
  RemoveStageMapView();
}

void EnsureSceneMapScreen(CSceneManager& scenes) {
  const CGameScene* scene = scenes.GetCurrentScene();
  if (scene == nullptr) return;
  // The start-up scene ends the map scenes of a game: its HUD goes.
  if (scene->GetType() == scene_type::kStartup) {
    GetMainHud().Teardown();
    // The next game's first view looks at its own player's base.
    CScreenBase::ClearSavedCameraState();
    return;
  }
  const SceneMapScreen* row = FindSceneMapScreen(scene->GetType());
  if (row == nullptr) return;
  const widget* root = scenes.GetUiRoot();
  // A root another part asked for is put in place first (it differs from the toolkit's).
  if (root != GetRootWidget()) return;
  widget* screen = nullptr;
  if (row->kind == SceneMapScreenKind::kHudScreen) {
    // A HUD screen stays (the time-running screen under a battle); the plain map view, which
    // hides the HUD, does not.
    const bool hudScreen = root != nullptr && root->IsKindOf(main_hud_screen::kTypeId) &&
                           !root->IsKindOf(plain_map_view::kTypeId);
    if (!hudScreen) screen = new CMainHudScreen();
  } else {
    // Built when the scene is entered (its first update), unless a plain map view stands
    // already; a scene that comes back over a game view keeps it.
    const bool entered = scene->GetFrameCount() == 0;
    const bool gameView = root != nullptr && root->IsKindOf(game_view_type::kGameView);
    if ((root == nullptr || !root->IsKindOf(plain_map_view::kTypeId)) && (entered || !gameView))
      screen = new CPlainMapViewScreen(row->kind == SceneMapScreenKind::kPlainViewRestoring);
  }
  if (screen == nullptr) return;
  scenes.SetRootWidget(screen);
  // The toolkit initializes a new root in the next drawn frame.
  scenes.RequestRedraw();
}
