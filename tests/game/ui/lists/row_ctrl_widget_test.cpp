// The row list: metrics and hit codes, scrolling and its clamps, when added rows show, the
// renderer ring, the record lifecycle (destroy callbacks, hand-over and draining), the
// admission filter, and lines that have no renderer.
#include "game/ui/lists/row_ctrl_widget.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "game/ui/elements/bar_element.h"
#include "game/ui/lists/scrollbar.h"
#include "tests/game/ui/lists/plain_row_list.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
using row_list_test::plain_row;
using row_list_test::plain_row_list;

// Lists are created under root_ and normally deleted with it, after the test body has ended.
// Anything local that a list calls back into must therefore be detached before the body returns.
class RowListTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    root_ = MakeRoot();
  }
  // A list at (0, 0), 300 x 400 (page height 372, 12 lines) with `rows` rows, created,
  // initialized and taken through one frame.
  plain_row_list* MakeList(int32_t rows, uint32_t style = 0, int32_t maxWeight = 0) {
    // Rows point into values_, so it is sized before they are added. Row i has the value i and the
    // texts "r<i>" and "<i>".
    values_.resize(size_t(rows));
    std::iota(values_.begin(), values_.end(), 0);
    auto* list = new plain_row_list(root_, 0, 0, 300, 400);
    list->Create(maxWeight, style);
    list->AddPlainRows(values_);
    list->Initialize();
    Frame();
    return list;
  }
  void Frame() {
    UpdateWidgets(0);
    DrawWidgets();
  }
  // Line i's row through the ring: the renderer of slot (first row + i) mod n.
  static const row_record* DrawnRow(const plain_row_list& list, int32_t line) {
    const int32_t n = list.GetRendererCount();
    const row_renderer* r = list.GetRenderer((list.GetFirstRow() + line) % n);
    return r != nullptr ? r->GetRow() : nullptr;
  }

  widget* root_ = nullptr;
  std::vector<int> values_;
};

TEST_F(RowListTest, MetricsOfPitch32Height28Header32View400) {
  plain_row_list* list = MakeList(50);
  // 372 is the height of 400 less the 32 of the header, plus the 4 by which the pitch exceeds the
  // drawing height. Eleven full lines take 352 of it, so a twelfth is partly visible.
  EXPECT_EQ(list->GetPageHeight(), 372);
  EXPECT_EQ(list->GetVisibleRowCount(), 12);
  EXPECT_EQ(list->GetMaxScrollOffset(), 50 * 32 - 372);
  // The scroll bar takes 20 of the 300 pixels.
  EXPECT_EQ(list->GetRowWidth(), 280);
  EXPECT_EQ(list->GetRendererCount(), 12);
  list->SetScrollOffset(100000);
  EXPECT_EQ(list->GetScrollOffset(), 50 * 32 - 372);
  // The largest offset is 1228, and 1228 / 32 rounds down to row 38.
  EXPECT_EQ(list->GetFirstRow(), (50 * 32 - 372) / 32);
}

TEST_F(RowListTest, HitCodesOverTheBarTheHeaderBelowAndOnLines) {
  plain_row_list* list = MakeList(50);
  struct Case {
    int32_t x, y, hit;
  };
  for (const Case c :
       {Case{285, 100, row_hit::kOutside}, Case{-1, 100, row_hit::kOutside},
        Case{10, 31, row_hit::kAbove}, Case{10, 32, 0}, Case{10, 63, 0}, Case{10, 64, 1},
        Case{10, 399, 11}, Case{10, 400, 11}, Case{10, 401, row_hit::kBelow}})
    EXPECT_EQ(list->HitTestRow(CPoint(c.x, c.y)), c.hit) << c.x << "," << c.y;
  list->SetScrollOffset(40);  // 8 pixels into the second row
  EXPECT_EQ(list->HitTestRow(CPoint(10, 32)), 0);
  EXPECT_EQ(list->HitTestRow(CPoint(10, 32 + 24)), 1);
}

