// Map cells and world positions over the stage's terrain, the screen projection and the
// ground march: picking returns the ground point that was projected, refuses points outside
// the viewport and rays from below the ground, and clamps cells to the last vertex.
#include "game/map/view/map_projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "platform/gfx9/device.h"
#include "tests/game/map/view/view_test_stage.h"

namespace {

// The shared synthetic map: a ridge of byte 200 whose crest runs along z = 960 from x 1,000
// to 3,000, its flanks falling to the land (byte 40) over 100 units, and a sea of water byte
// 20 over ground bytes 0..5.
class MapProjectionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { world_ = std::make_unique<fixtures::SyntheticMapStage>(); }
  static void TearDownTestSuite() { world_.reset(); }

  static const CStageRender& Stage() { return world_->Stage(); }
  static CStageRender& MutableStage() { return world_->Stage(); }

  // A camera 40 units from a target on the ridge's south flank, looking north at it at 45
  // degrees, in a 1,920 x 1,080 viewport.
  static obgl::CCamera RidgeCamera() {
    const Vector4 target{1900.0f, Stage().GetSurfaceHeightAt(1900.0f, 930.0f), 930.0f, 1.0f};
    const float side = 40.0f / std::sqrt(2.0f);
    obgl::CCamera camera;
    camera.Setup({target.x, target.y + side, target.z - side, 1.0f}, target, {0, 1, 0, 0}, 0.0f,
                 0.6108653f, 1.0f, 3500.0f, 1920.0f / 1080.0f, 0.0f);
    return camera;
  }
  static constexpr obgl::S_DX9_GD_VIEWPORT kFullHd{1920, 1080, 0, 0, 0.0f, 1.0f};

  static std::unique_ptr<fixtures::SyntheticMapStage> world_;
};

std::unique_ptr<fixtures::SyntheticMapStage> MapProjectionTest::world_;

float PickDistance(const Vector4& a, const Vector4& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}

TEST_F(MapProjectionTest, PickingReturnsTheProjectedGroundPoint) {
  const obgl::CCamera camera = RidgeCamera();
  const MapScreenView view = MakeMapScreenView(camera, kFullHd);
  std::mt19937 random(96);
  std::uniform_real_distribution<float> alongX(1885.0f, 1915.0f);
  std::uniform_real_distribution<float> alongZ(918.0f, 955.0f);
  int checked = 0;
  float worst = 0.0f;
  while (checked < 200) {
    const float x = alongX(random);
    const float z = alongZ(random);
    const Vector4 p{x, Stage().GetSurfaceHeightAt(x, z), z, 1.0f};
    const gfx9::POINT screen = WorldToScreen(view, p);
    if (screen.x < 0 || screen.y < 0 || screen.x >= 1920 || screen.y >= 1080) continue;
    Vector4 hit;
    ASSERT_TRUE(PickGroundAtScreen(view, Stage(), screen.x, screen.y, &hit))
        << x << ", " << z << " at " << screen.x << ", " << screen.y;
    worst = std::max(worst, PickDistance(hit, p));
    ++checked;
  }
  EXPECT_LT(worst, 0.1f);
}

TEST_F(MapProjectionTest, TheTargetProjectsToTheViewportCentreInDevicePixels) {
  const obgl::CCamera camera = RidgeCamera();
  const gfx9::POINT centre = WorldToScreen(MakeMapScreenView(camera, kFullHd), camera.target);
  EXPECT_NEAR(centre.x, 960, 1);
  EXPECT_NEAR(centre.y, 540, 1);
  const MapScreenView offset = MakeMapScreenView(camera, {640, 360, 100, 50, 0.0f, 1.0f});
  const gfx9::POINT moved = WorldToScreen(offset, camera.target);
  EXPECT_NEAR(moved.x, 100 + 320, 1);
  EXPECT_NEAR(moved.y, 50 + 180, 1);
  Vector4 hit;
  ASSERT_TRUE(PickGroundAtScreen(offset, Stage(), moved.x, moved.y, &hit));
  EXPECT_LT(PickDistance(hit, camera.target), 0.2f);
}

