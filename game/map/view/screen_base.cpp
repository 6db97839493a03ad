// The game view's base: its life, its frame and its stage operations.
#include "game/map/view/screen_base.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/gfx/graphics_device.h"
#include "engine/scene/camera.h"
#include "game/army/butai.h"
#include "game/core/sound/sound_manager.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/battle_camera.h"
#include "game/map/view/env_apply_steps.h"
#include "game/map/view/map_object_effects.h"
#include "game/map/view/map_picking.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/map_view_hooks.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/elements/draw_element.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/app/d3dapp.h"

namespace {

bool ScreenDrawingIsDry() {
  const obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  return device != nullptr && device->IsDrawingDry();
}

// The factor stays between kMinScrollFactor and 1.0; SetScrollFactorStep is the place that changes
// it.
double gViewScrollFactor = 1.0;
// Not owned. While it is set, GetActiveCamera hands it out in place of the view's own camera, so
// it must be set back to null before the controller is destroyed.
CKaisenCameraController* gViewFieldBattleCamera = nullptr;
CScreenStageHost* gScreenStageHost = nullptr;

// Before any view saved its camera, the saved state looks at the map's reset point.
MapCameraState InitialSavedViewCamera() {
  MapCameraState state = MapCameraState::Default();
  state.target = {screen_base::kResetTargetX, 0.0, screen_base::kResetTargetZ, 1.0};
  return state;
}

// Tells a camera that a view really saved from the initial one, which SavedViewCamera returns just
// the same. ResetCamera moves to the player's base only while this is false.
bool gViewCameraSaved = false;

MapCameraState& SavedViewCamera() {
  static MapCameraState saved = InitialSavedViewCamera();
  return saved;
}

// The views' effect channel is a mask of the stage effect system's layers, as the event
// scene's channel 32 is layer 5's: 9 steps and draws layers 0 and 3.
constexpr std::uint32_t kStageEffectChannelMask = screen_base::kStageEffectChannel;

// Below every panel of the view.
constexpr int8_t kScreenSurfaceLayer = 0;

// A child widget as large as the view was when it was built, which hands each mouse event on to
// the view unchanged. It keeps a plain reference, so it must not be used after the view is gone.
class CScreenSurface final : public widget {
 public:
  explicit CScreenSurface(CScreenBase* view)
      : widget(view, 0, 0, view->width, view->height, widget_state::kInput), view_(*view) {
    layer = kScreenSurfaceLayer;
  }
  void OnMouseMove(const input_event& event) override { view_.OnMouseMove(event); }
  void OnMouseWheel(const input_event& event) override { view_.OnMouseWheel(event); }
  void OnLButtonDown(const input_event& event) override { view_.OnLButtonDown(event); }
  void OnLButtonUp(const input_event& event) override { view_.OnLButtonUp(event); }
  void OnRButtonDown(const input_event& event) override { view_.OnRButtonDown(event); }
  void OnRButtonUp(const input_event& event) override { view_.OnRButtonUp(event); }
  void OnMButtonDown(const input_event& event) override { view_.OnMButtonDown(event); }
  void OnMButtonUp(const input_event& event) override { view_.OnMButtonUp(event); }
  void OnRButtonDblClk(const input_event& event) override { view_.OnRButtonDblClk(event); }
  void OnLButtonRepeat() override { view_.OnLButtonRepeat(); }
  void OnRButtonRepeat() override { view_.OnRButtonRepeat(); }
  void OnMButtonRepeat() override { view_.OnMButtonRepeat(); }

 private:
  CScreenBase& view_;
};

// Integer division drops the part within the cell: x = 1,023 is in cell 0, 1,024 in cell 1 and
// 2,500 in cell 2.
MapCell ScreenCellOfPoint(MapPoint point) {
  return {point.x / kUnitPointsPerCell, point.y / kUnitPointsPerCell};
}

}  // namespace