TEST_F(RowListTest, LinesAtOrPastTheVisibleCountGiveTheLastVisibleRow) {
  plain_row_list* list = MakeList(50);
  list->SetScrollOffset(64);
  ASSERT_EQ(list->GetFirstRow(), 2);
  // A line above the first gives the first row, just as one past the end gives the last visible
  // row.
  EXPECT_EQ(list->LineToRow(-3), 2);
  EXPECT_EQ(list->LineToRow(0), 2);
  EXPECT_EQ(list->LineToRow(11), 13);
  EXPECT_EQ(list->LineToRow(12), 13);
  EXPECT_EQ(list->LineToRow(13), 13);
  EXPECT_EQ(list->RowToLine(13), 11);
  // The reverse mapping does not clamp: a row out of view gives -1.
  EXPECT_EQ(list->RowToLine(14), -1);
  EXPECT_EQ(list->RowToLine(1), -1);
}

TEST_F(RowListTest, RestoringAnOffsetSnapsItToAWholeLineWithoutRebuilding) {
  plain_row_list* list = MakeList(50);
  const int32_t created = list->created;
  list->RestoreScrollOffset(100, 4);
  // 100 / 32 is 3 whole lines, or 96; the 4 pixels left over are dropped.
  EXPECT_EQ(list->GetScrollOffset(), 96);
  EXPECT_EQ(list->GetFirstRow(), 3);
  EXPECT_EQ(list->GetHoverRow(), 4);
  EXPECT_EQ(list->created, created);
  list->SetScrollState(-20, 0);
  EXPECT_EQ(list->GetScrollOffset(), 0);
}

TEST_F(RowListTest, AListShorterThanItsViewNeverScrolls) {
  for (uint32_t style : {0u, row_style::kNoScrollBar}) {
    plain_row_list* list = MakeList(5, style);
    EXPECT_EQ(list->GetMaxScrollOffset(), 0);
    // A negative distance scrolls towards the end of the list. Five rows take 160 pixels of a 372
    // page, so neither direction may move them.
    list->ScrollBy(-64);
    EXPECT_EQ(list->GetScrollOffset(), 0);
    list->SetScrollOffset(50);
    EXPECT_EQ(list->GetScrollOffset(), 0);
    list->ScrollBy(64);
    EXPECT_EQ(list->GetScrollOffset(), 0);
    // Deleted here so that the next round starts with no other list under the root.
    delete list;
  }
}

TEST_F(RowListTest, WithoutABarRowsTakeTheFullWidthAndScrollingMovesTheOffset) {
  plain_row_list* list = MakeList(50, row_style::kNoScrollBar);
  EXPECT_EQ(list->GetScrollBar(), nullptr);
  EXPECT_EQ(list->GetRowWidth(), 300);
  list->ScrollBy(-40);
  EXPECT_EQ(list->GetScrollOffset(), 40);
  EXPECT_EQ(list->GetFirstRow(), 1);
}

TEST_F(RowListTest, ScrollingByWholeLinesWithoutABarKeepsTheRing) {
  plain_row_list* list = MakeList(50, row_style::kNoScrollBar);
  const int32_t created = list->created;
  for (int32_t step = 0; step < 5; ++step) {
    list->ScrollBy(-32);
    Frame();
    // Checks all 12 lines after each step, since a slot left unbound would show only on the line
    // that has just come into view.
    for (int32_t line = 0; line < 12; ++line)
      ASSERT_EQ(DrawnRow(*list, line), list->GetRow(list->GetFirstRow() + line)) << line;
  }
  EXPECT_EQ(list->GetFirstRow(), 5);
  // Five steps passed without a new renderer; the existing ones were bound to other rows.
  EXPECT_EQ(list->created, created);
}

TEST_F(RowListTest, AOnePixelBarScrollRebuildsTheRenderers) {
  plain_row_list* list = MakeList(50);
  const int32_t created = list->created;
  list->ScrollBy(-1);
  EXPECT_EQ(list->GetScrollOffset(), 1);
  // With a bar, even one pixel replaces the whole ring of 12, unlike the scrolling without a bar
  // above.
  EXPECT_EQ(list->created, created + 12);
  Frame();
  EXPECT_EQ(DrawnRow(*list, 0), list->GetRow(0));
}

