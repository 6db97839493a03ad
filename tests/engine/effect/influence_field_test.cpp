// Particle influence fields: combiners, shapes, falloffs, the prepare-update-release cycle
// and the load check of influence trees.
#include "engine/effect/particle/influence_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/effect/effect_random.h"
#include "engine/effect/particle/effect_data_image.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/influence_records.h"

namespace obgl {
namespace {

using fixtures::EffectDataBuilder;
using fixtures::FalloffSpec;

// An image held in memory with its records reachable by offset.
struct InfluenceImage {
  std::vector<uint8_t> bytes;
  explicit InfluenceImage(const EffectDataBuilder& b) : bytes(b.Bytes()) {}
  S_PARTICLE_RECORD_HEAD& At(uint32_t offset) {
    return *reinterpret_cast<S_PARTICLE_RECORD_HEAD*>(bytes.data() + offset);
  }
  // Borrows the bytes; the block must not be used after the image is gone.
  S_EFFECT_BLOCK Block() const { return {bytes.data(), static_cast<uint32_t>(bytes.size())}; }
};

// A state block of 8 floats: a position at 0, the fifth float (elapsed time) at 16.
struct InfluenceState {
  float values[8] = {};
  // Points at the live values, so a test changes the state by writing to values and passing the
  // block again.
  S_EFFECT_BLOCK Block() const {
    return {reinterpret_cast<const uint8_t*>(values), sizeof(values)};
  }
};

// A combiner of constant children, in the order given.
struct CombinerCase {
  const char* name;
  int32_t kind;
  std::vector<float> weights;
  float expected;
};

// The product is 0.5 x 0.5 x 2 = 0.5 and the average 1.5 / 3 = 0.5. The largest is chosen by
// magnitude, so -0.8 beats 0.5, and on a tie the earlier child stays. An average of no children
// must not divide by its count of 0.
TEST(InfluenceField, CombinersJoinTheirChildren) {
  const CombinerCase cases[] = {
      {"product", 0, {0.5f, 0.5f, 2}, 0.5f},
      {"largest keeps the sign", 1, {-0.8f, 0.5f}, -0.8f},
      {"largest replaces only when strictly greater", 1, {0.5f, -0.5f}, 0.5f},
      {"smallest", 2, {0.7f, -0.2f, 0.3f}, -0.2f},
      {"average", 3, {0.2f, 0.4f, 0.9f}, 0.5f},
      {"average of no children is 0", 3, {}, 0.0f},
  };
  for (const CombinerCase& c : cases) {
    EffectDataBuilder b;
    std::vector<EffectDataBuilder::Label> children;
    // The root is written first and links to its children, so their labels have to exist before
    // the records they name.
    for (size_t i = 0; i < c.weights.size(); ++i) children.push_back(b.NewLabel());
    const uint32_t root = fixtures::PutCombinerInfluence(b, c.kind, children);
    for (size_t i = 0; i < c.weights.size(); ++i) {
      b.Align(4);
      b.Bind(children[i]);
      fixtures::PutConstantInfluence(b, c.weights[i]);
    }
    InfluenceImage image(b);
    // The 32 is the size of the state block, 8 floats of 4 bytes, which source offsets must fit
    // into.
    ASSERT_TRUE(VerifyInfluence(image.Block(), root, 32)) << c.name;
    CExprContext context;
    InfluenceState state;
    PrepareInfluence(context, image.At(root), state.Block());
    EXPECT_FLOAT_EQ(EvaluateInfluence(context, image.At(root), {1, 2, 3, 1}), c.expected) << c.name;
  }
}

TEST(InfluenceField, AProductStopsAtAZeroChild) {
  EffectDataBuilder b;
  const EffectDataBuilder::Label zero = b.NewLabel(), other = b.NewLabel();
  const uint32_t root = fixtures::PutCombinerInfluence(b, 0, {zero, other});
  b.Bind(zero);
  fixtures::PutConstantInfluence(b, 0.0f);
  b.Bind(other);
  fixtures::PutConstantInfluence(b, 0.5f, true);
  InfluenceImage image(b);
  CExprContext context;
  InfluenceState state;
  PrepareInfluence(context, image.At(root), state.Block());
  // Seeding after the prepare step leaves evaluation as the only call that could move the random
  // state. The second child's program draws a random number, so a state still at 31 shows it was
  // skipped.
  EffectRandSeed(31);
  EXPECT_EQ(EvaluateInfluence(context, image.At(root), {0, 0, 0, 1}), 0.0f);
  EXPECT_EQ(EffectRandState(), 31u) << "the second child's program never ran";
}

struct FalloffCase {
  const char* name;
  int32_t kind;
  float radius, width, distance, expected;
};

// R is the radius where the weight starts to drop and W the width of the drop. Linear at distance
// 2 gives 1 - (2 - 1) / 2 = 0.5, and exponential at 3 is (3 - 1) / 2 = 1 width past R, so e to the
// -1. The step is already 0 at R itself. With W = 0 the distance at R would lead to 0 / 0, so the
// weight is 0.
TEST(InfluenceField, FalloffsTurnDistancesIntoWeights) {
  const FalloffCase cases[] = {
      {"step inside", 0, 1, 1, 0.5f, 1},
      {"step at R", 0, 1, 1, 1, 0},
      {"linear at R", 1, 1, 2, 1, 1},
      {"linear inside the width", 1, 1, 2, 2, 0.5f},
      {"linear past the width", 1, 1, 2, 3, 0},
      {"linear with W = 0", 1, 1, 0, 1, 0},
      {"exponential at R", 2, 1, 2, 1, 1},
      {"exponential", 2, 1, 2, 3, std::exp(-1.0f)},
      {"exponential with W = 0", 2, 1, 0, 1, 0},
      {"smooth half way", 3, 1, 2, 2, 0.5f},
      {"inverse", 4, 1, 2, 3, 0.5f},
      {"inverse with W = 0 at R", 4, 1, 0, 1, 0},
  };
  for (const FalloffCase& c : cases) {
    EffectDataBuilder b;
    FalloffSpec f;
    f.kind = c.kind;
    f.radius = c.radius;
    f.width = c.width;
    // The sphere is centred on the origin with no source, so a point on the y axis lies at exactly
    // the distance of the case.
    const uint32_t root = fixtures::PutSphereInfluence(b, {0, 0, 0, 1}, 0, f);
    InfluenceImage image(b);
    CExprContext context;
    InfluenceState state;
    PrepareInfluence(context, image.At(root), state.Block());
    const float w = EvaluateInfluence(context, image.At(root), {0, c.distance, 0, 1});
    EXPECT_FLOAT_EQ(w, c.expected) << c.name;
  }
}

TEST(InfluenceField, ShapesMeasureTheirDistances) {
  EffectDataBuilder b;
  // Radius 0 and width 4 give a weight of 1 - d / 4, so the 0.5 results below all mean a distance
  // of 2.
  FalloffSpec linear{1, 0, 4, {}};
  const uint32_t sphere = fixtures::PutSphereInfluence(b, {1, 0, 0, 0}, 16, linear);
  const uint32_t axis = fixtures::PutAxisInfluence(b, 5, {0, 0, 0, 1}, {0, 1, 0, 0}, 0, 0, linear);
  const uint32_t plane = fixtures::PutAxisInfluence(b, 6, {0, 2, 0, 1}, {0, 1, 0, 0}, 0, 0, linear);
  InfluenceImage image(b);
  CExprContext context;
  InfluenceState state;
  state.values[4] = 2;  // the sphere's source position (2, 0, 0, 0) at offset 16
  for (uint32_t r : {sphere, axis, plane}) {
    ASSERT_TRUE(VerifyInfluence(image.Block(), r, sizeof(state.values)));
    PrepareInfluence(context, image.At(r), state.Block());
  }
  EXPECT_FLOAT_EQ(EvaluateInfluence(context, image.At(sphere), {3, 2, 0, 1}), 0.5f)
      << "centre = source + base = (3, 0, 0)";
  // Height along the axis does not count: the distance is the 2 units across it, not the 50 along
  // it.
  EXPECT_FLOAT_EQ(EvaluateInfluence(context, image.At(axis), {0, 50, 2, 1}), 0.5f);
  EXPECT_EQ(EvaluateInfluence(context, image.At(plane), {0, -100, 0, 1}), 1.0f)
      << "every point behind the plane is inside";
  // The plane passes through y = 2 and faces up, so the point at y = 4 is 2 units in front of it.
  EXPECT_FLOAT_EQ(EvaluateInfluence(context, image.At(plane), {5, 4, 0, 1}), 0.5f);

  state.values[4] = 6;
  // Evaluation takes no state block, so the moved source has to be brought in by an update. The
  // centre becomes 6 + 1 = 7, and the point is again 2 units from it.
  UpdateInfluence(context, image.At(sphere), state.Block());
  EXPECT_FLOAT_EQ(EvaluateInfluence(context, image.At(sphere), {7, 2, 0, 1}), 0.5f);
  // Release puts the base centre back and clears the prepared marks of both the sphere and the
  // falloff inside it.
  ReleaseInfluence(image.At(sphere));
  const auto& s = reinterpret_cast<const S_INFLUENCE_SPHERE&>(image.At(sphere));
  EXPECT_EQ(s.centre.x, 1.0f) << "released to its base centre";
  EXPECT_EQ(s.head.prepared, 0u);
  EXPECT_EQ(s.falloff.head.prepared, 0u);
}

// A source of 0 means no source, not a source at offset 0 of the state. Were it read as an offset,
// the 50 stored there would move the centre to x = 51.
TEST(InfluenceField, ASphereWithoutASourceKeepsItsBaseCentre) {
  EffectDataBuilder b;
  const uint32_t sphere = fixtures::PutSphereInfluence(b, {1, 2, 3, 1}, 0, {});
  InfluenceImage image(b);
  CExprContext context;
  InfluenceState state;
  state.values[0] = 50;
  PrepareInfluence(context, image.At(sphere), state.Block());
  UpdateInfluence(context, image.At(sphere), state.Block());
  const auto& s = reinterpret_cast<const S_INFLUENCE_SPHERE&>(image.At(sphere));
  EXPECT_EQ(s.centre.x, 1.0f);
  EXPECT_EQ(s.centre.z, 3.0f);
}

// The distance is taken between the state value and 3, so the position does not matter, not even
// 100 units out. With R = 1 and W = 2, a difference of 2 gives 1 - (2 - 1) / 2 = 0.5, and a
// difference of 0 gives the full weight.
TEST(InfluenceField, AValueFieldWeighsTheStateValue) {
  EffectDataBuilder b;
  const uint32_t value = fixtures::PutValueInfluence(b, 3, {1, 1, 2, {}});
  InfluenceImage image(b);
  CExprContext context;
  InfluenceState state;
  state.values[4] = 5;  // |5 - 3| = 2: half way through the width
  PrepareInfluence(context, image.At(value), state.Block());
  EXPECT_FLOAT_EQ(EvaluateInfluence(context, image.At(value), {100, 0, 0, 1}), 0.5f);
  state.values[4] = 3;
  UpdateInfluence(context, image.At(value), state.Block());
  EXPECT_FLOAT_EQ(EvaluateInfluence(context, image.At(value), {0, 0, 0, 1}), 1.0f);
}

// The point (1, 0, 0) is 90 degrees off the y axis, so the weight is 1 - (90 - 45) / 90 = 0.5. In
// radians the angle would be about 1.57, well under 45, and the weight would be 1. A point at the
// apex has no direction and gets the full weight.
TEST(InfluenceField, TheConeAngleActsOnDegrees) {
  EffectDataBuilder b;
  const uint32_t axis =
      fixtures::PutAxisInfluence(b, 5, {0, 0, 0, 1}, {0, 1, 0, 0}, 0, 0, {1, 45, 90, {}});
  InfluenceImage image(b);
  CExprContext context;
  InfluenceState state;
  PrepareInfluence(context, image.At(axis), state.Block());
  const auto& a = reinterpret_cast<const S_INFLUENCE_AXIS&>(image.At(axis));
  EXPECT_FLOAT_EQ(EvaluateAngleFalloff(context, a, {0, 0, 0, 1}), 1.0f);
  EXPECT_NEAR(EvaluateAngleFalloff(context, a, {1, 0, 0, 1}), 0.5f, 1e-5f) << "90 degrees";
}

TEST(InfluenceField, LoadRefusesMalformedTrees) {
  fixtures::EffectPool pool;
  // Measured before the first load, so a refused image that kept any memory shows up as a
  // difference.
  const size_t before = pool.LiveBytes();
  struct Bad {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Bad> bad;
  {
    EffectDataBuilder b;
    fixtures::PutSphereInfluence(b, {}, 0, {});
    // The word at byte 4 of the record is its kind.
    b.PatchU32(4, 8);
    bad.push_back({"influence kind 8", b.Bytes()});
  }
  {
    EffectDataBuilder b;
    fixtures::PutSphereInfluence(b, {}, 0, {6, 1, 1, {}});
    bad.push_back({"falloff kind 6", b.Bytes()});
  }
  {
    EffectDataBuilder b;
    // Offset 64 lies beyond the 32 bytes of state that the check is told about.
    fixtures::PutSphereInfluence(b, {}, 64, {});
    bad.push_back({"source past the state block", b.Bytes()});
  }
  {
    EffectDataBuilder b;
    // The program's input is a single float in bytes 0 to 3, so a read at byte 4 starts just past
    // it.
    fixtures::PutSphereInfluence(b, {}, 0, {5, 0, 0, fixtures::expr::ScalarField(4)});
    bad.push_back({"falloff program reads past its one float", b.Bytes()});
  }
  {
    EffectDataBuilder b;
    const EffectDataBuilder::Label self = b.NewLabel();
    // Bound where the combiner itself begins, so its only child is itself and an unbounded walk
    // down the tree would never end.
    b.Bind(self);
    fixtures::PutCombinerInfluence(b, 0, {self});
    bad.push_back({"a combiner that contains itself", b.Bytes()});
  }
  {
    EffectDataBuilder b;
    fixtures::PutCombinerInfluence(b, 3, {});
    // The word at byte 12 is the child count, raised here from 0 to 1000.
    b.PatchU32(12, 1000);
    bad.push_back({"more children than the image holds", b.Bytes()});
  }
  {
    EffectDataBuilder b;
    const EffectDataBuilder::Label far = b.NewLabel();
    fixtures::PutCombinerInfluence(b, 1, {far});
    // No record follows, so the link points at the first byte after the image.
    b.Bind(far);  // the image's end
    bad.push_back({"a child past the image's end", b.Bytes()});
  }
  for (const Bad& c : bad) {
    const S_EFFECT_RECORD_CHECK check{VerifyInfluenceRecord, 0, 32};
    EXPECT_FALSE(CEffectDataImage::Load(pool.Allocator(), c.bytes, {&check, 1})) << c.name;
    EXPECT_EQ(pool.LiveBytes(), before) << c.name;
  }
}

}  // namespace
}  // namespace obgl
