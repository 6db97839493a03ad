/*
 * Runs panels through their timed transitions and checks position, size, alpha and visibility at
 * the start, on the way and at the end. StartTransition takes a kind, a duration in milliseconds
 * and a distance, and the widget frames then carry the panel along by the toolkit's test clock.
 * Time moves only when a test calls Step, so the results do not depend on the speed of the
 * machine. Values in the middle of a transition are mostly checked as ranges, which leaves the
 * curve of the movement open, while start and end values are exact.
 */
#include "game/ui/controls/transition_widget.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ui/core/ui_host.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
namespace tk = transition_kind;

// A child that keeps the alpha its panel handed down.
class AlphaProbe : public widget {
 public:
  explicit AlphaProbe(widget* parentWidget) : widget(parentWidget, 0, 0, 10, 10, 0) {}
  void SetAlpha(int32_t value) override {
    alpha = value;
    widget::SetAlpha(value);
  }
  // The value -1 is no alpha a panel hands down here, so a probe that was never reached can be
  // told from one that was set to 0.
  int32_t alpha = -1;
};

// A panel whose kind 0 waits 100 ms and then fades in.
class ChainedPanel : public transition_widget {
 public:
  using transition_widget::transition_widget;
  // This is only the wait of kind 0; the kind that follows runs for the duration given to
  // StartTransition.
  int32_t DefaultDuration() const override { return 100; }
  int32_t DefaultKind() const override { return tk::kFadeIn; }
};

class TransitionWidgetTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    // The base fixture has to be set up before MakeRoot can build the tree.
    ToolkitFrameTest::SetUp();
    root_ = MakeRoot();
  }
  // Moves the toolkit clock on and runs one widget frame.
  void Step(uint32_t ms) {
    // The clock moves before the frame runs, so the frame already sees the new time. Step(0) runs
    // a frame without any time passing.
    plat::os::AdvanceTestClockMs(ms);
    UpdateWidgets(0);
  }
  widget* root_ = nullptr;
};

TEST_F(TransitionWidgetTest, ASlideInFromBelowStartsFiftyPixelsLowTransparentAndEndsHomeOpaque) {
  auto* panel = new transition_widget(root_, 100, 200, 300, 100, 1);
  auto* probe = new AlphaProbe(panel);
  panel->Initialize();
  // A duration of 0 and a distance of -1 ask for the defaults, which are 200 ms and 50 pixels
  // here. The child gets alpha 0 from this call, before any frame has run.
  panel->StartTransition(tk::kSlideInFromBelow, 0, -1);
  EXPECT_EQ(panel->duration, 200);
  EXPECT_EQ(panel->distance, 50);
  EXPECT_EQ(probe->alpha, 0);
  Step(0);
  // At progress zero the panel is a full distance below its home: 200 + 50 = 250.
  EXPECT_EQ(panel->y, 250);
  EXPECT_EQ(panel->alpha, 0);
  EXPECT_TRUE(IsTransitionRunning());
  Step(100);
  EXPECT_GT(panel->y, 200);
  EXPECT_LT(panel->y, 250);
  EXPECT_GT(panel->alpha, 0);
  EXPECT_LT(panel->alpha, 128);
  // The two steps add up to the 200 ms of the duration, which is enough to end the transition
  // exactly at home.
  Step(100);
  EXPECT_EQ(panel->y, 200);
  EXPECT_EQ(panel->alpha, 128);
  EXPECT_EQ(probe->alpha, 128);
  EXPECT_FALSE(panel->IsRunning());
}

