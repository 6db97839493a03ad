// Pixel tests of the engine's graphics device on the OpenGL backend (Mesa's software
// renderer through EGL surfaceless, no display needed): the device, a reset to a small back
// buffer, and frames read back (and written as PNG files for a person to look at).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/png/frame_png.h"
#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/platform/gfx9/backends.h"

namespace obgl::testing {

class GlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    std::shared_ptr<gfx9::GlContext> context = gfx9::CreateSurfacelessContext(&why);
    if (!context) {
      gfx9::testing::FailIfEglRequired(why);
      GTEST_SKIP() << "OpenGL unavailable: " << why;
    }
    direct3d_ = gfx9::CreateGlDirect3D(context, gfx9::OpenGlMachineProfile(*context));
    ASSERT_NE(direct3d_, nullptr);
    S_DX9_GD_DESC desc;
    desc.direct3d = direct3d_;
    device_ = CDX9GraphicsDevice::Create(desc, &heap_);
    ASSERT_NE(device_, nullptr);
  }
  void TearDown() override {
    if (device_ != nullptr) device_->Release();
    if (direct3d_ != nullptr) direct3d_->Release();
  }
  // The back buffer made anew at the size; with `srgb` it stores sRGB, as the game's does, so
  // that textures read as sRGB reach the frame unchanged and blending happens in linear light.
  bool ResetBackBuffer(uint32_t width, uint32_t height, bool srgb = false) {
    S_DX9_GD_DISPLAY_SETTINGS settings;
    settings.width = settings.minDepthWidth = width;
    settings.height = settings.minDepthHeight = height;
    settings.colourSpace = srgb ? 1 : 0;
    width_ = width;
    height_ = height;
    return device_->Reset(settings, true);
  }
  // The back buffer's pixels, B, G, R, A each, top row first; with a name, the frame also
  // goes out as a PNG file of that name.
  std::vector<uint8_t> ReadFrame(const std::string& name = {}) {
    std::vector<uint8_t> pixels(size_t{width_} * height_ * 4);
    EXPECT_EQ(device_->ReadRenderTarget(pixels.data(), static_cast<uint32_t>(pixels.size()), 0,
                                        width_ * 4),
              pixels.size());
    if (!name.empty()) {
      fixtures::FrameImage image{width_, height_, pixels};
      fixtures::BgraToRgba(image.rgba, false);
      fixtures::WriteFramePng(name, image);
    }
    return pixels;
  }
  // The pixel at (x, y) of a frame of this size as 0xAARRGGBB.
  uint32_t PixelAt(const std::vector<uint8_t>& pixels, int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width_ + x) * 4];
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }

  EngineSystem system_;
  HeapAllocator heap_;
  gfx9::IDirect3D9* direct3d_ = nullptr;
  CDX9GraphicsDevice* device_ = nullptr;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
};

}  // namespace obgl::testing
