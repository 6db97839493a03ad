// The common command bar on the toolkit frame at 1,280 x 720, built by the HUD over a game
// view that stands for the strategy screen: the mode of the three information toggles, the
// map toggle as the display mode record's overlay switch, the HUD's toggle shortcuts, the
// restriction to the toggles with the captions still shown, the disabling off a command
// screen, the dialog buttons' answers and the toggles taken from a saved mode.
#include "game/screens/hud/menu/common_bar.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/core/scene_types.h"
#include "game/screens/hud/main_hud.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/world/turn/map_display_mode.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

namespace cb = common_bar;
using game_view_test::TestSceneType;

// The strategy screen of scene 6 as the bar tests for it: a game view of its toolkit type.
class StrategyViewStandIn final : public CGameViewScreen {
 public:
  // The type id and the kind test must agree on 213: a plain CGameViewScreen does not count as a
  // command screen, as the test with another screen shows.
  int32_t GetTypeId() const override { return 213; }
  bool IsKindOf(int32_t id) const override { return id == 213 || CGameViewScreen::IsKindOf(id); }
};

// Stands in for the dialogs behind the bar and logs the calls in order, so a test can compare the
// whole journal at once.
class CommonBarRecorder final : public ICommonBarActions {
 public:
  void OpenQuestInfo() override { journal.push_back("quest info"); }
  void OpenDataList() override { journal.push_back("data list"); }
  void OpenFunctionMenu() override { journal.push_back("function menu"); }
  std::vector<std::string> journal;
};

// Owns the surroundings of the bar: the display mode record, the recorder of dialog calls and a
// HUD attached to the view. bar_ belongs to the HUD's current build, so a test that tears the HUD
// down must fetch it again.
class CommonBarTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TestSceneType() = scene_type::kStrategy;
    // The result says whether the record was made here; TearDown deletes it in that case alone.
    // The record must exist before Build, which reads the toggles from it.
    created_ = CreateMapDisplayMode();
    previous_ = SetCommonBarActions(&actions_);
    view_ = MakeScreen<StrategyViewStandIn>();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(view_);
    bar_ = GetMainHud().CommonBar();
    ASSERT_NE(bar_, nullptr);
  }
  void TearDown() override {
    SetCommonBarActions(previous_);
    if (CMapDisplayMode* display = GetMapDisplayMode()) {
      // A record that was there before the test outlives it, so mode and switches are cleared for
      // the next test even when nothing is deleted.
      display->SetMode(0);
      display->Reset();
    }
    if (created_) DeleteMapDisplayMode();
    GameViewTest::TearDown();
  }
  // The button's click as the toolkit reports it (the tests' pictures have no size to hit).
  void ClickButton(std::int32_t n) {
    image_button* button = bar_->Button(n);
    // Emitting the signal skips the toolkit's hit test and enabled check. Where such a click must
    // change nothing, it is the bar's own handler that refuses it.
    button->sig_click(button);
    Frame();
  }
  // An indicator is lit when it is not hidden. Index 0 belongs to planning, 1 to diplomacy, 2 to
  // the map overlay and 3 to the province.
  bool Lit(std::int32_t indicator) const {
    return !bar_->Indicator(indicator)->HasState(widget_state::kHidden);
  }
  std::int32_t Mode() const { return GetMapDisplayMode()->GetMode(); }

  fixtures::TestWorld world_;
  bool created_ = false;
  CommonBarRecorder actions_;
  ICommonBarActions* previous_ = nullptr;
  CGameViewScreen* view_ = nullptr;
  CCommonCmndDlg* bar_ = nullptr;
};

