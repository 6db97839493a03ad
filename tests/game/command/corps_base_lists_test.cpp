// The corps and base lists around a corps: hostile and friendly corps near a clan or a
// corps, the clan's bases by control, allied corps and transport partners, and the branch
// castles a corps may demolish.
#include "game/command/corps_base_lists.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "game/ai/analysis/march_distances.h"
#include "game/army/route_search_queries.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Provinces 0..3 in a row. The own clan's active corps G holds A and its headquarters H
// (province 0) and B (province 3); an outside-control corps holds O (province 0), a second
// controlled corps (commanded by the lord, not active) holds L (province 1). The enemy holds
// E1, E2, E3 (province 1) in one corps.
class CorpsBaseListsTest : public ::testing::Test {
 protected:
  CorpsBaseListsTest() : world_(4) {
    own_ = world_.Clan(1);
    enemy_ = world_.Clan(2);
    a_ = world_.PlaceIn(100, own_, 0, false);
    corps_ = a_->GetGundan();
    corps_->SetActive(true);
    hq_ = world_.PlaceIn(101, own_, 0, false, corps_);
    corps_->SetHeadquarters(hq_);
    b_ = world_.PlaceIn(102, own_, 3, false, corps_);
    outside_ = world_.NewCorps(own_);
    o_ = world_.PlaceIn(103, own_, 0, false, outside_);
    lordCorps_ = world_.NewCorps(own_);
    l_ = world_.PlaceIn(104, own_, 1, false, lordCorps_);
    CBushou* lord = own_->GetDaimyou();
    std::strcpy(lord->familyName, "Lord");
    lord->SetGundan(lordCorps_);
    lord->SetLocationKyoten(l_);
    lordCorps_->SetCommander(lord);
    e1_ = world_.PlaceIn(110, enemy_, 1);
    enemyCorps_ = e1_->GetGundan();
    e2_ = world_.PlaceIn(111, enemy_, 1, false, enemyCorps_);
    e3_ = world_.PlaceIn(112, enemy_, 1, false, enemyCorps_);
  }

  fixtures::AiProvinceWorld world_;
  CSeiryoku* own_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  CGundan* corps_ = nullptr;
  CGundan* outside_ = nullptr;
  CGundan* lordCorps_ = nullptr;
  CGundan* enemyCorps_ = nullptr;
  CKyoten* a_ = nullptr;
  CKyoten* hq_ = nullptr;
  CKyoten* b_ = nullptr;
  CKyoten* o_ = nullptr;
  CKyoten* l_ = nullptr;
  CKyoten* e1_ = nullptr;
  CKyoten* e2_ = nullptr;
  CKyoten* e3_ = nullptr;
};

TEST_F(CorpsBaseListsTest, AHostileClanCountsEachBaseButListsItsCorpsOnce) {
  GameList<CGundan*> corps;
  EXPECT_EQ(ListHostileGundanNearClan(corps_, &corps), 3);
  EXPECT_EQ(corps, (GameList<CGundan*>{enemyCorps_}));
  GameList<CKyoten*> bases;
  EXPECT_EQ(ListHostileKyotenNearClan(corps_, &bases), 3);
  EXPECT_EQ(bases, (GameList<CKyoten*>{e1_, e2_, e3_}));
  EXPECT_EQ(ListHostileGundanNearClan(nullptr, nullptr), 0);
}

TEST_F(CorpsBaseListsTest, ACorpsWithoutKeyProvincesHasNoHostileCorpsNearIt) {
  EXPECT_EQ(ListHostileGundanNearGundan(corps_, nullptr), 0);
  world_.SetFrontLine(b_);
  EXPECT_EQ(ListHostileGundanNearGundan(corps_, nullptr), 0);  // province 3 holds no enemy
  world_.World().SetHonjou(a_, true);
  EXPECT_EQ(ListHostileGundanNearGundan(corps_, nullptr), 3);
}

TEST_F(CorpsBaseListsTest, BasesOutsideControlStayOutOfTheFriendlyTransportAndControlledLists) {
  ASSERT_FALSE(IsControlledGundan(outside_));
  ASSERT_TRUE(IsControlledGundan(lordCorps_));
  GameList<CGundan*> friends;
  EXPECT_EQ(ListFriendlyGundanNear(corps_, &friends), 1);
  EXPECT_EQ(friends, (GameList<CGundan*>{lordCorps_}));
  GameList<CKyoten*> bases;
  EXPECT_EQ(ListFriendlyKyotenNear(corps_, &bases), 1);
  EXPECT_EQ(bases.front(), l_);
  bases.clear();
  EXPECT_EQ(ListTransportPartnerKyoten(corps_, &bases), 1);
  EXPECT_EQ(bases.front(), l_);
  bases.clear();
  EXPECT_EQ(ListControlledKyoten(corps_, &bases), 4);
  EXPECT_EQ(bases, (GameList<CKyoten*>{a_, hq_, b_, l_}));
}

