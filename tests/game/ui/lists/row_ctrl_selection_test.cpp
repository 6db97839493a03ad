// The row list's selection and pointer input, scripted through the window's messages: single
// and weighed multi-selection, drag ranges, the selection lock, locking, the refusal sound,
// auto-scroll while the button is held above the rows, and the cursor row's announcement.
// Every case runs on a plain row list and on a two-column column list of the same metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/row_ctrl_widget.h"
#include "game/ui/lists/scrollbar.h"
#include "tests/game/ui/lists/plain_row_list.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
using row_list_test::plain_row_list;
using Journal = std::vector<std::string>;

// Which list a case drives.
enum class SelectionListKind { kPlain, kColumn };

// The text lives in one static buffer shared by both columns, so a returned pointer is good only
// until the next call.
const char* RowSelectionCellText(void* data) {
  static std::string text;
  text = std::to_string(*static_cast<int*>(data));
  return text.c_str();
}

// User data of one callback: where to write, under which name, and whether to add a row number.
struct RowSelectionNote {
  Journal* journal;
  const char* name;
  bool withRow;
};

// The number written is the list's cursor row at the moment of the callback, since the callback
// itself receives no row. The widget passed in has to be a row_ctrl_widget.
void NoteRowListCallback(void* user, widget* w) {
  const auto* note = static_cast<const RowSelectionNote*>(user);
  std::string line = note->name;
  if (note->withRow)
    line += "(" + std::to_string(static_cast<row_ctrl_widget*>(w)->GetCursorRow()) + ")";
  note->journal->push_back(line);
}

