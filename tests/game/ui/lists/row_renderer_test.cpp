// The layered row renderer: binding, frame states and text styles by row state, element
// filing by layer flags, and the column walk with frozen columns.
#include "game/ui/lists/row_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/ui/elements/bar_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_style.h"
#include "tests/game/ui/lists/plain_row_list.h"

namespace {

using row_list_test::plain_renderer;
using row_list_test::plain_row;
using row_list_test::plain_row_list;

// Fixture with a three-column list under a 640 by 480 root and a renderer built against it. The
// renderer gets the address of populates_, so tests read there how often the cells were filled.
// renderer_ is declared after root_ and is therefore destroyed before it.
class RowRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<widget>(nullptr, 0, 0, 640, 480, 1);
    list_ = new plain_row_list(root_.get(), 0, 0, 320, 400, 3);
    renderer_ = std::make_unique<plain_renderer>(&populates_);
    renderer_->Build(*list_);
  }
  // The colours a fresh text element gets from the style.
  static uint32_t StyleColour(int32_t style) {
    // The expected colour comes from ApplyTextStyle on a throwaway element, so the tests pin which
    // style was chosen, not its colour value.
    text_element probe("", 0.f, 0.f, 10.f, 10.f, 1u, 35);
    ApplyTextStyle(&probe, style, false);
    return probe.GetColour();
  }
  void LayoutOnce(bool cursor = false) {
    renderer_->Populate(*list_);  // the text elements exist before the style is applied
    renderer_->Layout(*list_, CRect(0, 0, 320, 32), cursor);
  }

  std::unique_ptr<widget> root_;
  plain_row_list* list_ = nullptr;
  int32_t populates_ = 0;
  std::unique_ptr<plain_renderer> renderer_;
  int value_ = 7;
};

// A first bind populates once and leaves the frame state unknown; Layout then resolves the state
// and clears the record's changed flag. Binding the same record again fills nothing until the flag
// is raised, so the count goes 1, 1, 2, and the second fill puts the state back to unknown.
TEST_F(RowRendererTest, BindingTheBoundRecordRepopulatesOnlyWhenItChanged) {
  plain_row row(&value_, {"a", "b", "c"});
  renderer_->BindRow(&row, *list_);
  EXPECT_EQ(populates_, 1);
  EXPECT_TRUE(row.IsChanged());
  EXPECT_EQ(renderer_->GetState(), row_frame_state::kUnknown);
  renderer_->Layout(*list_, CRect(0, 0, 320, 32), false);
  EXPECT_FALSE(row.IsChanged());
  EXPECT_EQ(renderer_->GetState(), row_frame_state::kNormal);
  renderer_->BindRow(&row, *list_);
  EXPECT_EQ(populates_, 1);
  row.SetChanged(true);
  renderer_->BindRow(&row, *list_);
  EXPECT_EQ(populates_, 2);
  EXPECT_EQ(renderer_->GetState(), row_frame_state::kUnknown);
  EXPECT_STREQ(renderer_->Text(1)->GetText(), "b");
}

// With no record the count still rises to 1, and the bind itself sets the empty state, which a
// later Layout keeps.
TEST_F(RowRendererTest, BindingNullToAnEmptyRendererPopulatesAndStaysEmpty) {
  renderer_->BindRow(nullptr, *list_);
  EXPECT_EQ(populates_, 1);
  EXPECT_EQ(renderer_->GetState(), row_frame_state::kEmpty);
  renderer_->Layout(*list_, CRect(0, 0, 320, 32), false);
  EXPECT_EQ(renderer_->GetState(), row_frame_state::kEmpty);
}

