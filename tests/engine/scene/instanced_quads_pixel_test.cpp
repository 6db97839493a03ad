// Five quads drawn in one instanced call through the mesh routine on the OpenGL backend: the
// instance context's stream holds each copy's three matrix rows, and every quad lands at its
// own offset.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/model/model_data.h"
#include "engine/model/model_instance_context.h"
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

// Draws one quad model five times with a single instanced call and reads the frame back to see
// where the copies landed. The model is prepared for three extra vertex elements, an instance
// context supplies their stream, and the test fills that stream with one 3x4 matrix per copy. The
// vertex program applies those rows before the view-projection. The orthographic camera spans a
// known width, so a world position can be turned into a pixel by plain arithmetic. Preparation has
// to come before the context is created, and the stream must be unlocked before the draw.
constexpr int kQuadFrameSide = testing::kMeshFrameSide;
constexpr uint32_t kQuadBackground = 0xFF000000u;
constexpr uint32_t kQuadColour = 0xFFFFFFFFu;
constexpr uint16_t kQuadCopies = 5;

// Each copy's rows from texture coordinates 3 to 5, then mW2P.
constexpr const char* kInstancedProgram =
    "vs_3_0\n"
    "dcl_position v0\ndcl_texcoord3 v3\ndcl_texcoord4 v4\ndcl_texcoord5 v5\n"
    "dcl_position o0\n"
    "def c100, 0, 0, 0, 1\n"
    "mov r0, v0\n"
    "mov r0.w, c100.w\n"
    "dp4 r1.x, r0, v3\n"
    "dp4 r1.y, r0, v4\n"
    "dp4 r1.z, r0, v5\n"
    "mov r1.w, c100.w\n"
    "dp4 o0.x, r1, c0\n"
    "dp4 o0.y, r1, c1\n"
    "dp4 o0.z, r1, c2\n"
    "dp4 o0.w, r1, c3\n";

class InstancedQuadPixels : public testing::MeshPixelTest {};

