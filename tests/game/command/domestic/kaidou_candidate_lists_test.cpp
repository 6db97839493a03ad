// The road and key-point candidate lists: reachable roads by kind and level, roads already
// in a running road order, roads near hostile objects, the officers who can do the work,
// and the key points by their node; the road advice over the same list.
#include "game/command/domestic/kaidou_candidates.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "game/command/advice/advice_conditions.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/turn/game_state.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Nodes 20..25 in a chain, road 30 + i between node 20 + i and 21 + i.
class KaidouCandidateListsTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    kuni_ = world_.World().GetKuni(6);
    fixtures::MapGraphBuilder builder;
    std::vector<fixtures::MapGraphBuilder::Handle> points;
    for (std::int32_t i = 0; i < 6; ++i) {
      CMapNode* node = world_.World().GetMapNode(20 + i);
      std::strcpy(node->name, "Node");
      node->SetKuni(kuni_);
      // The node record and the graph vertex get the same coordinates, 1000 apart along x, so
      // distances measured from units can be worked out by hand.
      node->SetPoint({1000 * i, 0});
      points.push_back(builder.AddVertex(20 + i, {1000 * i, 0}));
    }
    // Six points give five links, so i runs from 0 to 4 and the roads are 30 to 34. Each link has
    // one bend halfway, at x = 500 for the first.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const auto n = static_cast<std::int32_t>(i);
      builder.Chain(points[i], {{1000 * n + 500, 0}}, points[i + 1]);
      CKaidou* road = Road(n);
      road->ends[0] = world_.World().GetMapNode(20 + n);
      road->ends[1] = world_.World().GetMapNode(21 + n);
    }
    const std::vector<std::uint8_t> bytes = builder.Build();
    CMapGraph& graph = CMapGraph::GetInstance();
    // The graph is a single shared instance, so whatever it holds is dropped before building. The
    // roads' end nodes are already set by the time AssignRoads runs.
    graph.Release();
    ASSERT_TRUE(graph.BuildFromData(bytes.data(), bytes.size()));
    graph.LinkKyotens();
    graph.AssignRoads();
    // Puts the base at the west end of the chain. It must be known to the province, the corps and
    // the node, and the leader must be among its residents, for the lists to find both reachable
    // points and somebody to do the work.
    base_->SetNodeIndex(20);
    kuni_->Bases().push_back(base_);
    lordCorps_->AddMemberBase(base_);
    base_->Residents(0)->push_back(leader_);
  }
  // The graph outlives the test, so it is released here, before the world is torn down.
  void TearDown() override {
    CMapGraph::GetInstance().Release();
    DomesticOrderTest::TearDown();
  }
  CKaidou* Road(std::int32_t i) { return world_.World().GetKaidou(30 + i); }
  // The lists narrow step by step, as the tests below show: p1 holds the reachable roads, p2 drops
  // those in running road orders, p3 drops those near hostile objects, and out is empty as well
  // when no officer can work.
  std::vector<std::int32_t> Candidates() {
    GameList<CKaidou*> out, p1, p2, p3;
    ListKaidouCandidates(lordCorps_, out, p1, p2, p3);
    std::vector<std::int32_t> ids;
    for (const CKaidou* road : out) ids.push_back(road->GetIndex());
    return ids;
  }

  fixtures::KyotenRuleServicesDouble services_;
  CKuni* kuni_ = nullptr;
};

TEST_F(KaidouCandidateListsTest, RoadsAreOfferedBelowTheirKindsTopLevel) {
  EXPECT_EQ(Candidates(), (std::vector<std::int32_t>{30, 31, 32, 33, 34}));
  struct Case {
    std::int32_t kind;
    std::int32_t level;
    bool offered;
  };
  // The top levels read off this table are 4 for kinds 0 and 2, and 2 for kind 1: a kind 1 road is
  // offered at level 1 but not at level 2. Kinds 3 and 4 are not offered even at level 0.
  const Case cases[] = {{0, 3, true}, {0, 4, false}, {1, 1, true},  {1, 2, false},
                        {2, 3, true}, {2, 4, false}, {3, 0, false}, {4, 0, false}};
  for (const Case& c : cases) {
    Road(1)->SetRoadKind(static_cast<std::uint8_t>(c.kind));
    Road(1)->SetGrade(c.level);
    const std::vector<std::int32_t> ids = Candidates();
    // Counting instead of searching also catches a road that is listed twice.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 31), c.offered ? 1 : 0)
        << c.kind << " " << c.level;
  }
  // Closed roads never are.
  Road(1)->SetRoadKind(0);
  // Kind 0 at level 0 would be offered if the road were open, so closing it is the only reason for
  // its absence.
  Road(1)->SetGrade(0);
  Road(1)->SetClosed();
  EXPECT_EQ(Candidates(), (std::vector<std::int32_t>{30, 32, 33, 34}));
}

