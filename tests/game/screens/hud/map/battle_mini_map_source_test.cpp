// What the battle mini map reads of a field battle (units placed on a flat battle field as
// spawning places them): every live unit in list order with its state bits, its colour class
// as its marker, its index as its blink channel and its blocks as soldier groups, the leader's
// block marked; the hovered unit highlighted; the battle grid's corners as the map bounds,
// which the demo data's picture of the open field covers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include "fixtures/map/demo_landscape.h"
#include "fixtures/map/kaisen_ground_files.h"
#include "fixtures/map/mini_map_pictures.h"
#include "fixtures/world/test_world.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/battle/terrain_grid.h"
#include "game/map/view/map_units.h"
#include "game/screens/hud/map/battle_mini_map.h"
#include "game/ui/core/widget.h"
#include "tests/game/battle/units/battle_field.h"

namespace {

using battle_test::BattleField;
using battle_test::FlatBattleStage;

class BattleMiniMapSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    ASSERT_EQ(GetUnitManager().Terrain().Init(&field_.Heap(), &stage_), 1);
    ASSERT_EQ(GetSelectionController().Init(&field_.Heap()), 1);
  }
  void TearDown() override {
    // Set up without an allocator, the process's controller gives its lists back and forgets
    // this battle's units (the selection, the hover, the highlight) for the tests after it.
    GetSelectionController().Init(nullptr);
    GetUnitManager().Terrain().Release();
  }

  fixtures::TestWorld world_;
  FlatBattleStage stage_;
  BattleField field_;
};

TEST_F(BattleMiniMapSourceTest, TheBattlesUnitsAndGroupsArriveInListOrderWithTheirState) {
  CBushou* leader = world_.World().GetBushou(10);
  ASSERT_NE(leader, nullptr);
  CKaisenButai& plain = field_.Place({.index = 0, .side = 0, .blocks = 4, .officers = {leader}});
  CKaisenButai& routed = field_.Place({.index = 1, .side = 1, .at = {40 * 1024, 30 * 1024}});
  CKaisenButai& hidden = field_.Place({.index = 2, .side = 1, .at = {60 * 1024, 30 * 1024}});
  plain.colourClass = 0;
  routed.colourClass = 1;
  routed.flags |= kUnitOutOfPlay;
  hidden.colourClass = 2;
  hidden.flags |= kUnitConcealed | kUnitOffField;
  GetSelectionController().SetHover(&routed);

  BattleMiniMapScene scene;
  GetKaisenMiniMapSource().Gather(scene);
  ASSERT_EQ(scene.units.size(), 3u);
  const BattleMiniMapUnit& first = scene.units[0];
  EXPECT_TRUE(first.present);
  EXPECT_EQ(first.side, 0);
  EXPECT_EQ(first.channel, 0);
  EXPECT_FALSE(first.highlighted);
  ASSERT_EQ(first.groupCount, 4u);
  EXPECT_TRUE(scene.groups[first.firstGroup].marked) << "the leader's block";
  EXPECT_FALSE(scene.groups[first.firstGroup + 1].marked);
  const Vector4 block = plain.FirstSubUnit()->GetWorldPosition();
  EXPECT_FLOAT_EQ(scene.groups[first.firstGroup].world.x, block.x);
  EXPECT_FLOAT_EQ(scene.groups[first.firstGroup].world.z, block.z);

  EXPECT_EQ(scene.units[1].state & battle_mini_map::kOutOfPlay, battle_mini_map::kOutOfPlay);
  EXPECT_TRUE(scene.units[1].highlighted) << "the hovered unit";
  EXPECT_EQ(scene.units[1].side, 1);
  EXPECT_EQ(scene.units[2].state & battle_mini_map::kOffField, battle_mini_map::kOffField);
  EXPECT_TRUE(scene.units[2].hasBlock);
  const Vector4 home = GetUnitManager().TerrainPoint(hidden.homePoint);
  EXPECT_FLOAT_EQ(scene.units[2].blockWorld.x, home.x);
  EXPECT_EQ(scene.units[2].channel, 2);
}

