// Scene 6's hook table.
#include "game/month/command_phase_scene.h"

#include <array>
#include <utility>

#include "game/command/phase/command_phase_rules.h"
#include "game/core/scene_types.h"
#include "game/month/ai_turn_wait_row.h"
#include "game/month/main_game_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_screen_seams.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/ui/shared/screen_effect_task_manager.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/command_phase_upkeep.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_accessors.h"

namespace {

using CommandPhaseRowTable = std::array<PhaseHook, size_t(CommandPhaseStep::kCount)>;

// What the set-up decided for the rows after it: a watched phase, a resumed one or one
// without a player's clan has no start-of-phase events; a resumed one takes no computer
// turns; the player ends only a phase that started in full or was resumed.
struct CommandPhaseRun {
  bool startEvents = false;
  bool resumed = false;
  bool PlayerEnds() const { return startEvents || resumed; }
};

CommandPhaseRun& CurrentCommandPhaseRun() {
  static CommandPhaseRun run;
  return run;
}

// The panels' bookkeeping, then by branch: the watched phase's upkeep; a resumed phase
// nothing more; else the start (the first phase's quest triggers), the greeting and the
// reports, and the development upkeep.
bool RunCommandPhaseSetUp() {
  CCommandPhaseRules rules;
  CommandPhaseRun& run = CurrentCommandPhaseRun();
  run.startEvents = false;
  run.resumed = false;
  SetMonthEntryAction(false);
  rules.SetUpPhase();
  if (CCommandPhaseRules::IsWatchOnly()) {
    rules.RunWatchOnly();
    return true;
  }
  if (GetPlayerSeiryoku() == nullptr) {
    rules.ChargeDevelopmentUpkeep();
    return true;
  }
  if (rules.StartPhase() == PhaseStart::kResumed) {
    run.resumed = true;
    return true;
  }
  rules.GreetAndReport();
  rules.ChargeDevelopmentUpkeep();
  rules.TutorialPhaseCheck();
  run.startEvents = true;
  return true;
}

// The set-up has spent the game state's resumed flag by the time the turns are requested: a
// game saved in the phase (after its computer turns) would take them a second time.
void RequestCommandPhaseTurns(CAiTurnSequencer& sequencer, const AiTurnPhaseStart& start) {
  AiTurnPhaseStart phaseStart = start;
  phaseStart.resume = CurrentCommandPhaseRun().resumed;
  RequestCommandPhaseAiTurns(sequencer, phaseStart);
}

bool RunCommandPhaseAfterTurns() {
  if (!CurrentCommandPhaseRun().startEvents) return true;
  CCommandPhaseRules rules;
  rules.AfterComputerTurns();
  rules.RunStartEvents();
  return true;
}

// A strategy screen reports the player's end itself, when its sequence takes the request up.
bool RunCommandPhaseEnd() {
  CCommandPhaseRules rules;
  if (CurrentCommandPhaseRun().PlayerEnds()) rules.TutorialPhaseEnd();
  const PhaseEndRequest request = rules.EndPhase();
  SetMonthEntryAction(request.entryAction);
  SetMonthStartCountdown(request.countdown);
  return true;
}

using CommandPhaseTurnsRow = AiTurnWaitRow<&RequestCommandPhaseTurns>;

// ---- the rows while a strategy screen runs the phase ------------------------------------------

CStrategyScreen* RootStrategyScreen() {
  widget* root = CSceneManager::Instance().GetUiRoot();
  return root != nullptr && root->IsKindOf(strategy_screen::kTypeId)
             ? static_cast<CStrategyScreen*>(root)
             : nullptr;
}

// The screen's states that run a row's world steps: the row is done once the screen has
// passed them (the finished state also after an early end: watched, no player's clan).
constexpr std::int32_t kScreenSetUpDone = 8;
constexpr std::int32_t kScreenAfterTurnsDone = 11;
constexpr std::int32_t kScreenPlayerDone = 14;

bool ScreenPassed(const CStrategyScreen& screen, std::int32_t state) {
  return screen.GetPhaseState() >= state;
}

// The computer turns of a phase the screen runs: requested (held while the player has a
// clan) once the set-up's steps are done, and let go when the screen reaches its turns, or at
// once when its sequence ended early. Without a screen as the root the plain row runs.
class CStrategyScreenTurns final : public IStrategyPhaseTurns {
 public:
  bool operator()(CommandPhaseTurnsRow& plainRow) {
    CStrategyScreen* screen = RootStrategyScreen();
    if (screen == nullptr) return plainRow();
    CAiTurnSequencer& sequencer = CSceneManager::Instance().GetAiTurnSequencer();
    if (!requested_) {
      AiTurnPhaseStart start;
      start.fieldBattle = IsKaisenActive();
      start.resume = screen->IsResumedPhase();
      RequestCommandPhaseAiTurns(sequencer, start);
      requested_ = true;
    }
    if (released_ || screen->GetPhaseState() == strategy_screen::kFinishedState)
      sequencer.Release();
    if (!sequencer.IsIdle()) return false;
    done_ = true;
    return true;
  }
  void ReleaseTurns() override { released_ = true; }
  bool AreTurnsDone() const override { return done_; }
  void Restart() { requested_ = released_ = done_ = false; }

