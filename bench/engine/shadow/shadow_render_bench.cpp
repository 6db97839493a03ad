// A mapper's BeginRender and EndRender on the recording device, per frame, beside an empty
// frame: the stage's 1024 colour target with its depth surface, a slice with casters, so every
// frame pushes, clears, sets the caster states and pops.
#include <benchmark/benchmark.h>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/shader_state_manager.h"
#include "engine/shadow/shadow_mapper.h"
#include "fixtures/gfx/device_host.h"

namespace obgl {
namespace {

// The device, the state manager the mapper publishes its matrices to, and the targets.
struct ShadowRenderBench {
  ShadowRenderBench() {
    device = host.Device();
    if (device == nullptr) return;
    manager = CShaderStateManager::Create(device, &host.Heap());
    colour = device->CreateTexture(1024, 1024, 1, 1, 0, 0);
    depth = device->CreateDepthSurface(1024, 1024, 5, 0, 0, false);
    mapper = CShadowMapper::Create(&host.Heap());
    if (mapper != nullptr && colour != nullptr) mapper->SetTarget(colour, depth, 0);
  }
  ~ShadowRenderBench() {
    if (mapper != nullptr) mapper->Release();
    if (depth != nullptr) depth->Release();
    if (colour != nullptr) colour->Release();
    if (manager != nullptr) manager->Release();
  }
  bool Ready() const { return mapper != nullptr && colour != nullptr && manager != nullptr; }

  fixtures::RecordingDeviceHost host;
  CDX9GraphicsDevice* device = nullptr;
  CShaderStateManager* manager = nullptr;
  CDX9Texture* colour = nullptr;
  CDX9Surface* depth = nullptr;
  CShadowMapper* mapper = nullptr;
};

void BM_ShadowMapperBeginEndRender(benchmark::State& state) {
  ShadowRenderBench bench;
  if (!bench.Ready()) {
    state.SkipWithError("no recording device");
    return;
  }
  uint32_t drawn = 0;
  for (auto _ : state) {
    bench.device->BeginFrame(0, 0, 1.0f, 0);
    bench.mapper->SetActiveMask(1);
    if (bench.mapper->BeginRender(bench.device, 0)) {
      ++drawn;
      bench.mapper->EndRender(bench.device);
    }
    bench.device->EndFrame();
  }
  state.counters["drawn"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShadowMapperBeginEndRender)->Unit(benchmark::kMicrosecond);

// Baseline: the same frame without the mapper.
void BM_EmptyRecordingFrame(benchmark::State& state) {
  ShadowRenderBench bench;
  if (!bench.Ready()) {
    state.SkipWithError("no recording device");
    return;
  }
  for (auto _ : state) {
    bench.device->BeginFrame(0, 0, 1.0f, 0);
    bench.device->EndFrame();
  }
}
BENCHMARK(BM_EmptyRecordingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace obgl
