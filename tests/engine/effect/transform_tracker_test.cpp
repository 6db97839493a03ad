// Transform trackers: matrices from attached nodes or a fixed source, the stored inverse, the
// motion matrix particles inherit, the aim modes, and the rotation about an axis.
#include "engine/effect/particle/transform_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace obgl {
namespace {

// Scene nodes as the effect's owner answers them: a matrix per node id, through handles in
// the reference table.
class TrackerTestOwner final : public IEffectOwnerLinks {
 public:
  // Keeps only a reference to the table, so the tests declare the table before the owner and it
  // outlives it.
  explicit TrackerTestOwner(CEffectReferenceTable& table) : table_(table) {}
  // The first placement of an id adds a handle to the table; later ones overwrite the matrix in
  // place, so trackers holding the handle see the move. This relies on std::map keeping the
  // address of an element while others are added.
  void Place(int32_t id, const Matrix44& m) {
    matrices_[id] = m;
    if (handles_.count(id) == 0) {
      handles_[id] = table_.Add({&matrices_[id], sizeof(Matrix44), &kOps});
    }
  }
  EffectHandle FindNode(int32_t id) const override {
    const auto it = handles_.find(id);
    return it == handles_.end() ? kNoEffectHandle : it->second;
  }
  float Level() const override { return 1.0f; }

