// The time-running screen, its panels and map input, and the plain map-view screen.
#include "game/screens/progress_screen.h"

#include "game/army/butai.h"
#include "game/save/first_time_help.h"
#include "game/save/system_config.h"
#include "game/screens/game_view_seams.h"
#include "game/screens/hud_actions.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/map/hover_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_accessors.h"

namespace {

// Without a game state there is nothing to focus on, which counts as clear.
bool ProgressRunFocusIsClear() {
  const CGameState* state = GetGameState();
  return state == nullptr || state->GetRunFocusObject() == nullptr;
}

void ProgressPlayPickSound(const MapPick& pick) {
  if (pick != GetGameViewSeams().GetCurrentObject())
    GetUiHost().PlaySe(CProgressMapInput::kPickSound, 0, CProgressMapInput::kPickSoundMode);
}

}  // namespace

// ---- CProgressScreen -----------------------------------------------------------------------

CProgressScreen::CProgressScreen() { RegisterPumpedWidget(this); }

// Pairs with the registration in the constructor; otherwise the pump would keep a pointer to a
// destroyed screen.
CProgressScreen::~CProgressScreen() { UnregisterPumpedWidget(this); }

bool CProgressScreen::IsKindOf(int32_t id) const {
  return id == game_view_type::kProgressScreen || CGameViewScreen::IsKindOf(id);
}

// The base class's Initialize is not skipped: BuildCommandPanels calls it once the panels exist.
void CProgressScreen::Initialize() { BuildCommandPanels(); }

void CProgressScreen::BuildCommandPanels() {
  IPanelFactorySeams& panels = GetPanelFactorySeams();
  defaultPanel_ = new CProgressDefaultPanel(this);
  panels.RegisterPanel(kDefaultPanelCommand, defaultPanel_);
  for (std::int32_t command : kPanelCommands) {
    // The factory may return null for a command, which then simply has no panel registered.
    if (widget* panel = panels.CreateCommandPanel(command, this))
      panels.RegisterPanel(command, panel);
  }
  CGameViewScreen::Initialize();

  IRunSceneSeams& run = GetRunSceneSeams();
  helpShown_ = run.IsRunSceneCurrent() && run.GetHelpShown() != 0;
  const CSystemConfig& config = CSystemConfig::GetInstance();
  // Setting only the member keeps Update from opening the page. The run scene's own flag is
  // written only when Update really shows it.
  if (IsKaisenActive() ||
      (!helpShown_ && config.IsHelpSeen(kFirstTimeHelpPage) && config.IsHelpSeen(kOtherHelpPage))) {
    helpShown_ = true;
  }
  GetHudSeams().CloseAllCommandPanels();
  // The zoom-out is free from the start only when the run is already under way: with scene 10
  // current and not held by the start, sub-state 1 still limits it and sub-state 2 does not.
  const bool limit = !run.IsRunSceneCurrent() || run.IsRunHeldByStart() || run.GetRunSubState() < 2;
  GetGameViewSeams().SetZoomOutLimit(limit);
}

void CProgressScreen::Finalize() {
  GetGameViewSeams().FinishCamera();
  GetPanelFactorySeams().CloseAllPanels();
  CGameViewScreen::Finalize();
}

void CProgressScreen::Update() {
  // Sampled before the base update, so a transition that ends during this update still counts as
  // pending until the next one. This also replaces the value StartRunning set by hand.
  transitionPending_ = IsTransitionRunning();
  IRunSceneSeams& run = GetRunSceneSeams();
  IGameViewSeams& view = GetGameViewSeams();
  // Lifts the limit that StartRunning or BuildCommandPanels set, once the run is past its start
  // and no object holds the focus. Testing IsZoomOutLimited makes this one call, not one per
  // update.
  if (run.IsRunSceneCurrent() && !run.IsRunHeld() && run.GetRunSubState() >= 2 &&
      ProgressRunFocusIsClear() && view.IsZoomOutLimited()) {
    view.SetZoomOutLimit(false);
  }
  IHudSeams& hud = GetHudSeams();
  if (!helpShown_) {
    ShowFirstTimeHelp(kFirstTimeHelpPage);
    helpShown_ = true;
    run.SetHelpShown(1);
  }
  hud.PollAdvisorTicker();
  hud.RefreshInfoTray();
  CGameViewScreen::Update();
}

