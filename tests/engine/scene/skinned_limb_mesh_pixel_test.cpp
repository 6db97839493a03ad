// The skinned limb of the model layer drawn through a scene, the standard shader and the mesh
// routine on the OpenGL backend: its palette from the model object goes to mL2W through the
// draw parameters, and the bent frame shows what the model layer's own draw shows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/model/model_data.h"
#include "engine/model/model_object.h"
#include "engine/model/motion_data.h"
#include "engine/scene/mesh_draw.h"
#include "engine/scene/scene.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/model/model_file_writer.h"
#include "fixtures/model/motion_file_writer.h"
#include "fixtures/shader/shader_library_writer.h"
#include "tests/engine/scene/mesh_pixel_test.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using gfx9::D3DXREGISTER_SET;
using testing::Constant;

constexpr int kMeshLimbSide = testing::kMeshFrameSide;
// Opaque black is also the clear colour, so a pixel with this value is one that no triangle
// covered.
constexpr uint32_t kMeshLimbBackground = 0xFF000000u;
constexpr uint32_t kMeshLowerColour = 0xFFC02020u;
constexpr uint32_t kMeshUpperColour = 0xFF20C020u;

// The palette entry's three mL2W rows picked through a0, then mW2P.
constexpr const char* kSkinnedProgram =
    "vs_3_0\n"
    "dcl_position v0\ndcl_blendindices v1\ndcl_color0 v2\n"
    "dcl_position o0\ndcl_color0 o1\n"
    "def c100, 3, 0, 0, 1\n"
    "mul r0.x, v1.x, c100.x\n"
    "mova a0.x, r0.x\n"
    "dp4 r1.x, v0, c[a0.x + 4]\n"
    "dp4 r1.y, v0, c[a0.x + 5]\n"
    "dp4 r1.z, v0, c[a0.x + 6]\n"
    "mov r1.w, c100.w\n"
    "dp4 o0.x, r1, c0\n"
    "dp4 o0.y, r1, c1\n"
    "dp4 o0.z, r1, c2\n"
    "dp4 o0.w, r1, c3\n"
    "mov o1, v2\n";

class SkinnedLimbMeshPixels : public testing::MeshPixelTest {
 protected:
  // 16 pixels a unit, x from -2, y from 3 down.
  uint32_t AtWorld(const std::vector<uint8_t>& pixels, float x, float y) const {
    // The world point (-0.6, 1.6) becomes column 1.4 x 16 = 22.4 and row 1.4 x 16 = 22.4, both cut
    // to 22. The corner at (-2, 3) and the scale come from the camera set up in the test, so the
    // two must change together.
    return PixelAt(pixels, static_cast<int>((x + 2.0f) * 16.0f),
                   static_cast<int>((3.0f - y) * 16.0f));
  }
};

