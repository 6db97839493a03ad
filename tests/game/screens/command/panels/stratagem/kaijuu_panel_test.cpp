// The tribe winning-over panel (command 33) over the command panels' world with tribes next
// to base 20: each target state explains itself on hover, the negotiators come by
// intelligence, a development officer is asked for, the execution reports and leaves the
// same world as the built report with the same request, "execute and continue" ends with the
// refusal once no tribe is left, and "Auto" runs the planner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/command/panels/stratagem/kaijuu_cmd_ctrl.h"
#include "game/ui/core/ui_host.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/command/panels/stratagem/tribe_panel_world.h"

namespace {

namespace kjp = kaijuu_panel;
namespace pw = panel_wizard;
using KState = KaijuuTargetState;

// Tests drive the panel through hover, click and page choice helpers, then read back its step,
// guide text, sounds and orders. The reach helpers stop at the first failed ASSERT, so a test that
// calls one checks HasFatalFailure before it goes on.
class KaijuuPanelTest : public tribe_panel_test::TribePanelTest {
 protected:
  void SetUp() override {
    TribePanelTest::SetUp();
    // A support of 40 lies between the two ends that refuse a tribe: 0 gives kNoSupport and 100
    // gives kHeldByClan. With enough gold this tribe can therefore be picked.
    tribe_ = Tribe(5, 40);
  }
  // The cast is unchecked, so it holds only once Open<CStrategyKaijuuCmdCtrl> has set panel_. The
  // pointer is still read after the command has closed, as the Auto test does for GetRecommended.
  CStrategyKaijuuCmdCtrl* Kaijuu() const { return static_cast<CStrategyKaijuuCmdCtrl*>(panel_); }
  const CKaijuuMapPicker* Picker() const {
    return static_cast<const CKaijuuMapPicker*>(Kaijuu()->GetMapInput());
  }
  // Open, pick the tribe and reach the officer page.
  void ReachOfficers() {
    Open<CStrategyKaijuuCmdCtrl>();
    ASSERT_EQ(Kaijuu()->GetStep(), pw::kTargetStep);
    // ClickMap takes no tribe and acts on the one under the cursor, so the hover has to come
    // first.
    Hover(tribe_);
    ClickMap();
    ASSERT_EQ(Kaijuu()->GetRequest().tribe, tribe_);
    ASSERT_EQ(Kaijuu()->GetStep(), pw::kOfficerStep);
  }
  void ReachConfirmation(CBushou* officer) {
    ReachOfficers();
    // A failed ASSERT leaves just the function it stands in. Without this check the officer would
    // be chosen on a page that was never reached.
    if (HasFatalFailure()) return;
    ChooseOfficers({officer});
    ASSERT_EQ(Kaijuu()->GetStep(), pw::kConfirmStep);
    ASSERT_NE(dynamic_cast<CKaijuuConfirmPage*>(Page()), nullptr);
  }

