// Unit goals of the AI: the mission rules, the flags set with them, route blockers around
// hostile bases, and the release of units to the player.
#include "game/ai/corps/unit_goals.h"

#include "fixtures/world/map/road_map.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/army/route_search.h"
#include "game/army/travel_cost.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using fixtures::RoadMap;

// Places v0..v3 on a line in provinces 10..13. Clan 1's home base H stands at v0, clan 2's
// base E at v2; clan 1's units set out from H.
class UnitGoalsTest : public ::testing::Test {
 protected:
  UnitGoalsTest() : map_(world_) {
    world_.SetSeiryokuInPlay({Clan(1), Clan(2)});
    // Each round after the first links the new place to the one before it, so roads_[0] joins v0
    // and v1, roads_[1] joins v1 and v2, and roads_[2] joins v2 and v3.
    for (std::int32_t i = 0; i < 4; ++i) {
      province_[i] = map_.Province(10 + i);
      if (i > 0) map_.Neighbours(province_[i - 1], province_[i]);
      v_[i] = map_.Place(province_[i], {i * 1000, 0});
      if (i > 0) roads_[i - 1] = map_.Road(v_[i - 1], v_[i]);
    }
    map_.Build(100, 1000);
    home_ = map_.PlaceBase(100, Clan(1), v_[0]);
    enemy_ = map_.PlaceBase(101, Clan(2), v_[2]);
  }
  CSeiryoku* Clan(std::int32_t c) { return &world_.Seiryoku(c); }
  // The origin is set to H for each unit, since the goal rules depend on the home base: a unit
  // whose home is inactive is skipped, and one standing at its home holds it.
  CButai* Unit(std::int32_t id, RoadMap::Handle at) {
    CButai* unit = map_.PlaceUnit(id, Clan(1), at);
    unit->SetOrigin(home_);
    return unit;
  }
  static CEntityRef Ref(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    return ref;
  }
  // A unit at the first vertex bound for the last, and the days of its open route (the route
  // the blockers are read from).
  struct Trip {
    CEntityRef from, to;
    std::int32_t openDays = -1;
  };
  // The straight line leaves one way from v0 to v3, and it runs through the hostile base at v2.
  // Callers assert that openDays is at least 0 before using it, because a negative value means
  // that no route was found.
  Trip UnitTripAcrossTheMap() {
    Trip trip;
    trip.from.SetButai(Unit(3, v_[0]));
    trip.to.SetMapNetworkElement(map_.Element(v_[3]));
    CRoute route;
    trip.openDays =
        UnitRouteDaysTo(route, trip.from, trip.to, nullptr, false, false, nullptr, true, false, -1);
    return trip;
  }

  // The world has to be declared before the map: members are built in declaration order, and map_
  // takes world_ in its constructor.
  fixtures::TestWorld world_;
  RoadMap map_;
  CKuni* province_[4] = {};
  RoadMap::Handle v_[4];
  std::vector<RoadMap::Handle> roads_[3];
  CKyoten* home_ = nullptr;
  CKyoten* enemy_ = nullptr;
};

TEST_F(UnitGoalsTest, AUnitWhoseHomeBaseIsInactiveIsLeftAlone) {
  CButai* unit = Unit(3, v_[1]);
  // Mission 4 and flags 0x30 are values the assignment would not leave in place. With its hostile
  // destination the unit would otherwise get mission 0, as the next test shows, so unchanged
  // values mean that it was skipped.
  unit->SetMissionKind(4);
  unit->SetAiFlags(0x30);
  unit->Destination() = Ref(enemy_);
  world_.SetInactive(home_);
  AssignAiUnitGoals({unit});
  EXPECT_EQ(unit->GetMissionKind(), 4);
  EXPECT_EQ(unit->GetAiFlags(), 0x30);
  EXPECT_TRUE(unit->UnitGoal().IsEmpty());
}

