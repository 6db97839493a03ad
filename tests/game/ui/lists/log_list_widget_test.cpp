// The log list: the ring of entries and its reuse, the view following the newest line, the
// text offset beside an icon, lists without a bar, no hover after a restart, and the row-list
// removal paths leaving the ring alone.
#include "game/ui/lists/log_list_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/lists/scrollbar.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;

// Drives a log list through added entries, removals and restarts, then reads back both the rows
// and the renderers that draw them. Entries live in a fixed ring and rows point straight into it,
// so a write past the capacity reuses a slot that a row may still show. Tests that look at
// renderers or scrolling run Frame first, since lines are brought up to date there and not when an
// entry is added.
constexpr int32_t kLogIcon = 31000;

// The panel's part: row height 18, an icon for every entry whose data is set.
class test_log_list : public log_list_widget {
 public:
  using log_list_widget::log_list_widget;
  int32_t GetRowHeight() const override { return 18; }
  int32_t GetHeaderBarHeight() const override { return 0; }
  // The icon id lies in the mounted range 30923..31402, so the catalogue holds a picture for it.
  int32_t IconForData(void* data) override { return data != nullptr ? kLogIcon : -1; }
};

class LogListTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    ASSERT_TRUE(pictures_.Mount([](int32_t) { return 0xFF808080u; }));
    root_ = MakeRoot();
  }
  // The widgets give their pictures back before the catalogue goes.
  void TearDown() override {
    ShutdownWidgets();
    pictures_.Unmount();
    ToolkitFrameTest::TearDown();
  }
  // 200 x 100 at (10, 10): six lines.
  test_log_list* MakeList(int32_t capacity, uint32_t style = 0) {
    // The style reaches the list through Restart, which runs before Initialize.
    auto* list = new test_log_list(root_, 10, 10, 200, 100, capacity);
    list->Restart(style);
    list->Initialize();
    return list;
  }
  void Frame() {
    UpdateWidgets(0);
    DrawWidgets();
  }
  static std::vector<std::string> Shown(const log_list_widget& list) {
    std::vector<std::string> texts;
    // Walks the rows and not the renderers, so lines scrolled out of view are included.
    for (int32_t i = 0; i < list.GetRowCount(); ++i)
      texts.push_back(list.GetRow(i)->GetColumnText(0));
    return texts;
  }
  static log_row_renderer* Line(const log_list_widget& list, int32_t line) {
    return static_cast<log_row_renderer*>(
        list.GetRenderer((list.GetFirstRow() + line) % list.GetRendererCount()));
  }

  list_pictures::mounted_list_pictures pictures_;
  widget* root_ = nullptr;
  // Only its address is used, as data that is not null and so brings an icon.
  int marker_ = 0;
};

// Entry i lands in slot i % 3: e3 overwrites e0 in slot 0 and e4 overwrites e1 in slot 1, while e2
// stays in slot 2. Rows run from oldest to newest, so they map to slots 2, 0, 1. The entry count
// covers all five writes, not the three still held.
TEST_F(LogListTest, ACapacityOfThreeShowsTheThreeNewestAndReusesTheOldestSlot) {
  test_log_list* list = MakeList(3);
  for (int32_t i = 0; i < 5; ++i) {
    list->AddEntry(("e" + std::to_string(i)).c_str(), i, nullptr);
    if (i == 3) {
      EXPECT_EQ(list->GetRingEntry(0).text, "e3");
    }
  }
  Frame();
  EXPECT_EQ(Shown(*list), (std::vector<std::string>{"e2", "e3", "e4"}));
  EXPECT_EQ(list->GetEntryCount(), 5U);
  EXPECT_EQ(list->GetRow(1), &list->GetRingEntry(0));
  EXPECT_EQ(list->GetRow(2), &list->GetRingEntry(1));
}

TEST_F(LogListTest, TheViewFollowsTheNewestLine) {
  test_log_list* list = MakeList(50);
  for (int32_t i = 0; i < 20; ++i) {
    list->AddEntry(("e" + std::to_string(i)).c_str(), 0, nullptr);
    Frame();
  }
  EXPECT_EQ(list->GetScrollOffset(), list->GetMaxScrollOffset());
  // Twenty lines of 18 pixels need 360 in a list 100 high, so the offset must have moved; without
  // this check, 0 equal to 0 would pass above.
  EXPECT_GT(list->GetScrollOffset(), 0);
  // The newest entry is on the last visible line.
  const int32_t newest = list->GetRowCount() - 1 - list->GetFirstRow();
  EXPECT_EQ(newest, list->GetVisibleRowCount() - 1);
  const log_row_renderer* r = Line(*list, newest);
  ASSERT_NE(r->GetRow(), nullptr);
  EXPECT_STREQ(r->GetRow()->GetColumnText(0), "e19");
}

