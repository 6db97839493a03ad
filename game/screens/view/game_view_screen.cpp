// The game-view screen base: its process-wide state, its frame, its input forwarding to the
// active sub-panel, the command pick, the tooltip and the map-input lock.
#include "game/screens/view/game_view_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/gfx/graphics_device.h"
#include "game/army/butai.h"
#include "game/command/order_frame.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/overlay/map_overlay_pass.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/overlay/outline_ribbon_batch.h"
#include "game/map/route/route_overlay_view.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_box_select.h"
#include "game/map/view/map_projection.h"
#include "game/save/save_in_progress.h"
#include "game/save/system_config.h"
#include "game/screens/guide/map_object_selection.h"
#include "game/screens/hud/hud_ui_answers.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/map_display_mode_apply.h"
#include "game/screens/view/game_view_companions.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/dialogs/tooltip_box.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/shape_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/resources/ui_font.h"
#include "game/ui/shared/screen_effect_task_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "lib/owinsys/app/device_objects.h"
#include "platform/win/window.h"

namespace {

constexpr std::uint32_t kGameViewKeyRepeatBit = 1u << 30;
// The display modes of the map display refresh that concern the overlays.
// The screen-effect tasks' modes that keep the labels and markers while a dialog locks the
// map: the first shows them, the third withholds the labels that option 51 would keep.
constexpr std::int32_t kEffectTasksShowMode = 1;
constexpr std::int32_t kEffectTasksHideMode = 3;

// The map object a click picked: the unit, or the base or tribe of the building.
CMapObject* ClickedMapObject(const CEntityRef& picked) {
  if (CButai* unit = picked.GetButaiRaw()) return unit;
  const CShisetsuObj* facility = picked.GetShisetsuObjRaw();
  if (facility == nullptr) return nullptr;
  if (CKyoten* base = facility->GetKyotenIfBaseKind()) return base;
  return facility->GetOwnerKokujin();
}

// What lives for the process: the game views alive in the order they were made, the lock
// count and the three flags of the views.
struct GameViewProcessState {
  std::vector<CGameViewScreen*> alive;
  std::int32_t lockCount = 0;
  std::uint8_t dialogHudHide = 1;
  bool photoPanel = false;
  bool cover = false;
};

GameViewProcessState& GameViews() {
  static GameViewProcessState state;
  return state;
}

CDeviceObjectRegistry* GameViewDeviceRegistry() {
  CStageRoot* root = GetStageRoot();
  return root != nullptr && root->GetDevice() != nullptr ? root->DeviceRegistry() : nullptr;
}

std::int32_t EffectTasksMode() {
  screen_effect_task_manager* tasks = GetScreenEffectTaskManager();
  return tasks != nullptr ? tasks->GetMode() : 0;
}

// The labels stay over a locked map when the screen effects show them, or when option 51
// keeps them and the effects do not withhold them.
bool LabelsShownUnderDialog() {
  const std::int32_t mode = EffectTasksMode();
  if (mode == kEffectTasksShowMode) return true;
  return CSystemConfig::GetInstance().GetOptions().Get(game_view::kLabelsUnderDialogOption) == 1 &&
         mode != kEffectTasksHideMode;
}

bool IsRepeatedKey(const input_event& event) { return (event.lparam & kGameViewKeyRepeatBit) != 0; }

// The widget that takes the hover, followed up through the parents it passes events to.
const widget* HoveredWidgetOwner() {
  const widget* w = GetHoveredWidget();
  while (w != nullptr && w->HasState(widget_state::kPassToParent) && w->GetParent() != nullptr)
    w = w->GetParent();
  return w;
}

double DistanceSquared(const Vector4& a, const MapCameraPoint& b) {
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// ---- the tooltip ------------------------------------------------------------------------------

CGameViewTooltip::CGameViewTooltip(widget* parent) : transition_widget(parent, 0, 0, 0, 0, 0) {
  widget::SetHidden(true);
}

CGameViewTooltip::~CGameViewTooltip() = default;

void CGameViewTooltip::Finalize() {
  elements_.clear();
  transition_widget::Finalize();
}

void CGameViewTooltip::SetText(const char* text) {
  text_ = text != nullptr ? text : "";
  const ui_font* font = GetUiFont();
  const TextSize measured = font != nullptr ? font->Measure(text_.c_str(), kTooltipTextFlags)
                                            : TextSize{std::int32_t(text_.size()) * 7, 13};
  SetSizeAndHome(CSize(measured.cx + kTooltipPadding, measured.cy + kTooltipPadding));
  state |= widget_state::kLayoutPending;
}

void CGameViewTooltip::Rebuild() {
  elements_.clear();
  if (text_.empty()) return;
  const CPoint at = GetAbsolutePosition();
  elements_.push_back(std::make_unique<shape_element>(at, shape_kind::triangle_strip, 0, 0, width,
                                                      height, kTooltipBackground));
  elements_.push_back(std::make_unique<text_element>(
      text_.c_str(), float(at.x), float(at.y), float(width), float(height), kTooltipTextFlags, 35));
  for (const std::unique_ptr<draw_element>& element : elements_) {
    element->SetAlpha(std::uint8_t(std::clamp(alpha * 2, 0, 255)));
    element->Layout(nullptr);
  }
}

void CGameViewTooltip::PostUpdate() {
  if ((state & (widget_state::kUpdated | widget_state::kGeometryChanged)) != 0) Rebuild();
  transition_widget::PostUpdate();
}

void CGameViewTooltip::Draw() {
  if (widget::IsActive())
    for (const std::unique_ptr<draw_element>& element : elements_) element->Draw();
  transition_widget::Draw();
}

// ---- construction ---------------------------------------------------------------------------

CGameViewScreen::CGameViewScreen() {
  state |= widget_state::kDoubleClick;
  GameViews().alive.push_back(this);
}

CGameViewScreen::~CGameViewScreen() {
  // The newest view still alive is the current one, whichever of them goes first.
  std::erase(GameViews().alive, this);
  // A view that goes without its finalisation leaves the route overlay no host behind.
  ReleaseRouteOverlay(*this);
  ReleaseOutlines();
}

CGameViewScreen* CGameViewScreen::Current() {
  const std::vector<CGameViewScreen*>& alive = GameViews().alive;
  return alive.empty() ? nullptr : alive.back();
}

std::int32_t CGameViewScreen::InstanceCount() { return std::int32_t(GameViews().alive.size()); }
void CGameViewScreen::SetDialogHudHide(std::uint8_t on) { GameViews().dialogHudHide = on; }
std::uint8_t CGameViewScreen::GetDialogHudHide() { return GameViews().dialogHudHide; }
void CGameViewScreen::SetCoverFlag(bool on) { GameViews().cover = on; }
bool CGameViewScreen::GetCoverFlag() { return GameViews().cover; }
void CGameViewScreen::SetPhotoPanelFlag(bool on) { GameViews().photoPanel = on; }

bool CGameViewScreen::IsKindOf(int32_t id) const {
  return id == game_view_type::kGameView || CScreenBase::IsKindOf(id);
}

void CGameViewScreen::FitToScreen() {
  const CSize size = GetUiHost().GetScreenSize();
  width = Surface()->width = size.cx;
  height = Surface()->height = size.cy;
  PlaceEdgeMarkers();
}

void CGameViewScreen::PlaceEdgeMarkers() {
  for (std::int32_t side = 0; side < 2; ++side) {
    image_element* marker = edgeMarkers_[side].get();
    if (marker == nullptr) continue;
    const std::int32_t w = marker->GetNaturalWidth();
    const std::int32_t h = marker->GetNaturalHeight();
    marker->SetPosition(float(side == 0 ? 0 : width - w), float((height - h) / 2));
    marker->Layout(nullptr);
  }
}

// ---- life ----------------------------------------------------------------------------------

void CGameViewScreen::Initialize() {
  PreInitialize();
  host_.SetOwner(this);
  host_.SetVisible(true);
  host_.BuildPages(this);
  infoPanelsEnabled_ = 1;
  if (tooltip_ == nullptr) tooltip_ = new CGameViewTooltip(this);
  GameViewCompanions& companions = GetGameViewCompanions();
  if (companions.labels != nullptr) companions.labels->OnScreenCreated(*this);
  for (IMapFocusController* focus : companions.focus)
    if (focus != nullptr) focus->Attach(*this);
  if (edgeMarkers_[0] == nullptr) {
    edgeMarkers_[0] = std::make_unique<image_element>(game_view::kLeftEdgeMarker);
    edgeMarkers_[1] = std::make_unique<image_element>(game_view::kRightEdgeMarker);
    PlaceEdgeMarkers();
  }
  // The map-outline ribbon lives on the stage's device, registered with its other objects.
  if (CDeviceObjectRegistry* registry = GameViewDeviceRegistry(); registry && !outlines_) {
    outlines_ = std::make_unique<COutlineRibbonBatch>(GetStageRoot()->GetDevice());
    if (registry->Add(outlines_.get()) < 0) ReleaseOutlines();
  }
  BindRouteOverlay(*this);
  CScreenBase::Initialize();
}

void CGameViewScreen::Finalize() {
  // A running route pick gives the sub-panel back before the view resets its panels.
  ReleaseRouteOverlay(*this);
  edgeMarkers_[0].reset();
  edgeMarkers_[1].reset();
  GameViewCompanions& companions = GetGameViewCompanions();
  for (IMapFocusController* focus : companions.focus)
    if (focus != nullptr) focus->Detach();
  if (companions.replies != nullptr) companions.replies->CloseAll();
  host_.SetOwner(this);
  host_.SetVisible(false);
  host_.ForgetPages();
  ClearHoverTarget();
  ClearMapSelection();
  infoPanelsEnabled_ = 0;
  ResetActivePanel();
  // The next map view goes on from where the player left the camera.
  SaveCameraState();
  ReleaseOutlines();
  CScreenBase::Finalize();
}

void CGameViewScreen::ReleaseOutlines() {
  if (!outlines_) return;
  if (CDeviceObjectRegistry* registry = GameViewDeviceRegistry()) registry->Remove(outlines_.get());
  outlines_.reset();
}

// ---- the frame -------------------------------------------------------------------------------

void CGameViewScreen::Update() {
  nodeMarkerSuppression_ = 0;
  // While a save writes the world on its thread, or a load rewrites it, the view leaves its
  // per-frame work.
  if (widget::IsActive() && GetSaveInProgress() == 0 && GetWorldLoadInProgress() == 0) {
    if (mapOffMode_ == 0 && relayoutRequest_ != 0) {
      RelayoutHud();
      relayoutRequest_ = 0;
    }
    GameViewCompanions& companions = GetGameViewCompanions();
    if (panelMapMode_ == 0)
      for (IMapFocusController* focus : companions.focus)
        if (focus != nullptr) focus->Update();
    if (companions.replies != nullptr) companions.replies->Update();
    active_->Refresh();
  }
  CScreenBase::Update();
}

void CGameViewScreen::PostUpdate() {
  GameViewProcessState& views = GameViews();
  if (!widget::IsActive() || views.photoPanel) {
    CGameScreenWindow::PostUpdate();
    return;
  }
  if (views.cover || GetWorldLoadInProgress() != 0) {
    CScreenBase::PostUpdate();
    return;
  }
  CScreenBase::PostUpdate();
  GameViewCompanions& companions = GetGameViewCompanions();
  if (companions.battleLayer != nullptr) companions.battleLayer->OnPostUpdate();
  if (!IsKaisenActive() && panelMapMode_ == 0)
    for (IMapFocusController* focus : companions.focus)
      if (focus != nullptr) focus->Update();
  RefreshMapDisplay();
  if (ViewChanged() && infoPanelsEnabled_ != 0) host_.MarkDirty();
  DecideHover();
  UpdateRouteOverlay(*this);
  if (companions.labels != nullptr) companions.labels->Update();
  if (companions.replies != nullptr) companions.replies->PostUpdate();
  if (companions.photo != nullptr) companions.photo->Update();
  if (edgeMarkerAlpha_ != 0)
    for (const std::unique_ptr<image_element>& marker : edgeMarkers_)
      if (marker != nullptr) {
        marker->SetAlpha(edgeMarkerAlpha_);
        marker->Layout(nullptr);
      }
  if (infoPanelsEnabled_ != 0) {
    host_.Update(GetActiveCamera(), GetMousePosition());
    tracker_.SetHovered(host_.Current());
    tracker_.UpdateFeedback(GetActiveCamera());
  } else if (!IsKaisenActive()) {
    FollowNodeUnderMouse();
  }
  ApplyHoverTarget();
}

void CGameViewScreen::FollowNodeUnderMouse() {
  const CPoint mouse = GetMousePosition();
  if (mouse == nodeHoverMouse_ && !ViewChanged()) return;
  nodeHoverMouse_ = mouse;
  CEntityRef node;
  if (IsMapWidget(HoveredWidgetOwner()))
    if (CMapGraphElement* element = host_.NetworkElementAt(mouse))
      node.SetMapNetworkElement(element);
  if (!node.Equals(tracker_.Hovered())) tracker_.SetHovered(node);
}

void CGameViewScreen::DecideHover() {
  hoverShown_ = false;
  if (mapOffMode_ != 0 || infoPanelsEnabled_ == 0 || IsKaisenActive()) return;
  const bool overMap = IsMapWidget(HoveredWidgetOwner());
  hoverShown_ = overMap || panelMapMode_ != 0 || overlayMode_ != 0 || mapViewOverride_ != 0;
  // Over the HUD's widgets the pages hold what they show.
  host_.SetHold(!hoverShown_);
}

void CGameViewScreen::ApplyHoverTarget() {
  CMapObject* base = host_.CurrentBase();
  hoverTarget_ = !hoverShown_      ? nullptr
                 : base != nullptr ? base
                                   : host_.Current().GetMapObjectDirect();
}

void CGameViewScreen::RefreshMapDisplay() {
  CMapOverlaySet* set = GetMapOverlaySet();
  CStageRoot* root = GetStageRoot();
  if (set != nullptr && root != nullptr)
    if (obgl::CDX9GraphicsDevice* device = root->GetDevice())
      set->FollowView(&GetActiveCamera(),
                      MakeMapScreenView(root->GetCamera(), device->GetViewport()));
  if (CMapDisplayMode* display = GetMapDisplayMode()) display->Apply(MakeMapDisplayFrame(*this));
}

bool CGameViewScreen::IsHiddenForDialog() const {
  return GameViews().lockCount > 0 && GameViews().dialogHudHide != 0 && !AllowsHudClicks();
}

void CGameViewScreen::DrawOverlays() {
  CMapOverlaySet* set = GetMapOverlaySet();
  CStageRoot* root = GetStageRoot();
  if (set == nullptr || root == nullptr) return;
  // The units' routes first: their markers join the figure list the pass draws, and a pick's
  // markers stand in for the node markers.
  DrawRouteOverlay(*this);
  MapOverlayPassState pass;
  pass.sceneType = GetCurrentSceneType();
  // The view keeps no network target yet: no node marker carries flag B. A dialog's lock
  // takes the markers away unless the screen effects show them.
  pass.nodeMarkers = overlayState_.nodeMarkersOn && overlayState_.nodeMarkersShown &&
                     nodeMarkerSuppression_ == 0 &&
                     (!IsHiddenForDialog() || EffectTasksMode() == kEffectTasksShowMode);
  pass.world = GetWorld();
  pass.restrictedView = overlayState_.restrictedView;
  pass.cameraDistance = GetActiveCamera().GetDistance();
  pass.outlines = outlines_.get();
  DrawMapOverlayPass(
      root->Render().FrameState(), *set, CMapFigureList::Instance(),
      [root](CMapFigureList& figures) { root->RenderFigurePass(figures); }, pass);
  GameViewCompanions& companions = GetGameViewCompanions();
  if (companions.photo != nullptr) companions.photo->PreDraw();
}

void CGameViewScreen::PreDraw() {
  CScreenBase::PreDraw();
  if (!widget::IsActive() || edgeMarkerAlpha_ == 0) return;
  for (const std::unique_ptr<image_element>& marker : edgeMarkers_)
    if (marker != nullptr) marker->Draw();
}

void CGameViewScreen::Draw() {
  if (!GameViews().cover && widget::IsActive()) {
    // The stage's effects over its frame, under everything the view draws.
    UpdateStageEffects();
    DrawStageEffects();
    GameViewCompanions& companions = GetGameViewCompanions();
    if (IsHiddenForDialog()) {
      // The HUD is not drawn while a dialog locks the map.
      if (companions.labels != nullptr && LabelsShownUnderDialog()) companions.labels->Draw();
      return;
    }
    if (companions.labels != nullptr) companions.labels->Draw();
    if (companions.replies != nullptr) companions.replies->Draw();
    if (companions.photo != nullptr) companions.photo->Draw();
    // The selection rectangle lies under the view's panels.
    if (CMapBoxSelect* box = GetBoxSelect(); box != nullptr && IsActive())
      box->OnFrame(GetMousePosition());
    if (companions.battleLayer != nullptr) companions.battleLayer->Draw2D();
    DrawActivePanel();
  }
  CScreenBase::Draw();
}

void CGameViewScreen::DrawActivePanel() { active_->Draw(); }

void CGameViewScreen::RelayoutHud() { GetMainHud().OnScreenResized(); }

// ---- input forwarding ------------------------------------------------------------------------

void CGameViewScreen::OnMouseMove(const input_event& event) {
  if (infoPanelsEnabled_ != 0) host_.MarkDirty();
  active_->OnMouseMove(event);
  CScreenBase::OnMouseMove(event);
}

void CGameViewScreen::OnMouseWheel(const input_event& event) {
  CScreenBase::OnMouseWheel(event);
  active_->OnMouseWheel(event);
}

void CGameViewScreen::OnLButtonDown(const input_event& event) {
  active_->OnLButtonDown(event);
  if (CMapBoxSelect* box = GetBoxSelect()) box->OnPress({event.x, event.y});
  CScreenBase::OnLButtonDown(event);
}

void CGameViewScreen::OnLButtonUp(const input_event& event) {
  // The end of a map drag or a box drag is no click on the map.
  bool dragged = IsPanDragging() || IsObjectDragging();
  if (CMapBoxSelect* box = GetBoxSelect())
    dragged = dragged || box->GetState() == box_select::State::kDragging ||
              box->GetState() == box_select::State::kShiftReleased;
  // A click on the plate of the base the hover manager waits on opens the base panel; the
  // map under the plate takes no click.
  if (!dragged && !IsKaisenActive() && ClickMapNamePlate({event.x, event.y})) {
    if (CMapBoxSelect* box = GetBoxSelect()) box->OnRelease({event.x, event.y});
    CScreenBase::OnLButtonUp(event);
    return;
  }
  if (infoPanelsEnabled_ != 0 && !dragged && panelMapMode_ == 0 && !IsKaisenActive()) {
    tracker_.SelectAtCursor(GetActiveCamera(), GetMousePosition());
    if (CMapObject* object = ClickedMapObject(tracker_.GetPickedObject())) SelectMapObject(object);
  }
  if (dragged) {
    if (active_->IsModeless()) active_->OnLButtonUp(event);
    if (IMapLabelOverlay* labels = GetGameViewCompanions().labels) labels->ClearClickList();
  } else {
    active_->OnLButtonUp(event);
  }
  if (CMapBoxSelect* box = GetBoxSelect()) box->OnRelease({event.x, event.y});
  CScreenBase::OnLButtonUp(event);
}

void CGameViewScreen::OnRButtonDown(const input_event& event) {
  active_->OnRButtonDown(event);
  CScreenBase::OnRButtonDown(event);
}

void CGameViewScreen::OnRButtonUp(const input_event& event) {
  GameViewCompanions& companions = GetGameViewCompanions();
  if (companions.assist != nullptr && companions.assist->HasOpenPopup()) return;
  const bool rotated = IsRotating();
  if (companions.replies != nullptr) companions.replies->OnRightClick(CPoint(event.x, event.y));
  if (hover_manager* hover = GetHoverManager(); hover != nullptr && hover->GetParent() == this)
    hover->OnRButtonUp(event);
  if (rotated) {
    if (active_->IsModeless()) active_->OnRButtonUp(event);
    if (companions.labels != nullptr) companions.labels->ClearClickList();
  } else {
    active_->OnRButtonUp(event);
  }
  CScreenBase::OnRButtonUp(event);
}

void CGameViewScreen::OnMButtonDown(const input_event& event) {
  CScreenBase::OnMButtonDown(event);
  active_->OnMButtonDown(event);
}

void CGameViewScreen::OnMButtonUp(const input_event& event) {
  CScreenBase::OnMButtonUp(event);
  active_->OnMButtonUp(event);
}

void CGameViewScreen::OnRButtonDblClk(const input_event& event) {
  CScreenBase::OnRButtonDblClk(event);
  active_->OnRButtonDblClk(event);
}

void CGameViewScreen::OnLButtonRepeat() { active_->OnLButtonRepeat(); }
void CGameViewScreen::OnRButtonRepeat() { active_->OnRButtonRepeat(); }
void CGameViewScreen::OnMButtonRepeat() { active_->OnMButtonRepeat(); }

void CGameViewScreen::OnKeyDown(const input_event& event) {
  CScreenBase::OnKeyDown(event);
  keyHandlerRan_ = false;
  active_->OnKeyDown(event);
  // A sub-panel that hands the key to the screen's key handler has run the camera keys.
  if (!keyHandlerRan_) HandleCameraKeys(event, IsRepeatedKey(event));
}

void CGameViewScreen::OnKeyUp(const input_event& event) {
  CScreenBase::OnKeyUp(event);
  active_->OnKeyUp(event);
}

void CGameViewScreen::OnKey(const input_event& event, bool repeat) {
  keyHandlerRan_ = true;
  HandleCameraKeys(event, repeat);
}

void CGameViewScreen::HandleCameraKeys(const input_event& event, bool repeat) {
  if (repeat || !IsKeyDown(plat::win::VK_SHIFT)) return;
  const std::uint32_t key = GetEventKeyCode(event);
  if (key == game_view::kSlowerScrollKey) SetScrollFactorStep(true);
  if (key == game_view::kFasterScrollKey) SetScrollFactorStep(false);
}

void CGameViewScreen::UpdateKeyCamera(double seconds) {
  if (GameViews().lockCount == 0 || panelMapMode_ != 0 || overlayMode_ != 0)
    CScreenBase::UpdateKeyCamera(seconds);
}

void CGameViewScreen::OnScreenHook() { active_->OnScreenHook(); }

void CGameViewScreen::OnMapInputUnlocked() {
  if (infoPanelsEnabled_ == 0) return;
  host_.SetVisible(true);
  host_.MarkDirty();
}

// ---- the sub-panel ---------------------------------------------------------------------------

void CGameViewScreen::SetActivePanel(CGameViewSubPanel* panel) {
  CGameViewSubPanel* next = panel != nullptr ? panel : &defaultPanel_;
  if (next == active_) return;
  active_->OnDeactivate();
  active_ = next;
  active_->OnActivate();
}

void CGameViewScreen::AdoptPanel(std::unique_ptr<CGameViewSubPanel> panel) {
  if (panel != nullptr) subPanels_.push_back(std::move(panel));
}

void CGameViewScreen::ResetActivePanel() {
  subPanels_.clear();
  active_ = &defaultPanel_;
}

void CGameViewScreen::SetMapOffMode(bool on) {
  if (IsKaisenActive() || std::uint8_t(on ? 1 : 0) == mapOffMode_) return;
  mapOffMode_ = on ? 1 : 0;
  SetMapMouseControl(!on);
  MarkDirty();
}

// ---- flags and the map under the mouse -------------------------------------------------------

void CGameViewScreen::MarkDirty() {
  relayoutRequest_ = 1;
  CMapCameraController& camera = GetActiveCamera();
  MapCameraState state;
  camera.SaveState(&state);
  state.changed = 1;
  camera.LoadState(state);
}

void CGameViewScreen::SetInfoPanelsVisible(bool visible) {
  host_.SetOwner(this);
  host_.SetVisible(visible);
  nodeHoverMouse_ = {-1, -1};
  if (!visible) {
    ClearHoverTarget();
    ClearMapSelection();
  }
  infoPanelsEnabled_ = visible ? 1 : 0;
}

void CGameViewScreen::ClearMapSelection() {
  // The HUD's selection goes with the tray it opened (a castle clicked in a command's map step
  // shows its tray; the step's end clears the selection).
  tracker_.ClearAll();
}

CKyoten* CGameViewScreen::GetHoveredKyoten() const { return host_.CurrentBase(); }

CButai* CGameViewScreen::GetHoveredButai() const { return host_.Current().GetUsableUnit(); }

bool CGameViewScreen::PickCommandTarget(CEntityRef* out, UnitFilter unitFilter,
                                        FacilityFilter facilityFilter) {
  if (out == nullptr) return false;
  CScreenStageHost& stage = GetScreenStageHost();
  const CPoint mouse = GetMousePosition();
  const auto passes = [unitFilter](const CMapObject* object) {
    return unitFilter == nullptr || unitFilter(object);
  };
  std::vector<CMapObject*> hits;
  for (CButai* unit : stage.UnitsAt(mouse))
    if (passes(unit)) hits.push_back(unit);
  CShisetsuObj* facility = stage.FacilityAt(mouse);
  // A base the map shows by its plate, or by its marker where it draws no building of it (a
  // fort, every base beyond the zoom that draws the castles), lies under the mouse there, as
  // in the host's pick, whether or not the host shows (it does not in the running month).
  if (facility == nullptr)
    if (const CKyoten* base = host_.BaseShownAt(mouse)) facility = base->GetMainBuilding();
  if (facility != nullptr && (facilityFilter == nullptr || !facilityFilter(facility)))
    facility = nullptr;
  // A castle whose base stands on the map is that base's model: the base is what lies under
  // the mouse, and the building does not count beside it.
  if (CKyoten* base = facility != nullptr ? facility->GetKyotenIfBaseKind() : nullptr;
      IsActiveMapObject(base)) {
    if (passes(base)) hits.push_back(base);
    facility = nullptr;
  }
  const std::size_t n = hits.size() + (facility != nullptr ? 1 : 0);
  const bool near = GetActiveCamera().GetZoomLevel() > game_view::kNearPickZoomLevel;
  const CEntityRef& hover = host_.Current();
  const CShisetsuObj* hoverFacility = hover.GetShisetsuObjRaw();
  const CMapObject* hoverObject =
      hoverFacility != nullptr ? hoverFacility->GetKyotenIfBaseKind() : hover.GetMapObjectRaw();
  // Units hide at a distance; a base under the mouse was drawn, or its castle was not hit.
  const auto seen = [&](const CMapObject* object) {
    return near || !object->IsButai() || stage.IsUnitShown(static_cast<const CButai*>(object));
  };
  const auto store = [out](CMapObject* object) {
    out->SetMapObject(object);
    return true;
  };
  if (n >= 2) {
    if (facility != nullptr && hoverFacility == facility) {
      out->SetShisetsuObj(facility);
      return true;
    }
    for (CMapObject* object : hits)
      if (object == hoverObject && seen(object)) return store(object);
  }
  if (facility != nullptr) {
    out->SetShisetsuObj(facility);
    return true;
  }
  const MapCameraPoint& focus = GetActiveCamera().GetTarget();
  CMapObject* nearest = nullptr;
  double best = std::numeric_limits<double>::max();
  for (CMapObject* object : hits) {
    if (!seen(object)) continue;
    const double d =
        DistanceSquared(stage.CellToWorld({object->GetPosition().x / kUnitPointsPerCell,
                                           object->GetPosition().y / kUnitPointsPerCell}),
                        focus);
    if (d < best) {
      best = d;
      nearest = object;
    }
  }
  if (hoverObject != nullptr && hoverObject != nearest && seen(hoverObject) &&
      std::find(hits.begin(), hits.end(), hoverObject) != hits.end())
    nearest = const_cast<CMapObject*>(hoverObject);
  return nearest != nullptr && store(nearest);
}

// ---- the tooltip -----------------------------------------------------------------------------

void CGameViewScreen::SetTooltipText(const char* text) {
  if (tooltip_ != nullptr) tooltip_->SetText(text);
}

CSize CGameViewScreen::GetTooltipSize() const {
  if (tooltip_ == nullptr || tooltip_->GetText().empty()) return CSize(0, 0);
  return CSize(tooltip_->width, tooltip_->height);
}

void CGameViewScreen::MoveTooltip(CPoint point) {
  if (tooltip_ != nullptr) tooltip_->SetPositionAndHome(point);
}

void CGameViewScreen::ShowTooltip() {
  if (tooltip_ == nullptr || tooltip_->GetText().empty()) return;
  tooltip_->StartTransition(transition_kind::kFadeIn, game_view::kTooltipFadeInMs, -1);
}

void CGameViewScreen::HideTooltip() {
  if (tooltip_ == nullptr) return;
  if (IsTransitionRunning()) {
    tooltip_->FinishTransition();
    tooltip_->SetHidden(true);
    return;
  }
  tooltip_->StartTransition(transition_kind::kFadeOut, game_view::kTooltipFadeOutMs, -1);
}

// ---- the camera for the mini map -------------------------------------------------------------

bool CGameViewScreen::IsCameraBusy() {
  const CMapCameraController& camera = GetActiveCamera();
  return camera.State().inputLocked || camera.IsOverviewOrLocked();
}

void CGameViewScreen::CentreCameraOnScreenPoint(CPoint point) {
  CStageRoot* root = GetStageRoot();
  obgl::CDX9GraphicsDevice* device = root != nullptr ? root->GetDevice() : nullptr;
  if (device == nullptr || root->Render().Built() == 0) return;
  Vector4 ground{};
  const MapScreenView view = MakeMapScreenView(root->GetCamera(), device->GetViewport());
  if (!PickGroundAtScreen(view, root->Render(), point.x, point.y, &ground)) return;
  GetActiveCamera().StartMoveTo(500, ground, -1.0f, false);
}

// ---- free functions --------------------------------------------------------------------------

void LockMapInput() {
  GameViewProcessState& views = GameViews();
  if (views.lockCount == 0)
    if (CGameViewScreen* view = GetRootGameView()) view->OnMapInputLocked();
  ++views.lockCount;
}

void UnlockMapInput() {
  GameViewProcessState& views = GameViews();
  if (views.lockCount <= 0) return;
  if (--views.lockCount == 0)
    if (CGameViewScreen* view = GetRootGameView()) view->OnMapInputUnlocked();
}

std::int32_t GetMapInputLockCount() { return GameViews().lockCount; }

CGameViewScreen* GetRootGameView() {
  widget* root = GetRootWidget();
  return root != nullptr && root->IsKindOf(game_view_type::kGameView)
             ? static_cast<CGameViewScreen*>(root)
             : nullptr;
}

bool IsHudInputLocked() {
  return CGameViewScreen::Current() != nullptr && GetMapInputLockCount() > 0 &&
         CGameViewScreen::GetDialogHudHide() != 0;
}

CGameViewScreen* MarkCurrentScreenDirty() {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return nullptr;
  CMapCameraController& camera = view->GetActiveCamera();
  MapCameraState state;
  camera.SaveState(&state);
  state.changed = 1;
  camera.LoadState(state);
  return view;
}

void RefreshMapInfo() {
  CGameViewScreen* view = GetRootGameView();
  if (view == nullptr) return;
  view->Host().MarkDirty();
  view->MarkDirty();
}

void RefreshMapInfoForObject(const CMapObject* object) {
  CGameViewScreen* view = GetRootGameView();
  if (view == nullptr) return;
  view->Host().MarkDirty();
  if (!IsActiveMapObject(object)) return;
  CEntityRef ref;
  ref.SetMapObject(const_cast<CMapObject*>(object));
  if (ref.GetUsableUnit() == nullptr) view->MarkDirty();
}

void SelectMapObjectAndRefresh(CMapObject* object) {
  if (!IsActiveMapObject(object)) return;
  GetMainHud().SelectMapObject(object);
  if (CGameViewScreen* view = GetRootGameView()) view->Host().MarkDirty();
}
