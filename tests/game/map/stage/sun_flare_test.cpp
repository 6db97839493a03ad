// The sun flare on the recording device over the synthetic strategy map: the sun's place
// opposite the light, its presence by the field battle's environment kind, the quarter steps
// of its visibility behind the ridge, the halo and ghost chain on the screen, the textures
// the draws take from a full or a short texture set, and the stage frame's 2D section.
#include "game/map/stage/sun_flare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "engine/scene/camera.h"
#include "fixtures/map/flare_pattern_data.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/gfx9/device.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/game/map/stage/synthetic_map_suite.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

constexpr float kFlareSunElevation = 3.0f * std::numbers::pi_v<float> / 180.0f;
// The synthetic map's middle and its ridge's crest line (z) and top height.
constexpr float kMapMiddleX = 1536 * 2.5f / 2;
constexpr float kMapMiddleZ = 768 * 2.5f / 2;
constexpr float kRidgeCrestZ = 384 * 2.5f;

// One vertex of a 2D draw as the device holds it: position, colour (ARGB), texture corner.
struct FlareVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(FlareVertex) == 28);

struct FlareDraw {
  gfx9::D3DPRIMITIVETYPE type;
  uint32_t primitives;
  bool textured;
  uint32_t sourceBlend;
  uint32_t destinationBlend;
  std::vector<FlareVertex> vertices;
  uint32_t Alpha(size_t i) const { return vertices[i].colour >> 24; }
};

// The recorder, keeping every plain draw of stream 0 with what it drew (it takes the draws
// as a backend that rasterises does).
class FlareCaptureBackend final : public gfx9::RecordingBackend {
 public:
  bool Rasterizes() const override { return true; }
  void Draw(const gfx9::DeviceState& state, const gfx9::DrawCall& call) override {
    if (call.indexed || state.streams[0].buffer == nullptr) return;
    FlareDraw draw{
        call.type,
        call.primitive_count,
        state.textures[0] != nullptr &&
            state.Stage(0, gfx9::D3DTEXTURESTAGESTATETYPE::D3DTSS_COLOROP) != gfx9::D3DTOP_DISABLE,
        state.Render(gfx9::D3DRENDERSTATETYPE::D3DRS_SRCBLEND),
        state.Render(gfx9::D3DRENDERSTATETYPE::D3DRS_DESTBLEND),
        {}};
    const uint32_t count = call.type == gfx9::D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP
                               ? call.primitive_count + 2
                               : call.primitive_count * 3;
    draw.vertices.resize(count);
    std::memcpy(draw.vertices.data(), state.streams[0].buffer->Data() + 28 * call.start,
                28 * size_t(count));
    draws.push_back(std::move(draw));
  }
  std::vector<FlareDraw> draws;
};

// Archives whose file 1298 holds the first `textures` flare textures (0: no file), written
// once a kind for the test program.
class FlareArchives {
 public:
  explicit FlareArchives(size_t textures) {
    static std::unique_ptr<owtest::TempDir> folders[4];
    std::unique_ptr<owtest::TempDir>& folder = folders[textures];
    if (!folder) {
      folder = std::make_unique<owtest::TempDir>();
      std::map<uint32_t, std::vector<uint8_t>> entries;
      entries[kSunFlareTextureFile] =
          textures > 0 ? fixtures::SunFlareTextureFile(textures) : std::vector<uint8_t>{};
      EXPECT_TRUE(fixtures::WriteResourceArchives(folder->Path().string(),
                                                  fixtures::kFullArchiveCounts, entries));
    }
    SetHostFolder(folder->Path().string());
    EXPECT_TRUE(CDataFileLoader::Init());
  }
  ~FlareArchives() {
    CDataFileLoader::Destroy();
    SetHostFolder("");
  }
};

