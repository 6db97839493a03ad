// The screen fader on the recording device: what each frame of a fade draws.
#include "lib/owinsys/app/screen_fader.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/gfx/texture.h"
#include "lib/owinsys/app/d3dapp.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

using namespace app_test;

// A 0.05 second fade is still running after three of these steps (0.048) and ends on the fourth
// (0.064).
constexpr float kFrame = 0.016f;
constexpr uint32_t kTeal = 0x00806040;  // red 0x40, green 0x60, blue 0x80

uint8_t Alpha(uint32_t colour) { return uint8_t(colour >> 24); }

class ScreenFaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app_.Create(nullptr, 0), 0);
    // This device frame stays open until TearDown, so the several Frame() calls of a test all draw
    // inside it.
    ASSERT_TRUE(Device()->BeginFrame(0x3F, 0xFF000000u, 1.0f, 0));
  }
  void TearDown() override {
    Device()->EndFrame();
    app_.Destroy();
  }
  obgl::CDX9GraphicsDevice* Device() { return obgl::CDX9GraphicsDevice::GetDevice(); }
  // One frame of the render body: update, then the cover. True when it drew a quad.
  bool Frame(float dt = kFrame) {
    // The update comes first, so the cover drawn shows the alpha of this step and not of the one
    // before.
    fader_.Update(dt);
    return Drew([&] { fader_.Draw(Device()); });
  }
  // Tells whether the callable drew anything by comparing the device's 2D draw count. Quads wait
  // in a batch, so the first flush keeps earlier ones out of the count and the second brings the
  // new ones in.
  template <class F>
  bool Drew(F draw) {
    Device()->Flush2DBatch();
    const int32_t before = Device()->FrameDrawCalls2D();
    draw();
    Device()->Flush2DBatch();
    return Device()->FrameDrawCalls2D() > before;
  }

  HeadlessEnvironment env_;
  od3d_app app_;
  CScreenFader fader_;
};

TEST_F(ScreenFaderTest, AFadeInOfAnUncoveredScreenDrawsNothingUntilItEndsThenOneClearFrame) {
  fader_.FadeIn(kTeal, 0.05f);
  EXPECT_TRUE(fader_.IsFading());
  EXPECT_FALSE(Frame());  // 0.016
  EXPECT_FALSE(Frame());  // 0.032
  EXPECT_FALSE(Frame());  // 0.048
  // The closing quad has alpha 0 but keeps the fade's colour.
  EXPECT_TRUE(Frame()) << "the frame it ends";
  EXPECT_FALSE(fader_.IsFading());
  EXPECT_EQ(Alpha(fader_.Colour()), 0);
  EXPECT_EQ(fader_.Colour() & 0xFFFFFF, kTeal);
  EXPECT_FALSE(Frame()) << "one last frame only";
  EXPECT_FALSE(fader_.IsCovered());
}

TEST_F(ScreenFaderTest, AVeryShortFadeOutCoversTheNextFrame) {
  fader_.FadeOut(kTeal, 0.0001f);
  // A fade out counts as covering from its start, before any update.
  EXPECT_TRUE(fader_.IsCovered());
  EXPECT_TRUE(Frame());
  EXPECT_FALSE(fader_.IsFading());
  EXPECT_EQ(fader_.Colour(), 0xFF000000u | kTeal);
  // The whole render target.
  EXPECT_EQ(fader_.ScreenRect().right, 1280.0f);
  EXPECT_EQ(fader_.ScreenRect().bottom, 720.0f);
  EXPECT_EQ(fader_.TexRect().right, 1.0f);
}

