/*
 * Checks the clip and screen tests for boxes, points, rectangles and quads. Identity-like matrices
 * put the clip planes at known numbers, so edge cases can be stated exactly, while an engine
 * camera covers real projections. The terrain tests also install a height function and, in one
 * case, register a stage terrain. Both outlive a single call, so they are put back at the end of
 * the test.
 */
#include "game/map/geometry/clip_tests.h"

#include <gtest/gtest.h>

#include "engine/scene/camera.h"
#include "game/map/geometry/map_queries.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

// A planar patch over [0, 200) x [0, 200), flat ground elsewhere.
float SlopedPatchHeight(const CTerrainHeightField&, float x, float z) {
  // The upper edges are exclusive, so x = 200 or z = 200 already reads the flat height 0.
  if (x < 0.0f || x >= 200.0f || z < 0.0f || z >= 200.0f) return 0.0f;
  // The slopes are binary fractions, so heights at whole coordinates are exact: (40, 80) gives 1 +
  // 5 + 5 = 11.
  return 1.0f + 0.125f * x + 0.0625f * z;
}

// A camera at (0, 30, -60) looking at the origin, 60 degrees high, square, depth 1..1000.
obgl::CCamera MapCamera(const Vector4& target = {0, 0, 0, 1}) {
  obgl::CCamera camera;
  // The eye moves along with the target, so every camera made here has the same viewing direction
  // and differs only in position.
  camera.Setup({target.x, target.y + 30, target.z - 60, 1}, target, {0, 1, 0, 0}, 0.0f, 1.0471976f,
               1.0f, 1000.0f, 1.0f, 0.0f);
  return camera;
}

BoxCorners CornersOf(const Vec3& min, const Vec3& max) {
  BoxCorners corners;
  TransformBoxCorners(&corners, min, max, IdentityMatrix44());
  return corners;
}

TEST(ClipTests, BoxCornersComeInTheirOrderThroughTheMatrix) {
  Matrix44 shift;
  MatrixTranslation(&shift, {10, 20, 30, 1});
  BoxCorners corners;
  TransformBoxCorners(&corners, {0, 0, 0}, {1, 2, 3}, shift);
  // x changes fastest, then z, then y: index 5 is max x, min z, max y, which gives (11, 22, 30)
  // after the shift.
  const Vec3 expected[] = {{10, 20, 30}, {11, 20, 30}, {10, 20, 33}, {11, 20, 33},
                           {10, 22, 30}, {11, 22, 30}, {10, 22, 33}, {11, 22, 33}};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(corners[i].x, expected[i].x) << i;
    EXPECT_EQ(corners[i].y, expected[i].y) << i;
    EXPECT_EQ(corners[i].z, expected[i].z) << i;
    EXPECT_EQ(corners[i].w, 1.0f) << i;
  }
}

struct BoxCase {
  const char* what;
  Vec3 min;
  Vec3 max;
  // False only when the box can be ruled out; a box whose corners all lie outside may still cross
  // the view.
  bool mayBeVisible;
  // True only when all eight corners are within the clip volume.
  bool inside;
};

TEST(ClipTests, BoxesAgainstAnEngineCamera) {
  const obgl::CCamera camera = MapCamera();
  const Matrix44& m = camera.viewProjectionMatrix;
  // The origin is about 67 units from the eye, where the view reaches roughly 39 units to each
  // side. The corners at x = -2000 and x = 2000 are therefore outside, but beyond opposite planes,
  // so no single plane rejects the box. For the box behind the near plane, even the corner row at
  // y = 20, z = -65 has view depth 0, short of the near distance 1.
  const BoxCase cases[] = {
      {"in front, in view", {-2, -2, -2}, {2, 2, 2}, true, true},
      {"behind the near plane", {-5, 20, -80}, {5, 40, -65}, false, false},
      {"spanning the view, every corner outside", {-2000, -1, -1}, {2000, 1, 1}, true, false},
      {"wholly left of the view", {-900, -1, -1}, {-800, 1, 1}, false, false},
      {"partly in view", {0, -1, -1}, {500, 1, 1}, true, false},
  };
  for (const BoxCase& c : cases) {
    EXPECT_EQ(BoxMayBeVisible(CornersOf(c.min, c.max), m), c.mayBeVisible) << c.what;
    EXPECT_EQ(BoxInsideClip(CornersOf(c.min, c.max), m), c.inside) << c.what;
    // The three-component variants get the same corners without w and must agree with the
    // four-component ones.
    std::array<Vec3, 8> corners3;
    const BoxCorners corners = CornersOf(c.min, c.max);
    for (std::size_t i = 0; i < 8; ++i) corners3[i] = {corners[i].x, corners[i].y, corners[i].z};
    EXPECT_EQ(BoxMayBeVisible3(corners3, m), c.mayBeVisible) << c.what;
    EXPECT_EQ(BoxInsideClip3(corners3, m), c.inside) << c.what;
  }
}