TEST_F(RowListTest, AnAddedRecordShowsAfterTheNextUpdateOrIndexOperation) {
  plain_row_list* list = MakeList(3);
  int extra[2] = {100, 101};
  list->AddRow(new plain_row(&extra[0], {"x"}));
  // The new record is stored but not yet displayed, so the two counts differ until the next
  // update.
  EXPECT_EQ(list->GetRowCount(), 3);
  EXPECT_EQ(list->GetRecordCount(), 4);
  list->Update();
  EXPECT_EQ(list->GetRowCount(), 4);
  list->AddRow(new plain_row(&extra[1], {"y"}));
  EXPECT_EQ(list->GetRowCount(), 4);
  // The lookup first takes in the waiting record, which is why it finds index 4 and the row count
  // grows without an Update.
  EXPECT_EQ(list->IndexOfData(&extra[1]), 4);
  EXPECT_EQ(list->GetRowCount(), 5);
}

TEST_F(RowListTest, InitializeShowsTheFirstPageAndTheRestFollows) {
  // Built by hand instead of with MakeList, whose frame would hide the state between Initialize
  // and the first update. The values stay 0, as only counts are checked.
  values_.resize(40);
  auto* list = new plain_row_list(root_, 0, 0, 300, 400);
  list->Create(0, 0);
  list->AddPlainRows(values_);
  list->Initialize();
  // One page of 12 lines; the other 28 rows wait for the update.
  EXPECT_EQ(list->GetRowCount(), 12);
  list->Update();
  EXPECT_EQ(list->GetRowCount(), 40);
}

TEST_F(RowListTest, InsertingBeforeADisplayedRowShowsAtOnce) {
  plain_row_list* list = MakeList(4);
  int extra = 50;
  list->InsertRowBefore(&values_[2], new plain_row(&extra, {"new"}));
  // No Update is needed: the row takes index 2 at once and pushes the old one to 3.
  EXPECT_EQ(list->GetRowData(2), &extra);
  EXPECT_EQ(list->GetRowData(3), &values_[2]);
  EXPECT_EQ(list->GetRecordCount(), 5);
  int stray = 0;
  list->InsertRowBefore(&stray, new plain_row(&extra, {"lost"}));
  // No row has the address of stray, so there is no place to insert and the record is not added.
  EXPECT_EQ(list->GetRecordCount(), 5);
}

// The journal of on_row_destroyed while a test watches it (the lists outlive the tests'
// bodies: the fixture deletes them with the root).
std::vector<void*>* g_destroyed = nullptr;
// The callback receives just the row's data, so the journal has to be reached through a global.
void NoteRowDestroyed(void* data) {
  if (g_destroyed != nullptr) g_destroyed->push_back(data);
}

TEST_F(RowListTest, ResetAnnouncesEveryRecordOnceAndSilentClearsNone) {
  std::vector<void*> destroyed;
  g_destroyed = &destroyed;
  plain_row_list* list = MakeList(15);
  list->on_row_destroyed = &NoteRowDestroyed;
  list->AddRow(new plain_row(&values_[0], {"pending"}));  // not yet displayed
  list->Reset();
  // The 15 displayed rows and the one still waiting.
  EXPECT_EQ(destroyed.size(), 16u);
  // Row 3 is a good probe because its data belongs to one record; that of row 0 is shared with the
  // waiting one.
  EXPECT_EQ(std::count(destroyed.begin(), destroyed.end(), &values_[3]), 1);
  EXPECT_EQ(list->GetRecordCount(), 0);
  EXPECT_EQ(list->GetScrollBar(), nullptr);

  destroyed.clear();
  list->AddPlainRows(values_);
  // Passing true makes the clearing silent, so the second set of 15 rows leaves the journal empty.
  list->Clear(true);
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(list->GetRecordCount(), 0);
  // The list is still alive here and dies with the root; its callback must not write into a vector
  // that has gone out of scope.
  g_destroyed = nullptr;
}

