// The map effects' frame on the recording device: Update (with the visibility refresh; the
// particle back halves on the sixteen channels), Submit and Draw of all eight layers with
// both pools full (512 persistent and 96 transient instances spread over the layers), beside
// the same calls over empty layers, with the live particles of a frame. The CPU cost is set
// against the 16.7 ms of a frame; the goal is at most 2 ms for the full pools.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

#include "fixtures/gfx/device_host.h"
#include "fixtures/map/stage_fixture_data.h"
#include "game/map/stage/map_effect_manager.h"

namespace {

constexpr uint32_t kAllLayers = 0xFF;
constexpr float kFrameStep = 1.0f / 30.0f;

// The manager over the stage fixture's files (the demo effect files) on a recording device.
class EffectBenchData {
 public:
  explicit EffectBenchData(bool fill) : entries_(fixtures::StageFixtureEntries()) {
    effects_.SetFileLoader([this](uint32_t id, std::vector<uint8_t>& data) {
      const auto it = entries_.find(id);
      if (it == entries_.end() || it->second.empty()) return false;
      data = it->second;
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
  fixtures::RecordingDeviceHost host_;
  std::map<uint32_t, std::vector<uint8_t>> entries_;
  CMapEffectManager effects_;
};

// Playing instances and their live particles.
void CountEffects(CMapEffectManager& effects, benchmark::State& state) {
  int32_t playing = 0, particles = 0;
  for (int32_t i = 0; i < kPersistentMapEffects + kTransientMapEffects; ++i) {
    const CMapEffect* e = i < kPersistentMapEffects
                              ? effects.PersistentInstance(i)
                              : effects.TransientInstance(i - kPersistentMapEffects);
    if (e == nullptr || e->Effect() == nullptr) continue;
    ++playing;
    particles += e->Effect()->LiveParticleCount();
  }
  state.counters["playing"] = double(playing);
  state.counters["particles"] = double(particles);
}

void RunFrames(benchmark::State& state, bool fill) {
  EffectBenchData data(fill);
  CMapEffectManager& effects = data.Effects();
  for (auto _ : state) {
    effects.Update(true, nullptr, kFrameStep, kAllLayers);
    effects.Submit(nullptr, kAllLayers);
    effects.Draw(kAllLayers);
  }
  if (effects.GetEffectSystem() == nullptr) {
    state.SkipWithError("no effect system");
    return;
  }
  CountEffects(effects, state);
}

void BM_MapEffectFrameEmptyLayers(benchmark::State& state) { RunFrames(state, false); }
void BM_MapEffectFrame608Instances(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_MapEffectFrameEmptyLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapEffectFrame608Instances)->Unit(benchmark::kMicrosecond);

}  // namespace
