// The road command without its screen: the pick rules of the selection, the candidates at
// the road limit, the availability test's refusals, and the order issue.
#include "game/command/domestic/road_command.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using strategy_command_harness::StrategyCommandTest;

// Drives the road selection through picks on a small chain of roads and checks the steps, costs
// and candidates that result. A pick goes through ToggleRoadStep, which changes the selection and
// refreshes its candidate list; the selection later yields a road list with one entry per level
// step. The command check and the order issue are tested on their own, with gold, workers, hostile
// bases and officers set by hand. The map graph is a shared instance, so the fixture builds it for
// each test and releases it afterwards.
std::string RoadMsg(std::int32_t id) { return "msg " + std::to_string(id); }

// Nodes 20..25 in a chain in one province whose main castle is the player's base at node 20;
// road 30 + i joins node 20 + i and 21 + i. One level step costs 50 gold.
class RoadCommandTest : public StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    params_.Set(ParamId::KAIDOU_COST, 50)
        .Set(ParamId::SEIBI_H07ZV_ROAD_NUM_MAX, 8)
        .Set(ParamId::H07NUMWOKER_CMDNAISEIKAIDOU, 3);
    kuni_ = world_.World().GetKuni(6);
    fixtures::MapGraphBuilder builder;
    std::vector<fixtures::MapGraphBuilder::Handle> points;
    for (std::int32_t i = 0; i < 6; ++i) {
      CMapNode* node = world_.World().GetMapNode(20 + i);
      std::strcpy(node->name, "Node");
      node->SetKuni(kuni_);
      node->SetPoint({1000 * i, 0});
      points.push_back(builder.AddVertex(20 + i, {1000 * i, 0}));
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const auto n = static_cast<std::int32_t>(i);
      // Six vertices give five roads. Road n runs through a midpoint, for example (1500, 0)
      // between nodes 21 and 22 for n = 1.
      builder.Chain(points[i], {{1000 * n + 500, 0}}, points[i + 1]);
      CKaidou* road = Road(n);
      road->ends[0] = world_.World().GetMapNode(20 + n);
      road->ends[1] = world_.World().GetMapNode(21 + n);
      road->SetRoadKind(0);
      road->SetGrade(0);
    }
    const std::vector<std::uint8_t> bytes = builder.Build();
    CMapGraph& graph = CMapGraph::GetInstance();
    // The graph is a single shared instance, so whatever it holds is dropped before the new data
    // is read.
    graph.Release();
    ASSERT_TRUE(graph.BuildFromData(bytes.data(), bytes.size()));
    // Linking the bases and assigning the roads work on the built graph, so both come after
    // BuildFromData has succeeded.
    graph.LinkKyotens();
    graph.AssignRoads();
    base_->SetNodeIndex(20);
    kuni_->Bases().push_back(base_);
    panel_.SetCorps(lordCorps_);
  }
  void TearDown() override {
    CMapGraph::GetInstance().Release();
    StrategyCommandTest::TearDown();
  }
  CKaidou* Road(std::int32_t i) { return world_.World().GetKaidou(30 + i); }
  std::vector<std::int32_t> Ids(const GameList<CKaidou*>& roads) const {
    std::vector<std::int32_t> ids;
    for (const CKaidou* road : roads) ids.push_back(road->GetIndex());
    return ids;
  }
  // The level the selection would raise the road to, or -1 when the road has no entry, which lets
  // one comparison cover both a raise and a removal.
  std::int32_t TargetOf(const CKaidou* road) const {
    const std::int32_t i = panel_.FindStep(road);
    return i >= 0 ? panel_.GetStep(i).targetLevel : -1;
  }
  // Picks the road from its first end node, the way a selection step is made; the same call adds,
  // raises or removes it depending on the state of the panel.
  void Pick(CKaidou* road) { ToggleRoadStep(panel_, road->ends[0], road); }

  fixtures::KyotenRuleServicesDouble services_;
  CKuni* kuni_ = nullptr;
  CRoadSelection panel_;
};