TEST_F(ScreenFaderTest, IsFadingEndsOnTheUpdatePastTheDurationAndTheCoverStays) {
  fader_.FadeOut(kTeal, 0.05f);
  // The exact values are 81.6, 163.2 and 244.8, so rounding instead of truncating would fail on
  // the first and last.
  const uint8_t expected[] = {81, 163, 244};  // 255 x elapsed / duration, truncated
  for (uint8_t alpha : expected) {
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(fader_.IsFading());
    EXPECT_EQ(Alpha(fader_.Colour()), alpha);
  }
  EXPECT_TRUE(Frame());
  EXPECT_FALSE(fader_.IsFading()) << "elapsed 0.064 passed 0.05";
  // Elapsed time is held at the duration: 0.064 reads back as 0.05.
  EXPECT_EQ(fader_.GetElapsed(), fader_.GetDuration());
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Frame()) << "the covered colour keeps being drawn";
    EXPECT_EQ(Alpha(fader_.Colour()), 255);
  }
  // Fading back in clears the cover at its end.
  fader_.FadeIn(kTeal, 0.02f);
  // One step is 0.016 / 0.02 = 0.8 of the way; the second passes the end and draws the last clear
  // quad.
  EXPECT_TRUE(Frame());
  EXPECT_NEAR(Alpha(fader_.Colour()), 51, 1);  // 255 x (1 - 0.8)
  EXPECT_TRUE(Frame());
  EXPECT_FALSE(fader_.IsCovered());
  EXPECT_EQ(Alpha(fader_.Colour()), 0);
  EXPECT_FALSE(Frame());
}

TEST_F(ScreenFaderTest, AFadeBetweenTwoColoursCoversWhenItsAlphaRises) {
  // Alpha rises from 0x10 to 0xF0, which makes this a covering fade. It ends on the given end
  // colour, not on full opacity.
  fader_.FadeBetween(0x10000000u | kTeal, 0xF0FFFFFFu, 0.0f);
  EXPECT_TRUE(fader_.IsCovered());
  EXPECT_TRUE(Frame());
  EXPECT_EQ(fader_.Colour(), 0xF0FFFFFFu) << "no length: at its end at once";
  // Half way, 255 x 0.5 = 127.5 is cut to 127. Two steps only reach 0.032 without passing it, so
  // the fade ends on the third.
  fader_.FadeBetween(0xFF000000u, 0x00000000u, 0.032f);
  EXPECT_TRUE(Frame());
  EXPECT_EQ(Alpha(fader_.Colour()), 127);
  EXPECT_TRUE(Frame());
  EXPECT_TRUE(Frame()) << "its last, clear frame";
  EXPECT_FALSE(fader_.IsCovered());
  EXPECT_FALSE(Frame());
}

TEST_F(ScreenFaderTest, TheCapturedFrameFadesFromItsSecondFrameAndNotWithoutATexture) {
  obgl::CDX9Texture* capture = Device()->CreateTexture(320, 180, 1, 1, 0, 0);
  ASSERT_NE(capture, nullptr);
  fader_.StartCaptureFade(capture, 1.0f);
  EXPECT_FALSE(Drew([&] { fader_.DrawCapture(Device()); })) << "elapsed is still 0";
  EXPECT_FALSE(Drew([&] { fader_.Draw(Device()); })) << "no colour cover in mode 3";
  fader_.Update(0.25f);
  EXPECT_TRUE(Drew([&] { fader_.DrawCapture(Device()); }));
  // Elapsed would be 1.25 of 1.0, so the fade is over. Unlike a colour fade, it leaves no closing
  // quad.
  fader_.Update(1.0f);
  EXPECT_FALSE(fader_.IsFading());
  EXPECT_FALSE(Drew([&] { fader_.DrawCapture(Device()); }));
  EXPECT_FALSE(Drew([&] { fader_.Draw(Device()); })) << "a captured fade shows no last colour";

  fader_.StartCaptureFade(nullptr, 1.0f);
  // A null texture still starts a fade, so IsFading() is true until the next update, however long
  // the duration.
  EXPECT_TRUE(fader_.IsFading());
  EXPECT_FALSE(Drew([&] { fader_.DrawCapture(Device()); }));
  fader_.Update(kFrame);
  EXPECT_FALSE(fader_.IsFading()) << "without a texture it ends on its first update";
  EXPECT_FALSE(Drew([&] { fader_.DrawCapture(Device()); }));
  // Released after the fader was given a null texture in its place, and before TearDown destroys
  // the application.
  capture->Release();
}

}  // namespace