TEST_F(UnitGoalsTest, AHostileDestinationIsAttacked) {
  CButai* unit = Unit(3, v_[1]);
  unit->Destination() = Ref(enemy_);
  AssignAiUnitGoals({unit});
  EXPECT_EQ(unit->GetMissionKind(), 0);
  EXPECT_EQ(unit->UnitGoal().GetKyotenRaw(), enemy_);
  // The low four bits are compared as a whole, so this also checks that no other flag in them is
  // set.
  EXPECT_EQ(unit->GetAiFlags() & 0xF, kAiFlagGoalsAssigned);
  EXPECT_TRUE(unit->HasFlags(CButai::kFlagPostureHold));
  EXPECT_TRUE(unit->HasFlags(CButai::kFlagMarchOption));
  EXPECT_TRUE(unit->RouteBlockers().empty()) << "the goal does not block its own roads";
}

TEST_F(UnitGoalsTest, AUnitAtItsHomeBaseHoldsIt) {
  // No destination is given. The unit's place at v0, where its origin stands, is enough to get
  // mission 1 with the home base as goal.
  CButai* unit = Unit(3, v_[0]);
  AssignAiUnitGoals({unit});
  EXPECT_EQ(unit->GetMissionKind(), 1);
  EXPECT_EQ(unit->UnitGoal().GetKyotenRaw(), home_);
}

TEST_F(UnitGoalsTest, AnOwnDestinationIsDefended) {
  // The own base lies beyond clan 2's base at v2. The owner of the destination decides the
  // mission, and the hostile base on the way does not turn it into an attack.
  CKyoten* own = map_.PlaceBase(102, Clan(1), v_[3]);
  CButai* unit = Unit(3, v_[1]);
  unit->Destination() = Ref(own);
  AssignAiUnitGoals({unit});
  EXPECT_EQ(unit->GetMissionKind(), 2);
  EXPECT_EQ(unit->UnitGoal().GetKyotenRaw(), own);
}

TEST_F(UnitGoalsTest, AUnitOnARoadWithoutPlacesHasNoMission) {
  CButai* unit = Unit(3, v_[1]);
  // The neighbour of a vertex is expected to be a road element; the assertion stops the test if
  // the map ever joins two vertices directly.
  CMapGraphElement* link = map_.Element(v_[1])->GetNeighbour(0);
  ASSERT_FALSE(link->IsVertex());
  unit->SetCurrentElement(link);
  // An old goal is planted so that the empty goal afterwards proves a clearing.
  unit->SetGoal(Ref(home_));
  AssignAiUnitGoals({unit});
  EXPECT_EQ(unit->GetMissionKind(), CButai::kNoMission);
  EXPECT_TRUE(unit->UnitGoal().IsEmpty()) << "the old goal is cleared";
  // Goals count as assigned even when the outcome is no mission, so the flag alone does not tell
  // that the unit has a goal.
  EXPECT_EQ(unit->GetAiFlags() & kAiFlagGoalsAssigned, kAiFlagGoalsAssigned);
}

TEST_F(UnitGoalsTest, UnitsHandedBackLoseMissionGoalAndBlockers) {
  CButai* unit = Unit(3, v_[1]);
  unit->Destination() = Ref(enemy_);
  AssignAiUnitGoals({unit});
  // All eight low bits are set to show which ones a release takes away: 0xFF becomes 0xF0, so the
  // low four go and the upper four stay.
  unit->SetAiFlags(0xFF);
  CEntityRef blocker;
  blocker.SetMapNetworkElement(map_.Element(v_[3]));
  // The blocker is added by hand because an attack on E leaves the list empty, and there would be
  // nothing for the release to clear.
  unit->RouteBlockers().push_back(blocker);
  // The null entry checks that the release passes over empty places in the list.
  ReleaseUnitsFromAi({unit, nullptr});
  EXPECT_EQ(unit->GetMissionKind(), CButai::kNoMission);
  EXPECT_TRUE(unit->UnitGoal().IsEmpty());
  EXPECT_EQ(unit->GetAiFlags(), 0xF0);
  EXPECT_TRUE(unit->RouteBlockers().empty());
}

