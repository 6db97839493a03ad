// The least game view.
#include "game/screens/game_view_screen.h"

#include "engine/gfx/graphics_device.h"
#include "game/command/order_frame.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/overlay/map_overlay_pass.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/overlay/outline_ribbon_batch.h"
#include "game/map/overlay/world_march_trails.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_box_select.h"
#include "game/map/view/map_projection.h"
#include "game/screens/game_view_seams.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/map/hover_manager.h"
#include "game/world/world.h"
#include "lib/owinsys/app/device_objects.h"

namespace {

// Runs the map view as a screen: mouse events go to the box selection and to the one active
// sub-panel, key presses to the game view seams, and each frame brings the map overlays in line
// with the camera and the world. Initialize creates the outline batch on the stage's device and
// attaches the shared hover manager; Finalize undoes both and saves the camera. The stage, the
// overlay set and the hover manager are fetched anew at each use and may be absent, so they are
// checked for null first.
constexpr uint32_t kGameViewKeyRepeatBit = 1u << 30;
// The display modes of the map display refresh that concern the overlays.
constexpr std::int32_t kBaseIconDisplayMode = 4;
constexpr std::int32_t kNoTrailDisplayMode = 5;

// A result other than null also proves that the stage root and its device exist; Initialize relies
// on this when it takes the device without a check of its own.
CDeviceObjectRegistry* GameViewDeviceRegistry() {
  CStageRoot* root = GetStageRoot();
  return root != nullptr && root->GetDevice() != nullptr ? root->DeviceRegistry() : nullptr;
}

}  // namespace

CGameViewScreen::CGameViewScreen() = default;

// Covers a view destroyed without Finalize; after Finalize there is nothing left to release.
CGameViewScreen::~CGameViewScreen() { ReleaseOutlines(); }

void CGameViewScreen::FitToScreen() {
  const CSize size = GetUiHost().GetScreenSize();
  // The view and its surface get the same size in one assignment and must not drift apart.
  width = Surface()->width = size.cx;
  height = Surface()->height = size.cy;
}

bool CGameViewScreen::IsKindOf(int32_t id) const {
  return id == game_view_type::kGameView || CScreenBase::IsKindOf(id);
}

void CGameViewScreen::Initialize() {
  SetupCamera();
  // The map-outline ribbon lives on the stage's device, registered with its other objects.
  if (CDeviceObjectRegistry* registry = GameViewDeviceRegistry(); registry && !outlines_) {
    outlines_ = std::make_unique<COutlineRibbonBatch>(GetStageRoot()->GetDevice());
    // A negative result means that the registration failed. The batch is then dropped, and the
    // overlay pass receives null for the outlines. The check of outlines_ above keeps a repeated
    // Initialize from registering a second batch.
    if (registry->Add(outlines_.get()) < 0) ReleaseOutlines();
  }
  // The map's hover manager is a child of the view it serves, initialized and run with it.
  if (hover_manager* hover = GetHoverManager()) hover->AttachTo(this);
  CScreenBase::Initialize();
}

void CGameViewScreen::Finalize() {
  // The sub-panel is deactivated first, while the hover manager and the outlines are still in
  // place.
  SetActivePanel(nullptr);
  // The hover manager is shared, so it is detached only if it still belongs to this view; another
  // view may have attached it in the meantime.
  if (hover_manager* hover = GetHoverManager(); hover != nullptr && hover->GetParent() == this)
    hover->Detach();
  GetGameViewSeams().FinalizeView();
  // The next map view goes on from where the player left the camera.
  SaveCameraState();
  ReleaseOutlines();
  CScreenBase::Finalize();
}

void CGameViewScreen::ReleaseOutlines() {
  if (!outlines_) return;
  // The batch leaves the registry before it is destroyed, or the registry would keep a dangling
  // pointer. If the device is already gone, only the memory is freed.
  if (CDeviceObjectRegistry* registry = GameViewDeviceRegistry()) registry->Remove(outlines_.get());
  outlines_.reset();
}

void CGameViewScreen::Update() {
  // The seams run first, then the sub-panel, then the child widgets. The overlays come last, so
  // they show the camera and the state that this frame has produced.
  GetGameViewSeams().UpdateView();
  if (active_ != nullptr) active_->OnFrame();
  CScreenBase::Update();
  RefreshMapDisplay();
}

void CGameViewScreen::RefreshMapDisplay() {
  CMapOverlaySet* set = GetMapOverlaySet();
  CStageRoot* root = GetStageRoot();
  if (set == nullptr || root == nullptr) return;
  obgl::CDX9GraphicsDevice* device = root->GetDevice();
  // Only the projection needs the device; trails and icons are brought up to date without it.
  if (device != nullptr)
    set->FollowView(&GetActiveCamera(),
                    MakeMapScreenView(root->GetCamera(), device->GetViewport()));
  // Without a signal of the world's trail changes the trails are rebuilt every frame: 300
  // trails take about 1.5 ms.
  CWorld* world = GetWorld();
  // Mode 5 or a restricted view removes the trails, and icons survive only in mode 4. So an
  // unrestricted view in mode 4 has both, mode 0 has trails without icons, and mode 5 has neither.
  // If trails are wanted but there is no world, the set is left as it was.
  if (overlayState_.restrictedView || overlayState_.displayMode == kNoTrailDisplayMode)
    set->ClearTrails();
  else if (world != nullptr)
    BuildWorldMarchTrails(*set, *world);
  if (overlayState_.displayMode != kBaseIconDisplayMode) set->Icons().Clear();
}

