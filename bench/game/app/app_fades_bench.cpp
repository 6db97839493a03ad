// The processor time a waited fade costs: FadeWait's paced nested frames beside the same
// frames run back to back, each a full drawn frame of a headless application.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/lib/owinsys/headless_app_bench.h"
#include "game/app/app_fades.h"
#include "game/app/nested_frames.h"
#include "game/scenes/scene_manager.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/os/thread.h"

namespace {

// An application whose render body draws the fader, as the game's does.
class FadeBenchApp final : public od3d_app {
 public:
  HRESULT OnRender() override {
    DrawFader();
    return 0;
  }
};

// The program's nested frame: the window's messages, then a drawn frame.
class FadeBenchFrameHost final : public INestedFrameHost {
 public:
  explicit FadeBenchFrameHost(od3d_app& app) : app_(app) {}
  CSceneManager& Scenes() override { return CSceneManager::Instance(); }
  void PumpInput() override { PumpWindowMessages(app_.GetWindow()); }
  void DrawFrame() override {
    app_.Render();
    ++frames;
  }

  int32_t frames = 0;

 private:
  od3d_app& app_;
};

constexpr float kFadeSeconds = 3.0f;
constexpr int32_t kBlack = 34;

// Fades out over 3 s and waits; cpu_percent is the process's processor time in percent of
// one core over the wait.
void FadeCost(benchmark::State& state, bool paced) {
  bench_app::HeadlessEnvironment env("fades");
  FadeBenchApp app;
  if (app.Create(nullptr, 0) != 0 || app.InitFader() != 0) {
    state.SkipWithError("Create failed");
    return;
  }
  FadeBenchFrameHost host(app);
  INestedFrameHost* previous = SetNestedFrameHost(&host);
  for (auto _ : state) {
    app.m_fader.FadeIn(0, 0.0f);
    app.m_fader.Update(1.0f);
    host.frames = 0;
    const double cpu0 = bench_app::CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (paced) {
      StartFade(kBlack, kFadeSeconds, true);
    } else {
      StartFade(kBlack, kFadeSeconds, false);
      while (IsFadeBusy()) {
        RunOneFrame(float(kNestedFrameMs), 0);
        plat::os::SwitchToThread();
      }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_percent"] = 100.0 * (bench_app::CpuSeconds() - cpu0) / wall;
    state.counters["frames"] = double(host.frames);
  }
  SetNestedFrameHost(previous);
  app.Destroy();
}

void BM_FadeWait(benchmark::State& state) { FadeCost(state, true); }
void BM_FadeFramesBackToBack(benchmark::State& state) { FadeCost(state, false); }
BENCHMARK(BM_FadeWait)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FadeFramesBackToBack)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
