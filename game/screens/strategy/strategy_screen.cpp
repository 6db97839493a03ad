// The command phase's screen: its panels and its phase sequence.
#include "game/screens/strategy/strategy_screen.h"

#include "game/command/phase/command_phase_rules.h"
#include "game/save/system_config.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/guide/achievement_notice.h"
#include "game/screens/guide/tactical_situation_ctrl.h"
#include "game/screens/hud/hud_shortcuts.h"
#include "game/screens/hud/hud_switches.h"
#include "game/screens/hud/log/log_widget.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/trays/main_info_tray_base.h"
#include "game/screens/strategy/kin_shuushi_dlg.h"
#include "game/screens/strategy/monthly_report_ctrl.h"
#include "game/screens/strategy/phase_overlay.h"
#include "game/screens/strategy/strategy_command_table.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/dialogs/dialog_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/win/window.h"

namespace ss = strategy_screen;

namespace {

// The states of the sequence (see the header).
enum PhaseState : std::int32_t {
  kFlightStart = 1,
  kFlight = 2,
  kStart = 3,
  kFadeIn = 4,
  kGreeting = 5,
  kTacticalWindow = 6,
  kUpkeep = 7,
  kReportWindow = 8,
  kTurns = 9,
  kEvents = 10,
  kRunning = 11,
  kEndRequested = 12,
  kSettle = 13,
  kEnding = 14,
  kFinished = 15,
};

bool IsPlayerCorpsValid() {
  const CGameState* state = GetGameState();
  return state != nullptr && IsValidRecord(state->GetPlayerGundan());
}

// The options are read, changed and set back as a whole, so the other options keep their values.
void SetSystemOption(std::int32_t option, std::int32_t value) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  CSystemOptions options = config.GetOptions();
  options.Set(option, value);
  config.SetOptions(options);
}

// Without a world there is no tutorial to ask, and every action is allowed.
bool IsTutorialChannelAllowed(std::int32_t action) {
  const CWorld* world = GetWorld();
  return world == nullptr || world->GetTutorial().IsActionAllowed(action) != 0;
}

}  // namespace

// The reports are shown only under the real window driver. Under any other, the ledger window and
// the monthly report are skipped, while the upkeep is still charged and the sequence runs on.
CStrategyScreen::CStrategyScreen()
    : context_(&CStrategyCmdContext::Instance6()),
      reportsShown_(plat::win::CurrentDriver() == plat::DriverKind::kReal) {
  RegisterPumpedWidget(this);
}

CStrategyScreen::~CStrategyScreen() { UnregisterPumpedWidget(this); }

void CStrategyScreen::OnPump() { FitToScreen(); }

// ---- building ------------------------------------------------------------------------------

void CStrategyScreen::Initialize() { BuildCommandPanels(); }

void CStrategyScreen::BuildCommandPanels() {
  const bool watchOnly = CCommandPhaseRules::IsWatchOnly();
  if (watchOnly) {
    GetMainHud().RequestRefresh();
  } else {
    overlay_ = std::make_unique<CPhaseOverlay>();
    const CSize screen = GetUiHost().GetScreenSize();
    overlay_->Build(screen.cx, screen.cy);
    situations_ = new CTacticalSituationCtrl(this);
    situations_->Initialize();
    report_ = new CMonthlyReportCtrl(this);
    report_->Initialize();
  }
  // Closes a panel left open in the shared context before this screen registers its own.
  context_->ClosePanel(nullptr);
  RegisterCommandPanels(watchOnly);
  // The HUD and the panels come with the game view's initialization.
  CMainHudScreen::Initialize();
  OpenCommandInCurrentScene(map_view_cmd::kCommand);
  StartSequence(watchOnly);
}

void CStrategyScreen::RegisterCommandPanels(bool onlyCommand0) {
  for (const StrategyCommandRow& row : StrategyCommandRows()) {
    if (onlyCommand0 && row.command != map_view_cmd::kCommand) continue;
    context_->RegisterPanel(row.construct(this));
  }
}

// Chooses where the sequence begins: state 1 for a first phase, 3 for other phases, and 15 when
// the phase is only watched or the player has no clan. Starting at 15 makes Update return at once,
// so the work such a phase still needs is done here.
void CStrategyScreen::StartSequence(bool watchOnly) {
  CCommandPhaseRules rules;
  rules.SetUpPhase();
  OwnCamera().SetZoomOutLimit(true);
  if (watchOnly) {
    // The watched phase charges its upkeep (and in a field battle offers the player's
    // alliance renewals); its computer turns still run before the phase ends.
    phaseState_ = kFinished;
    rules.RunWatchOnly();
    SetInfoPanelsVisible(true);
    return;
  }
  MarkDirty();
  const CGameState* state = GetGameState();
  // First phase means that ten days have not passed and the game was not resumed; only then does
  // the camera fly to the headquarters.
  firstPhase_ = !CCommandPhaseRules::HasTenDaysPassed() && state != nullptr && !state->IsResumed();
  if (firstPhase_) {
    phaseState_ = kFlightStart;
    SetTopBarCommandState(ss::kFirstPhaseTopBarState);
  } else {
    phaseState_ = kStart;
  }
  SetInfoPanelsVisible(false);
  // Overrides the start state set above. State 7 will not be reached without a player clan, so the
  // upkeep it would charge is charged now.
  if (GetPlayerSeiryoku() != nullptr) return;
  phaseState_ = kFinished;
  rules.ChargeDevelopmentUpkeep();
  SetInfoPanelsVisible(true);
}

