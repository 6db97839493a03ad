// The castle-building command without a screen: the nested site lists of a corps, the
// availability test by its first failure, the reason a site cannot be chosen, and the
// execution with its charge, released development post, reports and HUD refresh; and the
// advisor's castle-building condition.
#include "game/command/domestic/chikujou_command.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/command/advice/advice_conditions.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/chikujou_order.h"
#include "game/command/domestic/chikujou_sites.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <string>
#include <vector>

namespace {

// Nine is large enough for the trait test to subtract 4 and still leave a visible remainder.
constexpr std::int32_t kChikujouTestWorkers = 9;

// Builds a base with two officers, the leader holding the development post, and records sounds,
// speech and HUD refreshes as message numbers. Requests come from Request(); the results are read
// from the order registry, the corps and the action log.
class ChikujouCommandTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    // The chance of the worker-saving trait is set to 0 so that a castle takes the plain nine
    // workers. The one test about the trait raises it to 100.
    params_.Set(ParamId::CHIKUJOU_COST, 2000)
        .Set(ParamId::H07NUMWOKER_CMDNAISEICHIKUJOU, kChikujouTestWorkers)
        .Set(ParamId::NAISEI_H07_NINSOKU_TOKUSEI_KAKURITSU, 0);
    // A second officer at the same base gives the development post somebody to pass to when the
    // leader goes off to build.
    deputy_ = &world_.Bushou(12);
    deputy_->SetStatus(BushouStatus::General);
    deputy_->SetGundan(lordCorps_);
    deputy_->SetLocationKyoten(base_);
    base_->Residents(0)->push_back(deputy_);
    base_->SetKokudakaMax(100);  // a base with development left keeps a development officer
    base_->SetKaihatsuBushou(leader_);
  }
  void TearDown() override {
    // The source is set through a global function and would otherwise reach into the next test, so
    // it is cleared before the world is torn down.
    SetSceneTypeSource(nullptr);
    SurveyMapTest::TearDown();
  }

  // Finished orders and other kinds are skipped, so the size of the result is the number of
  // castles being built.
  static std::vector<CMeirei*> Orders() {
    std::vector<CMeirei*> found;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
      if (order != nullptr && !order->IsFinished() && order->GetKind() == CMeireiChikujou::kKind)
        found.push_back(order);
    });
    return found;
  }
  static std::vector<std::string> LogTexts() {
    std::vector<std::string> texts;
    if (const CKoudouLog* log = GetKoudouLog(); log != nullptr)
      for (const KoudouLogEntry* entry : log->Entries()) texts.emplace_back(entry->text);
    return texts;
  }
  std::vector<std::string> Speech() const {
    std::vector<std::string> texts;
    for (const auto& box : ui_.boxes) texts.push_back(box.first);
    return texts;
  }
  CChikujouRequest Request(std::initializer_list<CBushou*> officers) {
    CChikujouRequest request;
    request.site = Point(kBases);
    for (CBushou* officer : officers) request.officers.push_back(officer);
    // The building is looked up at the moment of the call. A test that wants an expansion has to
    // put the building on the site's node before it calls Request().
    request.building = GetChikujouSiteBuilding(request.site);
    return request;
  }
  // Maps an accepted check to 0, so accepted and refused rows fit in the same table.
  static std::int32_t MsgOf(const CommandRefusal& check) {
    return check.IsRefused() ? check.msgId : 0;
  }

  fixtures::KyotenRuleServicesDouble ruleServices_;
  fixtures::MessageIdPresentation ui_;
  CBushou* deputy_ = nullptr;
};

