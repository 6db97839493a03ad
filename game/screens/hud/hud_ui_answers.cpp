// The game view's and the HUD's answers to the map interface's and the dialogs' seams.
#include "game/screens/hud/hud_ui_answers.h"

#include <memory>
#include <span>

#include "engine/gfx/graphics_device.h"
#include "game/army/butai.h"
#include "game/command/military/quick_sortie.h"
#include "game/command/order_frame.h"
#include "game/map/route/route_overlay.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/command/panels/military/gungi_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/wizard_map_input.h"
#include "game/screens/dialogs/category_data_list_dlg.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/map/hover_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/turn/map_display_mode.h"

namespace {

// Lets the map interface, the dialogs and the data list reach the live camera, stage, map view and
// HUD through three wrapper objects. Installing puts each wrapper over the seams in force at that
// moment and keeps those as its inner seams. Many calls go to the inner seams while the view,
// stage or display mode they need is missing; others give null, false or 0, or do nothing. Targets
// are looked up on each call, but the wrappers do keep some state: the registered plate base, the
// saved camera states and the pending order. Removal hands the inner seams back before the
// wrappers are destroyed.
constexpr float kDialogFramesPerSecond = 60.0f;

// Dialogs count in frames of 1/60 s, the camera in milliseconds. 30 frames give 500 ms; the
// fraction is cut off, so 1 frame gives 16 ms.
std::int32_t FramesToMs(std::int32_t frames) {
  return std::int32_t(float(frames) * 1000.0f / kDialogFramesPerSecond);
}

// Null without a current game view. The camera belongs to the view and is the one active now, so
// callers fetch it for each call and do not store it.
CMapCameraController* ViewCamera() {
  CGameViewScreen* view = CGameViewScreen::Current();
  return view != nullptr ? &view->GetActiveCamera() : nullptr;
}

// w = 1 marks a position rather than a direction, so that a matrix's translation applies to it.
Vector4 DialogWorldPoint(const gfx9::D3DXVECTOR3& p) { return {p.x, p.y, p.z, 1.0f}; }

// Owns the wrappers, while the seam setters are given bare pointers to them; a wrapper therefore
// has to be unhooked before it is reset. A null map stands for not installed.
struct InstalledGameViewUiAnswers {
  std::unique_ptr<CGameViewMapUiSeams> map;
  std::unique_ptr<CGameViewDialogSeams> dialogs;
  std::unique_ptr<CGameViewDataListSeams> dataList;
};

// The game view's input handler of each kind the data list hands on.
struct DataListInputRow {
  map_view_input kind;
  void (CGameViewScreen::*handler)(const input_event&);
};
// Only the kinds whose handler takes the event are listed. The three button repeats take no
// argument, so HandleMapInput deals with them before it searches here.
constexpr DataListInputRow kDataListInputs[] = {
    {map_view_input::kMouseMove, &CGameViewScreen::OnMouseMove},
    {map_view_input::kMouseWheel, &CGameViewScreen::OnMouseWheel},
    {map_view_input::kLButtonDown, &CGameViewScreen::OnLButtonDown},
    {map_view_input::kLButtonUp, &CGameViewScreen::OnLButtonUp},
    {map_view_input::kRButtonDown, &CGameViewScreen::OnRButtonDown},
    {map_view_input::kRButtonUp, &CGameViewScreen::OnRButtonUp},
    {map_view_input::kMButtonDown, &CGameViewScreen::OnMButtonDown},
    {map_view_input::kMButtonUp, &CGameViewScreen::OnMButtonUp},
    {map_view_input::kRButtonDblClk, &CGameViewScreen::OnRButtonDblClk},
    {map_view_input::kKeyDown, &CGameViewScreen::OnKeyDown},
    {map_view_input::kKeyUp, &CGameViewScreen::OnKeyUp},
};

InstalledGameViewUiAnswers& GameViewUiAnswers() {
  static InstalledGameViewUiAnswers answers;
  return answers;
}

}  // namespace

// ---- the map interface -----------------------------------------------------------------------

bool CGameViewMapUiSeams::HasGameView() { return CGameViewScreen::Current() != nullptr; }

