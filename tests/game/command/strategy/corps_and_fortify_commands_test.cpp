// The fortify plan and order and the corps commands run without a screen.
#include "fixtures/world/doubles/map_double.h"
#include "game/command/strategy/gundan_commands.h"
#include "game/command/strategy/setsuei_command.h"
#include "game/core/param_table.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/orders/kinds/point_orders.h"
#include "game/world/record_table.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <set>

namespace {

using strategy_command_harness::StrategyCommandTest;

// ---- fortify ------------------------------------------------------------------------------

class FortifyCommandTest : public StrategyCommandTest {
 protected:
  // Runs before each test's own points are placed; every plan in these tests counts its price from
  // the cost set here.
  void SetUp() override {
    StrategyCommandTest::SetUp();
    // A planned step costs 100, so a plan of three steps comes to 300 and 200 gold covers two
    // steps and no more.
    params_.Set(ParamId::H07_NAISEI_YOUSYO_COMMAND_COST, 100)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISETSUEI, 5);
  }
  // A key point on map node `node` at a map point, with the node's fort level.
  CMapGraphElement* KeyPoint(std::int32_t node, MapPoint point, std::int32_t level = 0) {
    // The graph element and the world's node share one number, and the fort level sits on the
    // node. Both must be set up for the plan to give the same answer whether it is asked by
    // element or by node.
    CMapGraphElement* element = map_.AddVertex(node, point);
    world_.World().GetMapNode(node)->SetFortLevel(level);
    return element;
  }

  fixtures::MapDouble map_{world_, 128};
  CSetsueiPlan plan_;
};

// One plan is carried through the whole table, so each row starts from what the rows above it
// left; a row cannot be moved or dropped without working out the later ones again.
TEST_F(FortifyCommandTest, PlanClicksAddRaiseAndRemove) {
  CMapGraphElement* a = KeyPoint(10, {0, 0});
  CMapGraphElement* b = KeyPoint(11, {5, 5}, 1);
  // A level of -1 means the point is not in the plan. The steps count levels gained, not points:
  // after the third row a goes from 0 to 2 and b from 1 to 2, which makes 3.
  struct Step {
    CMapGraphElement* point;
    std::int32_t gold;
    std::int32_t levelA, levelB, steps;
  };
  const Step steps[] = {
      {a, 10000, 1, -1, 1},   // added at level 0 + 1
      {a, 10000, 2, -1, 2},   // raised
      {b, 10000, 2, 2, 3},    // added at level 1 + 1
      {a, 10000, -1, 2, 1},   // at level 2: removed
      {a, 10000, 1, 2, 2},    // added again
      {a, 200, -1, 2, 1},     // the gold covers no further step: removed instead of raised
      {b, 10000, -1, -1, 0},  // at level 2: removed
  };
  // Both points are checked after every click, so a click that disturbs the other point fails too.
  // In the sixth row the plan already holds two steps worth 200, a third would need 300, and so
  // the click on a takes its one step out and leaves b's.
  for (const Step& s : steps) {
    plan_.Click(s.point, s.gold, {leader_});
    EXPECT_EQ(plan_.GetPlannedLevel(a), s.levelA);
    EXPECT_EQ(plan_.GetPlannedLevel(b), s.levelB);
    EXPECT_EQ(plan_.CountPlannedSteps(), s.steps);
  }
  // A key point already at level 2 is never planned.
  CMapGraphElement* full = KeyPoint(12, {1, 1}, 2);
  // The table ends with an empty plan, so a count of zero here depends on this click alone.
  plan_.Click(full, 10000, {});
  EXPECT_EQ(plan_.CountPlannedPoints(), 0);
}

TEST_F(FortifyCommandTest, BackupTargetsAndNodeLookups) {
  CMapGraphElement* a = KeyPoint(10, {0, 0});
  CMapGraphElement* b = KeyPoint(11, {5, 5}, 1);
  // Two clicks take a from level 0 to 2 before the backup, which lets the restore be checked for
  // the height of a point and not just its presence.
  plan_.Click(a, 10000, {});
  plan_.Click(a, 10000, {});
  plan_.SaveBackup();
  plan_.Click(b, 10000, {});
  // A point appears once for each level it gains: a twice, b once as it starts at level 1. Those
  // three entries at 100 each give the cost of 300.
  EXPECT_EQ(plan_.BuildTargets(), (std::vector<CMapGraphElement*>{a, a, b}));
  EXPECT_EQ(plan_.GetPlanCost(), 300);
  EXPECT_EQ(plan_.GetPlannedLevel(world_.World().GetMapNode(11)), 2);
  plan_.RestoreBackup();
  EXPECT_EQ(plan_.BuildTargets(), (std::vector<CMapGraphElement*>{a, a}));
  EXPECT_EQ(plan_.GetPlannedLevel(world_.World().GetMapNode(11)), -1);
  EXPECT_EQ(plan_.GetPlannedLevel(world_.World().GetMapNode(10)), 2);
}

