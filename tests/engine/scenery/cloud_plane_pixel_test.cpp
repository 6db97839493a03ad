// The cloud plane's strip on the OpenGL backend: a test program that places the grid by
// "vPosOf" straight in clip space and colours it by the layer texture x "cDif" covers exactly
// the plane's rectangle of a 64 x 64 frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/texture.h"
#include "engine/scenery/cloud_plane.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/shader/cloud_shader_libraries.h"
#include "fixtures/shader/shader_assembler.h"
#include "tests/engine/scene/mesh_pixel_test.h"

namespace obgl {
namespace {

constexpr int kCloudFrameSide = testing::kMeshFrameSide;
constexpr uint32_t kCloudBackground = 0xFF000000u;

constexpr const char* kCloudClipVertexProgram =
    "vs_3_0\n"
    "dcl_position v0\n"
    "dcl_position o0\n"
    "dcl_texcoord0 o1\n"
    "def c90, 0, 0, 0.5, 1\n"
    "mad r0.x, v0.x, c8.x, c8.z\n"
    "mad r0.y, v0.y, c8.y, c8.w\n"
    "mov r0.z, c90.z\n"
    "mov r0.w, c90.w\n"
    "mov o0, r0\n"
    "mov o1, v0\n";

constexpr const char* kCloudClipPixelProgram =
    "ps_3_0\n"
    "dcl_texcoord0 v0\n"
    "dcl_2d s0\n"
    "texld r0, v0, s0\n"
    "mul oC0, r0, c0\n";

class CloudPlanePixels : public testing::MeshPixelTest {};

TEST_F(CloudPlanePixels, TheStripCoversThePlanesRectangle) {
  fixtures::ShaderLibraryContent library = fixtures::CloudPlaneShaderLibrary();
  library.vertexPrograms = {fixtures::AssembleWithConstantTable(
      kCloudClipVertexProgram, {fixtures::FloatConstant("vPosOf", 8)})};
  library.pixelPrograms = {fixtures::AssembleWithConstantTable(
      kCloudClipPixelProgram, {fixtures::FloatConstant("cDif", 0)})};
  const std::vector<uint8_t> libraryBytes = fixtures::WriteShaderLibrary(library);
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(libraryBytes.data(), 0, static_cast<uint32_t>(libraryBytes.size())));
  S_SHADER_CREATE_ARGS args;
  args.stateManager = manager_;
  CCloudPlaneShader* shader =
      CreateCloudPlaneShaderFromStream(device_, stream, &heap_, true, &args);
  ASSERT_NE(shader, nullptr);

  fixtures::TextureFileContent white;
  white.textures = {fixtures::SolidTexture(2, 2, 0xFFFFFFFFu)};
  const std::vector<uint8_t> textureBytes = fixtures::BuildTextureFile(white);
  ASSERT_TRUE(stream.Open(textureBytes.data(), 0, static_cast<uint32_t>(textureBytes.size())));
  CDX9TexContext* texture = device_->LoadTexture(stream, 0, 0x7fffffff);
  ASSERT_NE(texture, nullptr);

  // Clip x from -0.5 to 0.25, y from -0.25 to 0.5: a 3 x 3 grid of 0.25 cells.
  CCloudPlane* plane =
      CCloudPlane::Create(S_CLOUD_PLANE_PARAMS{3, 3, 1, 2400.0f, -0.5f, -0.25f, 0.25f, 0.25f},
                          texture, device_, &heap_);
  ASSERT_NE(plane, nullptr);
  plane->SetColour(1.0f, 0.0f, 0.0f, 1.0f);

  ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, kCloudBackground, 1.0f, 0));
  device_->SetZEnable(false);
  device_->SetCullMode(gfx9::D3DCULL_NONE);
  ASSERT_TRUE(shader->BeginFirstPass());
  shader->DrawCloudPlane(*plane);
  shader->EndAll();
  EXPECT_EQ(device_->FrameDrawCalls3D(), 1);
  const std::vector<uint8_t> pixels = ReadFrame("CloudPlaneStrip");
  device_->EndFrame();

  // Clip (x, y) to the frame: x from the left, y from the top.
  const auto at = [&](float x, float y) {
    return PixelAt(pixels, static_cast<int>((x + 1.0f) * kCloudFrameSide / 2.0f),
                   static_cast<int>((1.0f - y) * kCloudFrameSide / 2.0f));
  };
  constexpr uint32_t kRed = 0xFFFF0000u;
  struct Case {
    float x, y;
    uint32_t colour;
  };
  const Case cases[] = {
      {-0.45f, -0.2f, kRed},
      {0.2f, 0.45f, kRed},
      {-0.1f, 0.1f, kRed},
      {-0.55f, 0.0f, kCloudBackground},
      {0.3f, 0.0f, kCloudBackground},
      {0.0f, -0.3f, kCloudBackground},
      {0.0f, 0.55f, kCloudBackground},
  };
  for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.colour) << c.x << ", " << c.y;
  int covered = 0;
  for (int y = 0; y < kCloudFrameSide; ++y)
    for (int x = 0; x < kCloudFrameSide; ++x) covered += PixelAt(pixels, x, y) == kRed ? 1 : 0;
  EXPECT_EQ(covered, 24 * 24);  // 0.75 of the clip width: 24 pixels a side

  plane->Release();
  texture->Release();
  shader->Release();
}

}  // namespace
}  // namespace obgl
