// The environment-map shader drawn on the OpenGL backend: a quad over a solid environment
// texture whose pixels are the texture coloured by the committed Fresnel terms and scaled by
// the texture's environment scale.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/streams.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/shaders/model/environment_map_shader.h"
#include "fixtures/shader/model_shader_libraries_environment.h"
#include "tests/engine/scene/mesh_pixel_test.h"
#include "tests/engine/shaders/model/model_shader_test_support.h"

namespace obgl {
namespace {

// Red 192, green 128 and blue 64 differ, so a swapped channel would show in the result.
constexpr uint32_t kEnvironmentColour = 0xFFC08040u;
constexpr float kEnvironmentPixelScale = 1.25f;

// Adds nothing to the base fixture, which supplies the device, heap and state manager; it gives
// these tests a suite name of their own.
class EnvironmentMapPixels : public testing::MeshPixelTest {};

TEST_F(EnvironmentMapPixels, AQuadReadsTheEnvironmentColouredByItsFresnelTerms) {
  // The scale travels as an attribute of the texture, so the shader has to pick it up from the
  // texture; the test never sets it on the shader.
  CDX9TexContext* environment = testing::LoadSolidTexture(
      device_, kEnvironmentColour, {testing::ScaleAttribute(kEnvironmentPixelScale)});
  ASSERT_NE(environment, nullptr);
  const std::vector<uint8_t> libraryBytes =
      fixtures::WriteShaderLibrary(fixtures::StandardEnvMapShaderLibrary());
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(libraryBytes.data(), 0, static_cast<uint32_t>(libraryBytes.size())));
  S_SHADER_CREATE_ARGS args;
  args.device = device_;
  args.allocator = &heap_;
  args.createPrograms = true;
  args.stateManager = manager_;
  // The dynamic cast yields null if the create function built another class, and the assertion
  // below then catches both that and a failed creation.
  auto* shader =
      dynamic_cast<CStandardEnvMapShader*>(CreateStandardEnvMapShader(stream, args, nullptr));
  ASSERT_NE(shader, nullptr);
  // One index per channel: cF0 = (0.5, 0.6, 0.8, 3 / 16).
  const Vector4 index{3, 4, 9, 1};
  shader->SetParamByName("cRefIdx", ShaderParamType::Vector, 1, &index);
  shader->SetTexture(kEnvironmentTextureKind, environment->Record(0),
                     static_cast<CResource*>(environment));

  // The quad spans the middle half of the frame in both directions, leaving the corners clear. Its
  // corners are listed in zigzag order, top pair and then bottom pair, and are drawn without an
  // index stream.
  const float quad[4][4] = {{-0.5f, 0.5f, 0.5f, 1},
                            {0.5f, 0.5f, 0.5f, 1},
                            {-0.5f, -0.5f, 0.5f, 1},
                            {0.5f, -0.5f, 0.5f, 1}};
  CDX9VertexStream* vertices = device_->CreateVertexStream(quad, sizeof quad, 0);
  ASSERT_NE(vertices, nullptr);
  const S_VERTEX_ELEMENT elements[] = {{0, 0, ElementTypeFromD3D(D3DDeclType::Float4), 0,
                                        static_cast<uint8_t>(D3DDeclUsage::Position), 0}};
  CDX9VertexDeclaration* declaration = device_->GetVertexDeclaration(elements, 1);
  ASSERT_NE(declaration, nullptr);

  ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
  device_->SetZEnable(false);
  device_->SetCullMode(gfx9::D3DCULL_NONE);
  ASSERT_TRUE(shader->Begin());
  ASSERT_EQ(shader->GetPassCount(), 1u);
  ASSERT_TRUE(shader->BeginPass(0));
  shader->CommitChanges();
  device_->SetVertexDeclaration(declaration);
  device_->SetStreamSource(0, vertices, 16, 0);
  device_->DrawPrimitive(4, 0, 4);
  shader->EndPass();
  shader->EndPasses();
  // The frame is read before the shader lets go of its textures and before the frame ends.
  const std::vector<uint8_t> pixels = ReadFrame("EnvironmentMapQuad");
  shader->ReleaseTextureArray();
  device_->EndFrame();
  // The stream and the declaration are unbound here because both are released at the end of the
  // test, and the device should not be left with them bound.
  device_->SetStreamSource(0, nullptr, 0, 0);
  device_->SetVertexDeclaration(nullptr);

  // The texture's scale chose the scaled technique, which reads the same constants.
  EXPECT_TRUE(shader->GetEnvironmentScaledKey());
  const Vector4 f0 = testing::OwnParam(*shader, env_param::cF0);
  EXPECT_FLOAT_EQ(f0.x, 0.5f);
  EXPECT_FLOAT_EQ(f0.y, 0.6f);
  EXPECT_FLOAT_EQ(f0.z, 0.8f);
  const uint32_t centre = PixelAt(pixels, testing::kMeshFrameSide / 2, testing::kMeshFrameSide / 2);
  const int shifts[3] = {16, 8, 0};
  const float terms[3] = {f0.x, f0.y, f0.z};
  for (int c = 0; c < 3; ++c) {
    // The shift binds tighter than the mask, so this moves the channel down first and then keeps
    // its low eight bits.
    const float texel = static_cast<float>(kEnvironmentColour >> shifts[c] & 0xFF);
    // The expected bytes are 192 * 0.5 * 1.25 = 120, 128 * 0.6 * 1.25 = 96 and 64 * 0.8 * 1.25 =
    // 64. None reaches 255, so clamping cannot hide a wrong factor, and the tolerance of 2 leaves
    // room for rounding to eight bits.
    EXPECT_NEAR(static_cast<float>(centre >> shifts[c] & 0xFF),
                texel * terms[c] * kEnvironmentPixelScale, 2.0f)
        << c;
  }
  // Outside the quad the frame stays clear.
  EXPECT_EQ(PixelAt(pixels, 2, 2), 0xFF000000u);
  vertices->Release();
  declaration->Release();
  shader->Release();
  environment->Release();
}

}  // namespace
}  // namespace obgl