TEST_F(RoadCommandTest, APickRaisesARoadUpToItsKindsCeilingThenTakesItOut) {
  struct Case {
    std::uint8_t kind;
    std::int32_t level;
    std::vector<std::int32_t> targets;  // after each pick; -1 once taken out
  };
  // The ceiling is 2 for kind 1 and 4 for kinds 0 and 2. A first pick aims one level above the
  // road's grade, so kind 2 at grade 2 goes 3, 4 and then out.
  const Case cases[] = {
      {1, 1, {2, -1}}, {0, 3, {4, -1}}, {2, 2, {3, 4, -1}}, {0, 0, {1, 2, 3, 4, -1}}};
  for (const Case& c : cases) {
    // Each case starts from an empty selection, since a step left over would turn the first pick
    // into a raise.
    panel_.Clear();
    Road(1)->SetRoadKind(c.kind);
    Road(1)->SetGrade(c.level);
    for (std::size_t i = 0; i < c.targets.size(); ++i) {
      Pick(Road(1));
      // The kind is a std::uint8_t, which a stream would print as a character; int{} prints it as
      // a number.
      EXPECT_EQ(TargetOf(Road(1)), c.targets[i]) << int{c.kind} << " pick " << i;
    }
    EXPECT_EQ(panel_.GetStepCount(), 0);
  }
}

TEST_F(RoadCommandTest, WithGoldForExactlyTheCurrentStepsAPickTakesTheRoadOut) {
  Pick(Road(0));
  Pick(Road(2));
  EXPECT_EQ(panel_.CountLevelSteps(), 2);
  // The cost covers the steps already chosen as well: (2 + 1) x 50 = 150.
  EXPECT_EQ(panel_.CostForMoreSteps(1), 150);
  // 100 gold pays for the two chosen steps and no third, so the next pick on road 0 cannot raise
  // it from 1 to 2 and removes it, although it is far below its ceiling.
  lordCorps_->SetGold(100);
  EXPECT_TRUE(panel_.CannotAffordOneMoreStep());
  Pick(Road(0));
  EXPECT_EQ(TargetOf(Road(0)), -1);
  EXPECT_EQ(panel_.GetStepCount(), 1);
  EXPECT_EQ(panel_.GetStep(0).road, Road(2));  // later entries move up
  // Road 2 alone holds one step, so raising it to level 2 costs 100 in total, which 150 covers.
  lordCorps_->SetGold(150);
  Pick(Road(2));
  EXPECT_EQ(TargetOf(Road(2)), 2);
}

TEST_F(RoadCommandTest, TheListOfAnOrderHasEachRoadOncePerLevelStep) {
  // From grade 2 the two picks of road 3 aim at 3 and then 4, giving two level steps; road 0 gets
  // one.
  Road(3)->SetGrade(2);
  Pick(Road(3));
  Pick(Road(0));
  Pick(Road(3));
  GameList<CKaidou*> roads;
  panel_.BuildRoadList(roads);
  // Roads stand in the order of their first pick and the repeats of one road are adjacent, so the
  // second pick of road 33 does not land behind road 30.
  EXPECT_EQ(Ids(roads), (std::vector<std::int32_t>{33, 33, 30}));
  EXPECT_EQ(panel_.CountDistinctRoads(), 2);
  // The saved copy holds two entries. The pick of road 4 adds a third, and restoring drops it
  // again.
  panel_.SaveCopy();
  Pick(Road(4));
  EXPECT_EQ(panel_.GetStepCount(), 3);
  panel_.RestoreCopy();
  EXPECT_EQ(panel_.GetStepCount(), 2);
}

