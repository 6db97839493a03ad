// The road planner on a row of ten map nodes 20..29 in one province: road 30 + i joins node
// 20 + i and node 21 + i. The player's lord corps holds branch castles on some of the nodes;
// which roads it improves, who leads the work, when a busy officer takes one more road and
// when nothing happens.
#include "game/ai/plan/road_planner.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/map/road_map.h"
#include "game/ai/plan/plan_executors.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/command/domestic/road_command.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/meirei_registry.h"
#include "game/world/turn/game_date.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

namespace {

constexpr std::int32_t kRoadPlanNodes = 10;
constexpr std::int32_t kRoadPlanFirstNode = 20;
constexpr std::int32_t kRoadPlanFirstRoad = 30;
constexpr std::int32_t kRoadPlanPopulationMax = 1000;
// The leader and every officer here work 30 points a day.
constexpr std::int32_t kRoadPlanDailyWork = 30;
constexpr std::int32_t kRoadPlanOwnBit = 3;
constexpr std::int32_t kRoadPlanFrontBit = 21;
constexpr std::int32_t kRoadPlanStaleBit = 28;

// {'N' new order or 'A' appended, officer, road} of every road given out, in order.
using RoadPlanRecord = std::tuple<char, std::int32_t, std::int32_t>;
using RoadPlanRecords = std::vector<RoadPlanRecord>;

// What the recording executions do besides recording: the real command runs, the officer
// is no longer available, and the order may be held at a fixed length in days.
struct RoadPlanRecorder {
  RoadPlanRecords records;
  fixtures::KyotenRuleServicesDouble* services = nullptr;
  std::int32_t newOrderDays = 0;
  std::int32_t everyOrderDays = 0;
};
RoadPlanRecorder& RoadRecorder() {
  static RoadPlanRecorder recorder;
  return recorder;
}

void HoldRoadOrderLength(CMeirei* order, std::int32_t days) {
  auto* task = static_cast<CMeireiTask*>(order);
  CGameDate end;
  end.FromDays(task->GetStartDate().ToDays() + days);
  task->SetEndDate(end);
}

void RecordNewRoadOrder(const MeireiRequest& request, std::int32_t fromPanel) {
  RoadPlanRecorder& r = RoadRecorder();
  CBushou* officer = request.officers.front();
  r.records.emplace_back('N', officer->GetIndex(), request.roads.front()->GetIndex());
  IssueRoadOrder(request, fromPanel);
  r.services->unavailable.insert(officer);
  const std::int32_t days = r.everyOrderDays > 0 ? r.everyOrderDays : r.newOrderDays;
  if (days > 0 && officer->GetMeirei() != nullptr) HoldRoadOrderLength(officer->GetMeirei(), days);
}

void RecordAppendedRoad(CMeireiKaidou& order, const KaidouExtraRoads& roads) {
  RoadPlanRecorder& r = RoadRecorder();
  r.records.emplace_back('A', roads.officers.front()->GetIndex(), roads.roads.front()->GetIndex());
  order.AddRoads(roads);
  if (r.everyOrderDays > 0) HoldRoadOrderLength(&order, r.everyOrderDays);
}

// Every road order ends and its officers are free again; the corps' means come back.
void RoadPlanStartOver(fixtures::KyotenRuleServicesDouble& services, CGundan* corps) {
  std::vector<CMeirei*> orders;
  GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
    if (order != nullptr && order->GetKind() == CMeireiKaidou::kKind) orders.push_back(order);
  });
  for (CMeirei* order : orders) {
    order->Cancel();
    order->Finish();
  }
  services.unavailable.clear();
  RoadRecorder().records.clear();
  corps->SetGold(10000);
  corps->SetFreeWorkers(100);
}