TEST_F(FortifyCommandTest, PlanKeepsAtMostSixtyFourKeyPoints) {
  // One point more than the limit is clicked, each a new node at level 0. The gold is far above
  // what one step on each would cost, so it is the limit and not the price that turns the last one
  // away.
  for (std::int32_t i = 0; i < CSetsueiPlan::kMaxEntries + 1; ++i)
    plan_.Click(KeyPoint(100 + i, {i, 0}), 1000000, {});
  EXPECT_EQ(plan_.CountPlannedPoints(), CSetsueiPlan::kMaxEntries);
}

TEST_F(FortifyCommandTest, AllowedBasesAreWhereEveryPlannedPointsWorkersStand) {
  CKyoten* other = world_.PlaceKyoten(23, player_);
  CBushou* there = Officer(12, other, lordCorps_);
  EXPECT_TRUE(plan_.IsAllowedBase(other));  // an empty plan allows every base
  // The first point has workers at both bases, the second only the leader at base_. A base must
  // serve both points, so the other base drops out although the first point alone would allow it.
  plan_.Click(KeyPoint(10, {0, 0}), 10000, {leader_, there});
  plan_.Click(KeyPoint(11, {0, 0}), 10000, {leader_});
  // Refreshed after the last click, so that the answers below take both points into account.
  plan_.RefreshAllowedBases();
  EXPECT_TRUE(plan_.IsAllowedBase(base_));
  EXPECT_FALSE(plan_.IsAllowedBase(other));
}

TEST_F(FortifyCommandTest, OrderSortsTargetsByDistanceThenIndex) {
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  CMapGraphElement* far = KeyPoint(30, {50, 0});
  // Both near points lie 3 from the origin, on different axes, and the request names node 32
  // before node 31. Finding 31 first in the order shows that a tie goes to the lower index and not
  // to the order of the request.
  CMapGraphElement* nearHigh = KeyPoint(32, {0, 3});
  CMapGraphElement* nearLow = KeyPoint(31, {3, 0});
  SetsueiRequest request;
  request.officers = {leader_};
  request.targets = {far, nearHigh, nearLow};
  // Set far above the price of three steps, which brings up the message about the lower price.
  request.expectedCost = 100000;
  IssueSetsueiOrder(request, true);
  // All three targets travel in a single order, so the sorting is read from that order's target
  // list.
  const std::vector<CMeirei*> orders = Orders(CMeireiYousho::kKind);
  ASSERT_EQ(orders.size(), 1u);
  std::vector<const CMapGraphElement*> order;
  for (const CEntityRef& ref : orders.front()->Targets())
    order.push_back(ref.GetNetworkElementRaw());
  EXPECT_EQ(order, (std::vector<const CMapGraphElement*>{nearLow, nearHigh, far}));
  EXPECT_TRUE(Said(16897));  // paid less than expected
  EXPECT_TRUE(Said(16849) || Said(16851));
  // The whole list is compared, so a second sound would fail as well as a missing one.
  EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{22}));
  EXPECT_EQ(ui_.hudRefreshes, 1);
}

TEST_F(FortifyCommandTest, NoTargetsOrNoOfficersRegisterNothing) {
  SetsueiRequest request;
  request.officers = {leader_};
  // Officers but no targets; the second half turns this round, so each call lacks exactly one of
  // the two.
  IssueSetsueiOrder(request, true);
  EXPECT_EQ(ui_.hudRefreshes, 0);
  request.officers.clear();
  request.targets = {KeyPoint(30, {1, 1})};
  IssueSetsueiOrder(request, true);
  EXPECT_TRUE(Orders(CMeireiYousho::kKind).empty());
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
}

// ---- corps commands -----------------------------------------------------------------------

