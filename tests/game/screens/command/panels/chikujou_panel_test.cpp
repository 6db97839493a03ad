// The castle-building panel (command 13) over the survey map's world, whose one buildable
// site is the free node beyond the road: a castle founded or expanded through the panel
// (hover, posted click, two builders, confirm) leaves the same world, log and speech as the
// built executor with the same request; hovering explains a site; with 350 castles counting a
// rising one the command is refused; "execute and continue" ends the wizard with the reason
// once no site is left; the advice by the term.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/command/domestic/chikujou_sites.h"
#include "game/screens/command/panels/chikujou_cmd_ctrl.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/officers/tokusei.h"
#include "tests/game/screens/command/panels/panel_world_fixture.h"

namespace {

namespace castle_p = chikujou_panel;

class ChikujouPanelTest : public panel_world_test::PanelWorldTest {
 protected:
  void SetUp() override {
    PanelWorldTest::SetUp();
    deputy_ = &world_.Bushou(12);
    deputy_->SetStatus(BushouStatus::General);
    deputy_->SetGundan(lordCorps_);
    deputy_->SetLocationKyoten(base_);
    deputy_->SetSeiji(60);
    base_->Residents(0)->push_back(deputy_);
  }
  CStrategyChikujouCmdCtrl* Castle() const {
    return static_cast<CStrategyChikujouCmdCtrl*>(panel_);
  }
  CMapGraphElement* Site() { return Point(kBases); }
  // Open, pick the site, choose the builders and reach the confirmation.
  void ReachConfirmation(const std::vector<CBushou*>& officers) {
    Open<CStrategyChikujouCmdCtrl>();
    ASSERT_EQ(Castle()->GetStep(), panel_wizard::kTargetStep);
    Hover(nullptr, Site());
    ClickMap();
    ASSERT_EQ(Castle()->GetRequest().site, Site());
    ASSERT_EQ(Castle()->GetStep(), panel_wizard::kOfficerStep);
    ChooseOfficers(officers);
    ASSERT_EQ(Castle()->GetStep(), panel_wizard::kConfirmStep);
    ASSERT_NE(dynamic_cast<CChikujouConfirmPage*>(Page()), nullptr);
  }
  // A building of the corps' clan on the site's node: the castle expands it.
  CShisetsuObj* PlaceBuilding() {
    CShisetsuObj* building = world_.World().AllocShisetsuObj();
    world_.World().GetMapNode(kFarNode)->SetOccupantShisetsuObj(building);
    return building;
  }

