// The column list's columns and headers: defining columns, the metrics and accessors, image
// headers, caption getters, and bringing a row into view.
#include "game/ui/lists/column_list_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/lists/scrollbar.h"
#include "tests/game/ui/lists/column_list_test_rows.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
using namespace column_list_test;

// Defines columns and reads back their geometry, captions, flags and functions, then checks the
// header buttons and the scrolling of a row into view. The tests of column records and metrics use
// a list without a parent and draw nothing; those of headers, cursor and insertion put the list
// under root_, initialize it and run a frame. Rows hold pointers into items_, so the vector is
// filled before the first row is added.
const char* ColumnWidgetTestCaption() { return "live caption"; }

class ColumnListWidgetTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    root_ = MakeRoot();
  }
  // 50 rows, two 100-pixel columns, 300 x 400 (12 lines).
  column_list_widget* MakeList(int32_t large = 0) {
    // The loop appends without clearing, and growth may move the items that earlier rows point to,
    // so a test can call MakeList only once.
    for (int32_t i = 0; i < 50; ++i) items_.push_back({i, "r" + std::to_string(i), 0, i});
    auto* list = new column_list_widget(root_, 0, 0, 300, 400, large);
    list->SetColumnSimple(0, 0, 0, "Name", 100, nullptr, &ItemText, &ItemKeyLess, nullptr);
    list->SetColumnSimple(1, 0, 0, "Key", 100, nullptr, &ItemText, &ItemKeyLess, nullptr);
    list->Setup(0, row_style::kSingleSelect);
    for (sort_item& item : items_) list->AddRow(&item, 0);
    list->Initialize();
    Frame();
    return list;
  }
  void Frame() {
    UpdateWidgets(0);
    DrawWidgets();
  }

  widget* root_ = nullptr;
  std::vector<sort_item> items_;
};

TEST_F(ColumnListWidgetTest, SetColumnMakesTheMissingRecordsWithItsFunctionsAndChainsTheEdges) {
  column_list_widget list(nullptr, 0, 0, 300, 400, 0);
  // One call for index 2 on an empty list makes the records 0, 1 and 2, and the two before it take
  // the functions of this call as well.
  EXPECT_EQ(list.SetColumn(2, column_flag::kTextFlags2050, 0, "Third", 60, &ItemSortKey, &ItemText,
                           &ItemKeyLess, &ItemKeyGreater, nullptr),
            2);
  ASSERT_EQ(list.GetColumnCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(list.GetColumnTextGetter(i), &ItemText) << i;
    EXPECT_EQ(list.GetColumn(i)->greater, &ItemKeyGreater) << i;
  }
  // An existing record keeps its functions; the geometry follows the columns before it.
  list.SetColumnSimple(0, 0, 0, nullptr, 40, nullptr, &ItemNoText, &ItemTextLess, nullptr);
  list.SetColumnSimple(1, 0, 0, "Second", 50, nullptr, &ItemNoText, &ItemTextLess, nullptr);
  // Null functions leave the record's own in place. The left edge is worked out anew from the
  // columns before it: 40 + 50 = 90, and 60 more gives the right edge 150.
  list.SetColumn(2, column_flag::kTextFlags2050, 0, "Third", 60, nullptr, nullptr, nullptr, nullptr,
                 nullptr);
  EXPECT_EQ(list.GetColumnTextGetter(0), &ItemText);
  EXPECT_EQ(list.GetColumn(2)->less, &ItemKeyLess);
  EXPECT_STREQ(list.GetColumn(0)->GetCaption(), "");
  EXPECT_EQ(list.GetColumn(1)->GetLeft(), 40);
  EXPECT_EQ(list.GetColumn(2)->GetLeft(), 90);
  EXPECT_EQ(list.GetColumn(2)->GetRight(), 150);
  EXPECT_EQ(list.GetColumnFlags(2), column_flag::kTextFlags2050 | column_flag::kHeaderPending);
  EXPECT_EQ(list.GetTotalColumnWidth(), 150);
  EXPECT_EQ(list.GetLeftOf(list.GetColumn(2)), 90);
  EXPECT_EQ(list.GetLeftOf(list.GetColumn(0)), 0);
  // The key is the column's caption. An index outside the columns answers with an empty text, a
  // null column or zero flags.
  EXPECT_STREQ(list.GetColumnKey(1), "Second");
  EXPECT_STREQ(list.GetColumnKey(3), "");
  EXPECT_EQ(list.GetColumn(-1), nullptr);
  EXPECT_EQ(list.GetColumn(3), nullptr);
  EXPECT_EQ(list.GetColumnFlags(7), 0U);
  list.RemoveLastColumn();
  EXPECT_EQ(list.GetColumnCount(), 2);
}

