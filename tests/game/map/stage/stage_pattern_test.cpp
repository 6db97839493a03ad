// The cloud-shadow pattern on the recording device: the projector that looks along the main
// light (also a vertical one), the scroll, pulse and fade rates, the texture and the two
// parameters on every shader each frame, the missing texture, and the stage frame handing
// the pattern to the stage shader set and the material slots.
#include "game/map/stage/stage_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/gfx/texture.h"
#include "engine/scene/camera.h"
#include "engine/shaders/map/pattern_map_accessory.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/shader/map_shader_libraries_accessories.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "tests/engine/shaders/shader_fixture.h"
#include "tests/game/map/stage/stage_frame_data.h"

namespace {

class StagePatternTest : public obgl::testing::ShaderTest {
 protected:
  void TearDown() override {
    pattern_.Release();
    for (obgl::CShader* shader : made_) shader->Release();
    data_.reset();
    ShaderTest::TearDown();
  }
  // The pattern initialised on the stage's fixture data (file 1299 present).
  void Initialize() {
    data_ = std::make_unique<stagetest::StageFrameData>();
    pattern_.Initialize(device_);
    pattern_.SetPreset(kStagePatternMapPreset);
  }
  obgl::CShader* PatternShader() {
    obgl::CShader* shader = Make<obgl::CStandardShader>(
        fixtures::PatternMapShaderLibrary(fixtures::PatternMapLibraryOptions{}));
    EXPECT_NE(shader, nullptr);
    if (shader) made_.push_back(shader);
    return shader;
  }
  static obgl::CPatternMapAccessory* AccessoryOf(obgl::CShader* shader) {
    return dynamic_cast<obgl::CPatternMapAccessory*>(shader->FindAccessory("PatternMap"));
  }
  static float SlotValue(obgl::CShader* shader, uint32_t param, int component) {
    const obgl::CPatternMapAccessory* accessory = AccessoryOf(shader);
    return shader->GetOwnBlock()->Slot(accessory->FirstSlot() + param).value.f[component];
  }
  // A camera `distance` units from its target.
  const obgl::S_CAMERA& CameraAt(float distance) {
    camera_.Setup({1925.0f, distance, 965.0f, 1.0f}, {1925.0f, 0.0f, 965.0f, 1.0f},
                  {0.0f, 0.0f, 1.0f, 0.0f}, 0.0f, 0.6f, 1.0f, 5000.0f, 1.0f, 0.475f);
    return camera_;
  }

  obgl::CPatternMapAccessoryCreator creator_;
  std::unique_ptr<stagetest::StageFrameData> data_;
  CStagePattern pattern_;
  obgl::CCamera camera_;
  std::vector<obgl::CShader*> made_;
};

Vector4 PatternPoint(const Matrix44& m, float x, float y, float z) {
  return TransformRowVector(Vector4{x, y, z, 1.0f}, m);
}

TEST_F(StagePatternTest, EveryFrameEachShaderGetsThePatternTextureAndBothParameters) {
  Initialize();
  ASSERT_NE(pattern_.Texture(), nullptr);
  obgl::CShader* first = PatternShader();
  obgl::CShader* second = PatternShader();
  ASSERT_TRUE(first && second);
  obgl::CShader* const shaders[] = {first, nullptr, second, first};
  const Vector4 light{0.3f, -0.8f, 0.5f, 0.0f};
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    pattern_.Update(light, CameraAt(100.0f), shaders);
    for (obgl::CShader* shader : {first, second}) {
      obgl::CPatternMapAccessory* accessory = AccessoryOf(shader);
      ASSERT_NE(accessory, nullptr);
      EXPECT_EQ(accessory->GetPatternTexture(), pattern_.Texture()->Record(0));
      EXPECT_EQ(
          std::memcmp(&accessory->ProjectionMatrix(), &pattern_.WorldToPattern(), sizeof(Matrix44)),
          0);
      EXPECT_EQ(SlotValue(shader, obgl::pattern_param::fPtn, 0), pattern_.Strength()[0]);
      EXPECT_EQ(SlotValue(shader, obgl::pattern_param::fPtn, 1), pattern_.Strength()[1]);
    }
  }
  // The texture is held while a shader keeps it.
  EXPECT_GT(pattern_.Texture()->GetRefCount(), 1);
}