TEST(ClipTests, ACornerOnAClipPlanePassesTheBoxTestButNotThePointTest) {
  // Through the identity the clip volume is -1..1, -1..1 and 0..1.
  const Matrix44 m = IdentityMatrix44();
  // x = 1 equals W and still counts as inside for a box corner, whereas the point test below
  // rejects the same x.
  EXPECT_TRUE(BoxInsideClip(CornersOf({-0.5f, -0.5f, 0.25f}, {1.0f, 0.5f, 0.75f}), m));
  EXPECT_FALSE(BoxInsideClip(CornersOf({-0.5f, -0.5f, 0.25f}, {1.01f, 0.5f, 0.75f}), m));
  EXPECT_FALSE(PointInsideClip({1.0f, 0.0f, 0.5f}, m));
  EXPECT_TRUE(PointInsideClip({0.99f, 0.0f, 0.5f}, m));
  EXPECT_FALSE(PointInsideClip({0.0f, 0.0f, 0.0f}, m));
  EXPECT_FALSE(PointInsideClip4({0.0f, -1.0f, 0.5f, 1.0f}, m));
  EXPECT_TRUE(PointInsideClip4Loose({0.0f, -1.0f, 0.0f, 1.0f}, m));  // Y = -W and Z = 0 pass
  // The loose test is one-sided in Y: -W passes, but +W fails.
  EXPECT_FALSE(PointInsideClip4Loose({0.0f, 1.0f, 0.5f, 1.0f}, m));
  // The limit is compared with the squared distance and is inclusive: 0.25 + 0.25 = 0.5 passes at
  // 0.5 and fails at 0.49.
  EXPECT_TRUE(PointInRangeAndClip({0.5f, 0, 0.5f}, m, {0, 0, 0, 1}, 0.5f));
  EXPECT_FALSE(PointInRangeAndClip({0.5f, 0, 0.5f}, m, {0, 0, 0, 1}, 0.49f));
  // With w counted, the sum is 0.25 + 0.25 + 1 = 1.5, exactly the limit.
  EXPECT_TRUE(PointInRangeAndClip4({0.5f, 0, 0.5f, 2}, m, {0, 0, 0, 1}, 1.5f));
}

TEST(ClipTests, PointOnScreenJudgesTheDividedValues) {
  const Matrix44 identity = IdentityMatrix44();
  EXPECT_TRUE(PointOnScreen(identity, {0.5f, -0.5f, 0.5f}));
  EXPECT_FALSE(PointOnScreen(identity, {1.0f, 0.0f, 0.5f}));  // exactly at the edge
  // W = -1: behind the camera, yet on screen by the divided values.
  Matrix44 flip = identity;
  flip(3, 3) = -1.0f;
  // Dividing by -1 gives (-0.5, -0.5, 0.5), which is in range; the next point starts with z = 0.5,
  // ends at -0.5 and fails on depth.
  EXPECT_TRUE(PointOnScreen4(flip, {0.5f, 0.5f, -0.5f, 1.0f}));
  EXPECT_FALSE(PointOnScreen(flip, {0.5f, 0.5f, 0.5f}));
  Matrix44 flat = identity;
  flat(3, 3) = 0.0f;
  EXPECT_FALSE(PointOnScreen(flat, {0.0f, 0.0f, 0.0f}));  // W = 0
  const obgl::CCamera camera = MapCamera();
  EXPECT_TRUE(PointOnScreen(camera.viewProjectionMatrix, {0, 0, 0}));
  EXPECT_FALSE(PointOnScreen(camera.viewProjectionMatrix, {0, 30, -80}));  // behind the eye
}

