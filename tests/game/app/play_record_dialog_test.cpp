// The play record list and its item lists on the toolkit frame: the header's total and the
// rows' stamps, counters and percents, the announcement of new items (their states moved
// and the configuration written), the right click under option 43, and the item lists of
// the endings and of every quest block. (They live with the program's tests: the screens'
// test program is at the bound of its unity batches.)
#include "game/screens/extras/play_record_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/msg/play_record_messages.h"
#include "fixtures/save/temp_cloud.h"
#include "game/resource/msg_data.h"
#include "game/resource/text_tables.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/screens/extras/play_record_list_dlg.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/message_body.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/columns/dialog_list_columns.h"
#include "game/world/records/quest.h"
#include "tests/game/screens/dialogs/dialogs_fixture.h"
#include "tests/game/screens/dialogs/quest_list_fixture.h"

namespace {

// Each test starts from a blank achievement record with the message data loaded, edits the record
// in place, and reads the dialog's widgets from inside its modal loop.
class PlayRecordDlgTest : public dialogs_test::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // Returning early from the base's SetUp does not stop this one, so a skip or fatal failure
    // there has to be checked here.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::WritePlayRecordMessageData(messages_.Path()));
    ASSERT_EQ(CMsgData::Instance().Load(messages_.Path()), MsgLoadError::None);
    // The record belongs to the process-wide configuration. It is copied before being blanked, and
    // TearDown puts the copy and option 43 back so that later tests see neither change.
    saved_ = Record();
    option43_ = CSystemConfig::GetInstance().GetOptions().Get(43);
    Record() = CAchievementRecord();
  }
  void TearDown() override {
    Record() = saved_;
    CSystemConfig::GetInstance().GetOptions().Set(43, option43_);
    DialogsTest::TearDown();
  }
  // Returns a reference into the configuration singleton, so a change made through it is what the
  // dialog reads.
  static CAchievementRecord& Record() { return CSystemConfig::GetInstance().GetAchievements(); }
  // Runs the dialog; `at` sees it at step 8 (its fade over), then it is closed by its button.
  // The texts of the message boxes shown on the way are kept.
  int32_t RunRecords(const std::function<void(CPlayRecordDlg&)>& at) {
    CPlayRecordDlg dialog;
    Run(dialog, [&](int32_t step) {
      // Boxes are handled before the step is looked at: while one is on top, its text is kept and
      // it is ended, and the dialog is left alone for that step. The qualified call runs the base
      // class's EndModal directly, not an override.
      if (auto* box = dynamic_cast<plain_message_box*>(GetTopModalWindow())) {
        boxes.push_back(box->GetBody()->GetText());
        box->modal_window::EndModal();
        return;
      }
      if (step == 8 && GetTopModalWindow() == &dialog) {
        at(dialog);
        // `at` may already have closed the dialog, as a right click can. The button is used only
        // while the result is still 0, so the earlier result is the one returned.
        if (dialog.GetCloseResult() == 0) dialog.CloseByButton();
      }
    });
    return dialog.GetCloseResult();
  }

  // Texts pile up over several RunRecords calls; a test that looks at the second run alone clears
  // them first.
  std::vector<std::string> boxes;

 private:
  fixtures::CTempFolder messages_;
  CAchievementRecord saved_;
  int32_t option43_ = 0;
};

TEST_F(PlayRecordDlgTest, NothingUnlockedReadsZeroOf39WithoutStampsAndTheCountersAreCapped) {
  // 73 is above the limit of 50 and shows as "50/50". 123 is below 70000 and shows as it is,
  // padded to the five digits of the limit: "  123/70000".
  Record().AddTotalC(73);
  Record().SetTotalA(123);
  std::string total, counterC, counterA, percent38;
  // Adds one for each stamp and each date label found over the 39 records, so 0 means that no
  // record has either.
  int32_t stamps = 0;
  EXPECT_EQ(RunRecords([&](CPlayRecordDlg& dialog) {
              total = dialog.TotalLabel()->GetText();
              for (int32_t n = 0; n < 39; ++n)
                stamps += (dialog.Stamp(n) != nullptr) + (dialog.DateLabel(n) != nullptr);
              counterC = dialog.ValueLabel(10)->GetText();
              counterA = dialog.ValueLabel(15)->GetText();
              percent38 = dialog.ValueLabel(38)->GetText();
              // A record without a counter or a list shows no value and no button.
              EXPECT_EQ(dialog.ValueLabel(3), nullptr);
              EXPECT_TRUE(dialog.ListButton(3)->HasState(widget_state::kHidden));
              EXPECT_FALSE(dialog.ListButton(38)->HasState(widget_state::kHidden));
            }),
            1);
  EXPECT_EQ(total, " 0/39");
  EXPECT_EQ(stamps, 0);
  EXPECT_EQ(counterC, "50/50");
  EXPECT_EQ(counterA, "  123/70000");
  EXPECT_EQ(percent38, "0");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PlayRecordDlgTest, AnUnlockedRecordShowsItsStampAndDateAndCountsUnderItsGrade) {
  Record().Unlock(0);
  Record().Unlock(20);
  std::string total, date;
  bool stamped = false;
  RunRecords([&](CPlayRecordDlg& dialog) {
    total = dialog.TotalLabel()->GetText();
    stamped = dialog.Stamp(20) != nullptr && dialog.Stamp(21) == nullptr;
    date = dialog.DateLabel(20)->GetText();
    // The two unlocks give one completion and one grade2 count, which together make the 2 of "
    // 2/39".
    EXPECT_EQ(dialog.Counts().completion, 1);
    EXPECT_EQ(dialog.Counts().grade2, 1);
  });
  EXPECT_EQ(total, " 2/39");
  EXPECT_TRUE(stamped);
  // The expected text is built from the date stored by the unlock, not from a second look at the
  // clock, so a run across midnight still agrees. Day and year are zero-padded: day 5 prints as
  // "05".
  const UnlockStamp stamp = Record().GetUnlockDate(20);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%3s/%02d/%04d", GetMonthAbbrev(stamp.month),
                int(stamp.day), int(stamp.year));
  EXPECT_EQ(date, expected);
}

