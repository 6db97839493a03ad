// The plan panels' shared wizard: map step, forces display, camera, finish and close.
#include "game/screens/command/panels/military/military_plan_cmd_ctrl.h"

#include <algorithm>

#include "game/map/route/route_overlay.h"

#include "game/army/butai.h"
#include "game/resource/wrap_text.h"
#include "game/save/system_config.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/map/map_object_cmd_popups.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world_accessors.h"

namespace mp = military_plan;
namespace sw = strategy_wizard;

namespace {

// Runs a military plan as a single map step and keeps the screen in line with it. CPlanMapInput
// filters mouse input and passes the hovered object to the panel, whose subclass moves the plan
// on. Each running frame Update advances the plan and then redraws forces, balloon, bar buttons,
// base buttons and routes from it through RefreshPlan, so the panel mostly derives its display
// anew instead of tracking changes. What it puts into shared places, namely map marks, base
// popups, shown routes and the pushed camera state, is taken back in OnDeactivate. Routes go
// through the display held in this slot, or the overlay when it is null.
IPlanRouteDisplay*& PlanRouteDisplaySlot() {
  static IPlanRouteDisplay* display = nullptr;
  return display;
}

// The program's display: the march-route overlay, while it exists.
class COverlayPlanRoutes final : public IPlanRouteDisplay {
 public:
  void ClearShownRoutes() override {
    // The overlay is looked up on every call and not kept, so it may be created or destroyed while
    // a plan panel is open.
    if (CRouteOverlay* overlay = CRouteOverlay::Instance()) overlay->ClearShownRoutes();
  }
  void ShowUnitRoute(CButai* unit) override {
    if (CRouteOverlay* overlay = CRouteOverlay::Instance()) overlay->ShowUnitRoute(unit);
  }
  bool IsPicking() const override {
    const CRouteOverlay* overlay = CRouteOverlay::Instance();
    return overlay != nullptr && overlay->IsPickActive();
  }
  void EndPick() override {
    if (CRouteOverlay* overlay = CRouteOverlay::Instance()) overlay->EndPick();
  }
};

bool PlanOptionSet(std::int32_t option) {
  return CSystemConfig::GetInstance().GetOptions().Get(option) != 0;
}

bool RoutePickRuns() {
  const IPlanRouteDisplay* display = GetPlanRouteDisplay();
  return display != nullptr && display->IsPicking();
}

CMapObject* HoveredObject() {
  CGameViewScreen* view = CGameViewScreen::Current();
  return view != nullptr ? view->Tracker().Hovered().GetMapObjectOrNetwork() : nullptr;
}

// The context is the panel pointer that SyncBaseButtons passes to ShowFor; it must be passed as a
// CMilitaryPlanCmdCtrl pointer for this cast back from void to hold.
void OnPlanBaseButton(void* context, CMapObject* target) {
  if (target != nullptr && target->IsKyoten())
    static_cast<CMilitaryPlanCmdCtrl*>(context)->PressBaseButton(static_cast<CKyoten*>(target));
}

CPoint PanelOrigin() { return CPoint(CenteredPanelX2(), TopBarHeight()); }
CPoint StatusPoint() { return CPoint(CenteredPanelX2(), TopBarHeight() + mp::kStatusOffsetY); }
constexpr std::int32_t kStatusWrapWidth = 400;
constexpr std::int32_t kStatusFontSize = 18;

}  // namespace

std::int32_t PlanTargetGuideMessage(const PlanTargetGuide& guide, const CSeiryoku* clan,
                                    const GameList<CMapObject*>& candidates,
                                    const CMapObject* hovered) {
  if (hovered == nullptr || (!hovered->IsKyoten() && !hovered->IsButai())) return guide.nothing;
  const PlanTargetGuideRow& row = hovered->IsKyoten() ? guide.base : guide.unit;
  // Being a candidate is tested before the side, so a candidate gets its own message whichever
  // clan holds it.
  if (std::find(candidates.begin(), candidates.end(), hovered) != candidates.end())
    return row.candidate;
  // The two flags differ exactly when the object is on the wrong side. With aimsAtHostile true, a
  // friendly base gives false against true and so wrongSide; a hostile base that is no candidate
  // gives true against true and so other.
  return IsKyotenHostileTo(hovered, clan) != guide.aimsAtHostile ? row.wrongSide : row.other;
}

// Only the pointer is stored, so the caller keeps ownership and must put the returned display back
// before destroying its own.
IPlanRouteDisplay* SetPlanRouteDisplay(IPlanRouteDisplay* display) {
  IPlanRouteDisplay* previous = PlanRouteDisplaySlot();
  PlanRouteDisplaySlot() = display;
  return previous;
}

IPlanRouteDisplay* GetPlanRouteDisplay() {
  static COverlayPlanRoutes overlay;
  return PlanRouteDisplaySlot() != nullptr ? PlanRouteDisplaySlot() : &overlay;
}