TEST_F(StagePatternTest, TheProjectorLooksAlongTheLightAndScrollsTheTextureCentre) {
  Initialize();
  for (const Vector4& light : {Vector4{0.3f, -0.8f, 0.5f, 0.0f}, Vector4{0.0f, -1.0f, 0.0f, 0.0f},
                               Vector4{-0.6f, -0.6f, 0.0f, 0.0f}}) {
    SCOPED_TRACE(light.x);
    pattern_.Update(light, CameraAt(100.0f), {});
    const Matrix44& m = pattern_.WorldToPattern();
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) ASSERT_TRUE(std::isfinite(m.m[i][j]));
    // The world's origin sits on the texture's centre moved by the scroll, and so does every
    // point along the light through it.
    const Vector4 origin = PatternPoint(m, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(origin.x, 0.5f + pattern_.ScrollU(), 1e-5f);
    EXPECT_NEAR(origin.y, 0.5f + pattern_.ScrollV(), 1e-5f);
    const Vector4 along = PatternPoint(m, 40.0f * light.x, 40.0f * light.y, 40.0f * light.z);
    EXPECT_NEAR(along.x, origin.x, 1e-4f);
    EXPECT_NEAR(along.y, origin.y, 1e-4f);
    // A texture's width covers 100 units across the light at the map preset's scale.
    const float across[3] = {light.z, 0.0f, -light.x};
    const float length = std::sqrt(across[0] * across[0] + across[2] * across[2]);
    const float x = length > 0.0f ? across[0] / length : 1.0f;
    const float z = length > 0.0f ? across[2] / length : 0.0f;
    const Vector4 side = PatternPoint(m, 100.0f * x, 0.0f, 100.0f * z);
    EXPECT_NEAR(std::hypot(side.x - origin.x, side.y - origin.y), 1.0f, 1e-3f);
  }
}

TEST_F(StagePatternTest, ScrollPulseAndFadeFollowTheirRatesAndTheCameraDistance) {
  Initialize();
  const Vector4 light{0.3f, -0.8f, 0.5f, 0.0f};
  // Near: the fade's value steps past 1 for the frame and is clamped after it.
  pattern_.Update(light, CameraAt(100.0f), {});
  EXPECT_NEAR(pattern_.ScrollU(), 0.8f * 0.0125f / 30.0f, 1e-7f);
  EXPECT_NEAR(pattern_.ScrollU(), 0.000333f, 1e-6f);
  EXPECT_NEAR(pattern_.ScrollV(), -0.000667f, 1e-6f);
  EXPECT_FLOAT_EQ(pattern_.Strength()[0], 0.4f);  // sin 0 = 0: the middle of 0.2..0.6
  EXPECT_FLOAT_EQ(pattern_.Strength()[1], 1.02f);
  EXPECT_EQ(pattern_.Fade(), 1.0f);
  // Far beyond 300: fifty frames take the fade to 0, the next steps 0.02 below it.
  for (int frame = 2; frame <= 52; ++frame) {
    pattern_.Update(light, CameraAt(301.0f), {});
    const float phase = float(frame - 1) / 30.0f;
    const float pulse = (std::sin(phase * 0.1f) + 1.0f) * 0.4f * 0.5f + 0.2f;
    const float before = std::max(0.0f, 1.0f - 0.02f * float(frame - 2));
    ASSERT_NEAR(pattern_.Strength()[0], pulse * before, 1e-5f) << frame;
    ASSERT_NEAR(pattern_.Strength()[1], before - 0.02f, 1e-5f) << frame;
    ASSERT_NEAR(pattern_.Fade(), std::max(0.0f, before - 0.02f), 1e-5f) << frame;
  }
  EXPECT_EQ(pattern_.Fade(), 0.0f);
  EXPECT_NEAR(pattern_.Strength()[0], 0.0f, 1e-6f);
  // Zooming in brings it back at the same rate.
  pattern_.Update(light, CameraAt(50.0f), {});
  EXPECT_NEAR(pattern_.Fade(), 0.02f, 1e-6f);
  // v keeps drifting through negative fractions; after 1,500 frames u has gone half a turn.
  for (int frame = 0; frame < 1500 - 53; ++frame) pattern_.Update(light, CameraAt(50.0f), {});
  EXPECT_NEAR(pattern_.ScrollU(), 0.5f, 1e-3f);
  EXPECT_LT(pattern_.ScrollV(), 0.0f);
  EXPECT_GT(pattern_.ScrollV(), -1.0f);
}

