// The unit manager's update cycle: a tick only when the clock grants one, nothing between
// ticks once the battle has ticked, the clock of ticks counting in the running state, the
// gauges' rise, a wiped-out side's fade, the colour ring, the ambient loop and the check of
// leaders standing in two units.
#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/test_world.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_stage.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using battle_math::IntVec;
using battle_test::BattleField;
using battle_test::ScopedSceneState;
using battle_test::UnitPlan;

// Positions are integers with 1024 steps to a cell, so 512 in the expectations below is half a
// cell.
constexpr std::int32_t kCycleCell = 1024;

// Puts a battle field with flat terrain under the unit manager. TearDown releases the terrain by
// hand because the manager initialised it with the heap of field_ and with stage_; both are still
// alive then, as members are destroyed only after TearDown returns.
class UpdateCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    ASSERT_EQ(Manager().Terrain().Init(&field_.Heap(), &stage_), 1);
    fixtures::ApplyBattleParams();
    GetHeadlessBattleView().Clear();
  }
  void TearDown() override {
    Manager().Terrain().Release();
    GetHeadlessBattleView().Clear();
  }

  // Places one unit through the field's plan and hands back a reference to it. Tests pass the
  // unit's index explicitly and use it later, for example in GetUnit(2).
  CKaisenButai& Unit(std::int32_t index, std::int32_t side, IntVec at,
                     std::vector<CBushou*> officers) {
    UnitPlan plan;
    plan.index = index;
    plan.side = side;
    plan.at = at;
    // The size has to be read before the officers are moved into the plan on the next line. One
    // officer gives two blocks, three give four.
    plan.blocks = static_cast<std::int32_t>(officers.size()) + 1;
    plan.officers = std::move(officers);
    return field_.Place(plan);
  }
  CKaisenButaiManager& Manager() { return field_.Manager(); }
  static CRecordingBattleView& View() { return GetHeadlessBattleView(); }

  fixtures::TestWorld world_;
  BattleField field_;
  battle_test::FlatBattleStage stage_;
  ScopedSceneState running_;
};

// What a frame may change of a unit and its blocks.
struct UnitState {
  IntVec position, previousPosition, displayPosition;
  std::int32_t troops;
  std::vector<IntVec> blockPositions;
  // The defaulted comparison covers every member and compares the vector element by element, so a
  // block gained or lost counts as a change just as a moved one does.
  friend bool operator==(const UnitState&, const UnitState&) = default;
};

UnitState StateOf(const CKaisenButai& unit) {
  UnitState state{unit.position, unit.previousPosition, unit.displayPosition, unit.troops, {}};
  // Follows the unit's chain of blocks to its end and stores two entries per block, position first
  // and then displayPosition, so two snapshots line up entry by entry.
  for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s)) {
    state.blockPositions.push_back(s->position);
    state.blockPositions.push_back(s->displayPosition);
  }
  return state;
}

TEST_F(UpdateCycleTest, AfterTheFirstTickAFrameBetweenTicksChangesNoUnit) {
  CKaisenButai& unit = Unit(0, 0, {30 * kCycleCell, 30 * kCycleCell}, {&world_.Bushou(1)});
  CKaisenButaiManager& manager = Manager();
  // Before the first tick every frame runs the units' frame work: the shown position moves
  // toward the unit's position.
  unit.previousPosition = {29 * kCycleCell, 30 * kCycleCell};
  EXPECT_EQ(manager.Update(50, nullptr, 3), 0u);
  EXPECT_FALSE(manager.HasTicked());
  // The shown position lies between previousPosition and position in the ratio of phase to step
  // interval. A 50 ms frame against the starting interval of 100 is halfway: 29 cells plus 1024 *
  // 50 / 100 = 512.
  EXPECT_EQ(unit.displayPosition, (IntVec{29 * kCycleCell + 512, 30 * kCycleCell}));

  manager.RequestStep();
  EXPECT_EQ(manager.Update(16, nullptr, 3), 1u);
  EXPECT_TRUE(manager.HasTicked());
  EXPECT_EQ(manager.TickCounter(), 1u);
  // Moving previousPosition would shift the shown position if the units' frame work ran again, so
  // an unchanged snapshot proves that the work was skipped and not merely that it had nothing to
  // do.
  unit.previousPosition = {28 * kCycleCell, 30 * kCycleCell};
  const UnitState before = StateOf(unit);
  const std::uint32_t periodic = manager.periodicCounter;
  // No step is requested for these frames, so each Update must report 0 ticks.
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(manager.Update(16, nullptr, 3), 0u);
  EXPECT_EQ(StateOf(unit), before);
  EXPECT_EQ(manager.TickCounter(), 1u);
  EXPECT_EQ(manager.periodicCounter, periodic);
}

