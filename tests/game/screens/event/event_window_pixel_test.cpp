// The cinematic event on the OpenGL backend (Mesa's software renderer), 1,280 x 720: once its
// fade-in is over and its first line waits, the letterbox's colour fills the top and the
// bottom 59 rows and the stage picture's colour lies between. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/quest_files.h"
#include "game/screens/event/event_window.h"
#include "game/ui/controls/continue_indicator.h"
#include "game/ui/core/widget_frame.h"
#include "platform/os/clock.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

constexpr uint32_t kEventPxClear = 0xFF101010u;
// 720 x 0.082 is 59.04, cut to 59: the top bar covers rows 0 to 58, the bottom one rows 661 to
// 719.
constexpr std::int32_t kEventPxBar = 59;  // 8.2 % of 720

class EventWindowPixels
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, 1280, 720> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return fixtures::EventWindowEventSet();
  }
  // The expected colour follows from the archive index of the image's pack, so images of one pack
  // share it. An unknown id fails the test but goes on with index 0 instead of reading through
  // null.
  ui_pixel_test::Rgb RowColour(uint32_t imageId) const {
    const image_pack* pack = catalogue_.FindPack(imageId);
    EXPECT_NE(pack, nullptr) << imageId;
    return ui_pixel_test::Channels(
        fixtures::UiPackColour(pack != nullptr ? pack->archiveIndex : 0));
  }
};

TEST_F(EventWindowPixels, TheCinematicEventShowsItsBarsOverTheStage) {
  widget* root = new widget(nullptr, 0, 0, kWidth, kHeight, 1);
  SetRootWidget(root);
  root->Initialize();
  ui_pixel_test::PixelFrame frame;
  CH07EventWindow window(fixtures::kCinematicEvent);
  // Runs inside DoModal and holds the locals by reference, so it is taken off the host before they
  // go out of scope.
  host_.onStep = [&](int32_t step) {
    // The test clock is moved by hand; the fade-in needs these 20 ms a step to get anywhere.
    plat::os::AdvanceTestClockMs(20);
    const continue_indicator* cursor = window.GetCursor();
    const bool waiting = cursor != nullptr && (cursor->state & widget_state::kHidden) == 0;
    // Only the first waiting step is captured; closing the host then ends DoModal without a click.
    if (waiting && frame.pixels.empty()) {
      frame = Frame("event_window_cinematic", kEventPxClear);
      host_.closing = true;
    }
    // If no line ever waits, the loop still ends after 1000 steps (20 s of test time) and the
    // empty frame fails below.
    if (step > 1000) host_.closing = true;
  };
  window.DoModal();
  host_.onStep = nullptr;
  ASSERT_FALSE(frame.pixels.empty());
  const ui_pixel_test::Rgb bars = RowColour(29957);
  const ui_pixel_test::Rgb stage = RowColour(14164);
  // With a tolerance of 3 on either side, colours this close could let one pixel pass as both.
  ASSERT_FALSE(ui_pixel_test::Near(bars, stage, 8));
  for (const auto& [px, py] : {std::pair{5, 2},
                               {640, 30},
                               {1275, kEventPxBar - 1},
                               {5, 720 - kEventPxBar},
                               {640, 700},
                               {1275, 719}})
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(px, py), bars, 3)) << px << ", " << py;
  // Row 61 lies just under the top bar, whose last row is 58.
  for (const auto& [px, py] : {std::pair{60, 300}, {640, 100}, {1200, 300}, {60, kEventPxBar + 2}})
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(px, py), stage, 3)) << px << ", " << py;
  SetRootWidget(nullptr);
  delete root;
}

}  // namespace
