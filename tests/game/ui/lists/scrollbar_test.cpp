/*
 * Drives a scrollbar through posted mouse messages, a test clock and direct calls, and checks its
 * position, thumb geometry, arrows, mouse capture and notifications. MakeBar connects both signals
 * and the plain callback to one journal, so a test reads there what fired and in which order, and
 * clears it after its setup moves. Timed repeats run only when a test advances the clock and then
 * ticks the timers. Mouse coordinates are screen pixels, while the parts' x and y are relative to
 * the bar.
 */
#include "game/ui/lists/scrollbar.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_timers.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
namespace win = plat::win;

constexpr int32_t kBarX = 300;
constexpr int32_t kBarY = 100;
// The thumb's travel leaves 21 px free at either end: 200 - 2 * 21 = 158, starting at 100 + 21 =
// 121.
constexpr int32_t kBarLength = 200;  // travel 158 px from y 121

class ScrollbarTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    root_ = MakeRoot();
  }
  // A bar at (300, 100) whose signals and callback write the journal.
  scrollbar* MakeBar(int32_t min, int32_t max, int32_t page, int32_t length = kBarLength) {
    auto* bar = new scrollbar(root_, kBarX, kBarY);
    bar->Create(length, 0, min, max);
    // The range is set before the signals are connected, so changes made during setup never reach
    // the journal.
    bar->SetRange(min, max, page, -1);
    bar->sig_changed.Connect([this](widget* w) {
      journal_.push_back("changed " + std::to_string(static_cast<scrollbar*>(w)->position));
    });
    bar->sig_drag_released.Connect([this](widget*) { journal_.push_back("drag released"); });
    bar->cb_changed = {&ScrollbarTest::NoteCallback, &journal_};
    UpdateWidgets(0);
    return bar;
  }
  // The user pointer is the fixture's journal, so its entries share one order with those of the
  // signals; a change writes "changed" first and "cb" after it.
  static void NoteCallback(void* user, widget*) {
    static_cast<std::vector<std::string>*>(user)->push_back("cb");
  }
  // The screen y of the thumb's top.
  static int32_t ThumbTop(const scrollbar* bar) { return kBarY + bar->GetThumb()->y; }
  void Move(int32_t px, int32_t py, win::WPARAM bits = 0) {
    PostMouse(win::WM_MOUSEMOVE, px, py, bits);
    Pump();
  }
  void Down(int32_t px, int32_t py) {
    // The pointer is moved to the spot first, so the press arrives with the pointer already over
    // its target.
    PostMouse(win::WM_MOUSEMOVE, px, py);
    PostMouse(win::WM_LBUTTONDOWN, px, py, win::MK_LBUTTON);
    Pump();
  }
  void Up(int32_t px, int32_t py) {
    PostMouse(win::WM_LBUTTONUP, px, py);
    Pump();
  }
  void Wheel(int32_t px, int32_t py, int32_t delta, uint32_t keys = 0) {
    PostMouse(win::WM_MOUSEMOVE, px, py);
    // The high word of the wParam holds the signed wheel delta and the low word the key bits.
    // Masking to 16 bits keeps a negative delta in its half: -120 with Shift becomes 0xFF880004.
    win::PostMessage(app_->GetWindow(), win::WM_MOUSEWHEEL,
                     win::WPARAM((uint32_t(delta & 0xFFFF) << 16) | keys), PackPoint(px, py));
    Pump();
  }

  widget* root_ = nullptr;
  std::vector<std::string> journal_;
};

struct ScrollCase {
  int32_t target;
  int32_t expected;
  bool fires;
};

// The highest position is max - page, here 100 - 30 = 70, not 100. The cases run in order on one
// bar, so each starts where the last one ended: 70 fires nothing because 200 was already clamped
// to 70.
TEST_F(ScrollbarTest, ScrollToClampsIntoTheRangeAndSignalsOnlyARealChange) {
  scrollbar* bar = MakeBar(0, 100, 30);
  constexpr ScrollCase kCases[] = {
      {200, 70, true}, {70, 70, false}, {-5, 0, true}, {0, 0, false}, {35, 35, true}};
  for (const ScrollCase& c : kCases) {
    journal_.clear();
    bar->ScrollTo(c.target);
    EXPECT_EQ(bar->position, c.expected) << c.target;
    const std::vector<std::string> fired{"changed " + std::to_string(c.expected), "cb"};
    EXPECT_EQ(journal_, c.fires ? fired : std::vector<std::string>{}) << c.target;
  }
}

