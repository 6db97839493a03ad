// The main loop's idle cost (sleeping until the next step versus the yielding spin) and the
// start-up time to the first presented frame on the recording device.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/lib/owinsys/headless_app_bench.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/recording_backend.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/win/window.h"

namespace {

// Runs the loop with nothing to draw for 10 s; reports the process's CPU use in percent of
// one core.
void IdleLoop(benchmark::State& state, bool sleepWhenEarly) {
  bench_app::HeadlessEnvironment env("app");
  od3d_app app;
  if (app.Create(nullptr, 0) != 0) {
    state.SkipWithError("Create failed");
    return;
  }
  app.SetIdleSleep(sleepWhenEarly);
  for (auto _ : state) {
    double cpu0 = bench_app::CpuSeconds();
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
      app.RunFrame(app.GetMessageRecord());
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_percent"] = 100.0 * (bench_app::CpuSeconds() - cpu0) / wall;
    state.counters["frames"] = app.m_render_count;
  }
  app.Destroy();
}

void BM_MainLoopIdleSleeping(benchmark::State& state) { IdleLoop(state, true); }
void BM_MainLoopIdleSpinning(benchmark::State& state) { IdleLoop(state, false); }
BENCHMARK(BM_MainLoopIdleSleeping)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MainLoopIdleSpinning)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Construction, Create and the first presented frame, without data loading.
void BM_StartUpToFirstPresent(benchmark::State& state) {
  bench_app::HeadlessEnvironment env("app");
  for (auto _ : state) {
    od3d_app app;
    if (app.Create(nullptr, 0) != 0 || app.Render() != 0) {
      state.SkipWithError("start-up failed");
      return;
    }
    state.PauseTiming();
    app.Destroy();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToFirstPresent)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