// The position handed out is the camera's target, not the place of its eye. Without a camera the
// inner seams answer for the whole record, so live and fallback values never mix.
map_camera_view CGameViewMapUiSeams::GetCamera() {
  const CMapCameraController* camera = ViewCamera();
  if (camera == nullptr) return Inner().GetCamera();
  map_camera_view view;
  view.zoom_level = camera->GetZoomLevel();
  view.distance = float(camera->GetDistance());
  view.zoom1_distance = camera->GetZoomLevelDistance(1);
  view.zoom3_distance = camera->GetZoomLevelDistance(3);
  const MapCameraPoint& target = camera->GetTarget();
  view.position = {float(target.x), float(target.y), float(target.z)};
  return view;
}

// Needs both the stage camera and the device's viewport, which is read on each call so that a
// change of size is followed. If the root or its device is missing, the inner seams answer.
CPoint CGameViewMapUiSeams::WorldToScreen(const gfx9::D3DXVECTOR3& point) {
  CStageRoot* root = GetStageRoot();
  obgl::CDX9GraphicsDevice* device = root != nullptr ? root->GetDevice() : nullptr;
  if (device == nullptr) return Inner().WorldToScreen(point);
  const MapScreenView view = MakeMapScreenView(root->GetCamera(), device->GetViewport());
  // The leading :: is needed: the plain name would find this one-argument member and the call
  // would not compile.
  const gfx9::POINT p = ::WorldToScreen(view, DialogWorldPoint(point));
  return CPoint(p.x, p.y);
}

CMapObject* CGameViewMapUiSeams::GetSelectedObject() {
  CGameViewScreen* view = CGameViewScreen::Current();
  return view != nullptr ? view->GetMapTarget().GetMapObjectDirect() : nullptr;
}

// The object under the tracker, which need not be the map target that GetSelectedObject returns.
CMapObject* CGameViewMapUiSeams::GetCurrentObject() {
  CGameViewScreen* view = CGameViewScreen::Current();
  return view != nullptr ? view->Tracker().Hovered().GetMapObjectDirect() : nullptr;
}

CButai* CGameViewMapUiSeams::GetHoveredUnit() { return GetUnitTargetInCurrentScene(); }

CKyoten* CGameViewMapUiSeams::GetHoveredBase() { return GetBaseTargetInCurrentScene(); }

void CGameViewMapUiSeams::ClearHoverTargets() {
  if (CStrategyCmdContext* context = GetCmdContextInCurrentScene()) context->ReleaseTarget();
}

// Without the :: this method would call itself without end.
int32_t CGameViewMapUiSeams::GetCurrentSceneType() { return ::GetCurrentSceneType(); }

// There are three outcomes. An object without a plate is left to the inner seams; a plate that has
// no hit rectangle gives false with no fallback; otherwise the result is true. In the last two
// cases out is written only on true, and it may be null when the caller wants just the answer.
bool CGameViewMapUiSeams::GetNamePlate(const CMapObject* object, CRect* out) {
  const CMapPlateManager* plates = CMapPlateManager::Get();
  const CMapPlate* plate = plates != nullptr ? plates->FindPlate(object) : nullptr;
  if (plate == nullptr) return Inner().GetNamePlate(object, out);
  CRect rect;
  if (!plate->HitRect(&rect)) return false;
  if (out != nullptr) *out = rect;
  return true;
}

// Kept for ClickNamePlate, which only compares the pointer, and passed on so that the inner seams
// know of the base too.
void CGameViewMapUiSeams::RegisterPlateClick(const CKyoten* base) {
  plateClickBase_ = base;
  Inner().RegisterPlateClick(base);
}

// Opens the base's panel only if the base under the cursor is the one last registered, no base
// panel is live and the point lies on its plate. A null base is refused before the comparison, so
// it cannot match an empty registration.
bool CGameViewMapUiSeams::ClickNamePlate(CPoint point) {
  hover_manager* hover = GetHoverManager();
  CKyoten* base = GetHoveredBase();
  if (hover == nullptr || base == nullptr || base != plateClickBase_ || hover->IsBasePanelLive())
    return false;
  CRect plate;
  // The order matters: the rectangle is tested only after GetNamePlate has said true.
  if (!GetNamePlate(base, &plate) || !plate.PtInRect(point)) return false;
  hover->ShowBase(base);
  return true;
}

// Without a bar the answer is 0, the top edge of the screen.
int32_t CGameViewMapUiSeams::GetHudTopBarBottom() {
  const CTopBar* bar = GetMainHud().TopBar();
  return bar != nullptr ? bar->ScreenBottom() : 0;
}

bool CGameViewMapUiSeams::IsHudTopBarPushed() {
  const CTopBar* bar = GetMainHud().TopBar();
  return bar != nullptr && bar->IsPushed();
}

