// Reach, threat and contact tests: hostility of tribe units, the straight-line pre-test of
// route distances, the node counts of road reach, the threat of units heading for a base,
// the one-sided contact of clans, province holdings and the policy switch under threat (from
// the clans in contact only).
#include "game/ai/analysis/reach_and_threat.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/road_map.h"
#include "fixtures/world/test_world.h"
#include "game/ai/analysis/nearby_objects.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::RoadMap;

// Places v0..v4 on a line 1,000 units apart, each in its own province 10..14; neighbouring
// places share a road and neighbouring provinces are neighbours. One day's march is 100
// units and the longest road 1,000. Clans 1, 2 and 3 are valid and hostile to each other.
class ReachTest : public ::testing::Test {
 protected:
  ReachTest() : map_(world_) {
    world_.SetSeiryokuInPlay({Clan(1), Clan(2), Clan(3)});
    for (std::int32_t i = 0; i < 5; ++i) {
      province_[i] = map_.Province(10 + i);
      if (i > 0) map_.Neighbours(province_[i - 1], province_[i]);
      v_[i] = map_.Place(province_[i], {i * 1000, 0});
      if (i > 0) map_.Road(v_[i - 1], v_[i]);
    }
    // w: one road node from v0 but 2,500 units away in a straight line.
    w_ = map_.Place(province_[0], {0, 2500});
    map_.Road(v_[0], w_);
    map_.Build(100, 1000);
  }
  CSeiryoku* Clan(std::int32_t c) { return &world_.Seiryoku(c); }
  CEntityRef At(RoadMap::Handle h) {
    CEntityRef ref;
    ref.SetMapNetworkElement(map_.Element(h));
    return ref;
  }

  fixtures::TestWorld world_;
  RoadMap map_;
  CKuni* province_[5] = {};
  RoadMap::Handle v_[5];
  RoadMap::Handle w_;
};

TEST_F(ReachTest, ATribeUnitCountsForTheFirstClanItStandsWithAtFifty) {
  CKyoten* base = map_.PlaceBase(100, Clan(1), v_[0]);
  CKokujin* tribe = world_.PlaceKokujin(5, nullptr);
  CButai* unit = map_.PlaceUnit(3, nullptr, v_[1]);
  unit->SetKokujinOrigin(tribe);
  struct Case {
    std::int8_t firstRate;
    bool hostile;
  };
  // Slot 0: clan 3 with the given standing; slot 1: clan 2 with 80. Clan 3 is allied to the
  // base's clan 1, clan 2 is not.
  Clan(3)->SetDoumeiMonths(Clan(1), 12);
  Clan(1)->SetDoumeiMonths(Clan(3), 12);
  const Case cases[] = {{50, false}, {49, true}, {0, true}};
  for (const Case& c : cases) {
    tribe->SetSupport(0, {Clan(3), 0, c.firstRate});
    tribe->SetSupport(1, {Clan(2), 0, 80});
    EXPECT_EQ(IsUnitHostileToBase(unit, base), c.hostile) << int{c.firstRate};
  }
  tribe->SetSupport(1, {Clan(2), 0, 49});
  tribe->SetSupport(0, {Clan(3), 0, 10});
  EXPECT_FALSE(IsUnitHostileToBase(unit, base)) << "no tie of 50 or more: nobody's enemy";
  world_.SetMapObjectSeiryoku(tribe, Clan(2));
  EXPECT_TRUE(IsUnitHostileToBase(unit, base)) << "the tribe's own clan comes first";
}

TEST_F(ReachTest, BasesCoveredByNoPactAreHostileByTheirClans) {
  CKyoten* a = map_.PlaceBase(100, Clan(1), v_[0]);
  CKyoten* b = map_.PlaceBase(101, Clan(2), v_[1]);
  CKyoten* c = map_.PlaceBase(102, Clan(1), v_[2]);
  EXPECT_TRUE(AreBasesHostile(a, b));
  EXPECT_FALSE(AreBasesHostile(a, c));
  world_.SetInactive(b);
  EXPECT_FALSE(AreBasesHostile(a, b));
  EXPECT_FALSE(AreBasesHostile(nullptr, c));
}

