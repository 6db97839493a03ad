// Mesh drawing with a motion-blur shader: the previous frame's palette reaches the shader's
// "mPrevL2W" only when the instance asks for motion blur, from where the palette flags say.
#include <gtest/gtest.h>

#include <vector>

#include "engine/model/model_data.h"
#include "engine/scene/mesh_draw.h"
#include "engine/shaders/model/motion_blur_shader.h"
#include "fixtures/model/model_file_writer.h"
#include "fixtures/shader/model_shader_libraries_motion_blur.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

class MotionBlurMeshDrawTest : public testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    shader_ = static_cast<CMotionBlurShader*>(
        Make<CMotionBlurShader>(fixtures::MotionBlurShaderLibrary()));
    ASSERT_NE(shader_, nullptr);
    const std::vector<uint8_t> bytes = fixtures::ModelFileWriter::Write(fixtures::UnitCubeModel());
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
    model_ = CModelData::CreateModelData(stream, device_, &heap_, nullptr);
    ASSERT_NE(model_, nullptr);
    instance_.main = model_;
  }
  void TearDown() override {
    device_->UnbindAll();
    if (model_) model_->Release();
    if (shader_) shader_->Release();
    ShaderTest::TearDown();
  }
  // One draw of the cube's first entry with `params`; the array "mPrevL2W" is bound to.
  const void* DrawWith(const S_INSTANCE_DRAW_PARAMS& params) {
    S_MESH_DRAW state{};
    state.entry = &model_->GetMeshGroups()->primary[0].entries[0];
    state.instance = &instance_;
    state.params = &params;
    EXPECT_TRUE(shader_->Begin());
    DrawMesh(state, *device_, *shader_);
    return shader_->GetOwnBlock()->Slot(motion_blur_slot::kPrevL2W).value.array.data;
  }

  CMotionBlurShader* shader_ = nullptr;
  CModelData* model_ = nullptr;
  S_DRAW_INSTANCE instance_;
};

TEST_F(MotionBlurMeshDrawTest, ThePreviousPaletteGoesOnlyToADrawThatAsksForMotionBlur) {
  const uint32_t bones = model_->GetBoneMaps()->maps[0].count;
  ASSERT_GT(bones, 0u);
  // The current palette, then the previous one two entries further on.
  std::vector<Vector4> palette(3 * (bones + 2), Vector4{1, 0, 0, 0});
  const void* store = shader_->GetOwnBlock()->Slot(motion_blur_slot::kPrevL2W).value.array.data;
  struct Case {
    uint8_t motionBlur, flag, stride;
    const void* bound;
  };
  for (const Case& c :
       {Case{0, 1, 2, store}, Case{1, 0, 2, palette.data()}, Case{1, 1, 2, palette.data() + 6}}) {
    S_INSTANCE_DRAW_PARAMS params;
    params.palette = palette.data();
    params.paletteMode = 1;
    params.motionBlur = c.motionBlur;
    params.previousPaletteFlag = c.flag;
    params.previousPaletteStride = c.stride;
    EXPECT_EQ(DrawWith(params), c.bound) << int{c.motionBlur} << int{c.flag};
    if (c.bound != store) {
      EXPECT_EQ(shader_->GetOwnBlock()->Slot(motion_blur_slot::kPrevL2W).count, 3 * bones);
    }
  }
}

}  // namespace
}  // namespace obgl
