// The sea planes on the recording device: the rectangle table from both terrains (and its
// bound), the floor and surface meshes, the patch's shore fade and its fading in and out, the
// two draws and a device reset.
#include "game/map/layers/sea_plane_layer.h"

#include <gtest/gtest.h>

#include "fixtures/map/terrain_builder.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/game/map/layers/water_layers_test_stage.h"

namespace {

using water_layers_test::DrawsSince;
using water_layers_test::StreamContents;

// Ground heights use the same factor of 0.165: a vertex height of 0 lies below this level, and one
// of 40 stands at 6.6, above it.
constexpr float kSeaTestLevel = (23 + 0.075f) * 165.0f * 0.001f;  // 3.807375
// Recorded draws are lists of 64-bit words that begin with the operation, hence the cast.
constexpr std::uint64_t kSeaIndexedDraw = std::uint64_t(gfx9::Op::kDrawIndexedPrimitive);

// The main terrain's exclusion rectangles as the campaign map has them, in blocks.
constexpr TerrainRect kSeaMainRects[8] = {{0, 0, 15, 9},   {15, 0, 39, 9},   {42, 14, 48, 24},
                                          {6, 21, 18, 24}, {22, 21, 28, 24}, {39, 18, 42, 24},
                                          {4, 9, 15, 11},  {17, 9, 27, 12}};

class SeaPlaneLayerTest : public water_layers_test::WaterLayersTest {
 protected:
  void SetUp() override {
    WaterLayersTest::SetUp();
    // Ground at 0 (under the sea level) but dry from column 512 on in the patch's window
    // (columns 507..514): the window's columns 0..4 are wet, 5..7 dry.
    for (std::uint32_t z = 480; z <= 495; ++z) {
      // The raised block reaches past the patch's window, whose rows begin at 483, on the dry side
      // and in both row directions, so the shore runs straight along one column.
      for (std::uint32_t x = 512; x <= 520; ++x) main_.Vertex(x, z).height = 40;
    }
    // This is the terrain's first vertex; the floor's draw test expects its height, 10 x 0.165, in
    // a shader constant.
    main_.Vertex(0, 0).height = 10;
    // The order matters: the rectangles take places 6 to 13 of the table in the order they are
    // excluded here.
    for (const TerrainRect& r : kSeaMainRects) main_.Exclude(r);
    second_.Origin(1000.0f, -400.0f);
  }
  // The layer goes first because it was built on the two fields and on the stage's resources,
  // which the base class tears down last.
  void TearDown() override {
    layer_.Release();
    mainField_.Release();
    secondField_.Release();
    WaterLayersTest::TearDown();
  }
  // The descriptions are taken here and not in SetUp, so a test can still add exclusions to either
  // terrain before it calls this. A failed ASSERT leaves only this helper, not the test.
  void Build() {
    mainDesc_ = main_.Desc();
    secondDesc_ = second_.Desc();
    ASSERT_EQ(mainField_.Init(mainDesc_), 1);
    ASSERT_EQ(secondField_.Init(secondDesc_), 1);
    // The transform must be set before the layer is built, since the floor's second coordinates
    // are worked out from it. Across the second terrain u runs from 0.25 up to 0.30419922 and v
    // from 0.5 down to 0.40283203.
    secondField_.SetUvTransform(0.25f, 0.5f, 0.30419922f, 0.40283203f);
    ASSERT_EQ(layer_.Build(&mainField_, &secondField_, &resources_), 1);
  }
  // The expected number of draws is read from the shader itself. Tests call this before they mark
  // the log, so the Begin here does not fall into the part they examine.
  std::uint32_t Passes(std::size_t slot) {
    EXPECT_TRUE(resources_.shaders[slot]->Begin());
    return resources_.shaders[slot]->GetPassCount();
  }
  // The alpha is the top byte of the packed colour. The patch has eight vertices per row, so row
  // must be 0 to 7.
  std::vector<std::uint32_t> PatchAlphaRow(std::uint32_t row) {
    const auto v = StreamContents<SeaSurfaceVertex>(layer_.PatchVertices(), kSeaPatchVertices);
    std::vector<std::uint32_t> out;
    for (std::uint32_t c = 0; c < kSeaPatchSide; ++c) out.push_back(v[row * 8 + c].colour >> 24);
    return out;
  }

