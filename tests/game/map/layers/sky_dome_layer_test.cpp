// The sky dome layer on the recording device: the dome's band weights and haze alphas, its
// one strip, the cross-fade between sky states and its haze colour, the far camera, the sun
// sprites of each pass and their elevation extent, a device reset, and where the dome hides the
// backdrop behind it.
#include "game/map/layers/sky_dome_layer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx/streams.h"
#include "engine/scene/camera.h"
#include "fixtures/map/terrain_builder.h"
#include "tests/game/map/layers/sky_layer_support.h"

namespace {

using sky_test::LayerArchives;

float SkyHalfToFloat(std::uint16_t h) {
  const std::uint32_t sign = (h & 0x8000u) << 16;
  const std::uint32_t exponent = h >> 10 & 0x1F;
  const std::uint32_t mantissa = h & 0x3FF;
  if (exponent == 0) return (sign ? -1.0f : 1.0f) * std::ldexp(float(mantissa), -24);
  return std::bit_cast<float>(sign | (exponent + 112) << 23 | mantissa << 13);
}

struct DomeArrays {
  std::vector<SkyVertex> positions = std::vector<SkyVertex>(kSkyDomeVertexCount);
  std::vector<std::uint32_t> colours = std::vector<std::uint32_t>(kSkyDomeVertexCount);
  std::vector<std::uint32_t> haze = std::vector<std::uint32_t>(kSkyDomeVertexCount);
  DomeArrays() { BuildSkyDomeVertices(positions.data(), colours.data(), haze.data()); }
};

TEST(SkyDomeGeometry, TheBandAndTheHazeFadeAboveTheHorizon) {
  const DomeArrays dome;
  // Row 43 lies 0.4167 degrees above the horizon: band 1 - 0.4167 / 10, haze alpha
  // trunc(255 x (1 - 0.4167 / 2)).
  const SkyVertex& v43 = dome.positions[43 * kSkyDomeColumns + 5];
  EXPECT_NEAR(SkyHalfToFloat(v43.v), 0.9583f, 0.001f);
  EXPECT_EQ(dome.haze[43 * kSkyDomeColumns + 5] >> 24, 201u);
  for (std::uint32_t h = 0; h < kSkyDomeRows; ++h) {
    for (std::uint32_t j = 0; j < kSkyDomeColumns; ++j) {
      const std::uint32_t i = h * kSkyDomeColumns + j;
      EXPECT_EQ(dome.colours[i], 0xFFFFFFFFu);
      EXPECT_EQ(dome.haze[i] & 0x00FFFFFFu, 0x00FFFFFFu);
      const float radius = std::hypot(dome.positions[i].position[0], dome.positions[i].position[1],
                                      dome.positions[i].position[2]);
      EXPECT_NEAR(radius, 1.0f, 1e-4f) << h << " " << j;
      if (h >= 45) {  // below the horizon
        EXPECT_EQ(SkyHalfToFloat(dome.positions[i].v), 1.0f) << h;
        EXPECT_EQ(dome.haze[i] >> 24, 255u) << h;
      }
      if (h <= 38) {  // 10.8 degrees and up
        EXPECT_EQ(dome.positions[i].v, 0u) << h;
      }
    }
  }
  // Row 0 is the zenith, row 72 60 degrees down; column 0 faces +z, the band repeats five
  // times around.
  EXPECT_NEAR(dome.positions[0].position[1], 1.0f, 1e-4f);
  EXPECT_NEAR(dome.positions[72 * kSkyDomeColumns].position[1], -0.8660f, 1e-4f);
  EXPECT_NEAR(dome.positions[72 * kSkyDomeColumns].position[2], 0.5f, 1e-4f);
  EXPECT_EQ(SkyHalfToFloat(dome.positions[0].u), 5.0f);
  EXPECT_EQ(SkyHalfToFloat(dome.positions[36].u), 0.0f);
}

TEST(SkyDomeGeometry, OneStripJoinsTheRowsThroughDegenerateTriangles) {
  std::vector<std::uint16_t> indices(kSkyDomeIndexCount);
  BuildSkyDomeIndices(indices.data());
  const std::vector<std::uint16_t> head(indices.begin(), indices.begin() + 8);
  EXPECT_EQ(head, (std::vector<std::uint16_t>{37, 0, 38, 1, 38, 1, 39, 2}));
  // The end of row 0: its last quad, then the join to row 1.
  EXPECT_EQ(indices[143], 36);
  EXPECT_EQ(indices[144], 36);
  EXPECT_EQ(indices[145], 73);
  EXPECT_EQ(indices[146], 74);
  EXPECT_EQ(indices.back(), 71 * 37 + 36);
  for (std::uint16_t i : indices) EXPECT_LT(i, kSkyDomeVertexCount);
}

TEST(SkyDomeGeometry, TheHazeIsDrawnFromTheBandAboveItsFirstHazyRow) {
  const DomeArrays dome;
  std::vector<std::uint16_t> indices(kSkyDomeIndexCount);
  BuildSkyDomeIndices(indices.data());
  const std::uint32_t first = SkyHazeFirstIndex();
  ASSERT_EQ(first % kSkyDomeRowIndices, 0u);
  const std::uint32_t band = first / kSkyDomeRowIndices;
  // Row 43, 0.42 degrees above the horizon, is the first with haze: the strip from band 42 on.
  EXPECT_EQ(band, 42u);
  const auto alpha = [&dome](std::uint16_t vertex) { return dome.haze[vertex] >> 24; };
  // Every triangle of the strip before it is wholly clear; the first one drawn is not.
  for (std::uint32_t i = 0; i < first; ++i) EXPECT_EQ(alpha(indices[i]), 0u) << i;
  std::uint32_t hazy = 0;
  for (std::uint32_t i = first; i < first + kSkyDomeRowIndices; ++i) hazy += alpha(indices[i]);
  EXPECT_GT(hazy, 0u);
  // The strip's triangles keep their winding: it starts at an even index.
  EXPECT_EQ(first % 2, 0u);
}

TEST(SkyDomeGeometry, ASpriteQuadSpansItsExtentsAroundTheElevation) {
  SkyVertex quad[4];
  SkySpriteQuad(10.0f, 12.0f, 20.0f, quad);
  const auto elevation = [](const SkyVertex& v) {
    return std::asin(v.position[1]) * 180.0f / 3.1415927f;
  };
  const auto azimuth = [](const SkyVertex& v) {
    return std::atan2(v.position[0], v.position[2]) * 180.0f / 3.1415927f;
  };
  EXPECT_NEAR(elevation(quad[0]), 16.0f, 0.01f);
  EXPECT_NEAR(elevation(quad[3]), 4.0f, 0.01f);
  EXPECT_NEAR(azimuth(quad[0]), -10.0f, 0.01f);
  EXPECT_NEAR(azimuth(quad[1]), 10.0f, 0.01f);
  EXPECT_EQ(SkyHalfToFloat(quad[0].u), 1.0f);
  EXPECT_EQ(SkyHalfToFloat(quad[1].u), 0.0f);
  EXPECT_EQ(SkyHalfToFloat(quad[0].v), 1.0f);
  EXPECT_EQ(SkyHalfToFloat(quad[2].v), 0.0f);
}

class SkyDomeLayerTest : public sky_test::SkyLayerTest {
 protected:
  void SetUp() override {
    SkyLayerTest::SetUp();
    if (HasFatalFailure()) return;
    archives_ = std::make_unique<LayerArchives>(sky_test::DefaultLayerFiles());
    ASSERT_TRUE(archives_->ok());
    ASSERT_EQ(field_.Init(terrain_.Desc()), 1);
    frame_.camera.eye = {40, 30, -20, 1};
    frame_.camera.target = {40, 0, 20, 1};
  }
  void TearDown() override {
    layer_.Release();
    archives_.reset();
    SkyLayerTest::TearDown();
  }
  void Build() { layer_.Build(resources_, frame_, &field_); }
  // The indexed draws of one Draw of the pass.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> DrawOnce(std::uint32_t pass) {
    const std::size_t mark = Log().Mark();
    layer_.Draw(frame_, pass);
    return DrawsSince(mark);
  }

