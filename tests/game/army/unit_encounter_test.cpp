// The encounter operations: the segment distances, the posture switch and the scan of the
// unit list.
#include "game/army/unit_encounter.h"

#include "game/army/butai_services.h"
#include "game/army/unit_action_handlers.h"
#include "game/world/live/live_butai_services.h"
#include "game/world/live/live_contracts.h"
#include "tests/game/army/army_step_map_fixture.h"

#include <gtest/gtest.h>

namespace {

using army_test::ArmyStepMapTest;

// The caller passes the length in and the function does not derive it, so each row has to keep it
// in step with its two end points, as 5 for (0,0) to (3,4).
TEST(UnitEncounterGeometry, LineDistanceIsTheCrossProductOverTheLength) {
  struct Case {
    MapPoint point, origin, end;
    std::uint16_t length;
    std::int32_t expected;
  };
  // The vertical row works out as |3 * 10 - 4 * 0| / 10 = 3. A zero length cannot be divided by,
  // so those rows expect the plain distance between two points, 5 for (3,4).
  const Case cases[] = {
      {{5, 0}, {0, 0}, {10, 0}, 10, 0},   // on the line
      {{5, 7}, {0, 0}, {10, 0}, 10, 7},   // above it
      {{5, -7}, {0, 0}, {10, 0}, 10, 7},  // below it: the absolute value
      {{3, 4}, {0, 0}, {0, 10}, 10, 3},   // a vertical segment
      {{1, 1}, {0, 0}, {3, 4}, 5, 0},     // integer division: 1 / 5
      {{3, 4}, {0, 0}, {0, 0}, 0, 5},     // zero length: the distance to the origin
      {{100, 100}, {100, 100}, {100, 100}, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineDistance(c.point, c.origin, c.end, c.length), c.expected)
        << c.point.x << "," << c.point.y << " length " << c.length;
  }
}

// The answer is the end point of the chosen segment, not the closest point on it.
TEST(UnitEncounterGeometry, NearestSegmentTakesTheFirstOfEqualDistances) {
  const EncounterSegment segments[] = {
      {{0, 0}, {10, 0}, 10},
      {{0, 5}, {10, 5}, 10},
      {{0, 10}, {10, 10}, 10},
      {{20, 20}, {20, 20}, 0},
  };
  // The distances to the three level segments are 6, 1 and 4, so the second one wins and its end
  // (10,5) comes back.
  EXPECT_EQ(NearestSegment({4, 6}, segments, 4), (MapPoint{10, 5}));
  EXPECT_EQ(NearestSegment({5, 10}, segments, 4), (MapPoint{10, 10}));
  // Equal distances: the first segment wins.
  const EncounterSegment pair[] = {{{0, 0}, {10, 0}, 10}, {{0, 4}, {10, 4}, 10}};
  // Both distances are 2 here; one step up, at (3,3), they are 3 and 1 and the second segment is
  // taken.
  EXPECT_EQ(NearestSegment({3, 2}, pair, 2), (MapPoint{10, 0}));
  EXPECT_EQ(NearestSegment({3, 3}, pair, 2), (MapPoint{10, 4}));
  // A coincident point pair counts by its distance, never dividing by zero.
  EXPECT_EQ(NearestSegment({20, 21}, segments, 4), (MapPoint{20, 20}));
  // With a count of zero there is nothing to choose from and the point itself is returned.
  EXPECT_EQ(NearestSegment({7, 7}, segments, 0), (MapPoint{7, 7}));
}

class UnitEncounterTest : public ArmyStepMapTest {};

TEST_F(UnitEncounterTest, TheMarchPostureWinsWhenTwoAreRequested) {
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  unit->SetPosture(2);
  unit->SetFlags(unit->GetFlags() | CButai::kFlagPosture1 | CButai::kFlagPosture0);
  EXPECT_TRUE(UpdateMoveMode(*unit, false));
  EXPECT_EQ(unit->GetPosture(), 1);
  // The posture state keeps the posture that was left, here 2.
  EXPECT_EQ(unit->GetPostureState(), 2);
  // The losing request is cleared along with the winning one, so it cannot cause a second switch
  // later.
  EXPECT_FALSE(unit->HasFlags(CButai::kFlagPosture0 | CButai::kFlagPosture1));
  EXPECT_EQ(unit->Actions().Top().GetKind(), 8);
  // The same posture again: the request is cleared and nothing changes.
  unit->SetFlags(unit->GetFlags() | CButai::kFlagPosture1);
  EXPECT_FALSE(UpdateMoveMode(*unit, false));
  EXPECT_FALSE(unit->HasFlags(CButai::kFlagPosture1));
  // No request and no automatic choice: no change.
  EXPECT_FALSE(UpdateMoveMode(*unit, true));
}

// The march mode ranks a unit below the others at its node: the mode change arranges the
// node's groups anew, as the rebuild after a load arranges them from the units as they are.
TEST_F(UnitEncounterTest, AModeChangeAtANodeArrangesItsGroupsAsALoadWould) {
  // Both entry points to a mode change go through the same checks, so neither may skip the
  // regrouping.
  struct Path {
    const char* name;
    bool (*change)(CButai&);
  };
  const Path paths[] = {
      {"the posture switch", [](CButai& u) { return UpdateMoveMode(u, false); }},
      {"the requested mode switch", [](CButai& u) { return RunRequestedModeSwitch(u, false); }},
  };
  // Puts the live unit services in place for this test. The destructor restores the previous ones
  // even when a failed ASSERT leaves the test early.
  struct LiveServices {
    IButaiServices* previous = SetButaiServices(&GetLiveButaiServices());
    ~LiveServices() { SetButaiServices(previous); }
  } live;
  RelationCache& cache = RelationCache::GetInstance();
  std::int32_t id = 5;
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    CButai* first = UnitAt(id++, 2, E(b_), 1000);
    CButai* second = UnitAt(id++, 2, E(b_), 1000);
    cache.RebuildNodeUnits();
    ASSERT_NE(first->HasFlags(CButai::kFlagGroupHead), second->HasFlags(CButai::kFlagGroupHead));
    // Which of the two units becomes head is left to the rebuild; the test only needs exactly one
    // head.
    CButai* lead = first->HasFlags(CButai::kFlagGroupHead) ? first : second;
    CButai* follower = lead == first ? second : first;
    ASSERT_EQ(follower->GetNodeSlot(), 1);

    lead->SetFlags(lead->GetFlags() | CButai::kFlagPosture1);
    ASSERT_TRUE(path.change(*lead));

    // The two have swapped places through the mode change alone, with no rebuild called in
    // between.
    EXPECT_TRUE(follower->HasFlags(CButai::kFlagGroupHead));
    EXPECT_EQ(follower->GetNodeSlot(), 0);
    EXPECT_FALSE(lead->HasFlags(CButai::kFlagGroupHead));
    EXPECT_EQ(lead->GetNodeSlot(), 1);
    // The whole flag words are compared, so a rebuild that alters any bit of either unit fails the
    // test, not just the group head bit.
    const std::uint32_t leadFlags = lead->GetFlags();
    const std::uint32_t followerFlags = follower->GetFlags();
    cache.RebuildNodeUnits();
    EXPECT_EQ(lead->GetFlags(), leadFlags);
    EXPECT_EQ(follower->GetFlags(), followerFlags);
    EXPECT_EQ(lead->GetNodeSlot(), 1);
    // The next path places its own pair at the same node, so this pair is reset first.
    first->Reset();
    second->Reset();
  }
}