  CBushou* deputy_ = nullptr;
};

TEST_F(ChikujouPanelTest, ThroughThePanelAsThroughTheExecutor) {
  for (const bool expansion : {false, true}) {
    SCOPED_TRACE(expansion ? "expansion" : "new castle");
    Rebuild();
    if (expansion) PlaceBuilding();
    ReachConfirmation({leader_, deputy_});
    if (HasFatalFailure()) return;
    const CChikujouRequest request = Castle()->GetRequest();
    EXPECT_EQ(request.officers.size(), 2u);
    const auto* page = dynamic_cast<CChikujouConfirmPage*>(Page());
    EXPECT_STREQ(page->ValueText(CChikujouConfirmPage::kWorkersNow), "100");
    EXPECT_STREQ(page->ValueText(CChikujouConfirmPage::kWorkersAfter), "91");
    EXPECT_STREQ(page->ValueText(CChikujouConfirmPage::kGoldNow), "10000");
    EXPECT_STREQ(page->ValueText(CChikujouConfirmPage::kGoldAfter), "8000");
    EXPECT_STREQ(page->ValueText(CChikujouConfirmPage::kTerm),
                 PanelDaysText(GetChikujouDays(request.officers, Site())));
    Castle()->OnExecute();
    Settle();
    const panel_world_test::CommandTrace panel = Trace(CMeireiChikujou::kKind);
    EXPECT_EQ(panel.orders, 1);
    EXPECT_EQ(panel.speech, (std::vector<std::string>{expansion ? "msg 16829" : "msg 16769"}));
    EXPECT_EQ(panel.log, (std::vector<std::string>{expansion ? "msg 19243" : "msg 19094"}));
    GetWorld()->GetMeireiRegistry()->ForEach([](CMeirei* order) {
      if (order != nullptr && order->GetKind() == CMeireiChikujou::kKind)
        EXPECT_TRUE(order->GetAnnounce()) << "the player's flag";
    });
    Rebuild();
    CChikujouRequest headlessRequest;
    headlessRequest.site = Site();
    headlessRequest.officers.push_back(leader_);
    headlessRequest.officers.push_back(deputy_);
    headlessRequest.building = expansion ? PlaceBuilding() : nullptr;
    IssueChikujouOrder(headlessRequest, true);
    const panel_world_test::CommandTrace headless = Trace(CMeireiChikujou::kKind);
    EXPECT_TRUE(panel.world == headless.world) << "the world bytes differ";
    EXPECT_EQ(panel.log, headless.log);
    EXPECT_EQ(panel.speech, headless.speech);
    EXPECT_EQ(panel.gold, headless.gold);
    EXPECT_EQ(panel.ledger, headless.ledger);
    world_.World().GetMapNode(kFarNode)->ClearOccupant();
  }
}

TEST_F(ChikujouPanelTest, HoveringExplainsTheSiteAndARefusedClickKeepsTheStep) {
  Open<CStrategyChikujouCmdCtrl>();
  Hover(nullptr, nullptr);
  EXPECT_EQ(Guide(), "msg 19227");
  Hover(nullptr, Point(0));  // a base's node: free of castle orders, but not clear of the base
  EXPECT_EQ(Guide(), "msg 19110");
  stage_->Host().sounds.clear();
  ClickMap();
  EXPECT_EQ(Castle()->GetStep(), panel_wizard::kTargetStep);
  EXPECT_EQ(stage_->Host().sounds, (std::vector<std::int32_t>{41}));
  Hover(nullptr, Site());
  EXPECT_EQ(Guide(), "msg 19228");
  // Every valid node that is no buildable site is marked as refused.
  const std::vector<const CMapGraphElement*>& refused = Castle()->GetRefusedSites();
  EXPECT_NE(std::find(refused.begin(), refused.end(), Point(0)), refused.end());
  EXPECT_EQ(std::find(refused.begin(), refused.end(), Site()), refused.end());
}

TEST_F(ChikujouPanelTest, WithTheMostCastlesCountingARisingOneTheCommandIsRefused) {
  for (std::int32_t id = 100; CountCastles() < kMaxCastles - 1; ++id)
    world_.PlaceKyoten(id, rival_, false);
  // A castle rising on a free site of the rival clan makes the 350th.
  CChikujouRequest rising;
  rising.site = Site();
  rising.officers.push_back(rivalLeader_);
  IssueChikujouOrder(rising, false);
  ASSERT_EQ(CountCastles(), kMaxCastles);
  ui_->boxes.clear();
  Open<CStrategyChikujouCmdCtrl>();
  Settle();
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 16854"}));
  EXPECT_EQ(Page(), nullptr);
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr) << "the command closed";
  EXPECT_EQ(CountOrders(CMeireiChikujou::kKind), 1);
}

TEST_F(ChikujouPanelTest, ExecuteAndContinueEndsWithTheReasonOnceNoSiteIsLeft) {
  ReachConfirmation({leader_});
  if (HasFatalFailure()) return;
  EXPECT_TRUE(Castle()->IsBarButtonShown(strategy_wizard::kExecuteAndContinue));
  ui_->boxes.clear();
  Castle()->OnExecuteAndContinue();
  Settle();
  EXPECT_EQ(CountOrders(CMeireiChikujou::kKind), 1);
  ASSERT_EQ(Speech().size(), 2u);
  EXPECT_EQ(Speech().front(), "msg 16769");
  EXPECT_EQ(Speech().back(), "msg 16766") << "the only usable site is taken: the reason is spoken";
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
}

// The renderer's site value of every node (the test's stand-in for the stage renderer).
bool KnownSiteValue(std::int32_t, std::int32_t& value) {
  value = 1;
  return true;
}

TEST_F(ChikujouPanelTest, TheAdviceFollowsTheTermAndTheExpertFortifier) {
  EXPECT_EQ(ChikujouAdviceMsg(leader_, Site(), 30), castle_p::kAdviceUnknownSite)
      << "without a renderer the site is unknown";
  const ChikujouSiteValueSource previous = SetChikujouSiteValueSource(&KnownSiteValue);
  struct Case {
    std::int32_t days;
    std::int32_t msgId;
  };
  for (const Case& c : {Case{0, -1}, Case{1, 15864}, Case{60, 15864}, Case{61, 15865},
                        Case{90, 15865}, Case{91, 15866}, Case{1500, 15866}}) {
    EXPECT_EQ(ChikujouAdviceMsg(leader_, Site(), c.days), c.msgId) << c.days;
  }
  EXPECT_EQ(ChikujouAdviceMsg(nullptr, Site(), 30), -1);
  CTokusei* trait = world_.Record<CTokusei>(castle_p::kExpertFortifierTrait);
  world_.MakeTokuseiValid(trait);
  leader_->SetTokusei(castle_p::kExpertFortifierTrait, 1);
  EXPECT_EQ(ChikujouAdviceMsg(leader_, Site(), 30), castle_p::kAdviceExpert);
  SetChikujouSiteValueSource(previous);
}

}  // namespace