TEST_F(StagePatternTest, AMissingTextureLeavesStageSevenEmpty) {
  // No archives: file 1299 cannot be read.
  pattern_.Initialize(device_);
  EXPECT_EQ(pattern_.Texture(), nullptr);
  obgl::CShader* shader = PatternShader();
  ASSERT_NE(shader, nullptr);
  obgl::CShader* const shaders[] = {shader};
  pattern_.Update(Vector4{0.0f, -1.0f, 0.0f, 0.0f}, CameraAt(100.0f), shaders);
  EXPECT_EQ(AccessoryOf(shader)->GetPatternTexture(), nullptr);
  EXPECT_EQ(SlotValue(shader, obgl::pattern_param::fPtn, 1), 1.02f);
}

// The stage frame on its fixture data: the pattern reaches a shader of the stage shader set.
class StagePatternFrameTest : public StagePatternTest {
 protected:
  void SetUp() override {
    StagePatternTest::SetUp();
    if (HasFatalFailure()) return;
    ResetRenderOptionsForTest();
    CRenderOptions* options = CreateRenderOptions();
    options->capabilitiesChecked = 1;
    data_ = std::make_unique<stagetest::StageFrameData>();
    root_ = stagetest::StartStageRoot(&registry_);
    ASSERT_NE(root_, nullptr);
  }
  void TearDown() override {
    DestroyStageRoot();
    ResetRenderOptionsForTest();
    StagePatternTest::TearDown();
  }
  CDeviceObjectRegistry registry_;
  CStageRoot* root_ = nullptr;
};

TEST_F(StagePatternFrameTest, EachFrameHandsThePatternToTheStageShaderSet) {
  ASSERT_NE(root_->Pattern().Texture(), nullptr);
  obgl::CShader* road = PatternShader();
  ASSERT_NE(road, nullptr);
  std::array<obgl::CShader*, kStageShaderCount> set{};
  set[stage_shader_slot::kRoad] = road;
  // Slot 4 (the water) is not one the pattern reaches.
  obgl::CShader* water = PatternShader();
  set[stage_shader_slot::kWater] = water;
  root_->Pattern().SetStageShaderSet(&set);
  for (int frame = 1; frame <= 2; ++frame) {
    ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
    root_->RenderFrame(device_);
    device_->EndFrame();
    EXPECT_FLOAT_EQ(root_->Pattern().Phase(), float(frame) / 30.0f);
    EXPECT_EQ(AccessoryOf(road)->GetPatternTexture(), root_->Pattern().Texture()->Record(0));
    EXPECT_EQ(SlotValue(road, obgl::pattern_param::fPtn, 0), root_->Pattern().Strength()[0]);
  }
  EXPECT_EQ(AccessoryOf(water)->GetPatternTexture(), nullptr);
  root_->Pattern().SetStageShaderSet(nullptr);
}

}  // namespace
