// The skin shader drawn on the OpenGL backend: a 256 x 16 light texture holding one white
// texel goes through the light pass and both blurs, and the blurred target holds the
// separable per-channel weights around that texel; the final pass reads it back at its
// half-texel offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/shaders/model/skin_shader.h"
#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/shader/model_shader_libraries_skin.h"
#include "tests/engine/scene/mesh_pixel_test.h"

namespace obgl {
namespace {

constexpr int32_t kSkinLightWidth = 256, kSkinLightHeight = 16;
constexpr int32_t kSkinWhiteX = 128, kSkinWhiteY = 8;
constexpr int32_t kSkinPixelTaps = 3;
constexpr int32_t kSkinStrip = 4;

// The normalised weights of taps 0..3 for a variance, one texel apart.
std::vector<float> SkinTapWeights(float variance) {
  std::vector<float> w = {1.0f};
  float sum = 1.0f;
  for (int j = 1; j <= kSkinPixelTaps; ++j) {
    w.push_back(std::exp(-0.5f * static_cast<float>(j * j) / variance));
    sum += 2.0f * w.back();
  }
  for (float& x : w) x /= sum;
  return w;
}

class SkinBlurPixels : public testing::MeshPixelTest {
 protected:
  void TearDown() override {
    for (CDX9Texture*& target : targets_)
      if (target) target->Release();
    for (CDX9VertexStream*& quad : quads_)
      if (quad) quad->Release();
    if (declaration_) declaration_->Release();
    if (light_) light_->Release();
    MeshPixelTest::TearDown();
  }
  // A full-screen strip whose texture coordinates are shifted by (du, dv).
  CDX9VertexStream* Quad(float du, float dv) {
    const float quad[4][5] = {{-1, 1, 0.5f, du, dv},
                              {1, 1, 0.5f, 1 + du, dv},
                              {-1, -1, 0.5f, du, 1 + dv},
                              {1, -1, 0.5f, 1 + du, 1 + dv}};
    return device_->CreateVertexStream(quad, sizeof quad, 0);
  }
  void DrawQuad(CDX9VertexStream* quad) {
    device_->SetVertexDeclaration(declaration_);
    device_->SetStreamSource(0, quad, 20, 0);
    device_->DrawPrimitive(kSkinStrip, 0, 4);
  }

  // The light texture of `texels` (kSkinLightWidth x kSkinLightHeight, 4 bytes each) through
  // the light pass, both blurs and the final pass: the blurred target and the final frame.
  void BlurLight(const std::vector<uint8_t>& texels, const char* name,
                 fixtures::FrameImage* blurred, std::vector<uint8_t>* frame) {
    fixtures::TextureContent texture = fixtures::SolidTexture(8, 4, 0);
    texture.texelBytes = {texels};
    fixtures::TextureFileContent file;
    file.textures = {texture};
    const std::vector<uint8_t> textureBytes = fixtures::BuildTextureFile(file);
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(textureBytes.data(), 0, static_cast<uint32_t>(textureBytes.size())));
    light_ = device_->LoadTexture(stream, 0, 0x7fffffff);
    ASSERT_NE(light_, nullptr);
    for (CDX9Texture*& target : targets_) {
      target = device_->CreateTexture(kSkinLightWidth, kSkinLightHeight, 1, 1, 0, 0);
      ASSERT_NE(target, nullptr);
    }
    // The light pass reads texel centres; the final pass adds the half texel itself.
    quads_[0] = Quad(0.5f / kSkinLightWidth, 0.5f / kSkinLightHeight);
    quads_[1] = Quad(0, 0);
    ASSERT_NE(quads_[0], nullptr);
    ASSERT_NE(quads_[1], nullptr);
    const S_VERTEX_ELEMENT elements[] = {{0, 0, ElementTypeFromD3D(D3DDeclType::Float3), 0,
                                          static_cast<uint8_t>(D3DDeclUsage::Position), 0},
                                         {0, 12, ElementTypeFromD3D(D3DDeclType::Float2), 0,
                                          static_cast<uint8_t>(D3DDeclUsage::TexCoord), 0}};
    declaration_ = device_->GetVertexDeclaration(elements, 2);
    ASSERT_NE(declaration_, nullptr);

