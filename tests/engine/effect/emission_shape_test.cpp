/*
 * Tests the emission shapes that give particles their start points, and the generator emission
 * that can draw on them. Each shape test constructs a record of one kind in a raw buffer, may edit
 * its parameters or transform, and then asks for its measure, containment, wrapping or random
 * points. After an edit of the editable parameters, UpdateDerived must run before the derived ones
 * are used. Random draws come from one seeded generator, so the statistical checks repeat exactly.
 * The generator tests feed small expression programs to the emission code and check the particles
 * or the velocity it produces.
 */
#include "engine/effect/particle/emission_shape.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/effect/effect_random.h"
#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/generator_emission.h"
#include "fixtures/effect/expr_assembler.h"
#include "fixtures/effect/particle_fixture_records.h"

namespace obgl {
namespace {

constexpr float kPi = 3.14159265f;

// Room for a record of any kind in aligned storage: 80 bytes of header plus 4 per parameter, so a
// sphere volume takes 80 + 11 x 4 = 124. The image record is the largest in the table below at
// 152, well within 256.
struct ShapeRecord {
  alignas(16) std::array<std::uint8_t, 256> bytes{};
  explicit ShapeRecord(EmissionShapeKind kind) { ConstructEmissionShape(bytes.data(), kind); }
  S_EMISSION_SHAPE& operator*() { return *reinterpret_cast<S_EMISSION_SHAPE*>(bytes.data()); }
  S_EMISSION_SHAPE* operator->() { return &**this; }
};

TEST(EmissionShape, DefaultsGiveEachKindItsSizeCountsDimensionAndMeasure) {
  struct Case {
    EmissionShapeKind kind;
    std::uint32_t bytes;
    int total, editable, dimension;
    double measure;
  };
  const double pi = 3.14159265358979;
  // Default extents are 100: radius 100 for the round kinds, edges of 100 for the box, rectangle
  // and line. The box gives 100^3 = 1e6, the disc pi x 100^2. The dimension tells which measure is
  // meant: 3 is a volume, 2 an area, 1 a length; point and image have dimension 0 and answer 1.
  const Case cases[] = {
      {EmissionShapeKind::SphereVolume, 124, 11, 6, 3, 4.0 / 3.0 * pi * 1e6},
      {EmissionShapeKind::Box, 92, 3, 3, 3, 1e6},
      {EmissionShapeKind::CylinderVolume, 112, 8, 5, 3, pi * 1e4 * 100},
      {EmissionShapeKind::SphereSurface, 108, 7, 5, 2, 4 * pi * 1e4},
      {EmissionShapeKind::Disc, 108, 7, 4, 2, pi * 1e4},
      {EmissionShapeKind::Rectangle, 88, 2, 2, 2, 1e4},
      {EmissionShapeKind::CylinderSide, 96, 4, 4, 2, 2 * pi * 100 * 100},
      {EmissionShapeKind::ConeSurface, 108, 7, 5, 2, 0.5 * pi * 1e4},
      {EmissionShapeKind::CircleArc, 92, 3, 3, 1, 2 * pi * 100},
      {EmissionShapeKind::Line, 84, 1, 1, 1, 100},
      {EmissionShapeKind::Point, 80, 0, 0, 0, 1},
      {EmissionShapeKind::Image, 152, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    ShapeRecord s(c.kind);
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(s->size, c.bytes);
    EXPECT_EQ(GetParameterCount(*s), c.total);
    EXPECT_EQ(GetEditableParameterCount(*s), c.editable);
    EXPECT_EQ(GetDimension(*s), c.dimension);
    EXPECT_NEAR(GetMeasure(*s), c.measure, c.measure * 1e-4);
  }
}

TEST(EmissionShape, DerivedValuesFollowTheEditableOnes) {
  ShapeRecord s(EmissionShapeKind::SphereVolume);
  EXPECT_FLOAT_EQ(s->Params()[6], 1e6f);  // R^3 - r^3
  // An inner radius of 50 takes 50^3 = 125000 from the derived value, but only once UpdateDerived
  // has run.
  s->Params()[0] = 50.0f;
  UpdateDerived(*s);
  EXPECT_FLOAT_EQ(s->Params()[6], 1e6f - 125000.0f);
}

TEST(EmissionShape, BoxRectangleAndLineWrapEachTestedAxisOnce) {
  struct Case {
    EmissionShapeKind kind;
    std::array<float, 4> in, out;
  };
  // Extents are -50 to 50, and a coordinate past an end moves by one full width: 60 - 100 = -40,
  // -70 + 100 = 30. The rectangle tests x and z and leaves y = 500 alone, the line tests only y,
  // and a sphere surface changes nothing.
  const Case cases[] = {
      {EmissionShapeKind::Box, {60, 0, 0, 1}, {-40, 0, 0, 1}},
      {EmissionShapeKind::Box, {0, -70, 55, 1}, {0, 30, -45, 1}},
      {EmissionShapeKind::Rectangle, {60, 500, -60, 1}, {-40, 500, 40, 1}},
      {EmissionShapeKind::Line, {500, 51, 0, 1}, {500, -49, 0, 1}},
      {EmissionShapeKind::SphereSurface, {500, 0, 0, 1}, {500, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    ShapeRecord s(c.kind);
    float out[4];
    Wrap(*s, out, c.in.data());
    for (int i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(out[i], c.out[i]) << static_cast<int>(c.kind) << " " << i;
  }
}

TEST(EmissionShape, SphereWrapReentersOppositeAtTheSameDepthAndTheCentreStays) {
  ShapeRecord s(EmissionShapeKind::SphereVolume);
  // 110 is 10 beyond the radius of 100, so the point comes back 10 inside the opposite side, at
  // -90.
  const float outside[4] = {110, 0, 0, 1};
  float out[4];
  Wrap(*s, out, outside);
  EXPECT_FLOAT_EQ(out[0], -90.0f);
  EXPECT_FLOAT_EQ(out[3], 1.0f);
  s->Params()[0] = 10.0f;  // r > 0
  UpdateDerived(*s);
  // The centre lies in the hollow of a shell with r = 10, but it has no direction to be moved
  // along, so it is returned as it is.
  const float centre[4] = {0, 0, 0, 1};
  Wrap(*s, out, centre);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[2], 0.0f);
}

TEST(EmissionShape, ContainsTestsVolumesDiscRectangleAndLineAndRejectsTheRest) {
  struct Case {
    EmissionShapeKind kind;
    std::array<float, 4> p;
    bool inside;
  };
  // Sphere: (-70, -70) is 98.99 from the centre and inside, (80, 80) is 113.1 and outside. The
  // box's upper bound is exclusive, so x = 50 fails. Flat and line kinds ignore the axes they have
  // no extent in, hence the 1000s. A sphere surface and a point reject even their own centre.
  const Case cases[] = {
      {EmissionShapeKind::SphereVolume, {0, 99, 0, 1}, true},
      {EmissionShapeKind::SphereVolume, {0, -99, 0, 1}, true},
      {EmissionShapeKind::SphereVolume, {-70, 0, -70, 1}, true},  // full sphere: no angle limit
      {EmissionShapeKind::SphereVolume, {80, 0, 80, 1}, false},
      {EmissionShapeKind::Box, {49, -49, 49, 1}, true},
      {EmissionShapeKind::Box, {50, 0, 0, 1}, false},
      {EmissionShapeKind::CylinderVolume, {0, 51, 0, 1}, false},
      {EmissionShapeKind::CylinderVolume, {60, 49, -60, 1}, true},
      {EmissionShapeKind::Disc, {60, 1000, -60, 1}, true},
      {EmissionShapeKind::Rectangle, {49, 1000, 49, 1}, true},
      {EmissionShapeKind::Line, {1000, 49, 0, 1}, true},
      {EmissionShapeKind::Line, {0, 51, 0, 1}, false},
      {EmissionShapeKind::SphereSurface, {0, 0, 0, 1}, false},
      {EmissionShapeKind::Point, {0, 0, 0, 1}, false},
  };
  for (const Case& c : cases) {
    ShapeRecord s(c.kind);
    EXPECT_EQ(Contains(*s, c.p.data()), c.inside) << static_cast<int>(c.kind);
  }
}

TEST(EmissionShape, AzimuthSectorOfAHalfDiscKeepsOnlyItsSide) {
  ShapeRecord s(EmissionShapeKind::Disc);
  s->Params()[2] = 0.0f;  // az from +Z toward +X: the +X half
  s->Params()[3] = kPi;
  UpdateDerived(*s);
  // Angles by atan2(x, z): east is 88.9 degrees, inside 0 to 180; west is -88.9, or 271.1, and
  // outside.
  const float east[4] = {50, 0, 1, 1}, west[4] = {-50, 0, 1, 1};
  EXPECT_TRUE(Contains(*s, east));
  EXPECT_FALSE(Contains(*s, west));
  s->Params()[3] = kPi / 2;  // a quarter: x >= 0, z >= 0
  UpdateDerived(*s);
  const float northEast[4] = {30, 0, 30, 1}, southEast[4] = {30, 0, -30, 1};
  EXPECT_TRUE(Contains(*s, northEast));
  EXPECT_FALSE(Contains(*s, southEast));
}

TEST(EmissionShape, SphereVolumePointsFromSeedOneAreUniformByVolume) {
  ShapeRecord s(EmissionShapeKind::SphereVolume);
  EffectRandSeed(1);
  constexpr int kPoints = 100000;
  std::array<int, 10> shells{};
  for (int i = 0; i < kPoints; ++i) {
    float p[4];
    GetRandomPoint(*s, p);
    const double r =
        std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]) / 100.0;
    // The cube of the relative radius is uniform when points are uniform by volume, so all ten
    // shells expect 10000 points; r = 0.5 gives 0.125 and shell 1. The cap at 9 covers r = 1,
    // whose index would be 10.
    const int shell = std::min(9, static_cast<int>(r * r * r * 10.0));
    ++shells[static_cast<std::size_t>(shell)];
    ASSERT_FLOAT_EQ(p[3], 1.0f);
  }
  double chi = 0.0;
  for (int n : shells) chi += (n - kPoints / 10.0) * (n - kPoints / 10.0) / (kPoints / 10.0);
  EXPECT_LT(chi, 21.666);  // chi-square, 9 degrees of freedom, p = 0.01
}

TEST(EmissionShape, RandomPointsLandInsideTheirShapeAndTheTransformPlacesThem) {
  const EmissionShapeKind kinds[] = {EmissionShapeKind::Box, EmissionShapeKind::CylinderVolume,
                                     EmissionShapeKind::Disc, EmissionShapeKind::Rectangle};
  EffectRandSeed(7);
  for (EmissionShapeKind kind : kinds) {
    ShapeRecord s(kind);
    for (int i = 0; i < 200; ++i) {
      float p[4];
      GetRandomPoint(*s, p);
      // Pulls the point off the boundary, which Contains may exclude. This works because these
      // shapes are centred on the origin with no hollow; with an inner radius the shrink could
      // push a point into it.
      p[0] *= 0.999f, p[1] *= 0.999f, p[2] *= 0.999f;
      ASSERT_TRUE(Contains(*s, p)) << static_cast<int>(kind);
    }
  }
  ShapeRecord point(EmissionShapeKind::Point);
  point->transform[12] = 5.0f;
  point->transform[13] = 6.0f;
  const std::uint32_t before = EffectRandState();
  float p[4];
  GetRandomPoint(*point, p);
  EXPECT_EQ(EffectRandState(), before);  // no draw
  EXPECT_FLOAT_EQ(p[0], 5.0f);
  EXPECT_FLOAT_EQ(p[1], 6.0f);
}

TEST(EmissionShape, GetRandomPointsWithNoCountWritesNothing) {
  ShapeRecord s(EmissionShapeKind::Box);
  // The sevens would show any write. Points are four floats apart with w = 1 at index 3 of each,
  // so the second one's w is two[7].
  float out[4] = {7, 7, 7, 7};
  GetRandomPoints(*s, 0, out);
  for (float v : out) EXPECT_EQ(v, 7.0f);
  float two[8];
  GetRandomPoints(*s, 2, two);
  EXPECT_FLOAT_EQ(two[3], 1.0f);
  EXPECT_FLOAT_EQ(two[7], 1.0f);
}

TEST(EmissionShape, ScaledTransformScalesMeasures) {
  ShapeRecord box(EmissionShapeKind::Box);
  box->transform[0] = 2.0f;
  EXPECT_FLOAT_EQ(GetMeasure(*box), 2e6f);
  box->transform[5] = 0.0f;  // degenerate
  EXPECT_FLOAT_EQ(GetMeasure(*box), 0.0f);
  ShapeRecord line(EmissionShapeKind::Line);
  line->transform[5] = 3.0f;
  EXPECT_FLOAT_EQ(GetMeasure(*line), 300.0f);
  EXPECT_FLOAT_EQ(ShapeAxisScale(*line, 1), 3.0f);
}

// The image shape's resources, answered by a double that counts references.
struct ImageTable {
  int refs[4] = {};
  static void AddRef(const void* user, std::uint32_t image) {
    ++const_cast<ImageTable*>(static_cast<const ImageTable*>(user))->refs[image];
  }
  static void Release(const void* user, std::uint32_t image) {
    --const_cast<ImageTable*>(static_cast<const ImageTable*>(user))->refs[image];
  }
  static bool Describe(const void*, std::uint32_t image, EffectImageInfo* out) {
    if (image != 1 && image != 2) return false;
    *out = {64, 32, 16, 8, 128.0f, 64.0f};
    return true;
  }
  EffectImageResources Resources() const { return {AddRef, Release, Describe, this}; }
};

TEST(EmissionShape, ImageSourceCountsReferencesAndFillsItsDefaults) {
  ShapeRecord s(EmissionShapeKind::Image);
  ImageTable table;
  const EffectImageResources res = table.Resources();
  SetImageSource(*s, res, 1, 0, 7, 3, nullptr, nullptr, false, false);
  EXPECT_EQ(table.refs[1], 1);
  const auto& img = *reinterpret_cast<const S_IMAGE_SHAPE_PARAMS*>(s->Params());
  EXPECT_EQ(img.rect[2], 64);
  EXPECT_EQ(img.rect[3], 32);
  EXPECT_EQ(img.size[0], 16);
  // Given as left, top, right, bottom, while the record keeps width and height: 20 - 4 = 16 and 10
  // - 2 = 8. Setting image 2 also releases image 1, so the record holds one reference at a time.
  const std::int32_t rect[4] = {4, 2, 20, 10};
  SetImageSource(*s, res, 2, 0, 7, 1, rect, nullptr, true, false);
  EXPECT_EQ(table.refs[1], 0);
  EXPECT_EQ(table.refs[2], 1);
  EXPECT_EQ(img.rect[2], 16);
  EXPECT_EQ(img.rect[3], 8);
  const Float4 uv = GetImageUvTransform(*s, res);
  EXPECT_FLOAT_EQ(uv.x, 0.5f * 16 / 128.0f);
  EXPECT_FLOAT_EQ(uv.y, (0.5f * 16 + 4 + 0.5f) / 128.0f);
  EXPECT_FLOAT_EQ(uv.z, -0.5f * 8 / 64.0f);
  const Float4 w = GetImageDecodeWeights(*s);
  EXPECT_FLOAT_EQ(w.x, 255.0f / 256.0f);
  EXPECT_FLOAT_EQ(w.w, 0.0f);
  // Index 11 is the image kind, the last of the twelve. Without this call the reference on image 2
  // would stay counted.
  kEmissionShapeOps[11].releaseResources(*s, res);
  EXPECT_EQ(table.refs[2], 0);
  EXPECT_EQ(img.firstImage, 0u);
}

TEST(EmissionShape, DecodeWeightsFollowTheFormat) {
  ShapeRecord s(EmissionShapeKind::Image);
  auto& img = *reinterpret_cast<S_IMAGE_SHAPE_PARAMS*>(s->Params());
  img.format = 4;
  EXPECT_FLOAT_EQ(GetImageDecodeWeights(*s).w, 1.0f);
  img.format = 6;
  EXPECT_FLOAT_EQ(GetImageDecodeWeights(*s).w, 255.0f / 256.0f);
  img.format = 9;
  EXPECT_EQ(GetImageDecodeWeights(*s).x, 0.0f);
  EXPECT_EQ(GetImageUvTransform(*s, {}).x, 0.0f);  // no image
}

TEST(EmissionShape, LoadRefusesABadKindSizeOrAStoredImage) {
  ShapeRecord good(EmissionShapeKind::Box);
  const RecordBounds bounds{good.bytes.data(), good.bytes.data() + good.bytes.size()};
  EXPECT_TRUE(VerifyEmissionShape(good.bytes.data(), bounds));
  ShapeRecord badKind(EmissionShapeKind::Box);
  // Kinds run from 0 to 11, so 12 is the first value outside the table.
  badKind->kind = 12;
  EXPECT_FALSE(VerifyEmissionShape(badKind.bytes.data(),
                                   {badKind.bytes.data(), badKind.bytes.data() + 256}));
  ShapeRecord badSize(EmissionShapeKind::Box);
  // 88 is a rectangle's size; a box needs 92, and the size must agree with the kind.
  badSize->size = 88;
  EXPECT_FALSE(VerifyEmissionShape(badSize.bytes.data(),
                                   {badSize.bytes.data(), badSize.bytes.data() + 256}));
  ShapeRecord image(EmissionShapeKind::Image);
  // An image number is set at run time together with a counted reference, so a stored record must
  // hold 0 there.
  reinterpret_cast<S_IMAGE_SHAPE_PARAMS*>(image->Params())->firstImage = 3;
  EXPECT_FALSE(
      VerifyEmissionShape(image.bytes.data(), {image.bytes.data(), image.bytes.data() + 256}));
  // A record running past the block.
  EXPECT_FALSE(VerifyEmissionShape(good.bytes.data(), {good.bytes.data(), good.bytes.data() + 60}));
}

}  // namespace
}  // namespace obgl

namespace obgl {
namespace {

// Collects what the emission code hands its target; the element pointer is the log itself. The
// count adds up until the test resets it.
struct EmitLog {
  int count = 0;
  Float4 lastPosition;
  float lastMatrix[16] = {};
  static void Emit(void* element, const float matrix[16], const Float4& position, const void*,
                   std::int32_t) {
    auto& log = *static_cast<EmitLog*>(element);
    ++log.count;
    log.lastPosition = position;
    std::memcpy(log.lastMatrix, matrix, sizeof log.lastMatrix);
  }
};

TEST(GeneratorEmission, AWholeCountEmitsExactlyThatManyAndAFractionSometimesOneMore) {
  const std::vector<std::uint32_t> two =
      fixtures::expr::Finish(fixtures::expr::ScalarLiteral(2.0f));
  const std::vector<std::uint32_t> twoPointThree =
      fixtures::expr::Finish(fixtures::expr::ScalarLiteral(2.3f));
  CExprContext context;
  ParticleGeneratorEmission generator;
  EmitLog log;
  const ParticleEmitTarget target{EmitLog::Emit, &log};
  EffectRandSeed(1);
  generator.countProgram = two.data();
  for (int i = 0; i < 100; ++i) {
    log.count = 0;
    EmitFromGenerator(context, generator, kIdentity44, {}, {}, {}, nullptr, 0, target);
    ASSERT_EQ(log.count, 2);
  }
  generator.countProgram = twoPointThree.data();
  int threes = 0;
  for (int i = 0; i < 2000; ++i) {
    log.count = 0;
    EmitFromGenerator(context, generator, kIdentity44, {}, {}, {}, nullptr, 0, target);
    ASSERT_TRUE(log.count == 2 || log.count == 3);
    threes += log.count == 3;
  }
  // 2.3 means two particles plus a third with chance 0.3, so about 600 of 2000 runs emit three;
  // the standard deviation of the share is about 0.01, so 0.05 is a wide margin.
  EXPECT_NEAR(threes / 2000.0, 0.3, 0.05);
  EXPECT_EQ(generator.velocityFactor, 1.0f);
  EXPECT_EQ(generator.data.bytes, nullptr);
}

TEST(GeneratorEmission, PlacementMovesEachParticleInTheBaseFrame) {
  const std::vector<std::uint32_t> one =
      fixtures::expr::Finish(fixtures::expr::ScalarLiteral(1.0f));
  // A shift by 1 along x in the local frame. The base turns x into y, so it shows up as y = 1
  // beside the base's own x = 10.
  std::array<float, 16> shift{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
  const std::vector<std::uint32_t> placement =
      fixtures::expr::Finish(fixtures::expr::MatrixLiteral(shift));
  // Base: a quarter turn about Z (x -> y) at (10, 0, 0).
  const float base[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
  CExprContext context;
  ParticleGeneratorEmission generator;
  generator.countProgram = one.data();
  generator.placementProgram = placement.data();
  EmitLog log;
  EmitFromGenerator(context, generator, base, {10, 0, 0, 1}, {}, {}, nullptr, 0,
                    {EmitLog::Emit, &log});
  ASSERT_EQ(log.count, 1);
  EXPECT_FLOAT_EQ(log.lastPosition.x, 10.0f);
  EXPECT_FLOAT_EQ(log.lastPosition.y, 1.0f);
  EXPECT_FLOAT_EQ(log.lastPosition.w, 1.0f);
  EXPECT_FLOAT_EQ(log.lastMatrix[13], 1.0f);  // L x base: row 3 = (1,0,0,1) x base = (10, 1, 0, 1)
  EXPECT_EQ(generator.count, 1);
}

TEST(GeneratorEmission, AngularVelocityIsAShapePointTimesTheSpeed) {
  const std::vector<std::uint32_t> speed =
      fixtures::expr::Finish(fixtures::expr::ScalarLiteral(3.0f));
  alignas(16) std::array<std::uint8_t, 256> bytes{};
  ConstructEmissionShape(bytes.data(), EmissionShapeKind::Point);
  auto& shape = *reinterpret_cast<S_EMISSION_SHAPE*>(bytes.data());
  // A point shape yields (1, 0, 0, 1) each time with no randomness, and the speed of 3 scales w
  // along with x.
  shape.transform[12] = 1.0f;
  CExprContext context;
  ParticleGeneratorEmission generator;
  generator.angularVelocityShape = &shape;
  generator.angularSpeedProgram = speed.data();
  const Float4 w = EvaluateGeneratorAngularVelocity(context, generator);
  EXPECT_FLOAT_EQ(w.x, 3.0f);
  EXPECT_FLOAT_EQ(w.w, 3.0f);
}

}  // namespace
}  // namespace obgl
