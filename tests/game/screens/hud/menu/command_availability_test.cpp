// The command menu's availability refresh and the advisor's marks: the tutorial's gates, the
// registered panels' availability, the advice limit and its default, one entry per command,
// the proceed button's mark, the balloon beside a marked row and the reduced menu of scene 8.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/param_table.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "tests/game/screens/hud/menu/command_menu_fixture.h"

namespace {

using command_menu_test::CentreOf;
using command_menu_test::CommandMenuTest;
using command_menu_test::RowCentre;
namespace cm = command_menu;

// Adds the recorded advice conditions and a reader of the marks to the menu fixture. Marks and
// enabled states are read after RefreshAvailability, so a test sets panels, answers, limit and
// tutorial state first and then refreshes.
class CommandAvailabilityTest : public CommandMenuTest {
 protected:
  // A mutable reference: tests fill answers to give a condition something to say, and read or
  // clear asked to see which conditions were queried and in what order.
  CAdviceConditionRecorder& Conditions() { return GetAdviceConditionRecorder(); }
  // Every shown category's and row's advice mark.
  std::vector<std::int32_t> MarkedItems() const {
    // Category indices and row item indices share one list: a marked category comes first, then
    // the marked rows of its strip. A category may have no strip, hence the null check.
    std::vector<std::int32_t> marked;
    for (std::int32_t c = 0; c < cm::kCategoryCount; ++c) {
      if (menu_->CategoryButton(c)->HasAdviceMark()) marked.push_back(c);
      if (const CMainCommandSubMenu* strip = menu_->Strip(c))
        for (const CCommandOptionWidget* row : strip->Rows())
          if (row->HasAdviceMark()) marked.push_back(row->ItemIndex());
    }
    return marked;
  }
};

TEST_F(CommandAvailabilityTest, TheTutorialsGatesEnableTheButtonsAndMarkRefusedRows) {
  // With a panel for all rows of category 0, a missing panel cannot be why a refused row there is
  // marked.
  for (const cm::CommandRow& row : cm::kRows0) AddPanel(row.command);
  // Condition 5 has an answer ready, so the empty lists at the end show that the tutorial
  // suppressed the advice, not that there was none to give.
  Conditions().answers = {{5, 19067}};
  world_.SetTutorialRunning(true);
  const CTutorial& tutorial = GetWorld()->GetTutorial();
  menu_->RefreshAvailability();
  // Counts the refused rows, so the test cannot pass with the mark check below never reached.
  std::int32_t refused = 0;
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c) {
    EXPECT_EQ(menu_->CategoryButton(c)->IsButtonEnabled(),
              tutorial.IsActionAllowed(cm::kCategoryGates[std::size_t(c)]) != 0)
        << c;
    if (const CMainCommandSubMenu* strip = menu_->Strip(c))
      for (const CCommandOptionWidget* row : strip->Rows()) {
        const bool allowed = tutorial.IsActionAllowed(cm::RowGateOf(row->Command())) != 0;
        EXPECT_EQ(row->IsButtonEnabled(), allowed) << row->ItemIndex();
        // Checked one way only: an allowed row can still carry the mark, for instance when it has
        // no panel.
        if (!allowed) EXPECT_TRUE(row->HasUnavailableMark()) << row->ItemIndex();
        refused += allowed ? 0 : 1;
      }
  }
  EXPECT_GT(refused, 0);
  EXPECT_TRUE(MarkedItems().empty()) << "no advice while the tutorial runs";
  EXPECT_TRUE(Conditions().asked.empty());
}

