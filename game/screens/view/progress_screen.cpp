// The time-running screen, its panels and map input, and the plain map-view screen of
// scene 20.
#include "game/screens/view/progress_screen.h"

#include "game/army/butai.h"
#include "game/command/order_frame.h"
#include "game/core/scene_types.h"
#include "game/save/first_time_help.h"
#include "game/save/system_config.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/guide/achievement_notice.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/strategy/strategy_command_table.h"
#include "game/screens/view/run_scene_seams.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/map/hover_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

bool ProgressRunFocusIsClear() {
  // A missing game state counts as having no focus object.
  const CGameState* state = GetGameState();
  return state == nullptr || state->GetRunFocusObject() == nullptr;
}

// The pick's filters: active units and bases, and placed buildings.
bool ProgressPickableObject(const CMapObject* object) { return IsActiveMapObject(object); }
bool ProgressPickableFacility(const CShisetsuObj* facility) { return facility != nullptr; }

// The player's first active army (in the world's order) that stands on the base's point.
CButai* PlayersArmyStandingAt(const CKyoten& base) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return nullptr;
  // The positions must be equal; an army merely near the base does not count. Null means that no
  // army qualifies or that there is no world.
  for (CButai* unit : world->GetButaiList())
    if (IsActiveMapObject(unit) && unit->IsPlayerClan() &&
        unit->GetPosition() == base.GetPosition())
      return unit;
  return nullptr;
}

void ProgressPlayPickSound() {
  GetUiHost().PlaySe(CProgressMapInput::kPickSound, 0, CProgressMapInput::kPickSoundMode);
}

}  // namespace

// Tells whether the screen point lies on a map cell. The cell pointer may be null when the caller
// needs just the answer, and on failure the caller's cell is left untouched.
bool IsMapCellValid(CPoint point, CPoint* cell) {
  MapCell at{0, 0};
  if (!GetScreenStageHost().MapCellAt(point, &at)) return false;
  if (cell != nullptr) *cell = CPoint(at.x, at.y);
  return true;
}

// ---- CProgressScreen -----------------------------------------------------------------------

CProgressScreen::CProgressScreen() {
  // The registration is paired with the one removed in the destructor; a screen destroyed without
  // that would leave its pointer in the list.
  RegisterPumpedWidget(this);
  // The row pointers start empty, and RefreshProvinceInfo relies on this to see that the rows have
  // not been created yet.
  ClearGundanHoukokuRows(reportRows_);
}

CProgressScreen::~CProgressScreen() { UnregisterPumpedWidget(this); }

bool CProgressScreen::IsKindOf(int32_t id) const {
  return id == game_view_type::kProgressScreen || CMainHudScreen::IsKindOf(id);
}

// The base class is not skipped: BuildCommandPanels calls its Initialize after the panels are
// registered.
void CProgressScreen::Initialize() { BuildCommandPanels(); }

void CProgressScreen::BuildCommandPanels() {
  // The context is a shared instance that outlives this screen, so Finalize has to close its panel
  // and let the pointer go.
  runContext_ = &CStrategyCmdContext::Instance10();
  defaultPanel_ = new CProgressDefaultPanel(this);
  runContext_->RegisterPanel(defaultPanel_);
  for (std::int32_t command : kPanelCommands)
    runContext_->RegisterPanel(CreateStrategyCommandPanel(command, this));
  CMainHudScreen::Initialize();

  IRunSceneSeams& run = GetRunSceneSeams();
  helpShown_ = run.IsRunSceneCurrent() && run.GetHelpShown() != 0;
  const CSystemConfig& config = CSystemConfig::GetInstance();
  // From here on a true helpShown_ means that Update must not open the help. It is set in a field
  // battle, or when both pages were seen before; if just one of them was seen, it stays false and
  // Update shows the first page.
  if (IsKaisenActive() ||
      (!helpShown_ && config.IsHelpSeen(kFirstTimeHelpPage) && config.IsHelpSeen(kOtherHelpPage))) {
    helpShown_ = true;
  }
  OpenCommandInCurrentScene(0);
  CreateGundanHoukokuRows(reportRows_, this);
  // The binding is recorded along with the first fill, so the check made in each update refreshes
  // the rows only after the binding has changed.
  reportBinding_ = CurrentGundanHoukokuBinding();
  RefreshGundanHoukokuRows(reportRows_);
  // The zoom-out stays limited unless the run scene is current, the start no longer holds it and
  // the sub-state is at least 2. In sub-state 1 the limit is on, and Update lifts it later.
  const bool limit = !run.IsRunSceneCurrent() || run.IsRunHeldByStart() || run.GetRunSubState() < 2;
  OwnCamera().SetZoomOutLimit(limit);
}

