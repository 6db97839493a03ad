// The passes over the world's lists: buildings relinked to the base whose land holds them,
// units re-planned after their target is lost, bases filled to their maximum soldiers, the
// tribes' reach and camp points, province neighbours after a load, the shifts of site
// histories and march trails, and the teardown of the route searches.
#include "game/world/rules/world_passes.h"

#include "fixtures/world/doubles/kokujin_services_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/corps/unit_goals.h"
#include "game/army/butai.h"
#include "game/army/kuni_search.h"
#include "game/army/route_search.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_node.h"
#include "game/world/map/site_history.h"
#include "game/world/tribes/kokujin.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/world_rule_hooks_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Adds to the two-clan world a hooks double that answers which base's land holds a map point. It
// looks up the exact point, and a point without an entry belongs to no base.
class WorldListPassesTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  // A building of the facility kind standing (or in the state given) at a site of its own.
  CShisetsuObj* Building(std::int32_t kind, CKyoten* owner,
                         std::uint8_t state = CShisetsuObj::kStateStanding) {
    CShisetsuObj* building = world_.World().AllocShisetsuObj();
    // The counter gives each building a different point. With a shared point, the land entry made
    // for one building would answer for the other too.
    const std::int32_t site = 64 * ++sites_;
    building->Place(world_.World().GetShisetsu(kind), {site, site}, 0, state, false);
    building->SetOwnerKyoten(owner);
    // Ownership has two sides, the building's pointer and the base's list. Both are set, so that a
    // test can see whether a move updates both.
    if (owner != nullptr) owner->AddShisetsu(building);
    return building;
  }
  // The base's land holds the building's map point.
  void OnLandOf(const CShisetsuObj* building, CKyoten* base) {
    // The key is the building's map point, so the building must already be placed when its land is
    // entered.
    const MapPoint point = building->GetMapPoint();
    worldHooks_.land[{point.x, point.y}] = base;
  }
  static bool Lists(const CKyoten* base, const CShisetsuObj* building) {
    const auto& list = base->Shisetsu();
    return std::find(list.begin(), list.end(), building) != list.end();
  }

  rules_test::WorldRuleHooksDouble worldHooks_;
  std::int32_t sites_ = 0;
};

TEST_F(WorldListPassesTest, StandingSpecialBuildingsBelongToTheBaseWhoseLandHoldsThem) {
  CShisetsuObj* moved = Building(56, baseA);
  OnLandOf(moved, baseB);
  CShisetsuObj* unlinked = Building(54, nullptr);
  OnLandOf(unlinked, baseA2);
  CShisetsuObj* ruined = Building(57, baseA, CShisetsuObj::kStateRuined);
  OnLandOf(ruined, baseB);
  CShisetsuObj* otherKind = Building(12, baseA);
  OnLandOf(otherKind, baseB);
  CShisetsuObj* nowhere = Building(53, baseA);  // no base's land holds it
  CShisetsuObj* staying = Building(55, baseA);
  OnLandOf(staying, baseA);

  RelinkBuildingsToKyoten();

  EXPECT_EQ(moved->GetKyoten(), baseB);
  EXPECT_TRUE(Lists(baseB, moved));
  EXPECT_FALSE(Lists(baseA, moved));
  EXPECT_EQ(unlinked->GetKyoten(), baseA2);
  EXPECT_TRUE(Lists(baseA2, unlinked));
  EXPECT_EQ(ruined->GetKyoten(), baseA) << "only standing buildings move";
  EXPECT_EQ(otherKind->GetKyoten(), baseA) << "only kinds 53..57 move";
  // With the hooks present and no base found, the building loses its owner and leaves the old
  // base's list.
  EXPECT_EQ(nowhere->GetKyoten(), nullptr);
  EXPECT_FALSE(Lists(baseA, nowhere));
  EXPECT_EQ(staying->GetKyoten(), baseA);
  // A building that already belongs to the right base must not be entered in its list a second
  // time.
  EXPECT_EQ(std::count(baseA->Shisetsu().begin(), baseA->Shisetsu().end(), staying), 1);
}

