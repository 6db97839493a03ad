// The column list's cells: the check-box column's shared frame, divider and ticks, the frames
// by row state, the filler cell and header, frozen columns under a horizontal offset, the
// record's texts and text flags (each past the elements its cell's builder put before it), and
// lists that make no renderers.
#include "game/ui/lists/column_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/elements/bar_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/lists/column_list_widget.h"
#include "tests/game/ui/lists/column_list_test_rows.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
using namespace column_list_test;

// Draws small lists and looks inside their line renderers: which element sits in which layer and
// slot, at what place and with which image. Line turns a line on screen into its renderer; the
// tests then read its layers and, to find leftovers after a refill, its count of owned elements. A
// change of selection, offset or scroll position is followed by Frame before the renderers are
// checked. The builder functions add elements of their own to cells, one for each pass, until they
// return null.
constexpr int32_t kCellListWidth = 400;  // rows 380 wide beside the bar

class ColumnRowTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    // The callback gives one value whatever it is asked, so the tests tell images apart by id and
    // not by pixels.
    ASSERT_TRUE(pictures_.Mount([](int32_t) { return 0xFF808080u; }));
    root_ = MakeRoot();
  }
  // The widgets give their pictures back before the catalogue goes.
  void TearDown() override {
    ShutdownWidgets();
    pictures_.Unmount();
    ToolkitFrameTest::TearDown();
  }
  // Columns of the given widths; column 0 an image header when checkBox.
  column_list_widget* MakeList(const std::vector<int32_t>& widths, uint32_t style, int32_t rows,
                               int32_t maxWeight = 3) {
    // Refills the vector the rows point into, so an earlier list must be deleted before MakeList
    // is called again.
    items_.clear();
    for (int32_t i = 0; i < rows; ++i) items_.push_back({i, "row " + std::to_string(i), 0, i});
    auto* list = new column_list_widget(root_, 0, 0, kCellListWidth, 400, 0);
    for (size_t c = 0; c < widths.size(); ++c)
      list->SetColumnSimple(int32_t(c), 0, 0, ("C" + std::to_string(c)).c_str(), widths[c], nullptr,
                            &ItemText, &ItemKeyLess, nullptr);
    list->Setup(maxWeight, style);
    for (sort_item& item : items_) list->AddRow(&item, 0);
    list->Initialize();
    Frame();
    return list;
  }
  void Frame() {
    UpdateWidgets(0);
    DrawWidgets();
  }
  static column_row_renderer* Line(const column_list_widget& list, int32_t line) {
    return static_cast<column_row_renderer*>(
        list.GetRenderer((list.GetFirstRow() + line) % list.GetRendererCount()));
  }
  // Gives null unless slot 1 holds exactly one element and that is an image. The slot is free for
  // the divider because column 1 has no frame of its own beside a check-box column.
  static const image_element* Divider(column_row_renderer& r) {
    row_layer_list& layer = r.Layer(0, 1);
    return layer.size() == 1 ? dynamic_cast<const image_element*>(layer[0].element) : nullptr;
  }

  list_pictures::mounted_list_pictures pictures_;
  widget* root_ = nullptr;
  std::vector<sort_item> items_;
};

TEST_F(ColumnRowTest, TheCheckBoxColumnSharesOneFrameWithTheFirstTextColumn) {
  column_list_widget* list = MakeList({26, 100, 100}, 0, 20);
  column_row_renderer* r = Line(*list, 0);
  ASSERT_NE(r, nullptr);
  row_layer_list& first = r->Layer(0, 0);
  ASSERT_EQ(first.size(), 1U);
  ASSERT_EQ(first[0].element->IsBar(), 1);
  EXPECT_EQ(first[0].x, 0);
  // Columns 0 and 1 together are 26 + 100 = 126 pixels wide, and a frame is 2 pixels narrower than
  // its place. The next frame therefore starts at 126.
  EXPECT_EQ(first[0].element->GetWidth(), 126 - 2);
  EXPECT_EQ(first[0].element->GetImageId(), kFirstCellFrames[0][0]);
  const image_element* divider = Divider(*r);
  ASSERT_NE(divider, nullptr);
  EXPECT_EQ(r->Layer(0, 1)[0].x, kCheckBoxDividerX);
  EXPECT_EQ(r->Layer(0, 1)[0].y, kCheckBoxDividerY);
  EXPECT_EQ(divider->GetHeight(), 28 - 6);
  row_layer_list& second = r->Layer(0, 2);
  ASSERT_EQ(second.size(), 1U);
  EXPECT_EQ(second[0].x, 126);
  EXPECT_EQ(second[0].element->GetWidth(), 100 - 2);
  EXPECT_EQ(second[0].element->GetImageId(), kOtherCellFrames[0][0]);
}

