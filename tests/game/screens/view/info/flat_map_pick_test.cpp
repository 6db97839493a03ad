// The map pick of the game views before a game's map data is loaded into the stage (the
// start-up screen's map): the ground under the pointer is the flat ground the markers and
// plates stand on then, so a map node is found at the pixel its marker is drawn at.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/screens/hud/map/map_marker_view.h"
#include "game/screens/view/info/info_panel_host.h"
#include "game/world/map/map_graph.h"
#include "tests/game/screens/view/info/info_fixture_world.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

constexpr std::int32_t kNode = 140;
constexpr MapPoint kNodePoint{28800, 64000};

class FlatMapPickTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NE(obgl::CDX9GraphicsDevice::GetDevice(), nullptr);
    fixtures::MapGraphBuilder builder;
    builder.AddVertex(kNode, kNodePoint);
    const std::vector<std::uint8_t> bytes = builder.Build();
    CMapGraph::GetInstance().Release();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(bytes.data(), bytes.size()));
    DestroyStageRoot();
    root_ = SetUpStageRoot();
    ASSERT_NE(root_, nullptr);
    ASSERT_EQ(root_->Render().Built(), 0);
  }
  void TearDown() override {
    DestroyStageRoot();
    CMapGraph::GetInstance().Release();
    ToolkitFrameTest::TearDown();
  }
  // The stage's camera looking down at the world point from the south.
  void LookAt(const Vector4& target) {
    obgl::CCamera& stage = root_->GetCamera();
    stage.SetAspect(1280.0f / 720.0f);
    stage.SetFovY(0.7853982f);
    stage.SetNearFar(1.0f, 3500.0f);
    stage.SetLookAt({target.x, 250.0f, target.z - 250.0f, 1.0f}, target, {0.0f, 1.0f, 0.0f, 0.0f},
                    0.0f);
    stage.UpdateMatrices(true, true);
  }

  info_test::InfoFixtureWorld world_;
  CStageRoot* root_ = nullptr;
};

TEST_F(FlatMapPickTest, TheNodeIsPickedAtThePixelItsMarkerStandsAt) {
  IMapMarkerView& markers = GetGameMapMarkerView();
  const Vector4 node = markers.MapPointToWorld(kNodePoint);
  EXPECT_EQ(node.y, 0.0f);
  LookAt(node);
  const CPoint pixel = markers.WorldToScreen(node);
  IInfoPanelPicks& picks = StageInfoPanelPicks();
  Vector4 ground;
  ASSERT_TRUE(picks.CursorPoint(pixel, &ground));
  EXPECT_NEAR(ground.y, 0.0f, 1e-3f);
  EXPECT_LT(std::hypot(ground.x - node.x, ground.z - node.z), 2.0f);
  EXPECT_EQ(picks.NetworkElementNear(ground),
            CMapGraph::GetInstance().GetNodeVertex(std::uint32_t(kNode)));

  // Far from the node no node is near; off the screen there is no ground.
  const CPoint corner{pixel.x - 400, pixel.y - 300};
  ASSERT_TRUE(picks.CursorPoint(corner, &ground));
  EXPECT_EQ(picks.NetworkElementNear(ground), nullptr);
  EXPECT_FALSE(picks.CursorPoint(CPoint(-5, pixel.y), &ground));
}

}  // namespace