// Each case builds its list with MakeList, drives it with Down, MoveTo and Up, and then compares
// the flags on the rows, the journal and the host's recorded sounds. Cases address the list
// through the base class, so they read the same for both kinds.
class RowSelectionTest : public ToolkitFrameTest,
                         public ::testing::WithParamInterface<SelectionListKind> {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    root_ = MakeRoot();
  }
  // A 20-row list at (0, 0), 300 x 400, whose callbacks write the journal.
  row_ctrl_widget* MakeList(int32_t maxWeight, uint32_t style, int32_t rows = 20) {
    // The rows will point at these ints, so the vector gets its full size first and must not grow
    // afterwards. Row i carries the value i.
    values_.resize(size_t(rows));
    std::iota(values_.begin(), values_.end(), 0);
    if (GetParam() == SelectionListKind::kPlain) {
      // The list is created under root_ and not deleted by the case; it goes away with the root.
      auto* plain = new plain_row_list(root_, 0, 0, 300, 400);
      plain->Create(maxWeight, style);
      plain->AddPlainRows(values_);
      list_ = plain;
    } else {
      auto* columns = new column_list_widget(root_, 0, 0, 300, 400, 0);
      columns->SetColumnSimple(0, 0, 0, "n", 120, nullptr, &RowSelectionCellText, nullptr, nullptr);
      columns->SetColumnSimple(1, 0, 0, "m", 120, nullptr, &RowSelectionCellText, nullptr, nullptr);
      columns->Setup(maxWeight, style);
      // The loop variable is a reference so that &v is an address inside values_ and not that of a
      // loop copy, which tests later compare against.
      for (int& v : values_) columns->AddRow(&v, 0);
      list_ = columns;
    }
    // Hooked up before Initialize and the first frame, so the journal would also show a callback
    // fired during start-up. The indices have to match the order of notes_.
    list_->cb_select = {&NoteRowListCallback, &notes_[0]};
    list_->cb_deselect = {&NoteRowListCallback, &notes_[1]};
    list_->cb_selection_changed = {&NoteRowListCallback, &notes_[2]};
    list_->cb_release = {&NoteRowListCallback, &notes_[3]};
    list_->Initialize();
    // Initialize displays just the first page; this frame brings in the remaining rows, so that
    // indices up to rows - 1 can be used on return.
    Frame();
    return list_;
  }
  // One more row for the data, of the list's own kind.
  void AddRowOf(int* data) {
    // The two kinds take rows through different AddRow signatures: the plain list wants a finished
    // record, the column list only the data pointer.
    if (GetParam() == SelectionListKind::kPlain)
      list_->AddRow(new row_list_test::plain_row(data, {"twin"}));
    else
      static_cast<column_list_widget*>(list_)->AddRow(data, 0);
  }
  void Frame() {
    UpdateWidgets(0);
    DrawWidgets();
  }
  // The y of the middle of visible line `line`.
  static int32_t LineY(int32_t line) { return 32 + line * 32 + 14; }
  void Down(int32_t line) {
    PostMouse(win::WM_MOUSEMOVE, 40, LineY(line));
    PostMouse(win::WM_LBUTTONDOWN, 40, LineY(line), win::MK_LBUTTON);
    Pump();
  }
  // A move with the button held, which is what makes it part of a drag. It takes a raw y so that a
  // case can also leave the rows.
  void MoveTo(int32_t py) {
    PostMouse(win::WM_MOUSEMOVE, 40, py, win::MK_LBUTTON);
    Pump();
  }
  // Ends the drag and runs a frame, so checks that follow see the list after an update.
  void Up(int32_t line) {
    PostMouse(win::WM_LBUTTONUP, 40, LineY(line));
    Pump();
    Frame();
  }
  void ClickLine(int32_t line) {
    Down(line);
    Up(line);
  }
  // Row indices in ascending order, whatever order the rows were selected in.
  std::vector<int32_t> Selected() const {
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < list_->GetRowCount(); ++i)
      if (list_->GetRow(i)->IsSelected()) rows.push_back(i);
    return rows;
  }
  // The sounds of the calls since the last clear, without the cursor row's tick.
  std::vector<std::array<int32_t, 3>> PressSounds() const {
    std::vector<std::array<int32_t, 3>> calls;
    for (const auto& c : host_.soundCalls)
      if (c[0] != kRowHoverSound) calls.push_back(c);
    return calls;
  }
  // Marks are the drag's preview: they are set while the button is held and are gone once the
  // release has turned them into a selection.
  int32_t MarkedCount() const {
    int32_t n = 0;
    for (int32_t i = 0; i < list_->GetRowCount(); ++i) n += list_->GetRow(i)->IsMarked() ? 1 : 0;
    return n;
  }

  widget* root_ = nullptr;
  // The list made last by MakeList; the helpers use it, so MakeList has to come first in a case.
  row_ctrl_widget* list_ = nullptr;
  std::vector<int> values_;
  Journal journal_;
  // The notes keep the address of journal_, and the list's callbacks keep the addresses of the
  // notes. Only the first two add the cursor row.
  RowSelectionNote notes_[4] = {{&journal_, "select", true},
                                {&journal_, "deselect", true},
                                {&journal_, "selection_changed", false},
                                {&journal_, "release", false}};
};

TEST_P(RowSelectionTest, SingleSelectionMovesFromRowToRowWithEveryCallback) {
  MakeList(1, row_style::kSingleSelect);
  ClickLine(3);
  ClickLine(5);
  // The second click drops row 3 before it takes row 5, yet reports one selection_changed for the
  // pair; release comes last in both clicks.
  EXPECT_EQ(journal_, (Journal{"select(3)", "selection_changed", "release", "deselect(3)",
                               "select(5)", "selection_changed", "release"}));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{5}));
  EXPECT_EQ(list_->GetSelectedWeight(), 1);
  EXPECT_EQ(MarkedCount(), 0);
  EXPECT_EQ(host_.sounds.back(), kRowClickSound);
}