class CorpsCommandTest : public StrategyCommandTest {
 protected:
  // Builds a second active corps with its own base and commander. Membership is held on both
  // sides, in the corps' member list and in the base's corps, and both are set here by hand.
  void SetUp() override {
    StrategyCommandTest::SetUp();
    otherBase_ = world_.PlaceKyoten(22, player_);
    otherCorps_->AddMemberBase(otherBase_);
    otherBase_->SetGundan(otherCorps_);
    otherCorps_->SetHeadquarters(otherBase_);
    otherCorps_->SetActive(true);
    commander_ = Officer(12, otherBase_, otherCorps_);
    otherCorps_->SetCommander(commander_);
  }
  // Every base of the clan is a member of exactly one corps of the clan.
  void ExpectEveryBaseInOneCorps() {
    // Covers only the two bases of this fixture; a base placed by a test is not looked at.
    for (CKyoten* base : {base_, otherBase_}) {
      std::int32_t memberships = 0;
      // The list can hold empty slots, which are skipped. A count of 0 means a base that lost its
      // corps, 2 a base added to one corps without leaving the other.
      for (CGundan* corps : player_->GetGundanList())
        if (corps != nullptr && corps->HasMemberBase(base)) ++memberships;
      EXPECT_EQ(memberships, 1) << RecordIdOf(base);
    }
  }

  CKyoten* otherBase_ = nullptr;
  CBushou* commander_ = nullptr;
};