  CKokujin* tribe_ = nullptr;
};

TEST_F(KaijuuPanelTest, EveryTargetStateExplainsItselfAndOnlyStateZeroIsPicked) {
  CKokujin* noLeader = Tribe(6, 40);
  // The support of 40 is kept, so the missing head alone accounts for the state.
  noLeader->SetHead(nullptr);
  CKokujin* working = Tribe(7, 40);
  KaijuuRequest running{Resident(12, base_, 50), working};
  // The order is made without the panel, and before it opens, so that the panel finds tribe 7
  // already worked on. Officer 12 carries it out, which leaves leader_ free for the other tribes.
  ASSERT_NE(CreateKaijuuOrder(running, false), nullptr);
  CKokujin* noSupport = Tribe(8, 0);
  CKokujin* heldByOther = Tribe(9, 40);
  // The clan's own 40 would be enough here; the rival's 100 is what turns the tribe into
  // kHeldByOther.
  heldByOther->SetRate(rival_, 100);
  CKokujin* held = Tribe(10, 100);
  CKokujin* farAway = Tribe(11, 40);
  // With Base(3) as its one neighbour, the tribe is out of reach for the officers living at base_,
  // and its support of 40 does not help.
  farAway->NearbyBases().clear();
  farAway->NearbyBases().push_back({Base(3), 1});
  Open<CStrategyKaijuuCmdCtrl>();
  ASSERT_EQ(Kaijuu()->GetStep(), pw::kTargetStep);

  const struct {
    CKokujin* tribe;
    KState state;
    std::string guide;
  } cases[] = {
      {noLeader, KState::kNoLeader, ""},
      {working, KState::kAlreadyWorking, "msg 17065"},
      {noSupport, KState::kNoSupport, "msg 17066"},
      {heldByOther, KState::kHeldByOther, "msg 17067"},
      {held, KState::kHeldByClan, "msg 17068"},
      {farAway, KState::kNoFreeOfficer, "msg 17069"},
  };
  // The states are indexed by TribeIndex, not by the order of this table. A refused tribe still
  // gives its reason on hover, yet the picker reports no hovered tribe for it, so a click has
  // nothing to take.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.guide);
    EXPECT_EQ(Kaijuu()->GetTargetStates().at(TribeIndex(c.tribe)), c.state);
    Hover(c.tribe);
    // An empty guide fades the last text out.
    if (c.guide.empty()) stage_->RunFrame(500);
    EXPECT_EQ(Guide(), c.guide);
    EXPECT_EQ(GetUiHost().GetCursorKind(), pw::kCursorNothingPicked);
    EXPECT_EQ(Picker()->GetHoveredTribe(), nullptr);
  }
  EXPECT_EQ(Picker()->GetHighlighted(), (std::vector<CKokujin*>{tribe_}));
  Hover(nullptr);
  EXPECT_EQ(Guide(), "msg 17107");

  // A click on a refused tribe plays 41 and keeps the step.
  Hover(held);
  // Earlier sounds are dropped so that the comparison with exactly one sound, 41, speaks for this
  // click alone.
  stage_->Host().sounds.clear();
  ClickMap();
  EXPECT_EQ(stage_->Host().sounds, (std::vector<std::int32_t>{41}));
  EXPECT_EQ(Kaijuu()->GetStep(), pw::kTargetStep);

  Hover(tribe_);
  EXPECT_EQ(Guide(), "msg 17108");
  EXPECT_EQ(GetUiHost().GetCursorKind(), pw::kCursorPicked);
  stage_->Host().sounds.clear();
  ClickMap();
  // Just the first sound is compared, so anything played after 61 while the page changes does not
  // matter.
  EXPECT_EQ(stage_->Host().sounds.front(), 61);
  EXPECT_EQ(Kaijuu()->GetStep(), pw::kOfficerStep);
}

TEST_F(KaijuuPanelTest, AStateSevenTribeIsShortOfGold) {
  // One below the price is the edge of the refusal: the price is 300, as 10000 falls to 9700 on
  // the confirmation page, so the corps holds 299.
  lordCorps_->SetGold(tribe_panel_test::kTribeCost - 1);
  CKokujin* other = Tribe(6, 40);
  // The command is refused as a whole; the state of each tribe says why.
  std::vector<KState> states;
  // The states are computed directly, because the panel closes itself at the opening and could not
  // be asked for them.
  GetKaijuuTargetStates(lordCorps_, 0, states);
  EXPECT_EQ(states.at(TribeIndex(other)), KState::kNoGold);
  ui_->boxes.clear();
  Open<CStrategyKaijuuCmdCtrl>();
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 15668"}));
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
}

TEST_F(KaijuuPanelTest, NegotiatorsComeByIntelligenceEqualsInIdOrder) {
  // Officer 30 is created before officer 25 with the same 70, so a list that kept the order of
  // creation would put b30 first and fail.
  CBushou* b30 = Resident(30, base_, 70);
  CBushou* b25 = Resident(25, base_, 70);
  CBushou* b40 = Resident(40, base_, 90);
  // The leader gets a value below all the others, which fixes his place at the end of the expected
  // list.
  leader_->SetChiryaku(20);
  ReachOfficers();
  if (HasFatalFailure()) return;
  EXPECT_EQ(PageOfficers(), (std::vector<CBushou*>{b40, b25, b30, leader_}));
  EXPECT_EQ(Guide(), "msg 17112");
}