  fixtures::TerrainBuilder main_{544, 512, 32};
  fixtures::TerrainBuilder second_{64, 32, 32};
  TerrainDesc mainDesc_;
  TerrainDesc secondDesc_;
  CTerrainHeightField mainField_;
  CTerrainHeightField secondField_;
  CSeaPlaneLayer layer_;
};

TEST_F(SeaPlaneLayerTest, TheRectanglesFrameTheMapAndTakeBothTerrainsExclusions) {
  // Six frame rectangles and the main terrain's eight leave three places, which these exclusions
  // fill exactly.
  second_.Exclude({0, 0, 1, 1}).Exclude({1, 0, 2, 1}).Exclude({0, 0, 2, 1});
  Build();
  const SeaRectTable& r = layer_.Rects();
  // W = D = 1024 x 2.5; the main terrain spans 1360 x 1280, the second 1000..1160 x -400..-320.
  const Rect2 expected[] = {
      {-2560, -2560, 1000, 0},  {1160, -2560, 3920, 0},    {-2560, 0, 0, 1280},
      {1360, 0, 3920, 1280},    {-2560, 1280, 3920, 3840}, {1000, -2560, 1160, -400},
      {0, 0, 1200, 720},        {1200, 0, 3120, 720},      {3360, 1120, 3840, 1920},
      {480, 1680, 1440, 1920},  {1760, 1680, 2240, 1920},  {3120, 1440, 3360, 1920},
      {320, 720, 1200, 880},    {1360, 720, 2160, 960},    {1000, -400, 1080, -320},
      {1080, -400, 1160, -320}, {1000, -400, 1160, -320}};
  // Blocks are 32 cells of 2.5, or 80 units: the main rectangle {42, 14, 48, 24} becomes {3360,
  // 1120, 3840, 1920}. The second terrain's are shifted by its origin, so its block 0, 0 starts at
  // (1000, -400). Rectangles 0 and 1 leave a gap from x = 1000 to 1160, which rectangle 5 fills up
  // to the second terrain's edge.
  for (std::uint32_t i = 0; i < kSeaRectCount; ++i) EXPECT_EQ(r[i], expected[i]) << i;
  EXPECT_EQ(layer_.TextureOrigin(), (Vec2{-2560, -2560}));
}

TEST_F(SeaPlaneLayerTest, RectanglesPastTheTableAreLeftOut) {
  for (std::int32_t k = 0; k < 5; ++k) second_.Exclude({k, 0, k + 1, 1});
  Build();
  // Place 16 is the last one. The exclusion with k = 2 takes it, starting at 1000 + 2 x 80 = 1160;
  // those with k = 3 and 4 are dropped.
  EXPECT_EQ(layer_.Rects()[16], (Rect2{1160, -400, 1240, -320}));  // the third of five
  EXPECT_EQ(layer_.SurfaceVertexCount(), 68u);
}

TEST_F(SeaPlaneLayerTest, TheFloorIsGrownAndTexturedPerRectangle) {
  second_.Exclude({0, 0, 1, 1}).Exclude({1, 0, 2, 1}).Exclude({0, 0, 2, 1});
  Build();
  EXPECT_EQ(layer_.FloorVertexCount(), 68u);
  // Seventeen quads of four indices make 68, and the sixteen joins between them add two each, 100
  // in all.
  EXPECT_EQ(layer_.FloorIndexCount(), 100u);
  const auto v = StreamContents<SeaFloorVertex>(layer_.FloorVertices(), 68);
  // Rectangle 0, grown by 0.1, at height 0, with the fixed second coordinates.
  EXPECT_FLOAT_EQ(v[0].position[0], -2560.1f);
  EXPECT_FLOAT_EQ(v[0].position[1], 0.0f);
  EXPECT_FLOAT_EQ(v[3].position[2], 0.1f);
  EXPECT_EQ(v[0].normal[1], FloatToHalf(1.0f));
  EXPECT_EQ(v[0].tangent[2], FloatToHalf(-1.0f));
  // The first coordinates repeat every 40 units, counted from the texture origin at -2560. The
  // growth of 0.1 puts this corner slightly below 0.
  EXPECT_EQ(v[0].uv0[0], FloatToHalf((-2560.0f - 0.1f + 2560.0f) / 40.0f));
  EXPECT_EQ(v[1].uv1[0], FloatToHalf(0.02f));
  EXPECT_EQ(v[2].uv1[1], FloatToHalf(0.02f));
  // Rectangle 7 maps onto the main terrain's texture, kept off its edge texels.
  EXPECT_EQ(v[28].uv1[0], FloatToHalf((1200.0f - 0.1f) / 3840.0f));
  // The rectangle starts at 0 and is grown to -0.1, which would give a negative coordinate; it is
  // held at the lower limit instead.
  EXPECT_EQ(v[28].uv1[1], FloatToHalf(1.0f / 1536.0f));
  // Rectangle 14 onto the second terrain's, through its uv transform.
  const float fx = (1080.0f + 0.1f - 1000.0f) / 160.0f;
  // The grown corner gives 80.1 / 80, a little over 1. The expected value follows the transform
  // past its end and is not clamped, unlike the main terrain's coordinate above.
  const float fy = (-320.0f + 0.1f + 400.0f) / 80.0f;
  EXPECT_EQ(v[59].uv1[0], FloatToHalf((1 - fx) * 0.25f + fx * 0.30419922f));
  EXPECT_EQ(v[59].uv1[1], FloatToHalf((1 - fy) * 0.5f + fy * 0.40283203f));
}

TEST_F(SeaPlaneLayerTest, TheSurfaceLiesAtSeaLevelInOneStrip) {
  Build();
  // No exclusions are set on the second terrain here, so three places of the table stay unused.
  // The mesh still holds four vertices for each place, and its size does not depend on how many
  // are filled.
  EXPECT_EQ(layer_.SurfaceVertexCount(), 68u);
  EXPECT_EQ(layer_.SurfaceIndexCount(), 100u);
  EXPECT_FLOAT_EQ(layer_.SeaLevel(), kSeaTestLevel);
  const auto v = StreamContents<SeaSurfaceVertex>(layer_.SurfaceVertices(), 68);
  // The surface is not grown as the floor is: the corner lies at exactly -2560.
  EXPECT_FLOAT_EQ(v[0].position[0], -2560.0f);
  EXPECT_FLOAT_EQ(v[5].position[1], kSeaTestLevel);
  EXPECT_EQ(v[9].colour, 0xFFFFFFFFu);
  const std::size_t mark = StartLog();
  layer_.Draw(frame_);
  // The words are the operation, the primitive type (5, a triangle strip), base vertex, lowest
  // vertex, vertex count, first index and primitive count. A strip of 100 indices has 98
  // triangles.
  EXPECT_EQ(DrawsSince(Log(), mark)[0],
            (std::vector<std::uint64_t>{kSeaIndexedDraw, 5, 0, 0, 68, 0, 98}));
}

TEST_F(SeaPlaneLayerTest, ThePatchFadesTowardsTheShore) {
  Build();
  EXPECT_EQ(layer_.PatchVertexCount(), 0u);
  layer_.ShowPatch(true);
  EXPECT_EQ(layer_.PatchVertexCount(), 64u);
  // Seven strips of 16 indices make 112, and six joins of two make up the rest.
  EXPECT_EQ(layer_.PatchIndexCount(), 124u);
  // Wet columns 0..4, dry 5..7: 0.4 of the level next to the shore, 0.8 two steps off, full
  // where no dry sample lies in the search window.
  const std::vector<std::uint32_t> alphas{255, 255, 255, 204, 102, 0, 0, 0};
  // 0.4 x 255 = 102 and 0.8 x 255 = 204. The shore runs along a column, so the first, a middle and
  // the last row must agree.
  for (std::uint32_t row : {0u, 3u, 7u}) EXPECT_EQ(PatchAlphaRow(row), alphas) << row;
  const auto v = StreamContents<SeaSurfaceVertex>(layer_.PatchVertices(), 64);
  // Vertex 9 is column 1 of row 1, so the window starts at column 507 and row 483.
  EXPECT_FLOAT_EQ(v[9].position[0], 2.5f * 508);
  EXPECT_FLOAT_EQ(v[9].position[1], kSeaTestLevel);
  EXPECT_FLOAT_EQ(v[9].position[2], 2.5f * 484);
  const auto i = StreamContents<std::uint16_t>(layer_.PatchIndices(), 124);
  EXPECT_EQ(std::vector<std::uint16_t>(i.begin(), i.begin() + 4),
            (std::vector<std::uint16_t>{0, 8, 1, 9}));
  // Index 15 ends the first strip. Repeating vertex 15 and then doubling vertex 8 makes triangles
  // without area that lead to the start of the next row.
  EXPECT_EQ(std::vector<std::uint16_t>(i.begin() + 15, i.begin() + 19),
            (std::vector<std::uint16_t>{15, 15, 8, 8}));
  EXPECT_EQ(i[123], 63);
}

TEST_F(SeaPlaneLayerTest, ShowingWithoutImmediateRebuildsOnTheNext101UpdatesOnly) {
  Build();
  // Without the immediate flag the call only starts the fade; the patch gets its vertices with the
  // first Update.
  layer_.ShowPatch(false);
  EXPECT_EQ(layer_.PatchVertexCount(), 0u);
  layer_.Update();
  EXPECT_EQ(layer_.PatchVertexCount(), 64u);
  EXPECT_EQ(PatchAlphaRow(0)[0], 2u);  // trunc(0.01 x 255)
  // A hundred steps of 0.01 in single precision add up to slightly less than 1, so the alpha is
  // still cut to 254. The 101st step reaches the end and is held at exactly 1.
  for (int k = 1; k < 100; ++k) layer_.Update();
  EXPECT_LT(layer_.FadeLevel(), 1.0f);
  EXPECT_EQ(PatchAlphaRow(0)[0], 254u);
  layer_.Update();
  EXPECT_EQ(layer_.FadeLevel(), 1.0f);
  EXPECT_EQ(PatchAlphaRow(0)[0], 255u);
  layer_.Update();
  EXPECT_EQ(layer_.FadeLevel(), 1.0f);

  layer_.HidePatch(false);
  // The way down behaves alike: after a hundred steps a small remainder is left and the patch is
  // still there. The next step sets the level to 0 and empties the patch.
  for (int k = 0; k < 100; ++k) layer_.Update();
  EXPECT_GT(layer_.FadeLevel(), 0.0f);
  EXPECT_EQ(layer_.PatchVertexCount(), 64u);
  layer_.Update();
  EXPECT_EQ(layer_.FadeLevel(), 0.0f);
  EXPECT_EQ(layer_.PatchVertexCount(), 0u);
  layer_.ShowPatch(true);
  // The immediate form empties the patch in the call itself, with no Update needed.
  layer_.HidePatch(true);
  EXPECT_EQ(layer_.PatchIndexCount(), 0u);
}

TEST_F(SeaPlaneLayerTest, TheMainPassDrawsTheSurfaceThenThePatchInEachPass) {
  Build();
  const std::uint32_t passes = Passes(stage_shader_slot::kWater);
  std::size_t mark = StartLog();
  layer_.Draw(frame_);
  // While the patch is hidden, each pass issues the surface's draw alone.
  EXPECT_EQ(DrawsSince(Log(), mark).size(), passes);
  layer_.ShowPatch(true);
  mark = StartLog();
  layer_.Draw(frame_);
  const auto draws = DrawsSince(Log(), mark);
  ASSERT_EQ(draws.size(), 2 * passes);
  // The patch's draw comes directly after the surface's in the same pass; the surface is not drawn
  // in every pass first. Its 124 indices give 122 triangles.
  EXPECT_EQ(draws[1], (std::vector<std::uint64_t>{kSeaIndexedDraw, 5, 0, 0, 64, 0, 122}));
  EXPECT_EQ(frame_.currentShader, resources_.shaders[stage_shader_slot::kWater]);
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE), 1u);
  // With a reference of 0, a greater test drops just the pixels whose alpha is 0, such as the
  // patch's dry end.
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHAFUNC), 5u);  // greater
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHAREF), 0u);
}

