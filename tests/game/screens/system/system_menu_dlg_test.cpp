// The system menu: what the tutorial and the blocked records disable, the hint line and the
// side menus as the pointer moves, the exit question and the return to the main menu.
#include "game/screens/system/system_menu_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/system/game_setting_ctrl.h"
#include "game/ui/controls/image_button.h"
#include "tests/game/screens/system/system_screens_fixture.h"

namespace {

namespace sm = system_menu;

// Runs the system menu as a modal window and drives it by step number: a callback hovers or clicks
// at fixed steps and copies what it sees into locals, which are checked once the run is over.
// World state, options and service answers are set before the run. Calls that leave the menu are
// noted in a journal, so comparing the whole list checks the calls and their order, and an empty
// list means that none was noted.
class SystemMenuTest : public system_test::SystemScreensTest {};

TEST_F(SystemMenuTest, TheTutorialDisablesSaveEditDemoPlayAndPhotosAndOpensNoPhotoSideMenu) {
  world_.SetTutorialRunning(true);
  CSystemMenuDlg menu;
  std::vector<std::int32_t> disabled;
  // The start value is neither a button index nor the -1 for no open side menu, so a step that
  // never ran fails the check. The flag below likewise starts as the opposite of what is expected.
  std::int32_t openAfterHover = -2;
  bool photoShown = true;
  Run(menu, [&](std::int32_t step) {
    if (step == 3) {
      // Indices are gathered in rising order, so the expected list further down has to name the
      // buttons in that order too.
      for (std::int32_t i = 0; i < sm::kButtonCount; ++i)
        if (!menu.GetButton(i)->IsEnabled()) disabled.push_back(i);
      HoverOn(*menu.GetButton(sm::kPhotoPosting));
    }
    if (step == 8) {
      openAfterHover = menu.GetOpenSubMenu();
      photoShown = !menu.GetSubMenu(sm::kPhotoPosting)->HasState(widget_state::kHidden);
      ClickOn(*menu.GetButton(sm::kClose));
    }
  });
  EXPECT_EQ(disabled, (std::vector<std::int32_t>{sm::kSave, sm::kGameEdit, sm::kDemoPlay,
                                                 sm::kPhotoPosting}));
  EXPECT_EQ(openAfterHover, -1);
  EXPECT_FALSE(photoShown);
  EXPECT_FALSE(menu.quit_requested);
}

TEST_F(SystemMenuTest, BlockedRecordsDisableSaveDemoPlayAndPhotosWithTheirOwnHints) {
  world_.GameState().SetRecordBlocked(true);
  // The game's In-Game Edit setting on: blocked records leave the edit open.
  CSystemOptions options = CSystemConfig::GetInstance().GetOptions();
  options.Set(sm::kInGameEditOption, 1);
  CSystemConfig::GetInstance().SetOptions(options);
  struct HintCase {
    std::int32_t button;
    std::int32_t hint;
  };
  // The first three entries are the blocked ones. Load and the edit are there for contrast: 17754
  // is the hint the edit also shows in the next test when its setting is on.
  const HintCase cases[] = {{sm::kSave, 17580},
                            {sm::kDemoPlay, 17306},
                            {sm::kPhotoPosting, 17604},
                            {sm::kLoad, 17298},
                            {sm::kGameEdit, 17754}};
  CSystemMenuDlg menu;
  std::vector<std::int32_t> hints;
  Run(menu, [&](std::int32_t step) {
    // Every even step takes one case: step 2 gives index 0, step 4 gives 1 and step 10 gives 4.
    // Step 0 gives -1 and step 12 gives 5, both outside the table, and step 14 closes the menu.
    const std::int32_t i = step / 2 - 1;
    if (step % 2 == 0 && i >= 0 && i < std::int32_t(std::size(cases))) {
      HoverOn(*menu.GetButton(cases[i].button));
      hints.push_back(menu.GetHintMessage());
    }
    if (step == 14) ClickOn(*menu.GetButton(sm::kClose));
  });
  // Has to stop the test on a mismatch, since the loop below indexes the hints by case.
  ASSERT_EQ(hints.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].button);
    EXPECT_EQ(hints[i], cases[i].hint);
  }
}

