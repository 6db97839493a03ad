// The battle unit manager: its lookups before and during a battle, the spare record, the
// forced tick, the leaders it answers for the unit columns and what a unit saves.
#include "game/battle/kaisen_butai_manager.h"

#include "engine/scene/camera.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/map/grid_objects.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

namespace {

using battle_math::IntVec;
using battle_test::BattleField;
using battle_test::UnitPlan;

// Exercises the battle unit manager from before its start, through a running battle, to a start
// that runs out of memory. Most tests bring up a field, place units by plan and then ask the
// manager for them by index, officer, map object or entity reference. The manager is one shared
// object reached through GetUnitManager, so its lookups have to give plain nulls whenever no
// battle is up. The later tests cover what a unit writes into its snapshot and how the manager
// lets go of map objects that have left the map.
TEST(KaisenButaiManagerTest, BeforeABattleEveryLookupIsNull) {
  fixtures::TestWorld world;
  CKaisenButaiManager& manager = GetUnitManager();
  CButai army;
  CEntityRef ref;
  EXPECT_EQ(manager.LiveUnits().Head(), nullptr);
  EXPECT_EQ(manager.GetUnit(0), nullptr);
  // Index 18 is the spare once a battle is up; before that it is null like the rest.
  EXPECT_EQ(manager.GetUnit(18), nullptr);
  EXPECT_EQ(manager.FindFreeUnit(), nullptr);
  EXPECT_EQ(manager.FindUnitByBushou(&world.Bushou(1)), nullptr);
  EXPECT_EQ(manager.FindUnitByBushou(nullptr), nullptr);
  EXPECT_EQ(manager.FindUnitByMapObject(&army), nullptr);
  EXPECT_EQ(manager.GetBattleUnitLeader(ref), nullptr);
  EXPECT_EQ(manager.Allocator(), nullptr);
}

TEST(KaisenButaiManagerTest, LookupsPastTheLastUnitLandOnTheInactiveSpare) {
  BattleField field;
  ASSERT_TRUE(field.Up());
  CKaisenButaiManager& manager = field.Manager();
  // The units in use have indices 0 to 17, so 18 is the first index past them.
  CKaisenButai* spare = manager.GetUnit(18);
  ASSERT_NE(spare, nullptr);
  EXPECT_FALSE(spare->IsActive());
  EXPECT_EQ(manager.GetUnit(19), spare);
  // However far past the end, the answer is the same record and not null, so a caller has to test
  // IsActive and not only the pointer.
  EXPECT_EQ(manager.GetUnit(1000), spare);
  for (std::int32_t i = 0; i < 18; ++i) {
    EXPECT_NE(manager.GetUnit(i), spare);
    EXPECT_EQ(manager.GetUnit(i)->index, i);
  }
  // The free unit is the inactive one with the lowest index, and asking for it does not claim it:
  // it stays free until its active flag is set.
  EXPECT_EQ(manager.FindFreeUnit(), manager.GetUnit(0));
  for (std::int32_t i = 0; i < 17; ++i) manager.GetUnit(i)->flags |= kUnitActive;
  EXPECT_EQ(manager.FindFreeUnit(), manager.GetUnit(17));
  manager.GetUnit(17)->flags |= kUnitActive;
  // The spare is still inactive here, yet it is not handed out as a free unit.
  EXPECT_EQ(manager.FindFreeUnit(), nullptr);
  EXPECT_FALSE(spare->IsActive());
}

TEST(KaisenButaiManagerTest, AUnitIsFoundThroughItsLeaderAndItsAdjutants) {
  fixtures::TestWorld world;
  BattleField field;
  ASSERT_TRUE(field.Up());
  CBushou* a = &world.Bushou(1);
  CBushou* b = &world.Bushou(2);
  CBushou* c = &world.Bushou(3);
  CBushou* stranger = &world.Bushou(4);
  UnitPlan first;
  first.index = 3;
  first.officers = {a};
  UnitPlan second;
  second.index = 5;
  second.side = 1;
  second.officers = {b, c};
  CKaisenButai& one = field.Place(first);
  CKaisenButai& two = field.Place(second);
  CKaisenButaiManager& manager = field.Manager();
  EXPECT_EQ(manager.FindUnitByBushou(a), &one);
  EXPECT_EQ(manager.FindUnitByBushou(b), &two);
  EXPECT_EQ(manager.FindUnitByBushou(c), &two);
  EXPECT_EQ(manager.FindUnitByBushou(stranger), nullptr);

  // The unit columns' leader: the officer of the first active slot.
  CEntityRef ref;
  ref.SetBattleUnit(&two);
  EXPECT_EQ(manager.GetBattleUnitLeader(ref), b);
  // The reference still names the same unit; with slot 0 emptied, the leader becomes the officer
  // of slot 1, and the removed officer no longer finds the unit.
  two.RemoveOfficer(0);
  EXPECT_EQ(manager.GetBattleUnitLeader(ref), c);
  EXPECT_EQ(manager.FindUnitByBushou(b), nullptr);
  ref.SetBattleUnit(manager.GetUnit(18));
  EXPECT_EQ(manager.GetBattleUnitLeader(ref), nullptr);
}

TEST(KaisenButaiManagerTest, AForcedTickRunsWithTheRingsMeanStep) {
  BattleField field;
  ASSERT_TRUE(field.Up());
  battle_test::ScopedSceneState running;
  CKaisenButaiManager& manager = field.Manager();
  manager.Tick();
  // With no frame timed yet, a forced tick steps 100 ms.
  EXPECT_EQ(manager.LastDelta(), 100u);
  EXPECT_EQ(manager.StepCount(), 1u);
  EXPECT_EQ(manager.TickCounter(), 1u);

  // Eight frames of 0 ms: the ring sums below 8 and the tick steps 1 ms.
  for (int i = 0; i < 8; ++i) manager.Update(0, nullptr, 0);
  manager.Tick();
  EXPECT_EQ(manager.LastDelta(), 1u);
  // Two steps after two calls of Tick: the eight updates between them fed the ring without
  // stepping the battle.
  EXPECT_EQ(manager.StepCount(), 2u);
}

TEST(KaisenButaiManagerTest, HeadlessNothingRunsBetweenTicksWhileAViewInterpolates) {
  BattleField field;
  ASSERT_TRUE(field.Up());
  UnitPlan plan;
  CKaisenButai& unit = field.Place(plan);
  CKaisenButaiManager& manager = field.Manager();
  manager.Tick();
  // Moving the unit between two ticks gives its blocks different earlier and later positions,
  // without which interpolation would have nothing to show.
  unit.position.x += 4096;
  manager.Tick();
  CKaisenSubUnit* block = unit.FirstSubUnit();
  ASSERT_NE(block, nullptr);
  // Held as a copy, since the later update changes the block's own field.
  const IntVec shown = block->displayPosition;
  manager.Update(50, nullptr, 0);
  EXPECT_EQ(block->displayPosition, shown);  // headless: no frame work

  obgl::S_CAMERA camera{};
  camera.eye = {0.0f, 10.0f, 0.0f, 1.0f};
  camera.target = {1.0f, 0.0f, 0.0f, 1.0f};
  // One Render call is what turns frame work on: the same 50 ms update that changed nothing before
  // now moves the displayed position.
  manager.Render(camera);
  manager.Update(50, nullptr, 0);
  EXPECT_NE(block->displayPosition, shown);  // a drawn battle interpolates
}

TEST(KaisenButaiManagerTest, ARecordSavesEveryFieldOfItsSnapshotAndAtMost32Effects) {
  fixtures::TestWorld world;
  BattleField field;
  ASSERT_TRUE(field.Up());
  UnitPlan plan;
  plan.index = 7;
  plan.side = 1;
  plan.officers = {&world.Bushou(11), &world.Bushou(12)};
  CKaisenButai& unit = field.Place(plan);
  CKaisenButai& target = *field.Manager().GetUnit(2);
  // The values differ from field to field where they can, so two fields swapped in the snapshot
  // would show.
  unit.troops = 12345;
  unit.classByte = 9;
  unit.colourClass = 2;
  unit.panicTime = 17;
  unit.highestPanicTime = 40;
  unit.concealCountdown = 6;
  unit.flags |= kUnitFlagB | kUnitConcealed;
  unit.homePoint = {111, 222};
  unit.spawnDirection = {0, battle_math::kQ15One};
  unit.desiredHeading = {0, -battle_math::kQ15One};
  unit.forcedDirection = {5, 6};
  // The first waypoint aims at unit 2 and the second at nothing, so the snapshot must hold the
  // index 2 in place of the pointer, then kNoTarget.
  unit.waypoints.Take(true)->payload = {{1000, 2000}, &target, nullptr, 255};
  unit.waypoints.Take(true)->payload = {{3000, 4000}, nullptr, nullptr, 255};
  // 40 effects over buckets 0..4: the first 32 in bucket order are kept.
  for (std::uint16_t i = 0; i < 40; ++i) {
    const std::uint16_t kind = i % 5;
    // Forty effects over five buckets make eight in each, so the 32 kept are buckets 0 to 3 whole
    // and bucket 4 is left out.
    unit.effects.Append(kind, {kind, i, std::uint16_t(100 + i), 3, 4});
  }

  KaisenUnitSnapshot state;
  unit.SaveState(state);
  EXPECT_EQ(state.officerIds[0], 11);
  EXPECT_EQ(state.officerIds[1], 12);
  // An officer slot with nobody in it is saved as -1.
  EXPECT_EQ(state.officerIds[2], -1);
  EXPECT_EQ(state.troops, 12345);
  EXPECT_EQ(state.position, (KaisenPoint{plan.at.x, plan.at.y}));
  EXPECT_EQ(state.direction, (KaisenPoint{plan.heading.x, plan.heading.y}));
  EXPECT_EQ(state.side, 1);
  EXPECT_EQ(state.flagA, 0);
  EXPECT_EQ(state.flagB, 1);
  EXPECT_EQ(state.classByte, 9);
  EXPECT_EQ(state.colourClass, 2);
  EXPECT_EQ(state.spawnPanicTime, 17);
  EXPECT_EQ(state.waypointCount, 2);
  EXPECT_EQ(state.homePoint, (KaisenPoint{111, 222}));
  EXPECT_EQ(state.spawnDirection, (KaisenPoint{0, battle_math::kQ15One}));
  EXPECT_EQ(state.waypoints[0], (KaisenPoint{1000, 2000}));
  EXPECT_EQ(state.waypoints[1], (KaisenPoint{3000, 4000}));
  // Waypoints past the saved count are filled with the invalid point, so nothing stale is left in
  // them.
  EXPECT_EQ(state.waypoints[2], kKaisenInvalidPoint);
  EXPECT_EQ(state.waypoints[3], kKaisenInvalidPoint);
  EXPECT_EQ(state.waypointTargetUnits[0], 2);
  EXPECT_EQ(state.waypointTargetUnits[1], KaisenUnitSnapshot::kNoTarget);
  EXPECT_EQ(state.waypointTargetUnits[3], KaisenUnitSnapshot::kNoTarget);
  EXPECT_EQ(state.waypointTargetCores[0], KaisenUnitSnapshot::kNoTarget);
  EXPECT_EQ(state.desiredHeading, (KaisenPoint{0, -battle_math::kQ15One}));
  EXPECT_EQ(state.forcedDirection, (KaisenPoint{5, 6}));
  EXPECT_EQ(state.concealCountdown, 6);
  EXPECT_EQ(state.panicTime, 17);
  EXPECT_EQ(state.highestPanicTime, 40);
  EXPECT_EQ(state.flags, unit.flags);
  ASSERT_EQ(state.effectCount, 32);
  // Bucket 0 holds effects 0, 5, ..., 35; bucket 3's 3, 8, ..., 38 are the last whole one.
  EXPECT_EQ(state.effects[0], (KaisenEffectEntry{0, 0, 100, 3, 4}));
  EXPECT_EQ(state.effects[7], (KaisenEffectEntry{0, 35, 135, 3, 4}));
  EXPECT_EQ(state.effects[8], (KaisenEffectEntry{1, 1, 101, 3, 4}));
  // Entry 31 is the eighth of bucket 3: 3 + 7 * 5 = 38, with the value 100 + 38 = 138.
  EXPECT_EQ(state.effects[31], (KaisenEffectEntry{3, 38, 138, 3, 4}));

  // Out of play, a unit is where its leader's lead figure is headed; where the figure has
  // walked to (only while shown) does not go into the snapshot.
  unit.flags |= kUnitOutOfPlay;
  // The target and the walked position are given different values, so the check below can tell
  // which of them was saved.
  unit.officerSlots[0]->GetLeadFigure()->targetPoint = {77, 88};
  unit.officerSlots[0]->GetLeadFigure()->position = {70, 80};
  unit.SaveState(state);
  EXPECT_EQ(state.position, (KaisenPoint{77, 88}));
}

// An army unit led by an officer, on the map or taken off it.
class LedMapObject final : public fixtures::GridMapObject {
 public:
  explicit LedMapObject(CBushou* leader) : GridMapObject(Kind::kUnit, 1, {}), leader_(leader) {}
  // Answers from the public flag, so a test can take the object off the map without destroying it.
  bool IsOnMap() const override { return onMap; }
  CBushou* GetLeader() const override { return leader_; }