  std::unique_ptr<LayerArchives> archives_;
  fixtures::TerrainBuilder terrain_{64, 32};
  CTerrainHeightField field_;
  CStageSkyLayer layer_;
};

using SkyDraws = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
constexpr std::pair<std::uint64_t, std::uint64_t> kDomeDraw{2701, 10508};
// The haze from band 42 on: the strip's last 10,510 - 42 x 146 indices.
constexpr std::pair<std::uint64_t, std::uint64_t> kHazeDraw{2701, 4376};
constexpr std::pair<std::uint64_t, std::uint64_t> kSpriteDraw{4, 2};

TEST_F(SkyDomeLayerTest, TheFirstDrawEndsTheBuildsFadeAndDrawsTheDomeHazeAndHalo) {
  Build();
  EXPECT_TRUE(layer_.HasDome());
  EXPECT_EQ(layer_.TargetIndex(), 0);
  EXPECT_EQ(layer_.Fade(), 1.0f);
  // Pass 0 with the default parameters: the state dome, the haze dome, the halo alone.
  EXPECT_EQ(DrawOnce(0), (SkyDraws{kDomeDraw, kHazeDraw, kSpriteDraw}));
  EXPECT_EQ(layer_.CurrentIndex(), 0);
  EXPECT_EQ(layer_.TargetIndex(), -1);
  EXPECT_EQ(layer_.Fade(), 0.0f);
  // The state draw turns the fog off, the haze draw on; it is on after the draw.
  EXPECT_TRUE(manager_->FogSwitch());
  // Pass 1 (the water reflection) draws the glow and the halo; the disc never shows.
  EXPECT_EQ(DrawOnce(1), (SkyDraws{kDomeDraw, kHazeDraw, kSpriteDraw, kSpriteDraw}));
}