// The In-Game Edit setting alone opens or refuses the edit: the first-boot flag, set in every
// game after the first start, refused it once whatever the setting said.
TEST_F(SystemMenuTest, TheInGameEditSettingOpensOrRefusesTheEditWhateverTheFirstBootFlag) {
  constexpr std::int32_t kFirstBootOption = 41;
  struct Case {
    std::int32_t edit, firstBoot;
    bool enabled;
    std::int32_t hint;
  };
  // All four combinations of the two options; the expected state and hint change with the first
  // and stay the same when only the second changes.
  const Case cases[] = {
      {1, 1, true, 17754}, {1, 0, true, 17754}, {0, 1, false, 17756}, {0, 0, false, 17756}};
  for (const Case& c : cases) {
    // Puts both options into one number for the failure text: edit 1 with first boot 0 reads 10,
    // edit 0 with first boot 1 reads 1.
    SCOPED_TRACE(c.edit * 10 + c.firstBoot);
    CSystemOptions options = CSystemConfig::GetInstance().GetOptions();
    options.Set(sm::kInGameEditOption, c.edit);
    options.Set(kFirstBootOption, c.firstBoot);
    CSystemConfig::GetInstance().SetOptions(options);
    CSystemMenuDlg menu;
    // Starts as the opposite of the expected state, so the check fails if step 2 is never reached.
    bool enabled = !c.enabled;
    std::int32_t hint = -1;
    Run(menu, [&](std::int32_t step) {
      if (step == 2) {
        enabled = menu.GetButton(sm::kGameEdit)->IsEnabled();
        HoverOn(*menu.GetButton(sm::kGameEdit));
      }
      if (step == 4) {
        hint = menu.GetHintMessage();
        ClickOn(*menu.GetButton(sm::kClose));
      }
    });
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(hint, c.hint);
  }
}

TEST_F(SystemMenuTest, MovingFromHelpToOptionsHidesTheHelpSideMenuAndShowsTheOptionsHint) {
  CSystemMenuDlg menu;
  std::int32_t openOnHelp = -2, openAfter = -2, hintOnHelp = 0, hintAfter = 0;
  bool helpShown = false, helpHiddenAfter = false;
  Run(menu, [&](std::int32_t step) {
    if (step == 3) HoverOn(*menu.GetButton(sm::kHelp));
    if (step == 10) {
      openOnHelp = menu.GetOpenSubMenu();
      hintOnHelp = menu.GetHintMessage();
      helpShown = !menu.GetSubMenu(sm::kHelp)->HasState(widget_state::kHidden);
      HoverOn(*menu.GetButton(sm::kOptions));
    }
    if (step == 18) {
      openAfter = menu.GetOpenSubMenu();
      hintAfter = menu.GetHintMessage();
      helpHiddenAfter = menu.GetSubMenu(sm::kHelp)->HasState(widget_state::kHidden);
      ClickOn(*menu.GetButton(sm::kClose));
    }
  });
  // An open side menu is reported by the index of its button. Options opens none, so moving there
  // has to end in -1, not in another index.
  EXPECT_EQ(openOnHelp, sm::kHelp);
  EXPECT_EQ(hintOnHelp, 17302);
  EXPECT_TRUE(helpShown);
  EXPECT_EQ(openAfter, -1);
  EXPECT_EQ(hintAfter, 17300);
  EXPECT_TRUE(helpHiddenAfter);
}

TEST_F(SystemMenuTest, ExitAnsweredYesRequestsTheQuitAndNoKeepsTheMenu) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    CSystemMenuDlg menu;
    bool answered = false;
    bool openAfterNo = false;
    Run(
        menu,
        [&](std::int32_t step) {
          if (step == 3) ClickOn(*menu.GetButton(sm::kExit));
          // The question may take some steps to appear after the click, so the answer is tried at
          // each step until it succeeds, and then not again.
          if (step > 5 && !answered) answered = AnswerQuestion(menu, yes);
          // After a no the menu must still be running, and the test closes it itself. After a yes
          // there is no closing click: the menu has to end on its own.
          if (step == 20 && !yes) {
            openAfterNo = menu.HasState(widget_state::kModalRunning) && !menu.IsClosing();
            ClickOn(*menu.GetButton(sm::kClose));
          }
        },
        40);
    EXPECT_TRUE(answered);
    EXPECT_EQ(menu.quit_requested, yes);
    if (!yes) EXPECT_TRUE(openAfterNo);
    // Leaving the game only sets the request flag; the menu itself starts no save, fade or scene
    // change here.
    EXPECT_TRUE(services_.journal.empty());
  }
}

