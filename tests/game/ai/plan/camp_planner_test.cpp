// The camp planner on a small road map: which key points next to clan 8's front-line bases
// it offers, in which order it fortifies them and with whom, when it stops, and that the
// strategy turn runs it.
//
//   H(0,0) ---- F2(1000,0) ---- K(2000,0) ------------- F1(6000,0)
//                                  |
//                               F3(2000,1000) ---- K2(3000,1000)
//
// K and K2 are clan 8's bases in province 6, H is clan 9's. F2 leads on to H and is never
// offered; F3 lies next to both of clan 8's bases. Province 7 holds clan 8's base K3 and
// twelve free places in a chain with no hostile base anywhere near.
#include "game/ai/plan/camp_planner.h"

#include "fixtures/world/doubles/ai_evaluation_peers_double.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/road_map.h"
#include "game/ai/plan/ai_turn.h"
#include "game/ai/plan/plan_executors.h"
#include "game/command/strategy/setsuei_command.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/orders/meirei.h"
#include "game/world/turn/game_state.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kCampFrontLineBit = 23;
constexpr std::int32_t kCampStep = 21;

// {key point's node, officer} of every camp order issued, in order.
using CampRecord = std::pair<std::int32_t, std::int32_t>;

std::vector<CampRecord>& CampRecords() {
  static std::vector<CampRecord> records;
  return records;
}

fixtures::KyotenRuleServicesDouble*& CampRuleServices() {
  static fixtures::KyotenRuleServicesDouble* services = nullptr;
  return services;
}

// Records the camp, lets the command's execution make the order, and takes the officer out
// of the available ones, as the live availability rule does for an officer on an order.
void RecordCamp(const SetsueiRequest& request, bool report) {
  EXPECT_FALSE(report);
  ASSERT_EQ(request.officers.size(), 1u);
  ASSERT_EQ(request.targets.size(), 1u);
  CampRecords().emplace_back(request.targets.front()->GetNodeIndex(),
                             request.officers.front()->GetIndex());
  IssueSetsueiOrder(request, report);
  CampRuleServices()->unavailable.insert(request.officers.front());
}

class CampPlannerTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    CampRecords().clear();
    CampRuleServices() = &ruleServices_;
    params_.Set(ParamId::H07_NAISEI_YOUSYO_COMMAND_COST, 50)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISETSUEI, 2)
        .Set(ParamId::ALGO_H07_SETSUEI_PASS_SEARCH_TRY_TIMES, 10)
        .Set(ParamId::ALGO_H07_SETSUEI_PASS_SEARCH_MAX_DAY, 30)
        .Set(ParamId::ALGO_H07_YOYUU_KIN, 10000)
        .Set(ParamId::ALGO_H07_CASTLE_PRIORITY_PERSON_NUM_2, 2)
        .Set(ParamId::ALGO_H07_CASTLE_PRIORITY_PERSON_NUM_3, 3)
        .Set(ParamId::NAISEI_H07_SEIBI_POINT_NODE0, 300);
    SetGameLevel(1);
    clan_ = &world_.Seiryoku(8);
    world_.MakeSeiryokuValid(clan_);
    clan_->GetDaimyou()->SetFlagField19(2);  // not restricted
    enemy_ = &world_.Seiryoku(9);
    world_.MakeSeiryokuValid(enemy_);
    corps_ = world_.CorpsOf(clan_);
    world_.MakeGundanValid(corps_, clan_);

    map_ = std::make_unique<fixtures::RoadMap>(world_);
    CKuni* six = map_->Province(6);
    CKuni* seven = map_->Province(7);
    const auto h = map_->Place(six, {0, 0});
    const auto f2 = map_->Place(six, {1000, 0});
    const auto k = map_->Place(six, {2000, 0});
    const auto f1 = map_->Place(six, {6000, 0});
    f1Place_ = f1;
    const auto f3 = map_->Place(six, {2000, 1000});
    const auto k2 = map_->Place(six, {3000, 1000});
    map_->Road(h, f2);
    map_->Road(f2, k);
    map_->Road(k, f1);
    map_->Road(k, f3);
    map_->Road(f3, k2);
    const auto k3 = map_->Place(seven, {0, 40000});
    auto previous = k3;
    for (std::int32_t i = 0; i < kFreePlaces; ++i) {
      const auto place = map_->Place(seven, {1000 * (i + 1), 40000});
      map_->Road(previous, place);
      free_.push_back(place);
      previous = place;
    }
    map_->Build(500, 30000);
    // Named map nodes are valid records; each lies at its place's point.
    std::vector<fixtures::RoadMap::Handle> places{h, f2, k, f1, f3, k2, k3};
    places.insert(places.end(), free_.begin(), free_.end());
    for (const auto place : places) {
      const CMapGraphVertex* vertex = map_->Vertex(place);
      CMapNode* node = world_.World().GetMapNode(vertex->GetNodeIndex());
      std::strcpy(node->name, "Node");
      node->SetPoint(vertex->mapPoint);
    }
    // The one road record every link carries is open with both ends set.
    CKaidou* road = world_.World().GetKaidou(fixtures::RoadMap::kRoadId);
    road->ends[0] = world_.World().GetMapNode(map_->Vertex(h)->GetNodeIndex());
    road->ends[1] = world_.World().GetMapNode(map_->Vertex(f2)->GetNodeIndex());
    hostile_ = map_->PlaceBase(50, enemy_, h);
    k_ = map_->PlaceBase(51, clan_, k);
    k2_ = map_->PlaceBase(52, clan_, k2, false);
    k3_ = map_->PlaceBase(53, clan_, k3);
    f1_ = map_->Vertex(f1);
    f2_ = map_->Vertex(f2);
    f3_ = map_->Vertex(f3);
    for (CKyoten* base : {k_, k2_, k3_}) base->SetFlag(kCampFrontLineBit, 1);
    // Three clans in play: a clan's AI level is its lord's grade.
    world_.SetSeiryokuInPlay({player_, clan_, enemy_});
    corps_->SetGold(20000);
    corps_->SetFreeWorkers(100);
    // Both earn 300 / 19 = 16 days of work a point: one month each.
    o1_ = Officer(101, k_, 115);
    o2_ = Officer(102, k2_, 60);
  }
  void TearDown() override {
    CampRuleServices() = nullptr;
    CSystemConfig::GetInstance().SetOptions(savedOptions_);
    map_.reset();
    DomesticOrderTest::TearDown();
  }

  static void SetGameLevel(std::int32_t level) {
    CSystemConfig::GetInstance().GetOptions().Set(4, level);
  }
  CBushou* Officer(std::int32_t id, CKyoten* base, std::int32_t politics) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(corps_);
    officer->SetLocationKyoten(base);
    officer->SetSeiji(politics);
    base->Residents(0)->push_back(officer);
    return officer;
  }
  std::int32_t Node(const CMapGraphElement* point) const { return point->GetNodeIndex(); }
  std::int32_t Node(fixtures::RoadMap::Handle h) const { return Node(map_->Vertex(h)); }
  std::vector<std::int32_t> Candidates() {
    GameList<CMapGraphElement*> list;
    CollectSetsueiCandidates(corps_, list);
    std::vector<std::int32_t> nodes;
    for (const CMapGraphElement* point : list) nodes.push_back(Node(point));
    return nodes;
  }
  std::vector<CampRecord> Run(CGundan* corps) {
    CampRecords().clear();
    GameList<CMapGraphElement*> placed;
    AiPlanSetsuei(corps, &placed);
    std::vector<CampRecord> records = CampRecords();
    EXPECT_EQ(placed.size(), records.size());
    for (std::size_t i = 0; i < placed.size() && i < records.size(); ++i)
      EXPECT_EQ(Node(*std::next(placed.begin(), static_cast<std::ptrdiff_t>(i))), records[i].first);
    return records;
  }
  // No camp order running, every officer free again, the gold as given.
  void StartOver(std::int32_t gold) {
    GetWorld()->GetMeireiRegistry()->ForEach([](CMeirei* order) {
      if (order != nullptr && !order->IsFinished()) order->Finish();
    });
    ruleServices_.unavailable.clear();
    corps_->SetGold(gold);
    corps_->SetFreeWorkers(100);
    CampRecords().clear();
  }

  static constexpr std::int32_t kFreePlaces = 12;
  const CSystemOptions savedOptions_ = CSystemConfig::GetInstance().GetOptions();
  fixtures::KyotenRuleServicesDouble ruleServices_;
  fixtures::AiEvaluationPeersDouble peers_;
  ScopedAiPlanExecutors executors_{{.camp = &RecordCamp}};
  std::unique_ptr<fixtures::RoadMap> map_;
  CSeiryoku* clan_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  CGundan* corps_ = nullptr;
  CKyoten* hostile_ = nullptr;
  CKyoten* k_ = nullptr;
  CKyoten* k2_ = nullptr;
  CKyoten* k3_ = nullptr;
  CMapGraphVertex* f1_ = nullptr;
  CMapGraphVertex* f2_ = nullptr;
  CMapGraphVertex* f3_ = nullptr;
  fixtures::RoadMap::Handle f1Place_{};
  std::vector<fixtures::RoadMap::Handle> free_;
  CBushou* o1_ = nullptr;
  CBushou* o2_ = nullptr;
};

