// The water library drawn on the OpenGL backend: a quad over a solid reflection texture,
// whose pixels are the reflection and the scattered colours blended by the committed
// Fresnel terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/shaders/map/water_shader.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/shader/map_shader_libraries_water.h"
#include "tests/engine/scene/mesh_pixel_test.h"
#include "tests/engine/shaders/map/water_test_support.h"

namespace obgl {
namespace {

namespace wpx = water_param;

// Red 0x30, green 0x60 and blue 0xC0 under full alpha. Three different channels let the check at
// the end notice swapped colours.
constexpr uint32_t kWaterReflection = 0xFF3060C0u;
constexpr int32_t kWaterTriangleStrip = 4;
constexpr int32_t kWaterRatioTechnique = 4;

class WaterPixels : public testing::MeshPixelTest {};

// Compares a rendered pixel with the same blend computed on the CPU from the parameters the commit
// left in the block. It covers the way from constants through the program to the frame, not the
// scattering formulas themselves.
TEST_F(WaterPixels, TheCentreIsTheCommittedBlendOfReflectionAndScatteredLight) {
  fixtures::TextureFileContent file;
  file.textures = {fixtures::SolidTexture(2, 2, kWaterReflection)};
  const std::vector<uint8_t> textureBytes = fixtures::BuildTextureFile(file);
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(textureBytes.data(), 0, static_cast<uint32_t>(textureBytes.size())));
  CDX9TexContext* reflection = device_->LoadTexture(stream, 0, 0x7fffffff);
  ASSERT_NE(reflection, nullptr);

  const std::vector<uint8_t> libraryBytes =
      fixtures::WriteShaderLibrary(fixtures::CalmWaterShader2Library());
  ASSERT_TRUE(stream.Open(libraryBytes.data(), 0, static_cast<uint32_t>(libraryBytes.size())));
  S_SHADER_CREATE_ARGS args;
  args.device = device_;
  args.allocator = &heap_;
  args.createPrograms = true;
  args.stateManager = manager_;
  auto* water = dynamic_cast<CCalmWaterShader2*>(CreateCalmWaterShader2(stream, args, nullptr));
  ASSERT_NE(water, nullptr);
  // Chosen by hand, so the test runs the ratio model and not the technique the shader starts with.
  ASSERT_TRUE(water->SetTechnique(kWaterRatioTechnique));

  {
    // Looking down -z at the water plane z = 0, 12 units across the frame.
    testing::WaterScene scene(manager_, &heap_);
    scene.Camera().SetOrthographic(true);
    // At distance 10 the half height is 10 * 0.6 = 6. The quad reaches 3 units from the centre, so
    // it covers the middle half of the frame in each direction and leaves the corners clear.
    scene.Camera().Setup({0, 0, 10, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 2.0f * std::atan(0.6f),
                         0.1f, 20.0f, 1.0f, 0.0f);
    scene.Light({Vector4{0, -1, 0, 0}, Vector4{0.8f, 0.8f, 0.8f, 1}}, Vector4{0.5f, 0.5f, 0.5f, 1});
    scene.Material(Vector4{0.6f, 0.4f, 0.2f, 0.6f});
    // A denser medium reflects more: R0 = 1/9.
    const Vector4 index{2, 2, 2, 1};
    water->SetParamByName("wtRfIdx", ShaderParamType::Vector, 1, &index);
    water->SetTexture(kReflectionTextureKind, reflection->Record(0),
                      static_cast<CResource*>(reflection));
    // Projective coordinates ((0.1 x + 1) / 2, (0.1 y + 1) / 2) with w = 2.
    Matrix44 eye{};
    eye.m[0][0] = 0.1f;
    eye.m[0][3] = 1.0f;
    eye.m[1][1] = 0.1f;
    eye.m[1][3] = 1.0f;
    eye.m[2][3] = 2.0f;
    // The reflection texture has one solid colour, so the expected texel does not depend on which
    // exact spot these coordinates reach.
    water->SetEyeMatrix(eye);

    // Four corners in strip order, each with four floats. That makes the stride of 16 bytes passed
    // to SetStreamSource below.
    const float quad[4][4] = {{-3, -3, 0, 1}, {3, -3, 0, 1}, {-3, 3, 0, 1}, {3, 3, 0, 1}};
    CDX9VertexStream* vertices = device_->CreateVertexStream(quad, sizeof quad, 0);
    ASSERT_NE(vertices, nullptr);
    const S_VERTEX_ELEMENT elements[] = {{0, 0, ElementTypeFromD3D(D3DDeclType::Float4), 0,
                                          static_cast<uint8_t>(D3DDeclUsage::Position), 0}};
    CDX9VertexDeclaration* declaration = device_->GetVertexDeclaration(elements, 1);
    ASSERT_NE(declaration, nullptr);

    ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
    // Neither the depth buffer nor the winding of the strip may reject the quad; the test is about
    // colour alone.
    device_->SetZEnable(false);
    device_->SetCullMode(gfx9::D3DCULL_NONE);
    ASSERT_TRUE(water->Begin());
    ASSERT_EQ(water->GetPassCount(), 1u);
    ASSERT_TRUE(water->BeginPass(0));
    // Computes and uploads the Fresnel and scattering constants. It has to come before the draw,
    // and the parameters read at the end are the ones it wrote.
    water->CommitChanges();
    device_->SetVertexDeclaration(declaration);
    device_->SetStreamSource(0, vertices, 16, 0);
    device_->DrawPrimitive(kWaterTriangleStrip, 0, 4);
    water->EndPass();
    water->EndPasses();
    // The pixels are copied while the frame is still open; the comparison then works on this copy.
    const std::vector<uint8_t> pixels = ReadFrame("WaterReflectionBlend");
    water->ReleaseTextureArray();
    device_->EndFrame();

    const Vector4 f0 = testing::ParamOf(*water, wpx::wtF0);
    const Vector4 f1 = testing::ParamOf(*water, wpx::wtF1);
    const Vector4 c0 = testing::ParamOf(*water, wpx::wtCol0);
    const Vector4 c1 = testing::ParamOf(*water, wpx::wtCol1);
    // With an index of 2 the reflectance is ((2 - 1) / (2 + 1))^2 = 1 / 9.
    EXPECT_NEAR(f0.x, 1.0f / 9.0f, 1e-6f);
    const uint32_t centre =
        PixelAt(pixels, testing::kMeshFrameSide / 2, testing::kMeshFrameSide / 2);
    const int shifts[3] = {16, 8, 0};
    for (int c = 0; c < 3; ++c) {
      const float texel = static_cast<float>(kWaterReflection >> shifts[c] & 0xFF) / 255.0f;
      // The channel is texel * F0 + (Col0 + Col1) * F1. For red the texel is 48 / 255 = 0.188, so
      // the reflection adds about 0.021 and the scattered light makes up the rest. The index c
      // walks through x, y and z.
      const float value = texel * (&f0.x)[c] + ((&c0.x)[c] + (&c1.x)[c]) * (&f1.x)[c];
      // The frame stores eight bits per channel, so the sum is limited to 0..1 and scaled to 255.
      // A difference of one step is allowed for rounding.
      const float expected = std::clamp(value, 0.0f, 1.0f) * 255.0f;
      EXPECT_NEAR(static_cast<float>(centre >> shifts[c] & 0xFF), expected, 1.0f) << c;
    }
    // Outside the quad the frame stays clear.
    EXPECT_EQ(PixelAt(pixels, 2, 2), 0xFF000000u);
    vertices->Release();
    declaration->Release();
  }
  water->Release();
  reflection->Release();
}

}  // namespace
}  // namespace obgl
