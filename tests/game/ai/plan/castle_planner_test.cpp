// The castle-building planner: the forward candidates of a route stretch, the builder a site
// needs, and the gates of gold, workers and the world's castle count.
#include "game/ai/plan/castle_planner.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/road_map.h"
#include "game/command/domestic/chikujou_order.h"
#include "game/command/domestic/chikujou_sites.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_node.h"
#include "game/world/meirei_registry.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// ---- the stretch beyond the last own base

class ChikujouStretchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.World().Clear();
    params_.Set(ParamId::ALGO_H07_CHIKUJOU_DISTANCE_NODE, 4);
  }
  // A road of n places 1,000 apart in the province; the graph is built.
  std::vector<CMapGraphElement*> Stretch(std::int32_t provinceId, std::int32_t n) {
    map_.reset();
    map_ = std::make_unique<fixtures::RoadMap>(world_);
    CKuni* province = map_->Province(provinceId);
    std::vector<fixtures::RoadMap::Handle> places;
    for (std::int32_t i = 0; i < n; ++i) places.push_back(map_->Place(province, {1000 * i, 0}));
    for (std::size_t i = 0; i + 1 < places.size(); ++i) map_->Road(places[i], places[i + 1]);
    map_->Build(100, 2000);
    std::vector<CMapGraphElement*> stretch;
    for (const auto& place : places) stretch.push_back(map_->Element(place));
    return stretch;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  std::unique_ptr<fixtures::RoadMap> map_;
};

TEST_F(ChikujouStretchTest, TheCandidatesRunFromVertexTwoToTheMiddle) {
  struct Case {
    std::int32_t vertices;
    std::vector<std::int32_t> chosen;  // 1-based, from the last own base
  };
  const Case cases[] = {{3, {}}, {4, {2}}, {5, {2, 3}}, {7, {2, 3, 4}}};
  for (const Case& c : cases) {
    const std::vector<CMapGraphElement*> stretch = Stretch(5, c.vertices);
    std::vector<CMapGraphElement*> expected;
    for (std::int32_t k : c.chosen) expected.push_back(stretch[static_cast<std::size_t>(k - 1)]);
    EXPECT_EQ(SelectChikujouStretch(stretch, false), expected) << c.vertices;
    // The site is the last candidate, the one nearest the middle: vertex 4 of 7.
    if (c.vertices == 7) {
      EXPECT_EQ(SelectChikujouStretch(stretch, false).back(), stretch[3]);
    }
  }
}

TEST_F(ChikujouStretchTest, TheRestrictedLordChoosesNothingInProvince18) {
  const std::vector<CMapGraphElement*> stretch = Stretch(18, 7);
  EXPECT_EQ(SelectChikujouStretch(stretch, false).size(), 3u);
  EXPECT_TRUE(SelectChikujouStretch(stretch, true).empty());
}

// ---- the home-province sites of the third strategy

// Provinces 5 and 18, each a road of four places: clan 1's main castle at the first, its
// branch castle at the second, whose keep also stands on the nodes of the last two places
// (the facility sites).
class ChikujouHomeSitesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.World().Clear();
    map_ = std::make_unique<fixtures::RoadMap>(world_);
    own_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(own_);
    rival_ = &world_.Seiryoku(2);
    world_.MakeSeiryokuValid(rival_);
    for (std::int32_t id : {5, 18}) {
      CKuni* province = map_->Province(id);
      std::vector<fixtures::RoadMap::Handle> row;
      for (std::int32_t i = 0; i < 4; ++i)
        row.push_back(
            map_->Place(province, {2000 * i, 40000 * static_cast<std::int32_t>(rows_.size())}));
      for (std::size_t i = 0; i + 1 < row.size(); ++i) map_->Road(row[i], row[i + 1]);
      rows_.push_back(row);
    }
    map_->Build(100, 3000);
    std::int32_t baseId = 1;
    for (const auto& row : rows_) {
      map_->PlaceBase(baseId++, own_, row[0]);
      CShisetsuObj* keep = map_->PlaceBase(baseId++, own_, row[1], false)->GetMainBuilding();
      for (std::size_t i = 2; i < row.size(); ++i)
        world_.World()
            .GetMapNode(map_->Element(row[i])->GetNodeIndex())
            ->SetOccupantShisetsuObj(keep);
    }
    corps_ = world_.CorpsOf(own_);
  }
  // The provinces of the sites collected, once each, in network order.
  std::vector<std::int32_t> SiteProvinces(bool restricted) {
    GameList<CMapGraphElement*> sites;
    ChikujouProvinceMemo memo;
    CollectChikujouHomeSites(corps_, restricted, sites, &memo);
    std::vector<std::int32_t> provinces;
    for (const CMapGraphElement* site : sites) {
      const std::int32_t id = GetObjectNodeKuni(site)->GetIndex();
      if (provinces.empty() || provinces.back() != id) provinces.push_back(id);
    }
    return provinces;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  std::unique_ptr<fixtures::RoadMap> map_;
  std::vector<std::vector<fixtures::RoadMap::Handle>> rows_;
  CSeiryoku* own_ = nullptr;
  CSeiryoku* rival_ = nullptr;
  CGundan* corps_ = nullptr;
};

TEST_F(ChikujouHomeSitesTest, TheRestrictedLordFindsNoHomeSiteInProvince18) {
  EXPECT_EQ(SiteProvinces(false), (std::vector<std::int32_t>{5, 18}));
  EXPECT_EQ(SiteProvinces(true), std::vector<std::int32_t>{5});
}