TEST_F(ColumnRowTest, TheDividerFollowsTheLineState) {
  // Two rows on twelve lines; a full selection greys the unselected line.
  column_list_widget* list = MakeList({26, 100, 100}, 0, 2, 1);
  // MakeList's last argument of 1 is the selection limit, so this one row uses it up.
  list->SelectRow(0, true, false);
  Frame();
  EXPECT_EQ(Line(*list, 0)->GetState(), row_frame_state::kSelected);
  EXPECT_EQ(Divider(*Line(*list, 0))->GetImageId(), 29273);
  EXPECT_EQ(Line(*list, 1)->GetState(), row_frame_state::kGreyed);
  EXPECT_EQ(Divider(*Line(*list, 1))->GetImageId(), 29274);
  EXPECT_EQ(Line(*list, 5)->GetState(), row_frame_state::kEmpty);
  // An empty line keeps its divider element, which Divider still returns; only the image is gone.
  EXPECT_EQ(Divider(*Line(*list, 5))->GetImageId(), -1);
  // The other columns' frames carry the state too.
  EXPECT_EQ(Line(*list, 0)->Layer(0, 2)[0].element->GetImageId(), kOtherCellFrames[1][0]);
  // The first index of both frame tables follows the line's state: 0 for normal, 1 for selected, 4
  // for empty.
  EXPECT_EQ(Line(*list, 5)->Layer(0, 0)[0].element->GetImageId(), kFirstCellFrames[4][0]);
}

TEST_F(ColumnRowTest, ASelectedRowShowsTheTickAndAMarkedRowTheMark) {
  column_list_widget* list = MakeList({26, 100, 100}, 0, 5);
  list->SelectRow(1, true, false);
  list->SetRowMarked(2, true);
  Frame();
  struct LineCase {
    int32_t line;
    int32_t state;
    int32_t shownImage;  // -1: no overlay
  };
  for (const LineCase c : {LineCase{0, row_frame_state::kNormal, -1},
                           LineCase{1, row_frame_state::kSelected, kCheckBoxSelectedImage},
                           LineCase{2, row_frame_state::kMarked, kCheckBoxMarkedImage}}) {
    column_row_renderer* r = Line(*list, c.line);
    EXPECT_EQ(r->GetState(), c.state) << c.line;
    // The overlays drawn are those of the line's state.
    row_layer_list& shown = r->Layer(row_layer::kOverlay, r->GetState());
    // In this layer the second index is a state, not a column. The normal state's slot is empty,
    // which is how a line goes without tick or mark.
    if (c.shownImage == -1) {
      EXPECT_TRUE(shown.empty()) << c.line;
    } else {
      ASSERT_EQ(shown.size(), 1U) << c.line;
      EXPECT_EQ(shown[0].element->GetImageId(), c.shownImage) << c.line;
    }
  }
}