TEST_F(WorldListPassesTest, UnitsAimingAtALostObjectArePlannedAnew) {
  CEntityRef home;
  home.SetKyoten(baseB);
  const auto unitAt = [&](std::int32_t id) {
    CButai* unit = world_.PlaceButai(id, clanB);
    unit->SetGundan(corpsB);
    unit->SetHome(home);
    return unit;
  };
  // The computer's goal assignment marks the units it planned.
  const auto planned = [](const CButai* unit) {
    // The flag is the visible trace of a new plan: a unit without it was passed over.
    return (unit->GetAiFlags() & kAiFlagGoalsAssigned) != 0;
  };
  // Three units separate the cases: one aims at the lost base, one at another base and one at
  // nothing. Losing baseA may touch only the first.
  CButai* goalUnit = unitAt(3);
  goalUnit->UnitGoal().SetKyoten(baseA);
  CButai* elsewhere = unitAt(4);
  elsewhere->UnitGoal().SetKyoten(baseA2);
  CButai* idle = unitAt(5);
  RetargetButaiAfterLoss(baseA);
  EXPECT_TRUE(planned(goalUnit));
  EXPECT_FALSE(planned(elsewhere));
  EXPECT_FALSE(planned(idle));
  // The base is made inactive before it is reported lost, so the unit aiming at it keeps its old
  // plan. The call with null must change nothing either.
  world_.SetInactive(baseA2);
  RetargetButaiAfterLoss(baseA2);
  RetargetButaiAfterLoss(nullptr);
  EXPECT_FALSE(planned(elsewhere)) << "an object off the map is no loss to plan around";
}

TEST_F(WorldListPassesTest, EveryBaseIsFilledToItsMaximumSoldiers) {
  for (CKyoten* base : {baseA, baseA2, baseB}) {
    // Population and loyalty are set high enough for a maximum above zero, while the soldiers
    // start at 0, so the pass has something to fill.
    base->SetJinkou(30000);
    base->SetTamichuu(100);
    base->SetSoldiers(0);
  }
  StoreAllMaxSoldiers();
  for (CKyoten* base : {baseA, baseA2, baseB}) {
    // Without this check a maximum of 0 would match the starting 0, and the comparison below would
    // prove nothing.
    ASSERT_GT(CKyoten::CalcMaxSoldiers(base), 0);
    EXPECT_EQ(base->GetSoldiers(), CKyoten::CalcMaxSoldiers(base));
  }
}

TEST_F(WorldListPassesTest, TribesTakeTheirCampsMapPoint) {
  CKokujin* camped = world_.PlaceKokujin(4, clanA);
  CShisetsuObj* camp = Building(51, nullptr);
  // Camp and tribe are linked in both directions. The second tribe has no camp, so its point must
  // stay as it was.
  camp->SetOwnerKokujin(camped);
  camped->SetBuilding(camp);
  CKokujin* campless = world_.PlaceKokujin(5, clanA);
  const MapPoint before = campless->GetMapPoint();
  RefreshKokujinCampPoints();
  EXPECT_EQ(camped->GetMapPoint(), camp->GetMapPoint());
  // Rules out that both points are equal only because neither was ever set.
  EXPECT_NE(camped->GetMapPoint(), MapPoint{});
  EXPECT_EQ(campless->GetMapPoint(), before);
}

TEST_F(WorldListPassesTest, ProvinceNeighboursAreRebuiltWithoutLinksOfKindTwo) {
  CKuni* provinces[4];
  for (std::int32_t i = 0; i < 4; ++i) {
    provinces[i] = world_.World().GetKuni(3 + i);
    world_.MakeKuniValid(provinces[i]);
  }
  world_.SetSeiryokuInPlay({clanA, clanB});
  CKuni* home = provinces[0];
  // Each entry pairs a province with the kind of the link. Kinds 0 and 1 are kept and kind 2 is
  // dropped, so provinces[1] and provinces[3] remain, in this order.
  home->Adjacency() = {{provinces[1], 0}, {provinces[2], 2}, {provinces[3], 1}};
  home->Neighbours().push_back(provinces[2]);  // a stale list
  // Each province is rebuilt from its own links alone. This one has only a link of kind 2, so its
  // list is empty even though home counts it as a neighbour.
  provinces[1]->Adjacency() = {{home, 2}};
  RelinkKuniNeighbours();
  EXPECT_EQ(std::vector<CKuni*>(home->Neighbours().begin(), home->Neighbours().end()),
            (std::vector<CKuni*>{provinces[1], provinces[3]}));
  EXPECT_TRUE(provinces[1]->Neighbours().empty());
  EXPECT_TRUE(provinces[2]->Neighbours().empty());
}