  bool onMap = true;

 private:
  // Not owned; the officer must outlive this object.
  CBushou* leader_;
};

TEST(KaisenButaiManagerTest, AMapObjectFindsItsCommandersUnitAndGoneObjectsAreForgotten) {
  fixtures::TestWorld world;
  BattleField field;
  ASSERT_TRUE(field.Up());
  CBushou* commander = &world.Bushou(1);
  UnitPlan plan;
  plan.officers = {commander};
  CKaisenButai& unit = field.Place(plan);
  LedMapObject army(commander);
  LedMapObject other(commander);
  unit.armyObject = &army;
  CKaisenButaiManager& manager = field.Manager();
  EXPECT_EQ(manager.FindUnitByMapObject(&army), &unit);
  manager.ParticipantLedger().Append(0, {&army, -1, -1, {0, 0}});
  // Both objects have the same leader, but only the first is tied to the unit, so dropping this
  // one must leave the unit alone.
  manager.ParticipantLedger().Append(2, {&other, 300, 0, {0, 0}});

  other.onMap = false;
  manager.ForgetGoneMapObjects();
  // The object still on the map keeps both its link from the unit and its ledger entry.
  EXPECT_EQ(unit.armyObject, &army);
  EXPECT_EQ(manager.ParticipantLedger().Count(0), 1u);
  EXPECT_EQ(manager.ParticipantLedger().Count(2), 0u);
  army.onMap = false;
  // The unit still points at the army here, as nothing has been forgotten yet; being off the map
  // is enough for the lookup to fail.
  EXPECT_EQ(manager.FindUnitByMapObject(&army), nullptr);
  manager.ForgetGoneMapObjects();
  EXPECT_EQ(unit.armyObject, nullptr);
  EXPECT_EQ(manager.ParticipantLedger().Total(), 0u);
}

TEST(KaisenButaiManagerTest, AHeapTooSmallFailsTheStartAndLeavesNothingTaken) {
  fixtures::CountingAllocator heap(8 * 1024 * 1024);
  // The heap starts to fail at different depths, so the start breaks off with nothing taken or
  // with part of its memory already held.
  for (int failAt : {0, 3, 10, 40}) {
    heap.FailFrom(failAt);
    EXPECT_FALSE(GetUnitManager().Init(&heap)) << failAt;
    // Term must cope with a start that got only partway; the count of live blocks is read after
    // it, not straight after the failed Init.
    GetUnitManager().Term();
    EXPECT_EQ(heap.LiveBlocks(), 0) << failAt;
    EXPECT_EQ(GetUnitManager().GetUnit(0), nullptr);
  }
}

}  // namespace