TEST_F(UnitGoalsTest, RoadsIntoHostileBasesOnTheWayAreBlocked) {
  CButai* unit = Unit(3, v_[0]);
  CEntityRef from;
  from.SetButai(unit);
  CEntityRef to;
  to.SetMapNetworkElement(map_.Element(v_[3]));
  GameList<CEntityRef> out;
  EXPECT_EQ(CollectRouteBlockers(out, world_.CorpsOf(Clan(1)), from, to), 2);
  std::set<CMapGraphElement*> blocked;
  for (const CEntityRef& ref : out) {
    EXPECT_EQ(ref.GetKind(), EntityKind::MapNetwork);
    // A set is used because the order in which the two roads are found does not matter; the return
    // value has already checked the number.
    blocked.insert(ref.GetNetworkElementRaw());
  }
  // The base at v2 has one road from v1 and one on to v3. Both its neighbours are blocked, the way
  // in as well as the way out.
  CMapGraphElement* e = map_.Element(v_[2]);
  EXPECT_EQ(blocked, (std::set<CMapGraphElement*>{e->GetNeighbour(0), e->GetNeighbour(1)}));

  // Only the owner changes; route and units stay as they were. The drop from 2 to 0 therefore
  // comes from the base no longer being hostile.
  world_.SetMapObjectSeiryoku(enemy_, Clan(1));
  out.clear();
  EXPECT_EQ(CollectRouteBlockers(out, world_.CorpsOf(Clan(1)), from, to), 0)
      << "only friendly bases on the way";
}

// The blockers the goal assignment computes are the unit's route constraints, the avoid list
// its own route search is given, and the save keeps them with the unit.
TEST_F(UnitGoalsTest, TheBlockersAreTheRouteConstraintsTheUnitsRouteSearchReadsAndTheSaveKeeps) {
  // The target stands behind E on the line, so the route has to pass a hostile base that is not
  // its goal and the unit gets blockers.
  CKyoten* target = map_.PlaceBase(102, Clan(2), v_[3]);
  CButai* unit = Unit(3, v_[0]);
  unit->Destination() = Ref(target);
  AssignAiUnitGoals({unit});
  ASSERT_EQ(unit->UnitGoal().GetKyotenRaw(), target);
  CEntityRef self;
  self.SetButai(unit);
  GameList<CEntityRef> blockers;
  // The list is computed a second time outside the assignment, for the same corps, start and goal.
  // Requiring more than 0 matters, since two empty lists would also compare equal below.
  ASSERT_GT(CollectRouteBlockers(blockers, world_.CorpsOf(Clan(1)), self, unit->UnitGoal()), 0);
  // Both ends of both lists are given to std::equal, so a difference in length counts as unequal.
  // The order must match too.
  const auto sameRefs = [](const GameList<CEntityRef>& a, const GameList<CEntityRef>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CEntityRef& x, const CEntityRef& y) { return x.Equals(y); });
  };
  EXPECT_TRUE(sameRefs(unit->RouteConstraints(), blockers));

  std::vector<std::uint8_t> bytes(64 * 1024);
  CArchive save(34);
  save.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()), CArchive::kModeSave,
                       false);
  ASSERT_TRUE(unit->Serialize(save));
  // The data is read into unit 4, a different record, so the blockers found there can only come
  // from the archive.
  CButai* loaded = world_.World().GetButai(4);
  CArchive load(34);
  // The load buffer is limited to the bytes the save wrote, so reading past them would not quietly
  // find the rest of the 64 KiB array.
  load.OpenFixedBuffer(bytes.data(), save.GetPosition(), CArchive::kModeLoad, false);
  ASSERT_TRUE(loaded->Serialize(load));
  EXPECT_TRUE(sameRefs(loaded->RouteBlockers(), blockers));
  loaded->Reset();

  // Units handed back to the player drop them from their route constraints too.
  ReleaseUnitsFromAi({unit});
  EXPECT_TRUE(unit->RouteConstraints().empty());
}