TEST_F(InstancedQuadPixels, FiveCopiesLandAtTheirOffsets) {
  const fixtures::ModelFileContent content = fixtures::InstanceableQuadModel();
  const std::vector<uint8_t> modelBytes = fixtures::ModelFileWriter::Write(content);
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(modelBytes.data(), 0, static_cast<uint32_t>(modelBytes.size())));
  CModelData* model = CModelData::CreateModelData(stream, device_, &heap_, nullptr);
  ASSERT_NE(model, nullptr);
  // Usage 5 is a texture coordinate in Direct3D 9 declarations, so these pairs are texcoord3 to
  // texcoord5, the inputs the vertex program declares.
  constexpr InstanceElementUsage kRows[3] = {{5, 3}, {5, 4}, {5, 5}};
  S_VERTEX_ELEMENT rows[3];
  ASSERT_EQ(MakeInstanceElements(rows, 8, kRows, 3), 3u);
  // The capacity passed here covers the five copies that are written and drawn below.
  ASSERT_TRUE(model->PrepareInstancing(rows, 3, kQuadCopies));
  CModelInstanceContext* copies =
      CModelInstanceContext::Create(*model, kStreamUsageDynamic, 0, &heap_, 0);
  ASSERT_NE(copies, nullptr);
  copies->SetStreamFlag(0, false);  // the stream holds instance data
  CDX9VertexStream* records = copies->GetStream(0, 0);
  auto* row = static_cast<Vector4*>(records->Lock(1));
  ASSERT_NE(row, nullptr);
  // The step from copy to copy comes from the stream's stride, not from an assumed three rows, so
  // the loop stays right if a record is wider.
  const uint32_t perCopy = records->Stride() / sizeof(Vector4);
  ASSERT_GE(perCopy, 3u);
  for (int i = 0; i < kQuadCopies; ++i) {
    // The copies stand at x = -4, -2, 0, 2 and 4.
    const float x = static_cast<float>(2 * i - 4);
    // The offset sits in the row's w. The program takes the dot product with (position, 1), so the
    // result is position.x + x.
    row[perCopy * i + 0] = {1, 0, 0, x};
    row[perCopy * i + 1] = {0, 1, 0, 0};
    row[perCopy * i + 2] = {0, 0, 1, 0};
  }
  records->Unlock();

  fixtures::ShaderLibraryContent library;
  library.vertexPrograms = {testing::AssembleWithConstants(
      kInstancedProgram, {Constant("mW2P", D3DXREGISTER_SET::D3DXRS_FLOAT4, 0, 4)})};
  library.pixelPrograms = {
      testing::AssembleWithConstants("ps_3_0\ndef c1, 1, 1, 1, 1\nmov oC0, c1\n", {})};
  const std::vector<uint8_t> libraryBytes = fixtures::WriteShaderLibrary(library);
  // The same stream object is opened again over the library bytes; the model has already been
  // created from the earlier ones.
  ASSERT_TRUE(stream.Open(libraryBytes.data(), 0, static_cast<uint32_t>(libraryBytes.size())));
  S_SHADER_CREATE_ARGS args;
  args.device = device_;
  args.allocator = &heap_;
  args.createPrograms = true;
  args.stateManager = manager_;
  CShader* shader = CreateStandardShader(stream, args, nullptr);
  ASSERT_NE(shader, nullptr);

  // Looking down -z at the origin, 12 units wide.
  CCamera camera;
  camera.SetOrthographic(true);
  // At distance 10 with a half-angle tangent of 0.6 the view is 2 * 10 * 0.6 = 12 units high, and
  // the aspect of 1 makes it equally wide.
  camera.Setup({0, 0, 10, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 2.0f * std::atan(0.6f), 0.1f, 20.0f,
               1.0f, 0.0f);
  CScene* scene = CScene::Create(device_, &heap_);
  CSceneContext* context = CSceneContext::Create(0, &heap_);
  ASSERT_TRUE(scene->Begin(camera, nullptr, context));
  ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, kQuadBackground, 1.0f, 0));
  // With depth testing and culling off, neither draw order nor winding can hide a copy.
  device_->SetZEnable(false);
  device_->SetCullMode(gfx9::D3DCULL_NONE);
  S_INSTANCE_DRAW_PARAMS params;
  // Counts are kept per pass; the draw state is left at its initial pass, so entry 0 is the one
  // that matters.
  params.instanceCount[0] = kQuadCopies;
  S_DRAW_INSTANCE instance;
  instance.main = model;
  instance.streams = copies;
  S_MESH_DRAW state;
  state.entry = &model->GetMeshGroups()->primary[0].entries[0];
  state.instance = &instance;
  state.params = &params;
  ASSERT_TRUE(shader->Begin());
  DrawMesh(state, *device_, *shader);
  // One call for five copies is what shows that the instancing happened in the device and not in a
  // loop.
  EXPECT_EQ(device_->FrameDrawCalls3D(), 1);
  const std::vector<uint8_t> pixels = ReadFrame("InstancedQuads");
  device_->EndFrame();
  scene->End();

  // 64 pixels over 12 units, x from -6, y from 6 down.
  const auto at = [&](float x, float y) {
    // For example, x = -4 gives 2 * 64 / 12, cut down to pixel 10, and x = -3 gives pixel 16.
    return PixelAt(pixels, static_cast<int>((x + 6.0f) * kQuadFrameSide / 12.0f),
                   static_cast<int>((6.0f - y) * kQuadFrameSide / 12.0f));
  };
  for (int i = 0; i < kQuadCopies; ++i) {
    const float x = static_cast<float>(2 * i - 4);
    EXPECT_EQ(at(x, 0), kQuadColour) << i;
    // Copies are 2 apart, so one unit to the right is midway between neighbours, or just beyond
    // the last one.
    EXPECT_EQ(at(x + 1.0f, 0), kQuadBackground) << i;  // the gap to the next copy
    EXPECT_EQ(at(x, 1.0f), kQuadBackground) << i;
  }

  scene->Release();
  context->Release();
  shader->Release();
  copies->Release();
  model->Release();
}

}  // namespace
}  // namespace obgl