class RoadPlannerTest : public strategy_command_harness::StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    params_.Set(ParamId::KAIDOU_COST, 50)
        .Set(ParamId::SEIBI_H07ZV_ROAD_NUM_MAX, 8)
        .Set(ParamId::H07NUMWOKER_CMDNAISEIKAIDOU, 3)
        .Set(ParamId::NAISEI_H07_JINKOU_ROAD_LEVEL, 1)
        .Set(ParamId::NAISEI_H07_SEIBI_POINT_ROAD0, 30 * kRoadPlanDailyWork);
    for (ParamId id : {ParamId::JINKOU_H07_HONJOU_MAX_LV0, ParamId::JINKOU_H07_HONJOU_MAX_LV1,
                       ParamId::JINKOU_H07_HONJOU_MAX_LV2, ParamId::JINKOU_H07_HONJOU_MAX_LV3,
                       ParamId::JINKOU_H07_SHIJOU_MAX_LV0, ParamId::JINKOU_H07_SHIJOU_MAX_LV1,
                       ParamId::JINKOU_H07_SHIJOU_MAX_LV2, ParamId::JINKOU_H07_SHIJOU_MAX_LV3})
      params_.Set(id, kRoadPlanPopulationMax);
    kuni_ = world_.World().GetKuni(6);
    world_.MakeKuniValid(kuni_);
    fixtures::MapGraphBuilder builder;
    std::vector<fixtures::MapGraphBuilder::Handle> points;
    for (std::int32_t i = 0; i < kRoadPlanNodes; ++i) {
      CMapNode* node = world_.World().GetMapNode(kRoadPlanFirstNode + i);
      std::strcpy(node->name, "Node");
      node->SetKuni(kuni_);
      node->SetPoint({1000 * i, 0});
      points.push_back(builder.AddVertex(kRoadPlanFirstNode + i, {1000 * i, 0}));
    }
    for (std::int32_t i = 0; i + 1 < kRoadPlanNodes; ++i) {
      builder.Chain(points[static_cast<std::size_t>(i)], {{1000 * i + 500, 0}},
                    points[static_cast<std::size_t>(i + 1)]);
      CKaidou* road = Road(i);
      road->ends[0] = world_.World().GetMapNode(kRoadPlanFirstNode + i);
      road->ends[1] = world_.World().GetMapNode(kRoadPlanFirstNode + i + 1);
      road->SetRoadKind(0);
      road->SetGrade(0);
    }
    // The harness's base 20 becomes a branch castle at node 20, full of people.
    world_.SetHonjou(base_, false);
    base_->SetNodeIndex(kRoadPlanFirstNode);
    base_->SetJinkou(kRoadPlanPopulationMax);
    kuni_->Bases().push_back(base_);
    bytes_ = builder.Build();
    CMapGraph& graph = CMapGraph::GetInstance();
    graph.Release();
    ASSERT_TRUE(graph.BuildFromData(bytes_.data(), bytes_.size()));
    graph.LinkKyotens();
    graph.AssignRoads();
    RoadRecorder() = {};
    RoadRecorder().services = &services_;
  }
  void TearDown() override {
    RoadRecorder() = {};
    CMapGraph::GetInstance().Release();
    StrategyCommandTest::TearDown();
  }

  CKaidou* Road(std::int32_t i) { return world_.World().GetKaidou(kRoadPlanFirstRoad + i); }
  // A branch castle of the lord corps at node 20 + node with the population.
  CKyoten* Castle(std::int32_t id, std::int32_t node, std::int32_t population) {
    CKyoten* base = world_.PlaceKyoten(id, player_, false);
    base->SetGundan(lordCorps_);
    lordCorps_->AddMemberBase(base);
    base->SetNodeIndex(kRoadPlanFirstNode + node);
    base->SetJinkou(population);
    kuni_->Bases().push_back(base);
    CMapGraph::GetInstance().LinkKyotens();
    return base;
  }
  // An officer of the lord corps at the base with the leader's politics (30 work a day).
  CBushou* Worker(std::int32_t id, CKyoten* base) {
    CBushou* officer = Officer(id, base, lordCorps_);
    officer->SetSeiji(leader_->GetSeiji());
    return officer;
  }
  RoadPlanRecords Run(std::int32_t fromPanel = 0, std::vector<std::int32_t>* given = nullptr) {
    const ScopedAiPlanExecutors recording(
        {.road = &RecordNewRoadOrder, .roadAppend = &RecordAppendedRoad});
    GameList<CKaidou*> list;
    AiPlanKaidou(lordCorps_, &list, fromPanel);
    if (given != nullptr)
      for (const CKaidou* road : list) given->push_back(road->GetIndex());
    return RoadRecorder().records;
  }
  void StartOver() { RoadPlanStartOver(services_, lordCorps_); }
  std::int32_t Id(const CBushou* officer) const { return officer->GetIndex(); }

  fixtures::KyotenRuleServicesDouble services_;
  CKuni* kuni_ = nullptr;
  std::vector<std::uint8_t> bytes_;
};