TEST_F(UpdateCycleTest, TheClockOfTicksCountsOnlyWhileTheSceneRuns) {
  CKaisenButaiManager& manager = Manager();
  {
    // The scene is in state 11 only inside this block. When the guard goes out of scope the
    // fixture's running state applies again, which is why only the third Tick moves TickCounter,
    // from 0 to 1, while StepCount has already reached 2.
    const ScopedSceneState opening(11);
    manager.Tick();
    manager.Tick();
  }
  EXPECT_EQ(manager.StepCount(), 2u);
  EXPECT_EQ(manager.TickCounter(), 0u);
  // The periodic work and the queue run on every tick all the same.
  EXPECT_EQ(manager.periodicCounter, 2u);
  manager.Tick();
  EXPECT_EQ(manager.TickCounter(), 1u);
}

TEST_F(UpdateCycleTest, EveryTickRaisesBothGaugesBySaihaiUpWaitToAtMost5000) {
  struct Case {
    std::int32_t wait, start, afterOne, afterTwo;
  };
  // The rise is added first and the sum is then limited: 4998 + 5 = 5003 becomes 5000, while 2500
  // + 7 = 2507 and 2507 + 7 = 2514 pass untouched.
  const Case cases[] = {
      {5, 4998, 5000, 5000},  // reaches the cap and stays there
      {5, 0, 5, 10},
      {5, 6000, 5000, 5000},  // above the cap falls back to it
      {7, 2500, 2507, 2514},
  };
  CKaisenButaiManager& manager = Manager();
  for (const Case& c : cases) {
    // Parameters are applied again for each row, before its first Tick, so that the tick works
    // with this row's wait. Both gauges start equal, so a rise applied to one side only would
    // show.
    fixtures::ApplyBattleParams({.gaugeRiseWait = c.wait});
    manager.sideRecord[0].gauge = c.start;
    manager.sideRecord[1].gauge = c.start;
    manager.Tick();
    EXPECT_EQ(manager.sideRecord[0].gauge, c.afterOne) << c.start;
    EXPECT_EQ(manager.sideRecord[1].gauge, c.afterOne) << c.start;
    manager.Tick();
    EXPECT_EQ(manager.sideRecord[0].gauge, c.afterTwo) << c.start;
    EXPECT_EQ(manager.sideRecord[1].gauge, c.afterTwo) << c.start;
  }
}

TEST_F(UpdateCycleTest, AWipedOutSidesTroopsShrinkByTwoPercentPerTickWhileItsPeakHolds) {
  CKaisenButai& ours = Unit(0, 0, {20 * kCycleCell, 20 * kCycleCell}, {&world_.Bushou(1)});
  Unit(9, 1, {80 * kCycleCell, 80 * kCycleCell}, {&world_.Bushou(2)});
  CKaisenButaiManager& manager = Manager();
  manager.Tick();
  const std::int32_t troops = manager.sideRecord[0].troopsNow;
  const std::int32_t peak = manager.sideRecord[0].troopsPeak;
  ASSERT_EQ(troops, 20000);
  // The side's last unit falls: it no longer counts, whatever troops it keeps.
  ours.flags |= kUnitOutOfPlay;
  std::int32_t expected = troops;
  for (int tick = 0; tick < 5; ++tick) {
    manager.Tick();
    // Integer division drops the fraction on each tick and the next tick starts from the shortened
    // value, so the expectation has to be compounded the same way: 20000, 19600, 19208, 18823
    // (from 18823.84), 18446, 18077.
    expected = expected * 98 / 100;
    EXPECT_EQ(manager.sideRecord[0].troopsNow, expected) << tick;
    EXPECT_EQ(manager.sideRecord[0].troopsPeak, peak) << tick;
    EXPECT_EQ(manager.sideRecord[1].troopsNow, 20000) << tick;
  }
}