 private:
  // The second operation answers a matrix request by copying the stored matrix and reporting
  // success; its index argument is ignored.
  static constexpr S_EFFECT_REFERENCE_OPS kOps{nullptr, [](const void* o, uint32_t, Matrix44* out) {
                                                 *out = *static_cast<const Matrix44*>(o);
                                                 return true;
                                               }};
  CEffectReferenceTable& table_;
  std::map<int32_t, Matrix44> matrices_;
  std::map<int32_t, EffectHandle> handles_;
};

// The translation goes in row 3, as for row vectors.
Matrix44 Translated(float x, float y, float z) {
  Matrix44 m = IdentityMatrix44();
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

// Source kind 0 attached to node 1 (and node 2 as B) with the given mode nibbles.
S_TRANSFORM_TRACKER AttachedTracker(int scale, int rotation, int position) {
  S_TRANSFORM_TRACKER t{};
  // Scale takes the lowest four bits, rotation the next four and position the four above: scale 0,
  // rotation 3 and position 1 give 0x130.
  t.mode = static_cast<uint16_t>(scale | (rotation << 4) | (position << 8));
  t.nodeA = 1;
  // A test that does not place node 2 gets no handle for B.
  t.nodeB = 2;
  t.current = IdentityMatrix44();
  t.inverse = IdentityMatrix44();
  return t;
}

TEST(TransformTracker, MotionOfANodeMovedByOneInHalfASecond) {
  CEffectReferenceTable table;
  TrackerTestOwner owner(table);
  owner.Place(1, IdentityMatrix44());
  S_TRANSFORM_TRACKER t = AttachedTracker(1, 1, 1);
  ResetTracker(t, table, owner);
  for (const auto& row : t.motion.m) {
    for (float v : row) EXPECT_EQ(v, 0.0f) << "a first update with dt = 0 has no motion";
  }
  owner.Place(1, Translated(1, 0, 0));
  // Motion is the change of the matrix divided by the time step: (1 - 0) / 0.5 = 2 in the
  // translation, and zero wherever nothing changed, including the corner entry that stays 1.
  UpdateTracker(t, table, 0.5f);
  EXPECT_FLOAT_EQ(t.motion.m[3][0], 2.0f);
  EXPECT_EQ(t.motion.m[3][1], 0.0f);
  EXPECT_EQ(t.motion.m[3][3], 0.0f);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(t.motion.m[i][j], 0.0f);
  }
  EXPECT_EQ(t.current.m[3][0], 1.0f);
  EXPECT_EQ(t.inverse.m[3][0], -1.0f);
}

TEST(TransformTracker, AimingAtANodeBehindFlipsXAndZ) {
  CEffectReferenceTable table;
  TrackerTestOwner owner(table);
  owner.Place(1, IdentityMatrix44());
  // B lies exactly opposite to row 2, so the two directions give no axis to turn about. The
  // expected result is a half turn about Y, which negates X and Z and keeps Y.
  owner.Place(2, Translated(0, 0, -5));
  S_TRANSFORM_TRACKER t = AttachedTracker(0, 3, 1);
  ResetTracker(t, table, owner);
  EXPECT_EQ(t.current.m[0][0], -1.0f);
  EXPECT_EQ(t.current.m[1][1], 1.0f);
  EXPECT_EQ(t.current.m[2][2], -1.0f);
  EXPECT_FLOAT_EQ(t.distance, 5.0f);
}

TEST(TransformTracker, AimingTurnsRowTwoTowardsTheTarget) {
  CEffectReferenceTable table;
  TrackerTestOwner owner(table);
  owner.Place(1, IdentityMatrix44());
  owner.Place(2, Translated(3, 0, 0));
  S_TRANSFORM_TRACKER t = AttachedTracker(0, 3, 0);
  ResetTracker(t, table, owner);
  EXPECT_NEAR(t.current.m[2][0], 1.0f, 1e-6f);
  EXPECT_NEAR(t.current.m[2][2], 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(t.distance, 3.0f);

  // Rotation mode 4 reaches the same row 2 here but is also checked to keep row 1 upright.
  S_TRANSFORM_TRACKER look = AttachedTracker(0, 4, 0);
  ResetTracker(look, table, owner);
  EXPECT_NEAR(look.current.m[2][0], 1.0f, 1e-6f) << "row 2 faces B across Y";
  EXPECT_EQ(look.current.m[1][1], 1.0f);
  EXPECT_FLOAT_EQ(look.distance, 3.0f);
}

TEST(TransformTracker, ScaleAndPositionSources) {
  CEffectReferenceTable table;
  TrackerTestOwner owner(table);
  Matrix44 a = Translated(4, 5, 6);
  a.m[0][0] = 2;
  a.m[1][1] = 3;
  owner.Place(1, a);
  S_TRANSFORM_TRACKER t = AttachedTracker(1, 1, 1);
  ResetTracker(t, table, owner);
  EXPECT_EQ(t.current.m[0][0], 2.0f) << "rows copied with their scale";
  EXPECT_EQ(t.current.m[3][2], 6.0f);
  // Scale mode 0 brings the rows to unit length, so the 3 in row 1 becomes 1, and position mode 0
  // leaves the node's translation out.
  S_TRANSFORM_TRACKER unscaled = AttachedTracker(0, 1, 0);
  ResetTracker(unscaled, table, owner);
  EXPECT_EQ(unscaled.current.m[1][1], 1.0f) << "rows normalised";
  EXPECT_EQ(unscaled.current.m[3][0], 0.0f);
}

TEST(TransformTracker, ASingularSourceKeepsTheStoredInverse) {
  CEffectReferenceTable table;
  TrackerTestOwner owner(table);
  owner.Place(1, Translated(1, 0, 0));
  S_TRANSFORM_TRACKER t = AttachedTracker(1, 1, 1);
  ResetTracker(t, table, owner);
  Matrix44 flat = Translated(7, 0, 0);
  // A zero row makes the determinant zero, so the matrix has no inverse.
  flat.m[2][2] = 0;
  owner.Place(1, flat);
  UpdateTracker(t, table, 0.1f);
  // The inverse still belongs to the node at x = 1 while the current matrix has moved on to 7, so
  // the two need not match after a singular source.
  EXPECT_EQ(t.inverse.m[3][0], -1.0f);
  EXPECT_EQ(t.current.m[3][0], 7.0f);
}

TEST(TransformTracker, FixedMatrixSourcesAndGivenMatrices) {
  CEffectReferenceTable table;
  Matrix44 external = Translated(0, 2, 0);
  const EffectHandle handle = table.Add({&external, sizeof(external), nullptr});
  S_TRANSFORM_TRACKER t{};
  t.sourceKind = 1;
  t.current = IdentityMatrix44();
  // Setting the source also reads it: the current matrix follows at once without a separate
  // update.
  SetMatrixSource(t, table, handle);
  EXPECT_EQ(t.current.m[3][1], 2.0f);

  S_TRANSFORM_TRACKER given{};
  ResetTrackerDetached(given);
  // The time step is not zero here, so the zero motion comes from the missing previous matrix
  // alone. The next call then has one: (2 - 1) / 0.5 = 2.
  UpdateTrackerFrom(given, Translated(1, 0, 0), 0.5f);
  EXPECT_EQ(given.motion.m[3][0], 0.0f) << "no previous matrix yet";
  UpdateTrackerFrom(given, Translated(2, 0, 0), 0.5f);
  EXPECT_FLOAT_EQ(given.motion.m[3][0], 2.0f);
}

TEST(TransformTracker, ResolvingReportsChangedSources) {
  CEffectReferenceTable table;
  TrackerTestOwner owner(table);
  owner.Place(1, IdentityMatrix44());
  S_TRANSFORM_TRACKER t = AttachedTracker(0, 0, 1);
  t.nodeB = -1;
  // The first call goes from no handle to that of node 1 and reports a change; the second finds
  // the same handle and reports none.
  EXPECT_TRUE(ResolveSources(t, table, owner));
  EXPECT_FALSE(ResolveSources(t, table, owner));
  ResetTrackerDetached(t);
  EXPECT_EQ(t.sourceA, kNoEffectHandle);
  EXPECT_EQ(t.dirty, 1);
}

TEST(TransformTracker, AxisAngleMatrixNormalisesLongAxes) {
  Matrix44 unit, longer;
  // The last two arguments are the sine and cosine, here a quarter turn about Z.
  AxisAngleMatrix(&unit, {0, 0, 1, 0}, 1, 0);
  // An axis of length 3 used as it stands would give 3 instead of 1 in the off-diagonal entries.
  AxisAngleMatrix(&longer, {0, 0, 3, 0}, 1, 0);
  EXPECT_EQ(unit.m[0][1], 1.0f);
  EXPECT_EQ(unit.m[1][0], -1.0f);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(longer.m[i][j], unit.m[i][j]);
  }
  // A buffer of another size than the tracker is refused. With the right size the source kind
  // decides: 2 is refused and 1 accepted.
  EXPECT_FALSE(VerifyTransformTracker(&unit, sizeof(unit)));
  S_TRANSFORM_TRACKER bad{};
  bad.sourceKind = 2;
  EXPECT_FALSE(VerifyTransformTracker(&bad, sizeof(bad)));
  bad.sourceKind = 1;
  EXPECT_TRUE(VerifyTransformTracker(&bad, sizeof(bad)));
}

}  // namespace
}  // namespace obgl