TEST_F(ColumnRowTest, AFillerExistsOnlyWhenTheLastColumnEndsBeforeTheRowWidthLessSixteen) {
  struct FillerCase {
    int32_t lastWidth;
    bool filler;
  };
  // Row width 380: a filler while the last right edge is below 364.
  for (const FillerCase c :
       {FillerCase{163, true}, FillerCase{164, false}, FillerCase{250, false}}) {
    // The right edges are 200 + 163 = 363, 364 and 450 against the limit 380 - 16 = 364, so the
    // first two cases sit on either side of it.
    column_list_widget* list = MakeList({200, c.lastWidth}, row_style::kSingleSelect, 3);
    column_row_renderer* r = Line(*list, 0);
    EXPECT_EQ(r->HasFiller(), c.filler) << c.lastWidth;
    EXPECT_EQ(list->GetFillerHeader() != nullptr, c.filler) << c.lastWidth;
    if (c.filler) {
      // The filler takes the slot after the last column. For a last width of 163 it starts at 363
      // and its frame is 380 - 363 - 2 = 15 wide, while its header spans the full 17.
      row_layer_list& filler = r->Layer(0, 2);
      ASSERT_EQ(filler.size(), 1U);
      EXPECT_EQ(filler[0].x, 200 + c.lastWidth);
      EXPECT_EQ(filler[0].element->GetWidth(), 380 - 200 - c.lastWidth - 2);
      EXPECT_EQ(list->GetFillerHeader()->x, 200 + c.lastWidth);
      EXPECT_EQ(list->GetFillerHeader()->width, 380 - 200 - c.lastWidth);
    }
    // The next round refills items_ and puts a new list in the same place, so this one has to go
    // first.
    delete list;
  }
}

TEST_F(ColumnRowTest, TwoFrozenColumnsKeepHeaderAndTextInPlaceUnderAHorizontalOffset) {
  column_list_widget* list =
      MakeList({100, 100, 100, 100, 100}, row_style::kSingleSelect | row_style::kFrozen2, 5);
  // The frozen columns cover 0 to 200. Column 2 moves from 200 to 50 and so ends at 150, beneath
  // them, while column 3 moves from 300 to 150 and still shows from 200 to 250.
  list->SetHorizontalOffset(150);
  Frame();
  auto textX = [list](int32_t column) {
    return int32_t(Line(*list, 0)->Layer(row_layer::kText, column)[0].element->GetX());
  };
  // Text flags 2049 start one pixel further right: 2 + 1 into the column.
  EXPECT_EQ(textX(0), 3);
  EXPECT_EQ(textX(1), 103);
  EXPECT_EQ(textX(3), 300 + 3 - 150);
  EXPECT_EQ(list->GetColumn(0)->header->x, 0);
  EXPECT_EQ(list->GetColumn(1)->header->x, 100);
  EXPECT_EQ(list->GetColumn(3)->header->x, 300 - 150);
  // Column 2 lies entirely under the frozen columns: its header hides, and shows again.
  EXPECT_TRUE(list->GetColumn(2)->header->HasState(widget_state::kHidden));
  EXPECT_TRUE((list->GetColumnFlags(2) & column_flag::kHeaderHidden) != 0);
  list->SetHorizontalOffset(0);
  Frame();
  EXPECT_FALSE(list->GetColumn(2)->header->HasState(widget_state::kHidden));
  EXPECT_EQ(list->GetColumn(3)->header->x, 300);
}

TEST_F(ColumnRowTest, TheRecordAnswersItsColumnsTextsAndTextFlags) {
  column_list_widget* list = MakeList({100, 100, 100}, row_style::kSingleSelect, 1);
  list->GetColumn(1)->SetTextFlag2(true);
  list->GetColumn(2)->SetTextFlag2(true);
  list->GetColumn(2)->SetTextFlag8(true);
  list->SetColumnSimple(3, 0, 0, "none", 50, nullptr, nullptr, nullptr, nullptr);
  // Without a getter the record has nothing to ask and answers with an empty text, as it does for
  // column 7, which does not exist.
  list->GetColumn(3)->text_getter = nullptr;
  column_row_record record(0, &items_[0], list);
  EXPECT_STREQ(record.GetColumnText(0), "row 0");
  EXPECT_STREQ(record.GetColumnText(3), "");
  EXPECT_STREQ(record.GetColumnText(7), "");
  EXPECT_EQ(record.GetTextFlags(0), kCellTextFlags);
  EXPECT_EQ(record.GetTextFlags(1), kCellTextFlags2050);
  // Column 2 has both switches on, so this shows that SetTextFlag8 wins over SetTextFlag2.
  EXPECT_EQ(record.GetTextFlags(2), kCellTextFlags2056);
  EXPECT_EQ(record.GetTextFlags(9), kCellTextFlags);
  std::string cell;
  list->CopyCellText(0, 0, &cell);
  EXPECT_EQ(cell, "row 0");
  // A filled string makes it visible that an index out of range leaves the output alone rather
  // than emptying it.
  cell = "kept";
  list->CopyCellText(5, 0, &cell);
  EXPECT_EQ(cell, "kept");
}