TEST_F(ChikujouCommandTest, ThePlayersCastleIsChargedReportedAndFreesTheDevelopmentPost) {
  // Reports with sound and speech need the command phase. Without this source the order is still
  // made and logged, but silently.
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  IssueChikujouOrder(Request({leader_, deputy_}), true);
  const std::vector<CMeirei*> orders = Orders();
  ASSERT_EQ(orders.size(), 1u);
  const auto* order = static_cast<const CMeireiChikujou*>(orders.front());
  EXPECT_TRUE(order->GetAnnounce());
  EXPECT_EQ(order->GetSite(), Point(kBases));
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 2000);
  // The expected number is asked for with the order's own id, so it can be worked out only after
  // the order exists.
  EXPECT_EQ(lordCorps_->GetFreeWorkers(),
            100 - GetCommandWorkerCount(kChikujouCommand, leader_, order->GetId()));
  // Both officers are sent to build, and the test fixes just this much: the post is not left empty
  // and leader_ no longer holds it.
  EXPECT_NE(base_->GetKaihatsuBushou(), nullptr);
  EXPECT_NE(base_->GetKaihatsuBushou(), leader_);
  EXPECT_EQ(ui_.hudRefreshes, 1);
  EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{22}));
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 16769"}));
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"msg 19094"}));
}

TEST_F(ChikujouCommandTest, ABuilderWhoNeedsFewerWorkersSaysSo) {
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  // At 100 percent the trait always applies, which removes chance from the worker count.
  params_.Set(ParamId::NAISEI_H07_NINSOKU_TOKUSEI_KAKURITSU, 100);
  CTokusei* trait = world_.Record<CTokusei>(18);
  world_.MakeTokuseiValid(trait);
  trait->values[0] = 4;
  leader_->SetTokusei(18, 1);
  IssueChikujouOrder(Request({leader_}), true);
  // The trait saves 4 of the 9 workers, so 5 leave and 95 remain.
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 100 - (kChikujouTestWorkers - 4));
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 16849"}));
}

TEST_F(ChikujouCommandTest, ABuildingOnTheSitesNodeMakesItAnExpansion) {
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  CShisetsuObj* building = world_.World().AllocShisetsuObj();
  // Point(kBases) stands on node kFarNode, so an occupant there is what the request finds as its
  // building.
  world_.World().GetMapNode(kFarNode)->SetOccupantShisetsuObj(building);
  const CChikujouRequest request = Request({leader_});
  EXPECT_EQ(request.building, building);
  IssueChikujouOrder(request, true);
  ASSERT_EQ(Orders().size(), 1u);
  EXPECT_EQ(static_cast<const CMeireiChikujou*>(Orders().front())->GetShisetsuObj(), building);
  // An expansion has its own speech and its own log text, where a new castle gives 16769 and
  // 19094.
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 16829"}));
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"msg 19243"}));
  // Emptying the node turns the same site back into a plain one. A null site also gives no
  // building instead of failing.
  world_.World().GetMapNode(kFarNode)->ClearOccupant();
  EXPECT_EQ(GetChikujouSiteBuilding(Point(kBases)), nullptr);
  EXPECT_EQ(GetChikujouSiteBuilding(nullptr), nullptr);
}

TEST_F(ChikujouCommandTest, AComputerCastleIsNotReportedAndAPlayersOneOutsideThePhaseIsLogged) {
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  CChikujouRequest request = Request({rivalLeader_});
  IssueChikujouOrder(request, false);
  ASSERT_EQ(Orders().size(), 1u);
  EXPECT_FALSE(Orders().front()->GetAnnounce());
  // The cost falls on the corps of the building officer, here the rival's, and the player's corps
  // is left alone.
  EXPECT_EQ(rivalCorps_->GetGold(), 10000 - 2000);
  EXPECT_TRUE(LogTexts().empty());
  SetSceneTypeSource(nullptr);  // the player's castle while the clock runs
  // The rival's castle is already under way on this very site and the order is still made: issuing
  // does not check whether the site is taken. That is left to the site lists.
  IssueChikujouOrder(Request({leader_}), true);
  EXPECT_EQ(Orders().size(), 2u);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 2000);
  EXPECT_TRUE(ui_.sounds.empty());
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"msg 19094"}));
  // One refresh per order, for the computer's as well as for the player's silent one.
  EXPECT_EQ(ui_.hudRefreshes, 2);
}