TEST_F(UpdateCycleTest, The33rdColourTakesIndex0Again) {
  CKaisenButaiManager& manager = Manager();
  std::vector<std::uint8_t> handed;
  // Each colour carries its call number in x, so reading an entry back tells which call wrote it
  // last.
  for (int i = 0; i < 33; ++i)
    handed.push_back(manager.AllocateColour({float(i), 0.0f, 0.0f, 1.0f}));
  // Index 0 goes to the first call and to the 33rd; a ring of another length would break this
  // count or the two indices checked next.
  EXPECT_EQ(std::count(handed.begin(), handed.end(), 0), 2);
  EXPECT_EQ(handed[31], 31);
  EXPECT_EQ(handed[32], 0);
  EXPECT_EQ(manager.RingColour(0).x, 32.0f);  // the first entry was overwritten
  EXPECT_EQ(manager.RingColour(1).x, 1.0f);
}

TEST_F(UpdateCycleTest, TheAmbientLoopFollowsTheNearerOfTheFightingAndTheMarchingUnits) {
  CKaisenButaiManager& manager = Manager();
  CKaisenButai& near = Unit(0, 0, {20 * kCycleCell, 20 * kCycleCell}, {&world_.Bushou(1)});
  CKaisenButai& far = Unit(1, 0, {90 * kCycleCell, 90 * kCycleCell}, {&world_.Bushou(2)});
  CKaisenButai& hidden = Unit(9, 1, {21 * kCycleCell, 20 * kCycleCell}, {&world_.Bushou(3)});
  // The camera looks at a point ten cells short of the near unit.
  manager.viewTarget = manager.TerrainPoint({10 * kCycleCell, 20 * kCycleCell});
  struct Case {
    const char* what;
    std::int32_t zoom;
    std::uint32_t nearFlags, farFlags, hiddenFlags;
    bool nearMoves, farMoves;
    std::int32_t cue;
  };
  constexpr std::uint32_t kHeard = kUnitShowsCasualties;
  // The near unit stands 10 cells from the camera's target, the far one about 106. Cue 138 stands
  // for fighting, 148 for marching and 0 for silence. With zoom class 0 a unit needs
  // kUnitShowsCasualties to be heard; with class 3 it is heard without the flag. Where one unit
  // fights and the other marches, the smaller distance decides: in the fifth row the fight is far
  // off, so the march wins.
  const Case cases[] = {
      {"nobody heard near in", 0, 0, 0, 0, true, true, 0},
      {"all heard far out", 3, 0, 0, 0, true, false, 148},
      {"the near one marches", 0, kHeard, kHeard, 0, true, false, 148},
      {"the near one fights", 0, kHeard | kUnitInMelee, kHeard, 0, false, true, 138},
      {"the far one fights, the near one marches", 0, kHeard, kHeard | kUnitCollisionOnly, 0, true,
       false, 148},
      {"a concealed enemy is not heard", 0, 0, 0, kHeard | kUnitInMelee | kUnitConcealed, false,
       false, 0},
      {"standing units are silent", 0, kHeard, kHeard, 0, false, false, 0},
  };
  for (const Case& c : cases) {
    manager.viewZoomClass = c.zoom;
    near.flags = kUnitActive | c.nearFlags;
    far.flags = kUnitActive | c.farFlags;
    hidden.flags = kUnitActive | c.hiddenFlags;
    // A unit counts as marching when its previous position differs from its current one; {0, 0} is
    // simply a point where neither unit stands. The concealed unit is held still, so its melee
    // flag alone could make it heard.
    near.previousPosition = c.nearMoves ? IntVec{0, 0} : near.position;
    far.previousPosition = c.farMoves ? IntVec{0, 0} : far.position;
    hidden.previousPosition = hidden.position;
    manager.UpdateAmbientSound();
    // ambientCue is a handle to a playing cue, not the cue's number, so it is translated before
    // the comparison. Handle 0 means no loop and is not looked up.
    EXPECT_EQ(manager.ambientCue != 0 ? View().CueId(manager.ambientCue) : 0, c.cue) << c.what;
  }
  // Every change of cue stopped the one before: at most one loop plays.
  std::int32_t playing = 0;
  for (const auto& cue : View().cues) playing += cue.running ? 1 : 0;
  // The last row is silent, so even the final loop must have been stopped. The view keeps stopped
  // cues in its list, which is why the running flags are summed instead of taking the list's size.
  EXPECT_EQ(playing, 0);
}