TEST_F(LogListTest, TheTextSitsTwentyPixelsRightOfAnIconOnTheFirstBuildAndEighteenAfter) {
  test_log_list* list = MakeList(10);
  list->AddEntry("with icon", 0, &marker_);
  Frame();
  // Line 0 was first built with its entry, line 1 first empty and then refilled.
  EXPECT_EQ(Line(*list, 0)->Layer(row_layer::kText, 0)[0].x, kLogTextOffsetFirst);
  list->AddEntry("icon again", 0, &marker_);
  list->AddEntry("no icon", 0, nullptr);
  Frame();
  EXPECT_EQ(Line(*list, 1)->Layer(row_layer::kText, 0)[0].x, kLogTextOffsetRefresh);
  EXPECT_EQ(Line(*list, 2)->Layer(row_layer::kText, 0)[0].x, 0);
  EXPECT_EQ(Line(*list, 1)->Layer(row_layer::kDecoration, 0)[0].element->GetImageId(), kLogIcon);
  EXPECT_EQ(Line(*list, 2)->Layer(row_layer::kDecoration, 0)[0].element->GetImageId(), -1);
  EXPECT_EQ(Line(*list, 1)->GetTextStyle(), kLogLineTextStyle);
}

TEST_F(LogListTest, AListWithoutABarNeverMakesOne) {
  test_log_list* list = MakeList(4, row_style::kNoScrollBar);
  for (int32_t i = 0; i < 9; ++i) list->AddEntry("x", 0, nullptr);
  Frame();
  EXPECT_EQ(list->GetScrollBar(), nullptr);
  // The full width is left to the rows; a list with a bar gives up 18 pixels of it.
  EXPECT_EQ(list->GetRowWidth(), 200);
  EXPECT_EQ(list->GetRowCount(), 4);
}

TEST_F(LogListTest, AfterARestartTheListIsNeverHovered) {
  test_log_list* list = MakeList(4);
  list->AddEntry("x", 0, nullptr);
  Frame();
  ASSERT_NE(list->GetScrollBar(), nullptr);
  EXPECT_TRUE(list->GetScrollBar()->HasState(widget_state::kHidden));
  // The bar's 18 pixels stay reserved even while it is hidden, so rows are 182 wide.
  EXPECT_EQ(list->GetRowWidth(), 200 - 18);
  PostMouse(win::WM_MOUSEMOVE, 50, 30);
  PostMouse(win::WM_MOUSEMOVE, 60, 40);
  Pump();
  EXPECT_NE(GetHoveredWidget(), list);
}

TEST_F(LogListTest, TheRowListRemovalPathsLeaveTheRingIntact) {
  test_log_list* list = MakeList(3);
  // Stays set to the end of the test, so every removal, clear and restart below, and the final
  // delete, must leave it uncalled.
  list->on_row_destroyed = [](void*) { FAIL() << "a ring entry was destroyed"; };
  for (int32_t i = 0; i < 3; ++i) list->AddEntry(("e" + std::to_string(i)).c_str(), 0, &marker_);
  Frame();
  list->RemoveRowAt(0);
  Frame();
  EXPECT_EQ(Shown(*list), (std::vector<std::string>{"e1", "e2"}));
  // All entries were added with the same data, so one call takes off both remaining rows.
  list->RemoveRowsOfData(&marker_);
  Frame();
  EXPECT_EQ(list->GetRowCount(), 0);
  // The ring still holds every entry and takes new ones.
  EXPECT_EQ(list->GetRingEntry(0).text, "e0");
  for (int32_t i = 3; i < 6; ++i) list->AddEntry(("e" + std::to_string(i)).c_str(), 0, nullptr);
  Frame();
  EXPECT_EQ(Shown(*list), (std::vector<std::string>{"e3", "e4", "e5"}));
  list->Clear(false);
  list->Reset();
  Frame();
  EXPECT_EQ(list->GetRowCount(), 0);
  list->Restart(0);
  list->AddEntry("again", 0, nullptr);
  Frame();
  EXPECT_EQ(Shown(*list), (std::vector<std::string>{"again"}));
  delete list;
}

// Removing row 1 leaves e0 and e2 on display, in slots 0 and 2. Writing e3 into slot 0 has to drop
// the row of e0 first, or that slot would appear twice, as e3, e2, e3. Two rows remain although
// the capacity is three.
TEST_F(LogListTest, AnEntryTakenOffOutOfOrderIsNeverShownTwice) {
  test_log_list* list = MakeList(3);
  for (int32_t i = 0; i < 3; ++i) list->AddEntry(("e" + std::to_string(i)).c_str(), 0, nullptr);
  list->RemoveRowAt(1);
  // The next write reuses slot 0, which is still on display.
  list->AddEntry("e3", 0, nullptr);
  Frame();
  EXPECT_EQ(Shown(*list), (std::vector<std::string>{"e2", "e3"}));
}

}  // namespace
