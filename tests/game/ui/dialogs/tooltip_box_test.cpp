/*
 * Checks where a game tooltip is placed, what it is built of and when it is built. Placement is
 * tested first as plain arithmetic, then through a window whose CreateTooltip override returns
 * game tooltips, so that SetTooltip produces the box under test. The box is a child of that window
 * and gets its elements on initialization, which is why the tests call Initialize on the window
 * before or after creating the box. The fixture supplies a fixed 1280 x 720 screen.
 */
#include "game/ui/dialogs/tooltip_box.h"

#include <gtest/gtest.h>

#include "game/ui/core/ui_host.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/elements/shape_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/resources/ui_font.h"
#include "lib/owinsys/app/d3dapp.h"

namespace {

class TooltipScreenHost final : public IUiHost {
 public:
  CSize GetScreenSize() override { return {1280, 720}; }
};

// A game window: its tooltips are game tooltips.
class TooltipTestWindow final : public window_widget {
 public:
  TooltipTestWindow() : window_widget(nullptr, 100, 50, 600, 400, 1) {}
  widget* CreateTooltip(const char* text, int32_t colour, widget* anchor) override {
    return CreateGameTooltip(this, text, colour, anchor);
  }
};

class TooltipBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetUiHost(&host_); }
  void TearDown() override { SetUiHost(previous_); }
  static CSize Measured(const char* text) {
    // Without a UI font the default font sets are used, so the helper still returns a size. The
    // flag 0x800 is the one the tooltip's own text must carry, or the two sizes could differ.
    const ui_font* font = GetUiFont();
    TextSize size;
    MeasureTextWith(font != nullptr ? font->FontSets() : TextFontSets{}, text, &size, 0x800);
    return {size.cx, size.cy};
  }

 private:
  TooltipScreenHost host_;
  IUiHost* previous_ = nullptr;
};

TEST_F(TooltipBoxTest, TheBoxGoesAboveTheAnchorFromItsCentreAndStaysOnTheScreen) {
  struct Case {
    const char* name;
    CPoint anchor;
    CSize anchorSize;
    CSize box;
    CPoint expected;
  };
  // A text measuring 100 x 14 makes a 108 x 22 box.
  const CSize box(100 + kTooltipPadding, 14 + kTooltipPadding);
  // x starts at the anchor's centre, 500 + 30 = 530, with a gap of 16 px. At y 10, above would be
  // 10 - 16 - 22 = -28, so the box goes below, to 56. A 700 px box there would end at 756 and is
  // pulled up to 720 - 700 = 20.
  const Case cases[] = {
      {"above, from the centre", {500, 300}, {60, 30}, box, {530, 300 - 16 - 22}},
      {"below at the top edge", {500, 10}, {60, 30}, box, {530, 10 + 16 + 30}},
      {"clamped at the right edge", {1250, 300}, {20, 30}, box, {1280 - 108, 262}},
      {"clamped at the bottom", {500, 10}, {60, 30}, {108, 700}, {530, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CPoint at = PlaceGameTooltip(c.anchor, c.anchorSize, c.box, {1280, 720});
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
  }
  EXPECT_EQ(box, CSize(108, 22));
}

TEST_F(TooltipBoxTest, AGameWindowsTooltipIsAHalfBlackBoxWithTheSmallText) {
  TooltipTestWindow window;
  auto* anchor = new widget(&window, 300, 200, 40, 20, 1);
  window.Initialize();
  window.SetTooltip("Hint", anchor);
  auto* tip = static_cast<tooltip_box*>(window.GetTooltip());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetTypeId(), 26);
  EXPECT_TRUE(tip->IsKindOf(26));
  EXPECT_FALSE(tip->HasState(widget_state::kInput));
  EXPECT_TRUE(tip->HasState(widget_state::kInitialized));
  EXPECT_EQ(tip->GetParent(), &window);

  const CSize measured = Measured("Hint");
  EXPECT_EQ(tip->width, measured.cx + 8);
  EXPECT_EQ(tip->height, measured.cy + 8);
  // Screen: anchor at (400, 250); the box from its centre x 420, 16 px above it.
  const CPoint at = tip->GetAbsolutePosition();
  EXPECT_EQ(at.x, 420);
  EXPECT_EQ(at.y, 250 - 16 - tip->height);

  ASSERT_EQ(tip->GetElements().size(), 2u);
  const auto* back = dynamic_cast<const shape_element*>(tip->GetElements()[0].get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Kind(), shape_kind::triangle_strip);
  EXPECT_EQ(back->GetColour(), 0x80000000u);
  EXPECT_EQ(back->DrawnPoints()[0].x, at.x);
  // The points are in screen coordinates, not relative to the box: the first carries its left edge
  // and the last its bottom.
  EXPECT_EQ(back->DrawnPoints()[3].y, at.y + tip->height);
  const auto* text = dynamic_cast<const text_element*>(tip->GetElements()[1].get());
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->GetText(), "Hint");
  EXPECT_EQ(text->GetTextFlags() & 0x800u, 0x800u);
  // SetTooltip was given no colour, so 35 is what the window base class hands to CreateTooltip.
  EXPECT_EQ(text->GetColourId(), 35);
  EXPECT_EQ(text->GetWidth(), tip->width);

  // The element list is emptied here, so back and text, raw pointers taken from it, must not be
  // used after this call.
  tip->Finalize();
  EXPECT_TRUE(tip->GetElements().empty());
  window.SetTooltip(nullptr, anchor);
  EXPECT_EQ(window.GetTooltip(), nullptr);
  window.Finalize();
}

TEST_F(TooltipBoxTest, NoWindowOrNoAnchorMakesNoTooltip) {
  TooltipTestWindow window;
  auto* anchor = new widget(&window, 0, 0, 10, 10, 1);
  EXPECT_EQ(CreateGameTooltip(nullptr, "x", 35, anchor), nullptr);
  EXPECT_EQ(CreateGameTooltip(&window, "x", 35, nullptr), nullptr);
  // A window that is not initialized gets a box that waits for it.
  tooltip_box* tip = CreateGameTooltip(&window, "x", 35, anchor);
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(tip->HasState(widget_state::kInitialized));
  EXPECT_TRUE(tip->GetElements().empty());
  window.Initialize();
  // Initializing the window reaches the waiting box as its child, which then builds its background
  // and text.
  EXPECT_EQ(tip->GetElements().size(), 2u);
  window.Finalize();
}

}  // namespace