TEST_F(RoadCommandTest, AtTheRoadLimitOnlySelectedRoadsStayCandidates) {
  RefreshRoadCandidates(panel_);
  EXPECT_EQ(Ids(panel_.Buildable()), (std::vector<std::int32_t>{30, 31, 32, 33, 34}));
  params_.Set(ParamId::SEIBI_H07ZV_ROAD_NUM_MAX, 2);
  Pick(Road(3));
  // One selected road is still below the limit of 2, so all five stay on offer. The second pick
  // reaches the limit and leaves only the selected roads, in pick order rather than by index.
  EXPECT_EQ(panel_.Buildable().size(), 5u);
  Pick(Road(1));
  EXPECT_EQ(Ids(panel_.Buildable()), (std::vector<std::int32_t>{33, 31}));
  // A road beyond the limit is not taken even when picked directly.
  Pick(Road(0));
  EXPECT_EQ(panel_.GetStepCount(), 2);
  EXPECT_EQ(TargetOf(Road(0)), -1);
  // Without gold for one more step the same holds below the limit.
  params_.Set(ParamId::SEIBI_H07ZV_ROAD_NUM_MAX, 8);
  // Two steps already cost 100, and a third would need 150.
  lordCorps_->SetGold(100);
  RefreshRoadCandidates(panel_);
  EXPECT_EQ(Ids(panel_.Buildable()), (std::vector<std::int32_t>{33, 31}));
}

TEST_F(RoadCommandTest, TheRoadLimitNeverExceedsTheSixtyFourEntries) {
  struct Case {
    std::int32_t param;
    std::int32_t limit;
  };
  // The values 64 and 65 sit on both sides of the cap: GetRoadLimit cuts a larger parameter to 64
  // by itself, without the parameter check having run.
  for (const Case c : {Case{1, 1}, Case{8, 8}, Case{64, 64}, Case{65, 64}, Case{1000, 64}}) {
    params_.Set(ParamId::SEIBI_H07ZV_ROAD_NUM_MAX, c.param);
    EXPECT_EQ(CRoadSelection::GetRoadLimit(), c.limit) << c.param;
  }
  // The parameter load puts the default back for a value above 64.
  params_.Set(ParamId::SEIBI_H07ZV_ROAD_NUM_MAX, 65);
  std::vector<ParamReplacement> replaced;
  EXPECT_FALSE(ValidateParams(&replaced));
  EXPECT_EQ(GetParam(ParamId::SEIBI_H07ZV_ROAD_NUM_MAX), 8);
}

TEST_F(RoadCommandTest, OfficersMustServeEveryRoadFromOneBase) {
  EXPECT_TRUE(panel_.IsSelectionBase(base_));
  // A second base of the same player. With nothing selected it is as acceptable as the first;
  // after a pick only the base where the step's candidate officer stands remains.
  CKyoten* elsewhere = world_.PlaceKyoten(21, player_);
  EXPECT_TRUE(panel_.IsSelectionBase(elsewhere));  // nothing selected yet
  Pick(Road(2));
  ASSERT_EQ(panel_.GetStepCount(), 1);
  EXPECT_EQ(panel_.GetStep(0).candidates.size(), 1u);
  EXPECT_EQ(panel_.GetStep(0).candidates.front(), leader_);
  EXPECT_TRUE(panel_.IsSelectionBase(base_));
  EXPECT_FALSE(panel_.IsSelectionBase(elsewhere));
}