TEST_F(MapProjectionTest, PointsOutsideTheViewportNeverPick) {
  const obgl::CCamera camera = RidgeCamera();
  const MapScreenView view = MakeMapScreenView(camera, {640, 360, 100, 50, 0.0f, 1.0f});
  struct Case {
    std::int32_t x, y;
    bool picks;
  };
  constexpr Case kCases[] = {{100, 50, true},   {739, 409, true}, {99, 200, false},
                             {740, 200, false}, {300, 49, false}, {300, 410, false}};
  for (const Case& c : kCases) {
    Vector4 hit{-1, -1, -1, -1};
    EXPECT_EQ(PickGroundAtScreen(view, Stage(), c.x, c.y, &hit), c.picks) << c.x << ", " << c.y;
  }
}

TEST_F(MapProjectionTest, TheMarchFindsTheGroundOrGivesUp) {
  struct Case {
    const char* what;
    Vector4 origin, direction;
    bool hits;
  };
  const Case kCases[] = {
      {"from below the ground", {1900, -0.5f, 930, 1}, {0, 1, 0.2f, 0}, false},
      {"from below, looking down", {1900, -0.5f, 930, 1}, {0, -1, 0, 0}, false},
      {"straight down onto the crest", {1900.3f, 100, 960.2f, 1}, {0, -1, 0, 0}, true},
      {"straight up", {1900, 35, 930, 1}, {0, 1, 0, 0}, false},
      {"above the highest ground, rising", {500, 50, 500, 1}, {1, 0.1f, 0, 0}, false},
      {"from high above, down onto the flank", {1900, 300, 860, 1}, {0, -1, 0.3f, 0}, true},
      {"grazing along z into the ridge", {1900, 31, 10, 1}, {0, -0.001f, 1, 0}, true},
      {"level over the land, off the map", {1900, 10, 1100, 1}, {0, 0, 1, 0}, false},
      // Along the crest's row edge z = 960 (between rows 383 and 384), touching the crest's
      // last vertex at the top byte, (2900, 33, 960), where the east taper begins.
      {"grazing the crest along its row edge",
       {2400, 34, 960, 1},
       {0.999997973f, -0.00199999614f, 0, 0},
       true},
  };
  for (const Case& c : kCases) {
    Vector4 hit{};
    ASSERT_EQ(MarchRayToGround(Stage(), c.origin, c.direction, &hit), c.hits) << c.what;
    if (!c.hits) continue;
    EXPECT_NEAR(hit.y, Stage().GetSurfaceHeightAt(hit.x, hit.z), 0.01f) << c.what;
    // The hit lies on the ray, its parameter taken along the direction's largest component.
    const float dx = std::abs(c.direction.x), dy = std::abs(c.direction.y);
    const float dz = std::abs(c.direction.z);
    const float t = dy >= dx && dy >= dz ? (hit.y - c.origin.y) / c.direction.y
                    : dz >= dx           ? (hit.z - c.origin.z) / c.direction.z
                                         : (hit.x - c.origin.x) / c.direction.x;
    EXPECT_NEAR(hit.x, c.origin.x + t * c.direction.x, 0.01f) << c.what;
    EXPECT_NEAR(hit.y, c.origin.y + t * c.direction.y, 0.01f) << c.what;
    EXPECT_NEAR(hit.z, c.origin.z + t * c.direction.z, 0.01f) << c.what;
  }
}

TEST_F(MapProjectionTest, AGrazingRayStopsOnTheNearFlank) {
  Vector4 hit{};
  ASSERT_TRUE(MarchRayToGround(Stage(), {1900, 31, 10, 1}, {0, -0.001f, 1, 0}, &hit));
  EXPECT_LT(hit.z, 960.0f);
  EXPECT_GT(hit.z, 900.0f);
}

