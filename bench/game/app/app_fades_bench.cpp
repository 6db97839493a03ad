// The processor time a waited fade costs: FadeWait's frames are the application's paced
// frame step, each frame of the fade drawn on a headless application; beside it the same step
// on an application that does not sleep when it is early (it yields instead).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/lib/owinsys/headless_app_bench.h"
#include "game/app/app_fades.h"
#include "game/app/nested_frames.h"
#include "game/scenes/scene_manager.h"
#include "lib/owinsys/app/d3dapp.h"

namespace {

// An application whose render body draws the fader, as the game's does.
class FadeBenchApp final : public od3d_app {
 public:
  HRESULT OnRender() override {
    DrawFader();
    ++frames;
    return 0;
  }
  int32_t frames = 0;
};

// The program's nested frame: the application's frame step.
class FadeBenchFrameHost final : public INestedFrameHost {
 public:
  explicit FadeBenchFrameHost(od3d_app& app) : app_(app) {}
  CSceneManager& Scenes() override { return CSceneManager::Instance(); }
  void RunNestedFrame(double) override { app_.RunFrame(app_.GetMessageRecord()); }

 private:
  od3d_app& app_;
};

constexpr float kFadeSeconds = 3.0f;
constexpr int32_t kBlack = 34;

// Fades out over 3 s and waits; cpu_percent is the process's processor time in percent of
// one core over the wait.
void FadeCost(benchmark::State& state, bool sleepWhenEarly) {
  bench_app::HeadlessEnvironment env("fades");
  FadeBenchApp app;
  if (app.Create(nullptr, 0) != 0 || app.InitFader() != 0) {
    state.SkipWithError("Create failed");
    return;
  }
  app.SetIdleSleep(sleepWhenEarly);
  FadeBenchFrameHost host(app);
  INestedFrameHost* previous = SetNestedFrameHost(&host);
  for (auto _ : state) {
    app.m_fader.FadeIn(0, 0.0f);
    app.m_fader.Update(1.0f);
    app.frames = 0;
    const double cpu0 = bench_app::CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    StartFade(kBlack, kFadeSeconds, true);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_percent"] = 100.0 * (bench_app::CpuSeconds() - cpu0) / wall;
    state.counters["frames"] = double(app.frames);
  }
  SetNestedFrameHost(previous);
  app.Destroy();
}

void BM_FadeWait(benchmark::State& state) { FadeCost(state, true); }
void BM_FadeWaitWithoutSleep(benchmark::State& state) { FadeCost(state, false); }
BENCHMARK(BM_FadeWait)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FadeWaitWithoutSleep)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
