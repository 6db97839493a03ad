/*
 * Runs animator and region trigger records on plain data and compares the results with numbers
 * worked by hand. A fixture builder lays the records out in one byte image, and a test keeps their
 * offsets. A scene owns that image together with the target: a 128-byte float record for
 * animators, a one-particle pool for triggers. Triggers are reset before they first run. Animators
 * keep their begun marks in the image itself, so these last from one step to the next.
 */
#include "engine/effect/particle/property_animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/particle_envelope.h"
#include "engine/effect/particle/particle_record_verifiers.h"
#include "engine/effect/particle/region_trigger.h"
#include "fixtures/effect/expr_assembler.h"
#include "fixtures/effect/particle_fixture_records.h"
#include "fixtures/effect/particle_record_builder.h"

namespace obgl {
namespace {

using fixtures::EffectDataBuilder;
namespace fp = fixtures::particle;
namespace ex = fixtures::expr;

constexpr float kHalfTurn = 3.14159265f;

// A small record the animators work on: floats at 0, 4, 8, ... and a matrix at 64.
struct AnimatorScene {
  explicit AnimatorScene(std::vector<std::uint8_t> image) : bytes(std::move(image)) {}
  // Copying is off because context holds the address of this object's own references table; a
  // copied scene would still point into the old one.
  AnimatorScene(const AnimatorScene&) = delete;
  AnimatorScene& operator=(const AnimatorScene&) = delete;

  std::vector<std::uint8_t> bytes;
  CEffectReferenceTable references;
  CExprContext context{&references};
  // Float i sits at byte 4i, and the animators take byte offsets: target 16 is record[4], the
  // matrix at 64 starts at record[16].
  alignas(16) float record[32] = {};