// The advisor's road advice asks the same list, and the command's gold and workers.
TEST_F(KaidouCandidateListsTest, TheRoadAdviceNeedsACandidateTheCommandsGoldAndItsWorkers) {
  world_.GameState().SetPlayerKyoten(base_);
  AdviceRound round;
  EXPECT_EQ(advice_condition::AdviseRoads(round), 15839);
  lordCorps_->SetGold(GetParam(ParamId::KAIDOU_COST) - 1);
  EXPECT_EQ(advice_condition::AdviseRoads(round), 0) << "too poor";
  // The gold is restored to exactly the cost before the workers are lowered, so each expectation
  // has one shortfall. The later "both exactly reached" case shows that both limits are inclusive.
  lordCorps_->SetGold(GetParam(ParamId::KAIDOU_COST));
  lordCorps_->SetFreeWorkers(GetParam(ParamId::H07NUMWOKER_CMDNAISEIKAIDOU) - 1);
  EXPECT_EQ(advice_condition::AdviseRoads(round), 0) << "too few workers";
  lordCorps_->SetFreeWorkers(GetParam(ParamId::H07NUMWOKER_CMDNAISEIKAIDOU));
  EXPECT_EQ(advice_condition::AdviseRoads(round), 15839) << "both exactly reached";
  for (std::int32_t i = 0; i < 5; ++i) Road(i)->SetClosed();
  EXPECT_EQ(advice_condition::AdviseRoads(round), 0) << "no road to work on";
}

TEST_F(KaidouCandidateListsTest, ARoadAnywhereInARunningRoadOrderIsNotOfferedAgain) {
  auto* order = static_cast<CMeireiKaidou*>(CreateAndRegisterMeirei(CMeireiKaidou::kKind));
  ASSERT_NE(order, nullptr);
  // Roads 30 and 33 become the first and second target of the same order, so looking at the first
  // target alone would miss road 33. Five reachable roads minus these two leaves three.
  for (const std::int32_t i : {0, 3}) {
    CEntityRef ref;
    ref.SetKaidou(Road(i));
    order->AddTarget(ref);
  }
  GameList<CKaidou*> out, p1, p2, p3;
  ListKaidouCandidates(lordCorps_, out, p1, p2, p3);
  EXPECT_EQ(p1.size(), 5U);
  EXPECT_EQ(p2.size(), 3U);
  EXPECT_EQ(Candidates(), (std::vector<std::int32_t>{31, 32, 34}));
}

// Road 32 (22-23) has only one end among the threatened nodes 23 to 25 and therefore stays on
// offer. A road needs both ends inside to be dropped.
TEST_F(KaidouCandidateListsTest, RoadsWithBothEndsNearAHostileObjectAreLeftOut) {
  CSeiryoku* rival = &world_.Seiryoku(9);
  world_.MakeSeiryokuValid(rival);
  CKyoten* hostile = world_.PlaceKyoten(23, rival);
  hostile->SetNodeIndex(25);
  GameList<CMapGraphElement*> points;
  ASSERT_EQ(ListHostilePoints(player_, points), 1);
  EXPECT_EQ(points.front()->GetNodeIndex(), 25);
  // Nodes 23..25 lie within two links of it: roads 33 (23-24) and 34 (24-25) go.
  GameList<CKaidou*> out, p1, p2, p3;
  ListKaidouCandidates(lordCorps_, out, p1, p2, p3);
  EXPECT_EQ(p2.size(), 5U);
  EXPECT_EQ(p3.size(), 3U);
  EXPECT_EQ(Candidates(), (std::vector<std::int32_t>{30, 31, 32}));
}