TEST_F(KaijuuPanelTest, TheOpeningZoomsToTheTribesAndPutsTheirSeatsFirstInTheInfoPanels) {
  KeepOneCastle();
  Open<CStrategyKaijuuCmdCtrl>();
  ASSERT_EQ(Kaijuu()->GetStep(), pw::kTargetStep);
  EXPECT_EQ(SettledZoomLevel(), 3) << "the zoom of the tribe commands, not of one castle";
  EXPECT_EQ(FirstInfoPick().category, info_host::kFacilityCategory);
  EXPECT_EQ(FirstInfoPick().priority, 1000);
  EXPECT_TRUE(CGameViewScreen::Current()->AreInfoPanelsEnabled());
}

TEST_F(KaijuuPanelTest, ADevelopmentOfficerIsAskedForAndNoReturnsToTheOfficers) {
  // A second resident is needed as the one who can take over the post when leader_ leaves it.
  CBushou* other = Resident(12, base_, 50);
  base_->SetKokudakaMax(1000);
  base_->SetKaihatsuBushou(leader_);
  ASSERT_TRUE(leader_->IsKaihatsuBushou());
  // An id in refused makes the test interface answer No to that question; once the list is
  // cleared, the same question is answered with Yes.
  ui_->refused.push_back(panel_values::kKaihatsuLeavingQuestion);
  ReachOfficers();
  if (HasFatalFailure()) return;
  ChooseOfficers({leader_});
  EXPECT_EQ(ui_->questions, (std::vector<std::int32_t>{panel_values::kKaihatsuLeavingQuestion}));
  EXPECT_EQ(Kaijuu()->GetStep(), pw::kOfficerStep);
  EXPECT_EQ(dynamic_cast<CKaijuuConfirmPage*>(Page()), nullptr);
  ASSERT_NE(dynamic_cast<CStrategySelListPage*>(Page()), nullptr) << "the officer page again";
  // The same officer, let go this time.
  ui_->refused.clear();
  ChooseOfficers({leader_});
  EXPECT_EQ(Kaijuu()->GetStep(), pw::kConfirmStep);
  Kaijuu()->OnExecute();
  Settle();
  EXPECT_EQ(base_->GetKaihatsuBushou(), other) << "the post went to the other officer";
}

TEST_F(KaijuuPanelTest, ThroughThePanelAsThroughTheReport) {
  // Both runs on a rebuilt world (the first build hands corps records out otherwise).
  Rebuild();
  ReachConfirmation(leader_);
  if (HasFatalFailure()) return;
  const auto* page = static_cast<CKaijuuConfirmPage*>(Page());
  EXPECT_STREQ(page->ValueText(CKaijuuConfirmPage::kGoldNow), "10000");
  EXPECT_STREQ(page->ValueText(CKaijuuConfirmPage::kGoldAfter), "9700");
  EXPECT_STREQ(page->ValueText(CKaijuuConfirmPage::kSupportNow), "40");
  EXPECT_TRUE(Kaijuu()->IsBarButtonShown(strategy_wizard::kExecuteAndContinue));
  // The request is copied before the execution, since the command closes afterwards, and it is
  // compared at the end of the test.
  const KaijuuRequest request = Kaijuu()->GetRequest();
  ui_->boxes.clear();
  ui_->sounds.clear();
  Kaijuu()->OnExecute();
  Settle();
  // The trace has to be taken before the next Rebuild, which replaces the world it describes.
  const panel_world_test::CommandTrace panel = Trace(CMeireiKaijuu::kKind);
  EXPECT_EQ(panel.orders, 1);
  EXPECT_EQ(panel.speech, (std::vector<std::string>{"msg 15647"}));
  EXPECT_EQ(panel.log, (std::vector<std::string>{"msg 17127"}));
  EXPECT_EQ(panel.gold, 10000 - tribe_panel_test::kTribeCost);
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr) << "the command closed";

  Rebuild();
  ui_->boxes.clear();
  // The second run skips the panel and gives the report the same officer and tribe. Any difference
  // in the world bytes, log, speech or ledger would then come from the panel's own steps.
  ReportKaijuuOrder({leader_, tribe_});
  const panel_world_test::CommandTrace headless = Trace(CMeireiKaijuu::kKind);
  EXPECT_EQ(request.officer, leader_);
  EXPECT_TRUE(panel.world == headless.world) << "the world bytes differ";
  EXPECT_EQ(panel.log, headless.log);
  EXPECT_EQ(panel.speech, headless.speech);
  EXPECT_EQ(panel.ledger, headless.ledger);
}

