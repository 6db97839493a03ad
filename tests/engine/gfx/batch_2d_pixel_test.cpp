// 2D rectangles on the OpenGL backend (Mesa's software renderer, no display needed):
// a rectangle covers exactly the pixels it names.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/shader/shader_assembler.h"
#include "tests/engine/gfx/gl_device_test.h"

namespace obgl {
namespace {

// The engine's graphics device on the OpenGL backend with a 64-pixel-wide back buffer.
class Batch2DPixels : public testing::GlDeviceTest {
 protected:
  bool Reset(std::uint32_t height) { return ResetBackBuffer(64, height); }
};

TEST_F(Batch2DPixels, RectangleCoversExactlyItsPixels) {
  CDX9GraphicsDevice* device = device_;
  ASSERT_TRUE(Reset(48));
  ASSERT_TRUE(device->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
  ASSERT_TRUE(device->Begin2D());
  device->Set2DPixelMode(0, nullptr);
  device->DrawRect2D(10, 20, 30, 40, 0.f, 0.f, 1.f, 1.f, 0xFF0000FFu, 0.f);
  device->End2D();
  std::vector<uint8_t> pixels(64 * 4 * 48);
  ASSERT_EQ(
      device->ReadRenderTarget(pixels.data(), static_cast<uint32_t>(pixels.size()), 0, 64 * 4),
      pixels.size());
  device->EndFrame();
  int wrong = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint8_t* p = &pixels[(y * 64 + x) * 4];  // B, G, R, A
      const bool inside = x >= 10 && x < 30 && y >= 20 && y < 40;
      const bool red = p[2] == 0xFF && p[1] == 0 && p[0] == 0;
      const bool black = p[2] == 0 && p[1] == 0 && p[0] == 0;
      if (inside ? !red : !black) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A frame drawn under a two-rectangle draw clip over the last frame: a rectangle across both
// clip rectangles colours their pixels alone, and one beside them (not drawn at all) leaves
// the earlier frame's pixels as they were.
TEST_F(Batch2DPixels, UnderADrawClipOnlyTheClipsPixelsChange) {
  constexpr int kWidth = 256, kHeight = 128;
  CDX9GraphicsDevice* device = device_;
  ASSERT_TRUE(ResetBackBuffer(kWidth, kHeight));
  ASSERT_TRUE(device->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
  device->EndFrame();
  ASSERT_TRUE(device->BeginFrame(0, 0, 1.0f, 0));
  gfx9::RectSet clip(gfx9::RECT{4, 4, 12, 12});
  clip.Add(gfx9::RECT{200, 90, 240, 128});
  ASSERT_EQ(clip.Rects().size(), 2u);
  device->SetDrawClip(&clip);
  ASSERT_TRUE(device->Begin2D());
  device->Set2DPixelMode(0, nullptr);
  device->DrawRect2D(0, 0, kWidth, 100, 0.f, 0.f, 1.f, 1.f, 0xFF0000FFu, 0.f);
  device->DrawRect2D(100, 100, 120, kHeight, 0.f, 0.f, 1.f, 1.f, 0xFF00FF00u, 0.f);
  device->End2D();
  device->SetDrawClip(nullptr);
  std::vector<uint8_t> pixels(kWidth * 4 * kHeight);
  ASSERT_EQ(
      device->ReadRenderTarget(pixels.data(), static_cast<uint32_t>(pixels.size()), 0, kWidth * 4),
      pixels.size());
  device->EndFrame();
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* p = &pixels[(y * kWidth + x) * 4];  // B, G, R, A
      const bool inside =
          (x >= 4 && x < 12 && y >= 4 && y < 12) || (x >= 200 && x < 240 && y >= 90 && y < 100);
      const bool red = p[2] == 0xFF && p[1] == 0 && p[0] == 0;
      const bool black = p[2] == 0 && p[1] == 0 && p[0] == 0;
      if (inside ? !red : !black) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Mode 5 draws through the device's 2D pixel program; with c0 white the program
// texture x diffuse x c0 gives what mode 3 (texture x diffuse in colour and alpha) gives.
TEST_F(Batch2DPixels, PixelModeFiveGivesTheFixedFunctionPixels) {
  CDX9GraphicsDevice* device = device_;
  ASSERT_TRUE(Reset(64));
  gfx9::IDirect3DDevice9* d3d = device->D3DDevice();
  gfx9::IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(d3d->CreateTexture(4, 4, 1, 0, gfx9::D3DFORMAT::D3DFMT_A8R8G8B8,
                               gfx9::D3DPOOL::D3DPOOL_MANAGED, &texture, nullptr),
            gfx9::D3D_OK);
  gfx9::D3DLOCKED_RECT locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), gfx9::D3D_OK);
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t texel =
        ((0x30 + 12 * i) << 24) | ((0xF0 - 9 * i) << 16) | ((0x20 + 13 * i) << 8) | (0x80 + 5 * i);
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + (i / 4) * locked.Pitch + (i % 4) * 4, &texel,
                4);
  }
  texture->UnlockRect(0);
  const float white[4] = {1, 1, 1, 1};
  d3d->SetPixelShaderConstantF(0, white, 1);
  const char* forms[] = {
      "ps_2_0\n"
      "dcl t0.xy\n"
      "dcl v0\n"
      "dcl_2d s0\n"
      "texld r0, t0, s0\n"
      "mul r0, r0, v0\n"
      "mul r0, r0, c0\n"
      "mov oC0, r0\n",
      "ps_3_0\n"
      "dcl_texcoord0 v3.xy\n"
      "dcl_color0 v1\n"
      "dcl_2d s0\n"
      "texld r0, v3, s0\n"
      "mul r0, r0, v1\n"
      "mul r0, r0, c0\n"
      "mov oC0, r0\n",
  };
  for (const char* text : forms) {
    SCOPED_TRACE(text);
    // The engine reads every program's constant table: c0 is its "param".
    fixtures::ShaderConstantTable table;
    fixtures::ShaderConstant param;
    param.name = "param";
    table.constants.push_back(param);
    const fixtures::AssembledShader assembled = fixtures::AssembleShader(text, &table);
    ASSERT_TRUE(assembled.ok()) << assembled.error;
    CDX9HLPixelShader* shader =
        device->CreatePixelShader(assembled.code.data(), assembled.code.size());
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(device->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
    ASSERT_TRUE(device->Begin2D());
    d3d->SetTexture(0, texture);
    // The left half through mode 3, the right half through mode 5, the same texels.
    device->Set2DPixelMode(3, nullptr);
    device->DrawRect2D(0, 8, 32, 56, 0.f, 0.f, 1.f, 1.f, 0xC0A0D0F0u, 0.f);
    device->Set2DPixelMode(5, shader);
    device->DrawRect2D(32, 8, 64, 56, 0.f, 0.f, 1.f, 1.f, 0xC0A0D0F0u, 0.f);
    device->End2D();
    std::vector<uint8_t> pixels(64 * 4 * 64);
    ASSERT_EQ(
        device->ReadRenderTarget(pixels.data(), static_cast<uint32_t>(pixels.size()), 0, 64 * 4),
        pixels.size());
    device->EndFrame();
    device->Set2DPixelMode(0, nullptr);
    int wrong = 0, drawn = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 32; ++x) {
        const uint8_t* left = &pixels[(y * 64 + x) * 4];
        const uint8_t* right = left + 32 * 4;
        for (int c = 0; c < 4; ++c) wrong += std::abs(left[c] - right[c]) > 1;
        drawn += y >= 8 && y < 56 && right[3] != 0xFF;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(drawn, 32 * 48);  // every covered pixel took the texel's alpha
    shader->Release();
  }
  texture->Release();
}

// Five render textures of falling sizes, each filled with two gradients, sampled linearly.
class SummedRectPixels : public Batch2DPixels {
 protected:
  static constexpr int kWidth = 64, kHeight = 40;
  static constexpr float kRight = kWidth, kBottom = kHeight;
  static constexpr int kSizes[5][2] = {{64, 40}, {33, 21}, {17, 11}, {9, 6}, {5, 4}};

  void SetUp() override {
    Batch2DPixels::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(Reset(kHeight));
    ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
    for (int i = 0; i < 5; ++i) {
      const auto w = kSizes[i][0], h = kSizes[i][1];
      CDX9Texture* texture = device_->CreateTexture(w, h, 1, 1, 0, 0);
      ASSERT_NE(texture, nullptr);
      textures_[i] = texture;
      S_DX9_GD_TEX_SAMPLER& sampler = texture->Record().sampler;
      sampler.filter = static_cast<uint16_t>((sampler.filter & 0xF011u) | 0x0011u);
      records_[i] = &texture->Record();
      CDX9Surface* surface = texture->LevelSurface(0);
      ASSERT_TRUE(device_->PushColourTargets(&surface, 1, true, kClearColour, 0));
      ASSERT_TRUE(device_->Begin2D());
      device_->Set2DPixelMode(0, nullptr);
      const uint32_t k = 0x05 * static_cast<uint32_t>(i);
      device_->DrawRect2DColours(0, 0, w, h / 2 + 1, 0.f, 0.f, 1.f, 1.f, 0x180C0410u + k,
                                 0x0A2E0B07u - k, 0.f);
      device_->DrawRect2DColours(0, h / 2 + 1, w, h, 0.f, 0.f, 1.f, 1.f, 0xFF03C0A0u ^ (k << 8),
                                 0x10FFFF11u, 0.f);
      device_->End2D();
      device_->PopRenderTarget();
    }
    sum_ = device_->CreateTexture(kWidth, kHeight, 1, 1, 0, 0);
    ASSERT_NE(sum_, nullptr);
  }
  void TearDown() override {
    if (device_ != nullptr) {
      if (device_->IsFrameOpen()) device_->EndFrame();
      for (CDX9Texture* t : textures_)
        if (t != nullptr) t->Release();
      if (sum_ != nullptr) sum_->Release();
    }
    Batch2DPixels::TearDown();
  }
  // The textures added up over a cleared target under pixel mode `mode`: in one summed
  // rectangle or one rectangle each. Empty when the summed rectangle declines.
  std::vector<uint8_t> Add(int32_t mode, bool summed) {
    CDX9Surface* surface = sum_->LevelSurface(0);
    std::vector<uint8_t> pixels;
    if (!device_->PushColourTargets(&surface, 1, true, kClearColour, 0)) return pixels;
    bool drawn = device_->Begin2D();
    device_->Set2DPixelMode(mode, nullptr);
    device_->SetAlphaBlendEnable(0, true);
    device_->SetBlendMode(0x111100);
    device_->SetAlphaTestEnable(false);
    if (summed) {
      drawn = drawn &&
              device_->DrawSummedRect2D(records_, 5, 0.f, 0.f, kRight, kBottom, 0.f, 0.f, 1.f, 1.f);
    } else {
      for (const S_DX9_GD_TEX_RECORD* record : records_) {
        device_->SetTexture(0, record);
        device_->DrawRect2D(0.f, 0.f, kRight, kBottom, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
      }
    }
    device_->End2D();
    device_->SetAlphaBlendEnable(0, false);
    if (drawn) {
      pixels.resize(size_t{kWidth} * kHeight * 4);
      device_->ReadRenderTarget(pixels.data(), static_cast<uint32_t>(pixels.size()), 0, kWidth * 4);
    }
    device_->PopRenderTarget();
    return pixels;
  }

  CDX9Texture* textures_[5] = {};
  const S_DX9_GD_TEX_RECORD* records_[5] = {};
  CDX9Texture* sum_ = nullptr;
};

// A summed rectangle gives every pixel the bits of one additive rectangle per texture in each
// modulating mode: filtered texels of 8-bit textures are whole steps, and the sums saturate
// alike (some do here, some do not).
TEST_F(SummedRectPixels, GivesTheBitsOfOneAdditiveRectanglePerTexture) {
  for (int32_t mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    const std::vector<uint8_t> each = Add(mode, false);
    const std::vector<uint8_t> summed = Add(mode, true);
    ASSERT_EQ(each.size(), size_t{kWidth} * kHeight * 4);
    ASSERT_EQ(summed.size(), each.size());
    int differing = 0, saturated = 0, partial = 0;
    for (size_t i = 0; i < each.size(); ++i) {
      differing += each[i] != summed[i];
      (each[i] == 0xFF ? saturated : partial) += 1;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(saturated, 0);
    EXPECT_GT(partial, 0);
  }
}

// The unmodulated modes (diffuse alone, a pixel program) and a closed 2D phase decline, and
// what a later rectangle draws is what it drew before: the stages come back.
TEST_F(SummedRectPixels, DeclinesWhereTheSumWouldDifferAndLeavesLaterRectanglesAlone) {
  const std::vector<uint8_t> before = Add(3, false);
  EXPECT_TRUE(Add(0, true).empty());
  EXPECT_TRUE(Add(5, true).empty());
  EXPECT_FALSE(
      device_->DrawSummedRect2D(records_, 5, 0.f, 0.f, kRight, kBottom, 0.f, 0.f, 1.f, 1.f));
  EXPECT_FALSE(Add(4, true).empty());
  EXPECT_EQ(Add(3, false), before);
}

}  // namespace
}  // namespace obgl
