// The plain map view screen.
#include "game/screens/view/plain_map_view_screen.h"

#include "game/save/system_config.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/view/run_scene_seams.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/turn/player_view.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_accessors.h"

namespace pmv = plain_map_view;

namespace {

// A loaded game's start (just loaded, or resuming its phase) keeps the HUD shown.
bool GameStartHolds() {
  // Without a game state nothing holds the start, so the HUD parts may be hidden.
  const CGameState* state = GetGameState();
  return state != nullptr && (state->IsJustLoaded() || state->IsResumed());
}

}  // namespace

CPlainMapViewScreen::CPlainMapViewScreen(bool restoreCamera) : restoreCamera_(restoreCamera) {}

void CPlainMapViewScreen::Initialize() {
  CMainHudScreen::Initialize();
  if (!IsKaisenActive() && !GameStartHolds())
    GetMainHud().SetPartsVisible(false, pmv::kAllHudParts);
  CMainHud& hud = GetMainHud();
  if (hud.IsResumeRequested()) {
    // The command menu that takes the saved display mode comes with its issue.
    if (GetMapDisplayMode() != nullptr && hud.Part(HudSlot::kCommandMenu) != nullptr)
      SyncTopBarCommandState();
    // The request is cleared even when the display mode or the command menu is absent and nothing
    // was synchronised, so it is handled once.
    hud.SetResumeRequested(false);
  }
  OwnCamera().SetZoomOutLimit(true);
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(false);
}

void CPlainMapViewScreen::ResetCamera() {
  CMainHudScreen::ResetCamera();
  if (!restoreCamera_) return;
  const std::array<float, 7> saved =
      CSystemOptions(CSystemConfig::GetInstance().GetOptions()).GetViewState();
  CMapCameraController& camera = OwnCamera();
  // A saved distance under 1.0 marks a state without a camera. With distance 0, for example, the
  // saved target and angles are ignored as well and the code goes on to the default view.
  if (saved[pmv::kDistanceValue] >= pmv::kMinSavedDistance) {
    camera.SetTarget(Vector4{saved[0], saved[1], saved[2], saved[3]});
    camera.SetYaw(saved[pmv::kYawValue]);
    camera.SetDistance(saved[pmv::kDistanceValue]);
    camera.SetPitch(saved[pmv::kPitchValue]);
    return;
  }
  // A game's first view has no camera to come back to: it stays over the player's base.
  if (!CScreenBase::HasSavedCameraState()) return;
  camera.StopMove();
  MapCameraState state = MapCameraState::Default();
  // The default state gets the camera's present target before it is loaded, so the view returns to
  // its default form but stays over the same place on the map.
  state.target = camera.GetTarget();
  camera.LoadState(state);
  // The distance is set after the load, so that the one of zoom level 5 is what remains.
  camera.SetDistance(camera.GetZoomLevelDistance(pmv::kDefaultZoomLevel));
}

// Without the restore flag this does nothing, and the result is true in both cases.
bool CPlainMapViewScreen::OnFirstActivate() {
  if (restoreCamera_) {
    CScreenStageHost& host = GetScreenStageHost();
    host.UpdateSeason();
    host.UpdateSeason();
    ClearHoverTarget();
  }
  return true;
}

void CPlainMapViewScreen::HandleCameraKeys(const input_event& event, bool repeat) {
  IRunSceneSeams& run = GetRunSceneSeams();
  // Keys are dropped before the base class sees them, so the camera does not move outside the run
  // scene, during a field battle or once the month is over.
  if (!run.IsRunSceneCurrent() || IsKaisenActive() || run.IsMonthOver()) return;
  CMainHudScreen::HandleCameraKeys(event, repeat);
  MarkDirty();
}

std::array<float, 7> ViewStateOfCamera(const CMapCameraController& camera) {
  // The order must match the indices ResetCamera reads: target at 0 to 3, yaw at 4, pitch at 5,
  // distance at 6. Changing one side alone would put a value into the wrong camera setting.
  const MapCameraPoint& t = camera.GetTarget();
  return {float(t.x),
          float(t.y),
          float(t.z),
          float(t.w),
          float(camera.GetYaw()),
          float(camera.GetPitch()),
          float(camera.GetDistance())};
}

void StoreStrategyViewSettings() {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return;
  // This replaces the view state that ResetCamera reads when a screen with the restore flag is set
  // up.
  CSystemConfig::GetInstance().GetOptions().SetViewState(ViewStateOfCamera(view->OwnCamera()));
}
