// The marker colours, the list choice, the quads, caps and ribbons, and the formation marker
// with its morph, face and skirt, into geometry batches set up on the CPU.
#include "game/units/presentation/resources/effect_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class EffectGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(opaque_.Setup(2048, 6144, false, false), 1);
    ASSERT_EQ(translucent_.Setup(2048, 6144, true, false), 1);
    ASSERT_EQ(overlay_.Setup(2048, 6144, true, true), 1);
    InitMarkerScratchVertices();
  }
  MarkerBatches Batches() { return {&opaque_, &translucent_, &overlay_}; }
  // The batches store 0xAARRGGBB: the ARGB colour the marker functions were given.
  static std::uint32_t ArgbOf(const MapGeometryVertex& v) { return v.colour; }

  CMapGeometryBatch opaque_{nullptr};
  CMapGeometryBatch translucent_{nullptr};
  CMapGeometryBatch overlay_{nullptr};
};

// A quad on the ground from (0, 0) to (1, 1): p0, p1 along x at z 0, p2, p3 at z 1.
constexpr float kGroundQuad[4][4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}};

TEST(MarkerColourSets, ColoursPackTheSetsRedGreenBlueUnderTheAlpha) {
  std::uint32_t first = 0, second = 0, third = 0;
  MarkerColours(0, 0x80, false, &first, &second, &third);
  EXPECT_EQ(first, 0x80A06C40u);
  EXPECT_EQ(second, 0x80303020u);
  EXPECT_EQ(third, 0x80F08040u);
  MarkerColours(8, 0xFF, true, &first, &second, &third);  // set 17
  EXPECT_EQ(first, 0xFF20C0FFu);
  EXPECT_EQ(second, 0xFF1040B4u);
  MarkerColours(3, 0xFF, true, &first, nullptr, nullptr);  // set 12
  EXPECT_EQ(first, 0xFF10FFFFu);
}