TEST_F(ColumnListWidgetTest, ColumnDefinitionsAsATable) {
  // simple chooses between the two calls. They pass different functions, so the checks can tell
  // which call made a record.
  struct Step {
    int32_t index;
    uint32_t flags;
    const char* caption;
    int32_t width;
    bool simple;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int32_t column;
    int32_t left, right, width;
    const char* caption;
    int32_t count;
  };
  // A caption whose first byte is 0 (with text behind it) is stored empty.
  static const char kHiddenCaption[] = "\0hidden";
  // In the third case column 2 is placed at 40 + 50 = 90 when it is defined. Widening column 1 to
  // 70 afterwards takes that column's right edge to 110 and leaves column 2 at 90, because a
  // column's edges are set only when that column itself is defined.
  const Case cases[] = {
      {"index 2 on an empty list makes three columns",
       {{2, 0, "C", 60, false}},
       2,
       0,
       60,
       60,
       "C",
       3},
      {"side by side",
       {{0, 0, "A", 40, true}, {1, 0, "B", 50, true}, {2, 0, "C", 60, true}},
       2,
       90,
       150,
       60,
       "C",
       3},
      {"a new width of column 1 moves only its right edge",
       {{0, 0, "A", 40, true},
        {1, 0, "B", 50, true},
        {2, 0, "C", 60, true},
        {1, 0, "B2", 70, false}},
       2,
       90,
       150,
       60,
       "C",
       3},
      {"the redefined column",
       {{0, 0, "A", 40, true}, {1, 0, "B", 50, true}, {1, 4, "B2", 70, true}},
       1,
       40,
       110,
       70,
       "B2",
       2},
      {"a first byte of 0", {{0, 0, kHiddenCaption, 30, true}}, 0, 0, 30, 30, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    column_list_widget list(nullptr, 0, 0, 300, 400, 0);
    for (const Step& step : c.steps) {
      if (step.simple)
        EXPECT_EQ(list.SetColumnSimple(step.index, step.flags, 7, step.caption, step.width, nullptr,
                                       &ItemText, &ItemKeyLess, nullptr),
                  step.index);
      else
        EXPECT_EQ(list.SetColumn(step.index, step.flags, 7, step.caption, step.width, nullptr,
                                 &ItemNoText, &ItemTextLess, &ItemKeyGreater, nullptr),
                  step.index);
    }
    ASSERT_EQ(list.GetColumnCount(), c.count);
    const list_column& column = *list.GetColumn(c.column);
    EXPECT_EQ(column.GetLeft(), c.left);
    EXPECT_EQ(column.GetRight(), c.right);
    EXPECT_EQ(column.GetWidth(), c.width);
    EXPECT_STREQ(column.GetCaption(), c.caption);
    EXPECT_EQ(column.spare, 7);
    // The flags always carry bit 31; the functions stay those of the call that made it.
    for (int32_t i = 0; i < c.count; ++i) {
      EXPECT_NE(list.GetColumnFlags(i) & 0x80000000u, 0u) << i;
      // The first step is enough to tell the expected getter, since redefining a record does not
      // replace it. In the third case the last step passes &ItemNoText for column 1, which still
      // has &ItemText.
      EXPECT_EQ(list.GetColumn(i)->text_getter, c.steps.front().simple ? &ItemText : &ItemNoText)
          << i;
    }
  }
}

// Both sizes leave 4 pixels between rows: 32 - 28 and 56 - 52. Only the rows grow; the header is
// expected to measure the same for both.
struct MetricsCase {
  int32_t large;
  int32_t pitch;
  int32_t height;
};

TEST_F(ColumnListWidgetTest, NormalAndLargeRowMetrics) {
  for (const MetricsCase c : {MetricsCase{0, 32, 28}, MetricsCase{1, 56, 52}}) {
    column_list_widget list(nullptr, 0, 0, 300, 400, c.large);
    EXPECT_EQ(list.GetRowPitch(), c.pitch);
    EXPECT_EQ(list.GetRowHeight(), c.height);
    EXPECT_EQ(list.GetHeaderHeight(), 32);
    EXPECT_EQ(list.GetHeaderBarHeight(), 26);
    EXPECT_EQ(list.GetLeftMargin(), 0);
    EXPECT_EQ(list.GetRightMargin(), 0);
  }
}

TEST_F(ColumnListWidgetTest, HeadersAreButtonsOverTheirColumnsAndAnImageHeaderShowsItsPicture) {
  auto* list = new column_list_widget(root_, 0, 0, 300, 400, 0);
  list->SetColumnSimple(0, column_flag::kImageHeader, 0, "hidden", 26, nullptr, &ItemText,
                        &ItemKeyLess, nullptr);
  list->SetColumnSimple(1, 0, 0, "Name", 100, nullptr, &ItemText, &ItemKeyLess,
                        &ColumnWidgetTestCaption);
  list->Setup(0, 0);
  // Column 0 is frozen (Setup adds the style bit): only column 1 takes the live caption.
  list->SetStyleBit(row_style::kFrozen1, false);
  list->Initialize();
  Frame();
  const image_button* image = list->GetColumn(0)->header;
  ASSERT_NE(image, nullptr);
  // An image header shows no caption although one was given. Its picture is a child without input,
  // which leaves the clicks to the button.
  EXPECT_STREQ(image->GetLabelText(), "");
  ASSERT_NE(image->FirstChild(), nullptr);
  EXPECT_EQ(image->FirstChild()->GetTypeId(), widget_type::kPictureWidget);
  EXPECT_FALSE(image->FirstChild()->HasState(widget_state::kInput));
  const image_button* named = list->GetColumn(1)->header;
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->x, 26);
  EXPECT_EQ(named->width, 100);
  EXPECT_EQ(named->height, kColumnHeaderBarHeight);
  EXPECT_EQ(named->user_value, 1);
  EXPECT_EQ(named->click_sound, kColumnHeaderSound);
  // The getter's text takes the place of the fixed "Name".
  EXPECT_STREQ(named->GetLabelText(), "live caption");
  EXPECT_EQ(list->GetColumnFlags(1) & column_flag::kHeaderPending, 0U);
}