TEST_F(UnitGoalsTest, TheBlockersRouteGivesItsDaysAndMinusOneWithoutARoute) {
  const auto [from, to, open] = UnitTripAcrossTheMap();
  ASSERT_GE(open, 0);
  GameList<CEntityRef> out;
  // The start value -2 is neither a day count nor the -1 for no route, so each result shows that
  // the call wrote to days.
  std::int32_t days = -2;
  CollectRouteBlockers(out, world_.CorpsOf(Clan(1)), from, to, &days);
  EXPECT_EQ(days, open);

  CEntityRef nowhere;
  days = -2;
  // The list still holds the blockers of the first call, and only the days are looked at here.
  CollectRouteBlockers(out, world_.CorpsOf(Clan(1)), from, nowhere, &days);
  EXPECT_EQ(days, -1);
}

// A cost limit the open route keeps to changes nothing; one below its cost makes it no route:
// no blockers and -1 days.
TEST_F(UnitGoalsTest, TheBlockersRouteDearerThanTheCostLimitCountsAsNone) {
  const auto [from, to, openDays] = UnitTripAcrossTheMap();
  ASSERT_GE(openDays, 0);
  GameList<CEntityRef> open;
  ASSERT_EQ(CollectRouteBlockers(open, world_.CorpsOf(Clan(1)), from, to), 2);
  // The limit is one day's cost above the open route's days, which leaves room for a day that is
  // only partly used: 3 days would give 4 * kCostPerDay.
  const std::int32_t cost = (openDays + 1) * kCostPerDay;

  GameList<CEntityRef> within;
  std::int32_t days = -2;
  EXPECT_EQ(CollectRouteBlockers(within, world_.CorpsOf(Clan(1)), from, to, &days, cost), 2);
  EXPECT_EQ(days, openDays);
  EXPECT_TRUE(std::equal(within.begin(), within.end(), open.begin(), open.end(),
                         [](const CEntityRef& x, const CEntityRef& y) { return x.Equals(y); }));

  GameList<CEntityRef> beyond;
  days = -2;
  // A limit of 0 is taken as a real limit and not as no limit. The same trip that gave two
  // blockers above now gives none.
  EXPECT_EQ(CollectRouteBlockers(beyond, world_.CorpsOf(Clan(1)), from, to, &days, 0), 0);
  EXPECT_EQ(days, -1);
}

TEST_F(UnitGoalsTest, NoThreatNoInterceptionLinks) {
  // The output starts with an element in it, so the empty result shows that the call clears the
  // list even when the threat map has no entry for the base.
  std::vector<CMapGraphElement*> out{map_.Element(v_[1])};
  CollectInterceptionLinks(world_.CorpsOf(Clan(1)), home_, out, ThreatUnitsByBase{});
  EXPECT_TRUE(out.empty());
}

TEST_F(UnitGoalsTest, ARoadWithAThreateningUnitOnItIsAnInterceptionLink) {
  // The hostile unit stands on the first place of the road between v0 and v1, next to the home
  // base.
  CButai* enemy = map_.PlaceUnit(4, Clan(2), roads_[0][0]);
  GameList<CButai*> threats{enemy};
  ThreatUnitsByBase threatUnitsOf{{home_, &threats}};
  std::vector<CMapGraphElement*> out;
  CollectInterceptionLinks(world_.CorpsOf(Clan(1)), home_, out, threatUnitsOf);
  EXPECT_EQ(out, std::vector<CMapGraphElement*>{map_.Element(roads_[0][0])});
  // The threat map holds a pointer to this list, so clearing it changes what the second call sees
  // without rebuilding the map. The unit itself stays on the road, which shows that presence alone
  // is not enough.
  threats.clear();
  CollectInterceptionLinks(world_.CorpsOf(Clan(1)), home_, out, threatUnitsOf);
  EXPECT_TRUE(out.empty()) << "a unit that does not threaten the base";
}

}  // namespace
