// Graphics device hot paths on the recording backend: the 2D batch with state changes,
// redundant setters and loading "GT1G" textures from memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "engine/core/input_stream.h"
#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/texture_file_builder.h"

namespace obgl {
namespace {

// One frame: 10,000 rectangles with a blend change every 50 (200 changes). Target: at most
// 100 ns per quad and ceil(10,000 / 255) draws plus one per state change.
void BM_Batch2DFrame(benchmark::State& state) {
  bench::RecorderDevice r;
  CDX9GraphicsDevice* d = r.device;
  int64_t draws = 0;
  for (auto _ : state) {
    d->BeginFrame(kClearColour, 0, 1.0f, 0);
    d->Begin2D();
    for (int i = 0; i < 10000; ++i) {
      if (i % 50 == 0) d->SetBlendMode((i / 50) % 2 ? 0x114400 : 0x554400);
      const int x = i % 1280;
      d->DrawRect2D(x, i % 720, x + 8, i % 720 + 8, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
    }
    d->End2D();
    d->EndFrame();
    draws = d->DrawCalls2D();
    d->Present(nullptr);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  state.counters["ns_per_quad"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 10000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["draws_per_frame"] = static_cast<double>(draws);
  state.counters["draw_budget"] = 40 + 200;
}
BENCHMARK(BM_Batch2DFrame)->Unit(benchmark::kMillisecond);

// A setter called with the cached value. Target: at most 5 ns.
void BM_RedundantSetter(benchmark::State& state) {
  bench::RecorderDevice r;
  CDX9GraphicsDevice* d = r.device;
  d->SetBlendMode(0x554400);
  for (auto _ : state) {
    d->SetBlendMode(0x554400);
    d->SetAlphaFunc(4, 100);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_RedundantSetter);

// Loading 50 MiB of A8R8G8B8 textures from memory. Target: at least 2 GB/s.
void BM_LoadTextures(benchmark::State& state) {
  bench::RecorderDevice r;
  fixtures::TextureFileContent content;
  for (int i = 0; i < 13; ++i) {
    fixtures::TextureContent t;
    t.format = 1;
    t.log2Width = t.log2Height = 10;  // 4 MiB each
    t.levels = 1;
    content.textures.push_back(t);
  }
  const std::vector<uint8_t> file = fixtures::BuildTextureFile(content);
  for (auto _ : state) {
    CByteArrayInputStream stream;
    stream.Open(file.data(), 0, static_cast<uint32_t>(file.size()));
    CDX9TexContext* context = r.device->LoadTexture(stream, 0, 0x7FFFFFFF);
    if (!context) {
      state.SkipWithError("load failed");
      break;
    }
    context->Release();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_LoadTextures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace obgl
