// The demolition panel (command 14) over the survey map's world (bases 20..22 the player's
// lord corps', 23..25 clan 7's): hovering explains a fortress, the page's figures and advice,
// a demolition through the panel leaves the same world, log and speech as ExecuteTekkyo on
// the same world, "execute and continue" ends with the reason once nothing is left to tear
// down, and the window's answer to a base leaving the map clears its jump-list bookmark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/command/personnel/personnel_change_rules.h"
#include "game/screens/command/panels/domestic/tekkyo_cmd_ctrl.h"
#include "game/screens/hud/jump/jump_lists.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_kokujin_services.h"
#include "game/world/live/live_personnel_change_rules.h"
#include "game/world/map/map_node.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_services.h"
#include "game/world/tribes/kokujin_support.h"
#include "tests/game/screens/command/panels/panel_world_fixture.h"

namespace {

namespace tk = tekkyo_panel;

// The fixture makes base 20 the headquarters and leaves bases 21 and 22 as fortresses that can be
// torn down. The gold and workers cover more than one demolition, so a shortage has to be set up
// by the test itself.
class TekkyoPanelTest : public panel_world_test::PanelWorldTest {
 protected:
  void SetUp() override {
    PanelWorldTest::SetUp();
    params_.Set(ParamId::NAISEI_H07_TEKKYO_COMMAND_COST, 300)
        .Set(ParamId::H07NUMWOKER_CMDNAISEITEKKYO, 4)
        .Set(ParamId::KOKUJIN_H07_SHIJI_RANGE_NODE, 0);
    lordCorps_->SetHeadquarters(Base(0));
    world_.SetHonjou(Base(1), false);
    world_.SetHonjou(Base(2), false);
    lordCorps_->SetGold(1000);
    lordCorps_->SetFreeWorkers(10);
    // The program's demolition and tribe rules, as the seam table installs them.
    previousRules_ = SetPersonnelChangeRules(&GetLivePersonnelChangeRules());
    previousTribes_ = SetKokujinServices(&GetLiveKokujinServices());
  }
  void TearDown() override {
    SetKokujinServices(previousTribes_);
    SetPersonnelChangeRules(previousRules_);
    PanelWorldTest::TearDown();
  }
  CStrategyTekkyoCmdCtrl* Panel() const { return static_cast<CStrategyTekkyoCmdCtrl*>(panel_); }
  // Open, pick the fortress and reach the confirmation page.
  void ReachConfirmation(CKyoten* fortress) {
    Open<CStrategyTekkyoCmdCtrl>();
    ASSERT_EQ(Panel()->GetStep(), tk::kPickStep);
    Hover(fortress);
    ASSERT_EQ(Guide(), "msg 19230");
    ClickMap();
    ASSERT_EQ(Panel()->GetTarget(), fortress);
    ASSERT_EQ(Panel()->GetStep(), tk::kConfirmStep);
    ASSERT_NE(dynamic_cast<CTekkyoConfirmWidget*>(Page()), nullptr);
  }
  // Gives null when another page is shown, so it may be used only after the confirmation has been
  // reached.
  CTekkyoConfirmWidget* ConfirmPage() const { return dynamic_cast<CTekkyoConfirmWidget*>(Page()); }

