// A month of the real-time month's scene over the full-size world at FrameMin 1, its idle
// frames (between steps), and the same steps called in a plain loop: the difference is the
// driver's own cost per frame.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/month/main_game_callees.h"
#include "game/month/main_game_hour_passes.h"
#include "game/month/main_game_scene.h"
#include "game/save/system_config.h"

namespace {

constexpr std::int32_t kStepsPerMonth = 360;

// The full-size world on day 1 of a month, at the fastest speed.
struct MonthBenchWorld {
  MonthBenchWorld() {
    fixtures::BuildFullSizeWorld(world);
    world.StartGame(CGameDate().Set(1560, 4, 1, 0));
    previousSpeed = CSystemConfig::GetInstance().GetOptions().Get(3);
    CSystemConfig::GetInstance().GetOptions().Set(3, 3);
  }
  ~MonthBenchWorld() {
    CSystemConfig::GetInstance().GetOptions().Set(3, previousSpeed);
    SetParam(ParamId::FrameMin, 1);
  }
  void RestartMonth() { world.GameState().SetCurrentDate(CGameDate().Set(1560, 4, 1, 0)); }

  fixtures::TestWorld world;
  std::int32_t previousSpeed = 0;
};

void BM_MonthThroughTheScene(benchmark::State& state) {
  MonthBenchWorld bench;
  CMainGameScene scene;
  std::int64_t frames = 0;
  for (auto _ : state) {
    bench.RestartMonth();
    SetParam(ParamId::FrameMin, 1);
    scene.OnEnter();
    scene.SetRunSubState(false);
    while (!scene.IsMonthOver()) {
      scene.Update();
      ++frames;
    }
  }
  state.counters["per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kStepsPerMonth),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_MonthThroughTheScene)->Unit(benchmark::kMillisecond);

// The same work without the scene and its driver: the step's calls of the callees, the
// counts of marked objects included.
void BM_MonthInAPlainLoop(benchmark::State& state) {
  MonthBenchWorld bench;
  IMainGameCallees& callees = GetMainGameCallees();
  for (auto _ : state) {
    bench.RestartMonth();
    bool running = true;
    while (running) {
      const CGameDate now = callees.CurrentDate();
      const std::int32_t marked = callees.CountMarked();
      callees.ThinkQueueSlice();
      callees.RefreshMarked(std::max(0, callees.CountMarked() - marked) + 15);
      callees.ButaiStep();
      callees.OrderRegistryUpdate();
      callees.TribesStep();
      callees.CorpsPasses(now);
      for (const HourPassRow& row : GetHourPassRows())
        if (row.Matches(now)) callees.RunHourPass(row, now);
      running = callees.AdvanceClock();
    }
  }
  state.counters["per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kStepsPerMonth),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MonthInAPlainLoop)->Unit(benchmark::kMillisecond);

// A frame between steps: at the slowest speed 11 frames of 12 take no step.
void BM_IdleFrame(benchmark::State& state) {
  MonthBenchWorld bench;
  CSystemConfig::GetInstance().GetOptions().Set(3, 0);
  CMainGameScene scene;
  scene.OnEnter();
  scene.SetRunSubState(false);
  SetParam(ParamId::FrameMin, 1);
  scene.Update();  // the step of frame 0; FrameMin becomes 12
  std::int32_t inCycle = 1;
  for (auto _ : state) {
    if (inCycle == 12) {  // keep the measured frames idle
      state.PauseTiming();
      scene.Update();
      inCycle = 1;
      state.ResumeTiming();
    }
    scene.Update();
    ++inCycle;
  }
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// What an idle frame calls of the callees, without the scene.
void BM_IdleFrameCalleesOnly(benchmark::State& state) {
  MonthBenchWorld bench;
  IMainGameCallees& callees = GetMainGameCallees();
  for (auto _ : state) {
    callees.SetRefreshSuspended(false);
    benchmark::DoNotOptimize(callees.IsStrategyTimeRunning());
    benchmark::DoNotOptimize(callees.GameSpeed());
    benchmark::DoNotOptimize(callees.IsKaisenRunning());
    callees.RefreshMarked(CMainGameStepper::kRefreshPerFrame);
  }
}
BENCHMARK(BM_IdleFrameCalleesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