  void* At(std::uint32_t offset) { return bytes.data() + offset; }
  // Begins the animator before every step, which works because a repeated begin changes nothing
  // until the animator is ended.
  void Apply(std::uint32_t animator, float dt) {
    const AnimatorEnvironment env{&context, nullptr};
    BeginAnimator(At(animator));
    ApplyAnimator(env, At(animator), record, record, sizeof record, dt);
  }
  bool Verify(std::uint32_t animator) {
    return VerifyPropertyAnimatorRecord({bytes.data(), static_cast<std::uint32_t>(bytes.size())},
                                        animator, sizeof record);
  }
};

// The step from age 0.4 to 0.6 crosses the key at 0.5 and writes its 3.0. The step to 0.45 crosses
// none, and then 0 is written; the old value is not kept.
TEST(PropertyAnimator, ImpulsesWriteTheKeysInsideTheStep) {
  EffectDataBuilder b;
  const std::uint32_t a = fp::PutImpulseAnimator(b, 5, 0, 4, 8, 0.0f, {{0.5f, 3.0f}, {1.0f, 5.0f}});
  AnimatorScene s(b.Bytes());
  ASSERT_TRUE(s.Verify(a));
  s.record[1] = 0.4f;  // age
  s.Apply(a, 0.2f);
  EXPECT_FLOAT_EQ(s.record[0], 3.0f);
  s.Apply(a, 0.05f);
  EXPECT_FLOAT_EQ(s.record[0], 0.0f);
  EXPECT_TRUE(IsAnimatorActive(s.At(a), s.record));
  s.record[1] = 1.5f;
  EXPECT_FALSE(IsAnimatorActive(s.At(a), s.record));
}

// With a period of 1, the step from 0.95 to 1.05 covers 0.95 to 1 and then 0 to 0.05. The keys at
// 0.97 and 0.02 fall inside and sum to 101, which the base of 2 makes 202.
TEST(PropertyAnimator, LoopedImpulsesSumBothEndsOfThePeriod) {
  EffectDataBuilder b;
  const std::uint32_t a =
      fp::PutImpulseAnimator(b, 16, 0, 4, 8, 1.0f, {{0.02f, 1.0f}, {0.5f, 10.0f}, {0.97f, 100.0f}});
  AnimatorScene s(b.Bytes());
  ASSERT_TRUE(s.Verify(a));
  s.record[1] = 2.95f;  // loops to 0.95
  s.record[2] = 2.0f;   // base
  s.Apply(a, 0.1f);
  EXPECT_FLOAT_EQ(s.record[0], 202.0f);
}

TEST(PropertyAnimator, AngleWrapperBringsTheInnerValueIntoAHalfTurn) {
  EffectDataBuilder b;
  const std::uint32_t a = fp::Open(b, 13);
  b.PatchU32(a + kAnimatorTargetOffset, 0);
  fp::PutExpressionAnimator(b, 4, 0, ex::ScalarLiteral(3.0f * kHalfTurn / 2.0f));
  fp::Close(b, a);
  AnimatorScene s(b.Bytes());
  ASSERT_TRUE(s.Verify(a));
  s.Apply(a, 0.1f);
  EXPECT_NEAR(s.record[0], -kHalfTurn / 2.0f, 1e-5f);
}

// 0.5 x 255 is 127.5, and the byte gets 127: the fraction is cut off, where rounding would give
// 128.
TEST(PropertyAnimator, ByteWrapperWritesTheWholePartOfTheScaledValue) {
  EffectDataBuilder b;
  const std::uint32_t a = fp::Open(b, 7);
  b.PatchU32(a + kAnimatorTargetOffset, 8);
  fp::PutExpressionAnimator(b, 4, 0, ex::ScalarLiteral(0.5f));
  fp::Close(b, a);
  AnimatorScene s(b.Bytes());
  ASSERT_TRUE(s.Verify(a));
  s.Apply(a, 0.1f);
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(s.record)[8], 127);
}

// From zero, the rate over 0.5 s leaves (0.5, 1, 1.5, 2) in record[4] to record[7]. The slide
// moves row 3 by the growth of its inner value, not by the value itself, and in units of row 0's
// length.
TEST(PropertyAnimator, RatesIntegrateAndMatricesMoveAlongTheirAxis) {
  EffectDataBuilder b;
  const std::uint32_t rate = fp::PutExpressionAnimator(b, 18, 16, ex::VectorLiteral(1, 2, 3, 4));
  const std::uint32_t slide = fp::Open(b, 21);
  b.PatchU32(slide + kAnimatorTargetOffset, 64);
  fp::PutExpressionAnimator(b, 6, 0, ex::ScalarLiteral(2.0f));
  fp::Close(b, slide);
  AnimatorScene s(b.Bytes());
  ASSERT_TRUE(s.Verify(rate));
  ASSERT_TRUE(s.Verify(slide));
  s.Apply(rate, 0.5f);
  EXPECT_FLOAT_EQ(s.record[4], 0.5f);
  EXPECT_FLOAT_EQ(s.record[7], 2.0f);
  std::copy(kIdentity44, kIdentity44 + 16, s.record + 16);
  s.record[16] = 3.0f;                  // row 0 = (3, 0, 0, 0)
  s.Apply(slide, 0.5f);                 // the inner value grows by 1
  EXPECT_FLOAT_EQ(s.record[28], 3.0f);  // row 3 x moved by 1 x row 0
}

TEST(PropertyAnimator, TimeKindsFollowTheirEnvelopeOverAgeOrLifetime) {
  EffectDataBuilder b;
  // Envelope kind 0: C + D x clamp(B t + A, 0, 1).
  const std::uint32_t byAge = fp::PutTimeAnimator(b, 0, 0, 4, 8, 12, 0.0f, 0, {0, 1, 0, 10});
  const std::uint32_t byLife = fp::PutTimeAnimator(b, 1, 12, 4, 8, 12, 0.0f, 0, {0, 1, 0, 10});
  AnimatorScene s(b.Bytes());
  ASSERT_TRUE(s.Verify(byAge));
  ASSERT_TRUE(s.Verify(byLife));
  s.record[1] = 0.3f;  // age
  s.record[2] = 2.0f;  // lifetime
  // By age the envelope gives 10 x 0.3 = 3. By lifetime its input is 0.3 / 2 = 0.15, which gives
  // 1.5 in record[3].
  s.Apply(byAge, 0.1f);
  EXPECT_FLOAT_EQ(s.record[0], 3.0f);
  s.Apply(byLife, 0.1f);
  EXPECT_FLOAT_EQ(s.record[3], 1.5f);
  s.record[2] = 0.0f;  // a zero lifetime leaves the value as it is
  s.Apply(byLife, 0.1f);
  EXPECT_FLOAT_EQ(s.record[3], 1.5f);
}

TEST(PropertyAnimator, SubRecordWrapperRunsItsInnerAnimatorOnlyWhereItFits) {
  EffectDataBuilder b;
  const std::uint32_t fits = fp::Open(b, 24);
  fp::PutExpressionAnimator(b, 4, 8, ex::ScalarLiteral(5.0f));
  fp::Close(b, fits);
  const std::uint32_t past = fp::Open(b, 24);
  fp::PutExpressionAnimator(b, 4, 40, ex::ScalarLiteral(5.0f));
  fp::Close(b, past);
  AnimatorScene s(b.Bytes());
  // Both records pass the load check, because the sub-record's place and size are read from the
  // record when the animator runs.
  ASSERT_TRUE(s.Verify(fits));
  ASSERT_TRUE(s.Verify(past));
  RecordField<std::int32_t>(s.record, 0) = 64;    // the sub-record at byte 64
  RecordField<std::uint32_t>(s.record, 64) = 32;  // of 32 bytes
  s.Apply(fits, 0.1f);
  EXPECT_FLOAT_EQ(s.record[18], 5.0f);
  // 64 + 40 is byte 104, still inside the 128-byte record, so it is the sub-record's own size of
  // 32 that has to stop this write.
  s.Apply(past, 0.1f);
  EXPECT_EQ(s.record[26], 0.0f);  // 40 lies past the sub-record: nothing written
}

// The marks are flags, not counts: a second begin leaves them at 1 and a second end leaves them at
// 0.
TEST(PropertyAnimator, BeginAndEndRunOnceEach) {
  EffectDataBuilder b;
  const std::uint32_t a = fp::PutTimeAnimator(b, 0, 0, 4, 8, 12, 0.0f, 0, {0, 1, 0, 10});
  AnimatorScene s(b.Bytes());
  const auto& envelope = RecordField<S_PARTICLE_ENVELOPE>(s.At(a), kAnimatorEnvelopeOffset);
  BeginAnimator(s.At(a));
  BeginAnimator(s.At(a));
  EXPECT_EQ(RecordField<std::int32_t>(s.At(a), kAnimatorBegunOffset), 1);
  EXPECT_EQ(envelope.begun, 1);
  EndAnimator(s.At(a));
  EndAnimator(s.At(a));
  EXPECT_EQ(envelope.begun, 0);
  EXPECT_EQ(RecordField<std::int32_t>(s.At(a), kAnimatorBegunOffset), 0);
}

TEST(PropertyAnimator, LoadRefusesBadKindsKeysAndOffsets) {
  EffectDataBuilder b;
  const std::uint32_t impulse =
      fp::PutImpulseAnimator(b, 5, 0, 4, 8, 0.0f, {{0.5f, 1.0f}, {1.0f, 2.0f}});
  const std::uint32_t time = fp::PutTimeAnimator(b, 0, 0, 4, 8, 12, 0.0f, 0, {0, 1});
  const std::vector<std::uint8_t> good = b.Bytes();
  struct Case {
    std::uint32_t record, at, value;
  };
  // Target 128 is the first byte after the record. A key takes 8 bytes, so + 8 is the second key's
  // time. 0xFFFFFFF0 is -16 when read as signed.
  const Case cases[] = {
      {impulse, impulse + 4, 29},                        // kind past the table
      {impulse, impulse + kAnimatorTargetOffset, 128},   // target past the record
      {impulse, impulse + kAnimatorKeyCountOffset, 3},   // keys past the record
      {impulse, impulse + kAnimatorKeysOffset + 8, 0},   // keys out of order: 0.5, then 0
      {time, time + kAnimatorInputOffset, 0xFFFFFFF0u},  // negative input offset
      {time, time + kAnimatorEnvelopeOffset + 4, 12},    // envelope kind past its table
  };
  // The untouched copy has to pass first, so that the refusal of the other copy can come from the
  // patched word alone.
  for (const Case& c : cases) {
    AnimatorScene ok(good);
    EXPECT_TRUE(ok.Verify(c.record));
    AnimatorScene bad(good);
    RecordField<std::uint32_t>(bad.bytes.data(), c.at) = c.value;
    EXPECT_FALSE(bad.Verify(c.record)) << c.at;
  }
}

// --- Region triggers ----------------------------------------------------------------------

struct TriggerScene {
  // Replaces the pool's kill with a counter, so the particle stays in place and a test can run
  // triggers on it repeatedly.
  explicit TriggerScene(std::vector<std::uint8_t> image) : bytes(std::move(image)) {
    pool.View().kill = [](const ParticleElementView&, void* particle, std::int32_t) {
      RecordField<std::uint8_t>(particle, 3) += 1;  // counts kills in a spare header byte
    };
  }
  TriggerScene(const TriggerScene&) = delete;
  TriggerScene& operator=(const TriggerScene&) = delete;

