// Marker models: what they answer, the pool's switch and reset, and the height their level
// byte gives on the synthetic map (with the grid object beside them on the same ground).
#include "game/map/stage/models/stage_marker_model.h"

#include <gtest/gtest.h>

#include "fixtures/map/synthetic_strategy_map.h"
#include "game/map/stage/models/stage_grid_object.h"
#include "tests/game/map/stage/stage_object_test_support.h"
#include "tests/game/map/stage/synthetic_map_suite.h"

namespace {

// Checks markers from a pool or built singly: their fixed answers, their entry into the visible
// list and the height they stand at. Two tests need no ground; the fixture's test places models on
// the suite's stage and compares them with the ground height read from that same stage. The
// visible list belongs to a shared frame object, so the test that fills it holds a guard.
TEST(StageMarkerModel, AMarkerIsOneModelOnTwoByTwoCells) {
  CStageMarkerModelPool pool;
  EXPECT_EQ(pool.Capacity(), 2048);
  CStageMarkerModel& marker = pool.Element(0);
  EXPECT_EQ(marker.GetKindCount(), 13);
  EXPECT_EQ(marker.GetMainModelId(5), 47);
  EXPECT_EQ(marker.GetFootprintX(), 2);
  EXPECT_EQ(marker.GetFootprintZ(), 2);
  EXPECT_EQ(marker.GetPartCount(), 1);
  EXPECT_EQ(marker.Level(), 128);
  EXPECT_EQ(pool.GetFootprintOfKind(12), (std::array<std::int32_t, 2>{2, 2}));
}

TEST(StageMarkerModel, HiddenMarkersNeverEnterTheVisibleList) {
  stagetest::StageFrameGuard guard;
  CStageMarkerModelPool pool;
  const std::int32_t index = pool.AllocateSlot();
  // A cell spans 32 map units and 2.5 world units, and a two-cell block is centred one cell past
  // its start: 320 / 32 = 10, then (10 + 1) * 2.5 = 27.5.
  pool.Element(index).Place(nullptr, 3, 320, 640, 0);  // (27.5, 0.03, 52.5)
  const obgl::CCamera camera = stagetest::CameraAlongZ({27.5f, 2.0f, 40.0f, 1.0f});
  pool.BeginFrame();
  pool.SetMarkersHidden(true);
  EXPECT_FALSE(pool.CollectVisible(index, 0, camera));
  EXPECT_TRUE(CStageObjectFrame::Get().Visible().empty());
  pool.SetMarkersHidden(false);
  EXPECT_TRUE(pool.CollectVisible(index, 0, camera));

  // The visible list now holds the marker and the deferred list its index, so Reset has something
  // to empty in both.
  pool.AddDeferred(index);
  EXPECT_TRUE(pool.Reset());
  EXPECT_TRUE(CStageObjectFrame::Get().Visible().empty());
  EXPECT_TRUE(pool.Deferred().empty());
  EXPECT_FALSE(pool.Element(index).ModelsLoaded());
}

// One synthetic map for the suite.
class StageMarkerGroundTest : public SyntheticMapSuite<> {
 protected:
};

TEST_F(StageMarkerGroundTest, TheLevelByteRaisesAMarkerByHeightSteps) {
  // Map units (12000, 6000): spatial cell (375, 187), whose block centre is (940, 470).
  const Vector4 centre{940.0f, 0.0f, 470.0f, 1.0f};
  ASSERT_NE(Stage().GetTriangleHeight(centre), 0.0f);
  struct Case {
    std::uint8_t level;
    std::int32_t heightScale;
    float rise;
  };
  const std::int32_t savedScale = MapConstants().heightScale;
  // The rise is (level - 128) * heightScale / 1000: level 120 at 165 gives -8 * 0.165 = -1.32.
  for (const Case c : {Case{128, 165, 0.0f}, Case{129, 165, 0.165f}, Case{129, 450, 0.45f},
                       Case{120, 165, -1.32f}}) {
    MapConstants().heightScale = c.heightScale;
    const float ground = Stage().GetTriangleHeight(centre);  // the ground scales as well
    CStageMarkerModel marker;
    marker.SetLevel(c.level);
    marker.Place(&Stage(), 0, 12000, 6000, 0);
    const Vector4 p = marker.GetPosition();
    EXPECT_FLOAT_EQ(p.x, centre.x);
    EXPECT_FLOAT_EQ(p.z, centre.z);
    EXPECT_NEAR(p.y, ground + 0.03f + c.rise, 1e-4f) << int(c.level) << ' ' << c.heightScale;
  }
  // The scale is shared state and must be back before the ground is read for the grid object.
  MapConstants().heightScale = savedScale;

  const float ground = Stage().GetTriangleHeight(centre);
  CStageGridObject grid;
  grid.Place(&Stage(), 0, 12000, 6000, 0);
  EXPECT_FLOAT_EQ(grid.GetPosition().x, centre.x);
  EXPECT_NEAR(grid.GetPosition().y, ground + 0.03f, 1e-5f) << "on the terrain";
}

}  // namespace
