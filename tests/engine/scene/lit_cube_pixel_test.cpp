// The unit cube drawn on the OpenGL backend through a scene, the standard shader and the mesh
// routine: one directional light along normalise(-1, -2, -3) and an ambient of 0.1, seen
// orthographically from the (+x, +y, +z) corner, so its three visible faces read
// 0.1 + (1, 2, 3) / sqrt(14) of white.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/model/model_data.h"
#include "engine/scene/mesh_draw.h"
#include "engine/scene/scene.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/model/model_file_writer.h"
#include "fixtures/shader/shader_library_writer.h"
#include "tests/engine/scene/mesh_pixel_test.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using gfx9::D3DXREGISTER_SET;
using testing::Constant;

constexpr int kCubeSide = testing::kMeshFrameSide;
constexpr uint32_t kCubeBackground = 0xFF401040u;  // red and blue alike

// Position through the mL2W rows that a0 picks and mW2P; N.L summed over the nDirLit
// directional lights (direction, colour) plus ambLit.
constexpr const char* kLitProgram =
    "vs_3_0\n"
    "dcl_position v0\ndcl_normal v1\n"
    "dcl_position o0\ndcl_color0 o1\n"
    "def c90, 0, 0, 0, 1\n"
    "mova a0.x, c90.x\n"
    "dp4 r0.x, v0, c[a0.x + 0]\n"
    "dp4 r0.y, v0, c[a0.x + 1]\n"
    "dp4 r0.z, v0, c[a0.x + 2]\n"
    "mov r0.w, c90.w\n"
    "dp4 o0.x, r0, c4\n"
    "dp4 o0.y, r0, c5\n"
    "dp4 o0.z, r0, c6\n"
    "dp4 o0.w, r0, c7\n"
    "mov r1, c8\n"
    "loop aL, i0\n"
    "dp3 r2.x, v1, -c9[aL]\n"
    "max r2.x, r2.x, c90.x\n"
    "mad r1, c13[aL], r2.x, r1\n"
    "endloop\n"
    "mov o1, r1\n";
constexpr const char* kColourProgram =
    "ps_3_0\n"
    "dcl_color0 v0\n"
    "mul oC0, v0, c0\n";

fixtures::ShaderLibraryContent LitLibrary() {
  fixtures::ShaderLibraryContent c;
  c.name = "STD";
  c.vertexPrograms = {testing::AssembleWithConstants(
      kLitProgram, {Constant("mL2W", D3DXREGISTER_SET::D3DXRS_FLOAT4, 0, 3, 3),
                    Constant("mW2P", D3DXREGISTER_SET::D3DXRS_FLOAT4, 4, 4),
                    Constant("ambLit", D3DXREGISTER_SET::D3DXRS_FLOAT4, 8),
                    Constant("litDir", D3DXREGISTER_SET::D3DXRS_FLOAT4, 9, 4, 4),
                    Constant("litCol", D3DXREGISTER_SET::D3DXRS_FLOAT4, 13, 4, 4),
                    Constant("nDirLit", D3DXREGISTER_SET::D3DXRS_INT4, 0)})};
  c.pixelPrograms = {testing::AssembleWithConstants(
      kColourProgram, {Constant("cDiff", D3DXREGISTER_SET::D3DXRS_FLOAT4, 0)})};
  c.lighting = {testing::LightingEntry(1)};
  c.selection = uint64_t{1} << draw_slot::nDirLit;
  return c;
}

class LitCubePixels : public testing::MeshPixelTest {};