// The nearest hit on every fine cell under the ray's ground track inside the map and the
// march's height range, each cell tested with the piece of the ray over it.
bool TestEveryCellUnderTheTrack(const CStageRender& stage, const Vector4& origin,
                                const Vector4& direction, Vector4* hit) {
  const auto at = [&](float t) {
    return Vector4{origin.x + direction.x * t, origin.y + direction.y * t,
                   origin.z + direction.z * t, origin.w};
  };
  // Narrows [lo, hi] to where o + t d lies in [a, b].
  const auto slab = [](float o, float d, float a, float b, float* lo, float* hi) {
    if (d == 0.0f) {
      if (o < a || o > b) *hi = -1.0f;
      return;
    }
    const float ta = (a - o) / d;
    const float tb = (b - o) / d;
    *lo = std::max(*lo, std::min(ta, tb));
    *hi = std::min(*hi, std::max(ta, tb));
  };
  float t0 = 0.0f;
  float t1 = 1.0e9f;
  slab(origin.x, direction.x, 0.0f, kMapWorldWidth, &t0, &t1);
  slab(origin.z, direction.z, 0.0f, kMapWorldDepth, &t0, &t1);
  slab(origin.y, direction.y, 0.0f, kMaxGroundHeight, &t0, &t1);
  if (t1 <= t0) return false;
  const Vector4 start = at(t0);
  const Vector4 end = at(t1);
  const auto cellOf = [](float v) { return std::int32_t(std::floor(v / kFineCellSize)); };
  bool found = false;
  float best = 0.0f;
  for (std::int32_t cx = cellOf(std::min(start.x, end.x)); cx <= cellOf(std::max(start.x, end.x));
       ++cx) {
    // The rows the track crosses over the column (all of them for a ray along z).
    float lo = t0;
    float hi = t1;
    slab(origin.x, direction.x, float(cx) * kFineCellSize, float(cx + 1) * kFineCellSize, &lo, &hi);
    const float za = at(std::max(lo, t0)).z;
    const float zb = at(std::min(hi, t1)).z;
    for (std::int32_t cz = cellOf(std::min(za, zb)) - 1; cz <= cellOf(std::max(za, zb)) + 1; ++cz) {
      constexpr float kMargin = 0.01f;
      float lo = t0;
      float hi = t1;
      slab(origin.x, direction.x, float(cx) * kFineCellSize - kMargin,
           float(cx + 1) * kFineCellSize + kMargin, &lo, &hi);
      slab(origin.z, direction.z, float(cz) * kFineCellSize - kMargin,
           float(cz + 1) * kFineCellSize + kMargin, &lo, &hi);
      if (hi < lo) continue;
      Vector4 h;
      if (!stage.IntersectCell(&h, at(lo), at(hi), cx, cz)) continue;
      const float d = PickDistance(h, start);
      if (!found || d < best) {
        best = d;
        *hit = h;
        found = true;
      }
    }
  }
  return found;
}

// The march without its block bounds: every step's cells tested in turn, for the exact
// points the march must keep answering.
bool MarchEveryStep(const CStageRender& stage, const Vector4& origin, const Vector4& direction,
                    Vector4* hit) {
  Vector4 start = origin;
  if (direction.y < 0.0f && origin.y > kMaxGroundHeight)
    IntersectRayWithHeightPlane(&start, origin, direction, kMaxGroundHeight);
  const float step =
      kFineCellSize / std::sqrt(direction.x * direction.x + direction.z * direction.z);
  const auto at = [&](std::int32_t i) {
    const float t = step * float(i);
    return Vector4{start.x + direction.x * t, start.y + direction.y * t, start.z + direction.z * t,
                   start.w};
  };
  Vector4 previous = start;
  for (std::int32_t i = 1; i < kGroundMarchSteps; ++i) {
    const Vector4 next = at(i);
    const FineCell p = WorldToFineCell(previous);
    const FineCell n = WorldToFineCell(next);
    for (const FineCell c : {p, FineCell{p.x, n.y}, FineCell{n.x, p.y}, n}) {
      if (stage.IntersectCell(hit, previous, next, c.x, c.y)) return true;
    }
    if (next.x < 0.0f || next.z < 0.0f || next.x > kMapWorldWidth || next.z > kMapWorldDepth ||
        next.y < 0.0f || next.y >= kMaxGroundHeight)
      return false;
    previous = next;
  }
  return false;
}

