/*
 * Builds effect records byte by byte, copies the finished bytes into an image and runs the force
 * field functions on them in place. The builder hands back offsets, or labels for records that
 * others link to, and the image turns an offset into a record pointer for load checks, evaluation,
 * resets, updates and messages. Those calls keep their state in the image's own bytes, so a later
 * read or evaluation shows what an earlier call did. The expected forces are simple enough to work
 * out by hand from the record's parameters.
 */
#include "engine/effect/particle/force_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/influence_field.h"
#include "engine/effect/particle/particle_record_verifiers.h"
#include "engine/effect/particle/transform_tracker.h"
#include "engine/math/matrix_builders.h"
#include "fixtures/effect/particle_fixture_records.h"

namespace obgl {
namespace {

using fixtures::EffectDataBuilder;
using fixtures::particle::FieldParams;

// An owner with no nodes to find and a constant level of 1, so nothing it supplies can vary a
// result.
struct NoOwner final : IEffectOwnerLinks {
  EffectHandle FindNode(std::int32_t) const override { return kNoEffectHandle; }
  float Level() const override { return 1.0f; }
};

// Owns the bytes of one image and the context, reference table and owner that the field calls
// take. Pointers from At stay valid only while bytes is neither resized nor destroyed.
struct FieldImage {
  explicit FieldImage(std::vector<std::uint8_t> image) : bytes(std::move(image)) {}
  // The context holds the address of this object's own reference table. A member-wise copy would
  // still point at the source object's table, so copying is ruled out.
  FieldImage(const FieldImage&) = delete;
  FieldImage& operator=(const FieldImage&) = delete;

  std::vector<std::uint8_t> bytes;
  CEffectReferenceTable references;
  CExprContext context{&references};
  NoOwner owner;

