// The toolkit's pixel fixture itself: the colour a frame is cleared to reads back as the
// channels the tests probe for, whatever the channel order; its end leaves no OpenGL context
// current.
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

class UiPixelFixtureFrames
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, 8, 8> {};

TEST_F(UiPixelFixtureFrames, TheClearColourReadsBackInItsOwnChannelOrder) {
  for (const std::uint32_t argb : {0xFFC08040u, 0xFF204080u}) {
    const ui_pixel_test::PixelFrame frame = Frame("ui_pixel_fixture_clear", argb);
    const ui_pixel_test::Rgb want = ui_pixel_test::Channels(argb);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{7, 7}})
      EXPECT_EQ(frame.At(x, y), want) << std::hex << argb << " at " << x << ", " << y;
  }
}

// The fixture's whole life inside one test, so that what its end leaves can be looked at.
class OneFixtureFrame final
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, 8, 8> {
 public:
  void Run() {
    SetUp();
    if (!IsSkipped() && !HasFatalFailure()) Frame("ui_pixel_fixture_end", 0xFF000000u);
    TearDown();
  }

 private:
  void TestBody() override {}
};

// A window's context made later in the process cannot be made current over an EGL context
// still current on the thread: the fixture's driver, and its context, go at its end.
TEST(UiPixelFixtureEnd, LeavesNoOpenGlContextCurrent) {
  OneFixtureFrame fixture;
  fixture.Run();
  if (IsSkipped()) return;
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

}  // namespace