    const std::vector<uint8_t> libraryBytes =
        fixtures::WriteShaderLibrary(fixtures::SkinShaderLibrary());
    ASSERT_TRUE(stream.Open(libraryBytes.data(), 0, static_cast<uint32_t>(libraryBytes.size())));
    S_SHADER_CREATE_ARGS args;
    args.device = device_;
    args.allocator = &heap_;
    args.createPrograms = true;
    args.stateManager = manager_;
    auto* skin = dynamic_cast<CSkinShader*>(CreateSkinShader(stream, args, nullptr));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetTapCount(), kSkinPixelTaps);
    EXPECT_TRUE(skin->SetBlurTargets(targets_[0], targets_[1], targets_[2]));

    EXPECT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
    EXPECT_TRUE(skin->Begin());
    EXPECT_EQ(skin->GetPassCount(), 2u);
    EXPECT_TRUE(skin->BeginPass(0));
    skin->CommitChanges();
    device_->SetTexture(0, light_->Record(0));
    DrawQuad(quads_[0]);
    skin->EndPass();
    EXPECT_TRUE(skin->BeginPass(1));
    skin->CommitChanges();
    DrawQuad(quads_[1]);
    skin->EndPass();
    skin->EndPasses();
    EXPECT_TRUE(fixtures::ReadFrame(targets_[2]->LevelSurface(0)->D3DSurface(), blurred));
    fixtures::WriteFramePng(name, *blurred);
    *frame = ReadFrame(std::string(name) + "Final");
    skin->ReleaseTextureArray();
    device_->EndFrame();
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetVertexDeclaration(nullptr);
    skin->Release();
  }

  CDX9Texture* targets_[3] = {};
  CDX9VertexStream* quads_[2] = {};
  CDX9VertexDeclaration* declaration_ = nullptr;
  CDX9TexContext* light_ = nullptr;
};

TEST_F(SkinBlurPixels, OneWhiteTexelSpreadsOverTheTapsWithTheSeparableWeights) {
  std::vector<uint8_t> texels(size_t{kSkinLightWidth} * kSkinLightHeight * 4, 0);
  std::fill_n(texels.begin() + (size_t{kSkinWhiteY} * kSkinLightWidth + kSkinWhiteX) * 4, 4, 0xFF);
  fixtures::FrameImage blurred;
  std::vector<uint8_t> frame;
  BlurLight(texels, "SkinBlurredLight", &blurred, &frame);
  ASSERT_FALSE(HasFatalFailure());

  ASSERT_EQ(blurred.width, static_cast<uint32_t>(kSkinLightWidth));
  const std::vector<float> red = SkinTapWeights(25.0f);
  const std::vector<float> green = SkinTapWeights(5.0f);
  const auto texel = [&](int x, int y, int channel) {
    return static_cast<float>(blurred.rgba[(size_t(y) * kSkinLightWidth + x) * 4 + channel]);
  };
  for (int dy = -kSkinPixelTaps - 1; dy <= kSkinPixelTaps + 1; ++dy) {
    for (int dx = -kSkinPixelTaps - 1; dx <= kSkinPixelTaps + 1; ++dx) {
      const int ax = std::abs(dx), ay = std::abs(dy);
      const bool inside = ax <= kSkinPixelTaps && ay <= kSkinPixelTaps;
      const float r = inside ? 255.0f * red[ax] * red[ay] : 0.0f;
      const float g = inside ? 255.0f * green[ax] * green[ay] : 0.0f;
      const float b = dx == 0 && dy == 0 ? 255.0f : 0.0f;
      const int x = kSkinWhiteX + dx, y = kSkinWhiteY + dy;
      EXPECT_NEAR(texel(x, y, 0), r, 2.0f) << dx << "," << dy;
      EXPECT_NEAR(texel(x, y, 1), g, 2.0f) << dx << "," << dy;
      EXPECT_NEAR(texel(x, y, 2), b, 2.0f) << dx << "," << dy;
      // The fourth channel takes the widest variance, red's.
      EXPECT_NEAR(texel(x, y, 3), r, 2.0f) << dx << "," << dy;
    }
  }
  // The final pass samples the blurred texel under the frame's centre.
  const uint32_t centre = PixelAt(frame, testing::kMeshFrameSide / 2, testing::kMeshFrameSide / 2);
  EXPECT_NEAR(static_cast<float>(centre >> 16 & 0xFF), texel(kSkinWhiteX, kSkinWhiteY, 0), 2.0f);
  EXPECT_NEAR(static_cast<float>(centre & 0xFF), 255.0f, 2.0f);
}