TEST_F(CampPlannerTest, ThePointsNextToQuietFrontLineBasesAreOfferedOnce) {
  k3_->SetFlag(kCampFrontLineBit, 0);
  EXPECT_EQ(Candidates(), (std::vector<std::int32_t>{Node(f1_), Node(f3_)}))
      << "F2 leads on to the hostile base; F3 lies next to two front-line bases";
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<void()> undo;
    std::vector<std::int32_t> nodes;
  };
  const Case cases[] = {
      {"K off the front line",
       [&] { k_->SetFlag(kCampFrontLineBit, 0); },
       [&] { k_->SetFlag(kCampFrontLineBit, 1); },
       {Node(f3_)}},
      {"K threatened", [&] { peers_.alerts[k_] = 1; }, [&] { peers_.alerts.clear(); }, {Node(f3_)}},
      {"F1 at the top level",
       [&] { GetObjectNode(f1_)->SetFortLevel(2); },
       [&] { GetObjectNode(f1_)->SetFortLevel(0); },
       {Node(f3_)}},
      {"too few workers",
       [&] { corps_->SetFreeWorkers(1); },
       [&] { corps_->SetFreeWorkers(100); },
       {}},
      {"restricted away from the player",
       [&] { clan_->GetDaimyou()->SetFlagField19(1); },
       [&] { clan_->GetDaimyou()->SetFlagField19(2); },
       {}},
      {"restricted on game level 0",
       [&] {
         clan_->GetDaimyou()->SetFlagField19(1);
         SetGameLevel(0);
       },
       [&] {
         clan_->GetDaimyou()->SetFlagField19(2);
         SetGameLevel(1);
       },
       {}},
  };
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(Candidates(), c.nodes) << c.what;
    c.undo();
  }
}

TEST_F(CampPlannerTest, AHostileUnitInTheProvinceKeepsItsBasesFromPlacingCamps) {
  k3_->SetFlag(kCampFrontLineBit, 0);
  map_->PlaceUnit(300, enemy_, free_.front());  // province 7: nothing changes
  EXPECT_EQ(Candidates().size(), 2u);
  map_->PlaceUnit(301, enemy_, f1Place_);
  EXPECT_TRUE(Candidates().empty());
}

TEST_F(CampPlannerTest, TheNearerPointGoesFirstAndOnlyARichComputerCorpsGoesOn) {
  k3_->SetFlag(kCampFrontLineBit, 0);
  struct Case {
    const char* what;
    std::int32_t gold;
    bool trait;
    std::int32_t maxDays;
    std::vector<CampRecord> records;
  };
  // F3 lies nearer to H than F1, and within fewer days of march. The officers need one month
  // each; the one of lower politics goes, unless the other has the camp trait.
  const Case cases[] = {
      {"rich", 20000, false, 30, {{Node(f3_), 102}, {Node(f1_), 101}}},
      {"below the spare gold after the first", 10020, false, 30, {{Node(f3_), 102}}},
      {"poor", 9000, false, 30, {{Node(f3_), 102}}},
      {"the camp trait first", 20000, true, 30, {{Node(f3_), 101}, {Node(f1_), 102}}},
      {"F1 beyond the march limit", 20000, false, 8, {{Node(f3_), 102}}},
      {"both beyond it", 20000, false, 5, {}},
  };
  for (const Case& c : cases) {
    StartOver(c.gold);
    o1_->SetTokusei(23, c.trait ? 1 : 0);
    params_.Set(ParamId::ALGO_H07_SETSUEI_PASS_SEARCH_MAX_DAY, c.maxDays);
    EXPECT_EQ(Run(corps_), c.records) << c.what;
  }
}

