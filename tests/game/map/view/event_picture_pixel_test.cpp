// The event picture player on the OpenGL backend: the event window drawn into the 1,280 x 720
// target, then the target back on a 64 x 64 screen, whole (mode 0) or the window's corner at
// its own size (mode 1).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/map/view/event_scene.h"
#include "tests/engine/gfx/gl_device_test.h"

namespace {

constexpr std::uint32_t kScreenSide = 64;
// Read back as 0xAARRGGBB; the 2D batch takes its colours as 0xAABBGGRR.
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlueVertex = 0xFFFF0000u;
constexpr std::uint32_t kRedVertex = 0xFF0000FFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

// A window that fills the target blue with a red top-left quarter, shown at (0, 0, 64, 64).
class SolidPictureWindow final : public IEventPictureWindow {
 public:
  explicit SolidPictureWindow(obgl::CDX9GraphicsDevice& device) : device_(device) {}
  bool IsVisible() const override { return true; }
  std::int32_t Mode() const override { return mode; }
  void DrawWindow() override {
    const std::int32_t previous = device_.Get2DPixelMode();
    device_.Set2DPixelMode(0, nullptr);
    device_.DrawRect2D(0.0f, 0.0f, 1280.0f, 720.0f, 0.0f, 0.0f, 1.0f, 1.0f, kBlueVertex, 0.0f);
    device_.DrawRect2D(0.0f, 0.0f, 640.0f, 360.0f, 0.0f, 0.0f, 1.0f, 1.0f, kRedVertex, 0.0f);
    device_.Set2DPixelMode(previous, nullptr);
  }
  std::array<float, 4> Rect() const override { return {0.0f, 0.0f, 64.0f, 64.0f}; }

  std::int32_t mode = 0;

 private:
  obgl::CDX9GraphicsDevice& device_;
};

class EventPicturePixels : public obgl::testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kScreenSide, kScreenSide));
    player_.Initialize();
    ASSERT_TRUE(player_.CreatePictureTarget());
  }
  void TearDown() override {
    player_.ReleasePictureTarget();
    if (device_ != nullptr) device_->UnbindAll();
    GlDeviceTest::TearDown();
  }
  std::vector<std::uint8_t> DrawFrame(const char* name) {
    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour, kBlack, 1.0f, 0));
    player_.RenderPictureTarget();
    EXPECT_TRUE(device_->Begin2D());
    player_.DrawPicture();
    device_->End2D();
    std::vector<std::uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }

  CEventPicturePlayer player_;
};

TEST_F(EventPicturePixels, ModeZeroShowsTheWholeTargetOverTheWindowsRectangle) {
  SolidPictureWindow window(*device_);
  player_.SetWindow(&window);
  const std::vector<std::uint8_t> pixels = DrawFrame("EventPictureWhole");
  EXPECT_EQ(PixelAt(pixels, 8, 8), kRed);
  EXPECT_EQ(PixelAt(pixels, 48, 8), kBlue);
  EXPECT_EQ(PixelAt(pixels, 8, 48), kBlue);
  EXPECT_EQ(PixelAt(pixels, 48, 48), kBlue);
}

TEST_F(EventPicturePixels, ModeOneShowsTheTargetsCornerAtTheWindowsSize) {
  SolidPictureWindow window(*device_);
  window.mode = 1;
  player_.SetWindow(&window);
  const std::vector<std::uint8_t> pixels = DrawFrame("EventPictureCorner");
  for (auto [x, y] : {std::pair{2, 2}, std::pair{60, 2}, std::pair{2, 60}, std::pair{60, 60}})
    EXPECT_EQ(PixelAt(pixels, x, y), kRed) << x << ", " << y;
}

}  // namespace

namespace {

// Without a target the window draws itself on the screen.
TEST_F(EventPicturePixels, WithoutATargetTheWindowDrawsOnTheScreen) {
  player_.ReleasePictureTarget();
  SolidPictureWindow window(*device_);
  player_.SetWindow(&window);
  const std::vector<std::uint8_t> pixels = DrawFrame("EventPictureDirect");
  EXPECT_EQ(PixelAt(pixels, 8, 8), kRed);
}

}  // namespace