TEST_F(ReachTest, ARouteDistanceBeyondTheStraightLineBudgetNeedsNoSearch) {
  fixtures::RouteSearchSpy spy;
  // v0 to v3 is 3,000 units: 30 days in a straight line.
  EXPECT_EQ(CalcRouteDistance(At(v_[0]), At(v_[3]), 29, nullptr, true, false, nullptr, false), -1);
  EXPECT_EQ(spy.Searches(), 0u);
  const std::int32_t days =
      CalcRouteDistance(At(v_[0]), At(v_[3]), 30, nullptr, true, false, nullptr, false);
  EXPECT_GE(spy.Searches(), 1u);
  EXPECT_GE(days, 0) << "the straight road fits the budget";
  EXPECT_LE(days, 30);
}

TEST_F(ReachTest, WithinRoadNodesCountsOneNodeAndOneSpanFewerUnlessInclusive) {
  // v0 to v2: two road nodes (v1 and v2), 2,000 units = 2 spans.
  struct Case {
    std::int32_t nodes;
    bool inclusive;
    bool within;
  };
  const Case cases[] = {{2, true, true}, {2, false, false}, {3, false, true}, {1, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsWithinRoadNodes(At(v_[0]), map_.Element(v_[2]), c.nodes, true, c.inclusive, false,
                                nullptr),
              c.within)
        << c.nodes << (c.inclusive ? " inclusive" : "");
  }
  // w is one node away but 2.5 spans: 3 spans allow it, 2 do not.
  EXPECT_TRUE(IsWithinRoadNodes(At(v_[0]), map_.Element(w_), 2, true, true, false, nullptr));
  EXPECT_FALSE(IsWithinRoadNodes(At(v_[0]), map_.Element(w_), 2, true, false, false, nullptr));
  EXPECT_TRUE(IsWithinRoadNodes(At(v_[0]), map_.Element(w_), 2, true, false, true, nullptr))
      << "the straight-line test skipped";
  // Straight line alone: 1 span is not enough for 2,000 units even with the road skipped.
  map_.MoveBase(map_.PlaceBase(100, Clan(1), v_[0]), {0, 0});
  CEntityRef base;
  base.SetKyoten(world_.World().GetKyoten(100));
  EXPECT_FALSE(IsWithinRoadNodes(base, map_.Element(v_[2]), 1, false, false, false, nullptr));
  EXPECT_TRUE(IsWithinRoadNodes(base, map_.Element(v_[2]), 2, false, true, false, nullptr))
      << "a base starts from its vertex";
}

TEST_F(ReachTest, BlockedElementsAndNegativeLimitsKeepTargetsOutOfReach) {
  GameList<CEntityRef> blocked;
  blocked.push_back(At(v_[1]));
  EXPECT_TRUE(IsRouteWithinNodes(At(v_[0]), map_.Element(v_[2]), 2, nullptr));
  EXPECT_FALSE(IsRouteWithinNodes(At(v_[0]), map_.Element(v_[2]), 2, &blocked));
  EXPECT_TRUE(IsRouteWithinNodes(At(v_[0]), map_.Element(v_[0]), 0, nullptr)) << "no node passed";
  fixtures::RouteSearchSpy spy;
  EXPECT_FALSE(IsRouteWithinNodes(At(v_[0]), map_.Element(v_[0]), -1, nullptr))
      << "a negative limit reaches nothing, not even the start";
  EXPECT_EQ(spy.Searches(), 0u);
}

TEST_F(ReachTest, ATargetOnARoadIsReachedThroughTheVerticesOfItsRoad) {
  // The first road's only link lies between v0 and v1.
  CMapGraphElement* link = map_.Element(v_[0]);
  CMapGraphElement* onRoad = nullptr;
  for (std::int32_t i = 0; i < 4 && onRoad == nullptr; ++i) {
    CMapGraphElement* n = link->GetNeighbour(i);
    if (n != nullptr && !n->IsVertex()) onRoad = n;
  }
  ASSERT_NE(onRoad, nullptr);
  EXPECT_TRUE(IsRouteWithinNodes(At(v_[2]), onRoad, 1, nullptr)) << "through v1";
  EXPECT_FALSE(IsRouteWithinNodes(At(v_[3]), onRoad, 1, nullptr));
}

TEST_F(ReachTest, AUnitHeadingForABaseThreatensItWithinTheProvinceSteps) {
  const std::int32_t steps = GetParam(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM);
  ASSERT_EQ(steps, 2);
  CKyoten* base = map_.PlaceBase(100, Clan(1), v_[0]);
  CButai* unit = map_.PlaceUnit(3, Clan(2), v_[2]);
  NearbyObjects near;
  CollectNearbyObjects(near, base);
  EXPECT_FALSE(IsUnitThreatToBase(base, unit, near)) << "two provinces away, three nodes by road";
  near.incoming.push_back(unit);
  EXPECT_TRUE(IsUnitThreatToBase(base, unit, near)) << "heading for it: any route";
  map_.MoveUnit(unit, v_[3]);
  EXPECT_FALSE(IsUnitThreatToBase(base, unit, near)) << "three provinces away";
}