Matrix44 BuildOrthoProjection(float width, float height, float nearZ, float farZ,
                              std::uint32_t flags, float scale) {
  Matrix44 m{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m(r, c) = 0.0f;
  m(0, 0) = 2.0f / width;
  m(1, 1) = 2.0f / height;
  // With bit 2 set, depth runs from 0 at view z = -nearZ to 1 at -farZ. For near 1 and far 101
  // both terms are -0.01, so z = -1 gives 0 and z = -101 gives 1.
  if ((flags & 2u) != 0) {
    m(2, 2) = 1.0f / (nearZ - farZ);
    m(3, 2) = nearZ / (nearZ - farZ);
  } else {
    m(2, 2) = (nearZ + farZ) / ((nearZ - farZ) * farZ);
    m(3, 2) = 2.0f * nearZ * farZ / ((nearZ - farZ) * farZ);
  }
  // The result's w is 1 / scale, so the division by w multiplies the picture by scale: a scale of
  // 2 gives w = 0.5 and doubles x and y, and depth with them. The scale must not be zero.
  m(3, 3) = scale == 1.0f ? 1.0f : 1.0f / scale;
  return m;
}

// Halving twice from 1.0 gives 0.25, and two doublings lead back to exactly 1.0, where a further
// one changes nothing.
void SetScrollFactorStep(bool halve) {
  // Halved without a floor the factor reaches 0 after some thousand presses, and no press
  // of R brings scrolling back.
  gViewScrollFactor = halve ? std::max(gViewScrollFactor * 0.5, kMinScrollFactor)
                            : std::min(gViewScrollFactor * 2.0, 1.0);
}
double GetScrollFactor() { return gViewScrollFactor; }

void SetFieldBattleCamera(CKaisenCameraController* camera) { gViewFieldBattleCamera = camera; }
CKaisenCameraController* GetFieldBattleCamera() { return gViewFieldBattleCamera; }

// ---- CScreenStageHost ----------------------------------------------------------------------

CScreenStageHost::~CScreenStageHost() = default;

// Null while no stage root exists; PostUpdate then skips the camera step and PlaceSoundListener
// leaves the listener alone.
obgl::CCamera* CScreenStageHost::StageCamera() {
  CStageRoot* root = GetStageRoot();
  return root != nullptr ? &root->GetCamera() : nullptr;
}

void CScreenStageHost::UpdateSeason() {
  CStageRoot* root = GetStageRoot();
  if (root != nullptr && root->Render().Built() != 0) root->Render().UpdateSeason(0);
}

void CScreenStageHost::UpdateRenderer(bool viewChanged, bool pictureMayChange) {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr) return;
  // Before the map is built there is nothing the renderer could bring up to date.
  if (root->Render().Built() != 0) {
    if (viewChanged) {
      // Visibility depends on the camera, so it is worked out again just when the view changed,
      // and before Update brings the renderer up to date with it.
      root->Render().RefreshVisibility(root->GetCamera());
      ApplyEnvFog();
    }
    root->Render().Update();
  }
  // The shadow worker fits this frame's light to the camera just placed while the game steps;
  // RenderFrame waits for it.
  if (pictureMayChange)
    root->PrepareShadowMap();
  else
    root->ForgetShadowJob();
}

void CScreenStageHost::UpdateEnvironment(double seconds) {
  static_cast<void>(seconds);
  CStageRoot* root = GetStageRoot();
  if (root == nullptr) return;
  root->Render().AdvanceEffectClock();
  ApplyEnvironmentSteps();
}

void CScreenStageHost::RenderFrame() {
  CStageRoot* root = GetStageRoot();
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (root == nullptr || device == nullptr) return;
  // The fit posted at the frame's update reaches the mapper before the shadow pass draws; a
  // failed wait leaves the mapper as the last frame left it. An update that expected the held
  // picture posted none: the fit is made now, for what this frame draws.
  if (!root->TakeShadowJobPrepared()) root->PrepareShadowMap();
  root->WaitShadowWorker();
  root->Render().PrepareFrame();
  root->BeginFrameTargets(device);
  root->RenderFrame(device);
}

void CScreenStageHost::FinishFrame() {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr || obgl::CDX9GraphicsDevice::GetDevice() == nullptr) return;
  root->PostEffect().Resolve(nullptr);
  root->Render().FinishFrame();
}

void CScreenStageHost::StepEffects(double seconds, std::int32_t cameraChange) {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr) return;
  root->Effects().Update(cameraChange != 0, &root->GetCamera(), float(seconds),
                         kStageEffectChannelMask);
}

