/*
 * Runs rigid motion nodes on one particle of a pool and compares its matrices and spin with values
 * worked out by hand. The scene owns the byte image with the records and a pool whose particles
 * start from identity matrices. A node is bound before it is applied, which the scene does in one
 * call. Applying a node changes the particle's matrix in place, so a test that needs a fresh start
 * puts the identity back first.
 */
#include "engine/effect/particle/rigid_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/particle_motion.h"
#include "engine/effect/particle/particle_record_verifiers.h"
#include "fixtures/effect/particle_fixture_records.h"
#include "fixtures/effect/particle_record_builder.h"

namespace obgl {
namespace {

using fixtures::EffectDataBuilder;
namespace fp = fixtures::particle;

struct RigidScene {
  // Identity matrices let a test read expected entries straight off the rows. The three inertia
  // values differ so that a spin about a mixed axis is not parallel to its angular momentum.
  explicit RigidScene(std::vector<std::uint8_t> image) : bytes(std::move(image)) {
    pool.View().expr = &context;
    for (std::uint32_t i = 0; i < pool.Count(); ++i) {
      pool.SetMatrix(i, ParticleAttrMatrix, kIdentity44);
      pool.SetMatrix(i, ParticleAttrMatrixInverse, kIdentity44);
      pool.SetMatrix(i, ParticleAttrBirthMatrix, kIdentity44);
      pool.SetMatrix(i, ParticleAttrBirthRotation, kIdentity44);
      pool.SetVector(i, ParticleAttrInertia, 1, 2, 3, 0);
    }
  }
  // The pool's view points at context, and context at references, both inside this object, so a
  // copy would refer back to the original.
  RigidScene(const RigidScene&) = delete;
  RigidScene& operator=(const RigidScene&) = delete;

  std::vector<std::uint8_t> bytes;
  CEffectReferenceTable references;
  CExprContext context{&references};
  fixtures::ParticlePool pool{fixtures::ParticleRecordBuilder().AddNamed().View(), 2};

