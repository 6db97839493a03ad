// One step of particle dynamics over 1,000 particles: a force-integrating mover with gravity
// and stable drag, a size envelope over the lifetime and a colour animator writing the alpha
// byte, run through the kind tables from effect data; beside the same arithmetic as a plain
// Euler loop over the same records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/particle_motion.h"
#include "engine/effect/particle/property_animator.h"
#include "fixtures/effect/particle_fixture_records.h"
#include "fixtures/effect/particle_record_builder.h"

namespace {

namespace fp = fixtures::particle;
using namespace obgl;

constexpr std::uint32_t kParticles = 1000;
constexpr float kDt = 1.0f / 60.0f;
constexpr int ParticleAttrLifetime = 4;  // an element-chosen id for the lifetime

struct DynamicsBench {
  DynamicsBench() {
    fixtures::ParticleRecordBuilder records;
    for (int id : {ParticleAttrPosition, ParticleAttrVelocity}) records.Add(id, 16);
    for (int id : {ParticleAttrTime, ParticleAttrLifetime, ParticleAttrMass, ParticleAttrDrag,
                   ParticleAttrSizeX, ParticleAttrAlpha, ParticleAttrColor}) {
      records.Add(id, 4);
    }
    view = records.View();
    fixtures::EffectDataBuilder b;
    const auto gravity = b.NewLabel();
    const auto drag = b.NewLabel();
    mover = fp::PutIntegrator(b, {gravity, drag});
    b.Bind(gravity);
    fp::PutForce(b, 0, {0.0f, -9.8f, 0.0f, 0.0f});
    b.Align(4);
    b.Bind(drag);
    fp::PutForce(b, 10);
    // Size: 1 + 3 x (age / lifetime), the linear envelope over the lifetime.
    size = fp::PutTimeAnimator(b, 1, view.Offset(ParticleAttrSizeX), view.Offset(ParticleAttrTime),
                               view.Offset(ParticleAttrLifetime), 0, 0.0f, 0, {0, 1, 1, 3});
    // Colour: alpha fades 1 -> 0 over the lifetime, its byte written into the packed colour.
    colour = fp::Open(b, 7);
    b.PatchU32(colour + kAnimatorTargetOffset,
               static_cast<std::uint32_t>(view.Offset(ParticleAttrColor) + 3));
    fp::PutTimeAnimator(b, 1, view.Offset(ParticleAttrAlpha), view.Offset(ParticleAttrTime),
                        view.Offset(ParticleAttrLifetime), 0, 0.0f, 0, {0, 1, 1, -1});
    fp::Close(b, colour);
    image = b.Bytes();
    pool = std::make_unique<fixtures::ParticlePool>(view, kParticles);
    pool->View().expr = &context;
    for (std::uint32_t i = 0; i < kParticles; ++i) {
      pool->SetVector(i, ParticleAttrVelocity, 1.0f, 5.0f + 0.001f * i, 0.0f, 0.0f);
      pool->Float(i, ParticleAttrMass) = 1.0f;
      pool->Float(i, ParticleAttrDrag) = 0.2f;
      pool->Float(i, ParticleAttrLifetime) = 4.0f;
      pool->Float(i, ParticleAttrTime) = 0.002f * i;
    }
    BindParticleMover(At(mover));
    BeginAnimator(At(size));
    BeginAnimator(At(colour));
  }
  void* At(std::uint32_t offset) { return image.data() + offset; }

  ParticleElementView view;
  std::vector<std::uint8_t> image;
  std::uint32_t mover = 0, size = 0, colour = 0;
  CEffectReferenceTable references;
  CExprContext context{&references};
  std::unique_ptr<fixtures::ParticlePool> pool;
};

void BM_ParticleDynamicsStep(benchmark::State& state) {
  DynamicsBench bench;
  const AnimatorEnvironment env{&bench.context, nullptr};
  const ParticleElementView& view = bench.pool->View();
  void* mover = bench.At(bench.mover);
  void* size = bench.At(bench.size);
  void* colour = bench.At(bench.colour);
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < kParticles; ++i) {
      void* p = bench.pool->Record(i);
      view.Float(p, ParticleAttrTime) += kDt;
      ApplyAnimator(env, size, p, p, view.recordSize, kDt);
      ApplyAnimator(env, colour, p, p, view.recordSize, kDt);
      ApplyParticleMover(mover, view, p, kDt);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticleDynamicsStep);

// The same arithmetic written out: semi-implicit Euler with gravity and implicit drag, the
// size ramp and the alpha byte.
void BM_ParticlePlainEulerStep(benchmark::State& state) {
  DynamicsBench bench;
  const ParticleElementView& view = bench.pool->View();
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < kParticles; ++i) {
      void* p = bench.pool->Record(i);
      float& age = view.Float(p, ParticleAttrTime);
      age += kDt;
      const float life = view.Float(p, ParticleAttrLifetime);
      const float t = std::clamp(age / life, 0.0f, 1.0f);
      view.Float(p, ParticleAttrSizeX) = 1.0f + 3.0f * t;
      const float alpha = 1.0f - t;
      view.Float(p, ParticleAttrAlpha) = alpha;
      RecordField<std::uint8_t>(p, view.Offset(ParticleAttrColor) + 3) =
          static_cast<std::uint8_t>(std::clamp(alpha * 255.0f, 0.0f, 255.0f));
      const float m = view.Float(p, ParticleAttrMass), k = view.Float(p, ParticleAttrDrag);
      float* v = view.Floats(p, ParticleAttrVelocity);
      float* x = view.Floats(p, ParticleAttrPosition);
      const float b = k * m / (k * kDt + m);
      for (int c = 0; c < 4; ++c) {
        const float f = (c == 1 ? -9.8f * m : 0.0f) - v[c] * b;
        v[c] += f * (kDt / m);
        x[c] += v[c] * kDt;
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticlePlainEulerStep);

}  // namespace