void CScreenStageHost::DrawEffects() {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr) return;
  // The view draws the effects amid the interface's 2D phase, but they are 3D draws with the
  // stage's programs and depth: the phase is left around them and begun again after, so the
  // widgets drawn next get the 2D states back rather than the effects' programs (with those
  // bound no widget left a pixel).
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  // The 2D phase is begun again only if it was open on entry, so a call from outside it leaves the
  // device outside it.
  const bool in2D = device != nullptr && device->In2D();
  if (in2D) device->End2D();
  root->Effects().Submit(&root->GetCamera(), kStageEffectChannelMask);
  root->Effects().Draw(kStageEffectChannelMask);
  if (in2D && device->Begin2D()) ResetUiRenderStates();
}

void CScreenStageHost::SetClearColour(std::uint32_t argb) {
  if (od3d_app* app = od3d_app::GetInstance()) app->m_background_colour = argb;
}

std::int32_t CScreenStageHost::FrameTimeMs() {
  od3d_app* app = od3d_app::GetInstance();
  return app != nullptr ? app->FrameTimeMs() : 0;
}

bool CScreenStageHost::IsWindowActive() {
  od3d_app* app = od3d_app::GetInstance();
  return app != nullptr && app->IsActive();
}

float CScreenStageHost::GroundHeight(double x, double z) {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr) return 0.0f;
  // The height is read by converting the position to a world point and back with the terrain's
  // height. World points are 5 / 1,024 units apart, about 0.005, so x and z are rounded to that
  // grid for the lookup and only y is returned.
  const Vector4 world = MapPointToWorld(
      root->Render(), WorldToUnitPoint(Vector4{float(x), 0.0f, float(z), 1.0f}), false);
  return world.y;
}

Vector4 CScreenStageHost::CellToWorld(MapCell cell) {
  if (CStageRoot* root = GetStageRoot()) return MapCellToWorld(root->Render(), cell);
  // Without a stage the cell's centre at height 0 still serves: cell (2, 3) gives x = 12.5 and z =
  // 17.5.
  return {(float(cell.x) + 0.5f) * kMapCellSize, 0.0f, (float(cell.y) + 0.5f) * kMapCellSize, 1.0f};
}

CShisetsuObj* CScreenStageHost::FacilityAt(CPoint point) {
  CStageRoot* root = GetStageRoot();
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  CWorld* world = GetWorld();
  // The pick needs the camera, the viewport, the world's facilities and a built map; without one
  // of them the answer is null, the same as for a point with no facility.
  if (root == nullptr || device == nullptr || world == nullptr || root->Render().Built() == 0)
    return nullptr;
  const MapScreenView view = MakeMapScreenView(root->GetCamera(), device->GetViewport());
  return PickFacilityAtPoint(*world, root->Render(), view, point.x, point.y, nullptr).facility;
}

std::vector<CButai*> CScreenStageHost::UnitsAt(CPoint point) {
  std::vector<CButai*> units;
  CStageRoot* root = GetStageRoot();
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  MapObjectDisplay& display = GetObjectDisplay();
  if (root == nullptr || device == nullptr || !display.IsInitialised()) return units;
  // The display tests its markers and figures in the projection's square, not in pixels.
  const obgl::S_DX9_GD_VIEWPORT viewport = device->GetViewport();
  // The conversion scales by the viewport's size, so an empty viewport ends here with no units.
  // The viewport's origin is taken off the point below because the conversion expects pixels
  // relative to it.
  if (viewport.width <= 0 || viewport.height <= 0) return units;
  float x = 0.0f;
  float y = 0.0f;
  ScreenPointToProjected(float(point.x - viewport.x), float(point.y - viewport.y),
                         float(viewport.width), float(viewport.height), &x, &y);
  // CollectUnderCursor takes no point of its own, so the cursor has to be set on the shared
  // display first. The display keeps that cursor after this call.
  display.SetCursor(x, y, root->GetCamera());
  display.CollectUnderCursor(units, nullptr, -1);
  return units;
}