TEST_F(SystemMenuTest, MainMenuAnsweredYesSavesTheOptionsFadesAndReturnsToTheStartUpScene) {
  CSystemMenuDlg menu;
  bool answered = false;
  Run(menu, [&](std::int32_t step) {
    if (step == 3) ClickOn(*menu.GetButton(sm::kMainMenu));
    if (step > 5 && !answered) answered = AnswerQuestion(menu, true);
  });
  EXPECT_TRUE(answered);
  EXPECT_FALSE(menu.quit_requested);
  // The order counts: the save is requested and finished before the fade, and the sounds stop
  // before the scene changes.
  EXPECT_EQ(services_.journal,
            (std::vector<std::string>{"WaitWorkerRequests", "SystemSave", "FinishPendingSave",
                                      "fade 34 0.35 wait", "StopSoundEffects", "StopSoundStreams",
                                      "change scene 2", "scene state 0"}));
}

TEST_F(SystemMenuTest, MainMenuAnsweredNoKeepsTheGame) {
  CSystemMenuDlg menu;
  bool answered = false;
  Run(menu, [&](std::int32_t step) {
    if (step == 3) ClickOn(*menu.GetButton(sm::kMainMenu));
    if (step > 5 && !answered) answered = AnswerQuestion(menu, false);
    if (step == 20) ClickOn(*menu.GetButton(sm::kClose));
  });
  EXPECT_TRUE(answered);
  // The question comes before any side effect, so a no leaves nothing to undo.
  EXPECT_TRUE(services_.journal.empty());
}

TEST_F(SystemMenuTest, TheEntriesThatRunOtherScreensComeBackToTheMenu) {
  CSystemMenuDlg menu;
  // The clicks are two steps apart, and each one depends on the screen opened before it having
  // handed control back to the menu.
  Run(menu, [&](std::int32_t step) {
    if (step == 3) ClickOn(*menu.GetButton(sm::kSave));
    if (step == 5) ClickOn(*menu.GetButton(sm::kOptions));
    if (step == 7) ClickOn(*menu.GetButton(sm::kFeats));
    if (step == 9) ClickOn(*menu.GetButton(sm::kLoad));
    if (step == 11) ClickOn(*menu.GetButton(sm::kClose));
  });
  EXPECT_EQ(services_.journal,
            (std::vector<std::string>{"save screen", "options", "play records", "load screen"}));
}

TEST_F(SystemMenuTest, ALoadedGameClosesTheMenu) {
  // With this answer the test makes no closing click, so the menu has to end by itself soon after
  // the click at step 3.
  services_.load_answer = true;
  CSystemMenuDlg menu;
  Run(menu, [&](std::int32_t step) {
    if (step == 3) ClickOn(*menu.GetButton(sm::kLoad));
  });
  // The menu ends at once, long before the guard would.
  EXPECT_LE(host_.steps, 6);
  EXPECT_EQ(services_.journal, (std::vector<std::string>{"load screen"}));
}

TEST_F(SystemMenuTest, ScenarioSettingsShowsTheReadOnlyViewAndBackReturnsToTheMenu) {
  const std::uint64_t flags = CSystemConfig::GetInstance().GetOptions().GetFlagWord();
  CSystemMenuDlg menu;
  bool viewShown = false;
  std::int32_t hintAfter = 0;
  Run(menu, [&](std::int32_t step) {
    if (step == 3) HoverOn(*menu.GetButton(sm::kSettings));
    if (step == 10) ClickOn(*menu.GetSubMenu(sm::kSettings)->GetButton(1));
    // The view runs modally on top of the menu while the step callback goes on, so it is looked up
    // as the top window. The cast gives null while the menu itself is on top, and the flag lets
    // Back be called only once.
    if (auto* view = dynamic_cast<CGameSettingDlg*>(GetTopModalWindow());
        view != nullptr && step >= 18 && !viewShown) {
      viewShown = true;
      view->GetPanel()->Back();
    }
    if (step == 40) {
      hintAfter = menu.GetHintMessage();
      ClickOn(*menu.GetButton(sm::kClose));
    }
  });
  EXPECT_TRUE(viewShown);
  // The idle hint shows that the hovered entry is forgotten after the return, along with its side
  // menu.
  EXPECT_EQ(hintAfter, sm::kIdleHint);
  EXPECT_EQ(menu.GetOpenSubMenu(), -1);
  EXPECT_EQ(CSystemConfig::GetInstance().GetOptions().GetFlagWord(), flags);
}

}  // namespace