TEST_F(ChikujouCommandTest, WithoutASiteNothingChangesAndTheHudIsNotAsked) {
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  CChikujouRequest request = Request({leader_});
  // With no site the function leaves before anything is charged, released or refreshed, which the
  // checks below cover one by one.
  request.site = nullptr;
  IssueChikujouOrder(request, true);
  EXPECT_TRUE(Orders().empty());
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 100);
  EXPECT_EQ(base_->GetKaihatsuBushou(), leader_);
  EXPECT_EQ(ui_.hudRefreshes, 0);
  EXPECT_TRUE(ui_.sounds.empty());
  // A leader who stands at no base pays nothing and leaves no order, but the HUD refreshes.
  IssueChikujouOrder(Request({nullptr}), true);
  EXPECT_TRUE(Orders().empty());
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
  // The two failures differ here: a missing site returns before the refresh, a missing leader
  // still reaches it.
  EXPECT_EQ(ui_.hudRefreshes, 1);
}

// Each list is a subset of the one before, from all through free and usable to buildable, so the
// sizes can only shrink. The other tests build these lists by hand and rely on the same nesting.
TEST_F(ChikujouCommandTest, TheCorpsSiteListsNestAndOpenTheCommand) {
  ChikujouSiteLists lists;
  EXPECT_EQ(CollectChikujouSiteLists(lordCorps_, lists), 1);
  EXPECT_EQ(std::vector<CMapGraphElement*>(lists.buildable.begin(), lists.buildable.end()),
            std::vector<CMapGraphElement*>{Point(kBases)});
  EXPECT_GE(lists.all.size(), lists.free.size());
  EXPECT_GE(lists.free.size(), lists.usable.size());
  EXPECT_EQ(lists.usableCopy.size(), lists.usable.size());
  EXPECT_FALSE(CheckChikujouAvailable(lordCorps_, lists).IsRefused());
  EXPECT_FALSE(GetChikujouSiteReason(lists, Point(kBases)).IsRefused());
}

// Every row meets one more condition than the row above it. The first four have neither gold nor
// workers and still report the sites, so the sites are checked first, then the gold, then the
// workers. 1999 gold and 8 workers each miss by one.
TEST_F(ChikujouCommandTest, AvailabilityNamesTheFirstFailureOnly) {
  struct Case {
    const char* what;
    bool all, free, usable, buildable;
    std::int32_t gold, workers;
    std::int32_t msgId;
  };
  const Case cases[] = {
      {"no candidate", false, false, false, false, 0, 0, 16765},
      {"none free", true, false, false, false, 0, 0, 16765},
      {"none usable", true, true, false, false, 0, 0, 16766},
      {"none buildable", true, true, true, false, 0, 0, 16768},
      {"short of gold", true, true, true, true, 1999, 0, 16764},
      {"short of workers", true, true, true, true, 2000, kChikujouTestWorkers - 1, 16828},
      {"available", true, true, true, true, 2000, kChikujouTestWorkers, 0},
  };
  for (const Case& c : cases) {
    ChikujouSiteLists lists;
    if (c.all) lists.all.push_back(Point(kBases));
    if (c.free) lists.free.push_back(Point(kBases));
    if (c.usable) lists.usable.push_back(Point(kBases));
    if (c.buildable) lists.buildable.push_back(Point(kBases));
    lordCorps_->SetGold(c.gold);
    // Set for every row, because the corps is shared and would keep the values of the row before.
    lordCorps_->SetFreeWorkers(c.workers);
    const CommandRefusal check = CheckChikujouAvailable(lordCorps_, lists);
    EXPECT_EQ(MsgOf(check), c.msgId) << c.what;
    if (check.IsRefused()) {
      EXPECT_GE(check.args.size(), 2u) << c.what;
    }
  }
  lordCorps_->SetGold(0);
  ChikujouSiteLists full;
  for (auto* list : {&full.all, &full.free, &full.usable, &full.buildable})
    list->push_back(Point(kBases));
  // The last argument carries the amount needed, not the amount missing: 2000 for the gold, and 9
  // for the workers in the next check.
  EXPECT_EQ(CheckChikujouAvailable(lordCorps_, full).args.back().number, 2000);
  lordCorps_->SetGold(2000);
  lordCorps_->SetFreeWorkers(0);
  EXPECT_EQ(CheckChikujouAvailable(lordCorps_, full).args.back().number, kChikujouTestWorkers);
  // Without a corps the command is refused with no text to show, so callers must not expect a
  // message number here.
  EXPECT_EQ(CheckChikujouAvailable(nullptr, full).msgId, CommandRefusal::kWithoutText);
}

