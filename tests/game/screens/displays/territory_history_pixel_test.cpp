// The history screen's caption frame on the OpenGL backend (Mesa's software renderer): two
// seconds into a record it shows in its colour at its place in the design space centred on
// the screen, and nothing of it lies outside; the cinema bars stand over the top and the
// bottom of the screen. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "fixtures/ui/ui_pack_builder.h"
#include "game/screens/displays/territory_history_screen.h"
#include "game/ui/core/widget_frame.h"
#include "platform/os/clock.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

constexpr int32_t kHistoryPixelWidth = 640;
constexpr int32_t kHistoryPixelHeight = 360;
// The row of the caption frame's pieces (29979..29987), the date's background (29960) and the
// cinema bars' pictures (29955..29958).
constexpr uint32_t kHistoryPxRow = 649;
constexpr uint32_t kHistoryPxRowFirst = 29854;
constexpr uint32_t kHistoryPxRowCount = 30917 - kHistoryPxRowFirst + 1;
constexpr uint32_t kHistoryPxFrameColour = 0xFFD09030u;
constexpr uint32_t kHistoryPxClearColour = 0xFF101010u;
constexpr uint32_t kHistoryPxRowColour = 0xFF2050A0u;

class TerritoryHistoryPixels
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kHistoryPixelWidth,
                                        kHistoryPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, uint32_t> pieces;
    for (uint32_t id = 29979; id <= 29987; ++id)
      pieces[id - kHistoryPxRowFirst] = kHistoryPxFrameColour;
    return {{kHistoryPxRow, fixtures::BuildFlatColourUiPack(kHistoryPxRowCount, 16, 16, 4, pieces,
                                                            kHistoryPxRowColour)}};
  }
};

TEST_F(TerritoryHistoryPixels, CaptionFrameShowsAtItsPlaceTwoSecondsIntoARecord) {
  auto* screen = new CTerritoryHistoryScreen();
  SetRootWidget(screen);
  screen->Initialize();
  CTerritoryHistoryScreen::Record record;
  record.date.Set(1560, 3, 1, 0);
  record.value = 4;
  screen->SetRecord(&record, 0, true);
  plat::os::AdvanceTestClockMs(4000);
  UpdateWidgets(0);
  plat::os::AdvanceTestClockMs(2000);
  const ui_pixel_test::PixelFrame frame = Frame("territory_history_caption", kHistoryPxClearColour);
  EXPECT_EQ(screen->CaptionAlpha(), 128);
  // The design space's origin is ((640 - 1280) / 2, (360 - 720) / 2): the frame spans
  // (95, 49) .. (544, 93).
  const ui_pixel_test::Rgb colour = ui_pixel_test::Channels(kHistoryPxFrameColour);
  for (const auto& [px, py] : {std::pair{100, 55}, {125, 71}, {538, 88}, {300, 90}})
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(px, py), colour, 3)) << px << ", " << py;
  const ui_pixel_test::Rgb clear = ui_pixel_test::Channels(kHistoryPxClearColour);
  for (const auto& [px, py] : {std::pair{90, 71}, {549, 71}, {300, 45}, {300, 97}})
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(px, py), clear, 3)) << px << ", " << py;
  // The bars are 29 pixels high (8.2 % of 360) over the top and the bottom, the ornament
  // 360 x 160 above the bottom bar's right end.
  const ui_pixel_test::Rgb bars = ui_pixel_test::Channels(kHistoryPxRowColour);
  for (const auto& [px, py] :
       {std::pair{5, 2}, {320, 27}, {634, 15}, {5, 333}, {634, 357}, {600, 200}})
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(px, py), bars, 3)) << px << ", " << py;
  for (const auto& [px, py] : {std::pair{5, 31}, {5, 328}, {270, 200}})
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(px, py), clear, 3)) << px << ", " << py;
  screen->Finalize();
  SetRootWidget(nullptr);
  delete screen;
}

}  // namespace