bool CScreenStageHost::IsUnitShown(const CButai* unit) {
  MapObjectDisplay& display = GetObjectDisplay();
  return unit != nullptr && display.IsInitialised() && display.FindShown(unit) != nullptr;
}

bool CScreenStageHost::MapCellAt(CPoint point, MapCell* cell) {
  CStageRoot* root = GetStageRoot();
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (root == nullptr || device == nullptr || root->Render().Built() == 0) return false;
  const MapScreenView view = MakeMapScreenView(root->GetCamera(), device->GetViewport());
  Vector4 ground{};
  // A point that misses the ground or a cell that is not visible answers false and leaves *cell
  // untouched. The caller may pass null to ask only whether there is a cell.
  if (!PickGroundAtScreen(view, root->Render(), point.x, point.y, &ground)) return false;
  const MapCell at = ScreenCellOfPoint(WorldToUnitPoint(ground));
  if (!IsMapCellVisible(root->Render(), at)) return false;
  if (cell != nullptr) *cell = at;
  return true;
}

// Returns the host that was installed before, so a caller can put it back; null selects the
// default host. The pointer is not owned and has to stay valid while installed.
CScreenStageHost* SetScreenStageHost(CScreenStageHost* host) {
  return std::exchange(gScreenStageHost, host);
}

CScreenStageHost& GetScreenStageHost() {
  static CScreenStageHost stageRoot;
  return gScreenStageHost != nullptr ? *gScreenStageHost : stageRoot;
}

// ---- CScreenBase -----------------------------------------------------------------------------

CScreenBase::CScreenBase() { surface_ = new CScreenSurface(this); }

CScreenBase::~CScreenBase() = default;

bool CScreenBase::IsKindOf(int32_t id) const {
  return id == screen_base::kTypeId || CGameScreenWindow::IsKindOf(id);
}

void CScreenBase::Initialize() {
  // When OnFirstActivate refuses, the camera is not placed and active_ is not set, so PostUpdate's
  // stage work, RenderStage and the effects are skipped while the input state below is still
  // reset.
  if (OnFirstActivate()) {
    ResetCamera();
    OnActivate2();
    OnActivate3();
    if (CMapObjectEffects* effects = GetMapObjectEffects()) effects->Activate();
    active_ = 1;
  }
  if (CSoundManager* sound = GetSoundManager()) {
    // The settings are read by position, so the order of the table's eight values has to match the
    // calls below.
    const float* v = screen_base::kSound3DSettings;
    sound->SetMaxDistance(v[0]);
    sound->SetMinDistance(v[1]);
    sound->SetFalloffLimit(v[2]);
    sound->SetRolloff(v[3]);
    sound->SetPlacedVolume(v[4]);
    sound->SetPanRight(v[5]);
    sound->SetPanLeft(v[6]);
    sound->SetMinGain(v[7]);
  }
  PlaceSoundListener();
  lastCursor_ = GetMousePosition();
  cameraInputEnabled_ = 1;
  objectDragAllowed_ = 1;
  stagePassesEnabled_ = 1;
  // A view that is initialized again must not go on with a scroll, a held key or a drag from its
  // earlier use.
  edgeScrolling_ = keyScrolling_ = 0;
  keyRight_ = keyLeft_ = keyForward_ = keyBack_ = 0;
  panDragging_ = objectDragging_ = rotating_ = 0;
  leftPress_ = {-1, -1};
  CGameScreenWindow::Initialize();
}

void CScreenBase::Finalize() {
  GetScreenStageHost().SetClearColour(screen_base::kFinalClearColour);
  // A view that replaces this one as the root goes on with its camera at once: the scene
  // may fly or zoom the root's camera before the new view's first update initializes it.
  if (CScreenBase* next = GetRootScreenBase();
      next != nullptr && next != this && (next->state & widget_state::kInitialized) == 0) {
    // The flag makes the next view's ResetCamera return at once, which would otherwise load the
    // saved camera over the state copied here. A next view that is already initialized keeps its
    // own camera.
    next->camera_.LoadState(camera_.State());
    next->cameraHandedOver_ = true;
  }
  active_ = 0;
  CGameScreenWindow::Finalize();
}

void CScreenBase::Update() {
  lastCursor_ = GetMousePosition();
  ApplyPanGlide();
  CGameScreenWindow::Update();
}

