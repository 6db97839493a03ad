// The stage started on the OpenGL backend over the fixture data with the synthetic strategy
// map's two terrains and the fixture model library as its model table, for the pixel tests of
// what the stage's frame draws from that library (scenery, castles): frames of 320 x 180 run as
// the game view runs them, and the pixel a world point projects to.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/shaders/shader_state_manager.h"
#include "fixtures/map/scenery_model_data.h"
#include "fixtures/map/stage_fixture_data.h"
#include "fixtures/map/stage_layer_files.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/engine/gfx/gl_device_test.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/game/map/render/scenery_library_files.h"
#include "tests/game/map/stage/stage_frame_data.h"

namespace scenery_stage_pixels {

inline constexpr uint32_t kFrameWidth = 320;
inline constexpr uint32_t kFrameHeight = 180;
inline constexpr uint32_t kFrameClear = 0xFFFF00FFu;
inline constexpr Vector4 kUp{0.0f, 1.0f, 0.0f, 0.0f};

// The fixture data's options with the synthetic strategy map (596) and the second terrain
// (597); callers add their own files.
inline fixtures::StageFixtureOptions SyntheticMapStageOptions() {
  fixtures::StageFixtureOptions options;
  options.extraEntries[596] = fixtures::WriteStagFile(fixtures::SyntheticStrategyTerrain());
  options.extraEntries[597] = fixtures::WriteStagFile(fixtures::SyntheticSecondTerrain());
  return options;
}

// Two ARGB colours multiplied channel by channel, as the "STD" material does.
inline uint32_t ModulatedArgb(uint32_t a, uint32_t b) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((a >> shift & 0xFF) * (b >> shift & 0xFF) + 127) / 255 << shift;
  return out;
}

class SceneryStagePixelTest : public obgl::testing::GlDeviceTest {
 protected:
  // The folder the stage's data is read from.
  virtual std::string DataFolder() = 0;

  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kFrameWidth, kFrameHeight));
    manager_ = obgl::CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
    stagetest::MakeTestRenderOptions();
    SetHostFolder(DataFolder());
    ASSERT_TRUE(CDataFileLoader::Init());
    root_ = stagetest::StartStageRoot(&registry_);
    ASSERT_NE(root_, nullptr);
    root_->SetUpPassLights();
    root_->SunFlare().Release();
    files_ = fixtures::SceneryModelEntries();
    library_ = scenerytest::LoadSceneryLibrary(device_, &heap_, files_, 0);
    ASSERT_NE(library_->TextureTable(), nullptr);
    ASSERT_TRUE(Stage().LoadMapData());
    ASSERT_EQ(Stage().Built(), 1);
    Stage().SetModelTable(library_.get());
  }
  void TearDown() override {
    DestroyStageRoot();
    library_.reset();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    ResetRenderOptionsForTest();
    if (manager_) manager_->Release();
    if (device_) device_->UnbindAll();
    GlDeviceTest::TearDown();
  }
  CStageRender& Stage() { return root_->Render(); }

  // Two stage frames, as the game view runs them: the renderer's update, its preparation of
  // the frame, the frame and its end (the first one brings the terrain's block states, which
  // choose the scenery's cells, to the camera); the second one's pixels, written as a PNG.
  std::vector<uint8_t> DrawFrames(const char* name) {
    std::vector<uint8_t> pixels;
    for (int frame = 0; frame < 2; ++frame) {
      Stage().Update();
      EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                      kFrameClear, 1.0f, 0));
      Stage().PrepareFrame();
      root_->RenderFrame(device_);
      Stage().FinishFrame();
      if (frame == 1) pixels = ReadFrame(name);
      device_->EndFrame();
    }
    return pixels;
  }

  // The pixel a world point projects to; it must lie inside the frame.
  uint32_t PixelOf(const std::vector<uint8_t>& pixels, const Vector4& point) {
    const auto [fx, fy] = obgl::testing::ProjectToFrame(root_->GetCamera().viewProjectionMatrix,
                                                        point, kFrameWidth, kFrameHeight);
    const int x = int(fx), y = int(fy);
    EXPECT_TRUE(x > 0 && x < int(kFrameWidth) && y > 0 && y < int(kFrameHeight)) << x << ", " << y;
    return PixelAt(pixels, std::clamp(x, 0, int(kFrameWidth) - 1),
                   std::clamp(y, 0, int(kFrameHeight) - 1));
  }
  // A box's colour under the "STD" material and the white light.
  uint32_t Shown(uint32_t argb) const {
    return ModulatedArgb(scenerytest::SceneryTableEntryColour(*library_), argb);
  }

  obgl::CShaderStateManager* manager_ = nullptr;
  CDeviceObjectRegistry registry_;
  CStageRoot* root_ = nullptr;
  scenerytest::SceneryFiles files_;
  std::unique_ptr<CMapSceneryModelLibrary> library_;
};

}  // namespace scenery_stage_pixels