TEST_P(RowSelectionTest, AFullSelectionRefusesAPressWithTheRefusalSound) {
  MakeList(3, 0);
  // Three rows of weight 1 use up the maximum of 3, so the press on row 6 has no room left.
  for (int32_t i : {0, 1, 2}) list_->SetRowSelected(i, true, false);
  Frame();
  host_.soundCalls.clear();
  ClickLine(6);
  EXPECT_EQ(PressSounds(), (std::vector<std::array<int32_t, 3>>{{kRowRefusedSound, 0, 3}}));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(list_->GetSelectedWeight(), 3);
  // A press on a selected row is not refused.
  host_.soundCalls.clear();
  ClickLine(1);
  EXPECT_EQ(PressSounds(), (std::vector<std::array<int32_t, 3>>{{kRowClickSound, 0, 3}}));
  // The press toggled row 1 off, which needs no free weight.
  EXPECT_EQ(Selected(), (std::vector<int32_t>{0, 2}));
}

TEST_P(RowSelectionTest, ADragSelectsTheRangeAndADragFromASelectedRowDeselectsOnlySelectedOnes) {
  MakeList(20, 0);
  Down(2);
  MoveTo(LineY(4));
  MoveTo(LineY(5));
  // Rows 2 to 5 are marked, counting both ends; the second move extended the range of the first
  // instead of starting a new one.
  EXPECT_EQ(MarkedCount(), 4);
  Up(5);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(MarkedCount(), 0);

  // Row 4 is already selected, so this drag deselects. Its range is 4 to 8: rows 4 and 5 are
  // dropped, while 6 to 8 stay unselected rather than being toggled on.
  Down(4);
  MoveTo(LineY(8));
  Up(8);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 3}));
}

TEST_P(RowSelectionTest, AJumpToTheLastDragsLineStillMarksTheWholeRange) {
  MakeList(20, 0);
  Down(2);
  MoveTo(LineY(6));
  Up(6);
  // The next drag's first move lands on line 6 again, straight from its press.
  Down(9);
  MoveTo(LineY(6));
  // Rows 6 to 9, although no move touched 7 or 8. A list that compared this move with the last
  // line of the previous drag would see no change and leave only the pressed row marked.
  EXPECT_EQ(MarkedCount(), 4);
  Up(6);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_P(RowSelectionTest, AnchorOnlyRangesNeverLeaveTheAnchorRow) {
  MakeList(20, row_style::kAnchorOnly);
  Down(2);
  MoveTo(LineY(6));
  // With a range following the pointer this would be 5, for rows 2 to 6.
  EXPECT_EQ(MarkedCount(), 1);
  Up(6);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2}));
}

TEST_P(RowSelectionTest, TheSelectionLockMovesTheCursorAndReleasesButSelectsNothing) {
  MakeList(5, row_style::kSelectLock);
  ClickLine(4);
  EXPECT_EQ(journal_, (Journal{"release"}));
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(list_->GetCursorRow(), 4);
  // The lock also holds for direct calls, not just for the mouse: marking is refused with a result
  // of 0.
  EXPECT_EQ(list_->SetRowMarked(4, true), 0u);
}

TEST_P(RowSelectionTest, AdditiveMarkingSelectsEveryRowOfTheDragAgain) {
  MakeList(20, row_style::kAdditive);
  // This call is quiet, so the one select(3) counted below comes from the drag.
  list_->SetRowSelected(3, true, false);
  Down(2);
  MoveTo(LineY(4));
  Up(4);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 3, 4}));
  // Row 3 is selected (and announced) again; the capacity recount keeps the weight true.
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "select(3)"), 1);
  // Adding row 3's weight a second time would have given 4.
  EXPECT_EQ(list_->GetSelectedWeight(), 3);
}

