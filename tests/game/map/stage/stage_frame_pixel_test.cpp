// The stage frame on the OpenGL backend: the stage started on the fixture data set, its pass
// lights from the demo environment table (light 0 white, straight down), and a flat box
// queued through coordinator 1 with the "STD" material. The box's top face shows the
// texture colour times the light colour at its projected centre, the rest of the frame the
// clear colour. The frame is 128 x 72, the stage's 16:9 at a size the test can afford.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/texture.h"
#include "engine/model/model_data.h"
#include "engine/scene/mesh_draw.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_context.h"
#include "engine/shaders/shader_state_manager.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/model/model_file_writer.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_draw_coordinator.h"
#include "game/map/stage/stage_root.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/engine/gfx/gl_device_test.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/game/map/stage/stage_frame_data.h"

namespace {

constexpr uint32_t kFrameWidth = 128;
constexpr uint32_t kFrameHeight = 72;
constexpr uint32_t kStageClear = 0xFF302010u;  // engine order: red in the low byte
constexpr uint32_t kBoxTexture = 0xFF4080C0u;  // as the texture file gives it: ARGB
// The usage code of the "STD" library's texture resource.
constexpr uint16_t kStandardTextureUsage = 1;

// One box owner: a single instance that draws alone.
class BoxOwner final : public IStageDrawOwner {
 public:
  uint16_t DefaultInstanceCount() const override { return 1; }
  bool IsGroupComplete(const S_STAGE_DRAW_GROUP&, const S_STAGE_DRAW_ENTRY&) override {
    return true;
  }
  void OnGroupDone(S_STAGE_DRAW_GROUP&) override {}
  const obgl::S_DRAW_INSTANCE& DrawInstance() const override { return instance; }
  obgl::S_DRAW_INSTANCE instance;
};

// The unit cube with white vertex colours, its mesh entry named for the "STD" material.
std::vector<uint8_t> StandardBoxModel() {
  fixtures::ModelFileContent content = fixtures::UnitCubeModel();
  fixtures::ModelVertexBufferContent& vertices = content.geometry->vertexBuffers[0];
  for (uint32_t v = 0; v < vertices.vertexCount; ++v)
    std::memset(&vertices.data[size_t(v) * vertices.stride + 24], 0xFF, 4);
  content.geometry->groups[0].entries[0].name = "STD";
  // Its one texture at the usage code the library's "sStage0" takes (texture 0, set 0).
  content.geometry->materials = {{1, -1, {{0, 0, kStandardTextureUsage, 0, 0, 0}}}};
  return fixtures::ModelFileWriter::Write(content);
}

class StageFramePixels : public obgl::testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kFrameWidth, kFrameHeight));
    manager_ = obgl::CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
    stagetest::MakeTestRenderOptions();
    data_ = std::make_unique<stagetest::StageFrameData>();
    root_ = stagetest::StartStageRoot(&registry_);
    ASSERT_NE(root_, nullptr);
    root_->SetUpPassLights();
  }
  void TearDown() override {
    if (model_) model_->Release();
    if (texture_) texture_->Release();
    DestroyStageRoot();
    data_.reset();
    ResetRenderOptionsForTest();
    if (manager_) manager_->Release();
    if (device_) device_->UnbindAll();
    GlDeviceTest::TearDown();
  }

  obgl::CShaderStateManager* manager_ = nullptr;
  std::unique_ptr<stagetest::StageFrameData> data_;
  CDeviceObjectRegistry registry_;
  CStageRoot* root_ = nullptr;
  obgl::CModelData* model_ = nullptr;
  obgl::CDX9TexContext* texture_ = nullptr;
};

