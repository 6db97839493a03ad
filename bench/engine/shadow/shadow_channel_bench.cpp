// Shadow fitting on a channel's worker beside the same fit on the render thread, for 2
// receivers and 100 casters, uniform and light-space perspective. The worker runs report the
// render thread's wait per frame: with the job kicked early (the render thread busy with the
// rest of its frame meanwhile, as the stage kicks in its update and waits when it draws) the
// wait should be near zero.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/shadow/lsp_shadow_mapper.h"
#include "engine/shadow/shadow_map_channel.h"
#include "engine/shadow/shadow_mapper.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/shadow/shadow_scene.h"

namespace obgl {
namespace {

namespace fs = fixtures::shadow;

fs::S_SHADOW_SCENE ChannelBenchScene() {
  fs::S_RANDOM_SCENE_OPTIONS options;
  options.receiverCount = 2;
  options.casterCount = 100;
  return fs::MakeRandomScene(7, options);
}

// The fit of one frame on this thread through the mapper's own operations.
uint32_t FitOnThisThread(CShadowMapper& mapper, const fs::S_SHADOW_SCENE& scene,
                         std::vector<uint32_t>& arena) {
  mapper.View() = scene.view;
  mapper.ResetBounds();
  mapper.SetPendingReceivers(scene.Receivers());
  mapper.Focus();
  S_SHADOW_POINT_ARENA points{arena.data(), 0, uint32_t(arena.size())};
  uint32_t accepted = 0;
  if (ShadowCasterFunction collect = mapper.GetCasterCollector(EShadowLightKind::kDirectional,
                                                               &points, scene.view.casterCount)) {
    for (uint32_t c = 0; c < scene.view.casterCount; ++c)
      accepted += collect(mapper, scene.Casters()[c]) != 0 ? 1u : 0u;
  }
  mapper.BuildProjection();
  return accepted;
}

void PostChannelScene(CShadowMapChannel& channel, CShadowMapper& mapper,
                      CShadowMapChannelResult& result, const fs::S_SHADOW_SCENE& scene) {
  channel.Begin(&mapper, &result);
  for (uint32_t i = 0; i < scene.view.receiverCount; ++i)
    channel.AddReceiver({{-1, -1, -1, 1}, {1, 1, 1, 1}, &scene.boxes[i]});
  for (uint32_t c = 0; c < scene.view.casterCount; ++c)
    channel.AddCaster({{-1, -1, -1, 1}, {1, 1, 1, 1}, &scene.Casters()[c]}, c + 1);
  channel.KickDirectional(scene.view.camera, scene.view.lightDescription, 0);
}

template <class Mapper>
void RunRenderThreadFit(benchmark::State& state) {
  fixtures::EngineSystem system;
  fixtures::HeapAllocator heap;
  Mapper* mapper = Mapper::Create(&heap);
  const fs::S_SHADOW_SCENE scene = ChannelBenchScene();
  std::vector<uint32_t> arena(scene.view.casterCount * 200);
  uint32_t accepted = 0;
  for (auto _ : state) {
    accepted = FitOnThisThread(*mapper, scene, arena);
    benchmark::DoNotOptimize(mapper->GetShadowMatrix());
  }
  state.counters["casters"] = accepted;
  mapper->Release();
}

// The rest of the render thread's frame between the kick and the wait: fits of its own for at
// least `microseconds`.
void RenderThreadFrameWork(CShadowMapper& busy, const fs::S_SHADOW_SCENE& scene,
                           std::vector<uint32_t>& arena, int64_t microseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  do {
    benchmark::DoNotOptimize(FitOnThisThread(busy, scene, arena));
  } while (std::chrono::steady_clock::now() < until);
}

// One frame: post the job, optionally keep the render thread busy with the rest of its frame
// (the benchmark's argument in microseconds), wait and apply. The counter is the render
// thread's wait per frame.
template <class Mapper, class Channel>
void RunWorkerFit(benchmark::State& state, bool kickEarly) {
  fixtures::EngineSystem system;
  fixtures::HeapAllocator heap;
  Mapper* mapper = Mapper::Create(&heap);
  Mapper* busy = Mapper::Create(&heap);
  Channel* channel = Channel::Create(kStageShadowChannelDesc, &heap);
  CShadowMapChannelResult* result = channel->CreateResult(2, 100);
  const fs::S_SHADOW_SCENE scene = ChannelBenchScene();
  std::vector<uint32_t> arena(scene.view.casterCount * 200);
  double waited = 0.0;
  for (auto _ : state) {
    PostChannelScene(*channel, *mapper, *result, scene);
    if (kickEarly) RenderThreadFrameWork(*busy, scene, arena, state.range(0));
    const auto start = std::chrono::steady_clock::now();
    channel->WaitForResult(result);
    waited +=
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    channel->Apply(mapper, result);
    benchmark::DoNotOptimize(mapper->GetShadowMatrix());
  }
  state.counters["wait_us"] = benchmark::Counter(waited, benchmark::Counter::kAvgIterations);
  state.counters["casters"] = result->ViewCounts()[0];
  result->Release();
  channel->Release();
  busy->Release();
  mapper->Release();
}

void BM_UniformFitRenderThread(benchmark::State& state) {
  RunRenderThreadFit<CShadowMapper>(state);
}
BENCHMARK(BM_UniformFitRenderThread)->Unit(benchmark::kMicrosecond);

void BM_UniformFitWorker(benchmark::State& state) {
  RunWorkerFit<CShadowMapper, CUniformShadowMapChannel>(state, false);
}
BENCHMARK(BM_UniformFitWorker)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_UniformFitWorkerKickedEarly(benchmark::State& state) {
  RunWorkerFit<CShadowMapper, CUniformShadowMapChannel>(state, true);
}
BENCHMARK(BM_UniformFitWorkerKickedEarly)
    ->Arg(0)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_LspFitRenderThread(benchmark::State& state) { RunRenderThreadFit<CLSPShadowMapper>(state); }
BENCHMARK(BM_LspFitRenderThread)->Unit(benchmark::kMicrosecond);

void BM_LspFitWorker(benchmark::State& state) {
  RunWorkerFit<CLSPShadowMapper, CLSPShadowMapChannel>(state, false);
}
BENCHMARK(BM_LspFitWorker)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LspFitWorkerKickedEarly(benchmark::State& state) {
  RunWorkerFit<CLSPShadowMapper, CLSPShadowMapChannel>(state, true);
}
BENCHMARK(BM_LspFitWorkerKickedEarly)
    ->Arg(0)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace obgl