TEST_F(ColumnRowTest, ARefilledLineDropsThePreviousRowsDecorations) {
  // Without a bar whole-line scrolls keep the renderers and rebind them.
  column_list_widget* list = MakeList({26, 100, 100}, row_style::kNoScrollBar, 30);
  column_row_renderer* r = Line(*list, 0);
  // The number of elements owned after the first fill. A later fill has to drop the old set, or
  // this number would grow.
  const size_t owned = r->OwnedCount();
  // Moves by one row pitch; a negative distance goes towards later rows.
  list->ScrollBy(-32);
  Frame();
  list->ScrollBy(32);
  Frame();
  // Both scrolls must end on the same renderer, or the count below would be that of another
  // object.
  ASSERT_EQ(Line(*list, 0), r);
  EXPECT_EQ(ItemOf(*r->GetRow()).id, 0);
  EXPECT_EQ(r->OwnedCount(), owned);
  EXPECT_EQ(Line(*list, 0)->Layer(row_layer::kOverlay, 1).size(), 1U);
}

TEST_F(ColumnRowTest, AnAdditiveListMakesNoRenderersAndDrawsWithoutThem) {
  column_list_widget* list = MakeList({26, 100, 100}, row_style::kAdditive, 30);
  // The slots exist but hold null, so the sort, the scroll and the frame below must cope with
  // missing renderers.
  EXPECT_GT(list->GetRendererCount(), 0);
  for (int32_t i = 0; i < list->GetRendererCount(); ++i) EXPECT_EQ(list->GetRenderer(i), nullptr);
  list->SortByColumn(1);
  list->ScrollBy(-64);
  Frame();
  EXPECT_EQ(list->GetRowCount(), 30);
}

// Pass 0 a decoration 20 pixels wide, pass 1 a text of the builder's own, then the end.
std::unique_ptr<draw_element> ColumnRowTestBuilder(row_ctrl_widget*, row_record*, int32_t,
                                                   int32_t index, CPoint* pen, uint32_t* flags) {
  // The element is placed where the pen stood before this call; moving the pen makes room for
  // whatever comes next in the cell.
  if (index == 0) {
    pen->x += 20;
    return std::make_unique<image_element>(29246);
  }
  // Setting the flags sends the element to the text layer. The image of pass 0 leaves them alone
  // and lands in the decoration layer.
  if (index == 1) {
    *flags = row_layer::kFlagText;
    return std::make_unique<text_element>("badge text", CPoint(0, 0), CPoint(40, 20), 1, 35);
  }
  return nullptr;
}
// A badge on pass 0 only.
std::unique_ptr<draw_element> ColumnRowTestBadge(row_ctrl_widget*, row_record*, int32_t,
                                                 int32_t index, CPoint*, uint32_t*) {
  return index == 0 ? std::make_unique<image_element>(29247) : nullptr;
}