void CProgressScreen::Finalize() {
  // The null test lets this run when the panels were never built or were already closed. After the
  // pointer is cleared, QueryActivePanel answers 0.
  if (runContext_ != nullptr) runContext_->ClosePanel(nullptr);
  runContext_ = nullptr;
  // The rows are the screen's children and go with it.
  ClearGundanHoukokuRows(reportRows_);
  CMainHudScreen::Finalize();
}

void CProgressScreen::Update() {
  // The flag is computed anew in each update, so the true that StartRunning puts there lasts until
  // the next update and then follows the real transition.
  transitionPending_ = IsTransitionRunning();
  IRunSceneSeams& run = GetRunSceneSeams();
  // Lifts the limit that BuildCommandPanels or StartRunning set, once the run is under way, is not
  // held and has no focus object. Testing the camera's own state first avoids setting it again in
  // later frames.
  if (run.IsRunSceneCurrent() && !run.IsRunHeld() && run.GetRunSubState() >= 2 &&
      ProgressRunFocusIsClear() && OwnCamera().State().zoomOutLimit != 0) {
    OwnCamera().SetZoomOutLimit(false);
  }
  // The help opens from the first update rather than during set-up. The member stops this screen
  // from opening it again, and the run's flag tells a progress screen built later in the run
  // scene.
  if (!helpShown_) {
    ShowFirstTimeHelp(kFirstTimeHelpPage);
    helpShown_ = true;
    run.SetHelpShown(1);
  }
  // A command the HUD was asked for while time ran opens once the month has stopped for it.
  CMainHud& hud = GetMainHud();
  if (hud.HasPendingCommand() && run.IsRunSceneCurrent() && run.GetHaltFlag(0))
    hud.RunPendingCommand();
  RefreshReportRows();
  GetAchievementNotice().Update(1);
  CMainHudScreen::Update();
}

void CProgressScreen::RefreshReportRows() {
  if (CurrentGundanHoukokuBinding() != reportBinding_) RefreshProvinceInfo();
}

void CProgressScreen::RefreshProvinceInfo() {
  // Without rows the binding is left alone too, so the difference is still noticed once the rows
  // exist.
  if (reportRows_[0] == nullptr) return;
  reportBinding_ = CurrentGundanHoukokuBinding();
  RefreshGundanHoukokuRows(reportRows_);
}

// For callers that do not hold the screen. It does nothing unless the main game scene is current
// and its root widget is a progress screen; the kind test is what makes the cast below valid.
void RefreshProvinceInfo() {
  if (GetCurrentSceneType() != scene_type::kMainGame) return;
  widget* root = GetRootWidget();
  if (root != nullptr && root->IsKindOf(game_view_type::kProgressScreen))
    static_cast<CProgressScreen*>(root)->RefreshProvinceInfo();
}

void CProgressScreen::OnPump() { FitToScreen(); }

void CProgressScreen::OnKey(const input_event& event, bool repeat) {
  IRunSceneSeams& run = GetRunSceneSeams();
  if (!run.IsRunSceneCurrent()) return;
  // In a field battle that is not running all keys are dropped. In a running one the proceed key
  // still works, but the return further down keeps the other keys from the base class.
  if (IsKaisenActive() && !IsKaisenRunning()) return;
  // The proceed key is ignored during a drag or a rotation, so time does not start or stop while
  // the player is moving the view or an object.
  const bool dragging = IsPanDragging() || IsRotating() || IsObjectDragging();
  if (!dragging && GetEventKeyCode(event) == kProceedKey && !selectionLock_ && !run.IsStopped())
    HudProceedOrPause();
  if (IsKaisenActive() || IsModalWindowOpen()) return;
  CMainHudScreen::OnKey(event, repeat);
  // While the hold pause is on, the key does not mark the view dirty.
  if (!run.IsHoldPause()) MarkDirty();
}

// Prepares the view for running time: the HUD parts are shown, the command target is dropped, the
// zoom-out is limited and the information panels are hidden. It does nothing in a field battle.
void CProgressScreen::StartRunning() {
  if (IsKaisenActive()) return;
  transitionPending_ = true;
  GetMainHud().ShowParts(kAllHudParts);
  ClearCmdTargetInCurrentScene();
  OwnCamera().SetZoomOutLimit(true);
  SetInfoPanelsVisible(false);
}