  void* At(std::uint32_t offset) { return bytes.data() + offset; }
  Float4 Evaluate(std::uint32_t offset, Float4 p) {
    Float4 out;
    EvaluateField(context, At(offset), p, &out);
    return out;
  }
  // Passes the size of the whole image with the offset, which lets the check tell a link or count
  // that runs past the end from one that fits.
  bool Verify(std::uint32_t offset) {
    return VerifyForceFieldRecord({bytes.data(), static_cast<std::uint32_t>(bytes.size())}, offset,
                                  0);
  }
};

float Length(Float4 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// With k = 1 and m = 1, a point at distance 2 gets 1 / (2 x 2) = 0.25. At distance 0.5, inside m,
// the inverse square would give 4, but the force shrinks with the distance to 0.5. At the centre
// there is no direction to push in, so the result is exactly 0.
TEST(ForceField, PointFieldFallsOffWithTheSquareOutsideAndGrowsLinearlyInside) {
  EffectDataBuilder b;
  FieldParams p;
  p.m = 1.0f;
  p.k = 1.0f;
  const std::uint32_t at = fixtures::particle::PutField(b, 2, p);
  FieldImage f(b.Bytes());
  ASSERT_TRUE(f.Verify(at));
  EXPECT_FLOAT_EQ(Length(f.Evaluate(at, {2, 0, 0, 0})), 0.25f);
  EXPECT_FLOAT_EQ(Length(f.Evaluate(at, {0.5f, 0, 0, 0})), 0.5f);
  EXPECT_EQ(Length(f.Evaluate(at, {0, 0, 0, 0})), 0.0f);
}

TEST(ForceField, VortexOnItsAxisIsZeroAndSwirlsAroundIt) {
  EffectDataBuilder b;
  FieldParams p;
  p.u = {0, 1, 0, 0};
  const std::uint32_t at = fixtures::particle::PutField(b, 6, p);
  FieldImage f(b.Bytes());
  // The point lies 5 units along the axis, so its offset across the axis is zero and so is the
  // cross product that gives the swirl.
  const Float4 onAxis = f.Evaluate(at, {0, 5, 0, 0});
  EXPECT_EQ(onAxis.x, 0.0f);
  EXPECT_EQ(onAxis.y, 0.0f);
  EXPECT_EQ(onAxis.z, 0.0f);
  const Float4 beside = f.Evaluate(at, {1, 0, 0, 0});
  EXPECT_FLOAT_EQ(beside.z, -1.0f);  // (0,1,0) x (1,0,0) = (0,0,-1)
}

// On the axis the squared distance is 0, and with m = 0 there is no minimum to divide by instead.
// An unguarded 0 / 0 would give NaN, which would then spread through whatever the force is added
// to.
TEST(ForceField, ZeroMinimumDistanceOnTheAxisGivesZeroNotNaN) {
  EffectDataBuilder b;
  FieldParams p;  // m = 0
  const std::uint32_t line = fixtures::particle::PutField(b, 4, p);
  const std::uint32_t vortex = fixtures::particle::PutField(b, 6, p);
  const std::uint32_t whirl = fixtures::particle::PutField(b, 9, p);
  const std::uint32_t point = fixtures::particle::PutField(b, 2, p);
  FieldImage f(b.Bytes());
  for (std::uint32_t at : {line, vortex, whirl, point}) {
    const Float4 v = f.Evaluate(at, {0, 3, 0, 0});
    EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z) || std::isnan(v.w)) << at;
  }
}

// The point (2, 7, 0) is 2 units from the y axis, so r2 = 4 and the height of 7 must not count.
// The line field gives 2 x 2 / 4 = 1 along x. The small m keeps the point well outside the minimum
// distance.
TEST(ForceField, LineAndWhirlPushAcrossTheAxis) {
  EffectDataBuilder b;
  FieldParams p;
  p.m = 0.01f;
  p.k = 2.0f;
  const std::uint32_t line = fixtures::particle::PutField(b, 4, p);
  p.k = 0.0f;  // whirl: no swirl
  p.radial = 1.0f;
  p.axial = 1.0f;
  const std::uint32_t whirl = fixtures::particle::PutField(b, 9, p);
  FieldImage f(b.Bytes());
  const Float4 l = f.Evaluate(line, {2, 7, 0, 0});
  EXPECT_FLOAT_EQ(l.x, 2.0f * 2.0f / 4.0f);
  EXPECT_EQ(l.y, 0.0f);
  const Float4 w = f.Evaluate(whirl, {2, 7, 0, 0});
  EXPECT_FLOAT_EQ(w.x, 0.5f);  // R radial / r2
  EXPECT_FLOAT_EQ(w.y, 0.5f);  // U axial sqrt(r2) / r2
}

// The children add up to (1, 2, 4). A uniform field ignores position, so moving the group by 10
// along x must not alter the sum; if the force were moved like a point, its x would be 11 instead
// of 1.
TEST(ForceField, GroupSumsItsChildrenAndATranslatingTrackerChangesNothingForUniforms) {
  EffectDataBuilder b;
  const auto first = fixtures::particle::PutConstantField(b, 1, 2, 3, 0);
  const auto second = fixtures::particle::PutConstantField(b, 0, 0, 1, 0);
  const std::uint32_t plain = fixtures::particle::PutFieldGroup(b, {first.field, second.field});
  const auto tracker = b.NewLabel();
  const std::uint32_t tracked =
      fixtures::particle::PutFieldGroup(b, {first.field, second.field}, tracker);
  Matrix44 move = IdentityMatrix44();
  move.m[3][0] = 10.0f;
  // The group was written with a link to a label not yet placed. Aligning before binding makes the
  // label name the tracker's first byte and not the padding in front of it.
  b.Align(4);
  b.Bind(tracker);
  fixtures::particle::PutTracker(b, move);
  FieldImage f(b.Bytes());
  ASSERT_TRUE(f.Verify(plain));
  ASSERT_TRUE(f.Verify(tracked));
  const Float4 a = f.Evaluate(plain, {5, 5, 5, 1});
  const Float4 c = f.Evaluate(tracked, {5, 5, 5, 1});
  EXPECT_FLOAT_EQ(a.z, 4.0f);
  EXPECT_FLOAT_EQ(c.x, a.x);
  EXPECT_FLOAT_EQ(c.y, a.y);
  EXPECT_FLOAT_EQ(c.z, a.z);
}

// Places a sphere influence of radius 1 and returns its label, not its offset, because a field
// record links to it by label.
fixtures::particle::Label PutStepSphere(EffectDataBuilder& b) {
  const auto label = b.NewLabel();
  b.Align(4);
  b.Bind(label);
  fixtures::particle::PutSphereInfluence(b, 1.0f);
  return label;
}

// Inside the sphere the weight is 1 and the force is the full 3; at distance 5 the weight is 0.
// The outside values are compared exactly, since a weight of 0 has to leave no residue.
TEST(ForceField, WeightedFieldOutsideItsInfluenceIsExactlyZero) {
  EffectDataBuilder b;
  const auto influence = PutStepSphere(b);
  FieldParams p;
  p.v = {3, 0, 0, 0};
  const std::uint32_t at = fixtures::particle::PutField(b, 11, p, influence);
  FieldImage f(b.Bytes());
  ASSERT_TRUE(f.Verify(at));
  ResetFieldObject(f.context, f.At(at), f.references, &f.owner);
  EXPECT_FLOAT_EQ(f.Evaluate(at, {0.5f, 0, 0, 0}).x, 3.0f);
  const Float4 outside = f.Evaluate(at, {5, 0, 0, 0});
  EXPECT_EQ(outside.x, 0.0f);
  EXPECT_EQ(outside.w, 0.0f);
}

TEST(ForceField, ResetCopiesTheInitialBlockBackAndClearsTheClock) {
  EffectDataBuilder b;
  FieldParams p;
  // All four components start at 1, so the value expected back at offset 32 is 1 whichever
  // component is stored there.
  p.v = {1, 1, 1, 1};
  const std::uint32_t at = fixtures::particle::PutField(b, 1, p);
  FieldImage f(b.Bytes());
  RecordFloat(f.At(at), 32) = 9.0f;  // an animator's change
  UpdateFieldObject(f.context, f.At(at), f.references, &f.owner, 0.25f);
  EXPECT_FLOAT_EQ(RecordFloat(f.At(at), kFieldElapsedOffset), 0.25f);
  EXPECT_TRUE(
      HandleFieldMessage(f.context, f.At(at), f.references, &f.owner, kFieldMessageReset, 0, 0));
  EXPECT_FLOAT_EQ(RecordFloat(f.At(at), 32), 1.0f);
  EXPECT_EQ(RecordFloat(f.At(at), kFieldElapsedOffset), 0.0f);
  EXPECT_EQ(RecordField<std::int32_t>(f.At(at), kFieldDirtyOffset), 1);
}

// The message is sent to the group but lands in the tracker it links to. The locked attempt uses
// another slot, so a nodeA still at -1 shows that the refused message wrote nothing.
TEST(ForceField, SetSourceMessagesReachTheGroupTrackerUnlessLocked) {
  EffectDataBuilder b;
  const auto child = fixtures::particle::PutConstantField(b, 1, 0, 0, 0);
  const auto tracker = b.NewLabel();
  const std::uint32_t group = fixtures::particle::PutFieldGroup(b, {child.field}, tracker);
  b.Align(4);
  b.Bind(tracker);
  const std::uint32_t trackerAt = fixtures::particle::PutTracker(b, IdentityMatrix44());
  FieldImage f(b.Bytes());
  auto& t = *static_cast<S_TRANSFORM_TRACKER*>(f.At(trackerAt));
  EXPECT_TRUE(HandleFieldMessage(f.context, f.At(group), f.references, &f.owner,
                                 kFieldMessageSetSource, 19, 4));
  EXPECT_EQ(t.nodeB, 4);
  RecordField<std::int32_t>(f.At(group), kFieldGroupLockOffset) = 1;
  EXPECT_FALSE(HandleFieldMessage(f.context, f.At(group), f.references, &f.owner,
                                  kFieldMessageSetSource, 17, 2));
  EXPECT_EQ(t.nodeA, -1);
}

TEST(ForceField, NoiseFieldWithAnEmptyMaskGivesZero) {
  EffectDataBuilder b;
  FieldParams p;
  p.v = {1, 1, 1, 1};
  p.m = 1.0f;  // amplitude
  p.inputMask = 0;
  const std::uint32_t empty = fixtures::particle::PutField(b, 7, p);
  p.inputMask = 0xF;
  const std::uint32_t full = fixtures::particle::PutField(b, 7, p);
  FieldImage f(b.Bytes());
  ResetFieldObject(f.context, f.At(empty), f.references, &f.owner);
  const Float4 v = f.Evaluate(empty, {0.3f, 0.2f, 0.1f, 0});
  EXPECT_EQ(v.x, 0.0f);
  // The noise value itself is not pinned down; with a full mask it only has to be finite.
  const Float4 n = f.Evaluate(full, {0.3f, 0.2f, 0.1f, 0});
  EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
}

TEST(ForceField, LoadRefusesBadKindsCountsAndLinks) {
  EffectDataBuilder b;
  const auto child = fixtures::particle::PutConstantField(b, 1, 0, 0, 0);
  const std::uint32_t group = fixtures::particle::PutFieldGroup(b, {child.field});
  FieldParams p;
  const std::uint32_t uniform = fixtures::particle::PutField(b, 1, p);
  const std::uint32_t weighted = fixtures::particle::PutField(b, 11, p);  // no influence
  // The weighted field in these bytes is malformed, yet the group and the uniform field still
  // pass, because a check starts from one record and follows only that record's links.
  const std::vector<std::uint8_t> good = b.Bytes();
  FieldImage f(good);
  EXPECT_TRUE(f.Verify(group));
  EXPECT_TRUE(f.Verify(uniform));
  EXPECT_FALSE(f.Verify(weighted));
  struct Patch {
    std::uint32_t at;
    std::uint32_t value;
  };
  const Patch patches[] = {
      {uniform + 4, 20},                             // kind past the table
      {uniform, 60},                                 // smaller than the kind's block
      {group + kFieldGroupCountOffset, 5},           // children past the record
      {group + kFieldGroupChildrenOffset, 0x40000},  // child outside the block
      {group + kFieldGroupChildrenOffset, 0},        // a missing child
  };
  // A fresh copy for each patch keeps one broken word from hiding another. The group was put
  // before the uniform field, so a patch offset below uniform belongs to the group.
  for (const Patch& patch : patches) {
    FieldImage bad(good);
    RecordField<std::uint32_t>(bad.bytes.data(), patch.at) = patch.value;
    EXPECT_FALSE(bad.Verify(patch.at < uniform ? group : uniform)) << patch.at;
  }
}

}  // namespace
}  // namespace obgl