bool CGameViewMapUiSeams::IsHudModal() { return IsHudPopupListOpen(); }

int32_t CGameViewMapUiSeams::GetHudCommandMenuTop() {
  const CMainCommandMenu* menu = GetMainHud().CommandMenu();
  // The base class is named outright because a plain call would come back to this override and
  // never end.
  return menu != nullptr ? menu->GetAbsolutePosition().y
                         : CForwardingMapUiSeams::GetHudCommandMenuTop();
}

bool CGameViewMapUiSeams::IsWarCouncilOpen(CRect* bounds) {
  return CStrategyGungiCmdCtrl::IsOpenInCurrentScene(bounds);
}

void CGameViewMapUiSeams::ResetWarCouncilSelection() {
  CStrategyGungiCmdCtrl::NotifyUnitEvent(GungiUnitEvent::PopupClosed, nullptr);
}

// Reports the scene's target unit as sent only when the given base is its home; a unit of another
// base, or no unit at all, leaves the council alone.
void CGameViewMapUiSeams::UpdateWarCouncilSelection(const CKyoten* base) {
  CButai* unit = GetUnitTargetInCurrentScene();
  if (unit != nullptr && base != nullptr && unit->GetHomeKyoten() == base)
    CStrategyGungiCmdCtrl::NotifyUnitEvent(GungiUnitEvent::Sent, unit);
}

// The council is told which unit got an order, not which order, so the kind is dropped. The
// IsButai test is what makes the cast valid, since the selection may be some other map object.
void CGameViewMapUiSeams::TellWarCouncilOrder(int32_t kind) {
  static_cast<void>(kind);
  CMapObject* selected = GetSelectedObject();
  if (selected != nullptr && selected->IsButai())
    CStrategyGungiCmdCtrl::NotifyUnitOrdered(static_cast<CButai*>(selected));
}

// Any lock count above 0 decides at once. After that only the active panel matters, and only while
// it is a pick that is running: an idle pick does not lock. With no view or no panel both casts
// give null and the answer is false.
bool CGameViewMapUiSeams::IsScreenInputLocked() {
  if (GetMapInputLockCount() > 0) return true;
  const CGameViewScreen* view = CGameViewScreen::Current();
  const CGameViewSubPanel* panel = view != nullptr ? view->GetActivePanel() : nullptr;
  // A command's map pick, or a march route's pick.
  if (const auto* pick = dynamic_cast<const CStrategyWizardMapInput*>(panel))
    return pick->IsActive();
  const auto* route = dynamic_cast<const CRoutePickHandler*>(panel);
  return route != nullptr && route->IsEnabled();
}

// TestBaseQuickCommand returns the sortie reason as a bare number, so the map interface's constant
// for a pass must equal Allowed; renumbering either one stops the build here.
static_assert(kBaseQuickCommandPasses == int32_t(SortieReason::Allowed));

int32_t CGameViewMapUiSeams::TestBaseQuickCommand(const CKyoten* base) {
  return int32_t(TestSortieFromBase(base));
}

void CGameViewMapUiSeams::RunBaseQuickCommand(int32_t kind, CKyoten* base,
                                              std::vector<CBushou*>& officers) {
  ExecuteSortieMenuItem(base, officers, kind);
}

// DoModal finishes before this returns, so the caller's vector, which the span only views,
// outlives the list.
void CGameViewMapUiSeams::RunBaseOfficerList(CKyoten* base, const std::vector<CBushou*>& officers) {
  static_cast<void>(base);
  CCategoryDataListDlg list(data_category::kOfficers, std::span<CBushou* const>(officers));
  list.DoModal();
}

// This and the next three methods all work on the one pending_ object, so the steps of an order
// must go through the same wrapper.
bool CGameViewMapUiSeams::IsOrderAllowed(const CButai* unit, int32_t kind) {
  return pending_.IsAllowed(unit, kind);
}

void CGameViewMapUiSeams::StartPendingOrder(int32_t kind, const CButai* unit) {
  pending_.Start(kind, unit);
}

void CGameViewMapUiSeams::CancelPendingOrder() { pending_.Cancel(); }

bool CGameViewMapUiSeams::AdvancePendingOrder(int32_t kind, const CButai* unit) {
  return pending_.Advance(kind, unit);
}

// ---- the dialogs -----------------------------------------------------------------------------

bool CGameViewDialogSeams::HasMainGameScreen() { return CGameViewScreen::Current() != nullptr; }

