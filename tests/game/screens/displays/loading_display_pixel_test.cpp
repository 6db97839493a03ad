// The loading window's display on the OpenGL backend (Mesa's software renderer): after the
// slide, the backdrop tiles show their colour in the tile rectangles the screen size gives,
// the tip picture its colour at its final place (where the backdrop showed before the
// slide), and the bottom bar its own below the content. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "fixtures/ui/ui_pack_builder.h"
#include "game/screens/displays/loading_tip_screen.h"
#include "game/screens/displays/loading_window.h"
#include "game/ui/core/widget_frame.h"
#include "platform/os/clock.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

constexpr int32_t kLoadingPixelWidth = 640;
constexpr int32_t kLoadingPixelHeight = 360;
// The loading display's row (31731..31752) and the tip pictures' row (32271..39317).
constexpr uint32_t kLoadingPxRow = 662;
constexpr uint32_t kLoadingPxRowFirst = 31731;
constexpr uint32_t kLoadingPxRowCount = 31752 - kLoadingPxRowFirst + 1;
constexpr uint32_t kLoadingPxTipRow = 670;
constexpr uint32_t kLoadingPxTipRowCount = 39317 - 32271 + 1;
constexpr uint32_t kLoadingPxTileColour = 0xFF3080C0u;
constexpr uint32_t kLoadingPxBarColour = 0xFFC0A020u;
constexpr uint32_t kLoadingPxTipColour = 0xFF20C040u;
constexpr uint32_t kLoadingPxOtherColour = 0xFF802060u;

class LoadingDisplayPixels
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kLoadingPixelWidth,
                                        kLoadingPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const auto at = [](uint32_t id) { return id - kLoadingPxRowFirst; };
    // The background over the tiles is clear, so that the tiles show through it.
    const std::map<uint32_t, uint32_t> loading = {
        {at(31746), kLoadingPxTileColour}, {at(31742), 0x00000000u},
        {at(31743), kLoadingPxBarColour},  {at(31744), kLoadingPxBarColour},
        {at(31747), kLoadingPxBarColour},  {at(31748), kLoadingPxBarColour},
        {at(31749), kLoadingPxBarColour}};
    return {{kLoadingPxRow, fixtures::BuildFlatColourUiPack(kLoadingPxRowCount, 16, 16, 4, loading,
                                                            kLoadingPxOtherColour)},
            {kLoadingPxTipRow, fixtures::BuildFlatColourUiPack(kLoadingPxTipRowCount, 16, 16, 4, {},
                                                               kLoadingPxTipColour)}};
  }
};

TEST_F(LoadingDisplayPixels, TilesAndTipPictureShowAtTheirPlaces) {
  auto* window = new CLoadingWindow();
  SetRootWidget(window);
  window->Initialize();
  const LoadingLayout l = ComputeLoadingLayout(kWidth, kHeight);
  ASSERT_EQ(l.contentBottom, 331);
  ASSERT_EQ(l.tileWidth, 42);
  ASSERT_EQ(l.tileHeight, 21);
  // Before the slide the tip picture's right edge is at cx - 571 + 422 = 171.
  const ui_pixel_test::PixelFrame before = Frame("loading_display_start", 0xFF000000u);
  const ui_pixel_test::Rgb tile = ui_pixel_test::Channels(kLoadingPxTileColour);
  const ui_pixel_test::Rgb tip = ui_pixel_test::Channels(kLoadingPxTipColour);
  EXPECT_TRUE(ui_pixel_test::Near(before.At(220, 100), tile, 3));
  for (int32_t i = 0; i < 20; ++i) {
    plat::os::AdvanceTestClockMs(31);
    UpdateWidgets(0);
  }
  const ui_pixel_test::PixelFrame after = Frame("loading_display", 0xFF000000u);
  // The tiles' centres of a few computed rectangles away from the tip, the texts and the bar.
  for (const auto& [row, column] : {std::pair{12, 10}, {14, 14}, {13, 8}, {10, 14}}) {
    const int32_t px = column * l.tileWidth + l.tileWidth / 2;
    const int32_t py = row * l.tileHeight + l.tileHeight / 2;
    EXPECT_TRUE(ui_pixel_test::Near(after.At(px, py), tile, 3)) << row << ", " << column;
  }
  // The picture ends at cx - 496 .. cx - 74 (from the screen's left edge to x 245), over the
  // content's height.
  for (const auto& [px, py] : {std::pair{5, 5}, {220, 100}, {243, 320}})
    EXPECT_TRUE(ui_pixel_test::Near(after.At(px, py), tip, 3)) << px << ", " << py;
  EXPECT_TRUE(ui_pixel_test::Near(after.At(250, 300), tile, 3));
  EXPECT_TRUE(ui_pixel_test::Near(after.At(400, l.contentBottom + 15),
                                  ui_pixel_test::Channels(kLoadingPxBarColour), 3));
  window->Finalize();
  SetRootWidget(nullptr);
  delete window;
}

}  // namespace