TEST_F(ChikujouHomeSitesTest, AnEnemyBaseInTheProvinceOrAnotherCorpsMainCastleExcludesIt) {
  // A rival's base at the last place of province 5.
  map_->PlaceBase(50, rival_, rows_[0][3], false);
  EXPECT_EQ(SiteProvinces(false), std::vector<std::int32_t>{18});
  // Province 18's main castle passes to another corps of the clan.
  CGundan* other = world_.Record<CGundan>(60);
  world_.MakeGundanValid(other, own_);
  world_.World().GetKyoten(3)->SetGundan(other);
  EXPECT_EQ(SiteProvinces(false), std::vector<std::int32_t>{});
}

// ---- the order and the gates, on the survey map (the far place is a buildable site)

constexpr std::int32_t kChikujouPlanWorkers = 2;

class CastlePlannerTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    params_.Set(ParamId::CHIKUJOU_COST, 100)
        .Set(ParamId::H07NUMWOKER_CMDNAISEICHIKUJOU, kChikujouPlanWorkers)
        .Set(ParamId::ALGO_H07_CHIKUJOU_SEIJI_MIN, 75);
  }
  static std::vector<CMeireiChikujou*> Orders() {
    std::vector<CMeireiChikujou*> found;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
      if (order != nullptr && !order->IsFinished() && order->GetKind() == CMeireiChikujou::kKind)
        found.push_back(static_cast<CMeireiChikujou*>(order));
    });
    return found;
  }
  void OrderAt(ChikujouSiteKind kind) {
    GameList<CMapGraphElement*> sites;
    sites.push_back(Point(kBases));
    ChikujouSiteKinds kinds{{Point(kBases), kind}};
    OrderChikujouAtSites(lordCorps_, sites, kinds);
  }
  void FinishOrders() {
    for (CMeireiChikujou* order : Orders()) order->Finish();
  }

  fixtures::KyotenRuleServicesDouble ruleServices_;
};

TEST_F(CastlePlannerTest, AForwardSiteNeedsABuilderOfPolitics75) {
  struct Case {
    ChikujouSiteKind kind;
    std::int32_t politics;
    bool ordered;
  };
  const Case cases[] = {
      {ChikujouSiteKind::kRoute, 74, false},
      {ChikujouSiteKind::kRoute, 75, true},
      {ChikujouSiteKind::kTribe, 10, true},
      {ChikujouSiteKind::kHomeProvince, 10, true},
  };
  for (const Case& c : cases) {
    leader_->SetSeiji(c.politics);
    lordCorps_->SetGold(10000);
    lordCorps_->SetFreeWorkers(100);
    OrderAt(c.kind);
    const std::vector<CMeireiChikujou*> orders = Orders();
    ASSERT_EQ(orders.size(), c.ordered ? 1u : 0u) << c.politics;
    if (c.ordered) {
      EXPECT_EQ(orders.front()->GetSite(), Point(kBases));
      EXPECT_FALSE(orders.front()->GetAnnounce());
    }
    FinishOrders();
  }
}

TEST_F(CastlePlannerTest, TheBestBuilderGoesAlone) {
  CBushou* second = &world_.Bushou(12);
  second->SetStatus(BushouStatus::General);
  second->SetGundan(lordCorps_);
  second->SetLocationKyoten(base_);
  base_->Residents(0)->push_back(second);
  leader_->SetSeiji(80);
  second->SetSeiji(90);
  OrderAt(ChikujouSiteKind::kRoute);
  ASSERT_EQ(Orders().size(), 1u);
  EXPECT_EQ(Orders().front()->GetLeader(), second);
}

TEST_F(CastlePlannerTest, GoldWorkersAndTheCastleCountStopTheSearch) {
  struct Case {
    const char* what;
    std::int32_t gold;
    std::int32_t workers;
  };
  const Case cases[] = {{"gold below the cost", 99, 100}, {"one worker", 10000, 1}};
  for (const Case& c : cases) {
    lordCorps_->SetGold(c.gold);
    lordCorps_->SetFreeWorkers(c.workers);
    GameList<CMapGraphElement*> sites;
    ChikujouSiteKinds kinds;
    EXPECT_FALSE(FindChikujouSites(lordCorps_, sites, kinds)) << c.what;
    EXPECT_TRUE(sites.empty()) << c.what;
    // The order is held back by the same tests right before it is given.
    OrderAt(ChikujouSiteKind::kHomeProvince);
    EXPECT_TRUE(Orders().empty()) << c.what;
  }
  // With 350 main buildings in the world the command offers no site at all.
  lordCorps_->SetGold(10000);
  lordCorps_->SetFreeWorkers(100);
  GameList<CMapGraphElement*> offered;
  offered.push_back(Point(kBases));
  FilterChikujouSites(lordCorps_, offered);
  ASSERT_EQ(offered.size(), 1u);
  for (std::int32_t id = 200; CountCastles() < kMaxCastles; ++id)
    world_.World().AddKyoten(world_.PlaceKyoten(id, rival_));
  FilterChikujouSites(lordCorps_, offered);
  EXPECT_TRUE(offered.empty());
  GameList<CMapGraphElement*> sites;
  ChikujouSiteKinds kinds;
  EXPECT_FALSE(FindChikujouSites(lordCorps_, sites, kinds));
}

}  // namespace
