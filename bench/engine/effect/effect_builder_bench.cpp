// The draw command builder over a frame of 2,048 camera-facing sprites (8,192 vertices of 32
// bytes, 2,048 batches), beside a memcpy of the same 8,192 vertices: the floor any builder
// that writes the frame's vertex memory pays. Target: the build within 1 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/effect/effect_draw_builder.h"

namespace effect_builder_bench {

using namespace obgl;

// Compares building a frame of sprites with copying the same amount of vertex memory. SpriteFrame
// prepares the commands, the linked entries and the output arrays once; the build then follows the
// chain from the first entry and writes into the same arrays in every iteration. Both benchmarks
// count sprites as items, so their rates compare directly.
constexpr uint32_t kSprites = 2048;
constexpr uint32_t kVertices = 4 * kSprites;

// The entries point into `sprites` and at each other, and the frame points into `vertices` and
// `batches`, so none of the vectors may be resized and the object must not be copied.
struct SpriteFrame {
  SpriteFrame() : sprites(kSprites), entries(kSprites), vertices(kVertices), batches(kSprites) {
    for (uint32_t i = 0; i < kSprites; ++i) {
      S_EFFECT_SPRITE_CMD& s = sprites[i];
      s.header.type = static_cast<uint16_t>(EffectCommandType::Sprite);
      // Neighbours differ in both blend index and texture, so no run of like sprites arises.
      s.header.blendIndex = static_cast<uint16_t>(i % 3);
      s.header.textureId = static_cast<uint16_t>(i % 16);
      s.header.colour = 0xFF804020u;
      s.width = s.height = 0.5f;
      // A grid of 64 columns and 32 rows: sprite 130 stands at x = 2, y = 2.
      s.centre = Vector4{static_cast<float>(i % 64), static_cast<float>(i / 64), -20.0f, 1.0f};
      entries[i].command = &s.header;
      // Eight keys, 0 to 7, rising along the chain: entry 600 has key 2.
      entries[i].sortKey = i / 256;
      entries[i].next = i + 1 < kSprites ? &entries[i + 1] : nullptr;
    }
    frame.vertices = vertices.data();
    frame.vertexCapacity = kVertices;
    frame.batches = batches.data();
    // Exactly one batch per sprite, with none to spare.
    frame.batchCapacity = kSprites;
    FillDrawContext(&frame.context, IdentityMatrix44(), nullptr);
  }
  std::vector<S_EFFECT_SPRITE_CMD> sprites;
  std::vector<S_EFFECT_DL_ENTRY> entries;
  std::vector<S_EFFECT_VERTEX> vertices;
  std::vector<S_EFFECT_BATCH> batches;
  S_EFFECT_DL_FRAME frame;
};

void BM_BuildSprites(benchmark::State& state) {
  SpriteFrame f;
  for (auto _ : state) {
    CEffectDrawBuilder builder;
    builder.Build(f.entries.data(), &f.frame, kSprites);
    benchmark::DoNotOptimize(f.frame.totalBatches);
    benchmark::ClobberMemory();
  }
  // Checks the last build only; a builder that dropped sprites would otherwise look fast.
  if (f.frame.totalBatches != kSprites) state.SkipWithError("not every sprite was drawn");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSprites);
}
BENCHMARK(BM_BuildSprites)->Unit(benchmark::kMicrosecond);

void BM_CopySpriteVertices(benchmark::State& state) {
  std::vector<S_EFFECT_VERTEX> source(kVertices), target(kVertices);
  for (uint32_t i = 0; i < kVertices; ++i) source[i].x = static_cast<float>(i);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kVertices * sizeof(S_EFFECT_VERTEX));
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSprites);
}
BENCHMARK(BM_CopySpriteVertices)->Unit(benchmark::kMicrosecond);

}  // namespace effect_builder_bench
