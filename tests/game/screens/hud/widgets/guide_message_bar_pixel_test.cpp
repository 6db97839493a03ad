// The HUD's guide bar on the OpenGL backend (Mesa's software renderer on EGL surfaceless) at
// 1,280 x 720 with the fixture font: a text longer than the bar's line shows its second line
// under the first, and nothing of it passes the text's box on the right. The bar once cut such
// a text at its box's edge and showed no second line. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/elements/text_element.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_font_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

constexpr uint32_t kGuideClear = 0xFF000000u;

class GuideBarPixels : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, 1280, 720> {
};

// The pixels of an area that the text lit on the black ground.
int32_t LitPixels(const ui_pixel_test::PixelFrame& frame, CRect area) {
  int32_t count = 0;
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x) {
      const ui_pixel_test::Rgb p = frame.At(x, y);
      count += p[0] > 40 || p[1] > 40 || p[2] > 40;
    }
  return count;
}

TEST_F(GuideBarPixels, ATextLongerThanTheLineShowsItsRestOnTheNextLine) {
  uitest::InstalledUiFont font(device_);
  ASSERT_NE(font.Get(), nullptr);
  auto* bar = new CGuideMessageBar(MakeRoot(), guide_bar::kPlainMode);
  bar->Initialize();
  std::string text;
  for (int i = 0; i < 4; ++i) text += "Choose the castles of the lords to invite. ";
  text.pop_back();
  bar->SetText(text.c_str(), -1);
  const ui_pixel_test::PixelFrame frame = Frame("guide_bar_two_lines", kGuideClear);
  // The bar's text at (24, 678), its box 600 px wide: the first line's band, the second's
  // 22 px lower, and right of the box.
  const text_element& shown = *bar->TextElement();
  const int32_t left = int32_t(shown.GetX()), top = int32_t(shown.GetY());
  EXPECT_GT(LitPixels(frame, CRect(left, top, left + 600, top + 18)), 200) << "the first line";
  EXPECT_GT(LitPixels(frame, CRect(left, top + 22, left + 600, top + 40)), 200) << "no second line";
  EXPECT_EQ(LitPixels(frame, CRect(left + 603, 600, 1280, 720)), 0) << "ink right of the box";
}

}  // namespace