// A page of 150 is cut to the range's 100, which leaves 100 - 100 = 0 positions to scroll. The bar
// then fails its own hit test, so the wheel message over it changes nothing.
TEST_F(ScrollbarTest, APageAboveTheRangeHidesTheThumbGreysTheArrowsAndLetsInputPass) {
  scrollbar* bar = MakeBar(0, 100, 150);
  EXPECT_EQ(bar->page, 100);
  EXPECT_FALSE(bar->IsScrollable());
  EXPECT_TRUE(bar->GetThumb()->HasState(widget_state::kHidden));
  EXPECT_FALSE(bar->GetUpArrow()->IsEnabled());
  EXPECT_FALSE(bar->GetDownArrow()->IsEnabled());
  EXPECT_FALSE(bar->ContainsPoint(CPoint(kBarX + 5, kBarY + 100)));
  Wheel(kBarX + 5, kBarY + 100, -120);
  EXPECT_EQ(bar->position, 0);
  EXPECT_TRUE(journal_.empty());
}

TEST_F(ScrollbarTest, TheArrowsGreyAtTheEndsOnly) {
  scrollbar* bar = MakeBar(0, 100, 30);
  EXPECT_FALSE(bar->GetUpArrow()->IsEnabled());
  EXPECT_TRUE(bar->GetDownArrow()->IsEnabled());
  bar->ScrollTo(40);
  EXPECT_TRUE(bar->GetUpArrow()->IsEnabled());
  EXPECT_TRUE(bar->GetDownArrow()->IsEnabled());
  bar->ScrollTo(70);
  EXPECT_TRUE(bar->GetUpArrow()->IsEnabled());
  EXPECT_FALSE(bar->GetDownArrow()->IsEnabled());
}

struct ThumbCase {
  int32_t max;
  int32_t page;
  int32_t position;
  int32_t thumbY;  // relative to the bar
  int32_t thumbHeight;
};

// Expected heights are the page's share of 158 px, 30 in 100 giving 47, with 16 as the floor. At
// position 70 the top is 158 - 47 = 111 into the travel, so the thumb just touches its end.
TEST_F(ScrollbarTest, TheThumbScalesToThePageAndIsNeverUnderSixteenPixels) {
  constexpr ThumbCase kCases[] = {
      // 158 px of travel over 100: the page of 30 is 47 px.
      {100, 30, 0, 21, 47},
      {100, 30, 70, 21 + 111, 47},
      // A page of 1 in 1,000 is 0 px exact: 16 px, centred on the exact place.
      {1000, 1, 500, 21 + 79 - 8, 16},
      // At the ends the lengthened thumb stays inside the travel.
      {1000, 1, 0, 21, 16},
      {1000, 1, 999, 21 + 158 - 16, 16},
  };
  for (const ThumbCase& c : kCases) {
    scrollbar* bar = MakeBar(0, c.max, c.page);
    bar->ScrollTo(c.position);
    EXPECT_EQ(bar->GetThumb()->y, c.thumbY) << c.max << " " << c.position;
    EXPECT_EQ(bar->GetThumb()->height, c.thumbHeight) << c.max << " " << c.position;
    EXPECT_EQ(bar->GetThumb()->width, 14);
    // A new bar is made for the next case at the same place, so this one is removed first.
    delete bar;
  }
}

TEST_F(ScrollbarTest, TheWheelMovesWholeNotchesAndFromOutsideTheBarNotWithShift) {
  scrollbar* bar = MakeBar(0, 100, 30);
  bar->ScrollTo(10);
  journal_.clear();
  Wheel(kBarX + 5, kBarY + 100, 120);
  EXPECT_EQ(bar->position, 9);
  Wheel(kBarX + 5, kBarY + 100, 60);
  EXPECT_EQ(bar->position, 9);
  // Half a notch moved nothing and is not set against this turn: -240 counts as two full notches,
  // 9 to 11.
  Wheel(kBarX + 5, kBarY + 100, -240);
  EXPECT_EQ(bar->position, 11);
  // Over the bar Shift changes nothing.
  Wheel(kBarX + 5, kBarY + 100, -120, win::MK_SHIFT);
  EXPECT_EQ(bar->position, 12);
  // An owner forwards the wheel from outside the bar: only without Shift or Ctrl.
  input_event outside{10, 10, (uint32_t(uint16_t(-120)) << 16), 0};
  // The handler is called directly because a posted message at (10, 10) would not land on the bar.
  // The key bits 0x4 and 0x8 are Shift and Ctrl, and either one stops the forwarded wheel.
  bar->OnMouseWheel(outside);
  EXPECT_EQ(bar->position, 13);
  for (uint32_t key : {0x4U, 0x8U}) {
    outside.wparam = (uint32_t(uint16_t(-120)) << 16) | key;
    bar->OnMouseWheel(outside);
    EXPECT_EQ(bar->position, 13);
  }
  bar->line_step = 5;
  Wheel(kBarX + 5, kBarY + 100, 120);
  EXPECT_EQ(bar->position, 8);
}