void CScreenBase::PostUpdate() {
  if (active_ != 0) {
    CScreenStageHost& host = GetScreenStageHost();
    const double seconds = host.FrameTimeMs() / 1000.0;
    // The keys move the camera before its Update below, so a key press shows in the same frame.
    // They are ignored while a map object is dragged.
    if (cameraInputEnabled_ != 0 && objectDragging_ == 0) UpdateKeyCamera(seconds);
    CMapCameraController& camera = GetActiveCamera();
    viewChanged_ = false;
    if (obgl::CCamera* stageCamera = host.StageCamera()) {
      // The changed flag is taken before Update runs, and a view change then forces it to 1.
      // UpdateStageEffects hands this value to the effect system, so it relies on PostUpdate
      // having run first.
      cameraChange_ = camera.State().changed;
      viewChanged_ = camera.Update(*stageCamera);
      if (viewChanged_) {
        // A move made by the field battle's camera is reported as no move of the map view.
        GetMapViewHooks().SetSceneMapViewMoved(GetFieldBattleCamera() == nullptr);
        // The renderer's visibility is refreshed before OnViewChanged, so an override finds it
        // matching the new camera. The listener follows the camera here too, as it is otherwise
        // placed only in Initialize.
        host.UpdateRenderer(true, true);
        OnViewChanged();
        PlaceSoundListener();
        cameraChange_ = 1;
        viewChangedSinceTaken_ = true;
      } else {
        GetMapViewHooks().SetSceneMapViewMoved(false);
        // StagePictureMayChange only looks at the change flags and clears none, so asking here
        // does not use up a change that TakeStagePictureChanged has yet to report.
        host.UpdateRenderer(false, StagePictureMayChange());
      }
    }
    CollectBattleDrawLists(seconds);
    if (CMapObjectEffects* effects = GetMapObjectEffects()) effects->Update(float(seconds));
    UpdateEnvironment(seconds);
  }
  CGameScreenWindow::PostUpdate();
}

std::optional<CScreenBase::StageNow> CScreenBase::StageShowsNow() const {
  CStageRoot* root = GetStageRoot();
  if (active_ == 0 || root == nullptr || root->Render().Built() == 0) return std::nullopt;
  const MapObjectDisplay& units = GetObjectDisplay();
  const bool moving = GetFieldBattleCamera() != nullptr ||
                      (units.IsInitialised() && units.ShowsUnits(root->GetCamera()));
  // The look pairs the renderer's address with its change count, so another renderer that happens
  // to have the same count still compares as different.
  return StageNow{{&root->Render(), root->Render().LookChanges()}, moving};
}

bool CScreenBase::TakeStagePictureChanged() {
  // Asking clears the flag, even when there is no built stage and the answer is false. One caller
  // per frame should ask, as a second one would miss the change.
  const bool viewMoved = std::exchange(viewChangedSinceTaken_, false);
  const std::optional<StageNow> now = StageShowsNow();
  if (!now) return false;
  // The exchange stores the new look and yields the old one, so the comparison is true once for
  // each change.
  const bool lookChanged = std::exchange(takenLook_, now->look) != now->look;
  // The ask after the last unit left the view (or the battle ended) draws the map once more,
  // without them.
  const bool movedBefore = std::exchange(movingTaken_, now->moving);
  // The exchanges above stand in statements of their own because || stops at the first true
  // operand and would leave the later ones with old values. With units shown on two asks and then
  // gone, the answers are true, true, true and then false.
  return viewMoved || lookChanged || now->moving || movedBefore;
}

bool CScreenBase::StagePictureMayChange() const {
  const std::optional<StageNow> now = StageShowsNow();
  // Without a built stage nothing is known of the picture: as if it changed.
  if (!now) return true;
  return viewChangedSinceTaken_ || takenLook_ != now->look || now->moving || movingTaken_;
}

bool CScreenBase::TakeStageEffectsShown() {
  CStageRoot* root = GetStageRoot();
  // The exchange has to stay on the left of ||: with shown first, a playing effect would end the
  // expression before the flag is stored, and the last draw without effects would be missed.
  const bool shown = active_ != 0 && root != nullptr && root->Effects().HasPlayingEffects();
  // The ask after the last effect went draws once more, without it.
  return std::exchange(effectsShownTaken_, shown) || shown;
}

