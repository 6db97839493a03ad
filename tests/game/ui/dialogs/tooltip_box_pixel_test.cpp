// The game tooltip box on the OpenGL backend (Mesa's software renderer on EGL surfaceless):
// its half-black rectangle darkens a white screen to half inside the box and nowhere else,
// probed in the frame read back and written as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/png/frame_png.h"
#include "game/ui/dialogs/tooltip_box.h"
#include "game/ui/elements/draw_element.h"
#include "lib/owinsys/app/config.h"
#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/platform/gfx9/backends.h"

namespace {

constexpr int32_t kTooltipPixelWidth = 160;
constexpr int32_t kTooltipPixelHeight = 64;

// The back buffer encodes what blending gives in linear light through the sRGB transfer.
int TooltipPixelEncoded(float linear) {
  const float v = std::clamp(linear, 0.0f, 1.0f);
  const float encoded = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
  return static_cast<int>(std::lround(encoded * 255.0f));
}

class TooltipBoxPixels : public toolkit_test::ToolkitFrameTest {
 protected:
  void InstallGraphicsDriver() override {
    std::string why;
    std::shared_ptr<gfx9::GlContext> context = gfx9::CreateSurfacelessContext(&why);
    if (!context) {
      gfx9::testing::FailIfEglRequired(why);
      GTEST_SKIP() << "OpenGL unavailable: " << why;
    }
    gfx9::MachineProfile profile = gfx9::OpenGlMachineProfile(*context);
    for (gfx9::AdapterProfile& a : profile.adapters) a.offers_ref = true;
    gfx9::InstallDriver(
        std::move(profile),
        [context](const gfx9::D3DPRESENT_PARAMETERS&) -> std::unique_ptr<gfx9::Backend> {
          std::string error;
          return gfx9::GlBackend::Create(context, &error);
        });
    od3d_config::Instance().width = kTooltipPixelWidth;
    od3d_config::Instance().height = kTooltipPixelHeight;
  }
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    device_ = obgl::CDX9GraphicsDevice::GetDevice();
    ASSERT_NE(device_, nullptr);
    SetClipRect(CRect(0, 0, kTooltipPixelWidth, kTooltipPixelHeight), &savedClip_);
  }
  void TearDown() override {
    ShutdownWidgets();
    SetClipRect(savedClip_, nullptr);
    ToolkitFrameTest::TearDown();
  }
  // One widget frame over a white screen: the red channel of every pixel.
  std::vector<uint8_t> Frame(const char* name) {
    UpdateWidgets(0);
    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour, 0xFFFFFFFFu, 1.0f, 0));
    EXPECT_TRUE(device_->Begin2D());
    ResetUiRenderStates();
    DrawWidgets();
    device_->End2D();
    std::vector<uint8_t> bgra(size_t(kTooltipPixelWidth) * kTooltipPixelHeight * 4);
    EXPECT_EQ(
        device_->ReadRenderTarget(bgra.data(), uint32_t(bgra.size()), 0, kTooltipPixelWidth * 4),
        bgra.size());
    device_->EndFrame();
    fixtures::FrameImage image{kTooltipPixelWidth, kTooltipPixelHeight, {}};
    std::vector<uint8_t> red;
    for (size_t p = 0; p < bgra.size(); p += 4) {
      image.rgba.insert(image.rgba.end(), {bgra[p + 2], bgra[p + 1], bgra[p], 255});
      red.push_back(bgra[p + 2]);
    }
    fixtures::WriteFramePng(name, image);
    return red;
  }

  obgl::CDX9GraphicsDevice* device_ = nullptr;
  CRect savedClip_{0, 0, 0, 0};
};

TEST_F(TooltipBoxPixels, TheBoxDarkensTheScreenToHalfInsideItsRectangleOnly) {
  widget* root = MakeRoot(kTooltipPixelWidth, kTooltipPixelHeight);
  auto* tip = new tooltip_box(root, 20, 10, 100, 30, "", 35);
  tip->Initialize();
  const std::vector<uint8_t> red = Frame("tooltip_box_half_black");
  const auto at = [&](int32_t px, int32_t py) {
    return int32_t(red[size_t(py) * kTooltipPixelWidth + size_t(px)]);
  };
  // Black at alpha 0x80 over white leaves 127 / 255 of the light.
  const int half = TooltipPixelEncoded(1.0f - 128.0f / 255.0f);
  for (const auto& [px, py] : {std::array{20, 10}, std::array{70, 25}, std::array{119, 39}})
    EXPECT_NEAR(at(px, py), half, 2) << px << "," << py;
  for (const auto& [px, py] : {std::array{19, 25}, std::array{120, 25}, std::array{70, 9},
                               std::array{70, 40}, std::array{150, 60}})
    EXPECT_EQ(at(px, py), 255) << px << "," << py;
}

}  // namespace
