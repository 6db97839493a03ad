// The far-view plane on the recording device: its quad, its placement by screen shape, its
// visibility from the camera controller, tint transitions and the draw.
#include "game/map/layers/far_view_plane.h"

#include <gtest/gtest.h>

#include "fixtures/map/terrain_builder.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/game/map/layers/water_layers_test_stage.h"

namespace {

using water_layers_test::DrawsSince;
using water_layers_test::StreamContents;

// The shared stage is a built plane over a small terrain. The field and the resources are handed
// to Build by address, so both are members that live as long as the plane does.
class FarViewPlaneTest : public water_layers_test::WaterLayersTest {
 protected:
  // The order matters: the base makes the device and resources, the field is filled from the
  // terrain, and then the plane is built from both. TearDown undoes it in reverse.
  void SetUp() override {
    WaterLayersTest::SetUp();
    desc_ = terrain_.Desc();
    ASSERT_EQ(field_.Init(desc_), 1);
    ASSERT_TRUE(plane_.Build(&field_, &resources_));
  }
  void TearDown() override {
    plane_.Release();
    field_.Release();
    WaterLayersTest::TearDown();
  }
  // Reads the tint from the state manager's shared material block, not from the plane, so it tells
  // what the latest Draw handed to the shader.
  Vector4 Diffuse() const {
    const float* f =
        manager_->Builtin(obgl::BuiltinBlock::Material)->Slot(obgl::material_slot::cDiff).value.f;
    return {f[0], f[1], f[2], f[3]};
  }

  fixtures::TerrainBuilder terrain_{64, 32, 16};
  TerrainDesc desc_;
  CTerrainHeightField field_;
  CFarMapPlane plane_;
};

// Needs no device: the placement follows from the terrain field and the aspect alone. Both shapes
// share the x scale and x position, while 4:3 gets a deeper plane (62.4 against 57.6) that sits
// higher and farther along z.
TEST(FarViewPlacement, TheAnchorFollowsTheScreenShape) {
  fixtures::TerrainBuilder terrain(64, 32, 16);
  TerrainDesc desc = terrain.Desc();
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(desc), 1);
  struct Case {
    float aspect;
    Vector4 scale;
    Vector4 translation;
  };
  const Case cases[] = {
      {16.0f / 9.0f, {112.0f, 1.0f, 57.6f, 1.0f}, {1812.5f, 2036.58f, 1416.825f, 1.0f}},
      {4.0f / 3.0f, {112.0f, 1.0f, 62.4f, 1.0f}, {1812.5f, 2429.55f, 1514.805f, 1.0f}},
  };
  for (const Case& c : cases) {
    const FarPlanePlacement p = PlaceFarPlane(field, c.aspect);
    EXPECT_FLOAT_EQ(p.scale.x, c.scale.x) << c.aspect;
    EXPECT_FLOAT_EQ(p.scale.z, c.scale.z) << c.aspect;
    EXPECT_FLOAT_EQ(p.translation.x, c.translation.x) << c.aspect;
    EXPECT_FLOAT_EQ(p.translation.y, c.translation.y) << c.aspect;
    EXPECT_FLOAT_EQ(p.translation.z, c.translation.z) << c.aspect;
  }
  field.Release();
}

// The sides are 1 long, so the world matrix's scale is the plane's size in world units. Texture
// coordinates are stored as half floats and compared as bit patterns.
TEST_F(FarViewPlaneTest, TheQuadIsAUnitSquareOfWhiteVertices) {
  EXPECT_TRUE(plane_.IsVisible());
  EXPECT_EQ(plane_.GetTint(), 0);
  EXPECT_EQ(plane_.TargetTint(), kNoFarPlaneTint);
  // Taken in strip order: 0 and 1 differ in x, and 2 and 3 form the opposite edge.
  const auto v = StreamContents<FarPlaneVertex>(plane_.Vertices(), 4);
  EXPECT_FLOAT_EQ(v[0].position[0], -0.5f);
  EXPECT_FLOAT_EQ(v[1].position[0], 0.5f);
  EXPECT_FLOAT_EQ(v[2].position[2], 0.5f);
  EXPECT_EQ(v[3].uv[0], FloatToHalf(1.0f));
  EXPECT_EQ(v[2].uv[1], FloatToHalf(1.0f));
  EXPECT_EQ(v[0].uv[0], 0u);
  EXPECT_EQ(v[3].colour, 0xFFFFFFFFu);
}

// The cases share one plane and their order counts. Without a controller the visibility keeps its
// last value: the third case stays hidden after the second, and the fifth stays visible after the
// fourth.
TEST_F(FarViewPlaneTest, VisibleOnlyPastTheMiddleOfTheFarthestZoomAndTheNearEdge) {
  struct Case {
    bool controller;
    float distance;
    bool visible;
  };
  // (4190 + 1186) / 2 = 2688.
  const Case cases[] = {{true, 2688.5f, true},
                        {true, 2688.0f, false},
                        {false, 0.0f, false},
                        {true, 4000.0f, true},
                        {false, 0.0f, true}};
  for (const Case& c : cases) {
    frame_.hasCameraController = c.controller;
    frame_.cameraDistance = c.distance;
    frame_.farthestZoomDistance = 4190.0f;
    plane_.UpdateVisibility(frame_);
    EXPECT_EQ(plane_.IsVisible(), c.visible) << c.distance;
  }
}

