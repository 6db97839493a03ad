// The fixed-function effect shader's pixels on Mesa's software renderer: the modulating and
// the interpolating technique, linear table fog on the eye-space depth, and the stencil
// draw that adds a self-overlapping item's colour once per pixel. Each test writes its frame
// as a PNG file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/effect/fixed_func_effect_renderer.h"
#include "engine/gfx/graphics_device.h"
#include "tests/engine/gfx/gl_device_test.h"

namespace obgl {
namespace {

constexpr int kFfSide = 64;

struct FfVertex {
  float x, y, z, w;
  uint32_t colour0, colour1;
  float u, v;
};
static_assert(sizeof(FfVertex) == kEffectVertexStride);

int FfChannel(uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 255); }

class FixedFuncEffectPixels : public testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kFfSide, kFfSide));
    ASSERT_TRUE(renderer_.CreateResources(device_));
    // Eye at the origin looking along +z, 90 degrees, near 1, far 1000.
    camera_.viewMatrix = IdentityMatrix44();
    const float n = 1.0f, f = 1000.0f;
    camera_.projectionMatrix.m[0][0] = 1;
    camera_.projectionMatrix.m[1][1] = 1;
    camera_.projectionMatrix.m[2][2] = f / (f - n);
    camera_.projectionMatrix.m[2][3] = 1;
    camera_.projectionMatrix.m[3][2] = -n * f / (f - n);
    camera_.nearZ = n;
    camera_.farZ = f;
  }
  void TearDown() override {
    renderer_.ReleaseResources();
    for (CResource* r : resources_) r->Release();
    GlDeviceTest::TearDown();
  }
  // A square of half side `half` at eye depth z (it covers the middle half of the view at
  // half = z / 2), as a strip.
  static void Square(FfVertex* out, float half, float z, uint32_t colour) {
    const float corners[4][4] = {{-1, 1, 0, 0}, {-1, -1, 0, 1}, {1, 1, 1, 0}, {1, -1, 1, 1}};
    for (int i = 0; i < 4; ++i)
      out[i] = {corners[i][0] * half, corners[i][1] * half, z, 1, colour, 0,
                corners[i][2],        corners[i][3]};
  }
  CDX9VertexStream* Stream(const std::vector<FfVertex>& vertices) {
    CDX9VertexStream* stream = device_->CreateVertexStream(
        vertices.data(), static_cast<int32_t>(vertices.size() * sizeof(FfVertex)), 0);
    EXPECT_NE(stream, nullptr);
    if (stream) resources_.push_back(stream);
    return stream;
  }
  CDX9Texture* Texture(uint32_t argb) {
    CDX9Texture* texture = device_->CreateManagedTexture(1, 1, 1, 1, 0);
    EXPECT_NE(texture, nullptr);
    if (!texture) return nullptr;
    resources_.push_back(texture);
    int32_t pitch = 0;
    if (void* texels = texture->LockRect(0, 1, pitch)) {
      std::memcpy(texels, &argb, 4);
      texture->UnlockRect(0);
    }
    return texture;
  }
  // Draws a strip square with `technique` and `texture` on the technique's stage.
  std::vector<uint8_t> DrawTechnique(uint32_t technique, CDX9Texture* texture, uint32_t colour,
                                     const char* name, uint32_t specular = 0) {
    std::vector<FfVertex> vertices(4);
    Square(vertices.data(), 5, 10, colour);
    for (FfVertex& v : vertices) v.colour1 = specular;
    CDX9VertexStream* stream = Stream(vertices);
    EXPECT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
    device_->SetZEnable(false);
    device_->SetAlphaBlendEnable(0, false);
    device_->SetCullMode(1);
    CDX9FixedFuncEffectShader& shader = renderer_.OwnShader();
    EXPECT_TRUE(shader.BeginWithFog(renderer_, camera_, nullptr, 0));
    shader.SetTechnique(renderer_, technique);
    device_->SetStreamSource(0, stream, kEffectVertexStride, 0);
    device_->SetTexture(shader.TextureStage(), &texture->Record());
    device_->SetBlendMode(0x1100);
    device_->DrawPrimitive(4, 0, 4);
    shader.EndTechnique(renderer_);
    shader.EndEffectFrame(renderer_);
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }

  CDX9FixedFuncEffectRenderer renderer_;
  S_CAMERA camera_;
  std::vector<CResource*> resources_;
};

TEST_F(FixedFuncEffectPixels, TechniqueZeroModulatesTheTextureByTheVertexColour) {
  const std::vector<uint8_t> frame =
      DrawTechnique(0, Texture(0xFFC86432u), 0xFF80FF40u, "FixedFuncEffect_Modulate");
  const uint32_t centre = PixelAt(frame, 32, 32);
  // (200, 100, 50) x (128, 255, 64) / 255.
  EXPECT_NEAR(FfChannel(centre, 16), 200 * 128 / 255, 1);
  EXPECT_NEAR(FfChannel(centre, 8), 100, 1);
  EXPECT_NEAR(FfChannel(centre, 0), 50 * 64 / 255, 1);
  EXPECT_EQ(PixelAt(frame, 1, 1) & 0xFFFFFF, 0u);
}