TEST_F(CampPlannerTest, AfterTenFailedSearchesOnlyARichCorpsGoesOnWithoutThem) {
  k_->SetFlag(kCampFrontLineBit, 0);
  k2_->SetFlag(kCampFrontLineBit, 0);
  GameList<CMapGraphElement*> points;
  for (const auto place : free_) points.push_back(map_->Vertex(place));
  Officer(103, k3_, 60);
  Officer(104, k3_, 70);
  struct Case {
    std::int32_t gold;
    std::vector<CampRecord> records;
  };
  // No hostile base stands near province 7: each of the first ten points fails its search.
  const Case cases[] = {
      {9999, {}},
      {10000, {{Node(free_[10]), 103}}},
      {10050, {{Node(free_[10]), 103}, {Node(free_[11]), 104}}},
  };
  for (const Case& c : cases) {
    StartOver(c.gold);
    GameList<CMapGraphElement*> placed;
    ExecAiSetsuei(corps_, points, &placed);
    EXPECT_EQ(CampRecords(), c.records) << c.gold;
    EXPECT_EQ(placed.size(), c.records.size());
  }
}

TEST_F(CampPlannerTest, ThePlayersLordCorpsPlacesOneCampAtMostAndNoneWhenHeKeepsThem) {
  k3_->SetFlag(kCampFrontLineBit, 0);
  // The player's lord corps takes over clan 8's bases and officers.
  for (CKyoten* base : {k_, k2_}) {
    world_.SetMapObjectSeiryoku(base, player_);
    corps_->RemoveMemberBase(base);
    base->SetGundan(lordCorps_);
    lordCorps_->AddMemberBase(base);
  }
  for (CBushou* officer : {o1_, o2_}) officer->SetGundan(lordCorps_);
  lordCorps_->SetGold(20000);
  EXPECT_EQ(Run(lordCorps_), (std::vector<CampRecord>{{Node(f3_), 102}}));
  StartOver(10000);
  world_.GameState().FlagWord |= 1u << 2;
  EXPECT_TRUE(Run(lordCorps_).empty());
}

TEST_F(CampPlannerTest, TwoRunsFromOneStateIssueTheSameCamps) {
  const std::vector<CampRecord> first = Run(corps_);
  EXPECT_EQ(first.size(), 2u);
  StartOver(20000);
  EXPECT_EQ(Run(corps_), first);
}

TEST_F(CampPlannerTest, NothingForANullOrClanlessCorps) {
  GameList<CMapGraphElement*> placed;
  placed.push_back(f1_);
  AiPlanSetsuei(nullptr, &placed);
  EXPECT_TRUE(placed.empty());
  EXPECT_TRUE(Run(world_.Record<CGundan>(45)).empty());
  ExecAiSetsuei(world_.Record<CGundan>(45), {f1_, f3_}, nullptr);
  EXPECT_TRUE(CampRecords().empty());
}

TEST_F(CampPlannerTest, TheStrategyTurnPlacesCampsForAComputerCorps) {
  AiTurnStepTable steps{};
  steps[kCampStep - 1] = GetAiTurnSteps()[kCampStep - 1];
  RunAiTurn(steps, corps_, 1, 0, 1);
  // F3 and F1; the free place next to K3 has no hostile base to be reached from.
  EXPECT_EQ(CampRecords(), (std::vector<CampRecord>{{Node(f3_), 102}, {Node(f1_), 101}}));
}

}  // namespace