  IPersonnelChangeRules* previousRules_ = nullptr;
  IKokujinServices* previousTribes_ = nullptr;
};

TEST_F(TekkyoPanelTest, HoverExplainsEachObjectAndOnlyDemolishableFortressesArePicked) {
  Open<CStrategyTekkyoCmdCtrl>();
  const TekkyoLists& lists = Panel()->GetLists();
  EXPECT_EQ(std::vector<CKyoten*>(lists.a.begin(), lists.a.end()),
            (std::vector<CKyoten*>{Base(1), Base(2)}))
      << "the two fortresses; the headquarters never";
  struct Case {
    CKyoten* base;
    const char* guide;
    std::int32_t cursor;
  };
  // Cursor 0 goes with the one base that can be picked and 14 with the rest. Empty ground, the
  // player's main castle and a base of clan 7 each have their own text, so the player learns why a
  // click would fail.
  for (const Case& c : {Case{nullptr, "msg 19231", 14}, Case{Base(1), "msg 19230", 0},
                        Case{Base(0), "msg 19239", 14}, Case{Base(3), "msg 19310", 14}}) {
    SCOPED_TRACE(c.guide);
    Hover(c.base);
    EXPECT_EQ(Guide(), c.guide);
    EXPECT_EQ(stage_->Host().GetCursorKind(), c.cursor);
  }
  EXPECT_FALSE(Panel()->CheckTarget(Base(0), false)) << "the main castle, whatever the lists";
  // A fortress made the headquarters is refused by its own text.
  lordCorps_->SetHeadquarters(Base(2));
  // The headquarters changed after the panel had built its lists, so they are filled again before
  // the hover is judged.
  Panel()->RefillLists();
  Hover(Base(2));
  EXPECT_EQ(Guide(), "msg 19312");
  // Earlier sounds are dropped so that the comparison sees only the refused click, which plays
  // sound 41 and stays on the picking step.
  stage_->Host().sounds.clear();
  ClickMap();
  EXPECT_EQ(Panel()->GetStep(), tk::kPickStep);
  EXPECT_EQ(stage_->Host().sounds, (std::vector<std::int32_t>{41}));
}

TEST_F(TekkyoPanelTest, ThroughThePanelAsThroughTheExecutor) {
  // Both sides on a rebuilt world: the first one differs from every later one.
  Rebuild();
  // Exactly the cost and the worker count suffice.
  lordCorps_->SetGold(300);
  lordCorps_->SetFreeWorkers(4);
  ReachConfirmation(Base(1));
  if (HasFatalFailure()) return;
  const CTekkyoConfirmWidget* page = ConfirmPage();
  // The page must show the state before the demolition and the forecast after it: 4 - 4 workers
  // and 300 - 300 gold both give 0. Nothing has been spent at this point.
  EXPECT_STREQ(page->ValueText(CTekkyoConfirmWidget::kWorkersNow), "4");
  EXPECT_STREQ(page->ValueText(CTekkyoConfirmWidget::kWorkersAfter), "0");
  EXPECT_STREQ(page->ValueText(CTekkyoConfirmWidget::kGoldNow), "300");
  EXPECT_STREQ(page->ValueText(CTekkyoConfirmWidget::kGoldAfter), "0");
  EXPECT_TRUE(Panel()->IsBarButtonShown(strategy_wizard::kExecuteAndContinue));
  Panel()->OnExecute();
  Settle();
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr) << "the command closed";
  const panel_world_test::CommandTrace panel = Trace(0);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 0);
  EXPECT_EQ(lordCorps_->GetGold(), 0);
  EXPECT_EQ(panel.log, (std::vector<std::string>{"msg 19198"}));
  Rebuild();
  lordCorps_->SetGold(300);
  lordCorps_->SetFreeWorkers(4);
  // The executor runs directly on an equal world with the same gold and workers. Any difference in
  // the traces must then come from the panel's own steps.
  ExecuteTekkyo(lordCorps_, Base(1));
  const panel_world_test::CommandTrace headless = Trace(0);
  EXPECT_TRUE(panel.world == headless.world) << "the world bytes differ";
  EXPECT_EQ(panel.log, headless.log);
  EXPECT_EQ(panel.speech, headless.speech);
  EXPECT_EQ(panel.gold, headless.gold);
  EXPECT_EQ(panel.ledger, headless.ledger);
}

TEST_F(TekkyoPanelTest, TheAfterValuesNeverGoBelowZero) {
  ReachConfirmation(Base(1));
  if (HasFatalFailure()) return;
  // The values are lowered once the page is open, and Fill reads them again. The plain results
  // would be 100 - 300 = -200 gold and 1 - 4 = -3 workers, and both are shown as 0.
  lordCorps_->SetGold(100);
  lordCorps_->SetFreeWorkers(1);
  ConfirmPage()->Fill();
  EXPECT_STREQ(ConfirmPage()->ValueText(CTekkyoConfirmWidget::kWorkersAfter), "0");
  EXPECT_STREQ(ConfirmPage()->ValueText(CTekkyoConfirmWidget::kGoldAfter), "0");
  EXPECT_STREQ(ConfirmPage()->ValueText(CTekkyoConfirmWidget::kGoldNow), "100");
}