float CGameViewDialogSeams::GetCameraDistance() {
  const CMapCameraController* camera = ViewCamera();
  return camera != nullptr ? float(camera->GetDistance()) : Inner().GetCameraDistance();
}

// A negative angle means that none is given, and the move is started without one. 0 is a real
// angle and takes the second path. A length of 60 frames becomes a move of 1000 ms.
void CGameViewDialogSeams::StartCameraMoveTo(int32_t frames, const gfx9::D3DXVECTOR3& position,
                                             float distance, float angle, bool flag) {
  CMapCameraController* camera = ViewCamera();
  if (camera == nullptr) return Inner().StartCameraMoveTo(frames, position, distance, angle, flag);
  if (angle < 0.0f)
    camera->StartMoveTo(FramesToMs(frames), DialogWorldPoint(position), distance, flag);
  else
    camera->StartMoveKeepPitch(FramesToMs(frames), DialogWorldPoint(position), distance, angle,
                               flag);
}

void CGameViewDialogSeams::StartCameraZoom(int32_t frames, float distance, bool flag) {
  CMapCameraController* camera = ViewCamera();
  if (camera == nullptr) return Inner().StartCameraZoom(frames, distance, flag);
  camera->StartZoom(FramesToMs(frames), distance, flag);
}

bool CGameViewDialogSeams::IsCameraMoving() {
  const CMapCameraController* camera = ViewCamera();
  return camera != nullptr ? camera->IsMoving() : Inner().IsCameraMoving();
}

// States stack up, so pushes can be nested and the last one saved is the first restored. Without a
// camera nothing is stored here and the inner seams take the push.
void CGameViewDialogSeams::PushCameraState() {
  CMapCameraController* camera = ViewCamera();
  if (camera == nullptr) return Inner().PushCameraState();
  MapCameraState state;
  camera->SaveState(&state);
  saved_.push_back(state);
}

// Moves back to the last saved state over the given time, which is already in milliseconds and so
// is not converted as the frame counts are. With no camera or nothing saved, the inner seams take
// the pop; they also got any push made without a camera.
void CGameViewDialogSeams::PopCameraState(int32_t ms, int32_t flag) {
  CMapCameraController* camera = ViewCamera();
  if (camera == nullptr || saved_.empty()) return Inner().PopCameraState(ms, flag);
  // Copied before pop_back, which would leave a reference to the element dangling.
  const MapCameraState state = saved_.back();
  saved_.pop_back();
  const MapCameraPoint& t = state.target;
  camera->StartMove(ms, Vector4{float(t.x), float(t.y), float(t.z), 1.0f}, float(state.distance),
                    float(state.yaw), float(state.pitch), flag != 0);
}

// A root alone is not enough: until its renderer reports itself built, the inner seams do the
// conversion. The w of the result is dropped.
gfx9::D3DXVECTOR3 CGameViewDialogSeams::MapPointToWorld(MapPoint point, bool flag) {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr || root->Render().Built() == 0) return Inner().MapPointToWorld(point, flag);
  const Vector4 world = ::MapPointToWorld(root->Render(), point, flag);
  return {world.x, world.y, world.z};
}

// ---- the data list -------------------------------------------------------------------------

void CGameViewDataListSeams::SetMainHudDisabled(bool disabled) {
  // One call on the root stands for the whole HUD, as every HUD widget hangs under it.
  if (CHudRootLayer* root = GetMainHud().Root()) root->SetDisabled(disabled);
}

void CGameViewDataListSeams::RefreshHudWidgets() { GetMainHud().UpdateParts(main_hud::kAllParts); }

// The highlight is the map display mode's subject clan, so the list and the map display share one
// value and GetHighlightedClan sees changes made elsewhere. The corps pair below works the same
// way.
void CGameViewDataListSeams::SetHighlightedClan(CSeiryoku* clan) {
  CMapDisplayMode* display = GetMapDisplayMode();
  if (display == nullptr) return Inner().SetHighlightedClan(clan);
  display->SetSubjectClan(clan);
}

CSeiryoku* CGameViewDataListSeams::GetHighlightedClan() {
  const CMapDisplayMode* display = GetMapDisplayMode();
  return display != nullptr ? display->GetSubjectClan() : Inner().GetHighlightedClan();
}

void CGameViewDataListSeams::SetHighlightedCorps(CGundan* corps) {
  CMapDisplayMode* display = GetMapDisplayMode();
  if (display == nullptr) return Inner().SetHighlightedCorps(corps);
  display->SetSubjectCorps(corps);
}