TEST_F(SkinnedLimbMeshPixels, TheBentLimbShowsThroughTheMeshRoutine) {
  const fixtures::ModelFileContent content = fixtures::SkinnedLimbModel();
  const std::vector<uint8_t> modelBytes = fixtures::ModelFileWriter::Write(content);
  const std::vector<uint8_t> bend = fixtures::BuildMotionFile(fixtures::BendMotion());
  CByteArrayInputStream stream;
  // One stream serves the model, the motion and the shader library in turn. Each loader has
  // returned before the stream is opened on the next buffer.
  ASSERT_TRUE(stream.Open(modelBytes.data(), 0, static_cast<uint32_t>(modelBytes.size())));
  CModelData* model = CModelData::CreateModelData(stream, device_, &heap_, nullptr);
  ASSERT_TRUE(stream.Open(bend.data(), 0, static_cast<uint32_t>(bend.size())));
  CMotionData* motion = CMotionData::Load(stream, &heap_);
  ASSERT_TRUE(model && motion);

  fixtures::ShaderLibraryContent library;
  // mW2P takes registers 0 to 3 and mL2W the six from 4 on, two palette entries of three rows. A
  // vertex with blend index 1 gets a0 = 3 and reads c7 to c9. The offsets in the program text and
  // these register numbers have to agree.
  library.vertexPrograms = {testing::AssembleWithConstants(
      kSkinnedProgram, {Constant("mW2P", D3DXREGISTER_SET::D3DXRS_FLOAT4, 0, 4),
                        Constant("mL2W", D3DXREGISTER_SET::D3DXRS_FLOAT4, 4, 6, 6)})};
  // The pixel program passes the vertex colour through unlit, so the frame can be compared with
  // exact colour values.
  library.pixelPrograms = {
      testing::AssembleWithConstants("ps_3_0\ndcl_color0 v0\nmov oC0, v0\n", {})};
  const std::vector<uint8_t> libraryBytes = fixtures::WriteShaderLibrary(library);
  ASSERT_TRUE(stream.Open(libraryBytes.data(), 0, static_cast<uint32_t>(libraryBytes.size())));
  S_SHADER_CREATE_ARGS args;
  args.device = device_;
  args.allocator = &heap_;
  args.createPrograms = true;
  args.stateManager = manager_;
  CShader* shader = CreateStandardShader(stream, args, nullptr);
  ASSERT_NE(shader, nullptr);

  CModelObject object;
  object.SetModel(model);
  // 15 / 30 is 0.5, frame 15 at thirty frames a second. The pose has to be set before the world
  // matrices are computed, and those before the palette is built from them.
  ApplyMotion(object.Pose(), *motion, 0, 15.0f / 30.0f);
  object.ComputeWorldMatrices(nullptr);
  Vector4 palette[6] = {};
  // Two entries come back, three vectors each, which fills the six-vector array exactly.
  ASSERT_EQ(object.BuildSkinPalette(SkinPaletteFormat::kMatrix, palette, sizeof palette), 2u);

  CCamera camera;
  camera.SetOrthographic(true);
  // The eye is 5 units from the target, and half the angle has a tangent of 0.4, so the view
  // reaches 5 x 0.4 = 2 units each way from (0, 1): x from -2 to 2 and y from -1 to 3.
  camera.Setup({0, 1, 5, 1}, {0, 1, 0, 1}, {0, 1, 0, 0}, 0.0f, 2.0f * std::atan(0.4f), 0.1f, 10.0f,
               1.0f, 0.0f);
  CScene* scene = CScene::Create(device_, &heap_);
  CSceneContext* context = CSceneContext::Create(0, &heap_);
  ASSERT_TRUE(scene->Begin(camera, nullptr, context));
  ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, kMeshLimbBackground, 1.0f, 0));
  // With depth testing and culling off, neither the winding nor the depth of the bent triangles
  // can hide them, so a missing pixel points to the matrices.
  device_->SetZEnable(false);
  device_->SetCullMode(gfx9::D3DCULL_NONE);
  S_INSTANCE_DRAW_PARAMS params;
  // The parameters, the instance and the palette are passed by address. They are locals that stay
  // alive until the draw is done.
  params.palette = palette;
  params.paletteMode = 1;
  S_DRAW_INSTANCE instance;
  instance.main = model;
  S_MESH_DRAW state;
  state.entry = &model->GetMeshGroups()->primary[0].entries[0];
  state.instance = &instance;
  state.params = &params;
  ASSERT_TRUE(shader->Begin());
  DrawMesh(state, *device_, *shader);
  // The pixels are read while the frame is still open, before EndFrame.
  const std::vector<uint8_t> pixels = ReadFrame("SkinnedLimbMesh_frame15");
  device_->EndFrame();
  scene->End();

  EXPECT_EQ(AtWorld(pixels, -0.6f, 1.6f), kMeshUpperColour);  // the upper half bent over
  // An unbent limb would cover this point, straight above the lower half. Background here shows
  // that the palette moved the upper vertices rather than only colouring them.
  EXPECT_EQ(AtWorld(pixels, 0.0f, 1.6f), kMeshLimbBackground);
  EXPECT_EQ(AtWorld(pixels, 0.0f, 0.5f), kMeshLowerColour);
  EXPECT_EQ(AtWorld(pixels, 0.05f, 0.1f), kMeshLowerColour);
  EXPECT_EQ(AtWorld(pixels, 0.3f, 0.5f), kMeshLimbBackground);

  scene->Release();
  context->Release();
  shader->Release();
  // The object is a local that lives to the closing brace, so it lets go of its resources here,
  // before the test releases the model it was set to.
  object.ReleaseResources();
  motion->Release();
  model->Release();
}

}  // namespace
}  // namespace obgl
