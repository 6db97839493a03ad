// The start-up background on the OpenGL backend: both channels drawn into their render
// textures from the texture cache's pictures (each a solid colour), then composited with the
// screen pixel program 629 on a 64 x 64 screen. At mid-crossfade (the zoom at full strength,
// the sideways pan 2.5 s into its fade-in) the screen shows pictures 31551 and 31552 at half
// each.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "fixtures/map/startup_background_data.h"
#include "game/map/render/startup_background.h"
#include "game/ui/elements/draw_element.h"
#include "game/ui/resources/image_catalogue.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/little_endian.h"
#include "platform/os/clock.h"
#include "tests/engine/gfx/gl_device_test.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/game/map/render/startup_background_doubles.h"

namespace {

constexpr uint32_t kBackdropSide = 64;

class StartupBackgroundPixels : public obgl::testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // An sRGB back buffer, as the game's: blending happens in linear light.
    ASSERT_TRUE(ResetBackBuffer(kBackdropSide, kBackdropSide, true));
    savedWidth_ = od3d_config::Instance().width;
    savedHeight_ = od3d_config::Instance().height;
    od3d_config::Instance().width = int32_t(kBackdropSide);
    od3d_config::Instance().height = int32_t(kBackdropSide);
    SetHostFolder(startuptest::PictureArchives().Path().string());
    ASSERT_TRUE(CDataFileLoader::Init());
    SetImageCatalogue(&catalogue_);
    ASSERT_TRUE(catalogue_.Build());
    // The application's screen program, as it loads it from file 629.
    const std::vector<uint8_t> bytes = fixtures::StartupScreenShaderFile();
    std::vector<uint32_t> code(bytes.size() / 4);
    for (size_t i = 0; i < code.size(); ++i) code[i] = plat::LoadLe32(&bytes[4 * i]);
    owner_.shader = device_->CreatePixelShader(code.data(), code.size());
    ASSERT_NE(owner_.shader, nullptr);
    owner_.param = owner_.shader->ConstantTable()->GetConstantByName(nullptr, "param");
    ASSERT_NE(owner_.param, nullptr);
  }
  void TearDown() override {
    background_.Stop();
    if (owner_.shader != nullptr) owner_.shader->Release();
    SetImageCatalogue(nullptr);
    catalogue_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    od3d_config::Instance().width = savedWidth_;
    od3d_config::Instance().height = savedHeight_;
    if (device_ != nullptr) device_->UnbindAll();
    GlDeviceTest::TearDown();
  }
  void Step(uint64_t ms) {
    plat::os::AdvanceTestClockMs(ms);
    background_.UpdateScenes();
  }

  plat::os::ScopedTestClock clock_{plat::os::TestClockMode::Manual, 1'000'000'000};
  image_catalogue catalogue_;
  startuptest::TestOwner owner_;
  CStartupBackground background_;
  int32_t savedWidth_ = 0;
  int32_t savedHeight_ = 0;
};

double SrgbToLinear(uint32_t byte) {
  const double c = byte / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
uint32_t LinearToSrgb(double c) {
  const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
  return uint32_t(std::lround(s * 255.0));
}

TEST_F(StartupBackgroundPixels, AtMidCrossfadeTheScreenShowsBothPicturesAtHalfEach) {
  background_.Start(&owner_);
  background_.Enable();
  // 11 s to the switch, then 2.6 s: the pan's alpha is 2,500 x 128 / 5,000 = 64.
  for (int i = 0; i < 110; ++i) Step(100);
  ASSERT_EQ(background_.CurrentChannel(), 1);
  for (int i = 0; i < 26; ++i) Step(100);
  ASSERT_EQ(background_.ChannelAt(1).alpha, 64);
  ASSERT_EQ(background_.ChannelAt(0).alpha, kStartupFullAlpha);

  ASSERT_TRUE(device_->BeginFrame(obgl::kClearColour, 0xFF000000u, 1.0f, 0));
  background_.RenderChannels();
  // The screen draws in the interface's 2D state.
  ASSERT_TRUE(device_->Begin2D());
  ResetUiRenderStates();
  background_.StepOverlay();
  background_.Draw();
  device_->End2D();
  const std::vector<uint8_t> pixels = ReadFrame("StartupBackgroundCrossfade");
  device_->EndFrame();

  // Left of the pan's small picture (it starts at x 585 of 1,280).
  const uint32_t a = fixtures::kStartupPictureColours[0];
  const uint32_t b = fixtures::kStartupPictureColours[1];
  uint32_t half = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const double mixed = (SrgbToLinear(a >> shift & 0xFF) + SrgbToLinear(b >> shift & 0xFF)) / 2;
    half |= LinearToSrgb(mixed) << shift;
  }
  for (auto [x, y] : {std::pair{4, 32}, std::pair{10, 10}, std::pair{12, 56}})
    EXPECT_LE(obgl::testing::PixelChannelDistance(PixelAt(pixels, x, y), half), 3)
        << std::hex << PixelAt(pixels, x, y) << " vs " << half << std::dec << " at " << x << ", "
        << y;
}

}  // namespace