struct CursorCase {
  int32_t row;
  int32_t first;  // first visible row afterwards
};

TEST_F(ColumnListWidgetTest, SetCursorRowScrollsTheRowIntoViewAndMakesItTheCursorAndHoverRow) {
  column_list_widget* list = MakeList();
  // Twelve lines over 50 rows: the last page starts at row 38.
  for (const CursorCase c : {CursorCase{5, 0}, CursorCase{30, 30}, CursorCase{35, 30},
                             CursorCase{45, 38}, CursorCase{2, 2}}) {
    // The cases run on one list, so each starts from the view the last one left. Row 5 is already
    // visible; 30 is not and becomes the first line; 35 lies within 30 to 41; 45 would also come
    // first but is held at 50 - 12 = 38; 2 lies above the view and becomes the first line.
    list->SetCursorRow(c.row);
    EXPECT_EQ(list->GetFirstRow(), c.first) << c.row;
    EXPECT_EQ(list->GetCursorRow(), c.row) << c.row;
    EXPECT_EQ(list->GetHoverRow(), c.row) << c.row;
  }
  // One past the last row and a negative row are both ignored, so the cursor stays at 2 from the
  // last case.
  list->SetCursorRow(50);
  list->SetCursorRow(-1);
  EXPECT_EQ(list->GetCursorRow(), 2);
  // The row is found by its data pointer and scrolled to by the same rule: 40 is out of view, and
  // the start is held at 38.
  list->FocusRowOfData(&items_[40]);
  EXPECT_EQ(list->GetCursorRow(), 40);
  EXPECT_EQ(list->GetFirstRow(), 38);
  ASSERT_NE(list->GetScrollBar(), nullptr);
  EXPECT_EQ(list->GetScrollBar()->position, list->GetScrollOffset());
}

TEST_F(ColumnListWidgetTest, InsertRowBeforePutsTheRowBeforeTheGivenData) {
  column_list_widget* list = MakeList();
  sort_item extra{99, "extra", 0, 99};
  list->InsertRowBefore(&items_[1], &extra, 0);
  // Flushed so that the indices below are read from the updated order: the item at row 1 moves to
  // row 2, and the 50 rows become 51.
  list->FlushPending();
  EXPECT_EQ(list->GetRowData(1), &extra);
  EXPECT_EQ(list->GetRowData(2), &items_[1]);
  EXPECT_EQ(list->GetRowCount(), 51);
}

}  // namespace