  std::vector<std::uint8_t> bytes;
  fixtures::ParticlePool pool{fixtures::ParticleRecordBuilder().AddNamed().View(), 1};

  S_REGION_TRIGGER& Trigger(std::uint32_t at) {
    return *reinterpret_cast<S_REGION_TRIGGER*>(bytes.data() + at);
  }
  int Kills() { return RecordField<std::uint8_t>(pool.Record(0), 3); }
  bool Run(std::uint32_t at) { return RunRegionTrigger(Trigger(at), pool.View(), pool.Record(0)); }
};

// Kind 0 kills a particle outside the shape. Eight updates with mask 3 hold two tests and so two
// kills; three updates with mask 0 add three more. At x = 10 the particle is inside and the count
// stays at 5.
TEST(RegionTrigger, MaskThreeTestsEveryFourthUpdateAndMaskZeroEveryUpdate) {
  EffectDataBuilder b;
  const std::uint32_t sparse = fp::PutRegionTrigger(b, 0, 3, EmissionShapeKind::Box);
  const std::uint32_t every = fp::PutRegionTrigger(b, 0, 0, EmissionShapeKind::Box);
  TriggerScene s(b.Bytes());
  ASSERT_TRUE(VerifyRegionTriggerRecord(
      {s.bytes.data(), static_cast<std::uint32_t>(s.bytes.size())}, sparse, 0));
  ResetRegionTriggerDetached(s.Trigger(sparse));
  ResetRegionTriggerDetached(s.Trigger(every));
  s.pool.SetVector(0, ParticleAttrWorldPosition, 80, 0, 0, 1);  // outside the box
  for (int i = 0; i < 8; ++i) s.Run(sparse);
  EXPECT_EQ(s.Kills(), 2);
  for (int i = 0; i < 3; ++i) s.Run(every);
  EXPECT_EQ(s.Kills(), 5);
  s.pool.SetVector(0, ParticleAttrWorldPosition, 10, 0, 0, 1);
  s.Run(every);
  EXPECT_EQ(s.Kills(), 5);
}

TEST(RegionTrigger, DetachedTriggerTestsInItsLocalMatrixAlone) {
  float local[16];
  std::copy(kIdentity44, kIdentity44 + 16, local);
  local[12] = -100.0f;  // world (100, 0, 0) maps to the shape's centre
  EffectDataBuilder b;
  const std::uint32_t at = fp::PutRegionTrigger(b, 1, 0, EmissionShapeKind::Box, {}, local);
  TriggerScene s(b.Bytes());
  ResetRegionTriggerDetached(s.Trigger(at));
  s.pool.SetVector(0, ParticleAttrWorldPosition, 100, 0, 0, 1);
  s.Run(at);
  EXPECT_EQ(
      RecordField<std::uint16_t>(s.pool.Record(0), kParticleFlagWordOffset) & kParticleInsideFlag,
      1);
  // World x = 0 becomes -100 in the local matrix, outside the box, so this run has to clear the
  // flag that the first run set.
  s.pool.SetVector(0, ParticleAttrWorldPosition, 0, 0, 0, 1);
  s.Run(at);
  EXPECT_EQ(
      RecordField<std::uint16_t>(s.pool.Record(0), kParticleFlagWordOffset) & kParticleInsideFlag,
      0);
}

// 60 less the box width of 100 gives -40: the particle comes in at the opposite face by the 10 it
// overshot, and is not clamped to the face it left.
TEST(RegionTrigger, ConfineWrapsALeavingParticleBackInside) {
  EffectDataBuilder b;
  const std::uint32_t at = fp::PutRegionTrigger(b, 4, 0, EmissionShapeKind::Box);
  TriggerScene s(b.Bytes());
  ResetRegionTriggerDetached(s.Trigger(at));
  s.pool.SetVector(0, ParticleAttrWorldPosition, 60, 0, 0, 1);
  s.Run(at);
  EXPECT_FLOAT_EQ(s.pool.Floats(0, ParticleAttrWorldPosition)[0], -40.0f);
}

TEST(RegionTrigger, LoadRefusesABadKindOrShape) {
  EffectDataBuilder b;
  const std::uint32_t at = fp::PutRegionTrigger(b, 0, 0, EmissionShapeKind::Box);
  const std::vector<std::uint8_t> good = b.Bytes();
  for (const auto& [offset, value] :
       {std::pair{4u, 5u}, std::pair{384u + 4u, 12u}, std::pair{384u, 96u}}) {
    // A fresh copy for each pair keeps the patches apart, so each value has to be refused by
    // itself.
    std::vector<std::uint8_t> bad = good;
    RecordField<std::uint32_t>(bad.data(), at + offset) = value;
    EXPECT_FALSE(
        VerifyRegionTriggerRecord({bad.data(), static_cast<std::uint32_t>(bad.size())}, at, 0))
        << offset;
  }
}

}  // namespace
}  // namespace obgl
