// The main loop's idle cost (sleeping until the next step versus the yielding spin) and the
// start-up time to the first presented frame on the recording device.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "lib/owinsys/app/config.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/recording_backend.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/win/window.h"

namespace {

// Every store in a temporary folder, the null window and the recording device.
struct Headless {
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("hz_bench_app_" + std::to_string(getpid()));
  Headless() {
    std::filesystem::create_directories(root / "home" / "Documents");
    setenv("HOME", (root / "home").c_str(), 1);
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, (root / "user.reg").string());
    plat::registry::SetDword(plat::registry::Root::CurrentUser,
                             "software\\BelduOrva\\Hazumira??\\CONFIG", "CPU_CHECK", 0);
    plat::shell::SetLockFolder(root.string());
    plat::win::Initialize(plat::DriverKind::kNull);
    CProcessLog::Instance().Open((root / "H07ERROR.TXT").string());
    od3d_config::Instance().width = 1280;
    od3d_config::Instance().height = 720;
    gfx9::InstallDriver(gfx9::DefaultMachineProfile(),
                        [](const gfx9::D3DPRESENT_PARAMETERS&) -> std::unique_ptr<gfx9::Backend> {
                          return std::make_unique<gfx9::RecordingBackend>();
                        });
  }
  ~Headless() {
    CProcessLog::Instance().Close();
    plat::win::Shutdown();
    std::filesystem::remove_all(root);
  }
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the loop with nothing to draw for 10 s; reports the process's CPU use in percent of
// one core.
void IdleLoop(benchmark::State& state, bool sleepWhenEarly) {
  Headless env;
  od3d_app app;
  if (app.Create(nullptr, 0) != 0) {
    state.SkipWithError("Create failed");
    return;
  }
  app.SetIdleSleep(sleepWhenEarly);
  for (auto _ : state) {
    double cpu0 = CpuSeconds();
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
      app.RunFrame(app.GetMessageRecord());
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpu0) / wall;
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
  Headless env;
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