TEST_F(SkyDomeLayerTest, AFadeRunsOneHundredAndOneDrawsWithTheHazeBlended) {
  Build();
  layer_.Draw(frame_, 0);
  layer_.SetState(2);
  layer_.Draw(frame_, 0);
  layer_.Draw(frame_, 0);
  layer_.Draw(frame_, 0);
  // Three more draws than the fade from 2 to 5 needs to reach 0.5 when it starts now.
  layer_.SetState(5);
  EXPECT_EQ(layer_.CurrentIndex(), 0);  // a restart fades from the current state
  EXPECT_EQ(layer_.CurrentState(), (SkyState{1, 1, 1, 1, 0}));
  EXPECT_EQ(layer_.Fade(), 0.0f);
  int draws = 0;
  while (layer_.TargetIndex() != -1 && draws < 200) {
    if (std::fabs(layer_.Fade() - 0.5f) < 0.004f) {
      const SkyState haze = layer_.HazeState();
      // Halfway between state 0's haze (0.75, 0.75, 0.75, 0.75) and state 5's.
      EXPECT_NEAR(haze.r, 0.625f, 0.003f);
      EXPECT_NEAR(haze.b, 0.45f, 0.003f);
      EXPECT_EQ(haze.texture, -1);
    }
    // While the fade runs both states are drawn: two domes and the haze.
    const SkyDraws d = DrawOnce(0);
    if (layer_.TargetIndex() != -1 && layer_.Fade() > 0.0f) {
      EXPECT_EQ(d.size(), 4u);
    }
    ++draws;
  }
  // 101 draws blend the two states (in single precision the hundredth step leaves the fade
  // just below 1); the next one makes the target current.
  EXPECT_EQ(draws, 102);
  EXPECT_EQ(layer_.CurrentIndex(), 5);
  EXPECT_EQ(layer_.CurrentState().texture, 3);
}

