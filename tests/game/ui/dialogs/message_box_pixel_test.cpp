// A dimmed question box on the OpenGL backend (Mesa's software renderer on EGL surfaceless)
// at 1280 x 720 over a white screen: the frame's and the choice buttons' fixture colours
// where the box lies, the black dim at alpha 216 everywhere else (blended in linear light, as
// the stage writes sRGB). The frame is written as a PNG.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/ui/ui_pack_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/elements/draw_element.h"
#include "game/ui/resources/image_catalogue.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"
#include "platform/os/clock.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"
#include "tests/platform/gfx9/backends.h"

namespace {

constexpr int32_t kBoxPixelWidth = 1280;
constexpr int32_t kBoxPixelHeight = 720;
// The frame pictures (30168..30176, row 649) in green, the choice buttons (31027..31030,
// row 638) in blue.
constexpr uint32_t kBoxFrameArchive = 649;
constexpr uint32_t kBoxFrameCount = 30917 - 29854 + 1;
constexpr uint32_t kBoxFrameArgb = 0xFF00C000u;
constexpr uint32_t kBoxButtonArchive = 638;
constexpr uint32_t kBoxButtonCount = 31402 - 30923 + 1;
constexpr uint32_t kBoxButtonArgb = 0xFF0000C0u;

using BoxRgb = std::array<int32_t, 3>;

class MessageBoxPixels : public dialog_test::DialogFrameTest {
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
    od3d_config::Instance().width = kBoxPixelWidth;
    od3d_config::Instance().height = kBoxPixelHeight;
  }
  void SetUp() override {
    DialogFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    device_ = obgl::CDX9GraphicsDevice::GetDevice();
    ASSERT_NE(device_, nullptr);
    ASSERT_EQ(device_->GetBackBufferWidth(), kBoxPixelWidth);
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_boxpx_" + std::to_string(::getpid()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    std::map<uint32_t, std::vector<uint8_t>> packs;
    packs[kBoxFrameArchive] = fixtures::BuildSolidUiPack(kBoxFrameCount, 16, 16, 6, kBoxFrameArgb);
    packs[kBoxButtonArchive] =
        fixtures::BuildSolidUiPack(kBoxButtonCount, 16, 16, 6, kBoxButtonArgb);
    ASSERT_TRUE(fixtures::WriteUiResourceArchives(folder_.string(), packs));
    SetHostFolder(folder_.string());
    ASSERT_TRUE(CDataFileLoader::Init());
    SetImageCatalogue(&catalogue_);
    ASSERT_TRUE(catalogue_.Build());
    SetClipRect(CRect(0, 0, kBoxPixelWidth, kBoxPixelHeight), &savedClip_);
  }
  void TearDown() override {
    ShutdownWidgets();
    SetClipRect(savedClip_, nullptr);
    SetImageCatalogue(nullptr);
    catalogue_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    DialogFrameTest::TearDown();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  // One widget frame on a white back buffer, read back and written as a PNG.
  std::vector<BoxRgb> Frame(const char* name) {
    UpdateWidgets(0);
    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour, 0xFFFFFFFFu, 1.0f, 0));
    EXPECT_TRUE(device_->Begin2D());
    ResetUiRenderStates();
    DrawWidgets();
    device_->End2D();
    std::vector<uint8_t> bgra(size_t(kBoxPixelWidth) * kBoxPixelHeight * 4);
    EXPECT_EQ(device_->ReadRenderTarget(bgra.data(), uint32_t(bgra.size()), 0, kBoxPixelWidth * 4),
              bgra.size());
    device_->EndFrame();
    fixtures::FrameImage image{kBoxPixelWidth, kBoxPixelHeight, {}};
    std::vector<BoxRgb> pixels;
    pixels.reserve(bgra.size() / 4);
    for (size_t p = 0; p < bgra.size(); p += 4) {
      image.rgba.insert(image.rgba.end(), {bgra[p + 2], bgra[p + 1], bgra[p], 255});
      pixels.push_back({bgra[p + 2], bgra[p + 1], bgra[p]});
    }
    fixtures::WriteFramePng(name, image);
    return pixels;
  }

  obgl::CDX9GraphicsDevice* device_ = nullptr;
  std::filesystem::path folder_;
  image_catalogue catalogue_;
  CRect savedClip_{0, 0, 0, 0};
};

bool BoxPixelNear(const BoxRgb& got, const BoxRgb& want) {
  for (size_t i = 0; i < 3; ++i)
    if (std::abs(got[i] - want[i]) > 2) return false;
  return true;
}

TEST_F(MessageBoxPixels, ADimmedQuestionBoxDarkensEverythingAroundIt) {
  MakeRoot(kBoxPixelWidth, kBoxPixelHeight);
  // An empty text: no glyphs over the frame.
  question_box box("", nullptr, true, false, false, false);
  PushModalWindow(&box);
  box.Initialize();
  // Past the 75 ms open fade.
  std::vector<BoxRgb> pixels;
  for (int i = 0; i < 4; ++i) {
    plat::os::AdvanceTestClockMs(50);
    pixels = Frame("question_box_dimmed");
  }
  box.Finalize();
  PopModalWindow(&box);
  const auto at = [&](int32_t px, int32_t py) {
    return pixels[size_t(py) * kBoxPixelWidth + size_t(px)];
  };
  const BoxRgb frame{0x00, 0xC0, 0x00};
  const BoxRgb button{0x00, 0x00, 0xC0};
  // White under black at 216 / 255; the stage blends in linear light and writes sRGB.
  const double linear = 1.0 - 216.0 / 255.0;
  const auto dimmed = int32_t(255.0 * (1.055 * std::pow(linear, 1.0 / 2.4) - 0.055) + 0.5);
  const BoxRgb outside{dimmed, dimmed, dimmed};
  const CRect boxRect(402, 291, 878, 429);
  const CRect buttonRect(533, 378, 637, 426);
  int32_t wrong = 0;
  for (int32_t py = 0; py < kBoxPixelHeight; py += 3)
    for (int32_t px = 0; px < kBoxPixelWidth; px += 3) {
      const CPoint p(px, py);
      // The pixels on the edges of the box and the button may be filtered.
      const bool inBox = boxRect.PtInRect(p);
      const CRect innerBox(boxRect.left + 1, boxRect.top + 1, boxRect.right - 1,
                           boxRect.bottom - 1);
      if (inBox && !innerBox.PtInRect(p)) continue;
      BoxRgb want = inBox ? frame : outside;
      if (inBox && buttonRect.PtInRect(p)) {
        const CRect innerButton(buttonRect.left + 1, buttonRect.top + 1, buttonRect.right - 1,
                                buttonRect.bottom - 1);
        if (!innerButton.PtInRect(p)) continue;
        // The button's caption may be drawn over its middle.
        if (px > 560 && px < 610 && py > 390 && py < 414) continue;
        want = button;
      }
      if (inBox && py >= 378 && py < 426 && px >= 641 && px < 745) continue;  // the No button
      if (!BoxPixelNear(at(px, py), want) && ++wrong <= 10)
        ADD_FAILURE() << "pixel (" << px << ", " << py << ") is " << at(px, py)[0] << ","
                      << at(px, py)[1] << "," << at(px, py)[2];
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(BoxPixelNear(at(533, 378), button));
  EXPECT_TRUE(BoxPixelNear(at(532, 377), frame));
}

}  // namespace