TEST(CommonBarModeTest, TheThreeTogglesGiveTheEightModes) {
  struct Case {
    bool province, planning, diplomacy;
    std::int32_t mode;
  };
  // The modes are not a plain sum of flags. Planning and diplomacy give 3, yet with the province
  // they give 18, not 19; 19 is province with diplomacy alone.
  constexpr Case kCases[] = {{false, false, false, 0}, {false, true, false, 1},
                             {false, false, true, 2},  {false, true, true, 3},
                             {true, false, false, 16}, {true, true, false, 17},
                             {true, true, true, 18},   {true, false, true, 19}};
  for (const Case& c : kCases)
    EXPECT_EQ(CommonBarMode(c.province, c.planning, c.diplomacy), c.mode)
        << c.province << c.planning << c.diplomacy;
}

TEST_F(CommonBarTest, TheHudBuildsTheBarAtTheTopRightWithItsSevenButtons) {
  EXPECT_EQ(GetMainHud().Part(HudSlot::kCommonStrip), bar_);
  // The bar starts at x = 1048 and is 212 px wide, so it ends at 1260, 20 px short of the screen's
  // right edge.
  EXPECT_EQ(bar_->GetAbsolutePosition(), CPoint(1280 - 232, 16));
  EXPECT_EQ(CSize(bar_->width, bar_->height), CSize(212, 28));
  for (std::int32_t n = 0; n < cb::kButtonCount; ++n) {
    SCOPED_TRACE(n);
    ASSERT_NE(bar_->Button(n), nullptr);
    EXPECT_EQ(bar_->Button(n)->GetStateImage(0), kCommonBarButtons[std::size_t(n)].firstImage);
    // Buttons 3 to 5 open dialogs and click with sound 35; the toggles 0, 1, 2 and 6 use 61.
    EXPECT_EQ(bar_->Button(n)->click_sound, n >= 3 && n <= 5 ? 35 : 61);
    EXPECT_TRUE(bar_->IsButtonUsable(n));
  }
  for (std::int32_t i = 0; i < cb::kIndicatorCount; ++i) EXPECT_FALSE(Lit(i)) << i;
}

TEST_F(CommonBarTest, ClickedTogglesSetTheModeAndProvinceInfoGoesFrom18To19) {
  ClickButton(cb::kPlanningButton);
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(world_.GameState().SmallValue, 1) << "the game state keeps the mode";
  ClickButton(cb::kDiplomacyButton);
  EXPECT_EQ(Mode(), 3);
  ClickButton(cb::kProvinceButton);
  EXPECT_EQ(Mode(), 18);
  EXPECT_TRUE(Lit(0) && Lit(1) && Lit(3));
  ClickButton(cb::kPlanningButton);
  // Taking planning away from all three leaves province and diplomacy, so the number rises from 18
  // to 19 although a toggle went off.
  EXPECT_EQ(Mode(), 19);
  EXPECT_FALSE(Lit(0));
  EXPECT_EQ(world_.GameState().SmallValue, 19);
}

TEST_F(CommonBarTest, TheMapButtonFlipsOnlyTheOverlaySwitchAndItsIndicator) {
  // Starting from mode 2 makes the check meaningful: a map click that cleared or recomputed the
  // mode wrongly would show, which mode 0 could hide.
  ClickButton(cb::kDiplomacyButton);
  ASSERT_EQ(Mode(), 2);
  ClickButton(cb::kMapInfoButton);
  EXPECT_TRUE(GetMapDisplayMode()->IsOverlayOn());
  EXPECT_TRUE(Lit(2));
  EXPECT_EQ(Mode(), 2);
  EXPECT_TRUE(bar_->IsDiplomacyOn());
  ClickButton(cb::kMapInfoButton);
  EXPECT_FALSE(GetMapDisplayMode()->IsOverlayOn());
  EXPECT_FALSE(Lit(2));
  EXPECT_EQ(Mode(), 2);
}

TEST_F(CommonBarTest, TheHudsToggleShortcutsPressButtons0126) {
  // Shortcut numbers 0 to 2 match the button indices, but 3 stands for button 6, as buttons 3 to 5
  // are the dialog ones.
  bar_->PressToggle(3);
  EXPECT_TRUE(bar_->IsProvinceOn()) << "shortcut 3 is the province button, not the quests";
  EXPECT_EQ(Mode(), 16);
  EXPECT_TRUE(actions_.journal.empty());
  bar_->PressToggle(2);
  EXPECT_TRUE(GetMapDisplayMode()->IsOverlayOn());
  bar_->PressToggle(0);
  EXPECT_EQ(Mode(), 17);
  // Not while the bar is hidden.
  bar_->SetDisabled(true);
  bar_->PressToggle(1);
  // A press that got through would add diplomacy to province and planning and give 18.
  EXPECT_EQ(Mode(), 17);
}

