/*
 * Posts mouse and key messages to a test window and checks which widgets' handlers run, and in
 * what order. A test builds a tree under a root or a modal window, posts messages, and calls
 * `Pump` to have them delivered; `EventWidget` writes each handler call into `journal_` as its
 * name and the event. Hover, capture and button states are shared by the whole toolkit, so the
 * tests also read them through the global getters. Some changes wait for `UpdateWidgets` instead
 * of taking effect during delivery.
 */
#include "game/ui/core/widget_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ui/core/window_widget.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
namespace ws = widget_state;
using Journal = std::vector<std::string>;

class WidgetInputTest : public ToolkitFrameTest {
 protected:
  Journal journal_;
};

TEST_F(WidgetInputTest, ANestedTargetGetsEnterDownAndUpAndItsParentNone) {
  widget* root = MakeRoot();
  auto* parentWidget = new EventWidget(&journal_, "P", root, 100, 100, 200, 200);
  auto* child = new EventWidget(&journal_, "C", parentWidget, 10, 10, 50, 50);
  parentWidget->Initialize();
  // C's corner is at 100 + 10 = 110 on both axes, so (120, 120) lies inside both P and C, and the
  // deeper one is the target.
  Click(120, 120);
  EXPECT_EQ(journal_, (Journal{"C enter", "C move", "C down", "C up"}));
  EXPECT_EQ(GetHoveredWidget(), child);
  EXPECT_EQ(GetMousePosition(), CPoint(120, 120));
}

TEST_F(WidgetInputTest, AKeyReachesEveryAncestorButAClickOnlyBubblesThroughPassToParent) {
  widget* root = MakeRoot();
  auto* grand = new EventWidget(&journal_, "G", root, 0, 0, 400, 400);
  auto* parentWidget = new EventWidget(&journal_, "P", grand, 0, 0, 300, 300);
  auto* child = new EventWidget(&journal_, "C", parentWidget, 0, 0, 100, 100);
  grand->Initialize();
  // Puts the hover on C first, so that the key has a widget to start from.
  PostMouse(win::WM_MOUSEMOVE, 50, 50);
  Pump();
  journal_.clear();
  PostKey(win::WM_KEYDOWN, 'K');
  Pump();
  EXPECT_EQ(journal_, (Journal{"C key 75", "P key 75", "G key 75"}));
  journal_.clear();
  // Set on C alone: the press climbs one step to P and ends there, as P does not pass it on to G.
  child->SetPassEventsToParent(true);
  PostMouse(win::WM_LBUTTONDOWN, 50, 50, win::MK_LBUTTON);
  Pump();
  EXPECT_EQ(journal_, (Journal{"C down", "P down"}));
}

TEST_F(WidgetInputTest, WithAModalOpenAPressOnEmptyScreenReachesOnlyTheModalWindow) {
  widget* root = MakeRoot();
  new EventWidget(&journal_, "R", root, 0, 0, 1280, 720);
  struct Box : modal_window {
    // The window spans 500 to 600 across and 300 to 400 down, so the press at (10, 10) falls
    // outside it and over R, which covers the whole screen yet gets nothing.
    explicit Box(Journal* j) : modal_window(500, 300, 100, 100, false), journal(j) {}
    void OnLButtonDown(const input_event&) override { journal->push_back("M down"); }
    Journal* journal;
  } box(&journal_);
  PushModalWindow(&box);
  box.Initialize();
  // Flags of 0 leave the child without input, so a press on it falls to the window itself.
  auto* inside = new EventWidget(&journal_, "I", &box, 0, 0, 50, 50, 0);
  inside->Initialize();
  PostMouse(win::WM_LBUTTONDOWN, 10, 10, win::MK_LBUTTON);
  PostMouse(win::WM_LBUTTONDOWN, 510, 310, win::MK_LBUTTON);  // on a child without input
  Pump();
  EXPECT_EQ(journal_, (Journal{"M down", "M down"}));
  // `box` is a local, so it is taken off the modal stack before its scope ends.
  box.Finalize();
  PopModalWindow(&box);
}

