// The map effects' frame over the null effect engine: Update (with the visibility refresh)
// and Submit of all eight layers with both pools full (512 persistent and 96 transient
// instances spread over the layers), beside the same two calls over empty layers. The goal
// is at most 0.2 ms for the full pools.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/map/stage/map_effect_manager.h"

namespace {

constexpr uint32_t kAllLayers = 0xFF;
constexpr float kFrameStep = 1.0f / 30.0f;

// The manager over any bytes for every file; without a device the effect shader does not
// build, which the frame does not need.
class EffectBenchData {
 public:
  explicit EffectBenchData(bool fill) {
    effects_.SetFileLoader([](uint32_t, std::vector<uint8_t>& data) {
      data = {1};
      return true;
    });
    effects_.Initialize();
    if (!fill) return;
    for (int32_t i = 0; i < kPersistentMapEffects; ++i)
      effects_.PlayAt(54, {float(i % 5), 0, 0, 1}, this, i % kMapEffectLayers);
    for (int32_t i = 0; i < kTransientMapEffects; ++i)
      effects_.PlayAt(0, {float(i % 5), 0, 0, 1}, this, i % kMapEffectLayers);
    // The first frame creates the effects.
    effects_.Update(true, nullptr, kFrameStep, kAllLayers);
    effects_.Submit(nullptr, kAllLayers);
    effects_.Draw(kAllLayers);
  }
  CMapEffectManager& Effects() { return effects_; }

 private:
  CMapEffectManager effects_;
};

void RunFrames(benchmark::State& state, bool fill) {
  EffectBenchData data(fill);
  CMapEffectManager& effects = data.Effects();
  for (auto _ : state) {
    effects.Update(true, nullptr, kFrameStep, kAllLayers);
    effects.Submit(nullptr, kAllLayers);
    effects.Draw(kAllLayers);
  }
  state.counters["live"] = double(effects.GetEffectSystem()->LiveEffects());
}

void BM_MapEffectFrameEmptyLayers(benchmark::State& state) { RunFrames(state, false); }
void BM_MapEffectFrame608Instances(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_MapEffectFrameEmptyLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapEffectFrame608Instances)->Unit(benchmark::kMicrosecond);

}  // namespace