TEST_F(RoadCommandTest, TheCheckReportsOnlyItsFirstFailure) {
  // Everything is wrong at once: gold is one short of a step, workers are one short of three,
  // hostile bases stand on the chain and the only officer is unavailable. Repairing one cause at a
  // time uncovers the next refusal, which fixes the order of the tests as gold, roads, officers,
  // workers.
  lordCorps_->SetGold(49);
  lordCorps_->SetFreeWorkers(2);
  CSeiryoku* rival = &world_.Seiryoku(9);
  world_.MakeSeiryokuValid(rival);
  std::vector<CKyoten*> hostile;
  for (const std::int32_t node : {21, 24}) {
    CKyoten* base =
        world_.PlaceKyoten(22 + static_cast<std::int32_t>(hostile.size()), rival, false);
    base->SetNodeIndex(node);
    hostile.push_back(base);
  }
  services_.unavailable.insert(leader_);
  EXPECT_EQ(CheckRoadCommand(panel_).Text(), RoadMsg(16774));
  lordCorps_->SetGold(50);
  EXPECT_EQ(CheckRoadCommand(panel_).Text(), RoadMsg(16775));
  // The hostile base at node 21 stays active; losing the one at node 24 is enough to get past the
  // road refusal.
  world_.SetInactive(hostile.back());
  EXPECT_EQ(CheckRoadCommand(panel_).Text(), RoadMsg(16776));
  services_.unavailable.clear();
  EXPECT_EQ(CheckRoadCommand(panel_).Text(), RoadMsg(16808));
  lordCorps_->SetFreeWorkers(3);
  EXPECT_TRUE(CheckRoadCommand(panel_).IsAvailable());
  // A selection that was never given a corps is refused without a message.
  CRoadSelection noCorps;
  EXPECT_EQ(CheckRoadCommand(noCorps).msgId, CommandRefusal::kWithoutText);
}

TEST_F(RoadCommandTest, AnOrderTakesTheRoadsNearestFirstAndPaysPerStep) {
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  const MapPoint at = base_->GetPosition();
  Road(0)->SetPoint({at.x + 50, at.y});
  Road(1)->SetPoint({at.x, at.y + 3});
  Road(2)->SetPoint({at.x + 3, at.y});  // as near as road 1: the lower index first
  MeireiRequest request;
  request.officers.push_back(leader_);
  // The roads are handed over out of order on purpose. Their distances from the base are 50, 3 and
  // 3, so the order must sort them to 31, 32, 30.
  request.roads.assign({Road(0), Road(2), Road(1)});
  request.cost = 150;
  IssueRoadOrder(request, 1);
  const std::vector<CMeirei*> orders = Orders(CMeireiKaidou::kKind);
  ASSERT_EQ(orders.size(), 1u);
  std::vector<std::int32_t> targets;
  for (const CEntityRef& ref : orders.front()->Targets())
    targets.push_back(ref.GetRaw<CKaidou>(EntityKind::Kaidou)->GetIndex());
  EXPECT_EQ(targets, (std::vector<std::int32_t>{31, 32, 30}));
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 150);
  EXPECT_FALSE(Said(16897));
  EXPECT_TRUE(Said(16777));
  EXPECT_EQ(ui_.sounds, std::vector<std::int32_t>{22});
  // The two roads are equally far, so the index decides. Exactly one direction is true, as a sort
  // comparison requires.
  EXPECT_TRUE(CompareRoadsByDistance(base_, Road(1), Road(2)));
  EXPECT_FALSE(CompareRoadsByDistance(base_, Road(2), Road(1)));
}

TEST_F(RoadCommandTest, APlayerOrderShortOfGoldSaysHowMuchIsMissing) {
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  lordCorps_->SetGold(100);
  MeireiRequest request;
  request.officers.push_back(leader_);
  request.roads.assign({Road(0), Road(1), Road(2)});
  request.cost = 150;
  IssueRoadOrder(request, 1);
  // The order costs 150 and only 100 is there: the gold stops at 0 instead of going negative, and
  // the message about the missing amount appears.
  EXPECT_EQ(lordCorps_->GetGold(), 0);
  EXPECT_TRUE(Said(16897));
  // The planner's call and an empty request say nothing; the empty one makes no order.
  ui_.boxes.clear();
  lordCorps_->SetGold(1000);
  IssueRoadOrder(request, 0);
  EXPECT_TRUE(ui_.boxes.empty());
  MeireiRequest empty;
  empty.officers.push_back(leader_);
  IssueRoadOrder(empty, 1);
  // The short-of-gold order and the planner's order make two; the empty request adds none.
  EXPECT_EQ(Orders(CMeireiKaidou::kKind).size(), 2u);
}

}  // namespace