TEST_F(SeaPlaneLayerTest, TheFloorDrawsInThePrePassAtTheFirstGroundHeight) {
  Build();
  const std::uint32_t passes = Passes(stage_shader_slot::kSeaFloor);
  const std::size_t mark = StartLog();
  layer_.DrawFloor(frame_);
  const auto draws = DrawsSince(Log(), mark);
  ASSERT_EQ(draws.size(), passes);
  EXPECT_EQ(draws[0], (std::vector<std::uint64_t>{kSeaIndexedDraw, 5, 0, 0, 68, 0, 98}));
  EXPECT_EQ(frame_.currentShader, resources_.shaders[stage_shader_slot::kSeaFloor]);
  // The height comes from the main terrain's first vertex, set to 10 in SetUp, while the floor's
  // own vertices stay at height 0.
  EXPECT_FLOAT_EQ(manager_->BoneStorage()[1].w, 10 * 0.165f);
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE), 0u);
}

TEST_F(SeaPlaneLayerTest, AResetRemakesEveryStreamOnceAndTheNextFrameDrawsTheSame) {
  Build();
  std::size_t mark = StartLog();
  layer_.DrawFloor(frame_);
  layer_.Draw(frame_);
  // These draws are taken with the patch hidden, the state in which the layer also comes back
  // after a reset.
  const auto before = DrawsSince(Log(), mark);

  layer_.InvalidateDeviceObjects();
  EXPECT_EQ(layer_.SurfaceVertices(), nullptr);
  EXPECT_EQ(layer_.PatchVertices(), nullptr);
  mark = StartLog();
  layer_.DrawFloor(frame_);
  layer_.Draw(frame_);
  // Between the two reset calls drawing must be harmless: without streams neither function issues
  // a draw.
  EXPECT_TRUE(DrawsSince(Log(), mark).empty());

  layer_.ShowPatch(true);  // no streams: nothing to draw
  EXPECT_EQ(layer_.PatchVertexCount(), 0u);
  mark = StartLog();
  layer_.RestoreDeviceObjects();
  // The floor, the surface and the patch each have one vertex and one index stream.
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateVertexBuffer), 3u);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateIndexBuffer), 3u);
  // The ShowPatch call made during the reset is not remembered, so the next frame again draws
  // without the patch.
  EXPECT_EQ(layer_.FadeLevel(), 0.0f);
  EXPECT_FALSE(layer_.FadeTarget());
  mark = StartLog();
  layer_.DrawFloor(frame_);
  layer_.Draw(frame_);
  EXPECT_EQ(DrawsSince(Log(), mark), before);
}

