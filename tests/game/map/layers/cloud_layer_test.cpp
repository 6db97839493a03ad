// The cloud layer over the engine's cloud plane and its shader: the plane's texture by weather,
// its scroll, tint, opacity and placement, and the zoom levels it is drawn at.
#include "game/map/layers/cloud_layer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/scenery/cloud_plane.h"
#include "fixtures/map/terrain_builder.h"
#include "tests/game/map/layers/sky_layer_support.h"

namespace {

// Each test fills archives_ through OpenArchives and then drives layer_ by hand. archives_ is
// declared before layer_, so the layer is destroyed first and can't outlive the files it was made
// from.
class CloudLayerTest : public sky_test::SkyLayerTest {
 protected:
  // Swaps the archive set in the middle of a test. The layer is released first, and the old set is
  // destroyed before the new one is built: assigning make_unique straight over it would have both
  // alive at once. A failed ASSERT returns from this helper alone, so the test body would still
  // run on.
  void OpenArchives(const std::map<std::uint32_t, fixtures::Bytes>& files) {
    layer_.Release();
    archives_.reset();
    archives_ = std::make_unique<sky_test::LayerArchives>(files);
    ASSERT_TRUE(archives_->ok());
  }
  void TearDown() override {
    layer_.Release();
    archives_.reset();
    SkyLayerTest::TearDown();
  }
  std::unique_ptr<sky_test::LayerArchives> archives_;
  CloudLayer layer_;
};

TEST_F(CloudLayerTest, CreateMakesTheClearWeatherPlaneAndTheShader) {
  OpenArchives(sky_test::DefaultLayerFiles());
  ASSERT_TRUE(layer_.Create(resources_));
  ASSERT_NE(layer_.Plane(), nullptr);
  ASSERT_NE(layer_.Shader(), nullptr);
  const obgl::S_CLOUD_PLANE_PARAMS& params = layer_.Plane()->Parameters();
  EXPECT_EQ(params.columns, 32u);
  EXPECT_EQ(params.rows, 32u);
  EXPECT_EQ(params.layers, 2u);
  EXPECT_EQ(params.domeRadius, 2400.0f);
  // 32 columns of 250 make 8000, so -4000 centres the plane on x = 0 until Update places it over a
  // terrain.
  EXPECT_EQ(params.originX, -4000.0f);
  EXPECT_EQ(params.cellDepth, 250.0f);
  EXPECT_EQ(layer_.Plane()->Layer(0).scale[0], 2.0f);
  EXPECT_EQ(layer_.Plane()->Layer(1).scale[1], 16.0f);
}

// Each case removes one file, so whether a plane exists after the reload shows which file that
// weather reads.
TEST_F(CloudLayerTest, TheWeatherChoosesTheTexture) {
  struct Case {
    const char* what;
    std::uint32_t missing;  // the file the archives lack
    std::uint32_t weather;
    bool plane;
  };
  const Case cases[] = {
      {"rain reads 1310", 1309, 2, true},    {"snow reads 1310", 1309, 3, true},
      {"clear reads 1309", 1310, 0, true},   {"cloudy reads 1309", 1310, 1, true},
      {"rain without 1310", 1310, 2, false}, {"cloudy without 1309", 1309, 1, false},
  };
  for (const Case& c : cases) {
    std::map<std::uint32_t, fixtures::Bytes> files = sky_test::DefaultLayerFiles();
    files.erase(c.missing);
    OpenArchives(files);
    // The result is ignored on purpose, as some cases lack the clear-weather file. Rain without
    // 1309 has to gain its plane in ReloadForWeather, while rain without 1310 has to lose the one
    // made here.
    layer_.Create(resources_);  // the stage set-up, before any weather
    frame_.weather = c.weather;
    layer_.ReloadForWeather(frame_);
    EXPECT_EQ(layer_.Plane() != nullptr, c.plane) << c.what;
    if (layer_.Plane()) {
      EXPECT_EQ(layer_.Plane()->Layer(1).scale[0], 16.0f) << c.what;
    }
  }
  // A weather index past the four keeps the plane.
  OpenArchives(sky_test::DefaultLayerFiles());
  ASSERT_TRUE(layer_.Create(resources_));
  frame_.weather = 2;
  layer_.ReloadForWeather(frame_);
  const obgl::CCloudPlane* plane = layer_.Plane();
  ASSERT_NE(plane, nullptr);
  frame_.weather = 5;
  layer_.ReloadForWeather(frame_);
  // The same pointer as before the call: the rain plane is neither dropped nor replaced.
  EXPECT_EQ(layer_.Plane(), plane);
}

TEST_F(CloudLayerTest, UpdateTintsScrollsAndCentresThePlaneOverTheTerrain) {
  OpenArchives(sky_test::DefaultLayerFiles());
  ASSERT_TRUE(layer_.Create(resources_));
  fixtures::TerrainBuilder terrain(1536, 768);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(terrain.Desc()), 1);
  // Three seconds at 0.2 would take the opacity from 1 to 0.4, past the target. The fade has to
  // stop at 0.5, which is why the opacity below is compared exactly.
  layer_.Update(3.0f, field);
  const obgl::CCloudPlane& plane = *layer_.Plane();
  EXPECT_FLOAT_EQ(plane.Colour()[0], 0.85f);
  EXPECT_FLOAT_EQ(plane.Colour()[1], 0.875f);
  EXPECT_FLOAT_EQ(plane.Colour()[2], 0.9f);
  EXPECT_EQ(plane.Colour()[3], 1.0f);
  EXPECT_EQ(plane.TargetOpacity(), 0.5f);
  EXPECT_EQ(plane.Opacity(), 0.5f);  // 0.2 a second for three seconds: down from 1 to the target
  // 1536 x 768 cells of 2.5 are 3840 x 1920: the 8000-wide plane starts at (-2080, -3040).
  EXPECT_EQ(plane.Parameters().originX, -2080.0f);
  EXPECT_EQ(plane.Parameters().originZ, -3040.0f);
  EXPECT_EQ(plane.BaseHeight(), 0.0f);
  EXPECT_FLOAT_EQ(plane.DomeTop(), 0.12f * 2400.0f);
  // cos 30 x 0.3 over the plane's 8000, times each layer's repeat (the second at half speed).
  const float c = 0.8660254f * 0.3f / 8000.0f;
  EXPECT_NEAR(plane.Layer(0).velocity[0], c * 2.0f, 1e-9f);
  EXPECT_NEAR(plane.Layer(1).velocity[0], 0.5f * c * 16.0f, 1e-9f);
  EXPECT_EQ(plane.Layer(1).velocity[1], 0.0f);
  // The offsets move against the velocity.
  EXPECT_NEAR(plane.Layer(0).offset[0], -3.0f * c * 2.0f, 1e-8f);
}