  void* At(std::uint32_t offset) { return bytes.data() + offset; }
  bool Verify(std::uint32_t offset) {
    return VerifyRigidMotionRecord({bytes.data(), static_cast<std::uint32_t>(bytes.size())}, offset,
                                   pool.View().recordSize);
  }
  void Apply(std::uint32_t node, float dt) {
    BindRigidMotionNode(At(node));
    ApplyRigidMotionNode(At(node), pool.View(), pool.Record(0), dt);
  }
  // Points into the pool record, so it shows later changes; row i starts at float 4i.
  float* Own() { return pool.Floats(0, ParticleAttrMatrix); }
};

// Reads three floats from each pointer, which is row 0 when given a matrix, and expects unit
// length. Without the clamp, rounding could put the dot product just over 1, where acos gives NaN.
float AngleBetween(const float* a, const float* b) {
  const float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  return std::acos(std::clamp(dot, -1.0f, 1.0f));
}

TEST(RigidMotion, RotateByAngularVelocityTurnsByTheArcTangentOfTheStep) {
  float m[16];
  std::copy(kIdentity44, kIdentity44 + 16, m);
  RotateByAngularVelocity(m, {0, 0, 0, 0}, 1.0f);
  EXPECT_TRUE(std::equal(m, m + 16, kIdentity44));
  // The turn is atan(1) = 0.785398, not 1 radian, so a large step turns by less than |w dt|.
  RotateByAngularVelocity(m, {0, 0, 2, 0}, 0.5f);  // |w dt| = 1
  EXPECT_NEAR(AngleBetween(m, kIdentity44), 0.785398f, 1e-5f);
  EXPECT_FLOAT_EQ(m[10], 1.0f);  // about Z
}

// Row 1 is twice row 0, so there is no inverse, and the 7 put in out beforehand shows that it was
// not written. The 5s in the second matrix fill its fourth row and column, which must not reach
// the result.
TEST(RigidMotion, InvertUpper3x3LeavesASingularOutputAlone) {
  const float singular[16] = {1, 2, 3, 9, 2, 4, 6, 9, 0, 0, 1, 9, 9, 9, 9, 9};
  float out[16];
  std::fill(out, out + 16, 7.0f);
  EXPECT_FALSE(InvertUpper3x3(out, singular));
  EXPECT_EQ(out[0], 7.0f);
  const float scale[16] = {2, 0, 0, 5, 0, 4, 0, 5, 0, 0, 8, 5, 5, 5, 5, 5};
  EXPECT_TRUE(InvertUpper3x3(out, scale));
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[5], 0.25f);
  EXPECT_FLOAT_EQ(out[10], 0.125f);
  EXPECT_EQ(out[3], 0.0f);
  EXPECT_EQ(out[12], 0.0f);
  EXPECT_EQ(out[15], 1.0f);
}

// Kind 6 (row i toward the velocity) with i = 0, k = 2.
std::uint32_t PutTurnRow(EffectDataBuilder& b) {
  const std::uint32_t at = fp::Open(b, 6);
  b.PutU32(0x0200);  // bytes: i = 0, k = 2
  fp::Close(b, at);
  return at;
}

TEST(RigidMotion, TurnTowardVelocityKeepsAnAlignedRowAndFlipsAnOppositeOne) {
  EffectDataBuilder b;
  const std::uint32_t node = PutTurnRow(b);
  RigidScene s(b.Bytes());
  ASSERT_TRUE(s.Verify(node));
  s.pool.SetVector(0, ParticleAttrVelocity, 3, 0, 0, 0);
  s.Apply(node, 0.1f);
  EXPECT_TRUE(std::equal(s.Own(), s.Own() + 16, kIdentity44));
  // Opposite directions have a zero cross product and so give no axis to turn about. The result is
  // a half turn about row 1: rows 0 and 2 change sign and row 1 stays.
  s.pool.SetVector(0, ParticleAttrVelocity, -3, 0, 0, 0);
  s.Apply(node, 0.1f);
  EXPECT_FLOAT_EQ(s.Own()[0], -1.0f);
  EXPECT_FLOAT_EQ(s.Own()[10], -1.0f);
  EXPECT_FLOAT_EQ(s.Own()[5], 1.0f);
  s.pool.SetMatrix(0, ParticleAttrMatrix, kIdentity44);
  s.pool.SetVector(0, ParticleAttrVelocity, 0, 2, 0, 0);
  s.Apply(node, 0.1f);
  EXPECT_NEAR(s.Own()[1], 1.0f, 1e-5f);  // row 0 now along +Y
}

// Up x velocity is zero for a vertical velocity, so no side row can be built from it. The second
// velocity needs no matrix reset, because its three rows follow from the velocity and the up
// direction.
TEST(RigidMotion, VelocityFrameFallsBackToTheTurnForAVerticalVelocity) {
  EffectDataBuilder b;
  const std::uint32_t node = fp::Open(b, 7);
  b.PutU32(0x000102);  // forward 2, up 1, side 0
  fp::Close(b, node);
  RigidScene s(b.Bytes());
  ASSERT_TRUE(s.Verify(node));
  s.pool.SetVector(0, ParticleAttrVelocity, 0, 5, 0, 0);
  s.Apply(node, 0.1f);
  EXPECT_NEAR(s.Own()[9], 1.0f, 1e-5f);  // row 2 (forward) turned up
  s.pool.SetVector(0, ParticleAttrVelocity, 4, 0, 0, 0);
  s.Apply(node, 0.1f);
  EXPECT_FLOAT_EQ(s.Own()[8], 1.0f);   // forward = +X
  EXPECT_FLOAT_EQ(s.Own()[2], -1.0f);  // side = (0, 1, 0) x forward = -Z
  EXPECT_FLOAT_EQ(s.Own()[5], 1.0f);   // up = forward x side = +Y
}

TEST(RigidMotion, AxisAlignmentWithinTheToleranceChangesNothing) {
  EffectDataBuilder b;
  const auto source = fp::PutConstantField(b, 0.02f, 1, 0, 0);  // about 1.1 degrees off +Y
  const std::uint32_t node = fp::Open(b, 15);
  b.PutF32(0);
  b.PutF32(1);
  b.PutF32(0);
  fp::PutFieldSource(b, 0, source.field);
  fp::Close(b, node);
  RigidScene s(b.Bytes());
  ASSERT_TRUE(s.Verify(node));
  // The comparison after this is exact, so even a tiny correction toward the source would fail it.
  s.Apply(node, 0.1f);
  EXPECT_TRUE(std::equal(s.Own(), s.Own() + 16, kIdentity44));
}

// Writes the torque count and then one link per torque. A label may be bound after this returns,
// which lets the torque record follow the node.
std::uint32_t PutIntegration(EffectDataBuilder& b, std::uint32_t kind,
                             const std::vector<fp::Label>& torques) {
  const std::uint32_t at = fp::Open(b, kind);
  b.PutU32(static_cast<std::uint32_t>(torques.size()));
  for (fp::Label t : torques) b.PutLink(t);
  fp::Close(b, at);
  return at;
}

TEST(RigidMotion, IntegrationWithoutTorqueKeepsOrTurnsTheSpinByVariant) {
  EffectDataBuilder b;
  const std::uint32_t a = PutIntegration(b, 1, {});
  const std::uint32_t bNode = PutIntegration(b, 13, {});
  RigidScene s(b.Bytes());
  ASSERT_TRUE(s.Verify(a));
  s.pool.SetVector(0, ParticleAttrAngularVelocity, 1, 1, 0, 2);
  s.Apply(a, 0.01f);
  const float* w = s.pool.Floats(0, ParticleAttrAngularVelocity);
  EXPECT_NEAR(w[0], 1.0f, 1e-4f);
  EXPECT_NEAR(w[1], 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(w[3], 2.0f + 2.0f * 0.01f);  // variant A adds (w.w + tau.w) dt
  // The matrix and its inverse are put back together, since they have to stay a matching pair.
  s.pool.SetMatrix(0, ParticleAttrMatrix, kIdentity44);
  s.pool.SetMatrix(0, ParticleAttrMatrixInverse, kIdentity44);
  s.pool.SetVector(0, ParticleAttrAngularVelocity, 1, 1, 0, 2);
  s.Apply(bNode, 0.01f);
  EXPECT_GT(std::fabs(w[2]), 1e-4f);  // w x (w I) != 0 turns it
  EXPECT_FLOAT_EQ(w[3], 2.0f);        // variant B adds only tau.w dt
  s.pool.SetMatrix(0, ParticleAttrMatrix, kIdentity44);
  s.pool.SetMatrix(0, ParticleAttrMatrixInverse, kIdentity44);
  s.pool.SetVector(0, ParticleAttrAngularVelocity, 0, 0, 3, 0);  // a principal axis
  s.Apply(bNode, 0.01f);
  EXPECT_NEAR(w[0], 0.0f, 1e-6f);
  EXPECT_NEAR(w[2], 3.0f, 1e-5f);
}

// Torque over inertia is 1 / 3, so half a second gives a spin of 1 / 6. Matrix times inverse must
// still be the identity, which fails if a step turns one without the other.
TEST(RigidMotion, ConstantTorqueSpinsUpAndTheInverseFollows) {
  EffectDataBuilder b;
  const auto torque = b.NewLabel();
  const std::uint32_t node = PutIntegration(b, 1, {torque});
  b.Bind(torque);
  const std::uint32_t t = fp::Open(b, 0);
  b.PutVector(0, 0, 1, 0);
  fp::Close(b, t);
  RigidScene s(b.Bytes());
  ASSERT_TRUE(s.Verify(node));
  s.Apply(node, 0.5f);
  EXPECT_NEAR(s.pool.Floats(0, ParticleAttrAngularVelocity)[2], 0.5f / 3.0f, 1e-5f);  // tau / I_z
  float product[16];
  MultiplyMatrix(product, s.Own(), s.pool.Floats(0, ParticleAttrMatrixInverse));
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], kIdentity44[i], 1e-5f);
}