TEST_F(TransitionWidgetTest, TheSameKindIsNotRestartedWhileItRunsButIsAfterItEnds) {
  auto* panel = new transition_widget(root_, 0, 0, 10, 10, 1);
  panel->Initialize();
  panel->StartTransition(tk::kFadeIn, 200, 0);
  const uint32_t started = panel->start_time;
  Step(150);
  // At 150 of 200 ms the same kind is still running, so this call must leave start_time alone. The
  // next step brings the clock to 250 ms, past the end, and only then does the same call start
  // anew.
  panel->StartTransition(tk::kFadeIn, 200, 0);
  EXPECT_EQ(panel->start_time, started);
  Step(100);
  EXPECT_FALSE(panel->IsRunning());
  panel->StartTransition(tk::kFadeIn, 200, 0);
  EXPECT_NE(panel->start_time, started);
  EXPECT_TRUE(panel->IsRunning());
}

struct TransitionEndCase {
  int32_t kind;
  bool hidden;
  int32_t homeX;  // home_x after the end (home 40)
};

class TransitionEndTest : public TransitionWidgetTest,
                          public ::testing::WithParamInterface<TransitionEndCase> {};

TEST_P(TransitionEndTest, EachKindEndsAtHomeWithFullAlphaShownOrHidden) {
  const TransitionEndCase c = GetParam();
  auto* panel = new transition_widget(root_, 40, 60, 100, 50, 1);
  panel->Initialize();
  // The target scale is set for every kind, so the check of scale_x shows that the zooming kinds
  // also return to 1.
  panel->SetTargetScale(2.0f, 2.0f);
  panel->StartTransition(c.kind, 100, 30);
  // The first step stops halfway and the second passes the end at 110 of 100 ms, so overshooting
  // must not carry the panel beyond its final place.
  Step(50);
  Step(60);
  EXPECT_FALSE(panel->IsRunning());
  EXPECT_EQ((panel->state & widget_state::kHidden) != 0, c.hidden);
  EXPECT_EQ(panel->home_x, c.homeX);
  EXPECT_EQ(panel->x, c.homeX);
  EXPECT_EQ(panel->y, 60);
  EXPECT_EQ(panel->alpha, 128);
  EXPECT_EQ(panel->scale_x, 1.0f);
}

// The kinds that leave the screen end hidden, except kFadeOutAndShow. Only kSlideRight shifts the
// home itself, by the distance: 40 + 30 = 70.
INSTANTIATE_TEST_SUITE_P(Kinds, TransitionEndTest,
                         ::testing::Values(TransitionEndCase{tk::kSlideOutUp, true, 40},
                                           TransitionEndCase{tk::kSlideOutRight, true, 40},
                                           TransitionEndCase{tk::kFadeOut, true, 40},
                                           TransitionEndCase{tk::kFadeOutAndShow, false, 40},
                                           TransitionEndCase{tk::kZoomOutFading, true, 40},
                                           TransitionEndCase{tk::kDelayThenHide, true, 40},
                                           TransitionEndCase{tk::kSlideRight, false, 70},
                                           TransitionEndCase{tk::kFadeIn, false, 40},
                                           TransitionEndCase{31, false, 40}));

TEST_F(TransitionWidgetTest, ASlideOutUpMovesAwayFadingAndEndsHiddenAtHome) {
  auto* panel = new transition_widget(root_, 0, 100, 10, 10, 1);
  panel->Initialize();
  panel->StartTransition(tk::kSlideOutUp, 200, 40);
  Step(100);
  EXPECT_LT(panel->y, 100);
  EXPECT_LT(panel->alpha, 128);
  Step(100);
  // Once hidden, the panel is put back at its home, ready for a later transition to start from
  // there.
  EXPECT_EQ(panel->y, 100);
  EXPECT_FALSE(panel->IsActive());
}

TEST_F(TransitionWidgetTest, AZoomKeepsTheRectangleCentredOnHome) {
  auto* panel = new transition_widget(root_, 100, 100, 100, 60, 1);
  panel->Initialize();
  panel->SetTargetScale(2.0f, 2.0f);
  panel->StartTransition(tk::kZoomIn, 200, 0);
  // Apply sets the progress directly, without the clock. At 0 the zoom has the full target scale:
  // 100 by 60 becomes 200 by 120, and around the centre (150, 130) that gives x 50 and y 70.
  panel->Apply(0.0f);
  EXPECT_EQ(panel->width, 200);
  EXPECT_EQ(panel->height, 120);
  EXPECT_EQ(panel->x, 50);
  EXPECT_EQ(panel->y, 70);
  EXPECT_EQ(panel->alpha, 0);
}