TEST_F(KaijuuPanelTest, ExecuteAndContinueWithNoTribeLeftSpeaksTheRefusalAndEnds) {
  ReachConfirmation(leader_);
  if (HasFatalFailure()) return;
  ui_->boxes.clear();
  Kaijuu()->OnExecuteAndContinue();
  Settle();
  EXPECT_EQ(CountOrders(CMeireiKaijuu::kKind), 1);
  // The first message is the report of the executed order, the second the refusal when the command
  // tries to start again: the new order has put tribe_ among those already worked on.
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 15647", "msg 15666"}))
      << "the only tribe is worked on now";
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
}

TEST_F(KaijuuPanelTest, AutoAsksThenThePlannerIssuesAndTheCommandEnds) {
  Open<CStrategyKaijuuCmdCtrl>();
  ui_->boxes.clear();
  Kaijuu()->OnAuto();
  Settle();
  const std::int32_t issued = CountOrders(CMeireiKaijuu::kKind);
  // The test does not fix how many orders the planner issues, it ties the number to the
  // recommendation. The closing message follows from it: none gives 15920, one gives 15921, two or
  // more give 15922.
  EXPECT_EQ(static_cast<std::size_t>(issued), Kaijuu()->GetRecommended().size());
  ASSERT_EQ(Speech().size(), 1u);
  EXPECT_EQ(Speech().front(), issued == 0 ? "msg 15920" : issued == 1 ? "msg 15921" : "msg 15922");
  EXPECT_TRUE(GetWorld()->GetGameState()->TestHelpFlag(kjp::kAutoUsedHelpBit));
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
}

TEST_F(KaijuuPanelTest, ANoToAutoLeavesTheCommandAtTheMapWithNothingIssued) {
  Open<CStrategyKaijuuCmdCtrl>();
  ui_->boxes.clear();
  // This question is refused by its text, not by a message id, so it goes into refusedTexts and is
  // recorded in textQuestions.
  ui_->refusedTexts.push_back("msg 15919");
  Kaijuu()->OnAuto();
  Settle();
  EXPECT_EQ(ui_->textQuestions, (std::vector<std::string>{"msg 15919"}));
  EXPECT_EQ(CountOrders(CMeireiKaijuu::kKind), 0);
  EXPECT_TRUE(Speech().empty());
  EXPECT_FALSE(GetWorld()->GetGameState()->TestHelpFlag(kjp::kAutoUsedHelpBit));
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), panel_);
  EXPECT_EQ(Kaijuu()->GetStep(), pw::kTargetStep);
}

TEST_F(KaijuuPanelTest, TheAdviceFollowsTheNegotiatorsIntelligence) {
  // The pairs stand on both sides of each limit: 90 and 89, 70 and 69, 40 and 39. So 90 gives
  // 15890, 89 down to 70 gives 15891, 69 down to 40 gives 15892, and lower values give 15893. The
  // row with the flag set expects 15894.
  const struct {
    std::int32_t intelligence;
    bool all;
    std::int32_t msgId;
  } cases[] = {{100, true, 15894}, {90, false, 15890}, {89, false, 15891}, {70, false, 15891},
               {69, false, 15892}, {40, false, 15892}, {39, false, 15893}, {0, false, 15893}};
  for (const auto& c : cases)
    EXPECT_EQ(KaijuuAdviceMsg(c.intelligence, c.all), c.msgId) << c.intelligence;
}

}  // namespace