TEST_F(LitCubePixels, ThreeFacesReadAmbientPlusTheirLambertTerm) {
  // The cube with a white diffuse colour in its colour block.
  fixtures::ModelFileContent content = fixtures::UnitCubeModel();
  const float one = 1.0f;
  for (int w = 8; w < 12; ++w) std::memcpy(&content.geometry->colourBlocks[0][w], &one, 4);
  // The three faces toward the camera (+x, +y, +z: indices 0, 12 and 24 on), each a range in
  // the device's terms: its triangle-list code, from vertex 0 over the 24 vertices.
  content.geometry->submeshes[0].ranges = {{3, 0, 24, 0, 6}, {3, 0, 24, 12, 6}, {3, 0, 24, 24, 6}};
  const std::vector<uint8_t> modelBytes = fixtures::ModelFileWriter::Write(content);
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(modelBytes.data(), 0, static_cast<uint32_t>(modelBytes.size())));
  CModelData* model = CModelData::CreateModelData(stream, device_, &heap_, nullptr);
  ASSERT_NE(model, nullptr);
  const std::vector<uint8_t> library = fixtures::WriteShaderLibrary(LitLibrary());
  ASSERT_TRUE(stream.Open(library.data(), 0, static_cast<uint32_t>(library.size())));
  S_SHADER_CREATE_ARGS args;
  args.device = device_;
  args.allocator = &heap_;
  args.createPrograms = true;
  args.stateManager = manager_;
  CShader* shader = CreateStandardShader(stream, args, nullptr);
  ASSERT_NE(shader, nullptr);

  CScene* scene = CScene::Create(device_, &heap_);
  CSceneContext* context = CSceneContext::Create(PackContextWord(1, 0, 0, 0, true), &heap_);
  const float n = 1.0f / std::sqrt(14.0f);
  const Vector4 light[2] = {{-n, -2 * n, -3 * n, 0}, {1, 1, 1, 1}};
  context->SetDirectionalLights(1, light);
  context->SetAmbient({0.1f, 0.1f, 0.1f, 1});
  scene->SetSlotName(0, "cube");
  scene->SetShader(0, shader);
  EXPECT_TRUE(scene->BindMaterialShaders(*model, false));

  CCamera camera;
  camera.SetOrthographic(true);
  camera.Setup({3, 3, 3, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 2.0f * std::atan(0.2f), 0.1f, 20.0f,
               1.0f, 0.0f);
  ASSERT_TRUE(scene->Begin(camera, nullptr, context));
  ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, kCubeBackground, 1.0f, 0));
  device_->SetZEnable(false);
  device_->SetCullMode(gfx9::D3DCULL_NONE);
  const Vector4 rows[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  S_INSTANCE_DRAW_PARAMS params;
  params.palette = rows;
  params.paletteMode = 1;
  S_DRAW_INSTANCE instance;
  instance.main = model;
  S_MESH_DRAW state;
  state.entry = &model->GetMeshGroups()->primary[0].entries[0];
  state.instance = &instance;
  state.params = &params;
  ASSERT_TRUE(shader->Begin());
  DrawMesh(state, *device_, *shader);
  EXPECT_EQ(device_->FrameDrawCalls3D(), 3);
  const std::vector<uint8_t> pixels = ReadFrame("LitCube");
  device_->EndFrame();
  scene->End();

  // Each face centre through the camera onto the frame.
  const auto at = [&](float x, float y, float z) {
    const Matrix44& m = camera.viewProjectionMatrix;
    const float cx = x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0);
    const float cy = x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1);
    const float cw = x * m(0, 3) + y * m(1, 3) + z * m(2, 3) + m(3, 3);
    const int px = static_cast<int>((cx / cw + 1) * 0.5f * kCubeSide);
    const int py = static_cast<int>((1 - cy / cw) * 0.5f * kCubeSide);
    return PixelAt(pixels, px, py);
  };
  struct Face {
    float x, y, z, lambert;
  };
  for (const Face& f : {Face{0.5f, 0, 0, 1}, Face{0, 0.5f, 0, 2}, Face{0, 0, 0.5f, 3}}) {
    const int expected = static_cast<int>(std::lround((0.1f + f.lambert * n) * 255));
    const uint32_t pixel = at(f.x, f.y, f.z);
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>(pixel >> shift & 0xFF), expected, 2)
          << f.lambert << std::hex << ' ' << pixel;
  }
  EXPECT_EQ(PixelAt(pixels, 1, 1), kCubeBackground);

  scene->Release();
  context->Release();
  shader->Release();
  model->Release();
}

}  // namespace
}  // namespace obgl