TEST_F(CommandAvailabilityTest, ARowWithoutPanelOrWhosePanelRefusesIsMarkedUnavailable) {
  // The second argument is the panel's own answer about availability. Commands 2 and 12 are rows 0
  // and 1 of category 0; row 2 gets no panel.
  AddPanel(2, true);
  AddPanel(12, false);
  menu_->RefreshAvailability();
  EXPECT_FALSE(menu_->RowButton(0, 0)->HasUnavailableMark());
  EXPECT_TRUE(menu_->RowButton(0, 1)->HasUnavailableMark()) << "its panel refuses";
  EXPECT_TRUE(menu_->RowButton(0, 2)->HasUnavailableMark()) << "no panel";
  EXPECT_TRUE(menu_->RowButton(0, 1)->IsButtonEnabled()) << "still clickable";
  // Hovering the refused row shows its caption and the note that it is not available.
  MoveTo(CentreOf(*menu_->CategoryButton(0)));
  // The category's hover has to open the strip before the pointer can reach a row in it.
  Settle();
  MoveTo(RowCentre(*menu_, 0, 1));
  Settle();
  EXPECT_STREQ(menu_->GuideBar(0)->GetText(), "msg 19187");
  EXPECT_STREQ(menu_->GuideBar(1)->GetText(), "msg 17359");
  // The mark does not keep the panel from opening.
  ClickRow(0, 1);
  Frame(1);
  ASSERT_NE(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel()->GetCommandNumber(), 12);
}

TEST_F(CommandAvailabilityTest, AHoveredDisabledCategorySoundsAndOpensNothing) {
  world_.SetTutorialRunning(true);
  menu_->RefreshAvailability();
  ASSERT_FALSE(menu_->CategoryButton(2)->IsButtonEnabled()) << "gate 20";
  // Drops earlier sounds, so the one found below comes from this hover.
  host_.sounds.clear();
  MoveTo(CentreOf(*menu_->CategoryButton(2)));
  Settle();
  EXPECT_TRUE(Played(cm::kHoverSound));
  EXPECT_FALSE(menu_->Strip(2)->IsActive());
  EXPECT_EQ(menu_->OpenCategoryIndex(), -1);
}

TEST_F(CommandAvailabilityTest, AdviceLimitZeroMarksNothing) {
  AddPanel(12);
  // The condition would answer and its command has a panel, so only the limit keeps the mark away.
  // Zero is a valid limit and does not fall back to the default.
  Conditions().answers = {{1, 19067}};
  params_.Set(ParamId::JYOGEN_H07ZV_ADVISE_NUM, 0);
  menu_->RefreshAvailability();
  EXPECT_TRUE(MarkedItems().empty());
  EXPECT_TRUE(Conditions().asked.empty());
}

