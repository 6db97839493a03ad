// CStrategyScreen (toolkit type 213): the map screen of the command phase, scene 6's root.
// It builds the phase's command panels from the command table, registers them with scene 6's
// command context and runs the phase as a sequence of states, one step a frame:
//
//   1, 2    a new game's first phase: the camera flies to the player's main castle
//   3       the phase starts (StartPhase); a resumed phase goes straight to 11
//   4, 5    the overlay fades in; the greeting and the month's reports (GreetAndReport),
//           on the first phase with the camera zooming out to level 1
//   6       the tactical situation panel and its map check (CTacticalSituationCtrl), when ten
//           days have passed and the player's clan fights
//   7       the income-and-expenses report (CKinShuushiDlg), then the development upkeep
//           (ChargeDevelopmentUpkeep), which clears the ledger the report read
//   8       the monthly report (CMonthlyReportCtrl) when ten days have passed; the tutorial's check
//   (TutorialPhaseCheck); the
//           overlay fades out
//   9       the computer turns run; then AfterComputerTurns
//   10      the start-of-phase offers and advice (RunStartEvents)
//   11      the player's commands, until the end is requested (Space, or Tab with option 54);
//           taking the request up, the tutorial is told (TutorialPhaseEnd)
//   12..14  the HUD and the camera settle, command 0 becomes active and the phase ends
//   15      done
//
// The world's steps are CCommandPhaseRules' (the same ones the headless phase runs, in the
// same order), so a phase played here leaves the world as the headless one does.
#pragma once

#include <cstdint>
#include <memory>

#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/strategy/map_view_cmd_ctrl.h"

class CMonthlyReportCtrl;
class CPhaseOverlay;
class CTacticalSituationCtrl;
class CStrategyCmdContext;

namespace strategy_screen {
inline constexpr std::int32_t kTypeId = 213;
inline constexpr std::int32_t kFinishedState = 15;
inline constexpr std::int32_t kRunningState = 11;
inline constexpr std::int32_t kReportState = 8;
// The first phase's flight to the main castle: close in (zoom level 0) at the game's opening
// heading, then out to level 1 for the greeting.
inline constexpr std::int32_t kFlightMs = 2000;
inline constexpr std::int32_t kFlightZoomLevel = 0;
inline constexpr float kFlightYaw = 0.639228f;
inline constexpr std::int32_t kGreetingZoomLevel = 1;
inline constexpr std::int32_t kGreetingZoomMs = 500;
// The top bar's command state of a new game's first phase.
inline constexpr std::int32_t kFirstPhaseTopBarState = 14;
// System options: 2 is off while the start sequence runs; 54 = 1 makes Tab the end key.
inline constexpr std::int32_t kSequenceOption = 2;
inline constexpr std::int32_t kEndKeyOption = 54;
inline constexpr std::uint32_t kSpaceKey = 32;
inline constexpr std::uint32_t kTabKey = 9;
// The tutorial's action of the end key.
inline constexpr std::int32_t kEndKeyAction = 14;
// N, F, H, G, R, K, C, U open the command menu's groups 0..7.
inline constexpr char kMenuGroupKeys[] = {'N', 'F', 'H', 'G', 'R', 'K', 'C', 'U'};
inline constexpr std::uint32_t kAllHudParts = 255;
inline constexpr std::uint32_t kEndHiddenParts = 0xFFFFF;
}  // namespace strategy_screen

// What the screen asks of the scene that runs its phase's computer turns (none: no turns to
// wait for).
class IStrategyPhaseTurns {
 public:
  // The sequence has reached the turns: the held turns may run now.
  virtual void ReleaseTurns() = 0;
  // The turns asked for this phase are over.
  virtual bool AreTurnsDone() const = 0;

 protected:
  ~IStrategyPhaseTurns() = default;
};

class CStrategyScreen final : public CMainHudScreen, public IMapViewReportWindows {
 public:
  // Registered as a pumped widget: it follows the display's size.
  CStrategyScreen();
  ~CStrategyScreen() override;

  int32_t GetTypeId() const override { return strategy_screen::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == strategy_screen::kTypeId || CMainHudScreen::IsKindOf(id);
  }
  // BuildCommandPanels.
  void Initialize() override;
  // The camera kept for the next view, the context's panels forgotten, the HUD detached and
  // the overlay deleted.
  void Finalize() override;
  // The phase sequence.
  void Update() override;
  void Draw() override;
  void OnPump() override;
  // The hand-back of a sub-panel: the active command panel's hook, then the HUD's refresh.
  void OnScreenHook() override;
  void OnKey(const input_event& event, bool repeat) override;
  bool IsMapInteractionAllowed() const override;
  // The monthly report while it runs (true; on the map it comes back), the tactical situation
  // panel in its map check goes back to the panel (true).
  bool RequestReportWindowClose(Window window) override;

  // ---- the phase
  // The end key and the HUD's end button: the zoom-out limited and the end requested; the
  // running state moves on to the phase's end.
  void RequestEndCommandPhase();
  // The overlay exists and is not hidden.
  bool IsPhaseOverlayShown() const;
  bool IsPhaseStateRunning() const { return phaseState_ == strategy_screen::kRunningState; }
  // The end was asked for and the sequence has not taken it up yet.
  bool IsEndRequested() const { return endRequested_; }
  bool IsPhaseStateReport() const { return phaseState_ == strategy_screen::kReportState; }
  std::int32_t GetPhaseState() const { return phaseState_; }
  // The phase took the resumed path (a game loaded in the phase).
  bool IsResumedPhase() const { return resumed_; }
  CPhaseOverlay* GetOverlay() const { return overlay_.get(); }
  // The tactical situation panel (a child of the screen; null in a watched phase).
  CTacticalSituationCtrl* GetSituationPanel() const { return situations_; }
  // The monthly report (a child of the screen; null in a watched phase).
  CMonthlyReportCtrl* GetMonthlyReport() const { return report_; }
  void SetPhaseTurns(IStrategyPhaseTurns* turns) { turns_ = turns; }
  // The phase's income-and-expenses report and monthly report run in a window; headless the
  // phase goes on without them, as the rules' boxes go to the recorder there. Tests switch
  // them on.
  void SetPhaseReportsShown(bool on) { reportsShown_ = on; }
  bool ArePhaseReportsShown() const { return reportsShown_; }

 private:
  void BuildCommandPanels();
  void RegisterCommandPanels(bool onlyCommand0);
  // The start-of-phase bookkeeping, the branch and the first state.
  void StartSequence(bool watchOnly);
  void RunPhaseState();
  void StartFlight();
  void Greet();
  // State 6: opens or steps the situation panel; false when the state moves on.
  bool StepSituationPanel();
  // State 8: starts or steps the monthly report; false when the state moves on.
  bool StepMonthlyReport();
  void FinishReports();
  void AfterTurns();
  void EndPhase();
  void ShowCommandMenu();
  void SetTopBarHidden(bool hidden);

  CStrategyCmdContext* context_;
  std::unique_ptr<CPhaseOverlay> overlay_;
  CTacticalSituationCtrl* situations_ = nullptr;
  CMonthlyReportCtrl* report_ = nullptr;
  std::int32_t phaseState_ = 0;
  std::int32_t savedOption_ = 0;
  bool endRequested_ = false;
  bool resumed_ = false;
  bool firstPhase_ = false;
  IStrategyPhaseTurns* turns_ = nullptr;
  bool reportsShown_;
};

// Scene 6 with a strategy screen as the current game view: its RequestEndCommandPhase; 1,
// else 0. The HUD's end button and the end key come here.
std::int32_t EndCommandPhaseIfStrategyScreen();