class SunFlareTest : public SyntheticMapSuite<obgl::testing::DeviceTest> {
 protected:
  void SetUp() override {
    direct3d_ = gfx9::CreateDirect3D(gfx9::DefaultMachineProfile(),
                                     [this](const gfx9::D3DPRESENT_PARAMETERS&) {
                                       auto backend = std::make_unique<FlareCaptureBackend>();
                                       capture_ = backend.get();
                                       return backend;
                                     });
    desc_.direct3d = direct3d_;
    device_ = obgl::CDX9GraphicsDevice::Create(desc_, &heap_);
    ASSERT_NE(device_, nullptr);
    ASSERT_TRUE(ResetDevice());
    live_ = device_->D3DDevice()->LiveDefaultPoolResources();
  }
  void TearDown() override {
    flare_.Release();
    EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(), live_);
    archives_.reset();
    DeviceTest::TearDown();
  }
  void Init(size_t textures = 3) {
    archives_ = std::make_unique<FlareArchives>(textures);
    ASSERT_TRUE(flare_.Init(device_));
  }

  // A scene of the synthetic map, the light heading toward +z (the sun stands to the -z
  // side), the camera at `eye` looking `turn` radians right of the sun from `distance` away.
  SunFlareScene Scene(const Vector4& eye, float distance = 24.0f, float turn = 0.0f) {
    flare_.UpdateSun(SceneAt(eye, distance, turn));
    return SceneAt(eye, distance, turn);
  }
  SunFlareScene SceneAt(const Vector4& eye, float distance, float turn) {
    const Vector4& sun = flare_.SunPosition();
    Vector4 d{sun.x - eye.x, sun.y - eye.y, sun.z - eye.z, 0.0f};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float c = std::cos(turn), s = std::sin(turn);
    d = Vector4{(d.x * c - d.z * s) / length, d.y / length, (d.x * s + d.z * c) / length, 0.0f};
    const Vector4 target{eye.x + d.x * distance, eye.y + d.y * distance, eye.z + d.z * distance,
                         1.0f};
    camera_.Setup(eye, target, {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.6108653f, 1.0f, 8000.0f,
                  320.0f / 240.0f, 0.475f);
    SunFlareScene scene;
    scene.camera = &camera_;
    scene.lightDirection = light_;
    scene.terrain = &map_->Stage();
    return scene;
  }
  // One flare frame: the sun's update, then the draw in a 2D section; the draws it made.
  std::vector<FlareDraw> Frame(const SunFlareScene& scene) {
    flare_.UpdateSun(scene);
    capture_->draws.clear();
    EXPECT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
    EXPECT_TRUE(device_->Begin2D());
    flare_.Draw(device_, scene);
    device_->End2D();
    device_->EndFrame();
    return capture_->draws;
  }

  FlareCaptureBackend* capture_ = nullptr;
  std::unique_ptr<FlareArchives> archives_;
  CSunFlare flare_;
  obgl::CCamera camera_;
  Vector4 light_{0.0f, -0.5f, 1.0f, 0.0f};
  size_t live_ = 0;
};

// Behind the ridge (40 units past its northern flank, low) and high above the same place.
const Vector4 kBehindRidge{kMapMiddleX, 10.0f, kRidgeCrestZ + 140.0f, 1.0f};
const Vector4 kAboveRidge{kMapMiddleX, 60.0f, kRidgeCrestZ + 140.0f, 1.0f};

TEST_F(SunFlareTest, TheSunStandsFiveThousandUnitsOppositeTheLightThreeDegreesUpOverTheMiddle) {
  Init();
  const float level = 5000.0f * std::cos(kFlareSunElevation);
  const float height = 5000.0f * std::sin(kFlareSunElevation);
  struct Case {
    Vector4 light;
    float x, z;  // from the map's middle
  };
  const Case cases[] = {
      {{0.0f, -0.5f, 1.0f, 0.0f}, 0.0f, -level},
      {{1.0f, -1.0f, 0.0f, 0.0f}, -level, 0.0f},
      {{-1.0f, -0.2f, -1.0f, 0.0f}, level * std::sqrt(0.5f), level * std::sqrt(0.5f)},
      {{0.0f, -1.0f, 0.0f, 0.0f}, 0.0f, -level}};
  for (const Case& c : cases) {
    SunFlareScene scene;
    scene.lightDirection = c.light;
    scene.terrain = &map_->Stage();
    flare_.UpdateSun(scene);
    const Vector4& sun = flare_.SunPosition();
    EXPECT_NEAR(sun.x, kMapMiddleX + c.x, 0.01f) << c.light.x << " " << c.light.z;
    EXPECT_NEAR(sun.y, height, 0.01f);
    EXPECT_NEAR(sun.z, kMapMiddleZ + c.z, 0.01f);
    EXPECT_EQ(sun.w, 1.0f);
  }
}