TEST_F(CommandAvailabilityTest, ALimitOutsideItsRangeCountsAsSevenAndNoConditionBeyond29IsAsked) {
  // Every condition has something to say, so the limit alone decides where the collecting stops.
  for (std::int32_t condition = 1; condition <= cm::kAdviceConditionCount; ++condition)
    Conditions().answers[condition] = 19000 + condition;
  AdviceEntries entries{};
  std::int32_t number = 0;
  // 101 is just past the highest limit, 100, and falls back to 7. Conditions 1 to 7 give seven
  // entries, and condition 8 is no longer asked.
  params_.Set(ParamId::JYOGEN_H07ZV_ADVISE_NUM, 101);
  EXPECT_EQ(AdviceLimit(), 7);
  EXPECT_EQ(CollectAdvice(entries, &number), 7);
  EXPECT_EQ(Conditions().asked, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
  // With the highest limit every condition but the coalition's (asked of its own check) is
  // asked once, and one entry per command is kept.
  Conditions().asked.clear();
  params_.Set(ParamId::JYOGEN_H07ZV_ADVISE_NUM, 100);
  const std::int32_t count = CollectAdvice(entries, &number);
  // Conditions 1 to 29 without 18 make 28 questions; the four that repeat a command add no entry,
  // which leaves 24.
  ASSERT_EQ(Conditions().asked.size(), 28u);
  EXPECT_EQ(Conditions().asked.back(), 29);
  for (std::int32_t condition : Conditions().asked) EXPECT_NE(condition, 18);
  EXPECT_EQ(count, 24) << "conditions 8, 17, 19 and 26 repeat a command; 18 says nothing";
}

TEST_F(CommandAvailabilityTest, ConditionsOneSeventeenAndNineteenGiveOneEntryForCommand12) {
  AddPanel(12);
  // Conditions 1, 17 and 19 all lead to command 12. The first one asked keeps the entry, so its
  // message 19067 stays and the four answers shrink to two entries. Condition 2 gives the entry
  // without a command.
  Conditions().answers = {{1, 19067}, {2, 15895}, {17, 19163}, {19, 19188}};
  Conditions().proceedNumber = 4;
  AdviceEntries entries{};
  std::int32_t number = 0;
  ASSERT_EQ(CollectAdvice(entries, &number), 2);
  EXPECT_EQ(entries[0].message, 19067);
  EXPECT_EQ(entries[0].category, 0);
  EXPECT_EQ(entries[0].command, 12);
  EXPECT_EQ(entries[1].command, cm::kNoCommand);
  EXPECT_EQ(number, 4);
  menu_->RefreshAvailability();
  // 0 and 1 are the category and row of command 12; 13 is the proceed button, marked through the
  // entry that has no command.
  EXPECT_EQ(MarkedItems(), (std::vector<std::int32_t>{0, 1, 13})) << "row 1 of category 0";
  EXPECT_EQ(menu_->Strip(0)->AdviceIds()[1], 19067);
}

TEST_F(CommandAvailabilityTest, HoveringAMarkedRowShowsTheAdvisorsBalloonBesideItsCategory) {
  AddPanel(12);
  AddPanel(36);
  Conditions().answers = {{1, 19067}, {11, 19163}};
  menu_->RefreshAvailability();
  struct HoverCase {
    std::int32_t category;
    std::int32_t row;
  };
  // The two categories prove that the balloon follows the category and not the row: its top is 188
  // for category 0 and 188 + 48 * 4 = 380 for category 4.
  for (const HoverCase& hover : {HoverCase{0, 1}, HoverCase{4, 3}}) {
    MoveTo(CentreOf(*menu_->CategoryButton(hover.category)));
    Settle();
    MoveTo(RowCentre(*menu_, hover.category, hover.row));
    Settle();
    const CAdvisorBalloon* balloon = menu_->Balloon();
    ASSERT_TRUE(balloon->IsActive()) << hover.category;
    EXPECT_EQ(balloon->GetAbsolutePosition(), CPoint(106, 188 + 48 * hover.category));
    EXPECT_EQ(balloon->Advisor(), advisor_) << "the corps' best officer";
    EXPECT_EQ(balloon->Advisor(), GetAdvisorBushou());
    // Both message numbers, 19067 and 19163, begin with 1, so the same fragment fits either case.
    EXPECT_NE(balloon->Text().find("msg 1"), std::string::npos) << balloon->Text();
  }
  // An unmarked row hides it.
  MoveTo(RowCentre(*menu_, 4, 0));
  Settle();
  EXPECT_FALSE(menu_->Balloon()->IsActive());
}

TEST_F(CommandAvailabilityTest, TheReducedMenuRefreshesOnlyCategories8To12AndMarksNothing) {
  AddPanel(12);
  Conditions().answers = {{1, 19067}};
  // The running tutorial gives the gates something to refuse, which makes a refreshed button
  // distinguishable from one left alone.
  world_.SetTutorialRunning(true);
  game_view_test::TestSceneType() = scene_type::kFieldBattle;
  menu_->SetMode(cm::kReducedMode);
  menu_->RefreshAvailability();
  const CTutorial& tutorial = GetWorld()->GetTutorial();
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c) {
    const bool refreshed = c >= 8 && c <= 12;
    // Buttons outside 8 to 12 are expected to stay enabled even where their gate would refuse,
    // because the reduced refresh does not touch them.
    const bool expected =
        refreshed ? tutorial.IsActionAllowed(cm::kCategoryGates[std::size_t(c)]) != 0 : true;
    EXPECT_EQ(menu_->CategoryButton(c)->IsButtonEnabled(), expected) << c;
  }
  // A running tutorial suppresses advice by itself. With it stopped, and with condition 1 and the
  // panel of command 12 ready, the empty list is due to the reduced menu.
  world_.SetTutorialRunning(false);
  menu_->RefreshAvailability();
  EXPECT_TRUE(MarkedItems().empty());
}

}  // namespace
