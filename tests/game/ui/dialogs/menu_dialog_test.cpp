/*
 * Checks how menu_dialog lays out its buttons, which number it answers and which guide text it
 * gives, and that CTimedWaitDialog closes by itself. Run opens a menu and calls the test's action
 * at each step, where a test clicks a button by its index or ends the menu at once to read its
 * layout afterwards. Items answer their position counted from 1, so 0 is left for the return
 * button and for a cancel.
 */
#include "game/ui/dialogs/menu_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/timed_wait_dialog.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"

namespace {

using dialog_test::DialogFrameTest;

class MenuDialogTest : public DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    MakeRoot();
  }
  // Runs the menu; act gets the menu at each step (the guard closes it at step 100).
  int32_t Run(menu_dialog& menu, std::function<void(int32_t)> act) {
    host_.steps = 0;
    // `act` is copied because the host keeps the callback after this parameter is gone; the menu
    // is held by reference and must outlive the loop.
    host_.onStep = [&menu, act](int32_t step) {
      plat::os::AdvanceTestClockMs(20);
      act(step);
      if (step == 100) menu.modal_window::EndModal();
    };
    return menu.DoModal();
  }
  // The centre of item button i of the menu.
  static CPoint ButtonCentre(const menu_dialog& menu, int32_t i) {
    const image_button* button = menu.GetButtons()[size_t(i)];
    const CPoint at = button->GetAbsolutePosition();
    return CPoint(at.x + button->width / 2, at.y + button->height / 2);
  }
};

// Two items give a height of 2 * 32 + 68 = 132. The shorter text "A" gets a button of the full 128
// too, and -1 for both coordinates centres the menu on the 1280 by 720 screen, at (555, 294).
TEST_F(MenuDialogTest, TheWidestItemSetsTheWidthAndTheCountTheHeight) {
  const char* texts[] = {"A", "ABCDEFGH"};
  menu_dialog menu(texts, 2, -1, -1, false);
  Run(menu, [&](int32_t step) {
    if (step == 1) menu.EndModal(0);
  });
  EXPECT_EQ(menu.width, 170);
  EXPECT_EQ(menu.height, 2 * 32 + 68);
  ASSERT_EQ(menu.GetButtons().size(), 2u);
  EXPECT_EQ(menu.GetButtons()[0]->width, 128);
  EXPECT_EQ(CPoint(menu.x, menu.y), CPoint((1280 - 170) / 2, (720 - 132) / 2));
}