TEST_F(ReachTest, AUnitWithoutAGoalThreatensABaseWithinTheGoalDistanceByRoad) {
  fixtures::ParamOverride params;
  params.Set(ParamId::ALGO_H07_KYOTEN_GOAL_DISTANCE_MIN, 2);
  CKyoten* base = map_.PlaceBase(100, Clan(1), v_[0]);
  CButai* unit = map_.PlaceUnit(3, Clan(2), v_[1]);
  NearbyObjects near;
  CollectNearbyObjects(near, base);
  EXPECT_TRUE(IsUnitThreatToBase(base, unit, near));
  CEntityRef elsewhere;
  CKyoten* other = map_.PlaceBase(101, Clan(2), v_[3]);
  elsewhere.SetKyoten(other);
  unit->SetGoal(elsewhere);
  EXPECT_FALSE(IsUnitThreatToBase(base, unit, near)) << "heading elsewhere";
  unit->SetGoal(CEntityRef());
  map_.MoveUnit(unit, v_[2]);
  EXPECT_FALSE(IsUnitThreatToBase(base, unit, near)) << "two nodes away, limit 1";
  params.Set(ParamId::ALGO_H07_KYOTEN_GOAL_DISTANCE_MIN, 1);
  map_.MoveUnit(unit, v_[1]);
  EXPECT_FALSE(IsUnitThreatToBase(base, unit, near)) << "a limit of 0 nodes";
  params.Set(ParamId::ALGO_H07_KYOTEN_GOAL_DISTANCE_MIN, 0);
  EXPECT_FALSE(IsUnitThreatToBase(base, unit, near)) << "no reach at all";
}

TEST_F(ReachTest, AClanSentAgainstABaseThreatensIt) {
  fixtures::ParamOverride params;
  params.Set(ParamId::ALGO_H07_KYOTEN_GOAL_DISTANCE_MIN, 3);
  CKyoten* base = map_.PlaceBase(100, Clan(1), v_[0]);
  CButai* unit = map_.PlaceUnit(3, Clan(2), v_[1]);
  CEntityRef target;
  target.SetKyoten(base);
  unit->SetGoal(target);
  base->Units2().push_back(unit);  // what setting the goal keeps in the game
  EXPECT_FALSE(IsBaseThreatenedByClan(base, Clan(2))) << "no mission against it";
  unit->SetMissionKind(0);
  EXPECT_TRUE(IsBaseThreatenedByClan(base, Clan(2)));
  EXPECT_FALSE(IsBaseThreatenedByClan(base, Clan(3)));
  unit->SetThreatExempt(true);
  EXPECT_FALSE(IsBaseThreatenedByClan(base, Clan(2)));
  // Clan 3 asked for help against clan 2: clan 3's units count as clan 2's, exempt or not.
  world_.SetMapObjectSeiryoku(unit, Clan(3));
  EXPECT_FALSE(IsBaseThreatenedByClan(base, Clan(2)));
  Clan(3)->SetEngunTarget(Clan(2)->GetIndex(), map_.PlaceBase(101, Clan(1), v_[4]));
  EXPECT_TRUE(IsBaseThreatenedByClan(base, Clan(2)));
}

TEST_F(ReachTest, TheThreatTestReadsTheKeptListsOfTheBaseAndCollectsOthers) {
  fixtures::ParamOverride params;
  params.Set(ParamId::ALGO_H07_KYOTEN_GOAL_DISTANCE_MIN, 3);
  CKyoten* base = map_.PlaceBase(100, Clan(1), v_[0]);
  CButai* unit = map_.PlaceUnit(3, Clan(2), v_[1]);
  CEntityRef target;
  target.SetKyoten(base);
  unit->SetGoal(target);
  base->Units2().push_back(unit);
  unit->SetMissionKind(0);
  NearbyObjectsMemo memo;
  CollectNearbyObjects(memo.Slot(base), base);
  EXPECT_TRUE(IsBaseThreatenedByClan(base, Clan(2), &memo)) << "the kept lists are the collected";
  memo.Slot(base) = NearbyObjects{};
  EXPECT_FALSE(IsBaseThreatenedByClan(base, Clan(2), &memo)) << "the kept lists, not the map's";
  NearbyObjectsMemo other;
  CKyoten* elsewhere = map_.PlaceBase(101, Clan(1), v_[4]);
  CollectNearbyObjects(other.Slot(elsewhere), elsewhere);
  EXPECT_TRUE(IsBaseThreatenedByClan(base, Clan(2), &other)) << "nothing kept for it: collected";
}