// The cursor changes only the style: 44 becomes 46 while the state stays 0. Selection wins over
// greying, and over a mark unless additive marking is on: selected plus marked gives state 1, or 3
// with the additive bit. A mark beats greying in the additive row.
TEST_F(RowRendererTest, FrameStateAndTextStyleFollowTheRowStateTable) {
  struct Case {
    uint32_t flags;
    bool greyed;
    bool additive;
    bool cursor;
    int32_t state;
    int32_t style;
  };
  constexpr uint32_t kSel = row_flag::kSelected, kLock = row_flag::kLocked,
                     kMark = row_flag::kMarked;
  const Case cases[] = {
      {0, false, false, false, 0, 44},
      {0, false, false, true, 0, 46},
      {kSel, true, false, false, 1, 47},
      {kLock, false, false, false, 2, 45},
      {0, true, false, false, 2, 45},
      {kMark, false, false, false, 3, 48},
      {kSel | kMark, false, true, false, 3, 48},
      {kMark, true, true, false, 3, 48},
      {kSel | kMark, false, false, false, 1, 47},
  };
  for (const Case& c : cases) {
    plain_row row(&value_, {"a", "b", "c"}, c.flags);
    list_->SetStyleBit(row_style::kAdditive, c.additive);
    renderer_->SetGreyed(c.greyed);
    renderer_->BindRow(&row, *list_);
    LayoutOnce(c.cursor);
    EXPECT_EQ(renderer_->GetState(), c.state) << c.flags << " " << c.greyed;
    for (int32_t col = 0; col < 3; ++col)
      EXPECT_EQ(renderer_->Text(col)->GetColour(), StyleColour(c.style)) << c.flags << " " << col;
    // The record lives for one pass of the loop, so it is unbound before it goes out of scope and
    // the renderer is not left pointing at it.
    renderer_->BindRow(nullptr, *list_);
  }
}

// The row callback's 60 replaces the 44 a plain row would get. The cell callback then decides per
// column: column 1 answers 61, while columns 0 and 2 answer -1 and keep 60.
TEST_F(RowRendererTest, StyleCallbacksReplaceTheDefaultUnlessTheyAnswerMinusOne) {
  list_->row_style = [](row_ctrl_widget*, row_record*) { return 60; };
  list_->cell_style = [](row_ctrl_widget*, row_record*, int32_t column, int32_t) {
    return column == 1 ? 61 : -1;
  };
  plain_row row(&value_, {"a", "b", "c"});
  renderer_->BindRow(&row, *list_);
  LayoutOnce();
  EXPECT_EQ(renderer_->Text(0)->GetColour(), StyleColour(60));
  EXPECT_EQ(renderer_->Text(1)->GetColour(), StyleColour(61));
  EXPECT_EQ(renderer_->Text(2)->GetColour(), StyleColour(60));
}

TEST_F(RowRendererTest, AnElementInTwoStateLayersIsOwnedOnce) {
  plain_renderer r(&populates_);
  r.column_count_ = 2;
  auto element = std::make_unique<image_element>(29261, 0.f, 0.f);
  draw_element* e = element.get();
  r.AddElement(std::move(element), CPoint(3, 4), row_layer::kFlagNormal | row_layer::kFlagGreyed,
               1);
  // Two flags file the same pointer in layers 0 and 2 of column 1, yet the owned count stays 1,
  // because filing and owning are tracked apart.
  ASSERT_EQ(r.Layer(0, 1).size(), 1u);
  ASSERT_EQ(r.Layer(2, 1).size(), 1u);
  EXPECT_EQ(r.Layer(0, 1)[0].element, e);
  EXPECT_EQ(r.Layer(2, 1)[0].x, 3);
  EXPECT_TRUE(r.Layer(1, 1).empty());
  EXPECT_EQ(r.OwnedCount(), 1u);
  // Overlays are filed by state whatever the column; no flags file nothing.
  r.AddElement(std::make_unique<image_element>(29519, 0.f, 0.f), CPoint(0, 0),
               row_layer::kFlagOverlay | row_layer::kFlagSelected, 1);
  r.AddElement(std::make_unique<image_element>(29520, 0.f, 0.f), CPoint(0, 0), 0, 1);
  EXPECT_EQ(r.Layer(row_layer::kOverlay, 1).size(), 1u);
  EXPECT_EQ(r.OwnedCount(), 3u);
  EXPECT_EQ(r.RemoveOwned(e).get(), e);
  EXPECT_EQ(r.OwnedCount(), 2u);
}

TEST_F(RowRendererTest, TheTemplateBuildsOneRowSizedBarPerStateLayer) {
  for (int32_t layer = 0; layer < 5; ++layer) {
    ASSERT_EQ(renderer_->Layer(layer, 0).size(), 1u) << layer;
    const draw_element* bar = renderer_->Layer(layer, 0)[0].element;
    EXPECT_EQ(bar->GetImageId(), kStandardRowFrames.layers[size_t(layer)][0]);
    EXPECT_EQ(bar->GetWidth(), list_->GetRowWidth());
    EXPECT_EQ(bar->GetHeight(), 28);
  }
  EXPECT_TRUE(renderer_->Layer(row_layer::kText, 0).empty());
  // A second build from the template must replace the first bars: the count stays 5, one per state
  // layer, where adding would give 10.
  renderer_->BuildFromTemplate(*list_, kStandardRowFrames);
  EXPECT_EQ(renderer_->OwnedCount(), 5u);
  renderer_->SetFrameSize(120, 20);
  EXPECT_EQ(renderer_->Layer(3, 0)[0].element->GetWidth(), 120);
}