bool CScreenBase::StageEffectsStarting() const {
  CStageRoot* root = GetStageRoot();
  return active_ != 0 && root != nullptr && root->Effects().HasStartingEffects();
}

void CScreenBase::ResetCamera() {
  // The camera came from the view before this one in Finalize, and loading the saved state would
  // make the picture jump.
  if (cameraHandedOver_) return;
  CScreenStageHost& host = GetScreenStageHost();
  const double x = screen_base::kResetTargetX;
  const double z = screen_base::kResetTargetZ;
  camera_.SetTarget(MapCameraPoint{x, host.GroundHeight(x, z), z, 1.0});
  camera_.LoadState(SavedViewCamera());
  // A game's first view starts over the player's own base.
  if (gViewCameraSaved) return;
  if (const CGameState* state = GetGameState())
    if (const CKyoten* base = state->GetPlayerKyoten()) LookAtBase(base);
}

bool CScreenBase::OnFirstActivate() {
  GetScreenStageHost().UpdateSeason();
  return true;
}

void CScreenBase::UpdateEnvironment(double seconds) {
  CScreenStageHost& host = GetScreenStageHost();
  host.UpdateEnvironment(seconds);
  // Finalize writes another colour to the same field of the application, so the map's colour is
  // set again in each active frame.
  host.SetClearColour(screen_base::kMapClearColour);
}

// Both the frame's update and the LookAt methods go through here, so during a field battle they
// steer the battle's camera and leave camera_ where it was.
CMapCameraController& CScreenBase::GetActiveCamera() {
  if (CKaisenCameraController* battle = GetFieldBattleCamera()) return *battle;
  return camera_;
}

void CScreenBase::SaveCameraState() {
  // Saves the view's own camera and not the active one, so a battle's camera never becomes the
  // saved state.
  camera_.SaveState(&SavedViewCamera());
  gViewCameraSaved = true;
}
const MapCameraState& CScreenBase::SavedCameraState() { return SavedViewCamera(); }
bool CScreenBase::HasSavedCameraState() { return gViewCameraSaved; }
void CScreenBase::ClearSavedCameraState() {
  // The state and the flag are reset together; the next ResetCamera then starts over the player's
  // base again.
  SavedViewCamera() = InitialSavedViewCamera();
  gViewCameraSaved = false;
}

void CScreenBase::LookAtWorld(const Vector4& world) {
  Vector4 target = world;
  // The height passed in is ignored and replaced by the ground's, so the camera's target rests on
  // the terrain.
  target.y = GetScreenStageHost().GroundHeight(world.x, world.z);
  GetActiveCamera().SetTarget(target);
}

void CScreenBase::LookAtCell(MapCell cell) {
  GetActiveCamera().SetTarget(GetScreenStageHost().CellToWorld(cell));
}

void CScreenBase::LookAtMapObject(const CMapObject* object) {
  if (object == nullptr) return;
  // The target is the centre of the object's cell and not its exact position; two objects in one
  // cell give the same view.
  LookAtCell(ScreenCellOfPoint(object->GetPosition()));
}

Vector4 MapObjectToWorld(const CMapObject& object) {
  return GetScreenStageHost().CellToWorld(ScreenCellOfPoint(object.GetPosition()));
}

void CScreenBase::LookAtBase(const CKyoten* base) { LookAtMapObject(base); }

void CScreenBase::LookAtUnit(const CButai* unit) { LookAtMapObject(unit); }

void CScreenBase::InvalidateCamera() {
  if (CScreenBase* view = GetRootScreenBase()) {
    MapCameraState state;
    // The state is copied out and loaded back with only forceUpdate altered, so the camera keeps
    // its place. It acts on the root view's active camera, which may be the battle's, and does
    // nothing when the root is no such view.
    view->GetActiveCamera().SaveState(&state);
    state.forceUpdate = 1;
    view->GetActiveCamera().LoadState(state);
  }
}