TEST_F(ScrollbarTest, AnArrowSoundsOnThePressAndStepsOnTheRelease) {
  scrollbar* bar = MakeBar(0, 100, 30);
  // Nine pixels up from the bar's end is the middle of the 18 px arrow: 100 + 200 - 9 = 291.
  const int32_t downArrowY = kBarY + kBarLength - 9;
  Move(kBarX + 9, downArrowY);
  // Cleared after the pointer has arrived, so the list holds only what the press itself plays.
  host_.sounds.clear();
  Down(kBarX + 9, downArrowY);
  EXPECT_EQ(host_.sounds, std::vector<int32_t>{kScrollbarArrowSound});
  EXPECT_EQ(bar->position, 0);
  Up(kBarX + 9, downArrowY);
  EXPECT_EQ(bar->position, 1);
  Down(kBarX + 9, kBarY + 9);
  Up(kBarX + 9, kBarY + 9);
  EXPECT_EQ(bar->position, 0);
}

TEST_F(ScrollbarTest, HoldingAnArrowRepeatsALineOnEveryTick) {
  scrollbar* bar = MakeBar(0, 100, 30);
  const int32_t downArrowY = kBarY + kBarLength - 9;
  Down(kBarX + 9, downArrowY);
  // The first repeat is given a longer wait, 340 ms, than the following one, 125 ms, and each tick
  // moves one line without a release.
  plat::os::AdvanceTestClockMs(340);
  TickUiTimers();
  EXPECT_EQ(bar->position, 1);
  plat::os::AdvanceTestClockMs(125);
  TickUiTimers();
  EXPECT_EQ(bar->position, 2);
}

// The press pages at once, from 0 to 30, and the timer does the rest. The pointer is 170 px into
// the bar: at position 60 the thumb ends near 163, still above it, while at 70 it covers 132 to
// 179 and paging ends. The six ticks are more than needed, to show that it stays there.
TEST_F(ScrollbarTest, APressOnTheTrackPagesAndTheRepeatStopsUnderThePointer) {
  scrollbar* bar = MakeBar(0, 100, 30);
  // The pointer far down the track, below the thumb.
  const int32_t py = kBarY + 170;
  Down(kBarX + 9, py);
  EXPECT_EQ(bar->position, 30);
  EXPECT_EQ(GetCaptureWidget(), bar);
  for (int32_t i = 0; i < 6; ++i) {
    plat::os::AdvanceTestClockMs(i == 0 ? 340 : 125);
    TickUiTimers();
  }
  // 30 -> 60 -> 70; the thumb then lies under the pointer and the repeat stops.
  EXPECT_EQ(bar->position, 70);
  Up(kBarX + 9, py);
  EXPECT_EQ(GetCaptureWidget(), nullptr);
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "drag released"), 0);
}

TEST_F(ScrollbarTest, AThumbDragFollowsThePointerAndReportsItsRelease) {
  scrollbar* bar = MakeBar(0, 100, 30);
  const int32_t grabY = ThumbTop(bar) + 10;
  Down(kBarX + 9, grabY);
  EXPECT_TRUE(bar->IsDragging());
  // The first move records the origin, the next ones move the position.
  Move(kBarX + 9, grabY + 1, win::MK_LBUTTON);
  EXPECT_EQ(bar->position, 0);
  // Pixels become positions by range over travel: 79 * 100 / 158 = 50. The distance counts from
  // the first move, not from the press, hence the extra 1 in the coordinate.
  Move(kBarX + 9, grabY + 1 + 79, win::MK_LBUTTON);
  EXPECT_EQ(bar->position, 50);
  EXPECT_EQ(ThumbTop(bar), grabY + 79 - 10);
  // Past the end the position stops at max - page and the thumb at the end of the travel.
  Move(kBarX + 9, grabY + 400, win::MK_LBUTTON);
  EXPECT_EQ(bar->position, 70);
  EXPECT_EQ(bar->GetThumb()->y + bar->GetThumb()->height, 21 + 158);
  journal_.clear();
  Up(kBarX + 9, grabY + 400);
  EXPECT_EQ(journal_, std::vector<std::string>{"drag released"});
  EXPECT_FALSE(bar->IsDragging());
  // The release mark lasts until the next widget update, so code that polls it sees it for one
  // frame.
  EXPECT_EQ(bar->released_this_frame, 1);
  UpdateWidgets(0);
  EXPECT_EQ(bar->released_this_frame, 0);
  UpdateWidgets(0);
  EXPECT_EQ(bar->released_this_frame, 0);
}

