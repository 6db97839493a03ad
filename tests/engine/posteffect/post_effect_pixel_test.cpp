// Post-effect passes on the OpenGL backend (Mesa's software renderer): a copy pass over a
// checkerboard of single texels comes out texel-exact, and four taps at one-texel offsets
// spread one white texel into a cross of four.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "engine/posteffect/post_effect_functor.h"
#include "engine/posteffect/post_effect_shader.h"
#include "engine/posteffect/post_effect_vertex_shader.h"
#include "fixtures/gfx/post_effect_file_builder.h"
#include "tests/engine/gfx/gl_device_test.h"

namespace obgl::testing {
namespace {

// Side of the square back buffer in pixels, and the size by which the sampling offsets are scaled.
constexpr int kSide = 64;

// Drives a single pass directly through CPostEffectShader, without the effect system, a container
// or a texture list, and reads the finished frame back.
class PostEffectPixelTest : public GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    // A return or skip in the base SetUp does not end this one, so without the check the code
    // below would use a device that may not exist.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kSide, kSide));
    ASSERT_TRUE(banks_.CreateQuad(device_));
  }
  // Runs after a skipped or failed SetUp too, hence the null checks. What was made with the device
  // goes before the base class tears down.
  void TearDown() override {
    if (shader_) shader_->Release();
    if (texture_) texture_->Release();
    banks_.Release();
    if (device_) device_->UnbindAll();
    GlDeviceTest::TearDown();
  }

  // Runs the one pass of `content` over the GT1G texture into the back buffer.
  std::vector<uint8_t> RunPass(const fixtures::PostEffectFileContent& content,
                               const std::vector<uint8_t>& textureFile, const std::string& png) {
    CByteArrayInputStream textureStream;
    textureStream.Open(textureFile.data(), 0, static_cast<uint32_t>(textureFile.size()));
    texture_ = device_->LoadTexture(textureStream, 0, 0x7FFFFFFF);
    EXPECT_NE(texture_, nullptr);
    const std::vector<uint8_t> file = fixtures::BuildPostEffectFile(content);
    CByteArrayInputStream stream;
    stream.Open(file.data(), 0, static_cast<uint32_t>(file.size()));
    shader_ = CPostEffectShader::Create(&heap_, device_, stream);
    EXPECT_NE(shader_, nullptr);
    // The EXPECTs above do not stop the function, so this does; the empty result then fails the
    // caller's size check. LoadPrograms reads on from where Create left the stream.
    if (!texture_ || !shader_ || !shader_->LoadPrograms(stream, banks_)) return {};

    CPostEffectFunctorDefault functor;
    // The functor lives on the stack; this reference keeps the count above zero while the pass
    // holds its own.
    functor.SetRefCount(1);
    functor.SetPassIndex(0, 0);
    EXPECT_TRUE(device_->BeginFrame(kClearColour, 0xFF808080u, 1.0f, 0));
    device_->SetZEnable(false);
    device_->SetZWriteEnable(0);
    EXPECT_TRUE(shader_->BeginPass(&functor, 0, 0));
    // Turns offsets given in texels into texture coordinates, 1 texel becoming 1 / 64. It comes
    // before CommitPass, which uploads the constants.
    shader_->ApplySamplingOffsets(kSide, kSide);
    shader_->SetTexturePointer(0, texture_->Record(0));
    shader_->SetRects(nullptr, nullptr);
    shader_->CommitPass();
    shader_->DrawPass();
    EXPECT_TRUE(shader_->EndPass());
    // Read before the frame is closed.
    std::vector<uint8_t> frame = ReadFrame(png);
    device_->EndFrame();
    return frame;
  }

  S_POST_EFFECT_VS_BANKS banks_;
  CPostEffectShader* shader_ = nullptr;
  CDX9TexContext* texture_ = nullptr;
};

TEST_F(PostEffectPixelTest, ACopyPassReproducesTheCheckerboardTexelExactly) {
  const std::vector<uint8_t> frame =
      RunPass(fixtures::CopyPostEffectContent(false), fixtures::PostEffectCheckerboardTextureFile(),
              "post_effect_copy");
  ASSERT_EQ(frame.size(), size_t{kSide} * kSide * 4);
  int wrong = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const uint32_t expected =
          (x + y) % 2 ? fixtures::kPostEffectCheckerB : fixtures::kPostEffectCheckerA;
      // The count goes up for every wrong pixel, but just the first four are reported.
      if (PixelAt(frame, x, y) != expected && wrong++ < 4) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << PixelAt(frame, x, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(PostEffectPixelTest, FourTapsOneTexelApartSpreadOneWhiteTexelIntoACrossOfFour) {
  const std::vector<uint8_t> frame =
      RunPass(fixtures::CopyPostEffectContent(true), fixtures::PostEffectDotTextureFile(),
              "post_effect_four_taps");
  ASSERT_EQ(frame.size(), size_t{kSide} * kSide * 4);
  constexpr int dx = fixtures::kPostEffectDotX;
  constexpr int dy = fixtures::kPostEffectDotY;
  // One channel is enough, as the dot is white.
  const auto grey = [&](int x, int y) { return PixelAt(frame, x, y) & 0xFFu; };
  // Taps at (-1, 0), (1, 0), (0, -1), (0, 1): each neighbour sees the dot in one tap of four.
  for (const auto& [x, y] : {std::pair{dx - 1, dy}, {dx + 1, dy}, {dx, dy - 1}, {dx, dy + 1}}) {
    // A quarter of 255 is 63.75, so 64, with 1 allowed for rounding.
    EXPECT_NEAR(static_cast<int>(grey(x, y)), 64, 1) << x << ", " << y;
  }
  // No tap looks at the pixel itself, so the dot's own place turns black.
  EXPECT_EQ(grey(dx, dy), 0u);
  EXPECT_EQ(grey(dx - 1, dy - 1), 0u);
  EXPECT_EQ(grey(dx + 2, dy), 0u);
  EXPECT_EQ(grey(dx, dy + 2), 0u);
  int lit = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) lit += grey(x, y) != 0;
  }
  // Counting the whole frame also catches light outside the places checked above.
  EXPECT_EQ(lit, 4);
}

}  // namespace
}  // namespace obgl::testing
