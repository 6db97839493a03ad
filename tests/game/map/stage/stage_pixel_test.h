// What the pixel tests of the stage's models share: the OpenGL device at a 128 x 72 frame
// (the stage's 16:9 at a size the sanitizer build affords), the shader state manager, the
// render options the stage reads, and the stage root started on the fixture data set with
// the demo table's pass lights (light 0 white, straight down) and without its sun flare;
// a box for the "STD" material, a camera looking down at a point, and the pixel a world
// point projects to.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/shaders/shader_state_manager.h"
#include "fixtures/model/model_file_writer.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/engine/gfx/gl_device_test.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/game/map/stage/stage_frame_data.h"

namespace stagetest {

inline constexpr uint32_t kStagePixelWidth = 128;
inline constexpr uint32_t kStagePixelHeight = 72;
// The usage code of the "STD" library's texture resource.
inline constexpr uint16_t kStagePixelTextureUsage = 1;

// The unit cube with white vertex colours and a white diffuse colour, its mesh entry named
// for the "STD" material and its one texture (texture 0, set 0) at the usage code the
// library's "sStage0" takes.
inline std::vector<uint8_t> StandardBoxModelFile() {
  fixtures::ModelFileContent content = fixtures::UnitCubeModel();
  fixtures::ModelVertexBufferContent& vertices = content.geometry->vertexBuffers[0];
  for (uint32_t v = 0; v < vertices.vertexCount; ++v)
    std::memset(&vertices.data[size_t(v) * vertices.stride + 24], 0xFF, 4);
  const float white = 1.0f;
  for (uint32_t word = 8; word < 12; ++word)
    std::memcpy(&content.geometry->colourBlocks[0][word], &white, sizeof white);
  content.geometry->groups[0].entries[0].name = "STD";
  content.geometry->materials = {{1, -1, {{0, 0, kStagePixelTextureUsage, 0, 0, 0}}}};
  return fixtures::ModelFileWriter::Write(content);
}

class StagePixelTest : public obgl::testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kStagePixelWidth, kStagePixelHeight));
    manager_ = obgl::CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
    MakeTestRenderOptions();
    data_ = std::make_unique<StageFrameData>();
    root_ = StartStageRoot(&registry_);
    ASSERT_NE(root_, nullptr);
    root_->SetUpPassLights();
    root_->SunFlare().Release();
  }
  void TearDown() override {
    DestroyStageRoot();
    data_.reset();
    ResetRenderOptionsForTest();
    if (manager_) manager_->Release();
    if (device_) device_->UnbindAll();
    GlDeviceTest::TearDown();
  }

  // The stage camera looks at the point from `above` over and `behind` it (towards +z),
  // the near plane 1 away.
  void LookDownAt(const Vector4& point, float above, float behind) {
    obgl::CCamera& camera = root_->GetCamera();
    camera.SetLookAt({point.x, point.y + above, point.z + behind, 1.0f}, point, {0, 1, 0, 0}, 0.0f);
    camera.SetNearFar(1.0f, 200.0f);
    camera.UpdateMatrices(true, true);
  }
  // The screen pixel of a world point under the stage camera.
  std::pair<int, int> Project(const Vector4& point) const {
    const auto [x, y] = obgl::testing::ProjectToFrame(root_->GetCamera().viewProjectionMatrix,
                                                      point, kStagePixelWidth, kStagePixelHeight);
    return {int(x), int(y)};
  }
  // The pixel a world point projects to, which must lie inside the frame.
  uint32_t PixelOf(const std::vector<uint8_t>& pixels, const Vector4& point) const {
    const auto [x, y] = Project(point);
    EXPECT_TRUE(x > 0 && x < int(kStagePixelWidth) && y > 0 && y < int(kStagePixelHeight))
        << x << ", " << y;
    return PixelAt(pixels, std::clamp(x, 0, int(kStagePixelWidth) - 1),
                   std::clamp(y, 0, int(kStagePixelHeight) - 1));
  }

  obgl::CShaderStateManager* manager_ = nullptr;
  std::unique_ptr<StageFrameData> data_;
  CDeviceObjectRegistry registry_;
  CStageRoot* root_ = nullptr;
};

}  // namespace stagetest