TEST(RigidMotion, WorldMatrixComposesOwnAndBirthAroundThePivot) {
  EffectDataBuilder b;
  const std::uint32_t node = fp::Open(b, 12);
  // Opened before the outer record is closed, so child and leaf lie nested inside it and are not
  // reached by links.
  const std::uint32_t child = fp::Open(b, 8);
  const std::uint32_t leaf = fp::Open(b, 0);
  fp::Close(b, leaf);
  fp::Close(b, child);
  fp::Close(b, node);
  RigidScene s(b.Bytes());
  ASSERT_TRUE(s.Verify(node));
  float birth[16];
  std::copy(kIdentity44, kIdentity44 + 16, birth);
  birth[12] = 10.0f;
  s.pool.SetMatrix(0, ParticleAttrBirthMatrix, birth);
  // With an identity matrix of its own, the particle adds the pivot's 1 on y to the birth matrix's
  // 10 on x.
  s.pool.SetVector(0, ParticleAttrPivot, 0, 1, 0, 0);
  s.Apply(node, 0.1f);
  const float* world = s.pool.Floats(0, ParticleAttrWorldMatrix);
  EXPECT_FLOAT_EQ(world[12], 10.0f);
  EXPECT_FLOAT_EQ(world[13], 1.0f);
}

TEST(RigidMotion, LoadRefusesKindsPastTheTablesAndBadIndices) {
  EffectDataBuilder b;
  const std::uint32_t turn = PutTurnRow(b);
  const auto torque = b.NewLabel();
  const std::uint32_t integrate = PutIntegration(b, 1, {torque});
  b.Bind(torque);
  const std::uint32_t t = fp::Open(b, 0);
  b.PutVector(0, 0, 1, 0);
  fp::Close(b, t);
  const std::vector<std::uint8_t> good = b.Bytes();
  struct Case {
    std::uint32_t record, at, value;
  };
  // Rows are numbered 0 to 2, so an axis byte of 3 is refused. The torque kind is patched in the
  // torque's own record but checked through the integration node, so the check has to follow the
  // link.
  const Case cases[] = {
      {turn, turn + 4, 19},            // motion kind past the table
      {turn, turn + 16, 0x0203},       // axis index 3
      {integrate, t + 4, 12},          // torque kind past the table
      {integrate, integrate + 16, 9},  // torques past the record
  };
  for (const Case& c : cases) {
    RigidScene ok(good);
    EXPECT_TRUE(ok.Verify(c.record));
    RigidScene bad(good);
    RecordField<std::uint32_t>(bad.bytes.data(), c.at) = c.value;
    EXPECT_FALSE(bad.Verify(c.record)) << c.at;
  }
}

// The inner mover is embedded in the record, while the rigid node is reached by a link. Spin 2
// over 0.5 s gives |w dt| = 1, and the turn of atan(1) shows that the linked node ran.
TEST(RigidMotion, MoverNineRunsItsInnerMoverThenTheRigidNode) {
  EffectDataBuilder b;
  const auto spin = b.NewLabel();
  const std::uint32_t mover = fp::Open(b, 9);
  b.PutLink(spin);
  b.Reserve(12);
  fp::PutStill(b);
  fp::Close(b, mover);
  b.Bind(spin);
  PutIntegration(b, 1, {});
  RigidScene s(b.Bytes());
  ASSERT_TRUE(
      VerifyParticleMoverRecord({s.bytes.data(), static_cast<std::uint32_t>(s.bytes.size())}, mover,
                                s.pool.View().recordSize));
  BindParticleMover(s.At(mover));
  s.pool.SetVector(0, ParticleAttrAngularVelocity, 0, 0, 2, 0);
  ApplyParticleMover(s.At(mover), s.pool.View(), s.pool.Record(0), 0.5f);
  EXPECT_NEAR(AngleBetween(s.Own(), kIdentity44), 0.785398f, 1e-5f);
}

}  // namespace
}  // namespace obgl
