// Spawning 1,024 particles into a sprite element whose pool comes from a work heap, each
// filled through a 10-operation birth list (sprite header with frame pick and tint,
// placement, velocity from a sphere shape, angular velocity, mass, drag, two sizes, a colour
// parameter, a colour unpack and a frame-state reset) from a generator whose slots are effect
// expressions, and updated once; beside zero-filling the same records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/effect/effect_work_heap.h"
#include "engine/effect/element_pools.h"
#include "engine/effect/element_runtime.h"
#include "engine/effect/particle/effect_data_image.h"
#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/particle_birth_ops.h"
#include "engine/effect/particle/particle_generator.h"
#include "engine/effect/particle_element.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/particle_birth_records.h"

namespace particle_birth_bench {

namespace fp = fixtures::particle;
namespace fx = fixtures::expr;
using namespace obgl;

constexpr std::uint32_t kSpawnedParticles = 1024;
constexpr std::uint32_t kSpawnRecordBytes = 384;

struct BirthBench {
  fixtures::EffectPool pool{4 << 20};
  CEffectDataImage image;
  CExprContext expr;
  std::uint32_t elementAt = 0;
  std::uint32_t generatorAt = 0;
  std::vector<std::uint8_t> storage =
      std::vector<std::uint8_t>(kSpawnedParticles * kSpawnRecordBytes + 16);
  std::uint8_t* records = nullptr;

  BirthBench() {
    fixtures::EffectDataBuilder b;
    fp::ElementSpec e;
    e.particleBytes = kSpawnRecordBytes;
    e.attributes = {{6, 176},  {9, 192},  {10, 208}, {11, 224}, {12, 240}, {28, 304}, {29, 308},
                    {33, 312}, {34, 316}, {36, 320}, {37, 324}, {38, 328}, {39, 332}, {1, 48}};
    e.birthList = std::vector<std::pair<std::int16_t, std::int16_t>>{
        {0, 0}, {1, 5}, {2, 1}, {3, 1}, {5, 1}, {5, 2}, {6, 2}, {11, 0}, {10, 3}, {16, 0}};
    e.templateBytes.resize(kSpawnRecordBytes, 0);
    fp::SetTemplateWord(e.templateBytes, 48, 0xFF8040C0u);
    fp::SetTemplateFloat(e.templateBytes, 312, 1.0f);
    fp::SetTemplateFloat(e.templateBytes, 316, 2.0f);
    elementAt = fp::PutParticleElement(b, e);
    fp::GeneratorSpec g;
    g.frameSpan = 4;
    g.firstFrame = 1;
    g.velocity = fp::ShapeSpec{EmissionShapeKind::SphereVolume, {}, 0.0f, 0.0f, 0.0f};
    g.angularVelocity = fp::ShapeSpec{EmissionShapeKind::Point, {}, 0.0f, 1.0f, 0.0f};
    g.angularSpeed = fx::ScalarRandom(2.0f, 1.0f);
    g.scalars = {{64, fx::ScalarRandom(1.0f, 0.5f)},  {72, fx::ScalarLiteral(0.1f)},
                 {76, fx::ScalarRandom(1.0f, 0.25f)}, {92, fx::ScalarLiteral(1.0f)},
                 {96, fx::ScalarLiteral(0.9f)},       {100, fx::ScalarLiteral(0.8f)},
                 {104, fx::ScalarLiteral(0.5f)}};
    generatorAt = fp::PutGenerator(b, g);
    const std::vector<std::uint8_t> bytes = b.Bytes();
    const S_EFFECT_RECORD_CHECK checks[] = {{VerifyParticleBirthList, elementAt, kSpawnRecordBytes},
                                            {VerifyParticleGeneratorRecord, generatorAt, 0}};
    image = CEffectDataImage::Load(pool.Allocator(), bytes, checks);
    records = storage.data() + (16 - reinterpret_cast<std::uintptr_t>(storage.data()) % 16) % 16;
  }
  S_PARTICLE_ELEMENT* Element() {
    return reinterpret_cast<S_PARTICLE_ELEMENT*>(image.Bytes() + elementAt);
  }
};

void BM_SpawnParticleTenOperationBirthList(benchmark::State& state) {
  BirthBench bench;
  if (!bench.image) {
    state.SkipWithError("the birth list image was refused");
    return;
  }
  EffectElementRuntime runtime;
  InstallParticleBirthOperations(runtime);
  CElementRuntimeScope scope(runtime);
  S_EFFECT_BLOCK_NODE* heap = CreateWorkHeap(bench.pool.Allocator(), 2 << 20);
  S_PARTICLE_ELEMENT* element = bench.Element();
  element->poolFactorA = kSpawnedParticles;
  element->poolFactorB = 1;
  InitElement(element);
  PrepareElement(element, bench.pool.Allocator(), WorkHeapHandle(heap));
  CParticleGenerator generator(bench.image.At<S_PARTICLE_GENERATOR>(bench.generatorAt),
                               runtime.expr);
  generator.Reset();
  const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float position[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  ParticleBirthContext context;
  context.generator = &generator;
  context.matrix = matrix;
  context.position = position;
  std::uint32_t spawned = 0;
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < kSpawnedParticles; ++i) {
      spawned += SpawnParticle(element, &context, 0.0f) != nullptr ? 1u : 0u;
    }
    state.PauseTiming();
    InitElement(element);
    state.ResumeTiming();
  }
  if (spawned != state.iterations() * kSpawnedParticles) state.SkipWithError("the pool ran out");
  state.SetItemsProcessed(state.iterations() * kSpawnedParticles);
  ShutdownElement(element, bench.pool.Allocator());
  DestroyHeap(heap);
}
BENCHMARK(BM_SpawnParticleTenOperationBirthList);

void BM_BirthZeroFillBaseline(benchmark::State& state) {
  BirthBench bench;
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < kSpawnedParticles; ++i) {
      std::memset(bench.records + i * kSpawnRecordBytes, 0, kSpawnRecordBytes);
      benchmark::DoNotOptimize(bench.records + i * kSpawnRecordBytes);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSpawnedParticles);
}
BENCHMARK(BM_BirthZeroFillBaseline);

}  // namespace particle_birth_bench