TEST_F(CommonBarTest, RestrictedToItsTogglesTheListButtonShowsItsCaptionButDoesNotOpen) {
  bar_->RestrictButtons(true);
  for (std::int32_t n : {0, 1, 2, 6}) EXPECT_TRUE(bar_->IsButtonUsable(n)) << n;
  for (std::int32_t n : {3, 4, 5}) EXPECT_FALSE(bar_->IsButtonUsable(n)) << n;
  image_button* list = bar_->Button(cb::kListButton);
  // Enter is signalled by hand on a button that is not enabled: the restriction blocks the click
  // but leaves the caption.
  list->sig_enter(list);
  EXPECT_EQ(view_->GetTooltip()->GetText(), "List");
  list->sig_leave(list);
  EXPECT_FALSE(list->IsEnabled()) << "the toolkit sends no click to a button not enabled";
  ClickButton(cb::kProvinceButton);
  EXPECT_EQ(Mode(), 16) << "the toggles still work";

  bar_->RestrictButtons(false);
  ClickButton(cb::kListButton);
  ClickButton(cb::kQuestButton);
  ClickButton(cb::kFunctionButton);
  // The journal holds just these three calls in click order, so the restricted phase above opened
  // nothing.
  EXPECT_EQ(actions_.journal,
            (std::vector<std::string>{"data list", "quest info", "function menu"}));
  // Records blocked: the quest button stays disabled.
  world_.GameState().SetRecordBlocked(true);
  // The restriction is lifted again after the block is set, so that the bar works out its buttons
  // with the block in force.
  bar_->RestrictButtons(false);
  EXPECT_FALSE(bar_->IsButtonUsable(cb::kQuestButton));
  EXPECT_TRUE(bar_->IsButtonUsable(cb::kListButton));
}

TEST_F(CommonBarTest, OffACommandScreenSetDisabledFalseKeepsTheBarDisabled) {
  bar_->SetDisabled(true);
  // Passing false is a request: the bar comes back only if the scene and the attached screen take
  // commands at that moment. The steps below vary one of the two at a time.
  bar_->SetDisabled(false);
  EXPECT_TRUE(bar_->IsShown()) << "the strategy screen of scene 6 takes commands";
  // Scene 10 shows no strategy screen.
  TestSceneType() = scene_type::kMainGame;
  bar_->SetDisabled(false);
  EXPECT_FALSE(bar_->IsShown());
  EXPECT_FALSE(bar_->IsButtonUsable(cb::kPlanningButton));
  // Scene 6 over another screen.
  TestSceneType() = scene_type::kStrategy;
  bar_->SetDisabled(false);
  EXPECT_TRUE(bar_->IsShown());
  // A plain game view lacks type 213, so the scene is right here but the screen is not.
  CGameViewScreen* other = MakeScreen<CGameViewScreen>();
  GetMainHud().AttachTo(other);
  bar_->SetDisabled(false);
  EXPECT_FALSE(bar_->IsShown());
  GetMainHud().SetPartsVisible(true, 1u << 2);
  EXPECT_FALSE(bar_->IsShown()) << "nor by the HUD's part mask";
  // Root and HUD go back to view_ before the other screen is finalized and deleted; otherwise both
  // would still point to a destroyed screen.
  SetRootWidget(view_);
  GetMainHud().AttachTo(view_);
  other->Finalize();
  delete other;
}