// The unit at (2400, 300) is 500 from node 22 and about 671 from node 23. The second unit is 500
// from both. They fall on the same point, which is listed once, hence a count of 1 for two units.
TEST_F(KaidouCandidateListsTest, AHostileUnitCountsAtThePointNearestToIt) {
  CSeiryoku* rival = &world_.Seiryoku(9);
  world_.MakeSeiryokuValid(rival);
  CButai* near22 = world_.PlaceButai(3, rival);
  near22->SetPosition({2400, 300});
  CButai* between = world_.PlaceButai(4, rival);
  between->SetPosition({2500, 0});  // as near to node 23: the earlier point, node 22, wins
  GameList<CMapGraphElement*> points;
  ASSERT_EQ(ListHostilePoints(player_, points), 1);
  EXPECT_EQ(points.front()->GetNodeIndex(), 22);
  // Now about 112 from node 25. Node 22 is still listed first, although it now comes from unit 4
  // and node 25 from unit 3.
  near22->SetPosition({4900, -50});
  ASSERT_EQ(ListHostilePoints(player_, points), 2);
  EXPECT_EQ(points.front()->GetNodeIndex(), 22);
  EXPECT_EQ(points.back()->GetNodeIndex(), 25);
  // A unit of the clan itself is no threat.
  world_.SetMapObjectSeiryoku(between, player_);
  // The same list is passed again after holding two points; node 25 at its front shows that each
  // call replaces the contents.
  ASSERT_EQ(ListHostilePoints(player_, points), 1);
  EXPECT_EQ(points.front()->GetNodeIndex(), 25);
}

TEST_F(KaidouCandidateListsTest, PointSetsGrowByLinksInIdentityOrder) {
  CMapGraph& graph = CMapGraph::GetInstance();
  const auto nodesOf = [](const GameList<CMapGraphElement*>& points) {
    std::vector<std::int32_t> nodes;
    for (const CMapGraphElement* point : points) nodes.push_back(point->GetNodeIndex());
    return nodes;
  };
  CMapGraphVertex* seed = graph.GetNodeVertex(22);
  GameList<CMapGraphElement*> out;
  // No step: the seeds as they came, repeats kept.
  EXPECT_EQ(ExpandPointSet({seed, seed}, 0, false, out), 2);
  // With at least one step the result is a set: the repeated seed counts once, and the two
  // neighbours make three. The order is that of the element pointers, which is what is_sorted
  // compares here.
  EXPECT_EQ(ExpandPointSet({seed, seed}, 1, false, out), 3);
  EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
  EXPECT_EQ(nodesOf(out), (std::vector<std::int32_t>{21, 22, 23}));
  // Two steps from node 25 reach 23 to 25, and two from node 22 reach 20 to 24. The overlap at 23
  // and 24 is merged, which gives six.
  EXPECT_EQ(ExpandPointSet({graph.GetNodeVertex(25), seed}, 2, false, out), 6);
  EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
  EXPECT_EQ(nodesOf(out), (std::vector<std::int32_t>{20, 21, 22, 23, 24, 25}));
  // Along open roads only: road 32 (22-23) closed stops the walk east.
  Road(2)->SetClosed();
  // Three steps would allow more, but the chain ends at node 20 in the west and the closed road
  // blocks the east.
  EXPECT_EQ(ExpandPointSet({seed}, 3, true, out), 3);
  EXPECT_EQ(nodesOf(out), (std::vector<std::int32_t>{20, 21, 22}));
  // A link is kept but leads nowhere.
  CMapGraphElement* link = graph.LinkVertices().Get(0);
  EXPECT_EQ(ExpandPointSet({link}, 2, false, out), 1);
  EXPECT_EQ(out.front(), link);
}

TEST_F(KaidouCandidateListsTest, WithoutAnOfficerAtAWorkingBaseNothingIsOffered) {
  // p3 still holds all five roads, so the search for an officer is the last stage and empties only
  // the final list.
  services_.unavailable.insert(leader_);
  GameList<CKaidou*> out, p1, p2, p3;
  EXPECT_EQ(ListKaidouCandidates(lordCorps_, out, p1, p2, p3), 0);
  EXPECT_EQ(p3.size(), 5U);
  services_.unavailable.clear();
  EXPECT_EQ(CountSeibiBushou(lordCorps_, nullptr, Road(0), nullptr, 0, nullptr), 1);
  // An engaged base works for nobody.
  services_.inKaisen = true;
  EXPECT_EQ(CountSeibiBushou(lordCorps_, nullptr, Road(0), nullptr, 0, nullptr), 0);
}