// ---- CPlanMapInput

CPlanMapInput::CPlanMapInput(CMilitaryPlanCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

void CPlanMapInput::OnLButtonUp(const input_event&) {
  if (!IsOwnerReady() || GetMode() < 0 || RoutePickRuns()) return;
  if (CGameViewScreen::Current() == nullptr) return;
  // A click on empty ground is passed on as null, so OnMapClick has to accept it.
  panel_->OnMapClick(HoveredObject());
}

void CPlanMapInput::OnRButtonUp(const input_event&) {
  if (!IsOwnerReady() || GetMode() < 0 || RoutePickRuns()) return;
  if (!PlanOptionSet(mp::kRightClickBackOption)) return;
  panel_->OnMapBack();
}

// Hovering is evaluated again on each Refresh, not only when the mouse moves, so the marks and
// cursor also follow a change of the plan's step under a resting cursor.
void CPlanMapInput::Refresh() {
  if (GetMode() < 0 || CGameViewScreen::Current() == nullptr || RoutePickRuns()) return;
  panel_->OnHover(HoveredObject());
}

// ---- CMilitaryPlanCmdCtrl

CMilitaryPlanCmdCtrl::CMilitaryPlanCmdCtrl(widget* parent, std::int32_t command)
    : CPersonnelWizardCmdCtrl(parent, command, mp::kTypeId) {}

// The buttons' handler holds the panel: none may outlive it.
CMilitaryPlanCmdCtrl::~CMilitaryPlanCmdCtrl() { RemoveBaseButtons(); }

void CMilitaryPlanCmdCtrl::Initialize() {
  auto input = std::make_unique<CPlanMapInput>(this);
  // The raw pointer is taken before the move, because SetMapInput receives the ownership and
  // leaves the local pointer empty.
  input_ = input.get();
  SetMapInput(std::move(input));
  CPersonnelWizardCmdCtrl::Initialize();
  display_.Build(GetParent(), PanelOrigin(), [this](std::size_t side) { OnToggle(side); });
  balloon_ = new CAdvisorBalloon(GetParent(), StatusPoint());
  balloon_->Initialize();
  balloon_->SetHidden(true);
}

void CMilitaryPlanCmdCtrl::OnActivate() {
  ResetToggles();
  // The plan is made on the map: the bar is the single-step one, with the guide line.
  SetUpProgressBar({}, BarPageCount(), BarIcon(), 0, true);
  CPersonnelWizardCmdCtrl::OnActivate();
  // An unavailable command stops here: it gets no bar buttons, no map input and no plan refresh,
  // and Update skips it by the same test.
  if (IsUnavailable()) return;
  SetTopBarCommandState(TopBarState());
  SetBarButtons(BarButtonMask());
  ActivateMapInput(0);
  display_.Relayout(PanelOrigin());
  // Runs last because it enables or disables the bar buttons that SetBarButtons has just chosen.
  RefreshPlan();
}

// Also runs after Leave has already cleared part of this. The repeats are harmless: the list of
// base buttons is empty by then, and RestoreCamera acts only while a camera state is pushed.
void CMilitaryPlanCmdCtrl::OnDeactivate() {
  if (IPlanRouteDisplay* routes = GetPlanRouteDisplay()) {
    if (routes->IsPicking()) routes->EndPick();
    routes->ClearShownRoutes();
  }
  ClosePlan();
  RemoveBaseButtons();
  display_.DisableAll();
  if (balloon_ != nullptr) balloon_->SetHidden(true);
  statusText_.clear();
  ClearMapMarks();
  RestoreCamera();
  CPersonnelWizardCmdCtrl::OnDeactivate();
}

void CMilitaryPlanCmdCtrl::Update() {
  CPersonnelWizardCmdCtrl::Update();
  if (!IsRunning() || IsUnavailable() || GetStep() != 0) return;
  // A finishing plan gets one last UpdatePlan, in which it commits or returns its units, before
  // the wizard leaves. If UpdatePlan below is what makes the plan finish, this branch is taken on
  // the next frame.
  if (IsFinishing()) {
    UpdatePlan();
    Leave();
    return;
  }
  UpdatePlan();
  RefreshPlan();
  PlaceTargetMarker();
}

void CMilitaryPlanCmdCtrl::RefreshStatus() {
  if (balloon_ == nullptr) return;
  // A finishing plan counts as having no message, which hides the balloon at once.
  const std::int32_t msgId = IsFinishing() ? 0 : StatusMessage();
  const CGundan* corps = View().corps;
  const CBushou* commander = corps != nullptr ? corps->GetCommander() : nullptr;
  if (msgId <= 0 || commander == nullptr) {
    balloon_->SetHidden(true);
    statusText_.clear();
    return;
  }
  std::string text = PanelMsg(msgId, {MsgArg::Of(commander), MsgArg::Of(corps->GetDaimyou())});
  // This is called every frame through RefreshPlan, so an unchanged text in a visible balloon
  // returns before the wrapping. Hiding the balloon also clears statusText_, so the next message
  // is set afresh.
  if (text == statusText_ && !balloon_->HasState(widget_state::kHidden)) return;
  std::string wrapped;
  const std::int32_t lines = WrapText(text.c_str(), wrapped, kStatusWrapWidth, kStatusFontSize);
  balloon_->SetContent(commander, wrapped.c_str(), lines);
  statusText_ = std::move(text);
  if (balloon_->HasState(widget_state::kHidden)) {
    balloon_->SetHidden(false);
    balloon_->Show();
  }
}

// Placed again every frame, since the target's position on the screen changes as the camera moves.
void CMilitaryPlanCmdCtrl::PlaceTargetMarker() {
  const ForcesView view = View();
  IMapUiSeams& seams = GetMapUiSeams();
  if (!IsReviewing() || !IsActiveMapObject(view.target) || CGameViewScreen::Current() == nullptr) {
    display_.PlaceMarker(nullptr);
    return;
  }
  CRect plate;
  CPoint at;
  if (seams.GetNamePlate(view.target, &plate)) {
    at = CPoint(plate.left - forces_display::kMarkerWidth / 2 + mp::kMarkerPlateShiftX,
                plate.top - plate.Height());
  } else {
    const CPoint point = seams.WorldToScreen(seams.DescribeTarget(view.target).world);
    at = CPoint(point.x - forces_display::kMarkerWidth, point.y);
  }
  display_.PlaceMarker(&at);
}

void CMilitaryPlanCmdCtrl::Leave() {
  RemoveBaseButtons();
  display_.DisableAll();
  if (balloon_ != nullptr) balloon_->SetHidden(true);
  statusText_.clear();
  if (IPlanRouteDisplay* routes = GetPlanRouteDisplay()) routes->ClearShownRoutes();
  SetControlsVisible(false);
  // Update works only at step 0, so moving to the exit step also ends the per-frame refresh that
  // would bring the routes and base buttons back.
  SetStep(GetExitStep());
  DeactivateMapInput();
  LeaveStep();
}

void CMilitaryPlanCmdCtrl::RefreshPlan() {
  ForcesView view = View();
  // The subclass supplies the plan's figures, but the open or closed state of each side belongs to
  // the panel and is filled in here.
  view.expanded = expanded_;
  display_.Refresh(view);
  RefreshStatus();
  for (std::size_t side = 0; side < expanded_.size(); ++side)
    display_.SetToggleExpanded(side, expanded_[side]);
  const bool hasUnits = !PlanUnits().empty();
  SetBarButtonEnabled(sw::kExecute, hasUnits);
  SetBarButtonEnabled(sw::kExecuteAndContinue, hasUnits);
  SetBarButtonEnabled(sw::kReturnToConfirm, IsReviewing());
  SyncBaseButtons();
  if (!IsReviewing()) return;
  if (IPlanRouteDisplay* routes = GetPlanRouteDisplay()) {
    // Emptying the list first drops the route of a unit that has left the plan and keeps repeated
    // refreshes from adding the same route twice.
    routes->ClearShownRoutes();
    for (CMapObject* object : PlanUnits())
      if (object != nullptr && object->IsButai())
        routes->ShowUnitRoute(static_cast<CButai*>(object));
  }
}

void CMilitaryPlanCmdCtrl::SyncBaseButtons() {
  CMapObjectCmdPopups* popups = CMapObjectCmdPopups::Get();
  if (popups == nullptr) return;
  // Several units may share a home base, so each base is listed once: three units from two bases
  // give two buttons. Outside the review the list stays empty, which removes every button below.
  std::vector<CKyoten*> wanted;
  if (IsReviewing())
    for (CMapObject* unit : PlanUnits())
      if (CKyoten* home = unit != nullptr ? unit->GetHomeKyoten() : nullptr)
        if (std::find(wanted.begin(), wanted.end(), home) == wanted.end()) wanted.push_back(home);
  // The predicate also hides the popup of each base it drops, so the list and the visible buttons
  // change together.
  std::erase_if(buttonBases_, [&](CKyoten* base) {
    if (std::find(wanted.begin(), wanted.end(), base) != wanted.end()) return false;
    popups->HideFor(base);
    return true;
  });
  for (CKyoten* base : wanted) {
    if (std::find(buttonBases_.begin(), buttonBases_.end(), base) != buttonBases_.end()) continue;
    // A base another owner holds a button over, or outside the player's own corps, gets none.
    if (popups->Find(base) != nullptr) continue;
    popups->ShowFor(base, &OnPlanBaseButton, nullptr, this);
    // ShowFor may decline, so a base is recorded only once its popup exists. buttonBases_ thus
    // names only buttons this panel raised, and another owner's button is not hidden by mistake. A
    // declined base is tried again at the next refresh.
    if (popups->Find(base) != nullptr) buttonBases_.push_back(base);
  }
}

void CMilitaryPlanCmdCtrl::RemoveBaseButtons() {
  if (CMapObjectCmdPopups* popups = CMapObjectCmdPopups::Get())
    for (const CKyoten* base : buttonBases_) popups->HideFor(base);
  buttonBases_.clear();
}

void CMilitaryPlanCmdCtrl::PressBaseButton(CKyoten* base) {
  if (!IsReviewing() || base == nullptr) return;
  TakeBackForSortie(base);
  if (CMapObjectCmdPopups* popups = CMapObjectCmdPopups::Get()) popups->HideFor(base);
  // The base must leave the list together with its popup, or SyncBaseButtons would take the button
  // as still shown. The refresh at the end raises it again if the plan is still under review and
  // another of its units has this home.
  std::erase(buttonBases_, base);
  if (hover_manager* hover = GetHoverManager()) hover->ShowBase(base);
  SetBaseTargetInCurrentScene(base);
  RefreshPlan();
}

void CMilitaryPlanCmdCtrl::NotifyUnitEvent(GungiUnitEvent kind, CMapObject* unit) {
  // The cast yields null both when no panel is found and when the current command's panel is not a
  // plan panel, so callers can notify without checking first.
  auto* panel = dynamic_cast<CMilitaryPlanCmdCtrl*>(
      FindPanelInCurrentScene(GetActiveCommandInCurrentScene()));
  if (panel == nullptr) return;
  panel->OnUnitEvent(kind, unit);
  panel->RefreshPlan();
}

// The marker state is shared with the rest of the map, so marks left in it would outlast the
// panel.
void CMilitaryPlanCmdCtrl::ClearMapMarks() {
  MapMarkerState& state = GetMapMarkerState();
  state.candidates.clear();
  state.secondMarked.clear();
  state.focused = nullptr;
  state.provinceBases.clear();
}

void CMilitaryPlanCmdCtrl::OnHover(CMapObject* hovered) {
  PlanMapMarks marks;
  CollectMarks(hovered, marks);
  MapMarkerState& state = GetMapMarkerState();
  state.candidates = std::move(marks.first);
  state.secondMarked = std::move(marks.second);
  state.focused = marks.focused;
  if (marks.helpRequests) MarkHelpRequestBases();
  ShowMapEffects();
  const CGameViewScreen* view = CGameViewScreen::Current();
  // During a drag the normal cursor is not forced back, so the drag keeps its own; an acceptable
  // object still sets the pickable cursor.
  const bool busy = view != nullptr && (view->IsPanDragging() || view->IsObjectDragging());
  if (IsAcceptable(hovered)) {
    GetUiHost().SetCursorKind(mp::kPickableCursor);
  } else if (!busy) {
    GetUiHost().SetCursorKind(mp::kNormalCursor);
  }
  ShowHoverGuide(hovered);
}

void CMilitaryPlanCmdCtrl::OnToggle(std::size_t side) {
  if (side >= expanded_.size()) return;
  expanded_[side] = !expanded_[side];
  RefreshPlan();
}

void CMilitaryPlanCmdCtrl::ResetToggles() { expanded_ = {false, false}; }

void CMilitaryPlanCmdCtrl::FocusCamera() {
  // The flag allows a single push until RestoreCamera, so a second call cannot save the already
  // zoomed view as the one to return to.
  if (PlanOptionSet(mp::kNoCameraMoveOption) || cameraPushed_) return;
  CGameViewScreen* view = CGameViewScreen::Current();
  const std::int32_t level = FocusLevel();
  if (view == nullptr || level < 0) return;
  // The state is saved before the camera is stopped and moved, so that it holds the player's own
  // view.
  if (CGameState* state = GetGameState()) state->PushCameraState();
  CMapCameraController& camera = view->GetActiveCamera();
  camera.StopMove();
  Vector4 at{};
  if (FocusPoint(&at))
    camera.StartMoveToZoomLevelAt(mp::kCameraMoveMs, level, at);
  else
    camera.StartZoomToLevel(mp::kCameraMoveMs, level);
  cameraPushed_ = true;
}

void CMilitaryPlanCmdCtrl::RestoreCamera() {
  // Without a push from FocusCamera there is nothing to pop, and popping anyway could take a state
  // that someone else saved.
  if (!cameraPushed_) return;
  cameraPushed_ = false;
  if (PlanOptionSet(mp::kNoCameraMoveOption)) return;
  if (CGameState* state = GetGameState()) state->PopCameraState(mp::kCameraMoveMs, false);
}