TEST_F(CorpsCommandTest, DissolveMergesAlwaysAndReportsOnlyForTheLordCorps) {
  // The request names the corps, its headquarters, its member bases and its commander in that
  // order; dissolving needs only the corps.
  ExecuteGundanDissolve({otherCorps_, nullptr, {}, nullptr});
  // The merge is checked as a recorded call: the dissolved corps comes first and the corps that
  // takes it over second.
  EXPECT_TRUE(RulesCalled("MergeGundanInto " + std::to_string(RecordIdOf(otherCorps_)) + " " +
                          std::to_string(RecordIdOf(lordCorps_))));
  EXPECT_TRUE(Said(15964));
  EXPECT_TRUE(HasLog("msg 17723"));
  EXPECT_EQ(ui_.hudRefreshes, 1);

  // Without clearing, the call and the box of the first run would still be found and the checks
  // below would say nothing about the second.
  rules_.calls.clear();
  ui_.boxes.clear();
  world_.GameState().SetPlayerGundan(otherCorps_);
  ExecuteGundanDissolve({otherCorps_, nullptr, {}, nullptr});
  EXPECT_TRUE(RulesCalled("MergeGundanInto " + std::to_string(RecordIdOf(otherCorps_)) + " " +
                          std::to_string(RecordIdOf(lordCorps_))));
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(CorpsCommandTest, RefusedRequestsChangeNothing) {
  // The inactive base is what spoils the reform and the second new corps; the first new corps has
  // no commander instead.
  world_.SetInactive(otherBase_);
  ExecuteGundanReform({otherCorps_, otherBase_, {otherBase_}, commander_});
  EXPECT_FALSE(ExecuteGundanNew({nullptr, base_, {base_}, nullptr}));
  EXPECT_FALSE(ExecuteGundanNew({nullptr, otherBase_, {otherBase_}, commander_}));
  EXPECT_EQ(ui_.hudRefreshes, 0);
  EXPECT_TRUE(LogTexts().empty());
  EXPECT_EQ(otherCorps_->GetHeadquarters(), otherBase_);
  ExecuteGundanDissolve({nullptr, nullptr, {}, nullptr});
  EXPECT_TRUE(rules_.calls.empty());
}

TEST_F(CorpsCommandTest, ReformLeavesEveryBaseInOneCorps) {
  // The request repeats what the corps already has, so a base added again without first being
  // removed would show up as a double membership.
  ExecuteGundanReform({otherCorps_, otherBase_, {otherBase_}, commander_});
  EXPECT_EQ(otherCorps_->GetHeadquarters(), otherBase_);
  EXPECT_TRUE(HasLog("msg 17717"));
  ExpectEveryBaseInOneCorps();
}

TEST_F(CorpsCommandTest, AvailabilityNeedsABaseOfAnActiveCorps) {
  std::string text;
  EXPECT_TRUE(CheckGundanDissolvePossible(&text));
  EXPECT_TRUE(CheckGundanReformPossible(&text));
  // Both corps must go inactive, as one active corps with a base would keep the commands open.
  otherCorps_->SetActive(false);
  lordCorps_->SetActive(false);
  EXPECT_FALSE(CheckGundanDissolvePossible(&text));
  EXPECT_EQ(text, "msg 17720");
  EXPECT_FALSE(CheckGundanReformPossible(&text));
  EXPECT_EQ(text, "msg 17704");
  std::vector<CKyoten*> bases;
  // Both bases are still collected, so the refusals above come from the state of the corps and not
  // from a lack of bases.
  EXPECT_EQ(CollectClanBases(player_, &bases, true), 2);
}

// The lord commands his corps at base_; a spare base of the second corps stands apart from
// every headquarters.
class NewCorpsCheckTest : public CorpsCommandTest {
 protected:
  void SetUp() override {
    CorpsCommandTest::SetUp();
    lord_ = player_->GetDaimyou();
    lordCorps_->SetCommander(lord_);
    lordCorps_->SetActive(true);
    // The lord stands in his own headquarters, so at first both exclusions fall on the same base;
    // tests move him to tell them apart.
    lord_->SetLocationKyoten(base_);
    spare_ = world_.PlaceKyoten(23, player_);
    spare_->SetGundan(otherCorps_);
    otherCorps_->AddMemberBase(spare_);
  }

  CBushou* lord_ = nullptr;
  CKyoten* spare_ = nullptr;
};

TEST_F(NewCorpsCheckTest, MainBaseCandidatesLeaveOutTheLordsHeadquartersAndPlace) {
  std::vector<CKyoten*> out;
  EXPECT_EQ(CollectMainBaseCandidates(player_, {}, &out), 2);
  EXPECT_EQ(out, (std::vector<CKyoten*>{otherBase_, spare_}));
  out.clear();
  // Bases in the second argument are left out, which leaves only the spare one.
  EXPECT_EQ(CollectMainBaseCandidates(player_, {otherBase_}, &out), 1);
  EXPECT_EQ(out, (std::vector<CKyoten*>{spare_}));
  // Now the spare base is out as the lord's place and the other by the argument. With no output
  // list the function still returns its count.
  lord_->SetLocationKyoten(spare_);
  EXPECT_EQ(CollectMainBaseCandidates(player_, {otherBase_}, nullptr), 0);
  // A corps without a commander offers no main base; a computer clan none at all.
  otherCorps_->SetCommander(nullptr);
  lord_->SetLocationKyoten(base_);
  EXPECT_EQ(CollectMainBaseCandidates(player_, {}, nullptr), 0);
  // The commander is put back first, so the zero that follows is due to the computer clan alone.
  otherCorps_->SetCommander(commander_);
  player_->SetPlayer(false);
  EXPECT_EQ(CollectMainBaseCandidates(player_, {}, nullptr), 0);
}

TEST_F(NewCorpsCheckTest, AvailabilityTable) {
  struct Case {
    const char* name;
    // The two corps of the fixture count too: 6 more make 8, which is still allowed, and 7 more
    // make 9, which is refused.
    std::int32_t extraActiveCorps;  // active corps besides the two
    bool lordAtSpare;               // the only free base is where the lord stands
    bool leaderCommands;            // the last free officer commands the lord corps
    const char* text;               // empty: available
  };
  const Case cases[] = {{"available", 0, false, false, ""},
                        {"eight active corps", 6, false, false, ""},
                        {"nine active corps", 7, false, false, "msg 17740"},
                        {"no main base", 0, true, false, "msg 17698"},
                        {"no officer to command", 0, false, true, "msg 17741"}};
  for (const Case& c : cases) {
    std::vector<CGundan*> extra;
    for (std::int32_t i = 0; i < c.extraActiveCorps; ++i) {
      CGundan* corps = world_.Record<CGundan>(40 + i);
      world_.MakeGundanValid(corps, player_);
      player_->AddGundan(corps, false);
      corps->SetActive(true);
      extra.push_back(corps);
    }
    // Both values are written for every row, so a row never inherits the lord's place or the
    // commander from the one before.
    lord_->SetLocationKyoten(c.lordAtSpare ? spare_ : base_);
    lordCorps_->SetCommander(c.leaderCommands ? leader_ : lord_);
    std::string text;
    EXPECT_EQ(CheckGundanNewPossible(&text), *c.text == '\0') << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    // The rows share one world. Left in place, the seven corps of the third row would still make
    // nine active ones in the rows after it, which expect other refusals.
    for (CGundan* corps : extra) {
      corps->SetActive(false);
      player_->RemoveGundan(corps);
    }
  }
}

}  // namespace