 private:
  bool requested_ = false;
  bool released_ = false;
  bool done_ = false;
};

CStrategyScreenTurns& StrategyScreenTurns() {
  static CStrategyScreenTurns turns;
  return turns;
}

// A row that gives way to the screen until it has passed the state, else runs as it does.
PhaseHook GiveWayToScreen(std::int32_t passed, PhaseHook plain) {
  return [passed, plain = std::move(plain)]() {
    if (const CStrategyScreen* screen = RootStrategyScreen()) return ScreenPassed(*screen, passed);
    return plain == nullptr || plain();
  };
}

// The set-up row with a screen: the month's entry action stays off until the phase's end
// decides it, as the plain row leaves it.
bool RunScreenSetUpRow() {
  const CStrategyScreen* screen = RootStrategyScreen();
  if (screen == nullptr) return RunCommandPhaseSetUp();
  CurrentCommandPhaseRun() = {};
  SetMonthEntryAction(false);
  return ScreenPassed(*screen, kScreenSetUpDone);
}

CommandPhaseRowTable DefaultCommandPhaseRows() {
  return {RunCommandPhaseUpkeep,
          RunCommandPhaseSetUp,
          CommandPhaseTurnsRow{},
          RunCommandPhaseAfterTurns,
          nullptr,
          RunCommandPhaseEnd};
}

CommandPhaseRowTable& CommandPhaseRows() {
  static CommandPhaseRowTable rows = DefaultCommandPhaseRows();
  return rows;
}

}  // namespace

CCommandPhaseScene::CCommandPhaseScene()
    : CPhaseHookScene(scene_type::kStrategy, CommandPhaseRows()) {}

void CCommandPhaseScene::OnEnter() {
  CommandPhaseTurnsRow::RestartIn(CommandPhaseRows()[size_t(CommandPhaseStep::kComputerTurns)]);
  StrategyScreenTurns().Restart();
  CPhaseHookScene::OnEnter();
}

void CCommandPhaseScene::OnActivate() {
  CPhaseHookScene::OnActivate();
  if (IsUiRootOfKind(scene_screen::kStrategyScreenType)) return;
  if (widget* screen = GetSceneScreenSeams().CreateStrategyScreen())
    CSceneManager::Instance().SetRootWidget(screen);
  ClearPreviewHighlights();
}

void CCommandPhaseScene::Update() {
  CPhaseHookScene::Update();
  UpdateScreenEffectTasks();
}

void SetCommandPhaseHook(CommandPhaseStep step, PhaseHook hook) {
  if (step < CommandPhaseStep::kUpkeep || step >= CommandPhaseStep::kCount) return;
  CommandPhaseRows()[size_t(step)] = std::move(hook);
}

void ClearCommandPhaseHooks() {
  for (PhaseHook& row : CommandPhaseRows()) row = nullptr;
}

void RestoreCommandPhaseHooks() { CommandPhaseRows() = DefaultCommandPhaseRows(); }

IStrategyPhaseTurns& UseStrategyScreenRows() {
  const CommandPhaseRowTable plain = DefaultCommandPhaseRows();
  SetCommandPhaseHook(CommandPhaseStep::kSetUp, RunScreenSetUpRow);
  SetCommandPhaseHook(CommandPhaseStep::kComputerTurns, [row = CommandPhaseTurnsRow{}]() mutable {
    return StrategyScreenTurns()(row);
  });
  SetCommandPhaseHook(
      CommandPhaseStep::kAfterTurns,
      GiveWayToScreen(kScreenAfterTurnsDone, plain[size_t(CommandPhaseStep::kAfterTurns)]));
  SetCommandPhaseHook(
      CommandPhaseStep::kPlayerScript,
      GiveWayToScreen(kScreenPlayerDone, plain[size_t(CommandPhaseStep::kPlayerScript)]));
  return StrategyScreenTurns();
}