TEST_F(WidgetInputTest, WhileTheModalWindowBlocksInputNoHandlerRunsButTheHoverFollows) {
  MakeRoot();
  struct Blocked : modal_window {
    Blocked() : modal_window(0, 0, 1280, 720, false) {}
    // Read from a field, so the test can lift the block halfway through.
    int32_t IsInputBlocked() override { return blocked; }
    int32_t blocked = 1;
  } box;
  PushModalWindow(&box);
  box.Initialize();
  auto* target = new EventWidget(&journal_, "T", &box, 100, 100, 50, 50);
  // The child was added after `box.Initialize()`, so it needs a call of its own.
  target->Initialize();
  PostMouse(win::WM_MOUSEMOVE, 110, 110);
  PostMouse(win::WM_LBUTTONDOWN, 110, 110, win::MK_LBUTTON);
  Pump();
  // The hover change still calls the enter handler, but neither the move nor the press reaches T.
  EXPECT_EQ(journal_, (Journal{"T enter"}));
  EXPECT_EQ(GetHoveredWidget(), target);
  box.blocked = 0;
  // With the block lifted, the release is delivered even though T never saw the press.
  PostMouse(win::WM_LBUTTONUP, 110, 110);
  Pump();
  EXPECT_EQ(journal_.back(), "T up");
  box.Finalize();
  PopModalWindow(&box);
}

TEST_F(WidgetInputTest, ALeftPressWhileTheRightButtonIsHeldIsDropped) {
  widget* root = MakeRoot();
  auto* target = new EventWidget(&journal_, "T", root, 0, 0, 100, 100);
  target->Initialize();
  PostMouse(win::WM_RBUTTONDOWN, 10, 10, win::MK_RBUTTON);
  PostMouse(win::WM_LBUTTONDOWN, 10, 10, win::MK_LBUTTON | win::MK_RBUTTON);
  Pump();
  // The right press brings the hover along by itself: there is an enter but no move, since no move
  // message was posted.
  EXPECT_EQ(journal_, (Journal{"T enter", "T rdown"}));
  // The dropped press leaves no mark for the left button (code 1), while the right one (code 2)
  // stays down.
  EXPECT_EQ(GetToolkitKeyState(1), 0);
  EXPECT_EQ(GetToolkitKeyState(2), 1);
  // Without the right-button bit the stale right mark is cleared and the press goes through.
  PostMouse(win::WM_LBUTTONDOWN, 10, 10, win::MK_LBUTTON);
  Pump();
  EXPECT_EQ(journal_.back(), "T down");
  EXPECT_EQ(GetToolkitKeyState(2), 0);
}

TEST_F(WidgetInputTest, EnterHeldClicksThroughTheWindowProcedure) {
  widget* root = MakeRoot();
  auto* target = new EventWidget(&journal_, "T", root, 200, 200, 100, 100);
  target->Initialize();
  // The cursor itself has to stand over T, because the press and release that Enter causes are
  // posted by the window procedure and not by the test.
  app_->SetCursorClientPos({250, 250});
  PostMouse(win::WM_MOUSEMOVE, 250, 250);
  Pump();
  win::SetKeyDown(win::VK_RETURN, true);
  win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::VK_RETURN, 1);
  Pump();  // the key, then the left press the window procedure posts for it
  Pump();
  win::SetKeyDown(win::VK_RETURN, false);
  win::PostMessage(app_->GetWindow(), win::WM_KEYUP, win::VK_RETURN, 0);
  // Two pumps again: one for the key release, one for the left release posted in answer to it.
  Pump();
  Pump();
  // 13 is the code of Enter. The key release adds no line of its own.
  EXPECT_EQ(journal_, (Journal{"T enter", "T move", "T key 13", "T down", "T up"}));
}

TEST_F(WidgetInputTest, AMoveToTheStoredPositionChangesNothing) {
  widget* root = MakeRoot();
  auto* target = new EventWidget(&journal_, "T", root, 0, 0, 100, 100);
  target->Initialize();
  PostMouse(win::WM_MOUSEMOVE, 10, 10);
  PostMouse(win::WM_MOUSEMOVE, 10, 10);
  Pump();
  // The second message repeats (10, 10), so one move is journaled and not two.
  EXPECT_EQ(journal_, (Journal{"T enter", "T move"}));
}