TEST_F(PlayRecordDlgTest, ANewItem52AloneIsAnnouncedAsFiveAndTheConfigurationIsWritten) {
  fixtures::CTempUserStores stores;
  // State 1 is an item not yet announced. The dialog shows its two boxes, the count and where to
  // find the items, and moves the state to 2.
  Record().SetItemState(52, 1);
  RunRecords([](CPlayRecordDlg&) {});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find(" and others, 5 in all, can now be used"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find(" 5 "), std::string::npos) << boxes[0];
  EXPECT_EQ(boxes[1], "Find them in the officer editor");
  EXPECT_EQ(Record().GetItemState(52), 2);
  // A fresh configuration is loaded from storage, which shows that state 2 was written out and not
  // just changed in memory.
  CSystemConfig loaded;
  ASSERT_TRUE(loaded.LoadAtStartup());
  EXPECT_EQ(loaded.GetAchievements().GetItemState(52), 2);
  // The next opening announces nothing.
  boxes.clear();
  // The item is now in state 2, so it no longer counts as new.
  RunRecords([](CPlayRecordDlg&) {});
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PlayRecordDlgTest, ARightClickClosesOnlyWhileOption43IsOn) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    CSystemConfig::GetInstance().GetOptions().Set(43, on ? 1 : 0);
    host_.sounds.clear();
    // -1 is neither of the expected results, so the test fails if the callback never runs.
    int32_t afterClick = -1;
    RunRecords([&](CPlayRecordDlg& dialog) {
      dialog.OnRButtonUp(input_event{640, 360, 0, 0});
      // Read before RunRecords closes the dialog by its button, which would give 1 with the option
      // off as well.
      afterClick = dialog.GetCloseResult();
    });
    EXPECT_EQ(afterClick, on ? 1 : 0);
    // Checked after the dialog has closed, so with the option off neither the ignored click nor
    // the closing by button may play sound 37.
    EXPECT_EQ(std::count(host_.sounds.begin(), host_.sounds.end(), 37) > 0, on);
  }
}

// The wheel inside the list scrolls and gives the hover lines to the row now under the
// still pointer, with the hover sound; a move outside the list area hides every row's lines.
TEST_F(PlayRecordDlgTest, TheWheelGivesTheHoverToTheRowUnderThePointerAndLeavingTheListHidesIt) {
  std::vector<bool> shownAfterWheel;
  // Starts as true, the failing value, so a callback that never runs cannot pass.
  bool anyAfterLeaving = true;
  bool underThePointer = false;
  RunRecords([&](CPlayRecordDlg& dialog) {
    const CPoint frame = dialog.MainFrame()->GetAbsolutePosition();
    const CPoint at(frame.x + 300, frame.y + 200);
    host_.sounds.clear();
    // One notch down.
    dialog.OnMouseWheel(input_event{at.x, at.y, std::uint32_t(-120) << 16, 0});
    for (int32_t n = 0; n < play_record::kRecords; ++n) {
      shownAfterWheel.push_back(dialog.HoverLinesShown(n));
      const CPlayRecordRow* row = dialog.Row(n);
      if (dialog.HoverLinesShown(n) && row != nullptr) {
        const CPoint r = row->GetAbsolutePosition();
        // Holds the answer for the last row found with its lines shown, so it proves something
        // only together with the check that exactly one row shows them.
        underThePointer =
            at.x >= r.x && at.x < r.x + row->width && at.y >= r.y && at.y < r.y + row->height;
      }
    }
    // A point 5 pixels into the main frame is still over the dialog but outside the list area.
    dialog.OnMouseMove(input_event{frame.x + 5, frame.y + 5, 0, 0});
    anyAfterLeaving = false;
    for (int32_t n = 0; n < play_record::kRecords; ++n)
      anyAfterLeaving = anyAfterLeaving || dialog.HoverLinesShown(n);
  });
  EXPECT_EQ(std::count(shownAfterWheel.begin(), shownAfterWheel.end(), true), 1);
  EXPECT_TRUE(underThePointer);
  // Exactly one: the wheel plays the hover sound, and neither leaving the list nor closing the
  // dialog plays it again.
  EXPECT_EQ(std::count(host_.sounds.begin(), host_.sounds.end(), 57), 1);
  EXPECT_FALSE(anyAfterLeaving);
}