TEST_F(RoadPlannerTest, ABaseBelowNinetyPercentOfItsPeopleGetsItsUnbuiltRoads) {
  struct Case {
    const char* what;
    std::int32_t population;
    std::int32_t level;
    RoadPlanRecords records;
  };
  const Case cases[] = {
      {"89 percent", 890, 0, {{'N', 10, 30}}},
      {"90 percent", 900, 0, {}},
      {"89 percent, the road already at the population level", 890, 1, {}},
  };
  for (const Case& c : cases) {
    StartOver();
    base_->SetJinkou(c.population);
    Road(0)->SetGrade(c.level);
    std::vector<std::int32_t> given;
    EXPECT_EQ(Run(0, &given), c.records) << c.what;
    EXPECT_EQ(given.size(), c.records.size()) << c.what;
  }
}

TEST_F(RoadPlannerTest, ABusyOfficerTakesAnotherRoadOnlyWhileHisOrderEndsWithinNinetyDays) {
  // Base 21 at node 22 wants roads 31 and 32; its officer 11 is as able as the leader but
  // comes after him by id. Each new order runs 60 days.
  base_->SetJinkou(890);
  Castle(21, 2, 890);
  const CBushou* second = Worker(11, world_.World().GetKyoten(21));
  struct Case {
    const char* what;
    std::int32_t roadDays;
    RoadPlanRecords records;
  };
  const Case cases[] = {
      {"30-day roads: the leader's 60 days take two more",
       30,
       {{'N', 10, 30}, {'A', 10, 31}, {'A', 10, 32}}},
      {"31-day roads: the second officer takes one, then nobody is left",
       31,
       {{'N', 10, 30}, {'N', Id(second), 31}}},
  };
  for (const Case& c : cases) {
    StartOver();
    params_.Set(ParamId::NAISEI_H07_SEIBI_POINT_ROAD0, c.roadDays * kRoadPlanDailyWork);
    RoadRecorder().newOrderDays = 60;
    EXPECT_EQ(Run(), c.records) << c.what;
  }
}

TEST_F(RoadPlannerTest, AnOrderTakesAtMostEightRoads) {
  // Nine roads 30..38 next to five hungry castles; roads take a day and every order here
  // runs 40 days, so the leader could take them all.
  params_.Set(ParamId::NAISEI_H07_SEIBI_POINT_ROAD0, kRoadPlanDailyWork);
  RoadRecorder().everyOrderDays = 40;
  base_->SetJinkou(100);
  for (std::int32_t i = 1; i < 5; ++i) Castle(20 + i, 2 * i, 100);
  const CBushou* second = Worker(11, world_.World().GetKyoten(24));
  RoadPlanRecords expected = {{'N', 10, 30}};
  for (std::int32_t road = 31; road <= 37; ++road) expected.emplace_back('A', 10, road);
  expected.emplace_back('N', Id(second), 38);
  std::vector<std::int32_t> given;
  EXPECT_EQ(Run(0, &given), expected);
  EXPECT_EQ(given, (std::vector<std::int32_t>{30, 38})) << "appended roads are not listed";
  const CMeirei* order = leader_->GetMeirei();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(static_cast<const CMeireiKaidou*>(order)->GetRoadCount(), 8);
}

TEST_F(RoadPlannerTest, AtEqualMonthsAnOfficerOfABaseWithSpareOfficersLeads) {
  // Roads of 600 points: the leader needs 20 days (one month) alone at base 20; at base 21
  // officer 12 needs 21 days (one month) and officer 11 55 days (two months).
  params_.Set(ParamId::NAISEI_H07_SEIBI_POINT_ROAD0, 20 * kRoadPlanDailyWork);
  base_->SetJinkou(890);
  CKyoten* other = Castle(21, 5, kRoadPlanPopulationMax);
  Worker(11, other)->SetSeiji(20);
  CBushou* near = Worker(12, other);
  near->SetSeiji(leader_->GetSeiji() - 5);
  EXPECT_EQ(Run(), (RoadPlanRecords{{'N', Id(near), 30}}));
}