TEST_F(ScrollbarTest, ADragLeavingTheScreenDropsTheCaptureWithoutARelease) {
  scrollbar* bar = MakeBar(0, 100, 30);
  const int32_t grabY = ThumbTop(bar) + 10;
  Down(kBarX + 9, grabY);
  Move(kBarX + 9, grabY + 1, win::MK_LBUTTON);
  Move(kBarX + 9, grabY + 40, win::MK_LBUTTON);
  const int32_t held = bar->position;
  EXPECT_GT(held, 0);
  // No message reports this cursor position; the widget update finds it outside the screen and
  // ends the drag. The position reached so far is kept and no release is signalled.
  win::SetCursorPos(kBarX + 9, -5);
  UpdateWidgets(0);
  EXPECT_NE(GetCaptureWidget(), bar);
  EXPECT_FALSE(bar->IsDragging());
  EXPECT_EQ(bar->position, held);
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "drag released"), 0);
}

// Both ends take 21 px, so a length of 42 leaves 42 - 42 = 0 and no ratio of range to pixels
// exists. The drag may begin, but its moves must leave the position alone.
TEST_F(ScrollbarTest, ABarWithoutTravelIgnoresAThumbDrag) {
  // Length 42: the thumb's travel is 0 px.
  scrollbar* bar = MakeBar(0, 100, 30, 42);
  input_event e{kBarX + 9, kBarY + 21, win::MK_LBUTTON, 0};
  bar->OnLButtonDown(e);
  ASSERT_TRUE(bar->IsDragging());
  bar->OnMouseMove(e);
  e.y += 30;
  bar->OnMouseMove(e);
  EXPECT_EQ(bar->position, 0);
  bar->OnLButtonUp(e);
  EXPECT_FALSE(bar->IsDragging());
}

// The new limit is 50 - 20 = 30, so the position drops from 70 and fires once. Passing -1 as the
// last argument makes the page step equal the page, which is why PageDown goes from 4 to 24. The
// quiet setter clamps as well, 500 to 30.
TEST_F(ScrollbarTest, SetRangeClampsThePositionAndQuietScrollsFireNothing) {
  scrollbar* bar = MakeBar(0, 100, 30);
  bar->ScrollTo(70);
  journal_.clear();
  bar->SetRange(0, 50, 20, -1);
  EXPECT_EQ(bar->position, 30);
  EXPECT_EQ(journal_, (std::vector<std::string>{"changed 30", "cb"}));
  EXPECT_EQ(bar->page_step, 20);
  journal_.clear();
  bar->SetScrollPosQuiet(500);
  EXPECT_EQ(bar->position, 30);
  bar->SetScrollPosQuiet(4);
  EXPECT_EQ(bar->position, 4);
  EXPECT_TRUE(journal_.empty());
  bar->PageDown();
  EXPECT_EQ(bar->position, 24);
  bar->PageUp();
  EXPECT_EQ(bar->position, 4);
}

TEST_F(ScrollbarTest, SetLengthResizesTheTrackAndMovesTheDownArrow) {
  scrollbar* bar = MakeBar(0, 100, 30);
  EXPECT_EQ(bar->GetDownArrow()->y, kBarLength - 18);
  EXPECT_EQ(bar->GetTrack()->height, kBarLength - 40);
  bar->SetLength(300);
  EXPECT_EQ(bar->height, 300);
  EXPECT_EQ(bar->GetTrack()->height, 260);
  EXPECT_EQ(bar->GetDownArrow()->y, 280);
}

// A range of zero has no share to compute, so the thumb falls back to the start of the travel and
// the minimum height.
TEST_F(ScrollbarTest, AnEmptyRangeGivesAMinimalHiddenThumbAndNoHit) {
  scrollbar* bar = MakeBar(0, 0, 0);
  EXPECT_FALSE(bar->IsScrollable());
  EXPECT_EQ(bar->GetThumb()->y, 21);
  EXPECT_EQ(bar->GetThumb()->height, kScrollbarMinThumb);
  EXPECT_TRUE(bar->GetThumb()->HasState(widget_state::kHidden));
  EXPECT_FALSE(bar->ContainsPoint(CPoint(kBarX + 5, kBarY + 50)));
}

TEST_F(ScrollbarTest, PassingEventsAndClippingReachEveryPart) {
  scrollbar* bar = MakeBar(0, 100, 30);
  bar->SetPassEventsToParent(true);
  bar->SetClip(true);
  // The flags are looked up on the bar and its four parts one by one, since a part that missed
  // them would handle clicks or draw by different rules than the bar.
  for (widget* part : std::initializer_list<widget*>{bar, bar->GetUpArrow(), bar->GetDownArrow(),
                                                     bar->GetTrack(), bar->GetThumb()}) {
    EXPECT_TRUE(part->HasState(widget_state::kPassToParent));
    EXPECT_TRUE(part->HasState(widget_state::kClipToParents));
  }
  bar->SetClip(false);
  EXPECT_FALSE(bar->GetThumb()->HasState(widget_state::kClipToParents));
}

}  // namespace