TEST_F(ReachTest, BorderBasesAreTheBasesInContactBaseByBase) {
  // Province 10: clan 1's ordinary base and its main castle at the far end of the line.
  // Province 11: clan 2's main castle (the province's) and a second base of clan 2.
  // Province 12: clan 2's base, next to clan 1's nothing.
  CKyoten* ordinary = map_.PlaceBase(100, Clan(1), v_[0], false);
  CKyoten* castle = map_.PlaceBase(101, Clan(1), v_[0], true);
  CKyoten* main = map_.PlaceBase(102, Clan(2), v_[1], true);
  CKyoten* second = map_.PlaceBase(103, Clan(2), v_[1], false);
  map_.PlaceBase(104, Clan(2), v_[2], true);
  struct Case {
    const CSeiryoku* clan;
    const CSeiryoku* other;
    bool touching;
    std::vector<CKyoten*> own, theirs;
  };
  const Case cases[] = {
      // The main castle reaches every base next door, the ordinary base only the main
      // castle there.
      {Clan(1), Clan(2), true, {ordinary, castle}, {main, second}},
      // Seen from clan 2: its main castle reaches both of clan 1's bases; its second base
      // reaches the main castle of province 10, which is clan 1's castle.
      {Clan(2), Clan(1), true, {main, second}, {ordinary, castle}},
      {Clan(1), Clan(3), false, {}, {}},
      {Clan(1), Clan(1), false, {}, {}},
  };
  ASSERT_EQ(province_[0]->GetMainCastle(), castle);
  for (const Case& c : cases) {
    std::vector<CKyoten*> own;
    std::vector<CKyoten*> theirs;
    EXPECT_EQ(CollectBorderKyoten(c.clan, c.other, &own, &theirs), c.touching)
        << c.clan->GetIndex() << " " << c.other->GetIndex();
    EXPECT_EQ(own, c.own);
    EXPECT_EQ(theirs, c.theirs);
    EXPECT_EQ(AreClansInContact(c.clan, c.other, false), c.touching) << "the same contact";
  }
  EXPECT_FALSE(CollectBorderKyoten(Clan(1), nullptr, nullptr, nullptr));
  EXPECT_TRUE(CollectBorderKyoten(Clan(1), Clan(2), nullptr, nullptr));
}

TEST_F(ReachTest, ContactIsOneSidedWhereAMainCastleReachesFurther) {
  // Province 10: an ordinary base of clan 1. Province 11: clan 3's main castle, then a
  // second main-castle base of clan 2 (not the province's main castle).
  CKyoten* own = map_.PlaceBase(100, Clan(1), v_[0], false);
  map_.PlaceBase(101, Clan(3), v_[1], true);
  map_.PlaceBase(102, Clan(2), v_[1], true);
  EXPECT_FALSE(AreClansInContact(Clan(1), Clan(2), false))
      << "an ordinary base reaches only the main castle next door";
  EXPECT_TRUE(AreClansInContact(Clan(2), Clan(1), false))
      << "a main-castle base reaches every base next door";
  EXPECT_TRUE(AreClansInContact(Clan(1), Clan(3), false));
  world_.SetHonjou(own, true);
  EXPECT_TRUE(AreClansInContact(Clan(1), Clan(2), true));
  Clan(1)->SetDoumeiMonths(Clan(2), 12);
  EXPECT_FALSE(AreClansInContact(Clan(1), Clan(2), true)) << "allies are not enemies";
  EXPECT_TRUE(AreClansInContact(Clan(1), Clan(2), false));
  EXPECT_FALSE(AreClansInContact(Clan(1), Clan(1), false));
  EXPECT_FALSE(AreClansInContact(Clan(1), nullptr, false));
}

