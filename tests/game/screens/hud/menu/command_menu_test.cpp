// The command menu on the manual clock, driven by scripted pointer moves and clicks on the null
// window driver: a hovered category unfolds its strip over its rows' time, the pointer's move
// from a category into its strip keeps the strip open, row clicks by scene, the page switch of
// the tabs, the menu's mode for each scene and screen, and the tables' geometry.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/screens/hud/hud_ui_answers.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/map/map_ui_seams.h"
#include "tests/game/screens/hud/menu/command_menu_fixture.h"

namespace {

using command_menu_test::CentreOf;
using command_menu_test::CommandMenuTest;
using command_menu_test::RowCentre;
namespace cm = command_menu;

// These checks call the table functions directly, without a HUD; the widths, row counts and masks
// settled here come back as expected values in the menu tests below.
TEST(CommandMenuTables, StripWidthsRowsAndPagesFollowTheCategoryTable) {
  // Six more rows add 360 px, which is 60 px a row: 49 + 3 * 60 = 229 and 49 + 9 * 60 = 589.
  EXPECT_EQ(cm::SubMenuWidth(3), 229);
  EXPECT_EQ(cm::SubMenuWidth(9), 589);
  // A zero marks a category without rows. These are 8 and 11 to 14, the same five for which the
  // building test expects no strip.
  const std::int32_t rowCounts[cm::kCategoryCount] = {3, 9, 2, 6, 4, 8, 2, 7, 0, 4, 3, 0, 0, 0, 0};
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c)
    EXPECT_EQ(std::int32_t(cm::kCategories[std::size_t(c)].rows.size()), rowCounts[c]) << c;
  struct PageCase {
    std::int32_t mode;
    bool second;
    bool switching;
    std::uint32_t mask;
  };
  // Bit c of a mask stands for category c: 0x20FF is categories 0 to 7 with 13, 0x2F00 is 8 to 11
  // with 13, and 0x1F00 is 8 to 12. During a page switch bit 14 replaces bit 13, so 0x20FF becomes
  // 0x40FF.
  const PageCase pages[] = {{0, false, false, 0x20FF}, {0, true, false, 0x2F00},
                            {0, false, true, 0x40FF},  {0, true, true, 0x4F00},
                            {1, false, false, 0x1F00}, {2, false, false, 0},
                            {3, false, false, 0}};
  for (const PageCase& page : pages)
    EXPECT_EQ(cm::PageMask(page.mode, page.second, page.switching), page.mask) << page.mode;
  EXPECT_EQ(cm::RowGateOf(24), 17);
  EXPECT_EQ(cm::RowGateOf(12), 20);
}

TEST_F(CommandMenuTest, BuildingMakesStripsOnlyForCategoriesWithRowsAndShowsTheFirstPage) {
  for (std::int32_t c : {8, 11, 12, 13, 14}) EXPECT_EQ(menu_->Strip(c), nullptr) << c;
  EXPECT_EQ(menu_->Strip(1)->width, 589);
  EXPECT_EQ(menu_->Strip(1)->Rows().size(), 9u);
  EXPECT_EQ(menu_->GetAbsolutePosition(), CPoint(28, 136));
  // The shift binds tighter than the bitwise and, so this picks out bit c of the first page's
  // mask.
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c)
    EXPECT_EQ(menu_->CategoryButton(c)->IsActive(), (0x20FFu >> c & 1u) != 0) << c;
  // Category 13 stands below the page's other buttons: 8 buttons of 48 px give 384. The second
  // page has 4 of them, hence the 192 after the tab click further down.
  EXPECT_EQ(menu_->CategoryButton(13)->home_y, 384);
  EXPECT_EQ(menu_->RowButton(1, 3)->home_x, 225);
  EXPECT_EQ(menu_->RowButton(1, 3)->Command(), 7);
  EXPECT_EQ(menu_->RowButton(1, 3)->ItemIndex(), 23);
  EXPECT_EQ(menu_->RowButton(1, 1)->Caption(), "msg 19347");
  EXPECT_TRUE(menu_->CategoryButton(12)->Caption().empty());
  EXPECT_TRUE(menu_->TabContainer()->IsActive());
}

// The unfold runs on the manual clock, so its end can be pinned to the millisecond: 150 + 149 + 1
// = 300 after the frame that takes in the pointer's move.
TEST_F(CommandMenuTest, EnteringCategoryOneUnfoldsItsStripOverThreeHundredMilliseconds) {
  CMainCommandSubMenu* strip = menu_->Strip(1);
  MoveTo(CentreOf(*menu_->CategoryButton(1)));
  // The posted move takes effect in this frame, which also starts the unfold; the 300 ms are
  // counted from its end.
  Frame(1);
  EXPECT_TRUE(Played(cm::kHoverSound));
  ASSERT_TRUE(strip->IsActive());
  EXPECT_TRUE(strip->IsUnfolding());
  EXPECT_EQ(strip->duration, 300);
  EXPECT_EQ(strip->width, 589);
  EXPECT_TRUE(menu_->CategoryButton(1)->HasOpenMark());
  Frame(150);
  EXPECT_TRUE(strip->IsUnfolding());
  EXPECT_LT(strip->FrameWidth(), 589);
  // Halfway through the time the frame is already wider than 559 of 589 px, where an even pace
  // would give about 295. The strip opens fast and then slows down.
  EXPECT_GT(strip->FrameWidth(), 589 - 30);
  Frame(149);
  EXPECT_FALSE(strip->IsOpen()) << "299 ms in";
  Frame(1);
  EXPECT_TRUE(strip->IsOpen());
  EXPECT_EQ(strip->FrameWidth(), 589);
  // The guide text shows the category's caption after the unfold.
  EXPECT_STREQ(menu_->GuideBar(0)->GetText(), "msg 19191");
}