TEST(MarkerColourSets, ColourLerpClampsEachChannel) {
  struct Case {
    std::uint32_t a, b;
    float t;
    std::int32_t alpha;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {0xFF000000u, 0x00FF8040u, 0.5f, -1, 0x7F7F4020u},    // alpha interpolated, truncated
      {0x10204080u, 0x20FF8040u, 2.0f, 0x33, 0x33FFC000u},  // t = 2 clamps to 0..255
      {0x10FF8040u, 0x20000000u, 2.0f, -1, 0x30000000u},
      {0x12345678u, 0x9ABCDEF0u, 0.0f, 7, 0x07345678u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColourLerp(c.a, c.b, c.t, c.alpha), c.expected) << std::hex << c.a << " " << c.b;
}

TEST_F(EffectGeometryTest, TheScratchVerticesFaceUpOnceInitialised) {
  for (const MapGeometryVertex& v : MarkerScratchVertices()) {
    EXPECT_EQ(v.normal[0], 0.0f);
    EXPECT_EQ(v.normal[1], 1.0f);
    EXPECT_EQ(v.normal[2], 0.0f);
  }
}

TEST_F(EffectGeometryTest, AQuadGoesToTheListItsColoursAndFlagsChoose) {
  struct Case {
    const char* name;
    std::uint32_t a, b;
    bool overlay;
    CMapGeometryBatch* expected;
  };
  const Case cases[] = {
      {"opaque", 0xFF102030u, 0xFF405060u, false, &opaque_},
      {"second colour alpha 254", 0xFF102030u, 0xFE405060u, false, &translucent_},
      {"first colour translucent", 0x80102030u, 0xFF405060u, false, &translucent_},
      {"overlay flag", 0xFF102030u, 0xFF405060u, true, &overlay_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opaque_.Reset();
    translucent_.Reset();
    overlay_.Reset();
    DrawMarkerQuad(Batches(), kGroundQuad, c.a, c.b, 0.1f, c.overlay);
    for (CMapGeometryBatch* batch : {&opaque_, &translucent_, &overlay_})
      EXPECT_EQ(batch->CpuVertexCount(), batch == c.expected ? 4u : 0u);
    const MapGeometryVertex& v1 = c.expected->CpuVertex(1);
    const MapGeometryVertex& v2 = c.expected->CpuVertex(2);
    EXPECT_FLOAT_EQ(v1.position[0], 1.0f);
    EXPECT_FLOAT_EQ(v1.position[1], 0.4f) << "lifted by 0.3 + h";
    EXPECT_EQ(ArgbOf(v1), c.a);
    EXPECT_EQ(ArgbOf(v2), c.b);
    EXPECT_EQ(v1.normal[1], 1.0f);
  }
}

TEST_F(EffectGeometryTest, AfterTheOpaqueListOverflowsOpaqueMarkersGoTranslucent) {
  CMapGeometryBatch small{nullptr};
  ASSERT_EQ(small.Setup(8, 12, false, false), 1);
  const MarkerBatches batches{&small, &translucent_, &overlay_};
  DrawMarkerQuad(batches, kGroundQuad, 0xFF000000u, 0xFF000000u, 0, false);
  DrawMarkerQuad(batches, kGroundQuad, 0xFF000000u, 0xFF000000u, 0, false);
  ASSERT_TRUE(small.Overflowed());
  EXPECT_EQ(small.CpuVertexCount(), 4u);
  EXPECT_EQ(translucent_.CpuVertexCount(), 0u) << "the overflowing quad itself is dropped";
  DrawMarkerQuad(batches, kGroundQuad, 0xFF000000u, 0xFF000000u, 0, false);
  EXPECT_EQ(translucent_.CpuVertexCount(), 4u);
  DrawFormationMarker(batches, IdentityMatrix44(), 0, 0, 1.0f, 0xFF000000u, 0xFF000000u,
                      0xFF000000u, false, 0, false);
  EXPECT_EQ(small.CpuVertexCount(), 4u);
  EXPECT_GT(translucent_.CpuVertexCount(), 4u);
  EXPECT_TRUE(small.Overflowed()) << "the flag stays until the owner resets the batch";
}

TEST_F(EffectGeometryTest, ACappedQuadSplitsIntoTwoCapsAndAMiddle) {
  const std::uint32_t a = 0xFF112233u, b = 0xFF445566u, cap = 0x00ABCDEFu;
  DrawCappedMarkerQuad(Batches(), kGroundQuad, a, b, true, cap, 0, false);
  ASSERT_EQ(opaque_.CpuVertexCount(), 12u);
  const float d = 160.0f / 1024.0f;
  const float xs[3][4] = {{0, d, 0, d}, {1 - d, 1, 1 - d, 1}, {d, 1 - d, d, 1 - d}};
  const std::uint32_t colours[3][2] = {
      {0xFFABCDEFu, 0xFFABCDEFu}, {0xFFABCDEFu, 0xFFABCDEFu}, {a, b}};
  for (int q = 0; q < 3; ++q) {
    for (int i = 0; i < 4; ++i) {
      const MapGeometryVertex& v = opaque_.CpuVertex(static_cast<std::uint32_t>(4 * q + i));
      EXPECT_NEAR(v.position[0], xs[q][i], 1e-6f) << q << " " << i;
      EXPECT_EQ(ArgbOf(v), colours[q][i / 2]) << q << " " << i;
    }
  }
  opaque_.Reset();
  DrawCappedMarkerQuad(Batches(), kGroundQuad, a, b, false, cap, 0, false);
  EXPECT_EQ(opaque_.CpuVertexCount(), 4u) << "without the flag a plain quad";
}

TEST_F(EffectGeometryTest, StripPairsBuildOneRibbonUntilItEnds) {
  const Vector4 p0{0, 0, 0, 1}, p1{0, 0, 1, 1}, p2{1, 0, 0, 1}, p3{1, 0, 1, 1};
  AddMarkerStripPair(Batches(), false, p0, p1, 0xFF0000FFu, 0xFF00FF00u, 0.2f, false);
  AddMarkerStripPair(Batches(), true, p2, p3, 0xFF0000FFu, 0xFF00FF00u, 0.2f, false);
  ASSERT_EQ(opaque_.CpuVertexCount(), 4u);
  ASSERT_EQ(opaque_.RunCount(), 2u);
  EXPECT_EQ(opaque_.Run(0).kind, MapGeometryRunKind::kStrip);
  EXPECT_EQ(opaque_.Run(1).kind, MapGeometryRunKind::kStripEnd);
  EXPECT_FLOAT_EQ(opaque_.CpuVertex(3).position[1], 0.5f);
  EXPECT_EQ(ArgbOf(opaque_.CpuVertex(3)), 0xFF00FF00u);
}

TEST(FormationMarkerShapes, HalfWayBetweenShapesOneAndTwoPointFourIsTheirMean) {
  const auto points = FormationMarkerPoints(1, 2, 0.5f, false);
  EXPECT_NEAR(points[4].x, 1.1f, 1e-6f);
  EXPECT_NEAR(points[4].y, 0.55f, 1e-6f);
  EXPECT_NEAR(points[4].z, -0.1f, 1e-6f);
  EXPECT_EQ(points[4].w, 1.0f);
  // At t = 1 the points are shape b's; the alternate flag puts shape 3 in place of shape 0.
  EXPECT_FLOAT_EQ(FormationMarkerPoints(1, 2, 1.0f, false)[3].x, 1.2f);
  EXPECT_FLOAT_EQ(FormationMarkerPoints(0, 0, 1.0f, true)[3].x, 0.5f);
  EXPECT_FLOAT_EQ(FormationMarkerPoints(0, 0, 1.0f, false)[3].x, 1.0f);
  EXPECT_FLOAT_EQ(FormationMarkerPoints(0, 1, 0.0f, true)[1].x, 0.25f) << "t = 0 is shape a";
}

TEST_F(EffectGeometryTest, AFormationMarkerDrawsItsFaceAndSkirtUnderItsMatrix) {
  Matrix44 m = IdentityMatrix44();
  m(3, 0) = 10.0f;
  m(3, 1) = 2.0f;
  m(3, 2) = -3.0f;
  const std::uint32_t c1 = 0xFF102030u, c2 = 0xFF405060u, c3 = 0xFF708090u;
  DrawFormationMarker(Batches(), m, 1, 2, 0.5f, c1, c2, c3, false, 1, false);
  // Nine face triangles to the chosen list and to the overlay list, then 11 skirt pairs and
  // the closing one to both.
  constexpr std::uint32_t kFace = 27, kSkirt = 2 * 12;
  ASSERT_EQ(opaque_.CpuVertexCount(), kFace + kSkirt);
  ASSERT_EQ(overlay_.CpuVertexCount(), kFace + kSkirt);
  EXPECT_EQ(translucent_.CpuVertexCount(), 0u);
  // Triangle 8 is (3, 5, 4): its third vertex is point 4 moved by the matrix.
  const MapGeometryVertex& point4 = opaque_.CpuVertex(8 * 3 + 2);
  EXPECT_NEAR(point4.position[0], 11.1f, 1e-5f);
  EXPECT_NEAR(point4.position[1], 2.55f, 1e-5f);
  EXPECT_NEAR(point4.position[2], -3.1f, 1e-5f);
  EXPECT_EQ(ArgbOf(point4), c3);
  EXPECT_EQ(point4.normal[1], 1.0f);
  // The skirt's first pair: point 0 at the outline in colour 1, and at the ground in colour 2.
  const MapGeometryVertex& top = opaque_.CpuVertex(kFace);
  const MapGeometryVertex& bottom = opaque_.CpuVertex(kFace + 1);
  EXPECT_NEAR(top.position[1], 2.55f, 1e-5f);
  EXPECT_FLOAT_EQ(bottom.position[1], 2.0f);
  EXPECT_EQ(top.position[0], bottom.position[0]);
  EXPECT_EQ(ArgbOf(top), c1);
  EXPECT_EQ(ArgbOf(bottom), c2);
  // Edge 0 -> 1 runs from (10, z 0.75 - 3) to (10.11, ...): its normal is (dz, 0, -dx) normalised.
  const float dx = 0.11f, dz = 0.6f - 0.75f;
  const float length = std::sqrt(dx * dx + dz * dz);
  EXPECT_NEAR(top.normal[0], dz / length, 1e-4f);
  EXPECT_NEAR(top.normal[2], -dx / length, 1e-4f);
  // The closing pair repeats the first and the ribbon ends.
  EXPECT_EQ(opaque_.CpuVertex(kFace + kSkirt - 2).position[2], top.position[2]);
  EXPECT_EQ(opaque_.Run(opaque_.RunCount() - 1).kind, MapGeometryRunKind::kStripEnd);
}

TEST_F(EffectGeometryTest, UnderTheIdentityPointFourIsEmittedWhereTheMorphPutsIt) {
  DrawFormationMarker(Batches(), IdentityMatrix44(), 1, 2, 0.5f, 0xFF000000u, 0xFF000000u,
                      0xFF000000u, false, 0, false);
  // The last face triangle (3, 5, 4) ends with point 4.
  const MapGeometryVertex& point4 = opaque_.CpuVertex(26);
  EXPECT_NEAR(point4.position[0], 1.1f, 1e-6f);
  EXPECT_NEAR(point4.position[1], 0.55f, 1e-6f);
  EXPECT_NEAR(point4.position[2], -0.1f, 1e-6f);
  EXPECT_EQ(overlay_.CpuVertexCount(), 27u) << "the face only: the skirt value is 0";
}

TEST_F(EffectGeometryTest, ATranslucentMarkerKeepsItsSkirtOffTheOverlayWithoutTheValue) {
  DrawFormationMarker(Batches(), IdentityMatrix44(), 3, 3, 1.0f, 0x80000000u, 0x80000000u,
                      0x80000000u, true, 0, false);
  EXPECT_EQ(opaque_.CpuVertexCount(), 0u);
  // Shape 3's points 3 and 4 differ only in z, 4 and 5 only in x: every edge has a skirt.
  EXPECT_EQ(translucent_.CpuVertexCount(), 27u + 24u);
  EXPECT_EQ(overlay_.CpuVertexCount(), 27u) << "only the face";
}

TEST_F(EffectGeometryTest, EdgesWhoseEndsMeetCarryNoSkirt) {
  // Squashed flat along z and x to a point: every edge is shorter than the tolerance.
  Matrix44 m = IdentityMatrix44();
  m(0, 0) = 0.0f;
  m(2, 2) = 0.0f;
  DrawFormationMarker(Batches(), m, 0, 0, 1.0f, 0xFF000000u, 0xFF000000u, 0xFF000000u, false, 0,
                      false);
  EXPECT_EQ(opaque_.CpuVertexCount(), 27u) << "the face only";
}

}  // namespace
