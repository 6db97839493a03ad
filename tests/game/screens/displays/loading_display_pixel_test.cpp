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
constexpr uint32_t kLoadingRow = 662;
constexpr uint32_t kLoadingRowFirst = 31731;
constexpr uint32_t kLoadingRowCount = 31752 - kLoadingRowFirst + 1;
constexpr uint32_t kTipRow = 670;
constexpr uint32_t kTipRowCount = 39317 - 32271 + 1;
constexpr uint32_t kTileColour = 0xFF3080C0u;
constexpr uint32_t kBarColour = 0xFFC0A020u;
constexpr uint32_t kTipColour = 0xFF20C040u;
constexpr uint32_t kOtherColour = 0xFF802060u;

class LoadingDisplayPixels
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kLoadingPixelWidth,
                                        kLoadingPixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const auto at = [](uint32_t id) { return id - kLoadingRowFirst; };
    // The background over the tiles is clear, so that the tiles show through it.
    const std::map<uint32_t, uint32_t> loading = {
        {at(31746), kTileColour}, {at(31742), 0x00000000u}, {at(31743), kBarColour},
        {at(31744), kBarColour},  {at(31747), kBarColour},  {at(31748), kBarColour},
        {at(31749), kBarColour}};
    return {{kLoadingRow,
             fixtures::BuildFlatColourUiPack(kLoadingRowCount, 16, 16, 4, loading, kOtherColour)},
            {kTipRow, fixtures::BuildFlatColourUiPack(kTipRowCount, 16, 16, 4, {}, kTipColour)}};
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
  const ui_pixel_test::Rgb tile = ui_pixel_test::Channels(kTileColour);
  const ui_pixel_test::Rgb tip = ui_pixel_test::Channels(kTipColour);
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
                                  ui_pixel_test::Channels(kBarColour), 3));
  window->Finalize();
  SetRootWidget(nullptr);
  delete window;
}

}  // namespace