TEST_F(TekkyoPanelTest, ExecuteAndContinueEndsWithTheReasonOnceNoFortressIsLeft) {
  // Making base 22 a main castle leaves base 21 as the only fortress, so the single demolition
  // uses up all the targets.
  world_.SetHonjou(Base(2), true);
  ReachConfirmation(Base(1));
  if (HasFatalFailure()) return;
  ui_->boxes.clear();
  Panel()->OnExecuteAndContinue();
  Settle();
  // The order matters: the report on the demolition comes first, then the reason why the command
  // can't continue.
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 16796", "msg 16795"}));
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr) << "the command closed";
}

TEST_F(TekkyoPanelTest, ExecuteAndContinueStartsOverWhileAFortressIsLeft) {
  ReachConfirmation(Base(1));
  if (HasFatalFailure()) return;
  Panel()->OnExecuteAndContinue();
  Settle();
  // The same panel stays active and goes back to picking with no target, so the demolished base
  // can't be confirmed a second time.
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), panel_);
  EXPECT_EQ(Panel()->GetStep(), tk::kPickStep);
  EXPECT_EQ(Panel()->GetTarget(), nullptr);
  Hover(Base(2));
  EXPECT_EQ(Guide(), "msg 19230");
  // One demolition was paid for, 1000 - 300, and starting over costs nothing by itself.
  EXPECT_EQ(lordCorps_->GetGold(), 700);
}

TEST_F(TekkyoPanelTest, ATribeThatWouldTurnAwayGivesTheWarningAndStaysAsItWas) {
  ReachConfirmation(Base(2));
  if (HasFatalFailure()) return;
  EXPECT_STREQ(ConfirmPage()->SpeechText(), "msg 16797") << "no tribe leans on base 22";
  Rebuild();
  world_.GameState().ElapsedTenDays = 3;
  CKokujin* tribe = world_.PlaceKokujin(5, nullptr);
  // The tribe stands on the fortress's own vertex, since the range parameter is 0 in this fixture.
  // Node, points and owner are set before the nearby bases are refreshed, so that the refresh
  // works on the finished tribe.
  tribe->SetNode(GetKyotenNetworkVertex(Base(1)));
  tribe->SetPoints(player_, 100);
  tribe->GiveToClan(player_);
  RefreshNearbyBases(tribe, nullptr);
  // The support is read before the page opens. To choose the warning the page has to work out what
  // the demolition would do to the tribe, and this value shows that the forecast leaves no trace
  // in the world.
  const std::int32_t support = tribe->GetSupport(0).points;
  ReachConfirmation(Base(1));
  if (HasFatalFailure()) return;
  EXPECT_STREQ(ConfirmPage()->SpeechText(), "msg 16925");
  EXPECT_EQ(tribe->GetOwner(), player_);
  EXPECT_EQ(tribe->GetSupport(0).points, support);
}

TEST_F(TekkyoPanelTest, TheWindowsAnswerClearsTheBookmarkOfTheDemolishedBase) {
  ASSERT_TRUE(hud_jump::AddToJumpList(Base(1)));
  ASSERT_TRUE(hud_jump::AddToJumpList(Base(2)));
  CBoxPresentation box(*ui_, nullptr);
  box.RemoveFromObjectTray(Base(1));
  // Only the slot of the removed base is emptied. The other bookmark keeps its slot and doesn't
  // move up, so a player's remaining bookmarks stay where they were.
  EXPECT_EQ(world_.GameState().MapObjectSlots[0], nullptr);
  EXPECT_EQ(world_.GameState().MapObjectSlots[1], Base(2));
  // A null base is accepted and leaves the remaining bookmark alone, even though slot 0 is itself
  // null by now.
  box.RemoveFromObjectTray(nullptr);
  EXPECT_EQ(world_.GameState().MapObjectSlots[1], Base(2));
}

}  // namespace