TEST_F(RowListTest, RemovingRowsAnnouncesThemAndKeepsTheOthers) {
  std::vector<void*> destroyed;
  g_destroyed = &destroyed;
  plain_row_list* list = MakeList(6);
  list->on_row_destroyed = &NoteRowDestroyed;
  list->AddRow(new plain_row(&values_[1], {"twin"}));
  // Removes every record of the data, including the twin that has not been displayed yet.
  list->RemoveRowsOfData(&values_[1]);
  EXPECT_EQ(destroyed, (std::vector<void*>{&values_[1], &values_[1]}));
  list->RemoveRowAt(0);
  // An index past the end is ignored: 7 records less the two twins and row 0 leave 4.
  list->RemoveRowAt(99);
  EXPECT_EQ(list->GetRecordCount(), 4);
  EXPECT_EQ(list->GetRowData(0), &values_[2]);
  g_destroyed = nullptr;
}

TEST_F(RowListTest, AHiddenSourceFreesItsRecordsTenPerFrameAfterAHandOver) {
  std::vector<void*> destroyed;
  g_destroyed = &destroyed;
  plain_row_list* source = MakeList(35);
  source->on_row_destroyed = &NoteRowDestroyed;
  // Set directly on the flags, because this list has a maximum weight of 0. The flag has to
  // survive the hand-over.
  source->GetRow(4)->flags |= row_flag::kSelected;
  auto* target = new plain_row_list(root_, 0, 0, 300, 400);
  target->Create(5, 0);
  target->Initialize();
  EXPECT_TRUE(target->CopyRowsFrom(*source));
  EXPECT_EQ(target->GetRecordCount(), 35);
  EXPECT_TRUE(target->GetRow(4)->IsSelected());
  source->SetDrainEnabled(true);
  // The draining checked below happens with the list hidden and draining enabled.
  source->SetHidden(true);
  std::vector<int32_t> counts;
  for (int32_t frame = 0; frame < 5; ++frame) {
    Frame();
    counts.push_back(source->GetRecordCount());
  }
  // Each frame frees at most ten records: 35, 25, 15, 5, and then the last five.
  EXPECT_EQ(counts, (std::vector<int32_t>{25, 15, 5, 0, 0}));
  EXPECT_FALSE(source->IsDrainPending());
  // Draining is silent, since the target's rows still use the same data and an owner told of its
  // destruction might free it.
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(target->GetRecordCount(), 35);
  g_destroyed = nullptr;
}

TEST_F(RowListTest, LinesWithoutRendererAreSkippedInEveryPass) {
  values_.resize(30);
  auto* list = new plain_row_list(root_, 0, 0, 300, 400);
  // Has to be set before Create and Initialize, so that no renderer is made at all.
  list->no_renderers = true;
  list->Create(3, row_style::kAdditive);
  list->AddPlainRows(values_);
  list->Initialize();
  for (int32_t frame = 0; frame < 3; ++frame) Frame();
  // The ring keeps its 12 slots, each of them null, so code that walks it must test each one.
  EXPECT_EQ(list->GetRendererCount(), 12);
  EXPECT_EQ(list->GetRenderer(0), nullptr);
  list->ScrollBy(-45);
  list->SetRowSelected(3, true, true);
  list->MoveBy(CPoint(1, 1), true);
  list->SetAlpha(64);
  list->RemoveRowAt(2);
  Frame();
  const int32_t clicked = list->LineToRow(5);
  Click(20, 1 + 32 + 5 * 32 + 4);
  Frame();
  // Looked up by data because removing row 2 has moved this row from index 3 to 2.
  EXPECT_TRUE(list->GetRow(list->IndexOfData(&values_[3]))->IsSelected());
  EXPECT_TRUE(list->GetRow(clicked)->IsSelected());
  EXPECT_EQ(list->GetSelectedWeight(), 2);
}

TEST_F(RowListTest, TheFilterAdmitsRowsWhoseKeyAndCellContainTheText) {
  plain_row_list* list = MakeList(12);
  list->SetFilterText("=1");  // "=1", "=10", "=11" in column 1; "r1".. in column 0 has no '='
  list->Update();
  EXPECT_EQ(list->GetRowCount(), 3);
  // The filter affects only what is displayed; all 12 records stay in the list.
  EXPECT_EQ(list->GetRecordCount(), 12);
  list->SetFilterText(nullptr);
  list->Update();
  EXPECT_EQ(list->GetRowCount(), 12);
}