void CStrategyScreen::Finalize() {
  context_->ClosePanel(nullptr);
  CMainHudScreen::Finalize();
  // Released last, because the situation panel and the monthly report were handed a plain pointer
  // to the overlay.
  overlay_.reset();
}

// ---- the sequence --------------------------------------------------------------------------

void CStrategyScreen::Update() {
  // While a dialog fade is busy everything here stands still, the overlay's clock included; the
  // cap on a tick keeps its own fade from jumping afterwards.
  if (phaseState_ == kFinished || GetDialogSeams().IsFadeBusy()) return;
  // Ticked before RunPhaseState, so a fade that ends in this frame lets the sequence go on in the
  // same frame.
  if (overlay_ != nullptr) overlay_->Tick(std::uint32_t(GetTimeMs()));
  CMainHudScreen::Update();
  RunPhaseState();
}

// Runs the handler of one state per call, so each change of state takes effect in the next frame.
// A first phase passes 1 to 15 in order, others start at 3, and a resumed phase jumps from 3 to
// 11, past the greeting, reports, computer turns and start events.
void CStrategyScreen::RunPhaseState() {
  CMapCameraController& camera = OwnCamera();
  const bool overlayBusy = overlay_ != nullptr && overlay_->IsBusy();
  switch (phaseState_) {
    case kFlightStart:
      StartFlight();
      phaseState_ = kFlight;
      return;
    case kFlight:
      // When StartFlight found no base it started no move, and a camera at rest lets the sequence
      // go straight on.
      if (!camera.IsMoving()) phaseState_ = kStart;
      return;
    case kStart:
      if (CCommandPhaseRules().StartPhase() == PhaseStart::kResumed) {
        resumed_ = true;
        SetTopBarHidden(false);
        ShowCommandMenu();
        UpdateHudParts(ss::kAllHudParts);
        phaseState_ = kRunning;
        camera.SetZoomOutLimit(false);
        SetInfoPanelsVisible(true);
      } else {
        phaseState_ = kFadeIn;
      }
      return;
    case kFadeIn:
      if (camera.IsMoving()) return;
      phaseState_ = kGreeting;
      if (overlay_ != nullptr) overlay_->SetState(CPhaseOverlay::kFadingIn);
      return;
    case kGreeting:
      if (overlayBusy) return;
      // The state moves on first: the greeting's box runs frames of its own.
      phaseState_ = kTacticalWindow;
      Greet();
      return;
    case kTacticalWindow:
      if (StepSituationPanel()) return;
      phaseState_ = kUpkeep;
      return;
    case kUpkeep:
      // The report reads the month's ledger before the upkeep clears it.
      if (reportsShown_) ShowExpenseLedgerWindow();
      CCommandPhaseRules().ChargeDevelopmentUpkeep();
      OnScreenHook();
      phaseState_ = kReportWindow;
      return;
    case kReportWindow:
      if (StepMonthlyReport()) return;
      FinishReports();
      return;
    case kTurns:
      if (turns_ != nullptr) {
        // Asked again in each frame until the turns are done; without a turns object the sequence
        // goes straight on.
        turns_->ReleaseTurns();
        if (!turns_->AreTurnsDone()) return;
      }
      AfterTurns();
      return;
    case kEvents:
      // FinishReports started the fade-out before the computer turns. If they end sooner than its
      // 800 ms, the events wait here for the rest of it.
      if (overlayBusy) return;
      phaseState_ = kRunning;
      CCommandPhaseRules().RunStartEvents();
      SetInfoPanelsVisible(true);
      return;
    case kRunning:
      GetAchievementNotice().Update(1);
      // An end requested in an earlier state stays set until the sequence gets here, so it is
      // delayed and not lost.
      if (!endRequested_) return;
      endRequested_ = false;
      phaseState_ = kEndRequested;
      // Told here, once, rather than at each request: a request may come before the phase
      // waits for the player, and the headless phase tells it at the same point.
      CCommandPhaseRules().TutorialPhaseEnd();
      return;
    case kEndRequested:
      phaseState_ = kSettle;
      RefreshHudParts(ss::kAllHudParts);
      ClearCmdTargetInCurrentScene();
      camera.SetZoomOutLimit(true);
      return;
    case kSettle:
      // The phase ends only when the HUD transitions and the camera have come to rest.
      if (IsTransitionRunning() || camera.IsMoving()) return;
      phaseState_ = kEnding;
      return;
    case kEnding:
      EndPhase();
      return;
    default:
      return;
  }
}