void CScreenBase::RenderStage() {
  if (active_ == 0) return;
  CScreenStageHost& host = GetScreenStageHost();
  // The overlays have to come between these two host calls: RenderFrame sets up the frame's
  // targets, and FinishFrame resolves the post effects, after which a drawing would no longer be
  // part of the resolved picture.
  host.RenderFrame();
  DrawOverlays();
  host.FinishFrame();
}

// A dry drawing (the toolkit's test whether its drawing changed) neither steps nor draws them.
void CScreenBase::UpdateStageEffects() {
  if (active_ == 0 || ScreenDrawingIsDry()) return;
  CScreenStageHost& host = GetScreenStageHost();
  host.StepEffects(host.FrameTimeMs() / 1000.0, cameraChange_);
}

void CScreenBase::DrawStageEffects() {
  if (active_ != 0 && !ScreenDrawingIsDry()) GetScreenStageHost().DrawEffects();
}

CRect CScreenBase::FitElementToScreen(std::int32_t w, std::int32_t h) {
  const CSize screen = GetUiHost().GetScreenSize();
  const std::int32_t W = screen.cx;
  const std::int32_t H = screen.cy;
  // An element without a size fills the screen, which also keeps the divisions below from dividing
  // by zero.
  if (w <= 0 || h <= 0) return CRect(0, 0, W, H);
  // The larger of the two ratios is used, so the element covers the screen and its excess is cut
  // off equally on both sides. On 1,920 x 1,080 a 1,024 x 768 element has ratios 1.875 and 1.41:
  // it becomes 1,440 high and starts at y = -180.
  if (double(W) / w > double(H) / h) {
    const std::int32_t height = std::int32_t(double(h) * W / w);
    const std::int32_t y = (H - height) / 2;
    return CRect(0, y, W, y + height);
  }
  const std::int32_t width = std::int32_t(double(w) * H / h);
  const std::int32_t x = (W - width) / 2;
  return CRect(x, 0, x + width, H);
}

void CScreenBase::PlaceSoundListener() {
  CSoundManager* sound = GetSoundManager();
  obgl::CCamera* camera = GetScreenStageHost().StageCamera();
  if (sound == nullptr || camera == nullptr) return;
  const Vector4& e = camera->eye;
  const Vector4& t = camera->target;
  sound->SetListenerPosition(e.x, e.y, e.z);
  double fx = t.x - e.x;
  double fy = t.y - e.y;
  double fz = t.z - e.z;
  const double length = std::sqrt(fx * fx + fy * fy + fz * fz);
  // With the eye on the target there is no direction to normalize, so a fixed one is used. The
  // steps below turn it into the up vector (0, 0.71, 0.71), which is perpendicular to it.
  if (length <= 1e-6) {
    fx = 0.0;
    fy = 1.0;
    fz = -1.0;
  } else {
    fx /= length;
    fy /= length;
    fz /= length;
  }
  double h = std::sqrt(fx * fx + fz * fz);
  // A forward vector with no horizontal part would divide by zero below.
  if (h <= 1e-6) h = 1.0;
  // Up is the vertical axis with its part along the forward vector taken away. A forward of (0.6,
  // -0.8, 0) has h = 0.6 and gives (0.8, 0.6, 0), which is perpendicular to it.
  double ux = -fy * fx / h;
  double uy = h;
  double uz = -fz * fy / h;
  const double up = std::sqrt(ux * ux + uy * uy + uz * uz);
  ux /= up;
  uy /= up;
  uz /= up;
  sound->SetListenerOrientation(obsl::SVector4{float(fx), float(fy), float(fz), 0.0f},
                                obsl::SVector4{float(ux), float(uy), float(uz), 0.0f});
  // The scale grows with the distance from eye to target, so it follows the zoom.
  sound->SetDistanceScale(float(length) * screen_base::kListenerDistanceScale);
}

CScreenBase* GetRootScreenBase() {
  widget* root = GetRootWidget();
  // The cast relies on the type id: CScreenBase::IsKindOf accepts it, and a root widget of another
  // kind gives null. Callers have to expect null.
  return root != nullptr && root->IsKindOf(screen_base::kTypeId) ? static_cast<CScreenBase*>(root)
                                                                 : nullptr;
}
