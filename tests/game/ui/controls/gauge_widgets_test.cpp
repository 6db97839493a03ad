// Gauges: part widths against the scale (in 64 bits), hiding without range, right-aligned
// parts, the pixel threshold of ratio bars and their record indices.
#include "game/ui/controls/gauge_widgets.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/ui/elements/bar_element.h"

namespace {

class GaugeWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = std::make_unique<widget>(nullptr, 0, 0, 640, 480, 1); }
  // The alignment is set before Initialize because that call creates the parts and does the first
  // layout. The gauge belongs to root_, so callers do not delete it.
  gauge_widget* MakeGauge(int32_t w, int32_t value4, int32_t range, int32_t rightAligned = 0) {
    auto* gauge = new gauge_widget(root_.get(), 10, 10, w, 12, value4, range, 0);
    gauge->right_aligned = rightAligned;
    gauge->Initialize();
    return gauge;
  }
  // Usable only after Initialize, since a gauge has no parts before it.
  static draw_element* Part(const gauge_widget* g, int32_t i) { return g->GetParts()->GetPart(i); }
  std::unique_ptr<widget> root_;
};

TEST_F(GaugeWidgetTest, PartFourFollowsTheValueAgainstTheLargerOfRangeAndValue) {
  struct Case {
    int32_t value4, range, width, expected;
  };
  // Width is value times gauge width over the larger of range and value. 50 of 100 on 200 gives
  // 100; 150 exceeds its range, becomes the scale itself and fills all 200. 2,000,000,000 x 300
  // does not fit in 32 bits, and over 2,100,000,000 it gives 285.7, cut to 285.
  for (const Case c :
       {Case{50, 100, 200, 100}, Case{150, 100, 200, 200}, Case{0, 100, 200, 200},
        Case{2'000'000'000, 2'100'000'000, 300, 285}, Case{2'000'000'000, 100, 300, 300}}) {
    gauge_widget* gauge = MakeGauge(c.width, c.value4, c.range);
    // At value 0 part 4 is hidden, so only its visibility is checked.
    if (c.value4 > 0) {
      EXPECT_EQ(Part(gauge, 4)->GetWidth(), c.expected) << c.value4;
    }
    EXPECT_EQ(gauge->GetParts()->IsPartVisible(4), c.value4 > 0);
  }
  // A scale of 0 gives width 0 instead of a division by zero.
  EXPECT_EQ(GaugeFillWidth(5, 0, 100), 0);
  EXPECT_EQ(GaugeFillWidth(2'000'000'000, 2'000'000'000, 300), 300);
}

TEST_F(GaugeWidgetTest, AGaugeWithoutRangeHidesUntilARangeAndLayout) {
  gauge_widget* gauge = MakeGauge(100, 10, 0);
  EXPECT_FALSE(gauge->IsActive());
  // The fields are plain data: writing one changes nothing on screen until Layout reads it.
  gauge->range = 100;
  gauge->Layout();
  EXPECT_TRUE(gauge->IsActive());
  // A negative value hides the whole gauge even though the range is valid, whereas 0 hides only
  // part 4.
  gauge->value4 = -1;
  gauge->Layout();
  EXPECT_FALSE(gauge->IsActive());
}

TEST_F(GaugeWidgetTest, ValueZeroShowsPartOneAndAPositiveValueShowsPartsZeroAndTwo) {
  gauge_widget* gauge = MakeGauge(100, 0, 100);
  const part_widget* parts = gauge->GetParts();
  EXPECT_TRUE(parts->IsPartVisible(1));
  EXPECT_FALSE(parts->IsPartVisible(0));
  EXPECT_FALSE(parts->IsPartVisible(2));
  // Value0 drives parts 0, 1 and 2, and value3 drives part 3. Against the range of 100 on a width
  // of 100, 40 and 20 come out as the same number of pixels.
  gauge->value0 = 40;
  gauge->value3 = 20;
  gauge->Layout();
  EXPECT_TRUE(parts->IsPartVisible(0));
  EXPECT_FALSE(parts->IsPartVisible(1));
  EXPECT_TRUE(parts->IsPartVisible(2));
  EXPECT_EQ(Part(gauge, 2)->GetWidth(), 40);
  EXPECT_EQ(Part(gauge, 3)->GetWidth(), 20);
}

TEST_F(GaugeWidgetTest, RightAlignedPartFiveCoversTheStretchMirrored) {
  gauge_widget* gauge = MakeGauge(100, 60, 100, 1);
  gauge->value5 = 30;
  gauge->Layout();
  // Layout sets widths and offsets; the elements get their screen position from the root's update,
  // which is needed before GetX is checked.
  root_->Initialize();
  root_->PostUpdate();
  draw_element* five = Part(gauge, 5);
  EXPECT_EQ(five->GetWidth(), 30);
  // Part 4 is 60 wide and ends at the right edge, so it starts at 100 - 60 = 40. Part 5 starts at
  // the same place and covers 40 to 70.
  EXPECT_EQ(*gauge->GetParts()->GetPartOffset(5), CPoint(40, 0));
  EXPECT_EQ(five->GetX(), 10.0f + 40.0f);
  EXPECT_NE(static_cast<bar_element*>(five)->GetBarFlags() & bar_element::kSwapCaps, 0);
  EXPECT_EQ(*gauge->GetParts()->GetPartOffset(4), CPoint(40, 0));  // 60 of 100, from the right
  // value5 at or above value4: part 5 keeps what it had.
  gauge->value5 = 70;
  gauge->Layout();
  EXPECT_EQ(five->GetWidth(), 30);
  EXPECT_EQ(*gauge->GetParts()->GetPartOffset(5), CPoint(40, 0));
}

TEST_F(GaugeWidgetTest, SetPartImagesIgnoresIndicesOutsideTheSix) {
  gauge_widget* gauge = MakeGauge(100, 50, 100);
  gauge->SetPartImages(3, 1, 2, 3);
  // 6 and -1 are the first indices outside 0 to 5 on either side.
  gauge->SetPartImages(6, 1, 2, 3);
  gauge->SetPartImages(-1, 1, 2, 3);
  // The first of the three images is the one the element reports as its id.
  EXPECT_EQ(Part(gauge, 3)->GetImageId(), 1);
  EXPECT_EQ(Part(gauge, 0)->GetImageId(), 30996);
  gauge_widget bare(nullptr, 0, 0, 10, 10, 0, 100, 0);
  bare.SetPartImages(0, 1, 2, 3);  // no parts before Initialize
  EXPECT_EQ(bare.GetParts(), nullptr);
}

class RatioBarTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = std::make_unique<widget>(nullptr, 0, 0, 640, 480, 1); }
  std::unique_ptr<widget> root_;
};