TEST_F(SkyDomeLayerTest, TheHazeOfAFadeFromTwoToFiveAtHalfway) {
  Build();
  layer_.Draw(frame_, 0);
  layer_.SetState(2);
  for (int i = 0; i < 102; ++i) layer_.Draw(frame_, 0);  // the whole fade to 2
  ASSERT_EQ(layer_.CurrentIndex(), 2);
  layer_.SetState(5);
  for (int i = 0; i < 50; ++i) layer_.Draw(frame_, 0);
  ASSERT_NEAR(layer_.Fade(), 0.5f, 1e-4f);
  const SkyState haze = layer_.HazeState();
  EXPECT_NEAR(haze.r, 0.5f, 1e-4f);
  EXPECT_NEAR(haze.g, 0.5f, 1e-4f);
  EXPECT_NEAR(haze.b, 0.325f, 1e-4f);
  EXPECT_NEAR(haze.a, 0.75f, 1e-4f);
  // The current state fades out as the next fades in.
  EXPECT_NEAR(layer_.CurrentState().a + layer_.NextState().a, 1.0f, 0.011f);
}

TEST_F(SkyDomeLayerTest, AStateAboveSevenChangesNothing) {
  Build();
  layer_.Draw(frame_, 0);
  layer_.SetState(3);
  layer_.Draw(frame_, 0);
  const float fade = layer_.Fade();
  const SkyState current = layer_.CurrentState(), next = layer_.NextState();
  layer_.SetState(8);
  EXPECT_EQ(layer_.TargetIndex(), 3);
  EXPECT_EQ(layer_.Fade(), fade);
  EXPECT_EQ(layer_.CurrentState(), current);
  EXPECT_EQ(layer_.NextState(), next);
}

TEST_F(SkyDomeLayerTest, TheFogSwitchAppliesTheStoredFogAgainWhenItChanges) {
  manager_->SetFogType(1, 0);  // linear fog in the device's fog unit
  obgl::S_FOG fog;
  fog.type = 1;
  fog.start = 10.0f;
  fog.end = 100.0f;
  manager_->SetFog(fog);
  const auto fogEnable = [&] { return RS(gfx9::D3DRENDERSTATETYPE::D3DRS_FOGENABLE); };
  EXPECT_EQ(fogEnable(), 1u);
  manager_->SetFogSwitch(false);
  EXPECT_FALSE(manager_->FogSwitch());
  EXPECT_EQ(fogEnable(), 0u);
  manager_->SetFogSwitch(true);
  EXPECT_EQ(fogEnable(), 1u);
  const std::size_t mark = Log().Mark();
  manager_->SetFogSwitch(true);  // unchanged: nothing applied
  EXPECT_EQ(Log().CountSince(mark), 0u);
}

TEST_F(SkyDomeLayerTest, BeyondTheFarDistanceNothingIsDrawnButTheFadeRunsOn) {
  Build();
  layer_.Draw(frame_, 0);
  layer_.SetState(4);
  frame_.cameraDistance = 1176.5f;
  for (int i = 0; i < 101; ++i) EXPECT_TRUE(DrawOnce(1).empty());
  EXPECT_GE(layer_.Fade(), 1.0f);
  EXPECT_TRUE(DrawOnce(1).empty());
  EXPECT_EQ(layer_.CurrentIndex(), 4);
  EXPECT_EQ(layer_.TargetIndex(), -1);
  frame_.cameraDistance = 1176.0f;
  EXPECT_EQ(DrawOnce(0).size(), 3u);
}