// Rays over the whole map: from high above onto the ground, grazing the land, the ridge and
// the sea, and running along the edges of the march's blocks (z = 960 and x = 160 are edges
// of blocks of 8 and 64 cells), where float and exact arithmetic disagree on the block a point
// lies in.
std::vector<std::pair<Vector4, Vector4>> SeededRays(const CStageRender& stage) {
  std::mt19937 random(9696);
  std::uniform_real_distribution<float> overX(20.0f, kMapWorldWidth - 20.0f);
  std::uniform_real_distribution<float> overZ(20.0f, kMapWorldDepth - 20.0f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const auto normalised = [](Vector4 d) {
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return Vector4{d.x / length, d.y / length, d.z / length, 0.0f};
  };
  std::vector<std::pair<Vector4, Vector4>> rays;
  for (int i = 0; i < 60; ++i) {
    const Vector4 to{overX(random), 0.0f, overZ(random), 1.0f};
    const float heading = unit(random) * 6.2831853f;
    const float away = 20.0f + unit(random) * 300.0f;
    const Vector4 from{std::clamp(to.x + std::cos(heading) * away, 1.0f, kMapWorldWidth - 1.0f),
                       10.0f + unit(random) * 400.0f,
                       std::clamp(to.z + std::sin(heading) * away, 1.0f, kMapWorldDepth - 1.0f),
                       1.0f};
    rays.push_back({from, normalised({to.x - from.x, -from.y, to.z - from.z, 0.0f})});
  }
  for (int i = 0; i < 90; ++i) {
    const float x = overX(random);
    const float z = i < 30 ? 960.0f + (unit(random) - 0.5f) * 400.0f : overZ(random);
    const float heading = unit(random) * 6.2831853f;
    const Vector4 from{x, stage.GetSurfaceHeightAt(x, z) + 0.5f + unit(random) * 30.0f, z, 1.0f};
    rays.push_back({from, normalised({std::cos(heading), -0.03f + unit(random) * 0.035f,
                                      std::sin(heading), 0})});
  }
  for (const float x : {20.0f, 160.0f, 800.0f, 2400.0f}) {
    rays.push_back({{x, 34.0f, 960.0f, 1.0f}, normalised({1.0f, -0.002f, 0.0f, 0.0f})});
    rays.push_back({{x, 20.0f, 960.0f, 1.0f}, normalised({1.0f, 0.0f, 1.0e-7f, 0.0f})});
    rays.push_back({{x + 0.5f, 12.0f, 320.0f, 1.0f}, normalised({1.0f, 0.001f, -1.0e-7f, 0.0f})});
    rays.push_back({{x, 40.0f, 1.0f, 1.0f}, normalised({0.0f, -0.004f, 1.0f, 0.0f})});
  }
  return rays;
}

TEST_F(MapProjectionTest, TheMarchFindsTheNearestHitOfEveryCellUnderTheRay) {
  int hits = 0;
  int misses = 0;
  for (const auto& [origin, direction] : SeededRays(Stage())) {
    const ::testing::Message ray = ::testing::Message()
                                   << origin.x << ", " << origin.y << ", " << origin.z << " toward "
                                   << direction.x << ", " << direction.y << ", " << direction.z;
    Vector4 marched{};
    Vector4 stepped{};
    Vector4 tested{};
    const bool hitByMarch = MarchRayToGround(Stage(), origin, direction, &marched);
    ASSERT_EQ(hitByMarch, MarchEveryStep(Stage(), origin, direction, &stepped)) << ray;
    ASSERT_EQ(hitByMarch, TestEveryCellUnderTheTrack(Stage(), origin, direction, &tested)) << ray;
    (hitByMarch ? hits : misses) += 1;
    if (!hitByMarch) continue;
    // The same point as a step-by-step march, and the nearest of all cells' hits (within a
    // fiftieth of a cell: a cell test meets the plane from its own segment's start).
    EXPECT_EQ(marched.x, stepped.x) << ray;
    EXPECT_EQ(marched.y, stepped.y) << ray;
    EXPECT_EQ(marched.z, stepped.z) << ray;
    EXPECT_LT(PickDistance(marched, tested), 0.05f) << ray;
  }
  // Both kinds of answer are met.
  EXPECT_GT(hits, 100);
  EXPECT_GT(misses, 10);
}

TEST_F(MapProjectionTest, TheMarchSeesGroundRaisedByATerrainEdit) {
  CStageRender& stage = MutableStage();
  // Level over the land south of the ridge, off the map's east edge.
  const Vector4 origin{200.0f, 12.0f, 1500.0f, 1.0f};
  const Vector4 east{1.0f, 0.0f, 0.0f, 0.0f};
  Vector4 hit{};
  ASSERT_FALSE(MarchRayToGround(stage, origin, east, &hit));
  // A wall of byte 200 along vertex column 800 (x = 2,000).
  TerrainVertex* vertices = stage.TerrainArrays(StageMapSet::kStrategy).vertices;
  std::vector<TerrainVertex> saved;
  for (std::int32_t z = 590; z <= 610; ++z) {
    TerrainVertex& v = vertices[stage.VertexIndex(800, z)];
    saved.push_back(v);
    v.height = 200;
  }
  const StageCellRect wall{800, 590, 800, 610};
  stage.OnTerrainChanged(&wall);
  ASSERT_TRUE(MarchRayToGround(stage, origin, east, &hit));
  EXPECT_GT(hit.x, 1997.5f);
  EXPECT_LE(hit.x, 2000.0f);
  for (std::int32_t z = 590; z <= 610; ++z)
    vertices[stage.VertexIndex(800, z)].height = saved[std::size_t(z - 590)].height;
  stage.OnTerrainChanged(&wall);
  EXPECT_FALSE(MarchRayToGround(stage, origin, east, &hit));
  for (std::int32_t z = 590; z <= 610; ++z)
    vertices[stage.VertexIndex(800, z)] = saved[std::size_t(z - 590)];
}

TEST_F(MapProjectionTest, CellCentresStandOnTheirMiddleVertexClampedToTheLast) {
  struct Case {
    MapCell cell;
    std::int32_t vx, vz;
  };
  constexpr Case kCases[] = {
      {{0, 0}, 1, 1}, {{200, 100}, 401, 201}, {{767, 383}, 1535, 767}, {{768, 384}, 1536, 768}};
  for (const Case& c : kCases) {
    const Vector4 w = MapCellToWorld(Stage(), c.cell);
    EXPECT_EQ(w.x, (float(c.cell.x) + 0.5f) * 5.0f);
    EXPECT_EQ(w.z, (float(c.cell.y) + 0.5f) * 5.0f);
    EXPECT_EQ(w.y, Stage().VertexHeight(c.vx, c.vz)) << c.cell.x << ", " << c.cell.y;
    EXPECT_EQ(w.w, 1.0f);
  }
  const Vector4 fine = FineCellToWorld(Stage(), {1600, 800});
  EXPECT_EQ(fine.x, 1600.5f * 2.5f);
  EXPECT_EQ(fine.y, Stage().VertexHeight(1536, 768));
  EXPECT_EQ(FineCellToWorld(Stage(), {401, 10}).y, Stage().VertexHeight(401, 10));
}

TEST_F(MapProjectionTest, MapPointsStandOnTheSurfaceOrOnTheGround) {
  const viewtest::StandardSquareSize square;
  // The sea's centre: ground byte 0 under water byte 20.
  const float x = fixtures::SyntheticSeaCentreX() * 2.5f;
  const float z = fixtures::SyntheticSeaCentreZ() * 2.5f;
  const MapPoint sea{std::int32_t(x * 1024 / 5), std::int32_t(z * 1024 / 5)};
  const Vector4 surface = MapPointToWorld(Stage(), sea, true);
  const Vector4 ground = MapPointToWorld(Stage(), sea, false);
  EXPECT_NEAR(surface.x, x, 0.01f);
  EXPECT_NEAR(surface.z, z, 0.01f);
  EXPECT_NEAR(surface.y, (20 + 0.075f) * 0.165f, 1e-4f);
  EXPECT_LT(ground.y, 2 * 0.165f);
  EXPECT_EQ(ground.y, Stage().GetTriangleHeight(ground));
  EXPECT_EQ(ground.w, 1.0f);
  // On the land both are the ground.
  const MapPoint land{std::int32_t(1900 * 1024 / 5), std::int32_t(930 * 1024 / 5)};
  EXPECT_FLOAT_EQ(MapPointToWorld(Stage(), land, true).y, MapPointToWorld(Stage(), land, false).y);
}

TEST_F(MapProjectionTest, AMapCellIsVisibleByItsFirstFineCell) {
  CStageRender& stage = MutableStage();
  stage.SetCellMark(20 * 768 + 40, true);  // fine cell (20, 40): map cell (10, 20)
  stage.SetCellMark(23 * 768 + 40, true);  // fine cell (23, 40): not the first of (11, 20)
  struct Case {
    MapCell cell;
    bool visible;
  };
  constexpr Case kCases[] = {{{10, 20}, true},  {{11, 20}, false}, {{768, 0}, false},
                             {{0, 384}, false}, {{-1, 0}, false},  {{0, 0}, false}};
  for (const Case& c : kCases) {
    EXPECT_EQ(IsMapCellVisible(stage, c.cell), c.visible) << c.cell.x << ", " << c.cell.y;
  }
  stage.SelectMap(1);  // a battle ground: the strategy map's marks do not apply
  EXPECT_FALSE(IsMapCellVisible(stage, {10, 20}));
  stage.SelectMap(0);
  EXPECT_TRUE(IsMapCellVisible(stage, {10, 20}));
  stage.SetCellMark(20 * 768 + 40, false);
  stage.SetCellMark(23 * 768 + 40, false);
}

TEST(MapHeightPlane, RaysMeetAHeightOnlyAhead) {
  struct Case {
    Vector4 origin, direction;
    bool meets;
    float t;
  };
  const Case kCases[] = {
      {{0, 10, 0, 1}, {1, -2, 0, 0}, true, 4.0f},
      {{0, 10, 0, 1}, {0, 1, 0, 0}, false, 0},   // behind the origin
      {{0, 10, 0, 1}, {1, 0, 0, 0}, false, 0},   // parallel
      {{3, 2, 4, 1}, {0, 0.5f, 0, 0}, true, 0},  // already on the plane
  };
  for (const Case& c : kCases) {
    Vector4 point{-7, -7, -7, -7};
    float t = -1;
    ASSERT_EQ(IntersectRayWithHeightPlane(&point, c.origin, c.direction, 2.0f, &t), c.meets);
    if (!c.meets) {
      EXPECT_EQ(point.x, -7.0f);
      EXPECT_EQ(t, -1.0f);
      continue;
    }
    EXPECT_FLOAT_EQ(t, c.t);
    EXPECT_FLOAT_EQ(point.y, 2.0f);
    EXPECT_FLOAT_EQ(point.x, c.origin.x + c.t * c.direction.x);
    EXPECT_EQ(point.w, c.origin.w);
  }
}

TEST(MapOverlayColours, Gamma22DecodesEachChannelWithOpaqueAlpha) {
  EXPECT_EQ(DecodeGamma22(0, 0, 0), 0xFF000000u);
  EXPECT_EQ(DecodeGamma22(255, 255, 255), 0xFFFFFFFFu);
  EXPECT_EQ(DecodeGamma22(128, 200, 1), 0xFF379500u);  // 55, 149, 0
}

TEST(MapFixedLighting, TheDefaultLightIsAWhiteAmbientFromAbove) {
  fixtures::RecordingDeviceHost host;
  obgl::CDX9GraphicsDevice* device = host.Device();
  ASSERT_NE(device, nullptr);
  gfx9::IDirect3DDevice9* d3d = device->D3DDevice();
  d3d->Log().SetEnabled(true);
  const std::size_t mark = d3d->Log().Mark();
  SetDefaultLight(*device);
  const gfx9::DeviceState& state = d3d->State();
  EXPECT_EQ(state.Render(gfx9::D3DRENDERSTATETYPE::D3DRS_LIGHTING), 1u);
  EXPECT_EQ(state.light_enabled[0], 1);
  const gfx9::D3DLIGHT9& light = state.lights[0];
  EXPECT_EQ(light.Type, gfx9::D3DLIGHTTYPE::D3DLIGHT_DIRECTIONAL);
  const auto channels = [](const gfx9::D3DCOLORVALUE& c) {
    return std::vector<float>{c.r, c.g, c.b, c.a};
  };
  EXPECT_EQ(channels(light.Ambient), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(channels(light.Diffuse), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(channels(light.Specular), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(light.Direction.x, 0.0f);
  EXPECT_EQ(light.Direction.y, -1.0f);
  EXPECT_EQ(light.Direction.z, 0.0f);
  EXPECT_EQ(d3d->Log().CountSince(mark, gfx9::Op::kSetLight, 0), 1u);
  // Lighting already on: the cache makes no second call.
  const std::size_t again = d3d->Log().Mark();
  EnableFixedLighting(*device);
  EXPECT_EQ(d3d->Log().CountSince(again), 0u) << d3d->Log().Dump(again);
}

}  // namespace
