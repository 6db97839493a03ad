// The game tooltip box on the OpenGL backend (Mesa's software renderer on EGL surfaceless):
// its half-black rectangle darkens a white screen to half inside the box and nowhere else,
// probed in the frame read back and written as a PNG.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/ui/dialogs/tooltip_box.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

constexpr int32_t kTooltipPixelWidth = 160;
constexpr int32_t kTooltipPixelHeight = 64;

using TooltipBoxPixels = ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest,
                                                    kTooltipPixelWidth, kTooltipPixelHeight>;

TEST_F(TooltipBoxPixels, TheBoxDarkensTheScreenToHalfInsideItsRectangleOnly) {
  widget* root = MakeRoot(kTooltipPixelWidth, kTooltipPixelHeight);
  auto* tip = new tooltip_box(root, 20, 10, 100, 30, "", 35);
  tip->Initialize();
  const ui_pixel_test::PixelFrame frame = Frame("tooltip_box_half_black", 0xFFFFFFFFu);
  const auto at = [&](int32_t px, int32_t py) { return int32_t(frame.At(px, py)[0]); };
  // Black at alpha 0x80 over white leaves 127 / 255 of the light.
  const int half = ui_pixel_test::SrgbEncoded(1.0 - 128.0 / 255.0);
  for (const auto& [px, py] : {std::array{20, 10}, std::array{70, 25}, std::array{119, 39}})
    EXPECT_NEAR(at(px, py), half, 2) << px << "," << py;
  for (const auto& [px, py] : {std::array{19, 25}, std::array{120, 25}, std::array{70, 9},
                               std::array{70, 40}, std::array{150, 60}})
    EXPECT_EQ(at(px, py), 255) << px << "," << py;
}

}  // namespace