TEST_F(MenuDialogTest, TenItemsWithReturnPutTheReturnButtonAtY340) {
  const char* texts[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  menu_dialog menu(texts, 10, 100, 100, true);
  Run(menu, [&](int32_t step) {
    if (step == 1) menu.EndModal(0);
  });
  // This equals 10 * 32 + 68, so with ten items the return button fits into the usual height.
  EXPECT_EQ(menu.height, 388);
  ASSERT_EQ(menu.GetButtons().size(), 11u);
  EXPECT_EQ(menu.GetButtons().back()->y, 340);
  EXPECT_EQ(menu.GetButtons().back()->user_value, 0);
  EXPECT_EQ(CPoint(menu.x, menu.y), CPoint(100, 100));
}

// At y 700 a menu 132 high would end at 832, so it is moved up to 588, where its bottom edge meets
// 720. The x is pulled back from 1200 in the same way.
TEST_F(MenuDialogTest, AYPastTheBottomIsMovedUp) {
  const char* texts[] = {"One", "Two"};
  menu_dialog menu(texts, 2, 1200, 700, false);
  Run(menu, [&](int32_t step) {
    if (step == 1) menu.EndModal(0);
  });
  EXPECT_EQ(menu.y, 720 - 132);
  EXPECT_EQ(menu.x, 1280 - menu.width);
}

TEST_F(MenuDialogTest, AnItemAnswersItsNumberAndACancelZero) {
  const char* texts[] = {"New game", "Load", "Quit"};
  {
    menu_dialog menu(texts, 3, -1, -1, true);
    EXPECT_EQ(Run(menu,
                  [&](int32_t step) {
                    // Index 1 is the second item, so the answer is 2.
                    if (step == 2) Click(ButtonCentre(menu, 1).x, ButtonCentre(menu, 1).y);
                  }),
              2);
    EXPECT_EQ(menu.GetChosen(), 2);
  }
  {
    menu_dialog menu(texts, 3, -1, -1, true);
    EXPECT_EQ(Run(menu,
                  [&](int32_t step) {
                    // With three items, index 3 is the return button, which answers 0 just as a
                    // cancel does.
                    if (step == 2) Click(ButtonCentre(menu, 3).x, ButtonCentre(menu, 3).y);
                  }),
              0);
  }
  for (const bool backspace : {false, true}) {
    menu_dialog menu(texts, 3, -1, -1, false);
    host_.sounds.clear();
    EXPECT_EQ(Run(menu,
                  [&](int32_t step) {
                    if (step != 2) return;
                    if (backspace)
                      PressKey(8);
                    else
                      RightClick(10, 10);
                  }),
              0);
    // The guard at step 100 could end the loop as well; fewer steps prove that the cancel closed
    // the menu.
    EXPECT_LT(host_.steps, 100);
    EXPECT_EQ(host_.sounds, std::vector<int32_t>{37});
  }
}

// The result 3 can come about only if the menu is still open at step 10, eight steps after the
// click on the disabled second item.
TEST_F(MenuDialogTest, ADisabledItemRefusesTheClickAndKeepsTheMenuOpen) {
  const full_menu_item items[] = {
      {"First", true, -1, -1}, {"Second", false, -1, -1}, {"Third", true, -1, -1}};
  menu_dialog menu(items, 3, -1, -1, false);
  std::vector<int32_t> soundsAtStep10;
  const int32_t result = Run(menu, [&](int32_t step) {
    if (step == 2) Click(ButtonCentre(menu, 1).x, ButtonCentre(menu, 1).y);
    if (step == 10) {
      // Copied before the next click, so that the sound 41 looked for below belongs to the refused
      // click.
      soundsAtStep10 = host_.sounds;
      Click(ButtonCentre(menu, 2).x, ButtonCentre(menu, 2).y);
    }
  });
  EXPECT_EQ(result, 3);
  EXPECT_NE(std::find(soundsAtStep10.begin(), soundsAtStep10.end(), 41), soundsAtStep10.end());
  EXPECT_FALSE(menu.GetButtons()[1]->IsEnabled());
}

TEST_F(MenuDialogTest, TheGuideTextIsTheTooltipOrElseTheAnchorsHint) {
  const char* texts[] = {"One"};
  menu_dialog menu(texts, 1, -1, -1, false);
  Run(menu, [&](int32_t step) {
    if (step != 1) return;
    image_button* button = menu.GetButtons()[0];
    button->SetHint("Starts a new game", nullptr);
    menu.SetTooltip("Shown", button);
    EXPECT_EQ(menu.GetGuideText(), "Shown");
    // An empty tooltip text falls back to the hint of the button it is anchored to; clearing the
    // guide text below leaves neither.
    menu.SetTooltip("", button);
    EXPECT_EQ(menu.GetGuideText(), "Starts a new game");
    menu.SetGuideText(nullptr, nullptr);
    EXPECT_EQ(menu.GetGuideText(), "");
    menu.EndModal(0);
  });
  EXPECT_EQ(menu.GetTypeId(), 386);
  // The menu also counts as kinds 393 and 34, besides its own type id 386.
  EXPECT_TRUE(menu.IsKindOf(393));
  EXPECT_TRUE(menu.IsKindOf(34));
}

// Nothing in the callback closes the dialog before step 100, so it must end itself: 500 ms at 100
// ms a step is five steps.
TEST_F(MenuDialogTest, TheTimedWaitDialogClosesAfterItsDuration) {
  CTimedWaitDialog wait(500);
  host_.steps = 0;
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(100);
    if (step == 100) wait.modal_window::EndModal();
  };
  wait.DoModal();
  EXPECT_EQ(host_.steps, 5);
}

}  // namespace