void CStrategyScreen::StartFlight() {
  const CSeiryoku* clan = GetPlayerSeiryoku();
  const CGundan* corps = clan != nullptr ? clan->GetGundan(0) : nullptr;
  const CKyoten* base = corps != nullptr ? corps->GetHeadquarters() : nullptr;
  // Any missing link, from clan to corps to headquarters, leaves base null, and the flight is left
  // out.
  if (!IsActiveMapObject(base)) return;
  CMapCameraController& camera = OwnCamera();
  camera.StopMove();
  camera.StartMoveToZoomLevel(ss::kFlightMs, ss::kFlightZoomLevel, MapObjectToWorld(*base),
                              ss::kFlightYaw, 0.0f);
}

void CStrategyScreen::Greet() {
  // Saved here and restored in FinishReports, with 0 in force from the greeting to the end of the
  // reports. A new path out of states 5 to 8 has to restore it too, or the player's setting stays
  // at 0.
  savedOption_ = CSystemConfig::GetInstance().GetOptions().Get(ss::kSequenceOption);
  SetSystemOption(ss::kSequenceOption, 0);
  if (firstPhase_) {
    CMapCameraController& camera = OwnCamera();
    camera.StopMove();
    camera.StartZoomToLevel(ss::kGreetingZoomMs, ss::kGreetingZoomLevel);
  }
  CCommandPhaseRules().GreetAndReport();
  OnScreenHook();
  if (firstPhase_) SyncTopBarCommandState();
}

// Returns true while the sequence has to wait in state 6. The first call opens the panel, later
// calls step it, and the call that finds it done returns false. It is skipped before ten days have
// passed or when there is no situation to show.
bool CStrategyScreen::StepSituationPanel() {
  CTacticalSituationCtrl* panel = situations_;
  if (panel == nullptr || !CCommandPhaseRules::HasTenDaysPassed()) return false;
  const bool done = panel->GetState() == TacticalPanelState::kDone;
  if (!done && panel->GetSituationCount() == 0) return false;
  SetInfoPanelsVisible(!done);
  if (panel->IsOpen()) {
    panel->Step();
    return true;
  }
  if (done) return false;
  panel->Open(this, overlay_.get());
  return true;
}

bool CStrategyScreen::StepMonthlyReport() {
  CMonthlyReportCtrl* report = report_;
  if (report == nullptr || !reportsShown_ || !CCommandPhaseRules::HasTenDaysPassed()) return false;
  const bool finished = report->GetState() == MonthlyReportState::kFinished;
  SetInfoPanelsVisible(!finished);
  if (report->IsRunning()) {
    report->Step();
    return true;
  }
  // A finished report is not running either, so it has to be caught before Start, which would open
  // the window again.
  if (finished) return false;
  report->Start(this, overlay_.get());
  return true;
}

// Ends the part under the shade: the option goes back to its saved value and the fade-out begins
// while the computer turns are waited for.
void CStrategyScreen::FinishReports() {
  SetSystemOption(ss::kSequenceOption, savedOption_);
  CCommandPhaseRules().TutorialPhaseCheck();
  if (overlay_ != nullptr) overlay_->SetState(CPhaseOverlay::kFadingOut);
  phaseState_ = kTurns;
  SetTopBarHidden(true);
}

void CStrategyScreen::AfterTurns() {
  phaseState_ = kEvents;
  CCommandPhaseRules().AfterComputerTurns();
  // Asked after the computer turns have been processed, so the HUD is brought back only if the
  // player's corps is still valid then. The sequence moves on to the events in either case.
  if (IsPlayerCorpsValid()) {
    ShowCommandMenu();
    ClearHudRefreshFlag();
    UpdateHudParts(ss::kAllHudParts);
    // The phase's map view hid the HUD and the reports hid the top bar: the player's orders
    // begin with the HUD as a finished command leaves it (the date and gold, the common bar
    // with its system menu, the mini map and the jump lists), not with the command menu alone.
    SetTopBarHidden(false);
    GetMainHud().ShowParts(ss::kAllHudParts);
  }
  // Lifts the limit StartSequence set; a resumed phase does not come through here and lifts it in
  // state 3.
  OwnCamera().SetZoomOutLimit(false);
}