// A text stands at 2 plus 100 per column plus the offset, so column 2 goes from 202 to 212. With
// two columns frozen, the visible range covers only the columns behind them, so it starts and ends
// at 2.
TEST_F(RowRendererTest, ColumnsScrollSidewaysExceptTheFrozenOnes) {
  plain_row row(&value_, {"a", "b", "c"});
  renderer_->BindRow(&row, *list_);  // texts at x 2, 102, 202
  renderer_->LayoutColumns(10, *list_);
  EXPECT_EQ(renderer_->GetFirstVisibleColumn(), 0);
  EXPECT_EQ(renderer_->GetLastVisibleColumn(), 2);
  EXPECT_EQ(renderer_->Text(2)->GetX(), 212.f);

  list_->SetStyleBit(row_style::kFrozen2, true);
  renderer_->LayoutColumns(10, *list_);
  EXPECT_EQ(renderer_->Text(0)->GetX(), 12.f);
  EXPECT_EQ(renderer_->Text(1)->GetX(), 112.f);
  EXPECT_EQ(renderer_->GetFirstVisibleColumn(), 2);
  EXPECT_EQ(renderer_->GetLastVisibleColumn(), 2);
}

// With fewer columns than frozen ones no column is left to scroll, which shows as a last visible
// index below the first. The single column still takes the offset: 2 + 40 = 42.
TEST_F(RowRendererTest, WithTwoFrozenColumnsAndOneColumnOnlyThatColumnMoves) {
  plain_row_list one(root_.get(), 0, 0, 320, 400, 1);
  one.SetStyleBit(row_style::kFrozen2, true);
  plain_renderer r(&populates_);
  r.Build(one);
  plain_row row(&value_, {"a"});
  r.BindRow(&row, one);
  r.LayoutColumns(40, one);
  EXPECT_EQ(r.Text(0)->GetX(), 42.f);
  EXPECT_EQ(r.Layer(0, 0)[0].element->GetX(), 40.f);
  EXPECT_LT(r.GetLastVisibleColumn(), r.GetFirstVisibleColumn());
  r.SetTop(100, one);
  EXPECT_EQ(r.Text(0)->GetY(), 104.f);
}

TEST_F(RowRendererTest, MovingAndFadingReachEveryOwnedElement) {
  plain_row row(&value_, {"a", "b", "c"});
  renderer_->BindRow(&row, *list_);
  // A known origin is set first, since MoveBy adds to the current place: text 1 goes from 102 to
  // 107 and the bar from 0 to 7.
  renderer_->LayoutColumns(0, *list_);
  renderer_->SetTop(0, *list_);
  renderer_->MoveBy(CPoint(5, 7));
  EXPECT_EQ(renderer_->Text(1)->GetX(), 107.f);
  EXPECT_EQ(renderer_->Layer(4, 0)[0].element->GetY(), 7.f);
  renderer_->SetAlpha(64);
  EXPECT_EQ(renderer_->Text(2)->GetAlpha(), 64);
  EXPECT_EQ(renderer_->Layer(1, 0)[0].element->GetAlpha(), 64);
}

// With both flags set, the additive bit decides: selected without it, marked with it.
TEST_F(RowRendererTest, TheHighlightKindPrefersMarksUnderAdditiveMarking) {
  plain_row row(&value_, {}, row_flag::kSelected | row_flag::kMarked);
  EXPECT_EQ(row.GetHighlightKind(*list_), row_highlight::kSelected);
  list_->SetStyleBit(row_style::kAdditive, true);
  EXPECT_EQ(row.GetHighlightKind(*list_), row_highlight::kMarked);
  row.flags = row_flag::kLocked;
  EXPECT_EQ(row.GetHighlightKind(*list_), row_highlight::kLocked);
  row.flags = 0;
  EXPECT_EQ(row.GetHighlightKind(*list_), row_highlight::kNormal);
}

}  // namespace