void CProgressScreen::OnPump() { FitToScreen(); }

void CProgressScreen::OnKey(const input_event& event, bool repeat) {
  IRunSceneSeams& run = GetRunSceneSeams();
  if (!run.IsRunSceneCurrent()) return;
  if (IsKaisenActive() && !IsKaisenRunning()) return;
  // Tested before the battle and modal checks below, so the proceed key also works in a running
  // field battle, where the other keys go no further.
  if (!GetGameViewSeams().IsMapDragging() && GetEventKeyCode(event) == kProceedKey &&
      !selectionLock_ && !run.IsStopped()) {
    HudProceedOrPause();
  }
  if (IsKaisenActive() || IsModalWindowOpen()) return;
  CGameViewScreen::OnKey(event, repeat);
  if (!run.IsHoldPause()) MarkDirty();
}

void CProgressScreen::SetupCamera() {
  CGameViewScreen::SetupCamera();
  // Comes last so that the base set-up does not overwrite the stage's preset.
  GetGameViewSeams().ApplyStageCameraPreset();
}

void CProgressScreen::StartRunning() {
  if (IsKaisenActive()) return;
  // No transition may be running yet, so the flag is raised by hand; the next Update replaces it
  // with the measured state.
  transitionPending_ = true;
  GetHudSeams().RefreshParts(kAllHudParts);
  GetHudSeams().ClearCurrentCmdTarget();
  GetGameViewSeams().SetZoomOutLimit(true);
  SetInfoPanelsVisible(false);
}

std::int32_t CProgressScreen::QueryActivePanel() const {
  return GetPanelFactorySeams().QueryActivePanel();
}

// ---- panels --------------------------------------------------------------------------------

CProgressPanelBase::CProgressPanelBase(widget* parent) : widget(parent, 0, 0, 0, 0, 0) {
  // The qualified call hides the widget without running the HidePanel hook on a panel that has
  // never been shown.
  widget::SetHidden(true);
}

bool CProgressPanelBase::IsKindOf(int32_t id) const {
  return id == game_view_type::kProgressPanelBase || widget::IsKindOf(id);
}

void CProgressPanelBase::SetHidden(bool hidden) {
  if (hidden)
    HidePanel();
  else
    ShowPanel();
  widget::SetHidden(hidden);
}

CProgressDefaultPanel::CProgressDefaultPanel(CProgressScreen* screen)
    : CProgressPanelBase(screen), screen_(screen) {}

void CProgressDefaultPanel::Initialize() {
  // A repeated Initialize keeps the existing listener, because the view may already hold its
  // address.
  if (mapInput_ == nullptr) mapInput_ = std::make_unique<CProgressMapInput>(*this);
  CProgressPanelBase::Initialize();
}

void CProgressDefaultPanel::Finalize() {
  // The view must not keep a listener that goes with the panel.
  if (screen_->GetActivePanel() == mapInput_.get()) screen_->SetActivePanel(nullptr);
  mapInput_.reset();
  CProgressPanelBase::Finalize();
}

void CProgressDefaultPanel::ShowPanel() {
  // The listener exists only between Initialize and Finalize; a show outside that span would
  // install null.
  screen_->SetActivePanel(mapInput_.get());
  IHudSeams& hud = GetHudSeams();
  hud.RefreshCommandMenuMode();
  // In a field battle only the map input and the menu mode are set; the selection and the hidden
  // HUD parts are left as they are.
  if (IsKaisenActive()) return;
  hud.RefreshCommandAvailability();
  hud.ClearSelection();
  if (hud.IsCommandWidgetHidden()) hud.ShowParts(CProgressScreen::kAllHudParts);
  if (hud.IsFirstWidgetHidden()) hud.ShowParts(1);
}

// ---- CProgressMapInput ---------------------------------------------------------------------

bool CProgressMapInput::IsRunInput() {
  return GetRunSceneSeams().IsRunSceneCurrent() && !IsModalWindowOpen();
}

void CProgressMapInput::ReleaseHoldPause() {
  IRunSceneSeams& run = GetRunSceneSeams();
  if (IsStrategyTimeRunning() && run.IsRunSceneCurrent()) run.SetHoldPause(false);
}