// Every texel of a noisy light through both blurs: each pass is the separable sum of whole
// texels (wrapping at the edges) rounded to the target's bytes, as the taps one texel apart
// from a texel centre read them.
TEST_F(SkinBlurPixels, ANoisyLightBlursToTheSumsOfWholeTexels) {
  std::mt19937 noise(7);
  std::vector<uint8_t> texels(size_t{kSkinLightWidth} * kSkinLightHeight * 4);
  for (uint8_t& t : texels) t = static_cast<uint8_t>(noise() & 0xFF);
  fixtures::FrameImage blurred;
  std::vector<uint8_t> frame;
  BlurLight(texels, "SkinBlurredNoise", &blurred, &frame);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(blurred.width, static_cast<uint32_t>(kSkinLightWidth));

  // The texels are bytes B, G, R, A; red takes the widest variance, blue none.
  const std::vector<float> weights[4] = {
      {1.0f, 0.0f, 0.0f, 0.0f}, SkinTapWeights(5.0f), SkinTapWeights(25.0f), SkinTapWeights(25.0f)};
  // One pass along (dx, dy) over 4-byte texels, in the program's order: the centre, then each
  // pair of taps added and weighted.
  const auto pass = [&](const std::vector<uint8_t>& in, int dx, int dy) {
    std::vector<uint8_t> out(in.size());
    const auto at = [&](int x, int y, int c) {
      x = (x + kSkinLightWidth) % kSkinLightWidth;
      y = (y + kSkinLightHeight) % kSkinLightHeight;
      return static_cast<float>(in[(size_t(y) * kSkinLightWidth + x) * 4 + c]) / 255.0f;
    };
    for (int y = 0; y < kSkinLightHeight; ++y)
      for (int x = 0; x < kSkinLightWidth; ++x)
        for (int c = 0; c < 4; ++c) {
          float sum = at(x, y, c) * weights[c][0];
          for (int j = 1; j <= kSkinPixelTaps; ++j)
            sum = (at(x + j * dx, y + j * dy, c) + at(x - j * dx, y - j * dy, c)) * weights[c][j] +
                  sum;
          out[(size_t(y) * kSkinLightWidth + x) * 4 + c] =
              static_cast<uint8_t>(std::lround(std::clamp(sum, 0.0f, 1.0f) * 255.0f));
        }
    return out;
  };
  const std::vector<uint8_t> expected = pass(pass(texels, 1, 0), 0, 1);
  // The frame reads R, G, B, A.
  constexpr int kByteOfChannel[4] = {2, 1, 0, 3};
  int off = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    const uint8_t want = expected[i / 4 * 4 + kByteOfChannel[i % 4]];
    if (std::abs(int{blurred.rgba[i]} - int{want}) > 1) ++off;
  }
  EXPECT_EQ(off, 0) << "of " << expected.size() << " bytes";
}

}  // namespace
}  // namespace obgl