// Gathers the view's state afresh for each call, so the pass sees the current scene type, camera
// distance and overlay flags.
void CGameViewScreen::DrawOverlays() {
  CMapOverlaySet* set = GetMapOverlaySet();
  CStageRoot* root = GetStageRoot();
  if (set == nullptr || root == nullptr) return;
  MapOverlayPassState state;
  state.sceneType = GetCurrentSceneType();
  // The view keeps no network target yet: no node marker carries flag B.
  state.nodeMarkers = overlayState_.nodeMarkersOn && overlayState_.nodeMarkersShown &&
                      !overlayState_.suppressNodeMarkers;
  state.world = GetWorld();
  state.restrictedView = overlayState_.restrictedView;
  state.cameraDistance = GetActiveCamera().GetDistance();
  // Null if the batch could not be created or registered.
  state.outlines = outlines_.get();
  DrawMapOverlayPass(
      root->Render().FrameState(), *set, CMapFigureList::Instance(),
      [root](CMapFigureList& figures) { root->RenderFigurePass(figures); }, state);
}

void CGameViewScreen::OnLButtonDown(const input_event& event) {
  CScreenBase::OnLButtonDown(event);
  if (CMapBoxSelect* box = GetBoxSelect()) box->OnPress({event.x, event.y});
  // The sub-panel gets every press, even one that later becomes a box drag; only the release that
  // ends the drag is kept from it.
  if (active_ != nullptr) active_->OnLButtonDown(event);
}

void CGameViewScreen::OnLButtonUp(const input_event& event) {
  CScreenBase::OnLButtonUp(event);
  // The end of a box drag is no click on the map for the sub-panel.
  bool boxDrag = false;
  if (CMapBoxSelect* box = GetBoxSelect()) {
    // The state has to be read before OnRelease, which may end the drag and change it. Both states
    // count as a drag, so a release after shift was let go is no click either.
    boxDrag = box->GetState() == box_select::State::kDragging ||
              box->GetState() == box_select::State::kShiftReleased;
    box->OnRelease({event.x, event.y});
  }
  if (active_ != nullptr && !boxDrag) active_->OnLButtonUp(event);
}

void CGameViewScreen::Draw() {
  // The selection rectangle lies under the view's panels.
  if (CMapBoxSelect* box = GetBoxSelect(); box != nullptr && IsActive())
    box->OnFrame(GetMousePosition());
  CScreenBase::Draw();
}

void CGameViewScreen::OnRButtonDown(const input_event& event) {
  CScreenBase::OnRButtonDown(event);
  if (active_ != nullptr) active_->OnRButtonDown(event);
}

void CGameViewScreen::OnRButtonUp(const input_event& event) {
  CScreenBase::OnRButtonUp(event);
  if (active_ != nullptr) active_->OnRButtonUp(event);
}

void CGameViewScreen::OnKeyDown(const input_event& event) {
  // In Windows key messages bit 30 of lparam is set if the key was already down, so the first
  // press arrives with repeat false and a held key with true.
  OnKey(event, (event.lparam & kGameViewKeyRepeatBit) != 0);
}

void CGameViewScreen::OnKeyUp(const input_event& event) {
  // Key releases go to the sub-panel alone, whereas key presses go to the seams and do not reach
  // it.
  if (active_ != nullptr) active_->OnKeyUp(event);
}

void CGameViewScreen::OnKey(const input_event& event, bool repeat) {
  GetGameViewSeams().HandleViewKey(GetEventKeyCode(event), repeat);
}

void CGameViewScreen::SetupCamera() { GetGameViewSeams().SetupDefaultCamera(); }

// Setting the same panel again does nothing, so it is not restarted. The old panel is told while
// active_ still points to it, the new one once active_ has changed. Null leaves no panel active.
// The view does not own the panel, so it must be replaced or cleared before it is destroyed.
void CGameViewScreen::SetActivePanel(CMapInputListener* panel) {
  if (panel == active_) return;
  if (active_ != nullptr) active_->OnDeactivate();
  active_ = panel;
  if (active_ != nullptr) active_->OnActivate();
}

void CGameViewScreen::MarkDirty() { GetGameViewSeams().MarkDirty(); }

void CGameViewScreen::SetInfoPanelsVisible(bool visible) {
  GetGameViewSeams().SetInfoPanelsVisible(visible);
}
