// The toolkit's pixel fixture itself: the colour a frame is cleared to reads back as the
// channels the tests probe for, whatever the channel order.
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

}  // namespace