TEST_F(WorldListPassesTest, HistoriesAndTrailsShiftOnePlaceDroppingTheirLastEntry) {
  CSiteHistory* history = world_.World().GetSiteHistory(0);
  CMarchTrail* trail = world_.World().GetMarchTrail(0);
  // Every entry gets its own value, so its new place can be recognised: 1178 at entry 179 came
  // from entry 178.
  for (std::int32_t i = 0; i < CSiteHistory::kValueCount; ++i) *history->GetValue(i) = 1000 + i;
  for (std::int32_t i = 0; i < CMarchTrail::kPointCount; ++i) *trail->GetPoint(i) = {i, -i};
  ShiftSiteHistory(history);
  ShiftMarchTrail(trail);
  EXPECT_EQ(*history->GetValue(0), 1000) << "entry 0 stays for the caller to fill";
  EXPECT_EQ(*history->GetValue(1), 1000);
  EXPECT_EQ(*history->GetValue(179), 1178);
  EXPECT_EQ(*trail->GetPoint(0), (MapPoint{0, 0}));
  EXPECT_EQ(*trail->GetPoint(1), (MapPoint{0, 0}));
  // Entry 2 must hold the former entry 1. A copy running from front to back would overwrite
  // entries before moving them and spread entry 0 over the whole trail.
  EXPECT_EQ(*trail->GetPoint(2), (MapPoint{1, -1}));
  EXPECT_EQ(*trail->GetPoint(179), (MapPoint{178, -178}));
  // Null is accepted by both shifts, and reaching the end of the test is the check.
  ShiftSiteHistory(nullptr);
  ShiftMarchTrail(nullptr);
}

TEST_F(WorldListPassesTest, TheRouteSearchesReleaseTheirRecordsAndPools) {
  CKuniSearch& provinces = CKuniSearch::GetInstance();
  // The province search is a single shared instance, so its state is noted here and an earlier
  // allocation is made again at the end. Otherwise later users would find it released.
  const bool wasAllocated = provinces.NodeCount() != 0;
  ASSERT_TRUE(provinces.Allocate());
  ASSERT_TRUE(provinces.Pool()->Exists());
  ReleaseRouteSearchObjects();
  EXPECT_EQ(provinces.NodeCount(), 0);
  EXPECT_FALSE(provinces.Pool()->Exists());
  EXPECT_EQ(CRouteSearch::GetInstance().NodeCount(), 0);
  if (wasAllocated) provinces.Allocate();
}

TEST(WorldListPassesWithoutHooksTest, BuildingsStayWhileNobodySaysWhereAPointLies) {
  rules_test::BushouRulesWorld world;
  // No hooks double is installed in this world. That differs from a hook that finds no base: there
  // the building loses its owner, while here it must keep baseA.
  CShisetsuObj* building = world.world_.World().AllocShisetsuObj();
  building->Place(world.world_.World().GetShisetsu(56), {64, 64}, 0, CShisetsuObj::kStateStanding,
                  false);
  building->SetOwnerKyoten(world.baseA);
  RelinkBuildingsToKyoten();
  EXPECT_EQ(building->GetKyoten(), world.baseA);
}

// The tribes' reach: the bases on the network vertices within their range.
class KokujinReachTest : public ::testing::Test {
 protected:
  KokujinReachTest() {
    world_.World().Clear();
    world_.StartGame(CGameDate{}.Set(1560, 5, 10, 8));
    clan_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan_);
  }

  fixtures::TestWorld world_;
  fixtures::MapDouble map_{world_};
  fixtures::KokujinServicesDouble services_;
  CSeiryoku* clan_ = nullptr;
};

TEST_F(KokujinReachTest, EveryTribeOnTheMapRebuildsItsNearbyBases) {
  CKokujin* tribe = world_.PlaceKokujin(7, clan_);
  CMapGraphVertex* tribeVertex = map_.AddVertex(50, {0, 0});
  tribe->SetNode(tribeVertex);
  CKyoten* near = world_.PlaceKyoten(120, clan_);
  CMapGraphVertex* baseVertex = map_.AddVertex(60, {20, 0});
  // The base is found as the occupant of the map node that has the same index as the vertex, 60.
  world_.World().GetMapNode(60)->SetOccupantKyoten(near);
  // The services double says which vertices lie in reach and how far. The distance of 2 expected
  // below comes from this entry and not from the vertex's coordinates.
  services_.vertices[tribeVertex].emplace_back(baseVertex, 2);
  CKyoten* stale = world_.PlaceKyoten(121, clan_);
  // This old entry must be gone after the refresh, so the list has to be rebuilt and not merely
  // added to.
  tribe->NearbyBases().push_back({stale, 1});
  CKokujin* gone = world_.PlaceKokujin(8, clan_);
  gone->NearbyBases().push_back({stale, 1});
  world_.SetInactive(gone);

  RefreshKokujinReach();

  // An assertion that stops the test, because front() on an empty list is undefined.
  ASSERT_EQ(tribe->NearbyBases().size(), 1u);
  EXPECT_EQ(tribe->NearbyBases().front().base, near);
  EXPECT_EQ(tribe->NearbyBases().front().distance, 2);
  EXPECT_EQ(gone->NearbyBases().size(), 1u) << "a tribe off the map keeps its list";
}

}  // namespace
