// One update of a segment trail element holding 4,096 particles with 16-node trails (age,
// modifiers, the position driver, trail fade, insertion and trimming, pool shrinking), beside
// a plain loop that only advances the same records' positions. The counter reports how many
// such particles one 16.7 ms frame could update.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/effect/element_pools.h"
#include "engine/effect/element_walk.h"
#include "fixtures/effect/element_scene.h"

namespace element_update_bench {

using namespace obgl;

constexpr uint32_t kParticles = 4096;
constexpr float kDt = 1.0f / 60.0f;
constexpr double kFrameSeconds = 0.0167;

fixtures::ElementSceneSpec BenchSpec() {
  fixtures::ElementSceneSpec spec;
  spec.spriteCapacity = kParticles;
  spec.trailCapacity = kParticles;
  spec.trailNodes = 16;
  return spec;
}

void Fill(fixtures::ElementScene& scene) {
  const float origin[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  scene.Burst(kParticles / 2, origin);
  // Some history in every trail before timing.
  for (int i = 0; i < 20; ++i) scene.StepTrail(kDt);
}

void Report(benchmark::State& state) {
  const double particles = static_cast<double>(state.iterations()) * kParticles;
  state.SetItemsProcessed(static_cast<int64_t>(particles));
  state.counters["particles_per_frame"] =
      benchmark::Counter(particles * kFrameSeconds, benchmark::Counter::kIsRate);
}

void BM_ElementUpdateTrails(benchmark::State& state) {
  fixtures::ElementScene scene(BenchSpec());
  Fill(scene);
  if (CountLiveParticles(scene.Trail()) != kParticles) state.SkipWithError("pool not full");
  for (auto _ : state) {
    scene.StepTrail(kDt);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_ElementUpdateTrails)->Unit(benchmark::kMicrosecond);

void BM_PlainPositionAdvance(benchmark::State& state) {
  fixtures::ElementScene scene(BenchSpec());
  Fill(scene);
  S_PARTICLE_ELEMENT* e = scene.Trail();
  const int32_t p = FieldOffset(e, 9);
  const int32_t v = FieldOffset(e, 10);
  std::vector<uint8_t*> records;
  ForEachLiveParticle(e,
                      [&](uint8_t* particle, ParticlePoolBlock*) { records.push_back(particle); });
  for (auto _ : state) {
    for (uint8_t* particle : records) {
      float* position = RecordFloats(particle, p);
      const float* velocity = RecordFloats(particle, v);
      for (int i = 0; i < 3; ++i) position[i] += velocity[i] * kDt;
    }
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_PlainPositionAdvance)->Unit(benchmark::kMicrosecond);

}  // namespace element_update_bench
