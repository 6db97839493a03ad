// Fill and text elements on the OpenGL backend (Mesa's software renderer on EGL
// surfaceless): the pixels they cover, probed and written as PNG frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/glyph_shape_probe.h"
#include "fixtures/gfx/png/frame_png.h"
#include "game/ui/elements/fill_element.h"
#include "game/ui/elements/text_element.h"
#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"
#include "tests/game/ui/ui_font_fixture.h"
#include "tests/platform/gfx9/backends.h"

namespace {

constexpr int32_t kElementPixelSide = 48;

// The engine's device on OpenGL with a small back buffer, one frame in the 2D phase at a time.
class ElementPixels : public ::testing::Test {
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
    obgl::S_DX9_GD_DESC desc;
    desc.direct3d = direct3d_;
    device_ = obgl::CDX9GraphicsDevice::Create(desc, &heap_);
    ASSERT_NE(device_, nullptr);
    obgl::S_DX9_GD_DISPLAY_SETTINGS settings;
    settings.width = settings.minDepthWidth = kElementPixelSide;
    settings.height = settings.minDepthHeight = kElementPixelSide;
    settings.colourSpace = 0;
    ASSERT_TRUE(device_->Reset(settings, true));
  }
  void TearDown() override {
    if (device_ != nullptr) device_->Release();
    if (direct3d_ != nullptr) direct3d_->Release();
  }
  void BeginFrame() {
    ASSERT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, 0xFF000000u, 1.f, 0));
    ASSERT_TRUE(device_->Begin2D());
    ResetUiRenderStates();
  }
  // Ends the frame; its pixels (red, green, blue, alpha), also written as a PNG frame.
  fixtures::FrameImage EndFrame(const std::string& name) {
    device_->End2D();
    std::vector<uint8_t> bgra(kElementPixelSide * kElementPixelSide * 4);
    EXPECT_EQ(
        device_->ReadRenderTarget(bgra.data(), uint32_t(bgra.size()), 0, kElementPixelSide * 4),
        bgra.size());
    device_->EndFrame();
    fixtures::FrameImage image{kElementPixelSide, kElementPixelSide, bgra};
    fixtures::BgraToRgba(image.rgba, false);
    fixtures::WriteFramePng(name, image);
    return image;
  }
  static const uint8_t* At(const fixtures::FrameImage& image, int32_t x, int32_t y) {
    return &image.rgba[size_t(y * kElementPixelSide + x) * 4];
  }
  static bool IsBlack(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

  fixtures::EngineSystem system_;
  fixtures::HeapAllocator heap_;
  gfx9::IDirect3D9* direct3d_ = nullptr;
  obgl::CDX9GraphicsDevice* device_ = nullptr;
};

TEST_F(ElementPixels, ARedFillCoversExactlyItsPixels) {
  // The device's colour words carry red in their low byte.
  fill_element fill(10.f, 10.f, 10, 10, 0xFF0000FFu);
  fill.Layout(nullptr);
  BeginFrame();
  fill.Draw();
  const fixtures::FrameImage image = EndFrame("element_red_fill");
  int32_t wrong = 0;
  for (int32_t y = 0; y < kElementPixelSide; ++y)
    for (int32_t x = 0; x < kElementPixelSide; ++x) {
      const uint8_t* p = At(image, x, y);
      const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
      const bool red = p[0] == 0xFF && p[1] == 0 && p[2] == 0;
      wrong += inside ? !red : !IsBlack(p);
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(ElementPixels, TextInABoxTouchesNothingOutsideIt) {
  uitest::InstalledUiFont font(device_);
  ASSERT_NE(font.Get(), nullptr);
  struct Case {
    uint32_t flags;
    int32_t margin;  // an effect widens the box by 2 pixels on every side
    const char* name;
  };
  for (const Case c :
       {Case{text_flag::kTop, 0, "element_text_box"},
        Case{text_flag::kTop | text_flag::kOutline2, 2, "element_text_box_outlined"}}) {
    SCOPED_TRACE(c.name);
    // Far more text than the 20 x 20 box at (12, 12) holds, in white at full alpha.
    text_element text("WWWWWWWW\nWWWWWWWW\nWWWWWWWW", 12, 12, 20, 20, c.flags, 35);
    text.SetColour(0xFFFFFFFFu);
    text.Layout(nullptr);
    BeginFrame();
    text.Draw();
    EXPECT_FALSE(device_->GetScissorTestEnable());
    const fixtures::FrameImage image = EndFrame(c.name);
    int32_t outside = 0;
    int32_t inked = 0;
    const int32_t lo = 12 - c.margin;
    const int32_t hi = 32 + c.margin;
    for (int32_t y = 0; y < kElementPixelSide; ++y)
      for (int32_t x = 0; x < kElementPixelSide; ++x) {
        const bool inBox = x >= lo && x < hi && y >= lo && y < hi;
        const bool lit = !IsBlack(At(image, x, y));
        outside += !inBox && lit;
        inked += inBox && lit;
      }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inked, 100);
    // The first "W" shows its shape in its cell at the box's corner (its outline, when drawn,
    // lies within two pixels of its strokes).
    const fixtures::GlyphShapeProbe shape =
        fixtures::ProbeGlyphShape(image, 'W', 18, 12, 12, 0x80, 1 + c.margin);
    EXPECT_TRUE(shape.Shows()) << shape.inkBright << " of " << shape.inkPixels
                               << " ink pixels lit, " << shape.clearBright << " of "
                               << shape.clearPixels << " clear pixels lit";
  }
}

}  // namespace
