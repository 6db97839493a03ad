// 2D rectangles on the OpenGL backend (Mesa's software renderer, no display needed):
// a rectangle covers exactly the pixels it names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/platform/gfx9/backends.h"

namespace obgl {
namespace {

TEST(Batch2DPixels, RectangleCoversExactlyItsPixels) {
  std::string why;
  std::shared_ptr<gfx9::GlContext> context = gfx9::CreateSurfacelessContext(&why);
  if (!context) {
    gfx9::testing::FailIfEglRequired(why);
    GTEST_SKIP() << "OpenGL unavailable: " << why;
  }
  gfx9::IDirect3D9* direct3d =
      gfx9::CreateGlDirect3D(context, gfx9::OpenGlMachineProfile(*context));
  ASSERT_NE(direct3d, nullptr);
  testing::EngineSystem system;
  testing::HeapAllocator heap;
  S_DX9_GD_DESC desc;
  desc.direct3d = direct3d;
  CDX9GraphicsDevice* device = CDX9GraphicsDevice::Create(desc, &heap);
  ASSERT_NE(device, nullptr);
  S_DX9_GD_DISPLAY_SETTINGS settings;
  settings.width = settings.minDepthWidth = 64;
  settings.height = settings.minDepthHeight = 48;
  settings.colourSpace = 0;
  ASSERT_TRUE(device->Reset(settings, true));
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
  device->Release();
  direct3d->Release();
}

}  // namespace
}  // namespace obgl