TEST_F(StageFramePixels, ABoxOfCoordinatorOneShowsItsTextureUnderTheDemoLight) {
  ASSERT_NE(root_->GetShader(0), nullptr);
  const std::vector<uint8_t> modelBytes = StandardBoxModel();
  obgl::CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(modelBytes.data(), 0, uint32_t(modelBytes.size())));
  model_ = obgl::CModelData::CreateModelData(stream, device_, &heap_, nullptr);
  ASSERT_NE(model_, nullptr);
  ASSERT_TRUE(root_->Scene()->BindMaterialShaders(*model_, false));
  fixtures::TextureFileContent file;
  file.textures.push_back(fixtures::SolidTexture(1, 1, kBoxTexture));
  const std::vector<uint8_t> textureBytes = fixtures::BuildTextureFile(file);
  ASSERT_TRUE(stream.Open(textureBytes.data(), 0, uint32_t(textureBytes.size())));
  texture_ = device_->LoadTexture(stream, 0, 0x7FFFFFFF);
  ASSERT_NE(texture_, nullptr);

  // A flat box 40 x 10 x 40 on the camera's target, its top face at y = 25.
  const Vector4 centre{1925.0f, 20.0f, 965.0f, 1.0f};
  const Vector4 rows[3] = {{40, 0, 0, centre.x}, {0, 10, 0, centre.y}, {0, 0, 40, centre.z}};
  obgl::S_INSTANCE_DRAW_PARAMS params;
  params.palette = rows;
  params.paletteMode = 1;
  BoxOwner owner;
  owner.instance.main = model_;
  owner.instance.textures = texture_;
  S_STAGE_DRAW_PART part;
  part.entry = &model_->GetMeshGroups()->primary[0].entries[0];
  const S_STAGE_DRAW_MESH mesh{&part, 1, 0};
  S_STAGE_DRAW_ENTRY entry;
  entry.kind = StageDrawKind::kOpaque;
  entry.depth = 0.5f;
  entry.mesh = &mesh;
  entry.owner = &owner;
  entry.params = &params;
  CStageDrawCoordinator& queue = root_->Coordinator(1);
  ASSERT_TRUE(queue.Begin(root_->PassContext(1)));
  ASSERT_TRUE(queue.Insert(&entry));
  queue.Flush(nullptr, false, false, false);

  // The low sun is in this camera's view: its flare stays out of the picture.
  root_->SunFlare().Release();
  ASSERT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                  kStageClear, 1.0f, 0));
  root_->RenderFrame(device_);
  const std::vector<uint8_t> pixels = ReadFrame("StageFrameBox");
  device_->EndFrame();

  const auto [fx, fy] = obgl::testing::ProjectToFrame(
      root_->GetCamera().viewProjectionMatrix, Vector4{centre.x, centre.y + 5.0f, centre.z, 1.0f},
      kFrameWidth, kFrameHeight);
  const int px = int(fx), py = int(fy);
  ASSERT_TRUE(px > 0 && px < int(kFrameWidth) && py > 0 && py < int(kFrameHeight));
  // Light 0 of the demo table is white: the texture's colour itself.
  const uint32_t light = 0xFFFFFFFFu;
  const auto lit = [&](int shift) {
    return int(
        std::lround(float(kBoxTexture >> shift & 0xFF) * float(light >> shift & 0xFF) / 255.0f));
  };
  const uint32_t expected =
      0xFF000000u | uint32_t(lit(16)) << 16 | uint32_t(lit(8)) << 8 | uint32_t(lit(0));
  EXPECT_LE(obgl::testing::PixelChannelDistance(PixelAt(pixels, px, py), expected), 2)
      << std::hex << PixelAt(pixels, px, py) << " at " << std::dec << px << ", " << py;
  // Elsewhere the clear colour (ARGB read back: red and blue of the engine order swapped).
  const uint32_t clearArgb = 0xFF102030u;
  for (const auto& [x, y] :
       {std::pair{1, 1}, std::pair{int(kFrameWidth) - 2, 1}, std::pair{1, int(kFrameHeight) - 2}})
    EXPECT_EQ(PixelAt(pixels, x, y), clearArgb) << x << ", " << y;
}

}  // namespace