TEST_F(CommandMenuTest, MovingFromTheCategoryIntoItsStripInOneFrameKeepsTheStripOpen) {
  CMainCommandSubMenu* strip = menu_->Strip(1);
  MoveTo(CentreOf(*menu_->CategoryButton(1)));
  Settle();
  ASSERT_TRUE(strip->IsOpen());
  // The leave of the category and the enter of its first row arrive in the same frame.
  MoveTo(RowCentre(*menu_, 1, 0));
  // A single frame is essential here: with a frame between leave and enter, the test would no
  // longer cover both arriving together.
  Frame(1);
  EXPECT_TRUE(strip->IsActive());
  EXPECT_TRUE(strip->IsOpen());
  // A strip that was closed and opened again would still be active, so this check is the one that
  // tells a strip kept open from a restarted one.
  EXPECT_FALSE(strip->IsUnfolding()) << "not closed and unfolded again";
  EXPECT_EQ(strip->Row(0)->kind, transition_kind::kFadeInFromCurrent) << "the row's highlight";
  // Entering another category closes the strip.
  MoveTo(CentreOf(*menu_->CategoryButton(3)));
  Frame(1);
  EXPECT_FALSE(strip->IsActive());
  EXPECT_FALSE(menu_->CategoryButton(1)->HasOpenMark());
  // One frame both closes the old strip and starts the new one, so the two are not open side by
  // side.
  EXPECT_TRUE(menu_->Strip(3)->IsUnfolding());
}

// The same row is clicked three times, and the unfold state and the scene alone decide the
// outcome. The order matters, because the last click closes the strip.
TEST_F(CommandMenuTest, ARowClickOpensItsCommandInScene6AndNotInScene10OrDuringTheUnfold) {
  command_test::TestCommandPanel* panel = AddPanel(9);
  // Scene 10's context has the command's panel too.
  AddPanel(9, true, CStrategyCmdContext::Instance10());
  // With command 9 registered in both contexts, a null active panel means that the click was
  // turned down, not that there was no panel to open.
  CMainCommandSubMenu* strip = menu_->Strip(1);
  // During the unfold a click is ignored, silent.
  MoveTo(CentreOf(*menu_->CategoryButton(1)));
  Frame(1);
  ASSERT_TRUE(strip->IsUnfolding());
  host_.sounds.clear();
  ClickRow(1, 0);
  Frame(1);
  EXPECT_FALSE(Played(cm::kClickSound));
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
  Settle();
  ASSERT_TRUE(strip->IsOpen());
  // In scene 10 the click sounds and opens nothing.
  game_view_test::TestSceneType() = scene_type::kMainGame;
  // Played searches all sounds since the last clear, so the list is emptied before each click to
  // tie the answer to that click.
  host_.sounds.clear();
  ClickRow(1, 0);
  Frame(1);
  EXPECT_TRUE(Played(cm::kClickSound));
  EXPECT_EQ(CStrategyCmdContext::Instance10().GetActivePanel(), nullptr);
  // The strip has to stay open after the refused click, since the next click aims at the same row.
  EXPECT_TRUE(strip->IsOpen());
  // In scene 6 it opens the command on the context, flashes the row and closes the strip.
  game_view_test::TestSceneType() = scene_type::kStrategy;
  host_.sounds.clear();
  ClickRow(1, 0);
  Frame(1);
  EXPECT_TRUE(Played(cm::kClickSound));
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), panel);
  EXPECT_FALSE(strip->IsActive());
  EXPECT_TRUE(menu_->Flash()->IsActive());
  EXPECT_EQ(menu_->Flash()->kind, transition_kind::kZoomOutFading);
}

// Category 8 has no rows, so its click acts at once instead of unfolding a strip. It belongs to
// the second page, which is why the tab comes first and the switch must end before the click.
TEST_F(CommandMenuTest, ADirectCategoryClickInScene10StoresThePendingCommand) {
  menu_->OnTabClicked(menu_->Tab(1));
  Settle();
  ASSERT_TRUE(menu_->CategoryButton(8)->IsActive());
  game_view_test::TestSceneType() = scene_type::kMainGame;
  const CPoint at = CentreOf(*menu_->CategoryButton(8));
  Click(at.x, at.y);
  Frame(1);
  EXPECT_TRUE(Played(cm::kClickSound));
  EXPECT_EQ(GetMainHud().PendingCommand().command, 63);
}

