// Engagement queries through the world contract's registry, and the unit clusters the
// officer choice counts.
#include "game/world/map/map_object_queries.h"

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map_contract.h"
#include "game/world/tribes/kokujin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MapObjectQueriesTest : public ::testing::Test {
 protected:
  // An idle lead unit of clan 3 at a position.
  CButai& Lead(std::int32_t id, MapPoint at, CMapObject* group = nullptr) {
    CButai& unit = *world_.PlaceButai(id, &world_.Seiryoku(3));
    unit.SetFlags(unit.GetFlags() | kButaiFlagNodeLead);
    unit.SetPosition(at);
    unit.SetGroupLink(group);
    list_.push_back(&unit);
    return unit;
  }

  fixtures::TestWorld world_;
  GameList<CMapObject*> list_;
};

TEST_F(MapObjectQueriesTest, EngagementsComeFromTheRegistry) {
  CKyoten* base = world_.PlaceKyoten(50, &world_.Seiryoku(2));
  CButai* a = world_.PlaceButai(1, &world_.Seiryoku(3));
  CButai* b = world_.PlaceButai(2, &world_.Seiryoku(4));
  CButai* idle = world_.PlaceButai(3, &world_.Seiryoku(4));
  world_.Contract().JoinKaisen(base, 1);
  world_.Contract().JoinKaisen(a, 1);
  world_.Contract().JoinKaisen(b, 1);
  world_.Contract().JoinKaisen(b, 2);
  EXPECT_TRUE(IsInKaisen(base));
  EXPECT_TRUE(IsInKaisen(b));
  EXPECT_FALSE(IsInKaisen(idle));
  EXPECT_FALSE(IsInKaisen(nullptr));
  EXPECT_TRUE(FindEngagementWith(a, b));
  EXPECT_FALSE(FindEngagementWith(a, idle));
  // A null other is the engage target; a base and a unit without one have none.
  EXPECT_FALSE(FindEngagementWith(base, nullptr));
  EXPECT_FALSE(FindEngagementWith(a, nullptr));

  GameList<CMapObject*> partners{idle};
  EXPECT_EQ(CollectEngagementPartners(a, partners), 2);
  EXPECT_EQ(partners, (GameList<CMapObject*>{base, b}));
  EXPECT_EQ(CollectEngagementPartners(idle, partners), 0);
  EXPECT_TRUE(partners.empty());
}

TEST_F(MapObjectQueriesTest, KeyDistanceIsTakenOnHalvedCoordinatesAndCapped) {
  struct Case {
    MapPoint a, b;
    std::int32_t distance;
  };
  for (const Case& c :
       {Case{{0, 0}, {3, 4}, 5}, Case{{100, 100}, {100, 100}, 0}, Case{{0, 0}, {32766, 0}, 32766},
        Case{{0, 0}, {32767, 0}, 32766}, Case{{0, 0}, {20000, 20000}, 28284},
        Case{{0, 0}, {40000, 0}, 32767}, Case{{-5, 0}, {7, 0}, 12}}) {
    SCOPED_TRACE(c.b.x);
    EXPECT_EQ(ClusterKeyDistance(c.a, c.b), c.distance);
  }
  // One halving keeps the root within the lost low bits.
  const std::int32_t d = ClusterKeyDistance({1, 1}, {40001, 30001});
  EXPECT_NEAR(d, 32767, 1);
}

TEST_F(MapObjectQueriesTest, ClustersCountLoneUnitsAndGroupsOnce) {
  EXPECT_EQ(CountButaiClusters(list_), 0);
  Lead(10, {0, 0});
  Lead(11, {959, 0});   // within 960 of the first
  Lead(12, {5000, 0});  // alone
  EXPECT_EQ(CountButaiClusters(list_), 2);
  // Within reach of the second only: the second's own cluster holds the first, counted
  // already, but the fourth's cluster (the second and the fourth) counts again, through the
  // second, whose key (id 11) is the smaller.
  Lead(13, {1918, 0});
  EXPECT_EQ(CountButaiClusters(list_), 3);
  Lead(14, {0, 960});  // exactly 960 away from the first: not within reach
  EXPECT_EQ(CountButaiClusters(list_), 4);
}

TEST_F(MapObjectQueriesTest, ClustersSkipOtherGroupsAndIneligibleEntries) {
  CKyoten* groupA = world_.PlaceKyoten(60, &world_.Seiryoku(3));
  CKyoten* groupB = world_.PlaceKyoten(61, &world_.Seiryoku(3));
  Lead(20, {0, 0}, groupA);
  Lead(21, {100, 0}, groupB);  // another group: not a neighbour
  EXPECT_EQ(CountButaiClusters(list_), 2);
  Lead(22, {50, 0});  // no group: neighbour of both
  EXPECT_EQ(CountButaiClusters(list_), 2);

  GameList<CMapObject*> others;
  CButai& follower = *world_.PlaceButai(30, &world_.Seiryoku(3));  // no lead flag
  CButai& tribeUnit = Lead(31, {0, 0});
  tribeUnit.SetFlags(tribeUnit.GetFlags() | CButai::kFlagTribeUnit);
  others = {nullptr, groupA, world_.PlaceKokujin(3, nullptr), &follower, &tribeUnit};
  EXPECT_EQ(CountButaiClusters(others), 0);
}

}  // namespace