void CProgressScreen::StopRunning() {
  IRunSceneSeams& run = GetRunSceneSeams();
  // This raises a request and returns. Update tests the same flag 0 before it opens a command that
  // was waiting for the stop.
  if (run.IsRunSceneCurrent()) run.SetHaltFlag(0, true);
}

// The result is 0 both without a context and without an active panel, so a caller cannot tell
// these from a panel whose own value is 0.
std::int32_t CProgressScreen::QueryActivePanel() const {
  CStrategyCmdCtrl* panel = runContext_ != nullptr ? runContext_->GetActivePanel() : nullptr;
  return panel != nullptr ? panel->GetScreenValue() : 0;
}

// ---- panels --------------------------------------------------------------------------------

CProgressPanelBase::CProgressPanelBase(widget* parent)
    : CStrategyCmdCtrl(parent, CProgressScreen::kDefaultPanelCommand, -1) {}

bool CProgressPanelBase::IsKindOf(int32_t id) const {
  return id == game_view_type::kProgressPanelBase || CStrategyCmdCtrl::IsKindOf(id);
}

void CProgressPanelBase::SetHidden(bool hidden) {
  // The panel's own show or hide step runs before the widget's hidden state changes, so that step
  // still sees the old state.
  if (hidden)
    HidePanel();
  else
    ShowPanel();
  widget::SetHidden(hidden);
}

CProgressDefaultPanel::CProgressDefaultPanel(CProgressScreen* screen)
    : CProgressPanelBase(screen), screen_(screen) {}

void CProgressDefaultPanel::Initialize() {
  // The map input is made before the base class is initialised, so that ShowPanel has an object to
  // give the view. A second call keeps the existing one.
  if (mapInput_ == nullptr) mapInput_ = std::make_unique<CProgressMapInput>(*this);
  CProgressPanelBase::Initialize();
}

void CProgressDefaultPanel::Finalize() {
  // The view must not keep a sub-panel that goes with the panel.
  if (screen_->GetActivePanel() == mapInput_.get()) screen_->SetActivePanel(nullptr);
  // Freed after the view has let it go and before the base class is finalised; in another order
  // the view could hold a pointer to a deleted object.
  mapInput_.reset();
  CProgressPanelBase::Finalize();
}

void CProgressDefaultPanel::ShowPanel() {
  screen_->SetActivePanel(mapInput_.get());
  // In a field battle the map input is installed but the HUD is left as it is.
  if (IsKaisenActive()) return;
  CMainHud& hud = GetMainHud();
  hud.RefreshCommandMenu(false);
  ResetHudSelection();
  const widget* menu = hud.Part(HudSlot::kCommandMenu);
  // The parts are asked for only when the menu exists and is hidden, so a HUD already on show is
  // not shown again.
  if (menu != nullptr && menu->HasState(widget_state::kHidden))
    hud.ShowParts(CProgressScreen::kAllHudParts);
  const widget* topBar = hud.Part(HudSlot::kTopBar);
  if (topBar != nullptr && topBar->HasState(widget_state::kHidden)) hud.ShowParts(1);
}

// ---- CProgressMapInput ---------------------------------------------------------------------

bool CProgressMapInput::IsRunInput() {
  return GetRunSceneSeams().IsRunSceneCurrent() && !IsModalWindowOpen();
}

void CProgressMapInput::ReleaseHoldPause() {
  IRunSceneSeams& run = GetRunSceneSeams();
  // The hold pause is lifted only while strategy time runs in the run scene; in other cases the
  // flag is left for whoever set it.
  if (IsStrategyTimeRunning() && run.IsRunSceneCurrent()) run.SetHoldPause(false);
}

void CProgressMapInput::OnLButtonUp(const input_event&) {
  if (!GetMainHud().IsMapInputAllowed()) return;
  // With a modal window open or outside the run scene a click picks nothing; it just lets the hold
  // pause go.
  if (IsRunInput()) {
    CloseHudPopupLists();
    PickUnderCursor();
    return;
  }
  ReleaseHoldPause();
}

void CProgressMapInput::OnRButtonDown(const input_event& event) {
  if (!GetRunSceneSeams().HasPlayerClan()) return;
  // A press that misses the map leaves holding_ false, so Refresh has no hold to watch. Without a
  // player clan the press changes nothing.
  holding_ = IsMapCellValid(CPoint{event.x, event.y}, &cell_);
}