TEST_F(CloudLayerTest, ThePlaneIsDrawnUpToZoomLevelFourWithDepthWritesOff) {
  OpenArchives(sky_test::DefaultLayerFiles());
  ASSERT_TRUE(layer_.Create(resources_));
  struct Case {
    bool controller;
    std::int32_t zoom;
    bool drawn;
  };
  // Zoom 4 is the last level drawn and 5 the first refused. Without a camera controller even zoom
  // 0 draws nothing.
  for (const Case& c :
       {Case{true, 5, false}, Case{true, 4, true}, Case{true, 0, true}, Case{false, 0, false}}) {
    frame_.hasCameraController = c.controller;
    frame_.zoomLevel = c.zoom;
    const std::size_t mark = Log().Mark();
    layer_.Draw(frame_);
    if (!c.drawn) {
      // A refused draw leaves no device call at all, not even a render state.
      EXPECT_EQ(Log().CountSince(mark), 0u) << c.zoom;
      continue;
    }
    // The plane's 32 x 32 strip.
    const gfx9::Call* draw = nullptr;
    for (const gfx9::Call& call : Log().CallsSince(mark))
      if (call.op == gfx9::Op::kDrawIndexedPrimitive) draw = &call;
    ASSERT_NE(draw, nullptr) << c.zoom;
    // A grid of 32 x 32 cells has 33 x 33 = 1089 corner vertices, and a strip of n indices makes n
    // - 2 triangles.
    EXPECT_EQ(draw->Arg(3), 33u * 33u);
    EXPECT_EQ(draw->Arg(5), layer_.Plane()->IndexCount() - 2);
    // These states are read once Draw has returned, so they are what the layer leaves behind for
    // whatever draws next.
    EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE), gfx9::D3DCULL_CW);
    EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE), 0u);
  }
}

// Create can fail half way: without 637 it returns false with the plane made and the shader null.
// Draw has to cope with that state.
TEST_F(CloudLayerTest, WithoutItsFilesTheLayerStaysEmptyAndDrawsNothing) {
  std::map<std::uint32_t, fixtures::Bytes> files = sky_test::DefaultLayerFiles();
  files.erase(637);
  OpenArchives(files);
  EXPECT_FALSE(layer_.Create(resources_));
  EXPECT_NE(layer_.Plane(), nullptr);
  EXPECT_EQ(layer_.Shader(), nullptr);
  layer_.Draw(frame_);  // nothing to draw with
  fixtures::TerrainBuilder terrain(64, 32);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(terrain.Desc()), 1);
  // Released before Update so that Update runs with no plane to scroll or place.
  layer_.Release();
  layer_.Update(3.0f, field);  // no plane: skipped
  EXPECT_EQ(layer_.Plane(), nullptr);
}

}  // namespace