TEST_F(RowListTest, AFilterTextLongerThanTheScratchBufferIsCutOnAWholeCharacter) {
  values_.resize(1);
  auto* list = new plain_row_list(root_, 0, 0, 300, 400, 1);
  list->Create(0, row_style::kNoScrollBar);
  list->Initialize();
  // "=" then 2,045 ASCII bytes and a double-byte character that the 2,048-byte buffer cuts.
  std::string cell(2045, 'a');
  // The equals sign, the letters and this pair come to 1 + 2,045 + 2 = 2,048 bytes, which leaves
  // no room for a terminating zero. The pair has to go as a whole.
  cell += "\x82\xA0";
  list->AddRow(new plain_row(&values_[0], {cell}));
  std::string filter(2045, 'a');
  filter += "\x82";
  list->SetFilterText(filter.c_str());
  list->Update();
  EXPECT_EQ(list->GetRowCount(), 0);  // the lead byte alone never matches half a character
  // All the letters fit in front of the cut, so a filter made of them alone still finds the row.
  list->SetFilterText(std::string(2045, 'a').c_str());
  list->Update();
  EXPECT_EQ(list->GetRowCount(), 1);
}

}  // namespace

namespace {

// Records the passes the list runs on its renderers: the layers drawn by slot, and the slot
// laid out as the cursor line.
class PassLogRenderer : public row_list_test::plain_renderer {
 public:
  PassLogRenderer(int32_t* populates, int32_t slot, std::vector<std::string>* log)
      : plain_renderer(populates), slot_(slot), log_(log) {}
  // Logged before the base class draws, so the log has the order in which the list asks for the
  // layers.
  void DrawLayer(row_ctrl_widget& list, int32_t layer) override {
    log_->push_back("draw " + std::to_string(layer) + " " + std::to_string(slot_));
    plain_renderer::DrawLayer(list, layer);
  }
  void Layout(row_ctrl_widget& list, const CRect& clip, bool cursor) override {
    if (cursor) log_->push_back("cursor " + std::to_string(slot_));
    lastClip = clip;
    plain_renderer::Layout(list, clip, cursor);
  }
  // Holds the clip of the latest Layout call, whether or not the line was the cursor line.
  CRect lastClip{0, 0, 0, 0};

 private:
  int32_t slot_;
  std::vector<std::string>* log_;
};

class PassLogList : public plain_row_list {
 public:
  PassLogList(widget* parent, std::vector<std::string>* log)
      : plain_row_list(parent, 10, 20, 300, 120), log_(log) {}
  std::unique_ptr<row_renderer> CreateRenderer() override {
    ++created;
    // The slot number is the running count of renderers, which matches the ring only until the
    // first rebuild; after one, the numbers would go on from 3.
    return std::make_unique<PassLogRenderer>(&populates, created - 1, log_);
  }

 private:
  std::vector<std::string>* log_;
};

TEST_F(RowListTest, EveryFrameIsDrawnBeforeAnyTextAndOnlyTheHoveredLineIsTheCursorLine) {
  std::vector<std::string> log;
  values_.resize(10);
  auto* list = new PassLogList(root_, &log);
  list->Create(0, 0);  // page height 92: three lines
  list->AddPlainRows(values_);
  list->Initialize();
  Frame();
  ASSERT_EQ(list->GetVisibleRowCount(), 3);
  PostMouse(win::WM_MOUSEMOVE, 40, 20 + 32 + 32 + 5);  // line 1
  Pump();
  // Drops the entries of the first frame, so the log holds exactly one frame.
  log.clear();
  Frame();
  // Each layer is drawn for all slots before the next layer starts. Drawing line by line would let
  // the frame of one line cover the text of the line above it.
  EXPECT_EQ(log,
            (std::vector<std::string>{"cursor 1", "draw -1 0", "draw -1 1", "draw -1 2", "draw 5 0",
                                      "draw 5 1", "draw 5 2", "draw 6 0", "draw 6 1", "draw 6 2",
                                      "draw 7 0", "draw 7 1", "draw 7 2"}));
  // Each line is clipped to its own band inside the content rectangle.
  const auto* second = static_cast<const PassLogRenderer*>(list->GetRenderer(1));
  // In screen coordinates: the list's x of 10 plus the row width of 280, and y from 84 to 116.
  EXPECT_EQ(second->lastClip, CRect(10, 20 + 32 + 32, 10 + 280, 20 + 32 + 64));
  const auto* third = static_cast<const PassLogRenderer*>(list->GetRenderer(2));
  // The third line is cut at the list's bottom edge, y = 140, so 24 of its 32 pixels remain.
  EXPECT_EQ(third->lastClip, CRect(10, 20 + 32 + 64, 10 + 280, 20 + 120));
  ASSERT_NE(list->GetCursorBar(), nullptr);
  // The cursor bar starts 2 pixels above its line: 84 - 2 = 82.
  EXPECT_EQ(list->GetCursorBar()->GetY(), float(20 + 32 + 32 - 2));
}

TEST_F(RowListTest, ResizingToAnotherLineCountRebuildsTheRing) {
  plain_row_list* list = MakeList(30);
  const int32_t created = list->created;
  // The page grows to 382 pixels, still short of twelve full lines, so the ring can stay.
  list->SetSize(300, 410);  // still 12 lines
  EXPECT_EQ(list->created, created);
  list->SetSize(300, 200);
  // A page of 172 pixels holds five full lines and part of a sixth.
  EXPECT_EQ(list->GetVisibleRowCount(), 6);
  EXPECT_EQ(list->GetRendererCount(), 6);
  EXPECT_EQ(list->created, created + 6);
  EXPECT_EQ(list->GetScrollBar()->height, 200 - 32);
}

}  // namespace