// With run input the click closes open lists and menus and picks. With a modal window open in
// scene 10 it picks nothing and only lets go of the hold pause.
void CProgressMapInput::OnLButtonUp(const input_event&) {
  IHudSeams& hud = GetHudSeams();
  if (!hud.IsMapInputAllowed()) return;
  if (IsRunInput()) {
    hud.CloseMapPopupLists();
    hud.ClosePopupMenu();
    PickUnderCursor();
    return;
  }
  ReleaseHoldPause();
}

bool CProgressMapInput::OnRButtonDown(const input_event& event) {
  if (!GetRunSceneSeams().HasPlayerClan()) return false;
  // A hold starts only on a valid map cell; a press anywhere else also clears an earlier hold.
  holding_ = GetGameViewSeams().IsMapCellValid(CPoint{event.x, event.y}, &cell_);
  return IsKaisenActive();
}

void CProgressMapInput::OnRButtonUp(const input_event& event) {
  IHudSeams& hud = GetHudSeams();
  if (!hud.IsMapInputAllowed()) return;
  holding_ = false;
  if (!IsRunInput() || CSystemConfig::GetInstance().GetOptions().Get(kRightReleaseOption) != 1) {
    return;
  }
  hud.CloseMapPopupLists();
  hud.ClosePopupMenu();
  const hover_manager* hover = GetHoverManager();
  // The key state is compared as a whole: Ctrl alone (8) matches, Ctrl with Shift (12) does not.
  // Without Ctrl the target is cleared only when a hover manager exists and its base panel is not
  // live.
  if ((hover != nullptr && !hover->IsBasePanelLive()) || GetEventWParam(event) == kCtrlKeyState) {
    hud.ClearCurrentCmdTarget();
  }
}

void CProgressMapInput::OnKeyUp(const input_event& event) {
  if (!IsRunInput()) return;
  // The release goes through the screen's OnKey first, so the proceed key and the battle checks
  // there apply to it before the map shortcuts are tried.
  owner_.GetScreen().OnKey(event, true);
  OnMapShortcutKey(event);
}

// A hold lasts while the cursor stays on a valid cell and over this panel or a map widget. Once
// either fails, holding_ is cleared along with the pause, so the pause is let go once per hold and
// not on each later frame.
void CProgressMapInput::OnFrame() {
  if (!holding_) return;
  CPoint cell;
  if (GetGameViewSeams().IsMapCellValid(GetMousePosition(), &cell)) {
    const widget* hovered = GetHoveredWidget();
    if (hovered == &owner_ || owner_.GetScreen().IsMapWidget(hovered)) return;
  }
  holding_ = false;
  ReleaseHoldPause();
}

// The listener may be replaced in the middle of a hold, after which OnFrame could no longer end
// it.
void CProgressMapInput::OnDeactivate() {
  holding_ = false;
  ReleaseHoldPause();
}

void CProgressMapInput::PickUnderCursor() {
  IPanelFactorySeams& context = GetPanelFactorySeams();
  // Cleared before the pick, so a click on empty ground, a facility or another clan's object also
  // drops the old target.
  context.ClearSelectedTarget();
  const MapPick pick = GetGameViewSeams().PickUnderCursor();
  switch (pick.kind) {
    case MapPickKind::kNone:
      return;
    case MapPickKind::kFacility:
      ProgressPlayPickSound(pick);
      return;
    case MapPickKind::kBase:
      // An object that is no longer active on the map is ignored without a sound; the target stays
      // cleared.
      if (!IsActiveMapObject(pick.base)) return;
      if (pick.base->IsPlayerDirectBase())
        context.SetBaseTarget(pick.base);
      else
        ProgressPlayPickSound(pick);
      return;
    case MapPickKind::kUnit:
      if (!IsActiveMapObject(pick.unit)) return;
      if (pick.unit->IsPlayerClan())
        context.SetUnitTarget(pick.unit);
      else
        ProgressPlayPickSound(pick);
      return;
  }
}

// ---- CMapViewScreen ------------------------------------------------------------------------

bool CMapViewScreen::IsKindOf(int32_t id) const {
  return id == game_view_type::kMapViewScreen || CGameViewScreen::IsKindOf(id);
}

void CMapViewScreen::SetupCamera() {
  CGameViewScreen::SetupCamera();
  GetGameViewSeams().ApplyStageCameraPreset();
}