TEST_F(FarViewPlaneTest, OneQuadInTheFirstPassWithDepthWritesOffAndBackOn) {
  // Picks the 16:9 placement, whose numbers the matrix checks below expect.
  frame_.camera.aspect = 16.0f / 9.0f;
  // In a frame, so that the back buffer's depth is the target's.
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  // Marked after BeginFrame, so the calls that open the frame are not counted as the plane's.
  const std::size_t mark = StartLog();
  plane_.Draw(frame_);
  device_->EndFrame();
  const auto draws = DrawsSince(Log(), mark);
  ASSERT_EQ(draws.size(), 1u);
  // A triangle strip of two triangles from vertex 0.
  EXPECT_EQ(draws[0],
            (std::vector<std::uint64_t>{std::uint64_t(gfx9::Op::kDrawPrimitive), 5, 0, 2}));
  const auto calls = Log().CallsSince(mark);
  // The final render state would show just the 1, so the writes are gathered from the log to prove
  // the 0 came first.
  std::vector<std::uint64_t> zwrites;
  for (const gfx9::Call& call : calls) {
    if (call.op == gfx9::Op::kSetRenderState &&
        call.Arg(0) == std::uint64_t(gfx9::D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE)) {
      zwrites.push_back(call.Arg(1));
    }
  }
  EXPECT_EQ(zwrites, (std::vector<std::uint64_t>{0, 1}));
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ZFUNC), 4u);  // less or equal
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(frame_.currentShader, resources_.shaders[stage_shader_slot::kConstantColour]);
  // World matrix 0: the scale, then the translation.
  const Vector4* rows = manager_->BoneStorage();
  EXPECT_FLOAT_EQ(rows[0].x, 112.0f);
  EXPECT_FLOAT_EQ(rows[2].z, 57.6f);
  EXPECT_FLOAT_EQ(rows[0].w, 1812.5f);
  EXPECT_FLOAT_EQ(rows[1].w, 2036.58f);
  EXPECT_FLOAT_EQ(rows[2].w, 1416.825f);
  // Blue tells the tints apart best: 1 for tint 0 against about 0.43 for the warm one.
  EXPECT_FLOAT_EQ(Diffuse().z, 1.0f);

  plane_.SetHidden();
  const std::size_t hidden = StartLog();
  plane_.Draw(frame_);
  EXPECT_EQ(Log().CountSince(hidden), 0u);
}

// While a blend is pending GetTint still gives the old tint and TargetTint the new one. Asking for
// the tint already shown starts nothing, and a length of 0 switches at once.
TEST_F(FarViewPlaneTest, TintsSwitchAtOnceOrBlendOverDrawnFrames) {
  struct Case {
    std::int32_t from;
    std::int32_t index;
    std::uint32_t frames;
    std::int32_t tint;
    std::int32_t target;
    std::uint32_t length;
  };
  const Case cases[] = {
      {0, 1, 30, 0, 1, 30},
      {0, 0, 30, 0, kNoFarPlaneTint, 0},
      {0, 1, 0, 1, kNoFarPlaneTint, 0},
      {1, 0, 5, 1, 0, 5},
  };
  for (const Case& c : cases) {
    // The first case leaves a blend to tint 1 pending and the second expects none, so each case
    // starts from a rebuilt plane.
    ASSERT_TRUE(plane_.Build(&field_, &resources_));
    plane_.SetTint(c.from, 0);
    plane_.SetTint(c.index, c.frames);
    EXPECT_EQ(plane_.GetTint(), c.tint) << c.index << " " << c.frames;
    EXPECT_EQ(plane_.TargetTint(), c.target) << c.index << " " << c.frames;
    EXPECT_EQ(plane_.TransitionLength(), c.length) << c.index << " " << c.frames;
    EXPECT_EQ(plane_.TransitionFrame(), 0u);
  }
}

TEST_F(FarViewPlaneTest, ATransitionAdvancesOnlyWhileTheQuadIsDrawn) {
  plane_.SetTint(1, 30);
  plane_.SetHidden();
  // 40 draws would outlast the 30-frame blend if hidden draws counted.
  for (int k = 0; k < 40; ++k) plane_.Draw(frame_);
  EXPECT_EQ(plane_.TransitionFrame(), 0u);
  plane_.SetVisible();
  // The sixteenth draw shows 15/30, since a draw blends by the frames counted before it. Blue is
  // then (1 + 0.427) / 2, about 0.714.
  for (int k = 0; k < 16; ++k) plane_.Draw(frame_);
  // The sixteenth frame is half way.
  const Vector4 mid = Diffuse();
  EXPECT_NEAR(mid.x, (1.0f + 0.8901961f) / 2, 1e-6f);
  EXPECT_NEAR(mid.z, (1.0f + 0.42745098f) / 2, 1e-6f);
  // Draws 17 to 29, one short of the full length, so the old tint is still the current one.
  for (int k = 16; k < 29; ++k) plane_.Draw(frame_);
  EXPECT_EQ(plane_.GetTint(), 0);
  EXPECT_EQ(plane_.TransitionLength(), 30u);
  // The thirtieth draw completes the blend and clears the target and length. The full warm colour
  // is checked on the draw after it.
  plane_.Draw(frame_);
  EXPECT_EQ(plane_.GetTint(), 1);
  EXPECT_EQ(plane_.TargetTint(), kNoFarPlaneTint);
  EXPECT_EQ(plane_.TransitionLength(), 0u);
  plane_.Draw(frame_);
  EXPECT_NEAR(Diffuse().z, 0.42745098f, 1e-6f);
}

}  // namespace
