// The start of the game on the demo data set, headless on the recording device: from the
// application's Create to its first presented frame, each step's share of that time reported
// as a counter (its per cent), beside the framework's own start to its first frame (its window,
// device and frame, without the game's steps). Destroy is not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "bench/support/bench_fixture.h"
#include "bench/support/demo_program_folder.h"
#include "game/app/hazu07app.h"
#include "lib/owinsys/app/config.h"

namespace {

using Clock = std::chrono::steady_clock;

// The demo data as the demo data builder writes it, and every user store in a temporary folder.
struct StartupBenchFolder : hzbench::DemoProgramFolder {
  StartupBenchFolder() : DemoProgramFolder("startup_bench") {}
};

StartupBenchFolder& BenchFolder() { return hzbench::Fixture<StartupBenchFolder>(); }

void ResetDisplay() {
  od3d_config::Instance() = od3d_config{};
  od3d_config::Instance().width = 1280;
  od3d_config::Instance().height = 720;
}

void BM_GameStartupToFirstFrame(benchmark::State& state) {
  if (!BenchFolder().Ok()) {
    state.SkipWithError("the demo data could not be written");
    return;
  }
  std::map<std::string, double> stepSeconds;
  double total = 0;
  for (auto _ : state) {
    ResetDisplay();
    hazu07app app;
    app.SetDataFolder(BenchFolder().DataFolder());
    const Clock::time_point start = Clock::now();
    const bool created = app.Create(nullptr, 0) == 0;
    const Clock::time_point createdAt = Clock::now();
    if (!created || app.Render() < 0) {
      state.SkipWithError("the game did not start");
      app.Destroy();
      return;
    }
    const Clock::time_point end = Clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    const auto& steps = app.StartupStepTimes();
    for (size_t i = 0; i < steps.size(); ++i) {
      const Clock::time_point next = i + 1 < steps.size() ? steps[i + 1].start : createdAt;
      stepSeconds[steps[i].name] += std::chrono::duration<double>(next - steps[i].start).count();
    }
    stepSeconds["first frame"] += std::chrono::duration<double>(end - createdAt).count();
    app.Destroy();
  }
  for (const auto& [name, seconds] : stepSeconds)
    state.counters["% " + name] = total > 0 ? 100.0 * seconds / total : 0.0;
}
BENCHMARK(BM_GameStartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The framework alone: its window, device and first frame.
class FrameworkOnlyApp final : public od3d_app {};

void BM_FrameworkStartupToFirstFrame(benchmark::State& state) {
  if (!BenchFolder().Ok()) {
    state.SkipWithError("the demo data could not be written");
    return;
  }
  for (auto _ : state) {
    ResetDisplay();
    FrameworkOnlyApp app;
    const Clock::time_point start = Clock::now();
    if (app.Create(nullptr, 0) != 0 || app.Render() < 0) {
      state.SkipWithError("the framework did not start");
      app.Destroy();
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    app.Destroy();
  }
}
BENCHMARK(BM_FrameworkStartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
