// The step driver of the time-running scenes.
#include "game/month/main_game_step.h"

#include <algorithm>

#include "game/core/param_table.h"
#include "game/month/main_game_callees.h"
#include "game/month/main_game_hour_passes.h"
#include "game/save/save_in_progress.h"
#include "game/scenes/load_pending.h"

namespace {

// With 2-hour steps, hour 22 of day 30 is the month's last step; RunStep compares the date with
// these before the clock moves.
constexpr std::int32_t kLastDay = 30;
constexpr std::int32_t kLastHour = 22;

}  // namespace

std::int32_t ReadFrameMin() {
  const std::int32_t stored = GetParam(ParamId::FrameMin);
  if (stored >= 1) return stored;
  SetParam(ParamId::FrameMin, 1);
  return 1;
}

void CMainGameStepper::Reset() {
  frameCounter_ = 0;
  stepPostponed_ = false;
}

CMainGameStepper::Outcome CMainGameStepper::Frame(IMainGameCallees& callees, bool blocked) {
  callees.SetRefreshSuspended(false);
  // The loader thread is filling the world: touch nothing of it.
  if (IsLoadPending()) return Outcome::Idle;
  if (!callees.IsStrategyTimeRunning()) return Outcome::Idle;
  // Returning before the counter moves means held frames do not use up the interval to the next
  // step.
  if (blocked) {
    callees.RefreshMarked(kRefreshPerFrame);
    return Outcome::Idle;
  }
  callees.TickEngagement();
  // A battle that holds game time still takes no clock step: the world under it (the
  // engagement's own rounds among it) waits for the battle's end.
  if (callees.IsKaisenRunning() && !callees.IsKaisenTimeAllowed()) {
    callees.RefreshMarked(kRefreshPerFrame);
    return Outcome::Idle;
  }
  const std::int32_t frameMin = ReadFrameMin();
  SetParam(ParamId::FrameMin, FrameMinFor(callees.GameSpeed(), callees.IsKaisenRunning()));
  // Uses the interval read before the rewrite above, so a speed change takes effect one frame
  // later. After Reset the counter is 0 and the first frame that gets here is due at once.
  const bool due = stepPostponed_ || frameCounter_ % frameMin == 0;
  ++frameCounter_;
  if (!due) {
    callees.RefreshMarked(kRefreshPerFrame);
    return Outcome::Idle;
  }
  const std::int32_t marked = callees.CountMarked();
  // With 60 marked, 35 are refreshed and 25 kept; exactly 50 does not postpone. The flag makes the
  // next frame that gets here due and skips this test, so a growing backlog cannot put off the
  // same step twice.
  if (!stepPostponed_ && marked > kBacklogLimit) {
    callees.RefreshMarked(marked - kBacklogKept);
    stepPostponed_ = true;
    return Outcome::Idle;
  }
  stepPostponed_ = false;
  return RunStep(callees, marked) ? Outcome::Stepped : Outcome::MonthOver;
}

bool CMainGameStepper::RunStep(IMainGameCallees& callees, std::int32_t markedBefore) {
  AssertNoSaveInProgress("a game step");
  // Read once, so every pass of the step sees the same date.
  const CGameDate now = callees.CurrentDate();
  callees.ThinkQueueSlice();
  // If 20 were marked before the slice and 32 after, 12 + 15 = 27 are refreshed; the max keeps a
  // shrinking count from lowering the 15.
  const std::int32_t markedBySlice = std::max(0, callees.CountMarked() - markedBefore);
  callees.RefreshMarked(markedBySlice + kRefreshBeyondMarked);
  callees.ButaiStep();
  callees.OrderRegistryUpdate();
  callees.TribesStep();
  callees.CorpsPasses(now);
  for (const HourPassRow& row : GetHourPassRows())
    if (row.Matches(now)) callees.RunHourPass(row, now);
  if (now.day == kLastDay && now.hour == kLastHour && !callees.IsWatchMode() &&
      callees.HasPlayerClan() && callees.ConfirmMonthEnd() != 0)
    callees.ButaiStep();
  return callees.AdvanceClock();
}