TEST_F(WidgetInputTest, ADoubleClickGoesToTheDownHandlerUnlessTheWidgetAsksForDoubleClicks) {
  widget* root = MakeRoot();
  auto* target = new EventWidget(&journal_, "T", root, 0, 0, 100, 100);
  target->Initialize();
  // No ordinary press comes first, so the "T down" below can come only from the double-click
  // message.
  PostMouse(win::WM_LBUTTONDBLCLK, 10, 10, win::MK_LBUTTON);
  Pump();
  EXPECT_EQ(journal_.back(), "T down");
  target->state |= ws::kDoubleClick;
  PostMouse(win::WM_LBUTTONDBLCLK, 10, 10, win::MK_LBUTTON);
  Pump();
  EXPECT_EQ(journal_.back(), "T dblclk");
  // The mark is set by the double click and lasts until the left release, which clears it below.
  EXPECT_NE(target->busy_buttons & widget_busy::kDoubleClickPress, 0);
  PostMouse(win::WM_LBUTTONUP, 10, 10);
  Pump();
  EXPECT_EQ(target->busy_buttons & widget_busy::kDoubleClickPress, 0);
}

TEST_F(WidgetInputTest, TheCaptureWidgetGetsEveryMouseEventAndReleasingItRechecksTheHover) {
  widget* root = MakeRoot();
  auto* a = new EventWidget(&journal_, "A", root, 0, 0, 100, 100);
  auto* b = new EventWidget(&journal_, "B", root, 200, 0, 100, 100);
  a->Initialize();
  b->Initialize();
  SetCaptureWidget(a);
  PostMouse(win::WM_MOUSEMOVE, 250, 50);
  Pump();
  // The point is over B, yet A gets the event, and the enter as well, while it holds the capture.
  EXPECT_EQ(journal_, (Journal{"A enter", "A move"}));
  // No mouse message follows: the release alone finds the widget under the last position, (250,
  // 50), and enters B.
  SetCaptureWidget(nullptr);
  EXPECT_EQ(GetHoveredWidget(), b);
  EXPECT_EQ(journal_.back(), "B enter");
}

TEST_F(WidgetInputTest, AWidgetClosedInItsOwnHandlerGoesAtTheNextUpdate) {
  widget* root = MakeRoot();
  struct SelfClosing : widget {
    using widget::widget;
    // The widget is only marked here. Its removal waits for `UpdateWidgets`, so the handler never
    // runs on a destroyed object and the child count is still 1 after the click.
    void OnLButtonUp(const input_event&) override { RequestClose(); }
  };
  (new SelfClosing(root, 0, 0, 100, 100, 1))->Initialize();
  Click(10, 10);
  EXPECT_EQ(root->ChildCount(), 1);
  UpdateWidgets(0);
  EXPECT_EQ(root->ChildCount(), 0);
  EXPECT_EQ(GetHoveredWidget(), nullptr);
}

TEST_F(WidgetInputTest, ABusyCursorDropsKeysAndPressesButNotReleasesOrMoves) {
  widget* root = MakeRoot();
  auto* target = new EventWidget(&journal_, "T", root, 0, 0, 100, 100);
  target->Initialize();
  for (int32_t busy : {-3, -2, 7}) {
    journal_.clear();
    host_.SetCursorKind(busy);
    // x becomes 7, 8 and 17: inside T, and never equal to the 10 of the previous round's release,
    // so the move is not dropped as a repeat of the stored position.
    PostMouse(win::WM_MOUSEMOVE, 10 + busy, 10);
    PostMouse(win::WM_LBUTTONDOWN, 10, 10, win::MK_LBUTTON);
    PostKey(win::WM_KEYDOWN, 'A');
    PostMouse(win::WM_LBUTTONUP, 10, 10);
    Pump();
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "T down"), 0) << busy;
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "T key 65"), 0) << busy;
    // The release arrives although its press was dropped.
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "T up"), 1) << busy;
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "T move"), 1) << busy;
  }
  host_.SetCursorKind(14);
}