TEST_F(ReachTest, ProvinceHoldings) {
  EXPECT_TRUE(IsProvinceHeldBy(10, Clan(2), false)) << "no base with a clan: held by all";
  CKyoten* a = map_.PlaceBase(100, Clan(1), v_[0], true);
  map_.PlaceBase(101, Clan(2), v_[1], false);
  EXPECT_TRUE(IsProvinceHeldBy(10, Clan(1), false));
  EXPECT_FALSE(IsProvinceHeldBy(10, Clan(2), false));
  EXPECT_FALSE(IsProvinceHeldBy(10, Clan(2), true));
  Clan(1)->SetDoumeiMonths(Clan(2), 12);
  EXPECT_TRUE(IsProvinceHeldBy(10, Clan(2), true)) << "not hostile is enough when tolerant";
  EXPECT_TRUE(IsProvinceHeldBy(999, Clan(2), false)) << "an invalid province";

  CKyoten* castle = nullptr;
  EXPECT_TRUE(IsProvinceMainCastleHeldBy(10, Clan(1), &castle, false));
  EXPECT_EQ(castle, a);
  EXPECT_FALSE(IsProvinceMainCastleHeldBy(10, Clan(3), nullptr, false));
  EXPECT_TRUE(IsProvinceMainCastleHeldBy(12, Clan(3), nullptr, false)) << "no main castle";
}

TEST_F(ReachTest, ClanPairRecordsInUseNameTheirFirstClan) {
  CGameState& state = world_.StartGame(CGameDate{1560, 1, 1});
  EXPECT_FALSE(HasClanPairRecord(Clan(1)));
  state.SetClanPairSlot(5, CGameDate{1560, 1, 1}, Clan(1), Clan(2), 3);
  EXPECT_TRUE(HasClanPairRecord(Clan(1)));
  EXPECT_FALSE(HasClanPairRecord(Clan(2))) << "only the first clan";
  EXPECT_FALSE(HasClanPairRecord(nullptr));
}

TEST_F(ReachTest, ANeighbourTargetingTheClanSwitchesTheCorpsPolicy) {
  CKyoten* own = map_.PlaceBase(100, Clan(1), v_[0], true);
  CKyoten* theirs = map_.PlaceBase(101, Clan(2), v_[1], true);
  CGundan* corps = world_.CorpsOf(Clan(1));
  CGundan* enemyCorps = world_.CorpsOf(Clan(2));
  corps->GoalBases().push_back(theirs);
  EXPECT_FALSE(SwitchCorpsPolicyOnThreat(corps));
  EXPECT_FALSE(IsBaseTargetedByCorps(enemyCorps, own));
  enemyCorps->GoalBases().push_back(own);
  EXPECT_TRUE(IsBaseTargetedByCorps(enemyCorps, own));
  EXPECT_TRUE(SwitchCorpsPolicyOnThreat(corps));
  EXPECT_TRUE(corps->GoalBases().empty());
}

TEST_F(ReachTest, OnlyAClanInContactSwitchesTheCorpsPolicy) {
  // Province 10: clan 1's ordinary base. Province 11: clan 3's main castle, then clan 2's
  // main-castle base; province 12: clan 3's second base. The ordinary base reaches only the
  // main castle next door: clan 1 meets clan 3 and not clan 2.
  CKyoten* own = map_.PlaceBase(100, Clan(1), v_[0], false);
  map_.PlaceBase(101, Clan(3), v_[1], true);
  map_.PlaceBase(102, Clan(2), v_[1], true);
  map_.PlaceBase(103, Clan(3), v_[2], false);
  CGundan* corps = world_.CorpsOf(Clan(1));
  world_.CorpsOf(Clan(2))->GoalBases().push_back(own);
  EXPECT_FALSE(SwitchCorpsPolicyOnThreat(corps)) << "clan 2 targets the base out of contact";
  world_.CorpsOf(Clan(3))->GoalBases().push_back(own);
  EXPECT_TRUE(SwitchCorpsPolicyOnThreat(corps)) << "clan 3 holds the main castle next door";
}

TEST_F(ReachTest, AMainCastleTargetCoversTheBasesOfItsProvince) {
  CKyoten* castle = map_.PlaceBase(100, Clan(1), v_[0], true);
  CKyoten* fort = map_.PlaceBase(101, Clan(1), v_[0], false);
  static_cast<void>(castle);
  CGundan* enemyCorps = world_.CorpsOf(Clan(2));
  enemyCorps->GoalBases().push_back(castle);
  EXPECT_TRUE(IsBaseTargetedByCorps(enemyCorps, fort));
  enemyCorps->GoalBases().clear();
  enemyCorps->GoalBases().push_back(fort);
  EXPECT_FALSE(IsBaseTargetedByCorps(enemyCorps, castle)) << "a fort covers only itself";
}

}  // namespace
