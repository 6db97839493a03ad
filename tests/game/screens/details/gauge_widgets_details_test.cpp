// The details panels' star gauge and stacked bar: which stars a count shows and where they
// stand, a repeated count left alone, and the widths of the bar's layered segments for
// cumulative thresholds.
#include <gtest/gtest.h>

#include "game/screens/details/stacked_bar_widget.h"
#include "game/screens/details/star_gauge_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

class DetailsGaugeTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot();
  }
  widget* root_ = nullptr;
};

TEST_F(DetailsGaugeTest, AStarGaugeShowsTheFirstStarsOfTen) {
  auto* stars = new star_gauge_widget(root_, {636, 64, 8, 20}, 29562);
  UpdateWidgets(0);
  EXPECT_EQ(stars->x, 636);
  EXPECT_EQ(stars->width, 80) << "ten stars one star's width apart";
  EXPECT_EQ(stars->height, 20);
  EXPECT_EQ(stars->GetStar(10), nullptr);
  const struct {
    std::int32_t count;
    std::int32_t shown;
  } cases[] = {{3, 3}, {10, 10}, {12, 10}, {0, 0}, {-1, 0}, {1, 1}};
  for (const auto& c : cases) {
    stars->SetCount(c.count);
    EXPECT_EQ(stars->GetCount(), c.shown) << c.count;
    for (std::int32_t i = 0; i < star_gauge_widget::kStarCount; ++i)
      EXPECT_EQ(stars->GetStar(i)->HasState(widget_state::kHidden), i >= c.shown)
          << c.count << " " << i;
  }
}

TEST_F(DetailsGaugeTest, TheSameStarCountAgainLeavesTheStarsAsTheyAre) {
  auto* stars = new star_gauge_widget(root_, {0, 0, 8, 20}, 29562);
  stars->SetCount(3);
  stars->GetStar(6)->SetHidden(false);
  stars->SetCount(3);
  EXPECT_FALSE(stars->GetStar(6)->HasState(widget_state::kHidden)) << "nothing was redone";
  stars->SetCount(4);
  EXPECT_TRUE(stars->GetStar(6)->HasState(widget_state::kHidden));
  EXPECT_FALSE(stars->GetStar(3)->HasState(widget_state::kHidden));
}

// Thresholds a <= b <= c on a 403-pixel bar over 0..100: each segment reaches its own value,
// the later ones lying over the earlier.
TEST_F(DetailsGaugeTest, AStackedBarsSegmentsReachTheirCumulativeValues) {
  auto* bar = new stacked_bar_widget(root_, {259, 205, 403, 12}, 100);
  for (std::int32_t s = 0; s < stacked_bar_widget::kSegmentCount; ++s)
    bar->SetSegmentImages(s, 31005, 31005, 31005);
  UpdateWidgets(0);
  const struct {
    std::int32_t t0, t1, t2, maximum;
    std::int32_t widths[stacked_bar_widget::kSegmentCount];
  } cases[] = {
      // One clan at 80 %: its segment over 80 % of the bar, the others hidden under it.
      {80, 80, 80, 100, {403, 403, 322, 322, 322}},
      {50, 75, 90, 100, {403, 403, 362, 302, 201}},
      // Nothing set: only the ground.
      {0, 0, 0, 0, {403, 0, 0, 0, 0}},
      // Values past the range fill the bar; negative ones show nothing.
      {120, -5, 100, 100, {403, 403, 403, 0, 403}},
  };
  for (const auto& c : cases) {
    bar->SetThreshold(0, c.t0);
    bar->SetThreshold(1, c.t1);
    bar->SetThreshold(2, c.t2);
    bar->SetMaximum(c.maximum);
    bar->Redraw();
    for (std::int32_t s = 0; s < stacked_bar_widget::kSegmentCount; ++s)
      EXPECT_EQ(bar->GetSegmentWidth(s), c.widths[s]) << c.t0 << " " << c.t1 << " segment " << s;
  }
  EXPECT_EQ(bar->GetThreshold(3), 0);
  EXPECT_EQ(bar->GetSegmentWidth(5), 0);
}

}  // namespace