TEST_F(SunFlareTest, InAFieldBattleThePresenceFollowsTheEnvironmentKindByQuarters) {
  Init();
  SunFlareScene scene;
  scene.terrain = &map_->Stage();
  scene.mapMode = 1;
  struct Step {
    int32_t kind;
    float presence;
  };
  // Kind 6 (overcast) takes the sun away within four frames, kind 2 keeps what is left,
  // kind 5 brings it back; out of the battle it is always present.
  const Step steps[] = {{6, 0.75f}, {6, 0.5f},  {2, 0.5f},  {2, 0.5f},   {13, 0.25f}, {8, 0.0f},
                        {8, 0.0f},  {5, 0.25f}, {14, 0.5f}, {15, 0.25f}, {9, 0.5f},   {10, 0.75f}};
  for (const Step& step : steps) {
    scene.environmentKind = step.kind;
    flare_.UpdateSun(scene);
    EXPECT_EQ(flare_.Presence(), step.presence) << step.kind;
  }
  // Without presence the sun stays where it was and nothing is drawn.
  for (int i = 0; i < 3; ++i) {
    scene.environmentKind = 7;
    flare_.UpdateSun(scene);
  }
  ASSERT_EQ(flare_.Presence(), 0.0f);
  const Vector4 before = flare_.SunPosition();
  scene.lightDirection = Vector4{1.0f, -1.0f, 0.0f, 0.0f};
  flare_.UpdateSun(scene);
  EXPECT_EQ(flare_.SunPosition().x, before.x);
  SunFlareScene view = SceneAt(kAboveRidge, 24.0f, 0.0f);
  view.mapMode = 1;
  view.environmentKind = 7;
  EXPECT_TRUE(Frame(view).empty());
  scene.mapMode = 0;
  flare_.UpdateSun(scene);
  EXPECT_EQ(flare_.Presence(), 1.0f);
}