TEST(ClipTests, TheTerrainPointLandsWhereTheCameraPutsIt) {
  // The height function installed below ignores the terrain it is given, so a default-constructed
  // one is enough.
  CTerrainHeightField terrain;
  // The call returns the previous query, which has to be kept so that it can be restored for later
  // tests.
  const TerrainHeightQuery saved = SetTerrainHeightQuery(&SlopedPatchHeight);
  const Vec3 lifted = TerrainPointAt(terrain, Vec2{40, 80});
  ASSERT_EQ(lifted.y, 11.0f);
  // A camera looking at the lifted point sees it in the middle of the screen.
  const obgl::CCamera camera = MapCamera({lifted.x, lifted.y, lifted.z, 1});
  const Vec4 clip = TransformPoint({lifted.x, lifted.y, lifted.z, 1}, camera.viewProjectionMatrix);
  EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-4f);
  EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-4f);
  // Another point through the view and then the projection, as the camera's own matrices.
  const Vec3 other = TerrainPointAt(terrain, Vec2{60, 90});
  // With row vectors the view matrix applies first and the projection second. The combined matrix
  // rounds differently, hence the tolerance.
  const Vec4 viaView = TransformPoint(
      TransformPoint({other.x, other.y, other.z, 1}, camera.viewMatrix), camera.projectionMatrix);
  const Vec4 direct = TransformPoint({other.x, other.y, other.z, 1}, camera.viewProjectionMatrix);
  EXPECT_NEAR(direct.x / direct.w, viaView.x / viaView.w, 1e-4f);
  EXPECT_NEAR(direct.y / direct.w, viaView.y / viaView.w, 1e-4f);
  EXPECT_NEAR(direct.z / direct.w, viaView.z / viaView.w, 1e-4f);
  EXPECT_GT(direct.y / direct.w, 0.0f);  // higher ground, farther: above the middle
  EXPECT_EQ(TerrainPointAt(terrain, Vec2{-10, 80}).y, 0.0f);  // outside the terrain
  SetTerrainHeightQuery(saved);
}

TEST(ClipTests, ScreenRectanglesOfMapPointsLiftThemToTheMainTerrain) {
  CTerrainHeightField terrain;
  const TerrainHeightQuery saved = SetTerrainHeightQuery(&SlopedPatchHeight);
  // Aimed at the patch point (40, 80) with its height 11, so that point sits at screen y = 0, the
  // lower edge of the rectangle below.
  const obgl::CCamera camera = MapCamera({40, 11, 80, 1});
  const Matrix44& m = camera.viewProjectionMatrix;
  const Rect2 upperHalf{-1, 0, 1, 1};
  // Without a registered terrain the point stays at height 0, below the middle.
  RegisterStageInstances(nullptr, nullptr);
  EXPECT_FALSE(MapPointInScreenRect({40, 80}, upperHalf, m));
  RegisterStageInstances(nullptr, &terrain);
  // At z = 82 the ground is 11.125 high and farther away, so it appears above the middle; at z =
  // 78 it is 10.875 high and nearer, so it falls below.
  EXPECT_TRUE(MapPointInScreenRect({40, 82}, upperHalf, m));
  EXPECT_FALSE(MapPointInScreenRect({40, 78}, upperHalf, m));
  // This variant takes the height as given, so 0.1 above or below the aimed point decides the
  // result without any terrain lookup.
  EXPECT_TRUE(PointInScreenRect({40, 11.1f, 80}, upperHalf, m));
  EXPECT_FALSE(PointInScreenRect({40, 10.9f, 80}, upperHalf, m));
  const Quad2 ahead{Vec2{39, 81}, Vec2{41, 81}, Vec2{41, 82}, Vec2{39, 82}};
  // Its far edge matches the quad above, but the corners at z = 70 fall below the middle. One such
  // corner is enough to fail, since the whole quad must fit.
  const Quad2 across{Vec2{39, 70}, Vec2{41, 70}, Vec2{41, 82}, Vec2{39, 82}};
  EXPECT_TRUE(QuadInScreenRect(ahead, upperHalf, m));
  EXPECT_FALSE(QuadInScreenRect(across, upperHalf, m));
  // The registered terrain is a local object, so it must be unregistered before it goes out of
  // scope.
  RegisterStageInstances(nullptr, nullptr);
  SetTerrainHeightQuery(saved);
}

}  // namespace
