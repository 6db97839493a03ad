// The movie player's costs, each beside its baseline in the same run: the RGB24 to A8R8G8B8
// copy of a 1920 x 1080 picture beside a memcpy of its bytes, and the CPU of 10 s of playing
// a 640 x 360 clip on the recording device beside a loop that yields for its wait (one
// round's wait done by spinning takes a whole core).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/lib/owinsys/headless_app_bench.h"
#include "fixtures/movie/movie_clip_builder.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/movie/video_texture_player.h"
#include "lib/owinsys/movie/video_texture_renderer.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/recording_backend.h"
#include "platform/movie/media_decoder.h"
#include "platform/os/clock.h"
#include "platform/os/thread.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/win/window.h"

namespace {

constexpr int32_t kMovieBenchWidth = 1920;
constexpr int32_t kMovieBenchHeight = 1080;

void BM_MovieRgb24ToArgbCopy1080p(benchmark::State& state) {
  const int32_t pitch = plat::movie::Rgb24Pitch(kMovieBenchWidth);
  std::vector<uint8_t> source(static_cast<size_t>(pitch) * kMovieBenchHeight, 0x5A);
  std::vector<uint8_t> texture(static_cast<size_t>(kMovieBenchWidth) * 4 * kMovieBenchHeight);
  for (auto _ : state) {
    CopyRgb24Rows(source.data(), pitch, texture.data(), kMovieBenchWidth * 4, kMovieBenchWidth,
                  kMovieBenchHeight);
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_MovieRgb24ToArgbCopy1080p)->Unit(benchmark::kMillisecond);

// The baseline: the same source bytes moved without conversion.
void BM_MovieMemcpySameBytes1080p(benchmark::State& state) {
  const int32_t pitch = plat::movie::Rgb24Pitch(kMovieBenchWidth);
  std::vector<uint8_t> source(static_cast<size_t>(pitch) * kMovieBenchHeight, 0x5A);
  std::vector<uint8_t> destination(source.size());
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), source.size());
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_MovieMemcpySameBytes1080p)->Unit(benchmark::kMillisecond);

// Plays a 10 s, 640 x 360 clip to its end; the process's CPU use in percent of one core.
void BM_MoviePlay640x360Cpu(benchmark::State& state) {
  bench_app::HeadlessEnvironment env("movie");
  fixtures::MovieClipDesc desc;
  desc.width = 640;
  desc.height = 360;
  desc.frames = 300;
  desc.keyframe_interval = 30;
  const std::string clip = (env.root / "clip.wmv").string();
  if (!fixtures::WriteMovieClip(clip, desc)) {
    state.SkipWithError("the clip could not be encoded");
    return;
  }
  od3d_app app;
  if (app.Create(nullptr, 0) != 0) {
    state.SkipWithError("Create failed");
    return;
  }
  app.m_active = true;
  app.m_activated = true;
  for (auto _ : state) {
    const double cpu0 = bench_app::CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    uint8_t flag = 0;
    if (app.PlayMovie(clip.c_str(), &flag, nullptr)) state.SkipWithError("the clip did not play");
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_percent"] = 100.0 * (bench_app::CpuSeconds() - cpu0) / wall;
  }
  app.Destroy();
}
BENCHMARK(BM_MoviePlay640x360Cpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The baseline: 10 s of rounds whose wait yields until the period is over.
void BM_MovieYieldingWaitCpu(benchmark::State& state) {
  for (auto _ : state) {
    const double cpu0 = bench_app::CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    int64_t mark = 0;
    plat::os::QueryPerformanceCounter(&mark);
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      int64_t now = 0;
      do {
        plat::os::SwitchToThread();
        plat::os::QueryPerformanceCounter(&now);
      } while (now - mark < kMovieFrameTicks);
      mark = now;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_percent"] = 100.0 * (bench_app::CpuSeconds() - cpu0) / wall;
  }
}
BENCHMARK(BM_MovieYieldingWaitCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