TEST_F(CommandMenuTest, TheCorpsShortcutCategoryMakesNoSoundOfItsOwn) {
  host_.sounds.clear();
  // Calling the handler directly works whichever page the button is on and keeps the hover sound
  // out of the result.
  menu_->OnCategoryClicked(menu_->CategoryButton(cm::kCorpsShortcutCategory));
  EXPECT_FALSE(Played(cm::kClickSound));
  // The counterpart shows that the handler does sound for another category, so the silence above
  // belongs to the shortcut.
  menu_->OnCategoryClicked(menu_->CategoryButton(cm::kProceedCategory));
  EXPECT_TRUE(Played(cm::kClickSound));
}

TEST_F(CommandMenuTest, ATabClickShowsTheSecondPageAndMovesTheProceedButtonUp) {
  image_button* tab = menu_->Tab(1);
  const CPoint at = CentreOf(*tab);
  Click(at.x, at.y);
  Frame(1);
  // The page counts as switched from the click on, while the buttons are still moving.
  EXPECT_TRUE(menu_->IsSecondPage());
  EXPECT_TRUE(menu_->IsPageSwitchRunning());
  EXPECT_EQ(menu_->CategoryButton(14)->home_y, 384) << "the twin fades out at the old place";
  Settle();
  EXPECT_EQ(menu_->CurrentPageMask(false), 0x2F00u);
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c)
    EXPECT_EQ(menu_->CategoryButton(c)->IsActive(), (0x2F00u >> c & 1u) != 0) << c;
  EXPECT_EQ(menu_->CategoryButton(13)->y, 192);
  EXPECT_EQ(menu_->Tab(1)->IsChecked(), true);
  EXPECT_FALSE(menu_->IsPageSwitchRunning());
  // On the second page the HUD's keys open nothing.
  menu_->OpenCategoryFromHud(9);
  // Category 9 has four rows and is visible on this page, so the -1 for no open category comes
  // from the page rule and not from a missing strip.
  EXPECT_EQ(menu_->OpenCategoryIndex(), -1);
}

TEST_F(CommandMenuTest, FoldedOutTheTabsDoNothing) {
  menu_->FoldOut();
  EXPECT_EQ(menu_->FoldState(), cm::kFoldingOut);
  // The handler is called directly while the menu is still visible; the click after Settle then
  // covers the hidden menu through real pointer input.
  menu_->OnTabClicked(menu_->Tab(1));
  EXPECT_FALSE(menu_->IsSecondPage()) << "while folding out";
  Settle();
  EXPECT_FALSE(menu_->IsActive()) << "the fold out ends hidden";
  const CPoint tab = CentreOf(*menu_->Tab(1));
  Click(tab.x, tab.y);
  Frame(1);
  EXPECT_FALSE(menu_->IsSecondPage());
  // Folded in again, the first page slides in one button after another.
  menu_->FoldIn();
  EXPECT_TRUE(menu_->IsActive());
  EXPECT_EQ(menu_->CategoryButton(2)->default_duration, 50);
  Settle();
  EXPECT_EQ(menu_->FoldState(), cm::kAtRest);
  EXPECT_TRUE(menu_->CategoryButton(7)->IsActive());
}

TEST_F(CommandMenuTest, TheModeFollowsTheSceneAndTheScreen) {
  struct ModeCase {
    std::int32_t scene;
    bool strategyScreen;
    std::int32_t mode;
  };
  // Full mode needs both the strategy scene and a strategy screen as the root; the second row
  // takes away just the screen.
  const ModeCase cases[] = {{scene_type::kStrategy, true, cm::kFullMode},
                            {scene_type::kStrategy, false, cm::kInitialMode},
                            {scene_type::kMainGame, false, cm::kInitialMode},
                            {scene_type::kFieldBattle, false, cm::kInitialMode}};
  widget plain(nullptr, 0, 0, 1280, 720, 1);
  for (const ModeCase& row : cases) {
    game_view_test::TestSceneType() = row.scene;
    SetRootWidget(row.strategyScreen ? static_cast<widget*>(screen_) : &plain);
    GetMainHud().SetCommandMenuMode();
    EXPECT_EQ(menu_->Mode(), row.mode) << row.scene;
  }
  // The loop ends with the local widget as root, so the screen must be put back before that widget
  // is destroyed. It also restores the full mode's conditions, leaving the missing clan as the one
  // difference.
  SetRootWidget(screen_);
  game_view_test::TestSceneType() = scene_type::kStrategy;
  world_.GameState().SetPlayerGundan(nullptr);
  GetMainHud().SetCommandMenuMode();
  EXPECT_EQ(menu_->Mode(), cm::kInitialMode) << "without a player clan";
}

TEST_F(CommandMenuTest, TheMapHoverPanelsStopAtTheMenusTop) {
  CGameViewMapUiSeams seams(GetMapUiSeams());
  // This is the y of the menu's absolute position, (28, 136), as the building test has it.
  EXPECT_EQ(seams.GetHudCommandMenuTop(), 136);
}

}  // namespace