TEST_F(SkyDomeLayerTest, TheGlowsElevationExtentFollowsTheCamerasPitch) {
  Build();
  struct Case {
    const char* what;
    Vector4 eye, target;
    float extent;
  };
  const Case cases[] = {
      {"looking straight down", {10, 50, 10, 1}, {10, 0, 10, 1}, 0.0f},
      // 12 x cos 10 / cos^2 55.
      {"looking level", {0, 5, 0, 1}, {0, 5, 30, 1}, 35.93f},
      {"standing on its target (no direction: level)", {3, 3, 3, 1}, {3, 3, 3, 1}, 35.93f},
  };
  for (const Case& c : cases) {
    obgl::S_CAMERA camera;
    camera.eye = c.eye;
    camera.target = c.target;
    EXPECT_NEAR(layer_.SpriteElevationExtent(1, camera), c.extent, 0.01f) << c.what;
    // The other sprites keep their size.
    EXPECT_EQ(layer_.SpriteElevationExtent(2, camera), 35.0f) << c.what;
  }
  // The rewritten glow spans its 12 degrees of azimuth whatever the pitch.
  frame_.camera.eye = {10, 50, 10, 1};
  frame_.camera.target = {10, 0, 10, 1};
  layer_.Draw(frame_, 1);
  SkyVertex quad[4];
  const void* data = layer_.SpritePositions(1)->Lock(0);
  std::memcpy(quad, data, sizeof(quad));
  layer_.SpritePositions(1)->Unlock();
  EXPECT_NEAR(quad[0].position[1], quad[2].position[1], 1e-5f);  // no elevation extent
  EXPECT_NEAR(std::atan2(quad[1].position[0], quad[1].position[2]) * 180.0f / 3.1415927f, 6.0f,
              0.01f);
}

TEST_F(SkyDomeLayerTest, TheDomeCentreMovesAQuarterTowardTheCameraAndFacesTheLight) {
  Build();
  // A 64 x 32 terrain of 2.5: 160 x 80 world units, its middle (80, 40). The eye at
  // (160, 0) clamps into the map: the centre lies a quarter of the map from the middle.
  frame_.camera.eye = {400, 30, 0, 1};
  frame_.mainLightDirection = {0, -1, -1, 0};  // the light comes from +z
  layer_.Draw(frame_, 0);
  const Matrix44& m = layer_.SpriteMatrix(2);  // the haze draw's: 0.99 x 0.99 of the dome
  EXPECT_NEAR(m(3, 0), 120.0f, 1e-3f);
  EXPECT_NEAR(m(3, 2), 20.0f, 1e-3f);
  EXPECT_NEAR(m(3, 1), 0.0f, 1e-6f);
  // yaw = atan2(0, 1) = 0: the dome's longitude 0 faces the light's source (+z).
  EXPECT_NEAR(m(2, 2), 0.99f * 0.99f * 3200.0f, 0.5f);
  EXPECT_NEAR(m(1, 1), 0.99f * 0.99f * 3500.0f, 0.5f);
  layer_.SetHeightOffset(-200.0f);
  layer_.Draw(frame_, 0);
  EXPECT_NEAR(layer_.SpriteMatrix(0)(3, 1), -200.0f, 1e-3f);
}

TEST_F(SkyDomeLayerTest, AMissingSpriteTextureStopsTheSpritesButNotTheDome) {
  archives_.reset();
  std::map<std::uint32_t, fixtures::Bytes> files = sky_test::DefaultLayerFiles();
  files.erase(628);
  archives_ = std::make_unique<LayerArchives>(files);
  ASSERT_TRUE(archives_->ok());
  Build();
  EXPECT_EQ(DrawOnce(1), (SkyDraws{kDomeDraw, kHazeDraw}));
}

