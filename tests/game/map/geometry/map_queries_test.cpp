#include "game/map/geometry/map_queries.h"

#include <gtest/gtest.h>

#include "fixtures/world/test_world.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kyoten.h"
#include "game/world/sim_presentation.h"

namespace {

// A planar patch over [0, 160) x [0, 160), flat ground elsewhere.
float PlanarPatchHeight(const CTerrainHeightField&, float x, float z) {
  if (x < 0.0f || x >= 160.0f || z < 0.0f || z >= 160.0f) return 0.0f;
  return 2.0f + 0.25f * x + 0.5f * z;
}

TEST(MapQueries, TerrainPointAtLiftsThePointThroughTheInstalledQuery) {
  const CTerrainHeightField field;
  const TerrainHeightQuery saved = SetTerrainHeightQuery(nullptr);
  EXPECT_EQ(TerrainPointAt(field, Vec2{10, 20}).y, 0.0f);  // no terrain grid: flat ground
  EXPECT_EQ(SetTerrainHeightQuery(&PlanarPatchHeight), nullptr);
  const Vec3 p = TerrainPointAt(field, Vec2{10, 20});
  EXPECT_EQ(p.x, 10.0f);
  EXPECT_EQ(p.y, 14.5f);
  EXPECT_EQ(p.z, 20.0f);
  EXPECT_EQ(TerrainPointAt(field, 4.0f, 8.0f).y, 7.0f);
  EXPECT_EQ(TerrainPointAt(field, 170.0f, 8.0f).y, 0.0f);  // outside the terrain
  EXPECT_EQ(SetTerrainHeightQuery(saved), &PlanarPatchHeight);
}

class NearestBaseTest : public ::testing::Test {
 protected:
  Vec2 WorldXZ(const CKyoten& base) {
    WorldPoint at;
    EXPECT_TRUE(base.GetWorldPosition(at));
    return {at.x, at.z};
  }

  fixtures::TestWorld world_;
};

TEST_F(NearestBaseTest, FindsTheStrictlyNearestBaseInListOrder) {
  EXPECT_EQ(FindNearestBase({0, 0}), nullptr);
  CKyoten* west = world_.PlaceKyotenAt(1, world_.Seiryoku(2), {100, 100});
  CKyoten* east = world_.PlaceKyotenAt(2, world_.Seiryoku(2), {300, 100});
  CKyoten* north = world_.PlaceKyotenAt(3, world_.Seiryoku(2), {200, 400});
  const Vec2 w = WorldXZ(*west);
  const Vec2 e = WorldXZ(*east);
  const Vec2 n = WorldXZ(*north);
  ASSERT_NE(w, e);
  EXPECT_EQ(FindNearestBase({w.x + 0.1f, w.y}), west);
  EXPECT_EQ(FindNearestBase({n.x, n.y + 50.0f}), north);
  // Halfway between west and east: the earlier one in the list.
  const Vec2 middle{(w.x + e.x) / 2, (w.y + e.y) / 2};
  const auto& list = world_.World().GetKyotenList();
  const CKyoten* first = nullptr;
  for (CKyoten* base : list) {
    if (base == west || base == east) {
      first = base;
      break;
    }
  }
  EXPECT_EQ(FindNearestBase(middle), first);
}

}  // namespace