void CStrategyScreen::EndPhase() {
  phaseState_ = kFinished;
  // The end request below is sent only with an active panel, so the map view command is opened
  // when there is none.
  if (context_->GetActivePanel() == nullptr) context_->OpenCommand(map_view_cmd::kCommand);
  if (context_->GetActivePanel() != nullptr) GetSimSceneRequests().EndCommandPhase();
  SetHudPartsVisible(false, ss::kEndHiddenParts);
}

void CStrategyScreen::ShowCommandMenu() {
  if (CMainCommandMenu* menu = GetMainHud().CommandMenu()) menu->SetHidden(false);
  RefreshHudCommandMenu(false);
}

void CStrategyScreen::SetTopBarHidden(bool hidden) {
  if (widget* bar = GetMainHud().Part(HudSlot::kTopBar)) bar->SetHidden(hidden);
}

// ---- the phase's queries and requests -------------------------------------------------------

void CStrategyScreen::RequestEndCommandPhase() {
  // Limited at once, though the request may wait for state 11. AfterTurns can lift the limit in
  // between, which is why state 12 sets it again.
  OwnCamera().SetZoomOutLimit(true);
  endRequested_ = true;
}

// Counts a running fade and the slide as shown, although the slide hides the picture itself.
bool CStrategyScreen::IsPhaseOverlayShown() const {
  return overlay_ != nullptr && overlay_->GetState() != CPhaseOverlay::kHidden;
}

// Nothing is allowed during a fade. In states 6 and 8 the map answers only while the situation
// panel or the report has given way to it, and otherwise only in state 11.
bool CStrategyScreen::IsMapInteractionAllowed() const {
  if (overlay_ != nullptr && overlay_->IsBusy()) return false;
  if (phaseState_ == kTacticalWindow)
    return situations_ != nullptr && situations_->GetState() == TacticalPanelState::kMapCheck;
  if (phaseState_ == kReportWindow)
    return report_ != nullptr && report_->GetState() == MonthlyReportState::kOnMap;
  return phaseState_ == kRunning;
}

// Returns true when the request was passed to its control, and false when that control is absent
// or not in a state to take it.
bool CStrategyScreen::RequestReportWindowClose(Window window) {
  if (window == Window::kCommandReport) {
    if (report_ == nullptr || !report_->IsRunning()) return false;
    report_->ReturnToReport();
    return true;
  }
  if (window != Window::kTacticalSituation || situations_ == nullptr ||
      situations_->GetState() != TacticalPanelState::kMapCheck)
    return false;
  situations_->ReturnToPanel();
  return true;
}

// ---- drawing and input ---------------------------------------------------------------------

void CStrategyScreen::Draw() {
  CMainHudScreen::Draw();
  // Drawn after the base screen, so the shade lies over the map and HUD drawn there.
  if (overlay_ != nullptr) overlay_->Draw();
}

void CStrategyScreen::OnScreenHook() {
  if (CStrategyCmdCtrl* panel = context_->GetActivePanel()) panel->PanelHook();
  if (CMainInfoTrayBase* tray = GetMainHud().CurrentTray()) tray->Refresh();
  CMainHudScreen::OnScreenHook();
}

void CStrategyScreen::OnKey(const input_event& event, bool repeat) {
  if (IsKaisenActive()) return;
  CMainHudScreen::OnKey(event, repeat);
  if (IsRecordBlocked()) return;
  const std::uint32_t key = GetEventKeyCode(event);
  // The index of the key is the group it opens, so kMenuGroupKeys has to keep the order of the
  // menu's groups.
  for (std::int32_t group = 0; group < std::int32_t(std::size(ss::kMenuGroupKeys)); ++group) {
    if (key != std::uint32_t(ss::kMenuGroupKeys[group])) continue;
    OpenHudCommandMenuGroup(group);
    return;
  }
  // With the option at 1 the Tab key ends the phase, with any other value the Space key.
  const bool tabEnds = CSystemConfig::GetInstance().GetOptions().Get(ss::kEndKeyOption) == 1;
  if (IsPanDragging() || IsRotating() || IsObjectDragging()) return;
  if (key != (tabEnds ? ss::kTabKey : ss::kSpaceKey) || OwnCamera().State().moveHoldsInput) return;
  // The end key does nothing while the situation panel or the monthly report has the screen.
  if (phaseState_ == kTacticalWindow || phaseState_ == kReportWindow) return;
  if (IsTutorialChannelAllowed(ss::kEndKeyAction)) EndCommandPhaseIfStrategyScreen();
}

std::int32_t EndCommandPhaseIfStrategyScreen() {
  CGameViewScreen* view = CGameViewScreen::Current();
  // The type is checked before the cast below, because the current view may be another kind of
  // screen; 0 tells the caller that no request was made.
  if (!IsCurrentScene6() || view == nullptr || !view->IsKindOf(ss::kTypeId)) return 0;
  static_cast<CStrategyScreen*>(view)->RequestEndCommandPhase();
  return 1;
}