TEST_F(RoadPlannerTest, GatesThatHoldTheStepBack) {
  base_->SetJinkou(890);
  struct Case {
    const char* what;
    std::int32_t gold;
    std::int32_t workers;
    bool ownBit;
    std::size_t records;
  };
  const Case cases[] = {
      {"gold for a road", 10000, 100, false, 1},
      {"the player keeps the roads of his lord corps", 10000, 100, true, 0},
      {"gold below one road", 49, 100, false, 0},
      {"too few workers", 10000, 2, false, 0},
  };
  for (const Case& c : cases) {
    StartOver();
    lordCorps_->SetGold(c.gold);
    lordCorps_->SetFreeWorkers(c.workers);
    world_.GameState().FlagWord = c.ownBit ? 1u << kRoadPlanOwnBit : 0u;
    EXPECT_EQ(Run().size(), c.records) << c.what;
  }
}

TEST_F(RoadPlannerTest, AComputerClanBuildsRoadsFromAiLevelTwo) {
  // Clan 6 played by the computer, with two more clans in play so that its lord's grade
  // counts.
  player_->SetPlayer(false);
  player_->SetDaimyou(leader_);
  world_.World().AddSeiryoku(player_);
  for (std::int32_t id : {7, 8}) {
    world_.MakeSeiryokuValid(&world_.Seiryoku(id));
    world_.World().AddSeiryoku(&world_.Seiryoku(id));
  }
  base_->SetJinkou(890);
  struct Case {
    std::int32_t grade;
    std::size_t records;
  };
  for (const Case& c : {Case{1, 0}, Case{2, 1}}) {
    StartOver();
    leader_->SetFlagField19(c.grade);
    EXPECT_EQ(Run().size(), c.records) << "grade " << c.grade;
  }
}

TEST_F(RoadPlannerTest, RoadsGoOutByKindThenFrontLineEndsThenLevelThenId) {
  // Base 21 at node 23 is on the front line: roads 32 and 33 end there. Five officers, so
  // that every road gets a new order of its own.
  CKyoten* front = Castle(21, 3, kRoadPlanPopulationMax);
  front->SetFlag(kRoadPlanFrontBit, 1);
  front->SetFlag(kRoadPlanStaleBit, 0);
  base_->SetFlag(kRoadPlanStaleBit, 0);
  for (std::int32_t id = 11; id < 15; ++id) Worker(id, front);
  Road(5)->SetGrade(1);
  KaidouCandidates candidates;
  candidates.Add(Road(6), KaidouLinkKind::Neighbour);
  candidates.Add(Road(5), KaidouLinkKind::Province);
  candidates.Add(Road(4), KaidouLinkKind::Province);
  candidates.Add(Road(0), KaidouLinkKind::Castles);
  candidates.Add(Road(2), KaidouLinkKind::Castles);
  const ScopedAiPlanExecutors recording(
      {.road = &RecordNewRoadOrder, .roadAppend = &RecordAppendedRoad});
  ExecAiKaidou(lordCorps_, candidates, nullptr);
  std::vector<std::int32_t> roads;
  for (const RoadPlanRecord& record : RoadRecorder().records) roads.push_back(std::get<2>(record));
  EXPECT_EQ(roads, (std::vector<std::int32_t>{32, 30, 34, 35, 36}));
}

TEST_F(RoadPlannerTest, AMarchRouteGivesItsRoadsUpToAHostileBase) {
  CSeiryoku* rival = &world_.Seiryoku(7);
  world_.MakeSeiryokuValid(rival);
  CKyoten* hostile = world_.PlaceKyoten(40, rival, false);
  hostile->SetNodeIndex(kRoadPlanFirstNode + 3);
  CMapGraph& graph = CMapGraph::GetInstance();
  graph.LinkKyotens();
  std::vector<CMapGraphElement*> route;
  for (std::int32_t i = 0; i < 6; ++i)
    route.push_back(graph.NodeVertices().Get(static_cast<std::uint32_t>(i)));
  KaidouCandidates candidates;
  AddRouteRoads(KaidouLinkKind::Province, player_, route, candidates);
  EXPECT_EQ(candidates.roads, (std::vector<CKaidou*>{Road(0), Road(1)}))
      << "the walk stops at the hostile base at node 23, before the road into it";
  // Nodes 20, 21 and 24: no road joins 21 and 24.
  const std::vector<CMapGraphElement*> gap = {route[0], route[1], route[4]};
  candidates = {};
  AddRouteRoads(KaidouLinkKind::Province, player_, gap, candidates);
  EXPECT_EQ(candidates.roads, (std::vector<CKaidou*>{Road(0)}));
}

