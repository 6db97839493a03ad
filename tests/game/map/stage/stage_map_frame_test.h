// What the pixel tests of the whole strategy map share: the OpenGL device with the game's sRGB
// back buffer, the shader state manager, the render options the stage reads (fog off), and
// the stage root started on a data folder with its environment tables 602 and 603, its pass
// lights and the map data loaded, the game view's camera controller a view query the test
// places; a frame of the stage, and where a world point lands on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/shaders/shader_state_manager.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/engine/gfx/gl_device_test.h"
#include "tests/game/map/stage/stage_frame_data.h"

namespace stagetest {

// The game view the stage's renderer asks: its camera controller, one region everywhere.
class StageMapView final : public IStageViewQuery {
 public:
  const CMapCameraController* GameViewCamera() const override { return &controller; }
  int32_t RegionAt(float, float) const override { return 0; }
  CMapCameraController controller;
};

class StageMapFrameTest : public obgl::testing::GlDeviceTest {
 protected:
  // The device, the options and the stage as above on the data folder, the frame `width` by
  // `height`; called by a SetUp after GlDeviceTest::SetUp (a failure is fatal to it).
  void StartStageMap(const std::filesystem::path& data, uint32_t width, uint32_t height) {
    ASSERT_TRUE(ResetBackBuffer(width, height, true));
    manager_ = obgl::CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
    MakeTestRenderOptions();
    SetHostFolder(data.string());
    ASSERT_TRUE(CDataFileLoader::Init());
    root_ = StartStageRoot(&registry_);
    ASSERT_NE(root_, nullptr);
    root_->SetUpPassLights();
    CStageRender& render = root_->Render();
    ASSERT_TRUE(render.LoadMapData());
    ASSERT_EQ(render.Built(), 1);
    render.SetViewQuery(&view_);
  }
  void TearDown() override {
    if (root_ != nullptr) root_->Render().SetViewQuery(nullptr);
    DestroyStageRoot();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    ResetRenderOptionsForTest();
    if (manager_) manager_->Release();
    if (device_) device_->UnbindAll();
    GlDeviceTest::TearDown();
  }

  // One frame of the stage without its sun flare, the renderer brought to the camera first,
  // on a magenta clear: its pixels, and with a name its PNG file.
  std::vector<uint8_t> DrawStageFrame(const std::string& name) {
    root_->SunFlare().Release();
    root_->Render().Update();
    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                    0xFFFF00FFu, 1.0f, 0));
    root_->RenderFrame(device_);
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }

  // Where world point p lands on the frame (x, y in pixels).
  std::pair<float, float> Project(const Vector4& p) const {
    return obgl::testing::ProjectToFrame(root_->GetCamera().viewProjectionMatrix, p, width_,
                                         height_);
  }

  obgl::CShaderStateManager* manager_ = nullptr;
  CDeviceObjectRegistry registry_;
  CStageRoot* root_ = nullptr;
  StageMapView view_;
};

}  // namespace stagetest
