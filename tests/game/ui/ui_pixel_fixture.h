// The toolkit's pixel fixture: a frame fixture (the toolkit's or one built on it) whose
// application draws on the OpenGL backend (Mesa's software renderer on EGL surfaceless) into a
// small back buffer, with the UI picture packs a test asks for written as resource archives
// and catalogued; a frame is drawn, read back and written as a PNG for a person to look at.
//
// The application makes the process's one graphics device and the engine hands that device to
// every later creation, so the OpenGL driver is installed before the application starts, and
// the widgets, the catalogue and the data files are let go before the application releases
// the device.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/ui/ui_pack_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/draw_element.h"
#include "game/ui/resources/image_catalogue.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/platform/gfx9/backends.h"

namespace ui_pixel_test {

using Rgb = std::array<uint8_t, 3>;

// A frame read back, (red, green, blue) per pixel from the top left.
struct PixelFrame {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<Rgb> pixels;
  Rgb At(int32_t px, int32_t py) const { return pixels[size_t(py) * size_t(width) + size_t(px)]; }
};

// The pixels of an RGBA image (through plain pointers: test code is built unoptimised, where
// a container call per pixel of a large frame costs more than drawing it).
inline PixelFrame PixelFrameOf(const fixtures::FrameImage& image) {
  PixelFrame frame{
      int32_t(image.width), int32_t(image.height),
      std::vector<Rgb>(std::min(size_t(image.width) * image.height, image.rgba.size() / 4))};
  const uint8_t* from = image.rgba.data();
  Rgb* to = frame.pixels.data();
  for (Rgb* end = to + frame.pixels.size(); to != end; ++to, from += 4)
    *to = Rgb{from[0], from[1], from[2]};
  return frame;
}

inline Rgb Channels(uint32_t argb) {
  return {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)};
}

// The byte the back buffer holds for a linear-light value: the stage writes sRGB, so blends
// (a dim, a half-black box) are computed in linear light and encoded on the way out.
inline int32_t SrgbEncoded(double linear) {
  const double v = std::clamp(linear, 0.0, 1.0);
  const double encoded = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
  return int32_t(std::lround(encoded * 255.0));
}

// The device's colours (its clear's among them) hold red in the low byte, 0xAABBGGRR.
inline uint32_t DeviceColour(uint32_t argb) {
  return (argb & 0xFF00FF00u) | (argb >> 16 & 0xFFu) | (argb & 0xFFu) << 16;
}

inline bool Near(const Rgb& got, const Rgb& want, int32_t tolerance) {
  for (size_t i = 0; i < 3; ++i)
    if (std::abs(int32_t(got[i]) - int32_t(want[i])) > tolerance) return false;
  return true;
}

// Base is toolkit_test::ToolkitFrameTest or a fixture derived from it. A test fixture derives
// from UiPixelTest<Base, W, H> and, when it shows pictures, overrides Packs() with the one-colour
// packs of the catalogue rows it uses (archive number -> pack).
template <class Base, int32_t W, int32_t H>
class UiPixelTest : public Base {
 protected:
  static constexpr int32_t kWidth = W;
  static constexpr int32_t kHeight = H;

  virtual std::map<uint32_t, std::vector<uint8_t>> Packs() const { return {}; }

  void InstallGraphicsDriver() override {
    std::string why;
    std::shared_ptr<gfx9::GlContext> context = gfx9::CreateSurfacelessContext(&why);
    if (!context) {
      gfx9::testing::FailIfEglRequired(why);
      GTEST_SKIP() << "OpenGL unavailable: " << why;
    }
    gfx9::MachineProfile profile = gfx9::OpenGlMachineProfile(*context);
    // The adapter survey of the application's start wants both device types offered.
    for (gfx9::AdapterProfile& a : profile.adapters) a.offers_ref = true;
    gfx9::InstallDriver(
        std::move(profile),
        [context](const gfx9::D3DPRESENT_PARAMETERS&) -> std::unique_ptr<gfx9::Backend> {
          std::string error;
          return gfx9::GlBackend::Create(context, &error);
        });
    // The application's window, and so its back buffer, stay small.
    od3d_config::Instance().width = W;
    od3d_config::Instance().height = H;
  }
  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    device_ = obgl::CDX9GraphicsDevice::GetDevice();
    ASSERT_NE(device_, nullptr);
    ASSERT_EQ(device_->GetBackBufferWidth(), W);
    ASSERT_EQ(device_->GetBackBufferHeight(), H);
    const std::map<uint32_t, std::vector<uint8_t>> packs = Packs();
    if (!packs.empty()) {
      folder_ = std::filesystem::temp_directory_path() /
                ("hz_uipx_" + std::to_string(::getpid()) +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
      std::filesystem::create_directories(folder_);
      ASSERT_TRUE(fixtures::WriteUiResourceArchives(folder_.string(), packs));
      SetHostFolder(folder_.string());
      ASSERT_TRUE(CDataFileLoader::Init());
      // The catalogue's textures are made on the application's device, which exists by now.
      SetImageCatalogue(&catalogue_);
      ASSERT_TRUE(catalogue_.Build());
      catalogued_ = true;
    }
    // Elements lay themselves out within the toolkit's clip: the whole screen here.
    SetClipRect(CRect(0, 0, W, H), &savedClip_);
  }
  void TearDown() override {
    // Widgets give their pictures back, then the catalogue its textures, while the device
    // still lives; the application releases it last.
    ShutdownWidgets();
    SetClipRect(savedClip_, nullptr);
    if (catalogued_) {
      SetImageCatalogue(nullptr);
      catalogue_.Clear();
      CDataFileLoader::Destroy();
      SetHostFolder("");
    }
    Base::TearDown();
    // The driver goes with the device, and its context with it: left installed, the context
    // stays current on the thread, and a window's context cannot be made over it later in
    // the process (GLX refuses with BadAccess).
    gfx9::UninstallDriver();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  // One widget frame on a back buffer cleared to `clearArgb` (0xAARRGGBB, as Channels reads
  // it), read back before the frame ends and written as "<name>.png".
  PixelFrame Frame(const char* name, uint32_t clearArgb) {
    UpdateWidgets(0);
    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour, DeviceColour(clearArgb), 1.0f, 0));
    EXPECT_TRUE(device_->Begin2D());
    ResetUiRenderStates();
    DrawWidgets();
    device_->End2D();
    std::vector<uint8_t> bgra(static_cast<size_t>(W) * H * 4);
    EXPECT_EQ(device_->ReadRenderTarget(bgra.data(), uint32_t(bgra.size()), 0, W * 4), bgra.size());
    device_->EndFrame();
    fixtures::FrameImage image{W, H, std::move(bgra)};
    fixtures::BgraToRgba(image.rgba, true);
    PixelFrame frame = PixelFrameOf(image);
    fixtures::WriteFramePng(name, image);
    return frame;
  }

  obgl::CDX9GraphicsDevice* device_ = nullptr;
  std::filesystem::path folder_;
  image_catalogue catalogue_;
  bool catalogued_ = false;
  CRect savedClip_{0, 0, 0, 0};
};

}  // namespace ui_pixel_test