TEST_F(RoadPlannerTest, TwoRunsFromOneStateGiveTheSameRoads) {
  base_->SetJinkou(890);
  Castle(21, 3, 890);
  Worker(11, world_.World().GetKyoten(21));
  Worker(12, world_.World().GetKyoten(21));
  const RoadPlanRecords first = Run();
  StartOver();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(Run(), first);
}

TEST_F(RoadPlannerTest, NothingForANullOrClanlessCorps) {
  base_->SetJinkou(890);
  const ScopedAiPlanExecutors recording(
      {.road = &RecordNewRoadOrder, .roadAppend = &RecordAppendedRoad});
  GameList<CKaidou*> given;
  given.push_back(Road(0));
  AiPlanKaidou(nullptr, &given, 1);
  EXPECT_TRUE(given.empty());
  AiPlanKaidou(world_.Record<CGundan>(45), &given, 1);
  EXPECT_TRUE(given.empty());
  EXPECT_TRUE(RoadRecorder().records.empty());
}

// Soldiers of a base with the room to hold them; its population stays full.
void RoadPlanSoldiers(CKyoten* base, std::int32_t soldiers) {
  base->SetKokudakaMax(30000);
  base->SetKokudaka(30000);
  base->SetHeishitsuMax(30000);
  base->SetHeishitsu(30000);
  base->SetJinkou(CKyoten::kMaxJinkou);
  base->SetSoldiers(soldiers);
}

// Three provinces on a road map with the real route search: in province 6 the lord corps'
// main castle 21 at place 0 and its branch castle 22 at place 2; in province 8, next to 6,
// its main castle 23 at place 4; in province 9, next to 6, clan 7's main castle 40 at
// place 5. Roads 30 (places 0-1), 31 (1-2), 32 (0-3), 33 (3-4) and 34..37 along places 0,
// 6, 7, 8 and 5. Every base is full of people, so only march roads are found.
class RoadPlannerMarchTest : public strategy_command_harness::StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    params_.Set(ParamId::KAIDOU_COST, 50)
        .Set(ParamId::SEIBI_H07ZV_ROAD_NUM_MAX, 8)
        .Set(ParamId::H07NUMWOKER_CMDNAISEIKAIDOU, 3)
        .Set(ParamId::NAISEI_H07_JINKOU_ROAD_LEVEL, 1)
        .Set(ParamId::NAISEI_H07_SEIBI_POINT_ROAD0, 30 * kRoadPlanDailyWork)
        .Set(ParamId::ALGO_H07_MAX_DISTANCE_DAY, 60);
    lordCorps_->RemoveMemberBase(base_);
    map_ = std::make_unique<fixtures::RoadMap>(world_);
    CKuni* home = map_->Province(6);
    CKuni* next = map_->Province(8);
    CKuni* far = map_->Province(9);
    map_->Neighbours(home, next);
    map_->Neighbours(home, far);
    const std::vector<fixtures::RoadMap::Handle> places = {
        map_->Place(home, {0, 0}),    map_->Place(home, {1000, 0}), map_->Place(home, {2000, 0}),
        map_->Place(next, {0, 1000}), map_->Place(next, {0, 2000}), map_->Place(far, {-1200, 0}),
        map_->Place(far, {-300, 0}),  map_->Place(far, {-600, 0}),  map_->Place(far, {-900, 0})};
    const std::pair<std::size_t, std::size_t> ends[] = {{0, 1}, {1, 2}, {0, 3}, {3, 4},
                                                        {0, 6}, {6, 7}, {7, 8}, {8, 5}};
    for (const auto& [a, b] : ends) map_->Road(places[a], places[b]);
    map_->Build(100, 30000);
    for (std::int32_t i = 0; i < 8; ++i) {
      CKaidou* road = world_.World().GetKaidou(kRoadPlanFirstRoad + i);
      const auto& [a, b] = ends[static_cast<std::size_t>(i)];
      road->ends[0] = world_.World().GetMapNode(map_->Vertex(places[a])->GetNodeIndex());
      road->ends[1] = world_.World().GetMapNode(map_->Vertex(places[b])->GetNodeIndex());
      road->SetRoadKind(0);
      road->SetGrade(1);
      for (CMapNode* node : road->ends) std::strcpy(node->name, "Node");
    }
    CMapGraph::GetInstance().AssignRoads();
    const std::tuple<std::int32_t, std::size_t, bool> bases[] = {
        {21, 0, true}, {22, 2, false}, {23, 4, true}};
    for (const auto& [id, at, honjou] : bases) {
      CKyoten* base = map_->PlaceBase(id, player_, places[at], honjou);
      world_.CorpsOf(player_)->RemoveMemberBase(base);
      base->SetGundan(lordCorps_);
      lordCorps_->AddMemberBase(base);
      base->SetJinkou(base->GetJinkouMax());
    }
    rival_ = &world_.Seiryoku(7);
    world_.MakeSeiryokuValid(rival_);
    rivalCastle_ = map_->PlaceBase(40, rival_, places[5], true);
    for (std::int32_t id = 11; id < 17; ++id) {
      CBushou* officer = Officer(id, world_.World().GetKyoten(21), lordCorps_);
      officer->SetSeiji(leader_->GetSeiji());
    }
    RoadRecorder() = {};
    RoadRecorder().services = &services_;
  }
  void TearDown() override {
    RoadRecorder() = {};
    map_.reset();
    StrategyCommandTest::TearDown();
  }

  fixtures::KyotenRuleServicesDouble services_;
  std::unique_ptr<fixtures::RoadMap> map_;
  CSeiryoku* rival_ = nullptr;
  CKyoten* rivalCastle_ = nullptr;
};