namespace {

// A list whose records live in its own array, appended to the displayed rows directly; its
// deletion hook only unbinds them.
class OwnStoreList : public plain_row_list {
 public:
  explicit OwnStoreList(widget* parent) : plain_row_list(parent, 0, 0, 300, 400) {
    for (size_t i = 0; i < store.size(); ++i)
      store[i] = std::make_unique<plain_row>(nullptr, std::vector<std::string>{"e"});
  }
  // Resets while store and this class's DestroyRow still exist. In the base destructor the array
  // would already be gone, and a virtual call would no longer arrive here.
  ~OwnStoreList() override { Reset(); }
  // Must not delete the record, because store owns it. Each renderer showing it is unbound so that
  // none keeps drawing a removed row.
  void DestroyRow(row_record* record, bool silent) override {
    static_cast<void>(silent);
    ++destroyed;
    for (int32_t i = 0; i < GetRendererCount(); ++i)
      if (row_renderer* r = GetRenderer(i); r != nullptr && r->GetRow() == record)
        r->BindRow(nullptr, *this);
  }
  // Goes round AddRow and puts a raw pointer straight among the displayed rows. The index has to
  // be below 4, and a record should be appended only while it is not displayed.
  void Append(size_t i, void* rowData) {
    store[i]->data = rowData;
    DisplayedRows().push_back(store[i].get());
    ClearFilterDirty();
    RequestRecount();
  }
  std::array<std::unique_ptr<plain_row>, 4> store;
  int32_t destroyed = 0;
};

TEST_F(RowListTest, RemovalPathsGoThroughTheDeletionHookAndForgetRowsOnlyDisplayed) {
  auto* list = new OwnStoreList(root_);
  list->Create(0, 0);
  list->Initialize();
  int data[4] = {};
  for (size_t i = 0; i < 4; ++i) list->Append(i, &data[i]);
  Frame();
  ASSERT_EQ(list->GetRowCount(), 4);
  EXPECT_EQ(list->GetRenderer(1)->GetRow(), list->store[1].get());
  list->RemoveRowAt(1);
  list->RemoveRowsOfData(&data[3]);
  // One call by index and one by data, each passing exactly one record to the hook.
  EXPECT_EQ(list->destroyed, 2);
  EXPECT_EQ(list->GetRowCount(), 2);
  Frame();
  list->Reset();  // the displayed entries are forgotten, not freed
  EXPECT_EQ(list->GetRowCount(), 0);
  EXPECT_EQ(list->destroyed, 2);
  // Reading the texts shows that the records outlived the Reset; freed ones could not be read
  // here.
  for (const auto& entry : list->store) EXPECT_STREQ(entry->GetColumnText(0), "e");
  list->Append(0, &data[0]);
  Frame();
  // Deleted with a row still displayed, so that the destructor's own Reset has something to
  // forget.
  delete list;
}

}  // namespace