TEST_F(RatioBarTest, ARatioThatMovesLessThanAPixelTouchesNothingAndAForcedRelayoutDoes) {
  const bar_part_record records[4] = {{1, 2, 3, 0, 0, 0, 0, 0}, {}, {}, {}};
  auto* bar = new ratio_bar_widget(root_.get(), {0, 0, 100, 10}, records);
  bar->Initialize();
  draw_element* part = bar->GetParts()->GetPart(0);
  EXPECT_EQ(part->GetWidth(), 100);
  // The test writes only the target; the part's width changes when Relayout compares it with what
  // is shown.
  bar->target_ratio[0] = 0.5f;
  bar->Relayout(false);
  EXPECT_EQ(part->GetWidth(), 50);
  // 0.501 of 100 is 50.1, a tenth of a pixel away from the 50 on show, so an ordinary relayout
  // skips the part.
  bar->target_ratio[0] = 0.501f;
  part->SetWidth(77);  // a marker: an untouched element keeps it
  bar->Relayout(false);
  EXPECT_EQ(part->GetWidth(), 77);
  // A skipped step leaves the shown ratio alone, so it tells what was last laid out and not what
  // was last asked for.
  EXPECT_EQ(bar->ShownRatios()[0], 0.5f);
  // Forcing skips the threshold: the marker is overwritten and the shown ratio catches up with the
  // target.
  bar->Relayout(true);
  EXPECT_EQ(part->GetWidth(), 50);
  EXPECT_EQ(bar->ShownRatios()[0], 0.501f);
}

TEST_F(RatioBarTest, ARecordWithoutImagesDoesNotShiftTheLaterParts) {
  const bar_part_record records[4] = {
      {1, 2, 3, 0, 0, 0, 0, 0}, {-1, -1, -1, 0, 0, 0, 0, 0}, {7, 8, 9, 0, -10, 0, 5, 1}, {}};
  auto* bar = new ratio_bar_widget(root_.get(), {0, 0, 100, 10}, records);
  bar->right_aligned = 1;
  bar->target_ratio[2] = 0.5f;
  bar->Initialize();
  // Records 1 and 3 produce no part, so part 1 stands for record 2. Ratios are still looked up by
  // record, which is why target_ratio[2] applies to it.
  ASSERT_EQ(bar->GetParts()->GetPartCount(), 2);
  draw_element* second = bar->GetParts()->GetPart(1);
  EXPECT_EQ(second->GetImageId(), 7);
  // Record 2's ratio and adjustment: 0.5 of 90, anchored at the right edge.
  EXPECT_EQ(second->GetWidth(), 45);
  EXPECT_EQ(*bar->GetParts()->GetPartOffset(1), CPoint(5 + 100 - 10 - 45, 1));
  // A new width keeps each part at its ratio of the new length.
  bar->SetWidth(60);
  EXPECT_EQ(second->GetWidth(), 25);
  EXPECT_EQ(*bar->GetParts()->GetPartOffset(1), CPoint(5 + 60 - 10 - 25, 1));
  EXPECT_EQ(bar->GetParts()->GetPart(0)->GetWidth(), 60);
}

TEST_F(RatioBarTest, TheDefaultsHaveFourPartsAndTheSameAlphaReachesTheChildrenOnce) {
  auto* bar = new ratio_bar_widget(root_.get(), {0, 0, 100, 10}, nullptr);
  bar->Initialize();
  ASSERT_EQ(bar->GetParts()->GetPartCount(), 4);
  EXPECT_EQ(bar->GetParts()->GetPart(1)->GetImageId(), 32066);
  EXPECT_EQ(bar->GetParts()->GetPart(1)->GetWidth(), 0);  // ratio 0 of 98
  bar->SetAlpha(60);
  EXPECT_EQ(bar->GetParts()->GetPart(0)->GetAlpha(), 60);
  // A marker again: if the second SetAlpha(60) were passed on, the part would return from 10 to
  // 60. An unchanged alpha stops at the bar.
  bar->GetParts()->GetPart(0)->SetAlpha(10);
  bar->SetAlpha(60);
  EXPECT_EQ(bar->GetParts()->GetPart(0)->GetAlpha(), 10);
}

}  // namespace