CGundan* CGameViewDataListSeams::GetHighlightedCorps() {
  const CMapDisplayMode* display = GetMapDisplayMode();
  return display != nullptr ? display->GetSubjectCorps() : Inner().GetHighlightedCorps();
}

void CGameViewDataListSeams::SetMapActivePanel(CGameViewSubPanel* panel) {
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetActivePanel(panel);
}

CGameViewSubPanel* CGameViewDataListSeams::GetMapActivePanel() {
  CGameViewScreen* view = CGameViewScreen::Current();
  return view != nullptr ? view->GetActivePanel() : nullptr;
}

// Reads the host's current object, while CGameViewMapUiSeams::GetCurrentObject reads the tracker's
// hovered one; the two are separate lookups.
CMapObject* CGameViewDataListSeams::GetMapHoveredObject() {
  CGameViewScreen* view = CGameViewScreen::Current();
  return view != nullptr ? view->Host().Current().GetMapObjectDirect() : nullptr;
}

void CGameViewDataListSeams::SetMapOverlay(bool on) {
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetOverlayMode(on);
}

// Gives the view one full step, with PostUpdate after Update.
void CGameViewDataListSeams::UpdateMapView() {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return;
  view->Update();
  view->PostUpdate();
}

// Repeats are handled in the switch and return; other kinds are looked up in the table. For
// example, kKeyDown falls to default and the loop then calls OnKeyDown with the event. A kind
// found in neither place is ignored.
void CGameViewDataListSeams::HandleMapInput(map_view_input kind, const input_event& event) {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return;
  switch (kind) {
    case map_view_input::kLButtonRepeat:
      view->OnLButtonRepeat();
      return;
    case map_view_input::kRButtonRepeat:
      view->OnRButtonRepeat();
      return;
    case map_view_input::kMButtonRepeat:
      view->OnMButtonRepeat();
      return;
    default:
      break;
  }
  for (const DataListInputRow& row : kDataListInputs)
    if (row.kind == kind) (view->*row.handler)(event);
}

// ---- installation ----------------------------------------------------------------------------

void InstallGameViewUiAnswers() {
  InstalledGameViewUiAnswers& answers = GameViewUiAnswers();
  // A second install would take the present wrapper as the inner seams of a new one, and the
  // assignment would then destroy that inner wrapper.
  if (answers.map != nullptr) return;
  // The getter has to run before the setter: it supplies the seams in force, which the wrapper
  // falls back on and which removal puts back.
  answers.map = std::make_unique<CGameViewMapUiSeams>(GetMapUiSeams());
  SetMapUiSeams(answers.map.get());
  answers.dialogs = std::make_unique<CGameViewDialogSeams>(GetDialogSeams());
  SetDialogSeams(answers.dialogs.get());
  answers.dataList = std::make_unique<CGameViewDataListSeams>(GetDataListSeams());
  SetDataListSeams(answers.dataList.get());
}

// Asks the installed wrapper itself, not GetMapUiSeams, so it still works when other seams have
// been set over it. Before installation it gives false.
bool ClickMapNamePlate(CPoint point) {
  CGameViewMapUiSeams* map = GameViewUiAnswers().map.get();
  return map != nullptr && map->ClickNamePlate(point);
}

void RemoveGameViewUiAnswers() {
  InstalledGameViewUiAnswers& answers = GameViewUiAnswers();
  if (answers.map == nullptr) return;
  // Each seam is handed back only if this wrapper is still the one in force, so seams set later by
  // someone else are not overwritten.
  if (&GetDataListSeams() == answers.dataList.get()) {
    IDataListSeams* inner = &answers.dataList->Inner();
    // If the inner seams are the recorder, null is set in place of its address.
    SetDataListSeams(inner == &GetDataListSeamRecorder() ? nullptr : inner);
  }
  if (&GetDialogSeams() == answers.dialogs.get()) {
    IDialogSeams* inner = &answers.dialogs->Inner();
    SetDialogSeams(inner == &GetDialogSeamRecorder() ? nullptr : inner);
  }
  if (&GetMapUiSeams() == answers.map.get()) {
    IMapUiSeams* inner = &answers.map->Inner();
    SetMapUiSeams(inner == &GetMapUiSeamRecorder() ? nullptr : inner);
  }
  // The wrappers go last because the blocks above read Inner() from them. With map null again, a
  // later install starts afresh.
  answers.dataList.reset();
  answers.dialogs.reset();
  answers.map.reset();
}
