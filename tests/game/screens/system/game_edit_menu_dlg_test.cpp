// The in-game edit menu: the question before the first edit of a game whose records count,
// the edited mark set before the target selection opens, and the officer entry locked with
// its help text when no officer may be edited.
#include "game/screens/system/game_edit_menu_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/kaisen_scene.h"
#include "game/screens/system/edit_target_select_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/decisions/game_edit.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/turn_predicates.h"
#include "tests/game/screens/system/system_screens_fixture.h"

namespace {

namespace gem = game_edit_menu;

// Notes what opens and whether the game was marked edited by then.
class EditScreensRecorder final : public IGameEditScreens {
 public:
  std::int32_t RunTargetSelect(std::int32_t kind) override {
    journal.push_back("target select " + std::to_string(kind) +
                      (IsInGameEdited() != 0 ? " edited" : " unedited"));
    return 0;
  }
  std::int32_t RunRoadEdit() override {
    journal.push_back("road edit");
    return 0;
  }
  std::vector<std::string> journal;
};

class GameEditMenuTest : public system_test::SystemScreensTest {
 protected:
  void SetUp() override {
    SystemScreensTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    previousPresentation_ = SetSimPresentation(&presentation_);
  }
  void TearDown() override {
    SetSimPresentation(previousPresentation_);
    SystemScreensTest::TearDown();
  }
  // Clicks the entry once the open fade is over, the question answered from the script;
  // true when the question was asked.
  bool RunClick(CGameEditMenuDlg& menu, std::int32_t entry, bool yes) {
    const std::size_t before = presentation_.questions.size();
    presentation_.ScriptAnswer(kGameEditQuestionMsg, yes ? 1 : 0);
    menu.screens = &screens_;
    Run(menu, [&](std::int32_t step) {
      if (step == 8) ClickOn(*menu.GetButton(entry));
      if (step == 12) ClickOn(*menu.GetButton(gem::kClose));
    });
    for (std::size_t i = before; i < presentation_.questions.size(); ++i)
      if (presentation_.questions[i].msgId == kGameEditQuestionMsg) return true;
    return false;
  }
  EditScreensRecorder screens_;
  CRecordingPresentation presentation_;
  ISimPresentation* previousPresentation_ = nullptr;
};

TEST_F(GameEditMenuTest, AYesMarksTheGameEditedBeforeTheSelectionOpensAndANoOpensNothing) {
  ASSERT_TRUE(CanUpdateRecords());
  {
    CGameEditMenuDlg menu;
    EXPECT_TRUE(RunClick(menu, gem::kClan, false));
    EXPECT_TRUE(screens_.journal.empty());
    EXPECT_EQ(IsInGameEdited(), 0);
  }
  {
    CGameEditMenuDlg menu;
    EXPECT_TRUE(RunClick(menu, gem::kBase, true));
    EXPECT_EQ(screens_.journal, (std::vector<std::string>{"target select 1 edited"}));
  }
  // An edited game asks no more.
  CGameEditMenuDlg menu;
  EXPECT_FALSE(RunClick(menu, gem::kRoad, true));
  ASSERT_EQ(screens_.journal.size(), 2u);
  EXPECT_EQ(screens_.journal.back(), "road edit");
}

TEST_F(GameEditMenuTest, DuringAFieldBattleNoEntryOpensAndNothingIsAsked) {
  CKaisenScene::Get().SetState(1);
  EXPECT_FALSE(IsGameEditAllowed());
  CGameEditMenuDlg menu;
  EXPECT_FALSE(RunClick(menu, gem::kRoad, true));
  CKaisenScene::Get().SetState(0);
  EXPECT_TRUE(screens_.journal.empty());
  EXPECT_EQ(IsInGameEdited(), 0);
  EXPECT_TRUE(IsGameEditAllowed());
}

TEST_F(GameEditMenuTest, WithoutAnEditableOfficerTheOfficerEntryIsLockedWithItsOwnHelp) {
  ASSERT_FALSE(HasEditableOfficer()) << "the test world holds no serving officer";
  CGameEditMenuDlg menu;
  std::vector<std::int32_t> helps;
  bool enabled = true;
  Run(menu, [&](std::int32_t step) {
    if (step == 8) {
      enabled = menu.GetButton(gem::kOfficer)->IsEnabled();
      HoverOn(*menu.GetButton(gem::kOfficer));
      helps.push_back(menu.GetHelpMessage());
      HoverOn(*menu.GetButton(gem::kClan));
      helps.push_back(menu.GetHelpMessage());
      HoverOn(*menu.GetButton(gem::kClose));
      helps.push_back(menu.GetHelpMessage());
    }
    if (step == 10) ClickOn(*menu.GetButton(gem::kOfficer));
    if (step == 12) ClickOn(*menu.GetButton(gem::kClose));
  });
  EXPECT_FALSE(enabled);
  EXPECT_EQ(helps, (std::vector<std::int32_t>{gem::kOfficerLockedHelp, 17759, gem::kIdleHelp}));
}

// Without answers of its own the menu opens the target selection of the entry's kind; its
// back button returns to the menu.
TEST_F(GameEditMenuTest, TheBaseEntryOpensTheTargetSelectionOfBases) {
  presentation_.ScriptAnswer(kGameEditQuestionMsg, 1);
  ResetEditTargetLastModes();
  CGameEditMenuDlg menu;
  std::int32_t openedKind = -1;
  bool backToMenu = false;
  Run(menu, [&](std::int32_t step) {
    if (step == 8) ClickOn(*menu.GetButton(gem::kBase));
    if (auto* selection = dynamic_cast<CEditTargetSelectDlg*>(GetTopModalWindow())) {
      openedKind = selection->GetKind();
      selection->OnButton(edit_target::kBackButton);
    } else if (openedKind >= 0 && GetTopModalWindow() == &menu && !backToMenu) {
      backToMenu = true;
      ClickOn(*menu.GetButton(gem::kClose));
    }
  });
  EXPECT_EQ(openedKind, edit_target::kBases);
  EXPECT_TRUE(backToMenu);
}

}  // namespace