TEST_P(RowSelectionTest, LockingASelectedRowFirstOnlyDeselectsIt) {
  MakeList(5, 0);
  // With false as the last argument nothing reaches the journal, which is why the expected journal
  // below begins with the deselection.
  list_->SetRowSelected(2, true, false);
  const uint32_t first = list_->SetRowLocked(2, true, true);
  // The result carries the flags from before the call: it still shows the row as selected,
  // although the row itself no longer is.
  EXPECT_NE(first & row_flag::kSelected, 0u);
  EXPECT_FALSE(list_->GetRow(2)->IsSelected());
  EXPECT_FALSE(list_->GetRow(2)->IsLocked());
  EXPECT_EQ(journal_, (Journal{"deselect(2)", "selection_changed"}));
  // The same call again, now on an unselected row, is the one that locks it.
  list_->SetRowLocked(2, true, true);
  EXPECT_TRUE(list_->GetRow(2)->IsLocked());
  EXPECT_EQ(list_->CountLocked(), 1);
  // A locked row refuses selection and a press on it plays the refusal sound.
  EXPECT_EQ(list_->SetRowSelected(2, true, true) & row_flag::kSelected, 0u);
  host_.soundCalls.clear();
  ClickLine(2);
  EXPECT_EQ(PressSounds(), (std::vector<std::array<int32_t, 3>>{{kRowRefusedSound, 0, 3}}));
  EXPECT_TRUE(Selected().empty());
  list_->SetRowLocked(2, false, false);
  EXPECT_FALSE(list_->GetRow(2)->IsLocked());
}

TEST_P(RowSelectionTest, TheThinFormsActOnEveryRowOfTheData) {
  MakeList(5, 0);
  // Gives the data of row 1 a second record, which becomes row 20 behind the original 0 to 19.
  AddRowOf(&values_[1]);
  // The result is the number of rows affected, here 1 and 20.
  EXPECT_EQ(list_->FocusRowsOfData(&values_[1], true, false), 2);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 20}));
  // Row 1 is deselected by this call; the selected bit in the result again tells its earlier
  // state. Acting by index, it leaves the twin at row 20 selected.
  EXPECT_EQ(list_->SelectRow(1, false, false) & row_flag::kSelected, row_flag::kSelected);
  // What this call changes is the lock flag: row 4 ends up locked and is not counted among the
  // selected data below.
  EXPECT_EQ(list_->SelectRowsOfData(&values_[4], true, false), 1);
  EXPECT_TRUE(list_->GetRow(4)->IsLocked());
  std::vector<void*> data;
  EXPECT_EQ(list_->GetSelectedData(data), 1);
  EXPECT_EQ(data[0], &values_[1]);
}

TEST_P(RowSelectionTest, SelectingARowOutOfViewScrollsItToTheTop) {
  MakeList(20, 0, 40);
  list_->SetRowSelected(20, true, false);
  // Row 20 starts at 640, within the largest offset of 40 * 32 - 372 = 908, so it can reach the
  // top line.
  EXPECT_EQ(list_->GetScrollOffset(), 20 * 32);
  EXPECT_EQ(list_->GetFirstRow(), 20);
  list_->SetRowSelected(39, true, false);
  // Row 39 starts at 1248, past the limit of 908, so the offset stops there and the row shows near
  // the bottom instead.
  EXPECT_EQ(list_->GetScrollOffset(), list_->GetMaxScrollOffset());
  // Row 40 is one past the end and is refused with 0.
  EXPECT_EQ(list_->SetRowSelected(40, true, false), 0u);
}

TEST_P(RowSelectionTest, HoldingTheButtonAboveTheRowsScrollsOneLinePerRepeatTick) {
  MakeList(20, 0, 40);
  list_->SetScrollOffset(10 * 32);
  Frame();
  Down(0);
  MoveTo(10);  // over the header band
  std::vector<int32_t> firstRows;
  // The first step needs the longer wait of 340 ms; after it, each 125 ms brings one more line.
  plat::os::AdvanceTestClockMs(340);
  TickUiTimers();
  firstRows.push_back(list_->GetFirstRow());
  for (int32_t tick = 0; tick < 3; ++tick) {
    plat::os::AdvanceTestClockMs(125);
    TickUiTimers();
    firstRows.push_back(list_->GetFirstRow());
  }
  EXPECT_EQ(firstRows, (std::vector<int32_t>{9, 8, 7, 6}));
  EXPECT_EQ(list_->GetCursorRow(), 6);  // the cursor bar follows to the top line
  PostMouse(win::WM_LBUTTONUP, 40, 10);
  Pump();
  // The range runs from the anchor, row 10, to the row scrolled to the top, row 6. Releasing over
  // the header still completes the drag.
  EXPECT_EQ(Selected(), (std::vector<int32_t>{6, 7, 8, 9, 10}));
}