TEST_F(WidgetInputTest, ARightReleaseBubblesToEveryAncestorWhenTheTargetAsksEvenIfInactive) {
  widget* root = MakeRoot();
  auto* grand = new EventWidget(&journal_, "G", root, 0, 0, 400, 400);
  auto* parentWidget = new EventWidget(&journal_, "P", grand, 0, 0, 300, 300);
  auto* child = new EventWidget(&journal_, "C", parentWidget, 0, 0, 100, 100);
  grand->Initialize();
  // Only C carries this option, and it is enough for the release to reach P and G, unlike a left
  // press, which needs each widget on the way to pass it on.
  child->hit_options |= widget_hit::kRightUpBubbles;
  SetCaptureWidget(child);
  child->SetHidden(true);  // inactive; the capture went with it
  // Taken again after hiding: a hit test would not find a hidden widget, so the capture is what
  // routes the release to C.
  SetCaptureWidget(child);
  journal_.clear();
  PostMouse(win::WM_RBUTTONUP, 10, 10);
  Pump();
  // Keeps the right-release lines alone, so that enter or move entries do not affect the
  // comparison.
  std::erase_if(journal_,
                [](const std::string& line) { return line.find(" rup") == std::string::npos; });
  EXPECT_EQ(journal_, (Journal{"C rup", "P rup", "G rup"}));
  SetCaptureWidget(nullptr);
}

TEST_F(WidgetInputTest, XButtonsRouteByTheirNumberAndOtherNumbersAreDropped) {
  widget* root = MakeRoot();
  struct XWidget : widget {
    using widget::widget;
    void OnX1Down(const input_event&) override { ++x1; }
    void OnX2Down(const input_event&) override { ++x2; }
    int x1 = 0, x2 = 0;
  };
  auto* target = new XWidget(root, 0, 0, 100, 100, 1);
  target->Initialize();
  PostMouse(win::WM_MOUSEMOVE, 10, 10);
  // The button number travels in the high word of `wParam`. Number 3 belongs to neither handler,
  // so both counters end at 1.
  for (uint32_t number : {1u, 2u, 3u})
    win::PostMessage(app_->GetWindow(), 0x20B, win::WPARAM(number << 16), PackPoint(10, 10));
  Pump();
  EXPECT_EQ(target->x1, 1);
  EXPECT_EQ(target->x2, 1);
  // The two buttons are marked down under codes 5 and 6.
  EXPECT_EQ(GetToolkitKeyState(5), 1);
  EXPECT_EQ(GetToolkitKeyState(6), 1);
}

TEST_F(WidgetInputTest, BothButtonsMarkedDownAfterADeliveryAreBothCleared) {
  widget* root = MakeRoot();
  (new EventWidget(&journal_, "T", root, 0, 0, 100, 100))->Initialize();
  PostMouse(win::WM_RBUTTONDOWN, 10, 10, win::MK_RBUTTON);
  Pump();
  EXPECT_EQ(GetToolkitKeyState(2), 1);
  // A key message of the left button's code marks it too: after that delivery neither stays.
  PostKey(win::WM_KEYDOWN, 1);
  Pump();
  EXPECT_EQ(GetToolkitKeyState(1), 0);
  EXPECT_EQ(GetToolkitKeyState(2), 0);
}

TEST_F(WidgetInputTest, ATransitionCountsAsRunningUntilAWholeUpdatePassesWithoutOne) {
  MakeRoot();
  MarkTransitionRunning();
  // The mark is not seen until an update takes it over; the next update, with no new mark, drops
  // it.
  EXPECT_FALSE(IsTransitionRunning());
  UpdateWidgets(0);
  EXPECT_TRUE(IsTransitionRunning());
  UpdateWidgets(0);
  EXPECT_FALSE(IsTransitionRunning());
}

TEST_F(WidgetInputTest, ResetWidgetInputClearsTheKeyAndButtonStates) {
  widget* root = MakeRoot();
  (new EventWidget(&journal_, "T", root, 0, 0, 100, 100))->Initialize();
  PostKey(win::WM_KEYDOWN, 'Q');
  PostMouse(win::WM_LBUTTONDOWN, 10, 10, win::MK_LBUTTON);
  Pump();
  EXPECT_TRUE(IsKeyDown('Q'));
  // The reset is reached through the application's flush, and has to clear the key and the left
  // button alike.
  app_->FlushInputMessages();
  EXPECT_FALSE(IsKeyDown('Q'));
  EXPECT_EQ(GetToolkitKeyState(1), 0);
}

}  // namespace