TEST_F(UpdateCycleTest, AnAmbientLoopTheCuePlayerRefusesIsTriedAgainAtTheNextFrame) {
  CKaisenButaiManager& manager = Manager();
  CKaisenButai& unit = Unit(0, 0, {20 * kCycleCell, 20 * kCycleCell}, {&world_.Bushou(1)});
  unit.flags |= kUnitShowsCasualties | kUnitInMelee;
  // While the view refuses cues, the manager must keep handle 0. Remembering the loop as started
  // would leave the fight silent, as the next frame would see no reason to try again.
  View().cueNodesFree = false;
  manager.UpdateAmbientSound();
  EXPECT_EQ(manager.ambientCue, 0u);
  View().cueNodesFree = true;
  manager.UpdateAmbientSound();
  ASSERT_NE(manager.ambientCue, 0u);
  EXPECT_EQ(View().CueId(manager.ambientCue), 138);
  // A loop that stopped by itself is replaced.
  View().StopCue(manager.ambientCue);
  // The manager still holds the handle of the stopped loop and the wanted cue is 138 as before, so
  // comparing cue numbers would find nothing to do. The update has to ask whether the loop is
  // still playing.
  manager.UpdateAmbientSound();
  EXPECT_TRUE(View().IsCuePlaying(manager.ambientCue));
  // Two entries are the loop that was stopped and its replacement; the refused attempt left none.
  EXPECT_EQ(View().cues.size(), 2u);
}

TEST_F(UpdateCycleTest, AnAdjutantWhoLeadsAnotherUnitLeavesAndTheNextIsExaminedInHisSlot) {
  CBushou* a = &world_.Bushou(1);
  CBushou* b = &world_.Bushou(2);
  CBushou* c = &world_.Bushou(3);
  CBushou* d = &world_.Bushou(4);
  CKaisenButai& unit = Unit(0, 0, {20 * kCycleCell, 20 * kCycleCell}, {a, b, c});
  Unit(1, 0, {40 * kCycleCell, 20 * kCycleCell}, {b});
  Unit(2, 0, {60 * kCycleCell, 20 * kCycleCell}, {c, d});
  // Removing b moves c into the slot just examined. The search must look at that slot again before
  // going on, or c, who leads the third unit, would be skipped and stay here. Only a, the unit's
  // own leader, is left.
  EXPECT_EQ(Manager().ResolveLeaderConflicts(&unit), &unit);
  EXPECT_EQ(unit.officerCount, 1);
  EXPECT_EQ(unit.SlotOfOfficer(a), 0);
  EXPECT_EQ(unit.SlotOfOfficer(b), kNoSlot);
  EXPECT_EQ(unit.SlotOfOfficer(c), kNoSlot);
  // An adjutant elsewhere (d) is no leader: the third unit keeps him.
  CKaisenButai& third = *Manager().GetUnit(2);
  Manager().ResolveLeaderConflicts(&third);
  EXPECT_EQ(third.officerCount, 2);
  // A null unit is accepted and comes back as null.
  EXPECT_EQ(Manager().ResolveLeaderConflicts(nullptr), nullptr);
}

// The lighting calls the stage received: {lighting id, weather} of each.
std::vector<std::pair<std::int32_t, std::int32_t>> AppliedLighting() {
  std::vector<std::pair<std::int32_t, std::int32_t>> applied;
  // Keeps the order of the calls, so back() is the latest lighting applied and size() shows
  // whether another one was added.
  for (const KaisenStageRecord& call : DefaultKaisenStage().Calls())
    if (call.call == KaisenStageCall::kApplyWeatherAndLighting)
      applied.emplace_back(call.a, call.b);
  return applied;
}

// Adds a known lighting state to the update cycle's fixture. The default stage and the map
// lighting are shared by the whole process and outlive a test, so the stage's call record is
// cleared on both sides of each test and the lighting is put back afterwards.
class LightingDriftTest : public UpdateCycleTest {
 protected:
  void SetUp() override {
    // The base fixture goes first because it brings up the field whose manager is set below;
    // TearDown undoes the two in the opposite order.
    UpdateCycleTest::SetUp();
    DefaultKaisenStage().Clear();
    // Must be read before the next line overwrites it, or TearDown would restore 0.
    savedMapLighting_ = KaisenMapLighting();
    SetKaisenMapLighting(0);
    CKaisenButaiManager& manager = Manager();
    manager.lightPreset = 0;
    manager.timeArg = -1;
    manager.weatherArg = 0;
    manager.eveningFlag = 0;
    manager.weather3Flag = 0;
  }
  void TearDown() override {
    SetKaisenMapLighting(savedMapLighting_);
    DefaultKaisenStage().Clear();
    UpdateCycleTest::TearDown();
  }
  std::int32_t savedMapLighting_ = 0;
  // Ticks until the clock of ticks reads `tick`.
  void TickTo(std::uint32_t tick) {
    while (Manager().TickCounter() < tick) Manager().Tick();
  }
};