TEST_F(SkyDomeLayerTest, AResetReleasesAndRecreatesEveryStreamAndDrawsAlike) {
  Build();
  layer_.Draw(frame_, 1);
  layer_.Draw(frame_, 1);
  std::size_t frameMark = Log().Mark();
  layer_.Draw(frame_, 1);
  const std::vector<std::string> golden = FrameLogSince(frameMark);
  const SkyDraws before = DrawOnce(1);
  const std::size_t mark = Log().Mark();
  EXPECT_EQ(layer_.InvalidateDeviceObjects(), 0);
  EXPECT_FALSE(layer_.HasDome());
  EXPECT_TRUE(DrawOnce(1).empty());
  EXPECT_EQ(layer_.RestoreDeviceObjects(), 0);
  // Four dome streams, three sprites of three streams each; the textures come again.
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateVertexBuffer), 3u + 6u);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateIndexBuffer), 1u + 3u);
  EXPECT_EQ(DrawOnce(1), before);
  EXPECT_EQ(layer_.CurrentIndex(), 0);
  // The frame after the reset's first one issues the same calls as the frames before it.
  frameMark = Log().Mark();
  layer_.Draw(frame_, 1);
  EXPECT_EQ(FrameLogSince(frameMark), golden);
}

}  // namespace

namespace {

// A camera of the frame: a 60-degree view at near 1, its far distance as given.
void AimSkyCamera(StageFrameState& frame, const Vector4& eye, const Vector4& target, float far) {
  obgl::CCamera camera;
  camera.Setup(eye, target, {0, 1, 0, 0}, 0.0f, 1.0471976f, 1.0f, far, 16.0f / 9.0f, 0.0f);
  frame.camera = camera;
}

}  // namespace

TEST_F(SkyDomeLayerTest, TheDomeHidesTheBackdropOnlyWhereItStandsBeforeItOnEveryRow) {
  constexpr std::int32_t kHeight = 720;
  constexpr float kBackdropDepth = 0.9999f;
  Build();
  // Looking level from within the map: the dome (3,200 across, 3,500 high) surrounds the eye.
  AimSkyCamera(frame_, {40, 30, -20, 1}, {40, 30, 100, 1}, 6000.0f);
  EXPECT_FALSE(layer_.HidesBackdrop(frame_, kBackdropDepth, kHeight, kHeight));  // not drawn yet
  layer_.Draw(frame_, 0);
  EXPECT_TRUE(layer_.HidesBackdrop(frame_, kBackdropDepth, kHeight / 2, kHeight));
  // The open bottom lies far below a level view: no row of it looks through.
  EXPECT_TRUE(layer_.HidesBackdrop(frame_, kBackdropDepth, kHeight, kHeight));

  struct Case {
    const char* what;
    Vector4 eye, target;
    float far;
    std::int32_t rows;
  };
  const Case cases[] = {
      // The dome's far side lies beyond the far plane, where the backdrop stands before it.
      {"far plane within the dome", {40, 30, -20, 1}, {40, 30, 100, 1}, 3000.0f, kHeight / 2},
      // Looking down at the open bottom: the lower rows look through it.
      {"looking down", {40, 30, -20, 1}, {40, 0, -19, 1}, 6000.0f, kHeight},
      // Above the dome's top.
      {"eye outside", {40, 4000, -20, 1}, {40, 4000, 100, 1}, 9000.0f, kHeight / 2},
  };
  for (const Case& c : cases) {
    AimSkyCamera(frame_, c.eye, c.target, c.far);
    layer_.Draw(frame_, 0);
    EXPECT_FALSE(layer_.HidesBackdrop(frame_, kBackdropDepth, c.rows, kHeight)) << c.what;
  }
  // The upper rows of the view down see the dome above the bottom's edge.
  AimSkyCamera(frame_, {40, 30, -20, 1}, {40, 0, -19, 1}, 6000.0f);
  layer_.Draw(frame_, 0);
  EXPECT_TRUE(layer_.HidesBackdrop(frame_, kBackdropDepth, 0, kHeight));
  // Beyond the sky's camera distance no dome is drawn: the backdrop shows.
  AimSkyCamera(frame_, {40, 30, -20, 1}, {40, 30, 100, 1}, 6000.0f);
  frame_.cameraDistance = 1176.5f;
  layer_.Draw(frame_, 0);
  EXPECT_FALSE(layer_.HidesBackdrop(frame_, kBackdropDepth, kHeight / 2, kHeight));
}