TEST_F(TransitionWidgetTest, TheBlurredFadesSwitchTheStageBlurAndRampItsPower) {
  auto* panel = new transition_widget(root_, 0, 0, 10, 10, 1);
  panel->Initialize();
  panel->StartTransition(tk::kFadeInBlurred, 200, 0);
  EXPECT_EQ(host_.blur, (std::vector<std::string>{"on"}));
  ASSERT_FALSE(host_.blurPowers.empty());
  EXPECT_EQ(host_.blurPowers.front(), 0.0f);
  Step(100);
  EXPECT_GT(host_.blurPowers.back(), 0.0f);
  EXPECT_LT(host_.blurPowers.back(), 1.0f);
  Step(100);
  EXPECT_EQ(host_.blurPowers.back(), 1.0f);
  // The end of the fade-in leaves the blur on; it is the end of the fade-out that switches it off.
  EXPECT_EQ(host_.blur, (std::vector<std::string>{"on"}));
  // Emptied so that front() below is the first power of the fade-out.
  host_.blurPowers.clear();
  panel->StartTransition(tk::kFadeOutBlurred, 200, 0);
  EXPECT_EQ(host_.blurPowers.front(), 1.0f);
  Step(100);
  EXPECT_LT(host_.blurPowers.back(), 1.0f);
  Step(100);
  EXPECT_EQ(host_.blur, (std::vector<std::string>{"on", "off"}));
  EXPECT_EQ(host_.blurPowers.back(), 0.0f);
  EXPECT_FALSE(panel->IsActive());
}

TEST_F(TransitionWidgetTest, KindZeroWaitsTheDefaultDurationAndChainsIntoTheDefaultKind) {
  auto* panel = new ChainedPanel(root_, 0, 0, 10, 10, 1);
  panel->Initialize();
  panel->StartTransition(tk::kChained, 300, 0);
  Step(50);
  EXPECT_EQ(panel->kind, tk::kChained);
  EXPECT_EQ(panel->alpha, 128);
  // At 110 ms the wait of 100 is over. The 300 ms given at the start now become the duration of
  // the fade-in, which begins at alpha 0.
  Step(60);
  EXPECT_EQ(panel->kind, tk::kFadeIn);
  EXPECT_EQ(panel->duration, 300);
  EXPECT_EQ(panel->alpha, 0);
  EXPECT_TRUE(panel->IsRunning());
}

TEST_F(TransitionWidgetTest, WithADefaultDurationOfZeroKindZeroChainsAtTheFirstStep) {
  auto* panel = new transition_widget(root_, 0, 0, 10, 10, 1);
  panel->Initialize();
  panel->StartTransition(tk::kChained, 100, 0);
  // With no wait, a frame at unchanged time is enough to chain. The default kind here is kNone,
  // and the panel still counts as running in it.
  Step(0);
  EXPECT_EQ(panel->kind, tk::kNone);
  EXPECT_TRUE(panel->IsRunning());
}

TEST_F(TransitionWidgetTest, FinishTransitionJumpsToTheEndAndAHiddenPanelIsShownToStart) {
  auto* panel = new transition_widget(root_, 0, 80, 10, 10, 1);
  panel->Initialize();
  panel->SetHidden(true);
  panel->StartTransition(tk::kSlideInFromAbove, 500, 40);
  EXPECT_TRUE(panel->IsActive());
  // No time has passed since the start, so the end state comes from this call alone.
  panel->FinishTransition();
  EXPECT_FALSE(panel->IsRunning());
  EXPECT_EQ(panel->y, 80);
  EXPECT_EQ(panel->alpha, 128);
}

}  // namespace
