// The strategy screen's idle command and its map clicks.
#include "game/screens/strategy/map_view_cmd_ctrl.h"

#include "game/command/phase/command_phase_rules.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/hud_shortcuts.h"
#include "game/screens/hud/hud_switches.h"
#include "game/screens/hud/log/log_widget.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/map/hover_manager.h"

namespace mv = map_view_cmd;

namespace {

// The HUD's transient parts a click on the map folds away.
void CloseMapViewPopups() {
  // The tray may be absent, in which case just the popup lists close.
  CloseHudPopupLists();
  if (CLogWidget* tray = GetHudNotificationTray()) tray->Collapse();
}

}  // namespace

// ---- CStrategySimpleCmdCtrl -------------------------------------------------------------------

CStrategySimpleCmdCtrl::CStrategySimpleCmdCtrl(widget* parent, std::int32_t command,
                                               std::int32_t helpText)
    : CStrategyCmdCtrl(parent, command, helpText) {
  SetDisabled(true);
}

// ---- CStrategyMapViewCmdCtrl ------------------------------------------------------------------

CStrategyMapViewCmdCtrl::CStrategyMapViewCmdCtrl(widget* parent, CStrategyCmdContext* pickContext)
    : CStrategySimpleCmdCtrl(parent, mv::kCommand, mv::kNoHelpText),
      pickContext_(pickContext != nullptr ? pickContext : &CStrategyCmdContext::Instance6()) {
  SetPassEventsToParent(true);
}

// Covers a panel destroyed without Finalize; after Finalize the handler is already null and this
// changes nothing.
CStrategyMapViewCmdCtrl::~CStrategyMapViewCmdCtrl() { ReleaseClickHandler(); }

void CStrategyMapViewCmdCtrl::Initialize() {
  // Made when missing, so a repeated Initialize keeps the handler the screen may already point to,
  // and one after Finalize gets a new one.
  if (handler_ == nullptr) handler_ = std::make_unique<CMapViewClickHandler>(*this);
  widget::Initialize();
}

void CStrategyMapViewCmdCtrl::Finalize() {
  // Comes before the base teardown because the release looks up the screen through the parent.
  ReleaseClickHandler();
  widget::Finalize();
}

// Lets go of the screen's raw pointer before the handler is destroyed. The comparison with
// handler_ matters: if another command has installed its own sub-panel meanwhile, that one stays.
void CStrategyMapViewCmdCtrl::ReleaseClickHandler() {
  // The screen must not keep a sub-panel that goes with the panel.
  if (CGameViewScreen* screen = GetScreen();
      screen != nullptr && handler_ != nullptr && screen->GetActivePanel() == handler_.get())
    screen->SetActivePanel(nullptr);
  handler_.reset();
}

void CStrategyMapViewCmdCtrl::Update() { widget::Update(); }

// The kind is checked before the static_cast, so a parent that is not a game view gives null,
// which the callers here test for.
CGameViewScreen* CStrategyMapViewCmdCtrl::GetScreen() const {
  widget* parent = GetParent();
  return parent != nullptr && parent->IsKindOf(game_view_type::kGameView)
             ? static_cast<CGameViewScreen*>(parent)
             : nullptr;
}

void CStrategyMapViewCmdCtrl::OnShown() {
  if (CGameViewScreen* screen = GetScreen(); screen != nullptr && handler_ != nullptr)
    screen->SetActivePanel(handler_.get());
  CMainHud& hud = GetMainHud();
  // Three cases: with the menu disabled just the mode is set; with it enabled but not in full
  // mode, part 0 is hidden first and then the mode is set; in full mode it is left alone.
  if (IsHudCommandMenuDisabled()) {
    hud.SetCommandMenuMode();
  } else if (hud.CommandMenu()->Mode() != command_menu::kFullMode) {
    ShowHudPart0(false);
    hud.SetCommandMenuMode();
  }
  if (IsHudRefreshRequested()) {
    // The triggers run before the menu refresh, so the menu is rebuilt from the state they leave.
    // Clearing the flag makes this happen once per request.
    GetCommandPhaseWorld().RunQuestTriggers(1);
    hud.RefreshCommandMenu(true);
    ClearHudRefreshFlag();
  }
}

// ---- CMapViewClickHandler ---------------------------------------------------------------------

bool CMapViewClickHandler::TestPress(bool& pressFlag) {
  // The flag is overwritten either way, so a press off the map also ends an earlier one. Both
  // buttons share cell_, which follows the latest press.
  pressFlag = IsMapCellValid(GetMousePosition(), &cell_);
  return pressFlag;
}

void CMapViewClickHandler::OnLButtonDown(const input_event&) { TestPress(leftPressed_); }

void CMapViewClickHandler::OnRButtonDown(const input_event&) { TestPress(rightPressed_); }

void CMapViewClickHandler::OnKeyDown(const input_event& event) {
  if (CGameViewScreen* screen = owner_.GetScreen()) screen->OnKey(event, false);
}

void CMapViewClickHandler::OnClick(const input_event&) {
  // While commands are blocked nothing folds, nothing is picked and the press flag keeps its
  // value.
  if (!CanUseHudCommands()) return;
  CloseMapViewPopups();
  SelectPickedTarget();
  leftPressed_ = false;
}

void CMapViewClickHandler::SelectPickedTarget() { owner_.PickMapTarget(&owner_.GetPickContext()); }

void CMapViewClickHandler::OnRightClick(const input_event& event) {
  if (!CanUseHudCommands()) return;
  rightPressed_ = false;
  if (IsSystemOption43Set()) {
    CloseMapViewPopups();
    const hover_manager* hover = GetHoverManager();
    // Without a hover manager the target stays. With its base panel live, an ordinary right
    // release keeps the target and code 8 clears it; with the panel closed either one clears it.
    if (hover != nullptr &&
        (!hover->IsBasePanelLive() || GetEventWParam(event) == mv::kClearTargetKeyCode))
      ClearCmdTargetInCurrentScene();
  }
  // A cross-cast: the interface is not a widget, so it can be reached only through the parent's
  // dynamic type. A parent without report windows ends the click here.
  auto* windows = dynamic_cast<IMapViewReportWindows*>(owner_.GetParent());
  if (windows == nullptr) return;
  // Both windows are asked, without stopping at the first, so the sound is requested twice when
  // both are open.
  for (const auto window : {IMapViewReportWindows::Window::kCommandReport,
                            IMapViewReportWindows::Window::kTacticalSituation})
    if (windows->RequestReportWindowClose(window))
      GetUiHost().PlaySe(mv::kCloseWindowSound, 0, mv::kSoundMode);
}

void CMapViewClickHandler::TrackCursor() {
  if (!rightPressed_ && !leftPressed_) return;
  const CGameViewScreen* screen = owner_.GetScreen();
  CPoint cell;
  // Uses a local cell, so moving the cursor does not alter the pressed cell in cell_.
  if (screen != nullptr && !screen->IsPanDragging() && IsMapCellValid(GetMousePosition(), &cell)) {
    const widget* hovered = GetHoveredWidget();
    // The cursor can be over a map cell while a HUD widget covers it; the press survives only if
    // the widget under the cursor is this panel or the map itself.
    if (hovered == &owner_ || screen->IsMapWidget(hovered)) return;
  }
  // Just the right press is dropped here. A left press lasts until OnClick or the next press test.
  rightPressed_ = false;
}