TEST_P(RowSelectionTest, TheCursorRowIsAnnouncedAgainAfterThePointerLeavesAndComesBack) {
  MakeList(5, 0);
  int32_t hovers = 0;
  list_->cb_hover = {[](void* user, widget*) { ++*static_cast<int32_t*>(user); }, &hovers};
  PostMouse(win::WM_MOUSEMOVE, 40, LineY(2));
  Pump();
  PostMouse(win::WM_MOUSEMOVE, 40, LineY(2) + 3);
  Pump();
  EXPECT_EQ(hovers, 1);
  EXPECT_EQ(std::count(host_.sounds.begin(), host_.sounds.end(), kRowHoverSound), 1);
  // A point outside the 300 x 400 list, which makes the list forget what it last announced.
  PostMouse(win::WM_MOUSEMOVE, 600, 600);
  Pump();
  PostMouse(win::WM_MOUSEMOVE, 40, LineY(2));
  Pump();
  EXPECT_EQ(hovers, 2);
  EXPECT_EQ(std::count(host_.sounds.begin(), host_.sounds.end(), kRowHoverSound), 2);
  EXPECT_EQ(list_->GetCursorRow(), 2);
  EXPECT_EQ(list_->GetHoverRow(), 2);
}

TEST_P(RowSelectionTest, TheWheelScrollsALinePerNotchAndTheCursorFollowsTheRowsUnderIt) {
  MakeList(5, 0, 40);
  const auto wheel = [this](int32_t delta, uint32_t keys) {
    PostMouse(win::WM_MOUSEMOVE, 40, LineY(3));
    // The signed delta goes into the high word and the keys into the low one. The mask keeps the
    // sign bits of a negative delta out of the shift: -120 becomes 0xFF88.
    win::PostMessage(app_->GetWindow(), win::WM_MOUSEWHEEL,
                     win::WPARAM((uint32_t(delta & 0xFFFF) << 16) | keys), PackPoint(40, LineY(3)));
    Pump();
  };
  wheel(-120, 0);
  EXPECT_EQ(list_->GetFirstRow(), 1);
  EXPECT_EQ(list_->GetCursorRow(), 4);
  wheel(-240, 0);
  EXPECT_EQ(list_->GetFirstRow(), 3);
  EXPECT_EQ(list_->GetCursorRow(), 6);
  wheel(120, 0);
  EXPECT_EQ(list_->GetFirstRow(), 2);
  wheel(60, 0);
  // Half a notch does not move the rows.
  EXPECT_EQ(list_->GetFirstRow(), 2);
  wheel(-120, 0x4);  // with Shift the rows stay
  EXPECT_EQ(list_->GetFirstRow(), 2);
  Frame();
  // A row keeps the ring slot given by its index modulo the 12 renderers, so row 2 on the top line
  // is drawn by slot 2, not slot 0.
  EXPECT_EQ(list_->GetRenderer((2 + 0) % 12)->GetRow(), list_->GetRow(2));
}

TEST_P(RowSelectionTest, MaximumWeightZeroLetsTheMouseSelectNothing) {
  MakeList(0, 0);
  ClickLine(1);
  EXPECT_TRUE(Selected().empty());
  // The click still reports its release, but nothing else.
  EXPECT_EQ(journal_, (Journal{"release"}));
}

}  // namespace

