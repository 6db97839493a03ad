/*
 * Each test builds a particle system block in memory, runs its first emitter through
 * CParticleEmitter and checks the births, their time offsets and the fields left in the record.
 * EmitterBench installs a callback in place of the real spawn, so a birth adds one entry to
 * offsets_ and no particle is made. Emitter state such as the birth fraction lives in the block,
 * so a new CParticleEmitter made for the next call carries on where the last one stopped. Tests
 * that step or command an emitter call Reset first.
 */
#include "engine/effect/particle/particle_emitter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/effect/effect_random.h"
#include "engine/effect/particle/particle_generator.h"
#include "fixtures/effect/particle_effect_builder.h"

namespace obgl {
namespace {

using fixtures::BuildParticleSystem;
using fixtures::ParticleSystemSpec;

// A block image in aligned storage with the emitter's births recorded instead of spawned.
class EmitterBench {
 public:
  // The block is copied into storage_ because the built image is local to this constructor.
  // image.emitters[0] is a byte offset from the start of the block. The environment keeps pointers
  // to expr_ and to the bench itself, so a bench has to stay at the address where it was built.
  explicit EmitterBench(const ParticleSystemSpec& desc) {
    const fixtures::ParticleSystemImage image = BuildParticleSystem(desc);
    bytes_ = image.bytes.size();
    // Rounds the byte count up to whole 16-byte chunks: 417 bytes need (417 + 15) / 16 = 27
    // chunks, which hold 432.
    storage_.resize((image.bytes.size() + 15) / 16);
    std::memcpy(storage_.data(), image.bytes.data(), image.bytes.size());
    emitter_ = reinterpret_cast<S_PARTICLE_EMITTER*>(Bytes() + image.emitters[0]);
    env_.expr = &expr_;
    env_.spawn = Record;
    env_.spawnUser = this;
  }

  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(storage_.data()); }
  // Copies just the block's own bytes_ and leaves out the padding of the last chunk.
  std::vector<uint8_t> Image() { return {Bytes(), Bytes() + bytes_}; }
  CParticleEmitter Emitter() { return CParticleEmitter(emitter_, env_); }
  S_PARTICLE_EMITTER& Record() { return *emitter_; }
  const std::vector<float>& Offsets() const { return offsets_; }
  size_t Births() const { return offsets_.size(); }
  void ClearBirths() { offsets_.clear(); }

 private:
  // Static, so it can serve as a plain callback; user brings back the bench that was stored in
  // spawnUser. It reads timeOffset through emitter, which therefore must not be null.
  static void Record(void* user, CParticleGenerator&, S_PARTICLE_ELEMENT*, const float*,
                     const Float4&, const ParticleEmitterContext* emitter) {
    static_cast<EmitterBench*>(user)->offsets_.push_back(emitter->timeOffset);
  }