TEST_F(KaidouCandidateListsTest, AnotherCorpsReachesOnlyThePointsNearItsBases) {
  GameList<CMapGraphElement*> points;
  ListGundanSeibiPoints(lordCorps_, points);
  EXPECT_EQ(points.size(), 6U);  // the province's main castle is its own
  // With the province's base list empty, the corps no longer holds its main castle and falls back
  // on the points within two open links of its own base at node 20.
  kuni_->Bases().clear();
  ListGundanSeibiPoints(lordCorps_, points);
  std::vector<std::int32_t> nodes;
  for (const CMapGraphElement* point : points) nodes.push_back(point->GetNodeIndex());
  std::sort(nodes.begin(), nodes.end());
  EXPECT_EQ(nodes, (std::vector<std::int32_t>{20, 21, 22}));  // two open links from its base
  // Closing the only road out of node 20 leaves the base's own point.
  Road(0)->SetClosed();
  ListGundanSeibiPoints(lordCorps_, points);
  EXPECT_EQ(points.size(), 1U);
}

TEST_F(KaidouCandidateListsTest, KeyPointsAreOfferedByTheirNode) {
  GameList<CMapGraphElement*> out, p1, p2, p3;
  // Node 20 holds the base.
  world_.World().GetMapNode(20)->SetOccupantKyoten(base_);
  EXPECT_EQ(ListYoushoCandidates(lordCorps_, out, p1, p2, p3), 5);
  // Of the five points left, 21 drops out for its fort level and 22 for the rival's fort. Node 23
  // stays, because a fort of the player's own clan does not rule a point out.
  world_.World().GetMapNode(21)->SetFortLevel(2);
  CSeiryoku* rival = &world_.Seiryoku(9);
  world_.MakeSeiryokuValid(rival);
  world_.World().GetMapNode(22)->SetFortClan(rival);
  world_.World().GetMapNode(23)->SetFortClan(player_);
  EXPECT_EQ(ListYoushoCandidates(lordCorps_, out, p1, p2, p3), 3);
  std::vector<std::int32_t> nodes;
  for (const CMapGraphElement* point : out) nodes.push_back(point->GetNodeIndex());
  std::sort(nodes.begin(), nodes.end());
  EXPECT_EQ(nodes, (std::vector<std::int32_t>{23, 24, 25}));
}

TEST_F(KaidouCandidateListsTest, AKeyPointInARunningKeyPointOrderIsNotOfferedAgain) {
  CMapGraph& graph = CMapGraph::GetInstance();
  // The lambda must return nothing, because the fatal ASSERT_NE leaves the enclosing function with
  // a plain return.
  const auto target = [](CMeirei* order, CMapGraphElement* point) {
    ASSERT_NE(order, nullptr);
    CEntityRef ref;
    ref.SetMapNetworkElement(point);
    order->AddTarget(ref);
  };
  // Any target of an order of kind 0 or 14 counts; a road order on a point does not.
  target(CreateAndRegisterMeirei(kaidou_candidates::kKindYousho), graph.GetNodeVertex(21));
  // Two targets in one order, so the second one, node 24, is tested as well as the first.
  CMeirei* castle = CreateAndRegisterMeirei(kaidou_candidates::kKindChikujou);
  target(castle, graph.GetNodeVertex(22));
  target(castle, graph.GetNodeVertex(24));
  target(CreateAndRegisterMeirei(CMeireiKaidou::kKind), graph.GetNodeVertex(25));
  GameList<CMapGraphElement*> out, p1, p2, p3;
  // Six points minus 21, 22 and 24 leaves 20, 23 and 25. Node 20 is on offer here because this
  // test does not record the base as its occupant.
  EXPECT_EQ(ListYoushoCandidates(lordCorps_, out, p1, p2, p3), 3);
  EXPECT_EQ(p1.size(), 6U);
  std::vector<std::int32_t> nodes;
  for (const CMapGraphElement* point : p2) nodes.push_back(point->GetNodeIndex());
  std::sort(nodes.begin(), nodes.end());
  EXPECT_EQ(nodes, (std::vector<std::int32_t>{20, 23, 25}));
}

}  // namespace