TEST_F(BattleMiniMapSourceTest, TheBattleGridsCornersAreTheMapBounds) {
  widget root(nullptr, 0, 0, 1280, 720, 1);
  auto* map = new kaisen_mini_map_ctrl_widget(&root);
  gfx9::RECT bounds{1, 2, 3, 4};
  map->GetMapBounds(&bounds);
  const CKaisenTerrainGrid& grid = GetUnitManager().Terrain();
  constexpr std::int32_t kFar = (kKaisenGridCells - 1) * kKaisenCellUnits;
  const Vector4 first = grid.GridToWorld({0, 0}, false, KaisenHeightMode::Cells);
  const Vector4 last = grid.GridToWorld({kFar, kFar}, false, KaisenHeightMode::Cells);
  EXPECT_EQ(bounds.left, std::int32_t(first.x / kFineCellSize));
  EXPECT_EQ(bounds.top, std::int32_t(first.z / kFineCellSize));
  EXPECT_EQ(bounds.right, std::int32_t(last.x / kFineCellSize));
  EXPECT_EQ(bounds.bottom, std::int32_t(last.z / kFineCellSize));
  EXPECT_LT(bounds.left, bounds.right);

  GetUnitManager().Terrain().Release();
  gfx9::RECT kept{1, 2, 3, 4};
  map->GetMapBounds(&kept);
  EXPECT_EQ(kept.left, 1) << "without a battle map the bounds stay";
  EXPECT_EQ(kept.bottom, 4);
}

TEST_F(BattleMiniMapSourceTest, TheDemoPictureShowsTheFieldOverTheBoundsTheGridGives) {
  widget root(nullptr, 0, 0, 1280, 720, 1);
  auto* map = new kaisen_mini_map_ctrl_widget(&root);
  gfx9::RECT bounds{};
  map->GetMapBounds(&bounds);
  const gfx9::RECT region = fixtures::DemoBattleMiniMapRegion();
  EXPECT_EQ(region.left, bounds.left);
  EXPECT_EQ(region.top, bounds.top);
  EXPECT_EQ(region.right, bounds.right);
  EXPECT_EQ(region.bottom, bounds.bottom);

  // The meadow in the middle, the open ground in the corners beyond its last ring.
  const fixtures::PackPicture& picture = fixtures::DemoBattleMiniMapPicture();
  ASSERT_EQ(picture.width, 180);
  ASSERT_EQ(picture.height, 180);
  const float cornerReach = std::hypot(float(fixtures::kKaisenMeadowCentre - bounds.left),
                                       float(fixtures::kKaisenMeadowCentre - bounds.top));
  ASSERT_GT(cornerReach, float(fixtures::kKaisenMeadowRings[3])) << "the corners lie beyond it";
  const auto colourAt = [&picture](std::size_t x, std::size_t y) {
    return picture.argb[y * picture.width + x];
  };
  // Pixel 97's samples fall on cells 131 and 132 (their blocks 130..133), in one patch of the
  // meadow's grass.
  const auto meadow = fixtures::DemoBattleGroundColour(
      fixtures::KaisenGroundType(fixtures::kDemoBattleMiniMapGround, 132, 132), 0);
  EXPECT_EQ(colourAt(97, 97), meadow) << "the meadow's heart grows grass everywhere";
  EXPECT_NE(meadow, fixtures::DemoBattleGroundColour(0, 0));
  const std::pair<std::size_t, std::size_t> corners[] = {{0, 0}, {179, 0}, {0, 179}, {179, 179}};
  for (const auto& [x, y] : corners)
    EXPECT_EQ(colourAt(x, y), fixtures::DemoBattleGroundColour(0, 0)) << x << ", " << y;
}

}  // namespace