TEST_F(RoadPlannerMarchTest, CastleLinksThenProvinceLinksThenTheMarchTowardAWeakerNeighbour) {
  // The march toward clan 7's castle stops before it, and roads 36 and 37 lie too close to
  // it for the road command.
  struct Case {
    const char* what;
    std::int32_t rivalSoldiers;
    std::vector<std::int32_t> roads;
  };
  const Case cases[] = {
      {"10,000 more soldiers than clan 7", 0, {32, 33, 30, 31, 34, 35}},
      {"one soldier short of that lead", 1, {32, 33, 30, 31}},
  };
  RoadPlanSoldiers(world_.World().GetKyoten(21), 10000);
  for (const Case& c : cases) {
    RoadPlanStartOver(services_, lordCorps_);
    RoadPlanSoldiers(rivalCastle_, c.rivalSoldiers);
    ASSERT_EQ(player_->CountSoldiers(), 10000);
    ASSERT_EQ(rival_->CountSoldiers(), c.rivalSoldiers);
    const ScopedAiPlanExecutors recording(
        {.road = &RecordNewRoadOrder, .roadAppend = &RecordAppendedRoad});
    AiPlanKaidou(lordCorps_, nullptr, 0);
    std::vector<std::int32_t> roads;
    for (const RoadPlanRecord& record : RoadRecorder().records)
      roads.push_back(std::get<2>(record));
    EXPECT_EQ(roads, c.roads) << c.what;
  }
}

TEST(RoadPlannerCandidates, ARoadFoundUnderSeveralKindsKeepsTheMostUrgent) {
  KaidouCandidates candidates;
  CKaidou a;
  CKaidou b;
  candidates.Add(&a, KaidouLinkKind::Neighbour);
  candidates.Add(&b, KaidouLinkKind::Province);
  candidates.Add(&a, KaidouLinkKind::Castles);
  candidates.Add(&b, KaidouLinkKind::Neighbour);
  EXPECT_EQ(candidates.roads, (std::vector<CKaidou*>{&a, &b}));
  EXPECT_EQ(candidates.kinds.at(&a), KaidouLinkKind::Castles);
  EXPECT_EQ(candidates.kinds.at(&b), KaidouLinkKind::Province);
}

}  // namespace
