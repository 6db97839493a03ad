// A particle effect (one emitter, one generator, one sprite element) holding 1,000 live
// particles updated once per frame (its fade, emitter and element phases, the particles'
// gravity, drag and size ramp), beside a plain loop that runs only the same motion over the
// same records; the counter reports how many particles a 16.7 ms frame could update. Then
// the effect's Clone (one allocation, one byte copy of the block, element binding and a reset)
// beside a memcpy of the block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/effect/element_pools.h"
#include "engine/effect/element_walk.h"
#include "engine/effect/particle/particle_effect.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/particle_effect_builder.h"

namespace particle_effect_bench {

using namespace obgl;

constexpr uint32_t kParticles = 1000;
constexpr float kDt = 1.0f / 60.0f;
constexpr double kFrameSeconds = 0.0167;

// An effect filled with kParticles particles whose emitter then runs at rate 0.
class FilledEffect {
 public:
  FilledEffect() : pool_(8 * 1024 * 1024) {
    fixtures::InstallParticleSystemMotion(runtime_);
    scope_ = std::make_unique<CElementRuntimeScope>(runtime_);
    fixtures::ParticleSystemSpec desc;
    desc.capacity = kParticles;
    desc.shape = EmissionShapeKind::SphereVolume;
    desc.rate = 0.0f;
    bytes_ =
        fixtures::EffectRecordBytes(kEffectKindParticle, fixtures::BuildParticleSystem(desc).bytes);
    const uint8_t* cursor = bytes_.data();
    effect_ = static_cast<CParticleEffect*>(CEffect::CreateEffectFromMemory(
        &cursor, bytes_.data() + bytes_.size(), pool_.Allocator(), 0, 0));
    if (effect_ != nullptr) effect_->AdvanceEmitters(static_cast<float>(kParticles));
  }
  ~FilledEffect() {
    if (effect_ != nullptr) effect_->Release();
  }
  FilledEffect(const FilledEffect&) = delete;
  FilledEffect& operator=(const FilledEffect&) = delete;

  CParticleEffect* Effect() { return effect_; }
  IMemoryAllocator* Allocator() { return pool_.Allocator(); }
  uint32_t Live() {
    int32_t live = 0;
    int32_t capacity = 0;
    effect_->CountParticles(&live, &capacity);
    return static_cast<uint32_t>(live);
  }

 private:
  fixtures::EffectPool pool_;
  EffectElementRuntime runtime_;
  std::unique_ptr<CElementRuntimeScope> scope_;
  std::vector<uint8_t> bytes_;
  CParticleEffect* effect_ = nullptr;
};

void Report(benchmark::State& state) {
  const double particles = static_cast<double>(state.iterations()) * kParticles;
  state.SetItemsProcessed(static_cast<int64_t>(particles));
  state.counters["particles_per_frame"] =
      benchmark::Counter(particles * kFrameSeconds, benchmark::Counter::kIsRate);
}

void BM_ParticleEffectUpdate(benchmark::State& state) {
  FilledEffect filled;
  if (filled.Effect() == nullptr || filled.Live() != kParticles) {
    state.SkipWithError("effect not filled");
    return;
  }
  for (auto _ : state) {
    filled.Effect()->Update(kDt);
    benchmark::ClobberMemory();
  }
  if (filled.Live() != kParticles) state.SkipWithError("particles lost");
  Report(state);
}
BENCHMARK(BM_ParticleEffectUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlainParticleMotionLoop(benchmark::State& state) {
  FilledEffect filled;
  if (filled.Effect() == nullptr || filled.Live() != kParticles) {
    state.SkipWithError("effect not filled");
    return;
  }
  std::vector<uint8_t*> records;
  ForEachLiveParticle(filled.Effect()->Element(0),
                      [&](uint8_t* p, ParticlePoolBlock*) { records.push_back(p); });
  for (auto _ : state) {
    for (uint8_t* p : records) fixtures::AdvanceParticleSystemMotion(p, kDt);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_PlainParticleMotionLoop)->Unit(benchmark::kMicrosecond);

void BM_ParticleEffectClone(benchmark::State& state) {
  FilledEffect filled;
  if (filled.Effect() == nullptr) {
    state.SkipWithError("no effect");
    return;
  }
  for (auto _ : state) {
    CEffect* copy = filled.Effect()->Clone(kEffectKindParticle, filled.Allocator(), 0);
    benchmark::DoNotOptimize(copy);
    if (copy != nullptr) copy->Release();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * filled.Effect()->BlockSize());
}
BENCHMARK(BM_ParticleEffectClone)->Unit(benchmark::kMicrosecond);

void BM_BlockMemcpy(benchmark::State& state) {
  FilledEffect filled;
  if (filled.Effect() == nullptr) {
    state.SkipWithError("no effect");
    return;
  }
  const uint32_t size = filled.Effect()->BlockSize();
  std::vector<uint8_t> target(size);
  for (auto _ : state) {
    std::memcpy(target.data(), filled.Effect()->Block(), size);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_BlockMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace particle_effect_bench