TEST_F(ColumnRowTest, BuilderElementsAreFiledAtThePenAndDroppedWhenTheLineIsRefilled) {
  items_.clear();
  auto* list = new column_list_widget(root_, 0, 0, kCellListWidth, 400, 0);
  list->SetColumnSimple(0, 0, 0, "A", 100, nullptr, &ItemText, &ItemKeyLess, nullptr);
  list->SetColumnSimple(1, 0, 0, "B", 100, nullptr, &ItemText, &ItemKeyLess, nullptr);
  list->Setup(0, row_style::kSingleSelect | row_style::kNoScrollBar);
  // Set before the rows are added and the list is initialized, so that the first fill already
  // calls both builders.
  list->cell_builder = &ColumnRowTestBuilder;
  list->cell_badge_builder = &ColumnRowTestBadge;
  for (int32_t i = 0; i < 30; ++i) items_.push_back({i, "row " + std::to_string(i), 0, i});
  for (sort_item& item : items_) list->AddRow(&item, 0);
  list->Initialize();
  Frame();
  column_row_renderer* r = Line(*list, 0);
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    // Column 1's pen starts at (102, 4); the badge sits at (16, 22).
    row_layer_list& decorations = r->Layer(row_layer::kDecoration, 1);
    ASSERT_EQ(decorations.size(), 2U);
    EXPECT_EQ(CPoint(decorations[0].x, decorations[0].y), CPoint(102, 4));
    EXPECT_EQ(CPoint(decorations[1].x, decorations[1].y), CPoint(16, 22));
    // The cell's own text leads the text layer and shows the row's text.
    row_layer_list& texts = r->Layer(row_layer::kText, 1);
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_STREQ(static_cast<text_element*>(texts[0].element)->GetText(),
                 ItemText(r->GetRow()->data));
  };
  check("first fill");
  const size_t owned = r->OwnedCount();
  // Three scrolls of one row and one of 96 = 3 * 32 back end at row 0 again, after the line's
  // renderer has served another row in between.
  for (int32_t i = 0; i < 3; ++i) {
    list->ScrollBy(-32);
    Frame();
  }
  list->ScrollBy(96);
  Frame();
  ASSERT_EQ(Line(*list, 0), r);
  check("after refills");
  EXPECT_EQ(r->OwnedCount(), owned);
}

// A crest 21 pixels wide on pass 0, then the end.
std::unique_ptr<draw_element> ColumnRowCrestBuilder(row_ctrl_widget*, row_record*, int32_t,
                                                    int32_t index, CPoint* pen, uint32_t*) {
  if (index != 0) return nullptr;
  pen->x += 21;
  return std::make_unique<image_element>(29246);
}

TEST_F(ColumnRowTest, TheCellsTextStartsWhereTheBuildersLeftThePen) {
  items_.clear();
  auto* list = new column_list_widget(root_, 0, 0, kCellListWidth, 400, 0);
  list->SetColumnSimple(0, 0, 0, "A", 100, nullptr, &ItemText, &ItemKeyLess, nullptr);
  list->SetColumnSimple(1, 0, 0, "B", 100, nullptr, &ItemText, &ItemKeyLess, nullptr);
  list->Setup(0, row_style::kSingleSelect | row_style::kNoScrollBar);
  list->cell_builder = &ColumnRowCrestBuilder;
  for (int32_t i = 0; i < 3; ++i) items_.push_back({i, "row " + std::to_string(i), 0, i});
  for (sort_item& item : items_) list->AddRow(&item, 0);
  list->Initialize();
  Frame();
  column_row_renderer* r = Line(*list, 0);
  // Column 1's crest at its pen (102, 4); the text past it, on the row's top line.
  for (const int32_t column : {0, 1}) {
    SCOPED_TRACE(column);
    const row_layer_list& crests = r->Layer(row_layer::kDecoration, column);
    ASSERT_EQ(crests.size(), 1U);
    const row_layer_list& texts = r->Layer(row_layer::kText, column);
    ASSERT_EQ(texts.size(), 1U);
    // In column 1 the crest is at 102 and the text at 102 + 21 + 1 = 124. If the pen's advance
    // were lost, the text would start at 103, on top of the crest.
    EXPECT_EQ(texts[0].x, crests[0].x + 21 + 1) << "the text right of the crest (text flag 1)";
    EXPECT_EQ(texts[0].y, 0);
  }
}

}  // namespace