TEST_F(FixedFuncEffectPixels, TechniqueSixAddsTheTextureOverWhatTheColourLeaves) {
  const std::vector<uint8_t> frame =
      DrawTechnique(6, Texture(0xFF80C040u), 0xFF4000C0u, "FixedFuncEffect_Lerp");
  const uint32_t centre = PixelAt(frame, 32, 32);
  // c + (1 - c) t per channel: c = (64, 0, 192), t = (128, 192, 64).
  auto expected = [](int c, int t) { return c + (255 - c) * t / 255; };
  EXPECT_NEAR(FfChannel(centre, 16), expected(64, 128), 1);
  EXPECT_NEAR(FfChannel(centre, 8), expected(0, 192), 1);
  EXPECT_NEAR(FfChannel(centre, 0), expected(192, 64), 1);
}

TEST_F(FixedFuncEffectPixels, TechniqueOneAddsTheSecondColourAndTexturesOnStageOne) {
  const std::vector<uint8_t> frame = DrawTechnique(1, Texture(0xFFFF80FFu), 0xFF402000u,
                                                   "FixedFuncEffect_SpecularAdd", 0xFF400080u);
  const uint32_t centre = PixelAt(frame, 32, 32);
  // ((64, 32, 0) + (64, 0, 128)) x (255, 128, 255) / 255.
  EXPECT_NEAR(FfChannel(centre, 16), 128, 1);
  EXPECT_NEAR(FfChannel(centre, 8), 32 * 128 / 255, 1);
  EXPECT_NEAR(FfChannel(centre, 0), 128, 1);
}

TEST_F(FixedFuncEffectPixels, LinearFogAtMidDepthIsHalfTheFogColour) {
  // A white square at eye depth 50 under linear fog from 0 to 100 with blue fog: half blue.
  // On the window depth (about 0.98 here) the square would come out white.
  std::vector<FfVertex> vertices(4);
  Square(vertices.data(), 25, 50, 0xFFFFFFFFu);
  S_EFFECT_DL_FRAME frame;
  frame.stream = Stream(vertices);
  S_EFFECT_BATCH batch;
  batch.word0 = PackEffectBatchWord0(4, 5, 0, 0, 4);
  frame.batches = &batch;
  frame.batchCapacity = 1;
  frame.frontBatches = 1;
  frame.camera = camera_;
  renderer_.OwnShader().SetFog(S_EFFECT_FOG{0, 0, 1, 1, 1, 0, 100});
  ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
  device_->SetZEnable(false);
  EXPECT_TRUE(renderer_.Draw(frame, nullptr, nullptr, nullptr, kEffectBlendTables, nullptr, false,
                             true, 0));
  const std::vector<uint8_t> pixels = ReadFrame("FixedFuncEffect_LinearFog");
  device_->EndFrame();
  const uint32_t centre = PixelAt(pixels, 32, 32);
  EXPECT_NEAR(FfChannel(centre, 16), 128, 2);
  EXPECT_NEAR(FfChannel(centre, 8), 128, 2);
  EXPECT_NEAR(FfChannel(centre, 0), 255, 1);
  EXPECT_EQ(PixelAt(pixels, 1, 1) & 0xFFFFFF, 0u);
}

TEST_F(FixedFuncEffectPixels, StencilModeOneAddsASelfOverlappingItemOncePerPixel) {
  // One item of two overlapping squares (a triangle list), drawn additively twice over: the
  // overlap gets the colour once per item, not once per square.
  std::vector<FfVertex> vertices;
  for (float dx : {-2.0f, 2.0f}) {
    FfVertex square[4];
    Square(square, 4, 10, 0xFF400000u);
    for (FfVertex& v : square) v.x += dx;
    for (int i : {0, 1, 2, 2, 1, 3}) vertices.push_back(square[i]);
  }
  S_EFFECT_DL_FRAME frame;
  frame.stream = Stream(vertices);
  S_EFFECT_BATCH batches[2];
  for (S_EFFECT_BATCH& b : batches) b.word0 = PackEffectBatchWord0(3, 2, 1, 0, 12);
  frame.batches = batches;
  frame.batchCapacity = 2;
  frame.frontBatches = 2;
  frame.camera = camera_;
  frame.frameEnable = 1;
  frame.frameValue = 255;
  ASSERT_TRUE(
      device_->BeginFrame(kClearColour | kClearDepth | kClearStencil, 0xFF000000u, 1.0f, 0));
  device_->SetZEnable(false);
  EXPECT_TRUE(renderer_.Draw(frame, nullptr, nullptr, nullptr, kEffectBlendTables, nullptr, false,
                             true, 0));
  const std::vector<uint8_t> pixels = ReadFrame("FixedFuncEffect_StencilOnce");
  device_->EndFrame();
  // The squares span x 13..38 and 26..51; they overlap in the middle.
  EXPECT_NEAR(FfChannel(PixelAt(pixels, 32, 32), 16), 128, 1);  // two items, once each
  EXPECT_NEAR(FfChannel(PixelAt(pixels, 18, 32), 16), 128, 1);  // one square of each item
  EXPECT_EQ(PixelAt(pixels, 2, 32) & 0xFFFFFF, 0u);
}

}  // namespace
}  // namespace obgl