// The refused scans come first because a successful one pushes an action, which would spoil the
// check that the stack is still at index 0.
TEST_F(UnitEncounterTest, TheScanFindsAnEnemyButNotInSiegePostureNorASpottedUnit) {
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  CButai* enemy = UnitAt(6, 1, E(a_), 1000);
  // The contact list is filled by hand, so the outcome depends only on the unit's posture and the
  // enemy's flags.
  unit->HostileContacts().push_back(enemy);
  unit->SetPosture(2);
  EXPECT_FALSE(ScanEncounters(*unit, false));
  unit->SetPosture(0);
  enemy->SetFlags(enemy->GetFlags() | CButai::kFlagPursued);
  EXPECT_FALSE(ScanEncounters(*unit, false));
  EXPECT_EQ(unit->Actions().GetTopIndex(), 0);
  enemy->SetFlags(enemy->GetFlags() & ~CButai::kFlagPursued);
  // Same contact, same posture: clearing the pursued flag is enough for the scan to push the
  // engage action, kind 4, at that enemy.
  EXPECT_TRUE(ScanEncounters(*unit, false));
  EXPECT_EQ(unit->Actions().Top().GetKind(), 4);
  EXPECT_EQ(unit->Actions().Top().Target().GetButaiRaw(), enemy);
}

TEST_F(UnitEncounterTest, SmallQueriesAnswerFromTheUnit) {
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  EXPECT_EQ(GetFirstWaypoint(*unit), nullptr);
  unit->Waypoints().push_back(ElementRef(E(b_)));
  ASSERT_NE(GetFirstWaypoint(*unit), nullptr);
  EXPECT_TRUE(GetFirstWaypoint(*unit)->Equals(ElementRef(E(b_))));
  EXPECT_EQ(GetRouteConstraintsOf(*unit), &unit->RouteConstraints()) << "a computer clan's unit";
  CButai* mine = UnitAt(6, 1, E(a_), 1000);
  // The null below depends on the unit being under the player's direct control, so that is made
  // certain first.
  ASSERT_TRUE(mine->IsPlayerDirect());
  EXPECT_EQ(GetRouteConstraintsOf(*mine), nullptr);
  // This flag makes a directly controlled unit answer with its own constraints, as a computer
  // clan's unit does without it.
  mine->SetFlags(mine->GetFlags() | CButai::kFlagKeepConstraints);
  EXPECT_EQ(GetRouteConstraintsOf(*mine), &mine->RouteConstraints());
  CKyoten* base = world_.PlaceKyoten(30, &Clan(2));
  CEntityRef ref;
  ref.SetKyoten(base);
  EXPECT_EQ(GetKyotenOfRef(ref), base);
  EXPECT_EQ(GetKyotenOfRef(ElementRef(E(a_))), nullptr);
}

}  // namespace