void CProgressMapInput::OnRButtonUp(const input_event& event) {
  if (!GetMainHud().IsMapInputAllowed()) return;
  // The hold ends before the option is read, so it ends even when releasing the right button is
  // not set to clear the target.
  holding_ = false;
  if (!IsRunInput() || CSystemConfig::GetInstance().GetOptions().Get(kRightReleaseOption) != 1) {
    return;
  }
  CloseHudPopupLists();
  // The target is cleared when no base panel is live, or when the event's key state equals the
  // Ctrl value exactly. Without a hover manager only the Ctrl case is left.
  const hover_manager* hover = GetHoverManager();
  if ((hover != nullptr && !hover->IsBasePanelLive()) || GetEventWParam(event) == kCtrlKeyState)
    ClearCmdTargetInCurrentScene();
}

void CProgressMapInput::OnKeyUp(const input_event& event) {
  if (!IsRunInput()) return;
  // A key release takes the same path as a press, with the repeat argument true, so the checks in
  // the screen's OnKey apply here too.
  owner_.GetScreen().OnKey(event, true);
}

void CProgressMapInput::Refresh() {
  if (!holding_) return;
  CPoint cell;
  // The hold goes on while the mouse is over a valid cell and the hovered widget is the owner
  // panel or a map widget. Leaving the map or moving onto another widget ends it. The local cell
  // serves this test alone; cell_ keeps the cell of the press.
  if (IsMapCellValid(GetMousePosition(), &cell)) {
    const widget* hovered = GetHoveredWidget();
    if (hovered == &owner_ || owner_.GetScreen().IsMapWidget(hovered)) return;
  }
  holding_ = false;
  ReleaseHoldPause();
}

// A hold must not outlive the input's active time, or the pause could remain with nothing here to
// end it.
void CProgressMapInput::OnDeactivate() {
  holding_ = false;
  ReleaseHoldPause();
}

void CProgressMapInput::PickUnderCursor() {
  CStrategyCmdContext& context = CStrategyCmdContext::Instance10();
  // The old base target is read before the release below, since the second click on a castle is
  // recognised by comparing with it.
  const CKyoten* targetBefore = context.GetBaseTarget();
  // The release comes before the pick, so a click on empty ground or on something that cannot be
  // commanded leaves no target.
  context.ReleaseTarget();
  CProgressScreen& screen = owner_.GetScreen();
  CEntityRef picked;
  if (!screen.PickCommandTarget(&picked, &ProgressPickableObject, &ProgressPickableFacility))
    return;
  // A building of a base kind is its base.
  CKyoten* base = picked.GetKyotenRaw();
  if (const CShisetsuObj* facility = picked.GetShisetsuObjRaw()) {
    // A null result means a building that is not of a base kind; such a building never becomes a
    // command target.
    base = facility->GetKyotenIfBaseKind();
    if (base == nullptr) {
      // Sound 39 unless the building is what the view has selected on the map.
      if (!picked.Equals(screen.GetMapTarget())) ProgressPlayPickSound();
      return;
    }
  }
  if (base != nullptr) {
    if (!IsActiveMapObject(base)) return;
    // A base the player does not hold directly is not made the target. It gives the pick sound,
    // unless it is already the map target.
    if (!base->IsPlayerDirectBase()) {
      if (base != screen.GetMapTarget().GetMapObjectDirect()) ProgressPlayPickSound();
      return;
    }
    // The castle covers an army standing on its point: a click on the castle that is the
    // target already takes the player's army there (units before bases), the next the castle.
    if (base == targetBefore)
      if (CButai* unit = PlayersArmyStandingAt(*base)) {
        context.SetKind4Target(unit);
        return;
      }
    context.SetBaseTarget(base);
    return;
  }
  // Reached when the pick gave neither a building nor a base. The player's own unit becomes the
  // target; another clan's gives just the sound, and none if it is already the map target.
  CButai* unit = picked.GetUsableUnit();
  if (!IsActiveMapObject(unit)) return;
  if (unit->IsPlayerClan())
    context.SetKind4Target(unit);
  else if (unit != screen.GetMapTarget().GetUsableUnit())
    ProgressPlayPickSound();
}

// ---- CMapViewScreen ------------------------------------------------------------------------

bool CMapViewScreen::IsKindOf(int32_t id) const {
  // Answers true for its own type and for those the base class accepts, so code that asks for a
  // game view finds this screen too.
  return id == game_view_type::kMapViewScreen || CGameViewScreen::IsKindOf(id);
}