TEST_F(LightingDriftTest, TheFirstTickSetsTheLightingUpAndAChangeIsFirstConsideredAtTick600) {
  CKaisenButaiManager& manager = Manager();
  manager.lightPreset = 1;
  manager.timeArg = 2;  // the placement's fixed time: the drift's only candidate
  manager.weatherArg = 1;
  manager.Tick();
  EXPECT_EQ(AppliedLighting(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{6, 1}}));
  EXPECT_EQ(DefaultKaisenStage().Count(KaisenStageCall::kUpdateEnvironmentTime), 1u);
  EXPECT_EQ(KaisenMapLighting(), 6);
  // TickTo stops as soon as the counter reads 600. The work of ticks 0 to 599 is then done and
  // that of tick 600 is not, so nothing may have changed yet.
  TickTo(600);
  EXPECT_EQ(manager.lightPreset, 1);
  EXPECT_EQ(AppliedLighting().size(), 1u);
  EXPECT_EQ(manager.skyEffect, 0u);
  // Tick 600 (the drift runs before the clock moves on).
  manager.Tick();
  EXPECT_EQ(manager.lightPreset, 2);
  EXPECT_EQ(AppliedLighting().back(), (std::pair<std::int32_t, std::int32_t>{7, 1}));
  ASSERT_NE(manager.skyEffect, 0u);
  EXPECT_EQ(View().EffectId(manager.skyEffect), 117);
  ASSERT_NE(manager.weatherCue, 0u);
  EXPECT_EQ(View().CueId(manager.weatherCue), 147);
  // In the evening, preset 3 with the map's weather (argument 4: the ground's weather).
  const BattleViewHandle rain = manager.weatherCue;
  manager.timeArg = 3;
  manager.eveningFlag = 1;
  manager.weatherArg = 4;
  // Stopping at 1201 instead of 1200 includes the work of tick 1200.
  TickTo(1201);
  EXPECT_EQ(manager.lightPreset, 3);
  EXPECT_EQ(AppliedLighting().back(),
            (std::pair<std::int32_t, std::int32_t>{13, manager.field.Weather()}));
  EXPECT_EQ(View().EffectId(manager.skyEffect), 118);
  // The handle was copied before the change because the manager's own field reads 0 afterwards,
  // which alone would not show that the old loop was really stopped.
  EXPECT_FALSE(View().IsCuePlaying(rain));
  EXPECT_EQ(manager.weatherCue, 0u);
}

TEST_F(LightingDriftTest, ALightingPlacementAppliedIsNotAppliedAgainButItsSkyStarts) {
  CKaisenButaiManager& manager = Manager();
  manager.lightPreset = 2;
  // The map already has the lighting that preset 2 asks for outside the evening, so the first tick
  // has no call to make to the stage. The sky effect and its sound are separate from that and must
  // start all the same.
  SetKaisenMapLighting(KaisenPresetLighting(2, false));
  manager.Tick();
  EXPECT_TRUE(AppliedLighting().empty());
  EXPECT_EQ(View().EffectId(manager.skyEffect), 117);
  EXPECT_EQ(View().CueId(manager.weatherCue), 147);
}

TEST_F(LightingDriftTest, FromPreset0TheDriftKeepsPreset0WhateverTheDraw) {
  CKaisenButaiManager& manager = Manager();
  manager.lightPreset = 0;
  TickTo(600);
  // Drops what the ticks up to here recorded, so the empty list expected at the end speaks for the
  // drift alone.
  DefaultKaisenStage().Clear();
  // Tick 600 with many keys: a draw below 70 takes preset 0 and 30 is never above a draw
  // of 70 or more.
  for (std::int32_t troops = 0; troops < 200; ++troops) {
    manager.sideRecord[0].troopsNow = troops * 97;
    manager.sideRecord[1].troopsNow = troops * 31;
    // Called directly and not through Tick, so the counter stays at 600 and each pass is another
    // draw for the same tick. The troop totals are part of the draw's key, and changing them is
    // what varies the result.
    manager.UpdateLightingDrift();
    EXPECT_EQ(manager.lightPreset, 0) << troops;
  }
  EXPECT_TRUE(AppliedLighting().empty());
}

}  // namespace
