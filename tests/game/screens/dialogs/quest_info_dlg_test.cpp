// The quest information dialog: the lists of running and ended top-level quests, a selected
// quest's start and deadline (a limit of days counted from the start month, or none), Quit
// asked first (a yes ends the quest and its open sub-quests and rebuilds the lists, a no
// leaves them), the viewed marks, and the quest targets collected again when it closes.
#include "game/screens/dialogs/quest_info_dlg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/world/quest/quest_format.h"
#include "tests/game/screens/dialogs/decision_dialogs_fixture.h"
#include "tests/game/screens/dialogs/quest_list_fixture.h"

namespace {

using QuestInfoBase = quest_list_test::QuestListTestOn<dialogs_test::DecisionDialogsTest>;

// 1350 is a running top-level quest with a time limit, and 1351 and 1352 are its sub-quests. 1360
// runs without a limit and 1370 has already ended.
constexpr int32_t kTimed = 1350;
constexpr int32_t kTimedChild = 1351;
constexpr int32_t kTimedNew = 1352;
constexpr int32_t kOpenEnded = 1360;
constexpr int32_t kEnded = 1370;

class QuestInfoDlgTest : public QuestInfoBase {
 protected:
  void SetUp() override {
    QuestInfoBase::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // checked before the quest data is touched.
    if (IsSkipped() || HasFatalFailure()) return;
    const std::int16_t nov1560 = quest::PackQuestDate(1560, 11);
    AddQuest(kTimed, -1, 1, nov1560, "The Pass of Ash");
    // 45 days from November 1560 run past that month's 30 days into December, which gives the "DEC
    // 1560" expected below.
    data_.rows[kTimed].deadlineValue = 45;
    data_.rows[kTimed].summary = "Hold the pass.";
    AddQuest(kTimedChild, kTimed, 1, nov1560, "Hold the gate");
    // State 0 and no start date: this sub-quest has not begun, while its sibling is running.
    // Quitting the parent has to reach both.
    AddQuest(kTimedNew, kTimed, 0, 0, "Burn the bridge");
    AddQuest(kOpenEnded, -1, 1, nov1560, "The Long Road");
    // The other quests keep their kind, so this one sorts behind 1350 in the running list. No
    // limit is set for it, which makes its deadline read "None".
    data_.rows[kOpenEnded].kind = 3;
    AddQuest(kEnded, -1, 2, nov1560, "Done");
  }
  // A null entry becomes -1, so it shows up as a mismatch in the comparison and does not crash the
  // test.
  static std::vector<int32_t> Ids(const std::vector<const CQuest*>& quests) {
    std::vector<int32_t> ids;
    for (const CQuest* q : quests) ids.push_back(q != nullptr ? q->GetIndex() : -1);
    return ids;
  }
  // The quest dialog is a modal window too, so finding some window on top is not enough. Its kind
  // has to be a message box.
  static bool IsQuestionOpen() {
    modal_window* top = GetTopModalWindow();
    return top != nullptr && top->IsKindOf(widget_type::kMessageBox);
  }
};

TEST_F(QuestInfoDlgTest, ADeadlineOfDaysCountsFromTheStartMonthAndNoneShowsNone) {
  CQuestInfoDlg dialog;
  std::vector<int32_t> running;
  std::vector<int32_t> ended;
  std::vector<std::string> timed;
  std::vector<std::string> open;
  bool detailsHidden = false;
  bool openWhileShown = false;
  // Lists and texts are copied out while the dialog is open and compared after the run.
  Run(dialog, [&](int32_t step) {
    if (step == 2) {
      openWhileShown = GetOpenQuestInfoDlg() == &dialog;
      running = Ids(dialog.GetQuestList(0)->Items());
      ended = Ids(dialog.GetQuestList(1)->Items());
      // Read before the click below, while no quest is selected.
      detailsHidden = dialog.GetTitle()->HasState(widget_state::kHidden);
      // The Executing list's first row, clicked, selects its quest here.
      ClickOn(*dialog.GetQuestList(0)->Rows().at(0)->Button());
    }
    if (step == 4) {
      EXPECT_EQ(dialog.GetSelectedRunning(), Quest(kTimed));
      timed = {dialog.GetStartDate()->GetText(), dialog.GetDeadline()->GetText(),
               dialog.GetTitle()->GetText(), dialog.GetDescription()->GetText()};
      // Selecting another quest replaces the details on the page, so those of the timed quest are
      // copied first.
      dialog.SelectQuest(Quest(kOpenEnded));
      open = {dialog.GetDeadline()->GetText()};
      ClickOn(*dialog.GetButton(CQuestInfoDlg::kCloseButton));
    }
  });
  // Category 0 before category 3; only top-level quests.
  EXPECT_EQ(running, (std::vector<int32_t>{kTimed, kOpenEnded}));
  EXPECT_EQ(ended, std::vector<int32_t>{kEnded});
  EXPECT_TRUE(detailsHidden) << "nothing selected";
  EXPECT_TRUE(openWhileShown);
  EXPECT_EQ(GetOpenQuestInfoDlg(), nullptr);
  EXPECT_EQ(timed, (std::vector<std::string>{"NOV 1560", "DEC 1560", "The Pass of Ash",
                                             "Hold the pass."}));
  EXPECT_EQ(open, std::vector<std::string>{"None"});
  EXPECT_EQ(dialog.GetShownCategoryIcon(), 29612) << "category 3";
  // Despite its name, this bit does not say that a quest has ended: 1350 and 1351 are both still
  // running here. Showing 1350's page sets the bit for it and for its sub-quest.
  EXPECT_TRUE(State().IsQuestClosedBit(kTimed)) << "its page was read";
  EXPECT_TRUE(State().IsQuestClosedBit(kTimedChild)) << "its sub-quests page was shown";
}

TEST_F(QuestInfoDlgTest, QuitAskedFirstEndsTheQuestAndItsOpenSubQuestsOnlyOnYes) {
  // No goes first because it must leave every quest as it was, so the yes pass starts from the
  // same state.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    CQuestInfoDlg dialog;
    bool asked = false;
    std::vector<int32_t> running;
    std::vector<int32_t> ended;
    Run(dialog, [&](int32_t step) {
      if (step == 2) {
        dialog.SelectQuest(Quest(kTimed));
        ClickOn(*dialog.GetButton(CQuestInfoDlg::kQuitButton));
      }
      // The key is pressed only over an open question. Without one, asked stays false and step 9
      // still closes the dialog.
      if (step == 5 && IsQuestionOpen()) {
        asked = true;
        PressKey(yes ? 'Y' : 'N');
      }
      if (step == 9) {
        running = Ids(dialog.GetQuestList(0)->Items());
        ended = Ids(dialog.GetQuestList(1)->Items());
        ClickOn(*dialog.GetButton(CQuestInfoDlg::kCloseButton));
      }
    });
    EXPECT_TRUE(asked);
    if (!yes) {
      EXPECT_EQ(State().GetQuestState(kTimed), 1);
      EXPECT_EQ(State().GetQuestState(kTimedChild), 1);
      EXPECT_EQ(running, (std::vector<int32_t>{kTimed, kOpenEnded}));
      continue;
    }
    // Quitting gives state 4, not the 2 of a quest that ended otherwise, and the ended list takes
    // both. The sub-quest that had not begun goes from 0 to 4 as well.
    EXPECT_EQ(State().GetQuestState(kTimed), 4);
    EXPECT_EQ(State().GetQuestState(kTimedChild), 4);
    EXPECT_EQ(State().GetQuestState(kTimedNew), 4);
    EXPECT_EQ(running, std::vector<int32_t>{kOpenEnded}) << "the lists were built again";
    EXPECT_EQ(ended, (std::vector<int32_t>{kTimed, kEnded}));
    // The quest that was quit has left the running list, so it may not stay selected there.
    EXPECT_EQ(dialog.GetSelectedRunning(), nullptr);
  }
}

TEST_F(QuestInfoDlgTest, ClosingCollectsTheQuestTargetsAndTheCompletedTabKeepsQuitOff) {
  // An ended quest still marked shown loses the mark when the targets are collected.
  State().SetQuestShownBit(kEnded, true);
  CQuestInfoDlg dialog;
  bool quitHidden = false;
  Run(dialog, [&](int32_t step) {
    // The tab is switched one step before the button is examined.
    if (step == 2) dialog.GetListTabs()->SelectTab(1);
    if (step == 3) {
      quitHidden = dialog.GetButton(CQuestInfoDlg::kQuitButton)->HasState(widget_state::kHidden);
      EXPECT_EQ(dialog.GetListTab(), 1);
      // The mark must outlast the open dialog. It goes when the targets are collected at closing,
      // which the last expectation confirms.
      EXPECT_TRUE(State().IsQuestShownBit(kEnded)) << "not while open";
      ClickOn(*dialog.GetButton(CQuestInfoDlg::kCloseButton));
    }
  });
  EXPECT_TRUE(quitHidden);
  EXPECT_FALSE(State().IsQuestShownBit(kEnded));
}

}  // namespace