TEST_F(CommonBarTest, TheTogglesComeFromASavedModeAndAnUnknownModeClearsThem) {
  // Mode 17 is province with planning, and the second argument sets the map toggle, hence
  // indicators 0, 2 and 3.
  bar_->SetFromMode(17, true);
  EXPECT_TRUE(bar_->IsProvinceOn());
  EXPECT_TRUE(bar_->IsPlanningOn());
  EXPECT_FALSE(bar_->IsDiplomacyOn());
  EXPECT_TRUE(Lit(0) && Lit(2) && Lit(3));
  EXPECT_FALSE(Lit(1));
  // The next toggle goes on from there: diplomacy added gives 18.
  GetMapDisplayMode()->SetMode(17);
  // The record and the game state are set to 17 as well, so the click starts with toggles, record
  // and saved value in agreement.
  world_.GameState().SetSmallValue(17);
  ClickButton(cb::kDiplomacyButton);
  EXPECT_EQ(Mode(), 18);
  // 7 is not one of the eight modes, so the three toggles fall back to off; false darkens the map
  // indicator too.
  bar_->SetFromMode(7, false);
  EXPECT_FALSE(bar_->IsProvinceOn() || bar_->IsPlanningOn() || bar_->IsDiplomacyOn());
  for (std::int32_t i = 0; i < cb::kIndicatorCount; ++i) EXPECT_FALSE(Lit(i)) << i;
}

TEST_F(CommonBarTest, ShowSlidesTheBarInAndHideOut) {
  bar_->Hide();
  EXPECT_TRUE(bar_->IsRunning());
  EXPECT_FALSE(bar_->IsButtonUsable(cb::kPlanningButton)) << "not while it slides";
  // One frame of 600 ms is longer than the slide, so the transition ends within it.
  Frame(600);
  EXPECT_FALSE(bar_->IsShown());
  bar_->Show();
  EXPECT_TRUE(bar_->IsRunning());
  Frame(600);
  EXPECT_TRUE(bar_->IsShown());
  EXPECT_EQ(bar_->GetAbsolutePosition(), CPoint(1280 - 232, 16));
}

}  // namespace

namespace {

// Signals are emitted directly here, so the refusals come from the bar's handlers. Overlay mode on
// the view lifts the refusal while the lock is still held.
TEST_F(CommonBarTest, UnderADialogsLockTheBarTakesClicksOnlyWhileTheViewDrivesTheMap) {
  ASSERT_NE(CGameViewScreen::GetDialogHudHide(), 0) << "a dialog's lock hides the HUD";
  LockMapInput();
  ClickButton(cb::kPlanningButton);
  EXPECT_EQ(Mode(), 0);
  image_button* list = bar_->Button(cb::kListButton);
  list->sig_enter(list);
  EXPECT_EQ(view_->GetTooltip()->GetText(), "") << "no caption either";
  view_->SetOverlayMode(true);
  ClickButton(cb::kPlanningButton);
  EXPECT_EQ(Mode(), 1);
  view_->SetOverlayMode(false);
  UnlockMapInput();
  ClickButton(cb::kPlanningButton);
  // This 0 comes from a click that worked: planning was on from the step before and is switched
  // off again.
  EXPECT_EQ(Mode(), 0);
}

}  // namespace

namespace {

TEST_F(CommonBarTest, ABuildTakesTheTogglesFromTheDisplayModeRecord) {
  GetMainHud().Teardown();
  GetMapDisplayMode()->SetMode(19);
  GetMapDisplayMode()->SetOverlayOn(true);
  // The record is changed while no bar exists, so the toggles seen afterwards can come only from
  // this build.
  ASSERT_TRUE(GetMainHud().Build());
  GetMainHud().AttachTo(view_);
  // The teardown ended the bar that SetUp stored, so the pointer must be taken from the new build
  // before it is used.
  bar_ = GetMainHud().CommonBar();
  EXPECT_TRUE(bar_->IsProvinceOn() && bar_->IsDiplomacyOn());
  EXPECT_FALSE(bar_->IsPlanningOn());
  EXPECT_TRUE(Lit(1) && Lit(2) && Lit(3));
}

}  // namespace