TEST_F(SeaPlaneLayerTest, StreamsThatCannotBeMadeLeaveTheirMeshOut) {
  // The lambda captures nothing, so it can serve as a plain function for the hook. A negative
  // result means failure.
  const auto fail = [](void**, const obgl::S_DX9_GD_HOOK_PARAMS&, uintptr_t) -> gfx9::HRESULT {
    return -1;
  };
  // The hook must be in place before Build, which creates the streams. Only vertex streams are
  // made to fail, yet the index counts are 0 as well: a mesh lacking one stream is left out whole.
  device_->SetCreationHook(obgl::CreationHookSlot::VertexStream, fail, 0);
  Build();
  EXPECT_EQ(layer_.SurfaceVertexCount(), 0u);
  EXPECT_EQ(layer_.FloorIndexCount(), 0u);
  layer_.ShowPatch(true);
  EXPECT_EQ(layer_.PatchVertexCount(), 0u);
  const std::size_t mark = StartLog();
  layer_.DrawFloor(frame_);
  layer_.Draw(frame_);
  EXPECT_TRUE(DrawsSince(Log(), mark).empty());
}

TEST_F(SeaPlaneLayerTest, TheLightingWordsAndTheSurfacesColourScale) {
  Build();
  // The quality flag adds 0x100 to the floor's lighting word. The loop ends with the flag true, so
  // the surface's word below is read with it set.
  for (const bool quality : {false, true}) {
    frame_.qualityFlag = quality;
    layer_.DrawFloor(frame_);
    EXPECT_EQ(manager_->ColorSourceWord(), quality ? 0x111u : 0x11u);
  }
  frame_.waterVector = {0.5f, 0.75f, 1.0f, 0.6f};
  frame_.camera.eye = {100, 714.7f, 120, 1};  // half way through the detail fade
  layer_.Draw(frame_);
  EXPECT_EQ(manager_->ColorSourceWord(), 0x102u);
  const float* diffuse =
      manager_->Builtin(obgl::BuiltinBlock::Material)->Slot(obgl::material_slot::cDiff).value.f;
  EXPECT_FLOAT_EQ(diffuse[1], 0.75f);
  // The alpha is the water vector's 0.6 scaled by the half-way fade, 0.3, while the colour parts
  // such as 0.75 pass through unscaled. The tolerance allows for the fade being worked out from
  // the eye's position.
  EXPECT_NEAR(diffuse[3], 0.3f, 1e-4f);
}

}  // namespace