TEST_F(ChikujouCommandTest, APendingCastleSiteCountsTowardTheMostCastles) {
  // The count is taken again on each pass, so the loop ends with room for exactly one more castle
  // however many the harness has placed.
  for (std::int32_t id = 100; CountCastles() < kMaxCastles - 1; ++id)
    world_.PlaceKyoten(id, rival_, false);
  ChikujouSiteLists full;
  for (auto* list : {&full.all, &full.free, &full.usable, &full.buildable})
    list->push_back(Point(kBases));
  EXPECT_FALSE(CheckChikujouAvailable(lordCorps_, full).IsRefused());
  IssueChikujouOrder(Request({rivalLeader_}), false);  // a castle rising on a free site
  // The rival's unfinished castle fills the last place, and the player is refused although the
  // sites, the gold and the workers all suffice.
  EXPECT_EQ(MsgOf(CheckChikujouAvailable(lordCorps_, full)), 16854);
}

// The deeper a site reaches into the lists, the later the condition it failed. Point(2) is usable
// but not buildable and gives 19109, Point(0) is a mere candidate and gives 19111. A point in no
// list is answered with 19112, and so is a null one.
TEST_F(ChikujouCommandTest, ASiteThatCannotBeChosenIsExplainedByItsDeepestList) {
  ChikujouSiteLists lists;
  // Point i is in the first i + 1 of the nested lists (all, free, usable, buildable).
  GameList<CMapGraphElement*>* nested[] = {&lists.all, &lists.free, &lists.usable,
                                           &lists.buildable};
  for (std::int32_t i = 0; i < 4; ++i)
    for (std::int32_t depth = 0; depth <= i; ++depth) nested[depth]->push_back(Point(i));
  struct Case {
    CMapGraphElement* site;
    std::int32_t msgId;
  };
  for (const Case& c : {Case{Point(3), 0}, Case{Point(2), 19109}, Case{Point(1), 19110},
                        Case{Point(0), 19111}, Case{Point(4), 19112}, Case{nullptr, 19112}})
    EXPECT_EQ(MsgOf(GetChikujouSiteReason(lists, c.site)), c.msgId);
}

// Advice condition 28: the corps can pay and man a castle and has a site, and no castle order
// (kind 14) of its own runs yet.
TEST_F(ChikujouCommandTest, TheAdvisorRecommendsCastleBuildingUntilACastleOrderRuns) {
  AdviceRound round;
  // The advice is given for the player's corps, so the changes to lordCorps_ below count only if
  // it is that corps.
  ASSERT_EQ(GetGameState()->GetPlayerGundan(), lordCorps_);
  EXPECT_EQ(advice_condition::AdviseCastleBuilding(round), 15845);
  lordCorps_->SetGold(2000 - 1);
  EXPECT_EQ(advice_condition::AdviseCastleBuilding(round), 0) << "gold below the cost";
  // Each value is put back before the next one is spoiled, so that every 0 has a single cause.
  lordCorps_->SetGold(10000);
  lordCorps_->SetFreeWorkers(kChikujouTestWorkers - 1);
  EXPECT_EQ(advice_condition::AdviseCastleBuilding(round), 0) << "too few workers";
  lordCorps_->SetFreeWorkers(100);
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  IssueChikujouOrder(Request({leader_}), true);
  ASSERT_EQ(Orders().size(), 1u);
  // After the order the corps still has 8000 gold and about 90 workers, so neither of these
  // explains the 0.
  EXPECT_EQ(advice_condition::AdviseCastleBuilding(round), 0) << "a castle is being built";
}

}  // namespace