TEST_F(SunFlareTest, ASunBehindTheRidgeFadesItsHaloAndGhostsByAQuarterAFrameAndComesBack) {
  Init();
  struct FrameCase {
    const Vector4* eye;
    float visibility;
  };
  const FrameCase frames[] = {{&kBehindRidge, 0.75f}, {&kBehindRidge, 0.5f}, {&kBehindRidge, 0.25f},
                              {&kBehindRidge, 0.0f},  {&kBehindRidge, 0.0f}, {&kAboveRidge, 0.25f},
                              {&kAboveRidge, 0.5f},   {&kAboveRidge, 0.75f}, {&kAboveRidge, 1.0f},
                              {&kAboveRidge, 1.0f}};
  for (const FrameCase& f : frames) {
    const std::vector<FlareDraw> draws = Frame(Scene(*f.eye));
    EXPECT_EQ(flare_.Visibility(), f.visibility);
    if (f.visibility == 0.0f) {
      EXPECT_TRUE(draws.empty());
      continue;
    }
    ASSERT_EQ(draws.size(), 2u);
    const FlareDraw& halo = draws[0];
    EXPECT_EQ(halo.type, gfx9::D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(halo.primitives, 144u);
    for (size_t i = 0; i < halo.vertices.size(); ++i)
      EXPECT_EQ(halo.Alpha(i), uint32_t(f.visibility * 42.0f)) << i;
    const FlareDraw& ghosts = draws[1];
    EXPECT_EQ(ghosts.type, gfx9::D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST);
    ASSERT_EQ(ghosts.primitives, 20u);
    for (int j = 0; j < 10; ++j) {
      const float o = float(j) / 9.0f;
      const float share = std::min(o, 1.0f - o) * 72.0f / 255.0f + 24.0f / 255.0f;
      for (int k = 0; k < 6; ++k)
        EXPECT_EQ(ghosts.Alpha(size_t(6 * j + k)), uint32_t(share * f.visibility * 255.0f)) << j;
    }
    // Additive: source alpha onto what is there.
    for (const FlareDraw& d : draws) {
      EXPECT_EQ(d.sourceBlend, uint32_t(gfx9::D3DBLEND_SRCALPHA));
      EXPECT_EQ(d.destinationBlend, uint32_t(gfx9::D3DBLEND_ONE));
    }
  }
  EXPECT_EQ(device_->GetBlendMode(), kDefaultBlendWord);
}

TEST_F(SunFlareTest, TheChainRunsThroughTheCentreToTwiceTheSunsDistanceNearAndLessFarOut) {
  Init();
  struct Case {
    float distance;
    float reach;  // of the sun-to-centre vector
    float size;   // of the halo
  };
  const Case cases[] = {{10.0f, 2.0f, 1.0f},
                        {24.0f, 2.0f, 1.0f},
                        {193.0f, 1.6f, 0.715f},
                        {362.0f, 1.2f, 0.43f},
                        {900.0f, 1.2f, 0.43f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    // Turned 0.1 radians: the sun left of the centre.
    const SunFlareScene scene = Scene(kAboveRidge, c.distance, 0.1f);
    const Vector4& sun = flare_.SunPosition();
    const Matrix44& m = camera_.viewProjectionMatrix;
    float clip[4] = {};
    for (int j = 0; j < 4; ++j)
      clip[j] = sun.x * m.m[0][j] + sun.y * m.m[1][j] + sun.z * m.m[2][j] + m.m[3][j];
    const float sx = 160.0f * clip[0] / clip[3] + 160.0f;
    const float sy = 120.0f - 120.0f * clip[1] / clip[3];
    ASSERT_LT(sx, 150.0f);
    const std::vector<FlareDraw> draws = Frame(scene);
    ASSERT_EQ(draws.size(), 2u);
    // The last ghost's square is centred on the chain's end; the first on the sun.
    const auto centre = [&](int ghost) {
      float x = 0.0f, y = 0.0f;
      for (int k = 0; k < 6; ++k) {
        x += draws[1].vertices[size_t(6 * ghost + k)].x + 0.5f;
        y += draws[1].vertices[size_t(6 * ghost + k)].y + 0.5f;
      }
      return std::pair{x / 6.0f, y / 6.0f};
    };
    const auto [ex, ey] = centre(9);
    EXPECT_NEAR(ex, sx + (160.0f - sx) * c.reach, 0.05f);
    EXPECT_NEAR(ey, sy + (120.0f - sy) * c.reach, 0.05f);
    const auto [fx, fy] = centre(0);
    EXPECT_NEAR(fx, sx, 0.01f);
    EXPECT_NEAR(fy, sy, 0.01f);
    // Halo vertex 0 lies the outer radius below the outer centre, vertex 1 the inner radius
    // below the inner one (600 and 300 pixels at 1,280 across, times the size).
    const FlareVertex& outer = draws[0].vertices[0];
    const FlareVertex& inner = draws[0].vertices[1];
    EXPECT_NEAR(outer.x + 0.5f, 0.85f * sx + 0.15f * ex, 0.05f);
    EXPECT_NEAR(outer.y + 0.5f - (0.85f * sy + 0.15f * ey), 150.0f * c.size, 0.05f);
    EXPECT_NEAR(inner.x + 0.5f, 0.95f * sx + 0.05f * ex, 0.05f);
    EXPECT_NEAR(inner.y + 0.5f - (0.95f * sy + 0.05f * ey), 75.0f * c.size, 0.05f);
  }
}

TEST_F(SunFlareTest, ASunBehindTheCameraOrPastTheScreensSideLosesAQuarterAFrame) {
  Init();
  Frame(Scene(kAboveRidge));
  ASSERT_EQ(flare_.Visibility(), 1.0f);
  // Looking away from the sun, then 0.8 radians to its right: it is off the screen's left.
  EXPECT_EQ(Frame(Scene(kAboveRidge, 24.0f, std::numbers::pi_v<float>)).size(), 2u);
  EXPECT_EQ(flare_.Visibility(), 0.75f);
  EXPECT_EQ(Frame(Scene(kAboveRidge, 24.0f, 0.8f)).size(), 2u);
  EXPECT_EQ(flare_.Visibility(), 0.5f);
}

TEST_F(SunFlareTest, ASunJustAboveTheTopEdgeCountsUntilTheEightTenthsOfItsHeightPassW) {
  Init();
  flare_.UpdateSun(SceneAt(kAboveRidge, 24.0f, 0.0f));
  const Vector4 sun = flare_.SunPosition();
  const Vector4& eye = kAboveRidge;
  const float heading = std::atan2(sun.x - eye.x, sun.z - eye.z);
  const float rise = std::atan2(sun.y - eye.y, std::hypot(sun.x - eye.x, sun.z - eye.z));
  // The camera looks below the sun so that it shows at y / w = 1.24 or 1.26: above the top
  // edge, and on screen by the flare's test only while 0.8 y stays within w.
  const float halfField = std::tan(0.6108653f / 2.0f);
  struct Case {
    float ndcY;
    float visibility;
  };
  for (const Case& c : {Case{1.26f, 0.75f}, Case{1.24f, 1.0f}, Case{1.26f, 0.75f}}) {
    const float pitch = rise - std::atan(c.ndcY * halfField);
    camera_.Setup(
        eye,
        {eye.x + 24.0f * std::sin(heading) * std::cos(pitch), eye.y + 24.0f * std::sin(pitch),
         eye.z + 24.0f * std::cos(heading) * std::cos(pitch), 1.0f},
        {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.6108653f, 1.0f, 8000.0f, 320.0f / 240.0f, 0.475f);
    SunFlareScene scene;
    scene.camera = &camera_;
    scene.lightDirection = light_;
    scene.terrain = &map_->Stage();
    Frame(scene);
    EXPECT_EQ(flare_.Visibility(), c.visibility) << c.ndcY;
  }
}

TEST_F(SunFlareTest, AShortTextureSetDrawsTheHaloAndTheGhostsUntextured) {
  struct Case {
    size_t textures;
    bool haloTextured;
    bool ghostsTextured;
  };
  for (const Case& c :
       {Case{3, true, true}, Case{2, true, false}, Case{1, false, false}, Case{0, false, false}}) {
    SCOPED_TRACE(c.textures);
    Init(c.textures);
    EXPECT_EQ(flare_.Textures() ? flare_.Textures()->Count() : 0u, c.textures);
    const std::vector<FlareDraw> draws = Frame(Scene(kAboveRidge));
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].textured, c.haloTextured);
    EXPECT_EQ(draws[1].textured, c.ghostsTextured);
    flare_.Release();
    archives_.reset();
  }
}

TEST_F(SunFlareTest, ReleaseGivesBothStreamSetsAndTheTexturesBack) {
  Init();
  EXPECT_TRUE(flare_.IsReady());
  EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(), live_ + 2);
  flare_.Release();
  EXPECT_FALSE(flare_.IsReady());
  EXPECT_EQ(flare_.Textures(), nullptr);
  EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(), live_);
  // Without its stream sets the flare draws nothing.
  EXPECT_TRUE(Frame(Scene(kAboveRidge)).empty());
}

}  // namespace