TEST_F(CorpsBaseListsTest, ClanBasesOfUncontrolledCorpsComeOnlyWithTheFlag) {
  GameList<CKyoten*> bases;
  EXPECT_EQ(ListClanKyoten(own_, nullptr, &bases, false), 3);
  EXPECT_EQ(bases, (GameList<CKyoten*>{a_, hq_, b_}));
  bases.clear();
  EXPECT_EQ(ListClanKyoten(own_, nullptr, &bases, true), 4);
  EXPECT_EQ(bases.back(), o_);
  EXPECT_EQ(ListClanKyoten(own_, outside_, nullptr, true), 1);
  EXPECT_EQ(ListClanKyoten(own_, outside_, nullptr, false), 0);
}

TEST_F(CorpsBaseListsTest, AlliedCorpsAreTheOtherControlledCorpsAppendedToTheList) {
  GameList<CGundan*> allies{enemyCorps_};
  EXPECT_EQ(ListAlliedGundan(corps_, allies), 2);
  EXPECT_EQ(allies, (GameList<CGundan*>{enemyCorps_, lordCorps_}));
  EXPECT_TRUE(IsAlliedGundan(corps_, lordCorps_));
  EXPECT_FALSE(IsAlliedGundan(corps_, outside_));
  EXPECT_FALSE(IsAlliedGundan(corps_, corps_));
}

// Demolition: every branch castle of the corps on the map, one taken away by each rule.
TEST_F(CorpsBaseListsTest,
       DemolitionOffersNeitherTheHeadquartersNorBusyEngagedOrThreatenedCastles) {
  CKyoten* busy = world_.PlaceIn(105, own_, 3, false, corps_);
  CKyoten* engaged = world_.PlaceIn(106, own_, 3, false, corps_);
  CKyoten* main = world_.PlaceIn(107, own_, 3, true, corps_);
  CKyoten* enemyNear = world_.PlaceIn(113, enemy_, 2);
  world_.BuildRoads({{a_, {0, 0}},
                     {hq_, {100000, 0}},
                     {b_, {200000, 0}},
                     {busy, {300000, 0}},
                     {engaged, {400000, 0}},
                     {main, {500000, 0}},
                     {enemyNear, {200002, 0}}},
                    {{2, 6}});
  SetMarchDistances(10000, 0);
  IMapRouteSearch* previousSearch = SetMapRouteSearch(&GetRouteSearchQueries());
  busy->SetBusyState2(1);  // 16 commands
  world_.World().Contract().JoinKaisen(engaged, 1);
  // The headquarters and A stand on their nodes as buildings: the building path applies
  // the same tests.
  world_.World()
      .World()
      .GetMapNode(hq_->GetNodeIndex())
      ->SetOccupantShisetsuObj(hq_->GetMainBuilding());
  world_.World()
      .World()
      .GetMapNode(a_->GetNodeIndex())
      ->SetOccupantShisetsuObj(a_->GetMainBuilding());
  GameList<CKyoten*> result, calm, ready, found;
  EXPECT_EQ(ListHaikiKyoten(corps_, result, calm, ready, found), 1);
  GameList<CKyoten*> expected{a_, b_, busy, engaged};
  expected.sort();
  EXPECT_EQ(found, expected);
  EXPECT_EQ(ready.size(), 3u);
  EXPECT_EQ(calm.size(), 2u);
  EXPECT_EQ(result, (GameList<CKyoten*>{a_}));
  GameList<CSeiryoku*> clans;
  EXPECT_TRUE(HasHostileObjectNear(own_, GetKyotenNetworkVertex(b_), 2, &clans));
  EXPECT_EQ(clans, (GameList<CSeiryoku*>{enemy_}));
  EXPECT_FALSE(HasHostileObjectNear(own_, GetKyotenNetworkVertex(a_), 2, nullptr));
  EXPECT_EQ(ListHaikiKyoten(nullptr, result, calm, ready, found), 0);
  SetMapRouteSearch(previousSearch);
}

}  // namespace