  // The alignment of the element type carries over to the vector's buffer, which puts the start of
  // the block on a 16-byte boundary.
  struct alignas(16) Chunk {
    uint8_t b[16];
  };
  std::vector<Chunk> storage_;
  size_t bytes_ = 0;
  S_PARTICLE_EMITTER* emitter_ = nullptr;
  CExprContext expr_;
  ParticleEmitterEnvironment env_;
  std::vector<float> offsets_;
};

ParticleSystemSpec WithRate(uint32_t flags, float rate) {
  ParticleSystemSpec desc;
  desc.emitterFlags = flags;
  desc.rate = rate;
  return desc;
}

TEST(ParticleEmitter, BirthsPerStepCarryTheFraction) {
  struct Case {
    const char* name;
    uint32_t flags;
    float rate;
    float dt;
    std::vector<size_t> births;
  };
  // At 2.5 per step the fraction runs 2.5, 0.5 + 2.5 = 3.0, then again, giving 2, 3, 2, 3 whatever
  // dt is. Per second, 10 x 0.05 = 0.5, so a birth comes on every second step. The disabled case
  // would give 10 births a step if the flag were ignored.
  const Case cases[] = {
      {"per step at 2.5", kEmitterEnabled, 2.5f, 0.1f, {2, 3, 2, 3}},
      {"per second at 10 over 0.05 s",
       kEmitterEnabled | kEmitterRatePerSecond,
       10.0f,
       0.05f,
       {0, 1, 0, 1}},
      {"per second at 0", kEmitterEnabled | kEmitterRatePerSecond, 0.0f, 0.1f, {0, 0}},
      {"disabled", kEmitterRatePerSecond, 100.0f, 0.1f, {0, 0}},
  };
  for (const Case& c : cases) {
    EmitterBench bench(WithRate(c.flags, c.rate));
    bench.Emitter().Reset();
    for (size_t step = 0; step < c.births.size(); ++step) {
      bench.ClearBirths();
      bench.Emitter().Step(c.dt);
      EXPECT_EQ(bench.Births(), c.births[step]) << c.name << " step " << step;
    }
  }
}

TEST(ParticleEmitter, SpreadBirthsAreOlderTheEarlierTheyCome) {
  EmitterBench bench(WithRate(kEmitterEnabled | kEmitterSpreadBirths, 3.0f));
  bench.Emitter().Reset();
  bench.Emitter().Step(0.1f);
  ASSERT_EQ(bench.Births(), 3u);
  // Three births share the 0.1 step: the first is two thirds of it old, the second one third, and
  // the last is born at its end with age 0.
  EXPECT_NEAR(bench.Offsets()[0], 0.0667f, 1e-4f);
  EXPECT_NEAR(bench.Offsets()[1], 0.0333f, 1e-4f);
  EXPECT_NEAR(bench.Offsets()[2], 0.0f, 1e-6f);
}

TEST(ParticleEmitter, StepOffsetAddsTheStepLength) {
  EmitterBench bench(WithRate(kEmitterEnabled | kEmitterStepOffset, 1.0f));
  bench.Emitter().Reset();
  bench.Emitter().Step(0.25f);
  ASSERT_EQ(bench.Births(), 1u);
  EXPECT_EQ(bench.Offsets()[0], 0.25f);
}

TEST(ParticleEmitter, FreshEmitterEmitsEvenAtRateZero) {
  EmitterBench bench(WithRate(kEmitterEnabled | kEmitterRatePerSecond, 0.0f));
  bench.Emitter().Reset();
  // Before its first step the emitter counts as emitting even at rate 0; one step settles that.
  EXPECT_TRUE(bench.Emitter().IsEmitting());
  bench.Emitter().Step(0.1f);
  EXPECT_FALSE(bench.Emitter().IsEmitting());
  EmitterBench busy(WithRate(kEmitterEnabled | kEmitterRatePerSecond, 0.01f));
  busy.Emitter().Reset();
  // The step adds 0.01 x 0.1 = 0.001 of a birth, far below one, yet a rate above zero keeps the
  // emitter emitting.
  busy.Emitter().Step(0.1f);
  EXPECT_TRUE(busy.Emitter().IsEmitting());
}

TEST(ParticleEmitter, ResetRestoresRateAndParameters) {
  EmitterBench bench(WithRate(kEmitterEnabled, 4.0f));
  S_PARTICLE_EMITTER& e = bench.Record();
  e.rate = 9.0f;
  e.params[5] = 3.0f;
  e.fraction = 0.5f;
  e.age = 2.0f;
  bench.Emitter().Reset();
  EXPECT_EQ(e.rate, 4.0f);
  EXPECT_EQ(e.params[5], 1.0f);
  EXPECT_EQ(e.fraction, 0.0f);
  EXPECT_EQ(e.age, 0.0f);
  EXPECT_NE(e.flags & kEmitterResetDone, 0u);
  EXPECT_EQ(e.tracker.dirty, 1);
}

TEST(ParticleEmitter, ImageCommandLeavesOtherShapesAlone) {
  ParticleSystemSpec desc;
  desc.replacementShape = true;
  EmitterBench bench(desc);
  bench.Emitter().Reset();
  // Taken after Reset, which writes to the record itself, so that the comparison covers the
  // command alone.
  const std::vector<uint8_t> before = bench.Image();
  S_EMITTER_IMAGE_REQUEST request;
  request.firstImage = 5;
  EXPECT_EQ(bench.Emitter().Command(11, &request), 0);
  EXPECT_EQ(bench.Image(), before);
}

TEST(ParticleEmitter, CommandsEnableEmitAndPlace) {
  EmitterBench bench(WithRate(kEmitterEnabled, 0.0f));
  CParticleEmitter emitter = bench.Emitter();
  emitter.Reset();
  // Command 0 looks at the pointer and not at the value behind it: null disables, and a pointer to
  // this 0 enables.
  int token = 0;
  EXPECT_EQ(emitter.Command(0, nullptr), 0);
  EXPECT_EQ(bench.Record().flags & kEmitterEnabled, 0u);
  EXPECT_EQ(emitter.Command(0, &token), 0);
  EXPECT_NE(bench.Record().flags & kEmitterEnabled, 0u);
  // Command 4 emits a given number at once, here four although the rate is 0.
  float four = 4.0f;
  emitter.Command(4, &four);
  EXPECT_EQ(bench.Births(), 4u);
  float position[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  emitter.Command(2, position);
  // shape holds a byte offset relative to its own address, so the target is the field's address
  // plus its value. Element 13 is y in the translation row.
  const auto* shape = reinterpret_cast<const S_EMISSION_SHAPE*>(
      reinterpret_cast<const uint8_t*>(&bench.Record().shape) + bench.Record().shape);
  EXPECT_EQ(shape->transform[13], 2.0f);
  EXPECT_EQ(emitter.Command(0x0107, nullptr), 0x0107);
}

TEST(ParticleEmitter, TransformedEmissionEmitsCountPerGenerator) {
  ParticleSystemSpec desc;
  desc.generators = 2;
  EmitterBench bench(desc);
  bench.Emitter().Reset();
  const float source[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
  const float point[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  S_EMITTER_TRANSFORM_REQUEST request;
  // Three births for each of the two generators make six.
  request.count = 3.0f;
  request.flags = kTransformRequestSourceMatrix | kTransformRequestPoint;
  request.transform = point;
  request.source = source;
  bench.Emitter().EmitTransformed(request);
  EXPECT_EQ(bench.Births(), 6u);
}

TEST(ParticleEmitter, StatusCarriesUserBitsAndEnabled) {
  EmitterBench bench(WithRate(kEmitterEnabled | (0x5u << kEmitterUserValueShift), 1.0f));
  EXPECT_EQ(bench.Emitter().Status(), (0x5u << 8) | 1u);
}

TEST(ParticleEmitter, DefaultEmitterIsAnEnabledPerSecondRecord) {
  S_PARTICLE_EMITTER e;
  // A non-zero fill makes a field that InitDefaultEmitter leaves unwritten show up, where zeroed
  // memory would hide it.
  std::memset(&e, 0xCD, sizeof(e));
  InitDefaultEmitter(&e);
  EXPECT_EQ(e.size, 416u);
  EXPECT_EQ(e.flags, 25u);
  EXPECT_EQ(e.params[11], 1.0f);
  EXPECT_EQ(e.initialParams[8], 0.0f);
  EXPECT_EQ(e.initialParams[11], 1.0f);
  EXPECT_EQ(e.rate, 0.0f);
  EXPECT_EQ(e.generatorCount, 0u);
  EXPECT_EQ(e.shape, 0);
  EXPECT_EQ(e.reserved400[3], 0u);
}

}  // namespace
}  // namespace obgl