namespace {

TEST_P(RowSelectionTest, ReleasingTheListsOwnThumbOverTheRowsChangesNothingInTheList) {
  MakeList(20, 0, 60);
  scrollbar* bar = list_->GetScrollBar();
  ASSERT_NE(bar, nullptr);
  const CPoint at = bar->GetAbsolutePosition();
  // Four pixels below the thumb's top edge, so that the press grabs the thumb and not the track.
  const int32_t thumbY = at.y + bar->GetThumb()->y + 4;
  PostMouse(win::WM_MOUSEMOVE, at.x + 8, thumbY);
  PostMouse(win::WM_LBUTTONDOWN, at.x + 8, thumbY, win::MK_LBUTTON);
  Pump();
  ASSERT_TRUE(bar->IsDragging());
  // The first move records the drag's origin, the next one moves the thumb over the rows.
  PostMouse(win::WM_MOUSEMOVE, at.x + 8, thumbY + 1, win::MK_LBUTTON);
  PostMouse(win::WM_MOUSEMOVE, 100, thumbY + 60, win::MK_LBUTTON);
  PostMouse(win::WM_LBUTTONUP, 100, thumbY + 60);
  Pump();
  Frame();
  EXPECT_GT(list_->GetScrollOffset(), 0);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(MarkedCount(), 0);
  // Not even a release is reported: the button went up over the rows, but the press belonged to
  // the bar.
  EXPECT_TRUE(journal_.empty());
}

TEST_P(RowSelectionTest, ARowWhoseWeightNoLongerFitsIsGreyedAndRefused) {
  MakeList(3, 0);
  // Rows 0 and 1 use 2 of the 3 units. Row 3 with weight 1 still fits into the rest, while row 4
  // with weight 2 does not.
  list_->SetWeightOfData(&values_[4], 2);
  list_->SetRowSelected(0, true, false);
  list_->SetRowSelected(1, true, false);
  Frame();
  EXPECT_FALSE(list_->GetRenderer(3)->IsGreyed());
  EXPECT_TRUE(list_->GetRenderer(4)->IsGreyed());
  // A selected row already has its share of the weight and stays ungreyed.
  EXPECT_FALSE(list_->GetRenderer(0)->IsGreyed());
  EXPECT_EQ(list_->SetRowSelected(4, true, true) & row_flag::kSelected, 0u);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{0, 1}));
  list_->SetRowSelected(3, true, false);
  Frame();
  // The weight is now 3 of 3, so even rows of weight 1 are greyed. Slots equal row indices here
  // because the list has not scrolled.
  for (int32_t slot : {5, 6, 7}) EXPECT_TRUE(list_->GetRenderer(slot)->IsGreyed()) << slot;
}

TEST_P(RowSelectionTest, QueriesReadTheSelectionInRecordAndDisplayOrder) {
  MakeList(5, 0);
  list_->SetRowSelected(3, true, false);
  list_->SetRowSelected(1, true, false);
  EXPECT_EQ(list_->GetFirstSelectedIndex(), 1);
  std::vector<void*> data;
  EXPECT_EQ(list_->GetSelectedDataInOrder(data), 2);
  // Row 3 was selected first, but the result follows the order of the rows.
  EXPECT_EQ(data, (std::vector<void*>{&values_[1], &values_[3]}));
  // Away from the rows the current data is the first selected record's.
  PostMouse(win::WM_MOUSEMOVE, 600, 600);
  Pump();
  EXPECT_EQ(list_->GetCurrentData(), &values_[1]);
  PostMouse(win::WM_MOUSEMOVE, 40, LineY(4));
  Pump();
  // Over a row, its data wins, even though row 4 is not selected.
  EXPECT_EQ(list_->GetCurrentData(), &values_[4]);
  list_->SetRowSelected(1, false, false);
  list_->SetRowSelected(3, false, false);
  EXPECT_EQ(list_->GetFirstSelectedIndex(), -1);
}

}  // namespace

namespace {

INSTANTIATE_TEST_SUITE_P(PlainAndColumnLists, RowSelectionTest,
                         ::testing::Values(SelectionListKind::kPlain, SelectionListKind::kColumn),
                         [](const ::testing::TestParamInfo<SelectionListKind>& info) {
                           // The returned word becomes part of each test's name, so it has to be
                           // unique and made of letters, digits or underscores.
                           return info.param == SelectionListKind::kPlain ? "Plain" : "Column";
                         });

}  // namespace