// These tests run the list dialog directly, without RunRecords, so each has to close it itself at
// step 8.
class PlayRecordListTest : public PlayRecordDlgTest {
 protected:
  // Gives the rows as untyped pointers, and an empty vector when there is no list. The caller must
  // know the row type to cast them.
  static std::vector<void*> Rows(CListCtrlBase* list) {
    std::vector<void*> rows;
    if (list != nullptr && list->GetCurrentList() != nullptr)
      list->GetCurrentList()->CollectAllItems(rows);
    return rows;
  }
  quest_list_test::QuestListData quests_;
};

TEST_F(PlayRecordListTest, TheEndingsListShowsFiveRowsWithTheirOutlinesAndTheReachedMark) {
  // Marks the first ending alone as reached, so only row 0 may have text in its mark column.
  Record().SetFlagByte(0, true);
  CPlayRecordListDlg list(38);
  std::vector<std::string> outlines;
  std::vector<std::string> marks;
  Run(list, [&](int32_t step) {
    if (step != 8) return;
    column_list_widget* rows = list.List()->GetCurrentList();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetRowCount(), 5);
    for (int32_t r = 0; r < 5; ++r) {
      std::string text;
      // Column 2 holds the outline and column 1 the reached mark.
      rows->CopyCellText(r, 2, &text);
      outlines.push_back(text);
      rows->CopyCellText(r, 1, &text);
      marks.push_back(text);
    }
    list.OnRButtonUp(input_event{});
    // The right click may have closed the list already, so it is closed here only if it is still
    // open.
    if (!list.IsClosed()) list.Close();
  });
  // Each row shows its ending's outline message.
  for (int32_t e = 0; e < 5; ++e)
    EXPECT_STREQ(outlines[size_t(e)].c_str(),
                 CMsgData::Instance().GetText(fixtures::kFirstEndingOutlineMsg + e));
  EXPECT_FALSE(marks[0].empty());
  for (int32_t e = 1; e < 5; ++e) EXPECT_TRUE(marks[size_t(e)].empty());
}

TEST_F(PlayRecordListTest, Record37OpensOnBlock0AndItsSixthTabHoldsBlock3) {
  for (int32_t id : {400, 401, 700, 1300}) quests_.rows[id].title = "Quest " + std::to_string(id);
  // State 2 makes quest 401 completed. It is the only one of the four, so the progress checked at
  // the end is 1 of 4, or 25 percent.
  Record().SetEventState(401, 2);
  CPlayRecordListDlg list(37);
  std::vector<std::vector<int32_t>> tabs;
  int32_t selected = -1;
  Run(list, [&](int32_t step) {
    if (step != 8) return;
    ASSERT_NE(list.Tabs(), nullptr);
    selected = list.Tabs()->GetCurSel();
    // Tabs are read by position, which is not the order of the blocks: quest 700 is expected at
    // index 5, the sixth tab, and 1300 at index 8.
    for (int32_t t = 0; t < 10; ++t) {
      std::vector<int32_t> ids;
      for (void* row : Rows(list.TabList(t))) ids.push_back(static_cast<CQuest*>(row)->GetIndex());
      tabs.push_back(ids);
    }
    list.Close();
  });
  EXPECT_EQ(selected, 0);
  ASSERT_EQ(tabs.size(), 10u);
  EXPECT_EQ(tabs[0], (std::vector<int32_t>{400, 401}));
  EXPECT_EQ(tabs[5], std::vector<int32_t>{700});
  EXPECT_EQ(tabs[8], std::vector<int32_t>{1300});
  EXPECT_TRUE(tabs[1].empty());
  // The percent of record 37 counts the completed one of the four.
  EXPECT_EQ(GetPlayRecordProgress(&world_.World(), Record(), 37), 25);
}

TEST_F(PlayRecordListTest, ARecordWithoutAListClosesAtOnceWithTheClosedFlag) {
  CPlayRecordListDlg list(12);
  // The callback does nothing, so the run ends only because the dialog closes itself.
  Run(list, [](int32_t) {});
  EXPECT_TRUE(list.IsClosed());
  EXPECT_EQ(list.List(), nullptr);
}

}  // namespace
