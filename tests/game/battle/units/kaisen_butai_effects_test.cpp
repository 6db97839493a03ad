// Battle unit effects, tactics and panic: the effect list's timers and sums, the stats
// derived from them, the instant kinds' start actions, the use of a tactic with its
// refusals, and the confusion that ends in panic.
#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/test_world.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/core/param_table.h"
#include "game/world/sim_presentation.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/game/battle/units/tactic_test_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using battle_math::IntVec;
using battle_test::BattleField;
using battle_test::MakeTactic;
using battle_test::UnitPlan;

// Exercises a battle unit's effect list through a headless battle field. Tests queue entries with
// AddEffect, start them with TickEffects and read the outcome in the unit's stats, flags,
// waypoints or panic time. TickEffects(false) starts entries without moving their timers on, while
// TickEffects(true) also counts one update. Tactic tests reach the same list through UseTactic or
// ApplyTactic and also watch the side's gauge. Panic tests link two units by a contact and call
// UpdatePanicAndFormation. Parameters, gauges and the recording view are shared state, so the
// fixture resets them around a test.
constexpr std::uint16_t kFresh = 0xFFFF;

// The entry is filled by position, so this order must follow the fields of KaisenEffectEntry. The
// default source 0 is also a valid unit index; tests that depend on who caused an effect pass the
// index themselves.
KaisenEffectEntry Node(std::uint16_t kind, std::uint16_t duration, std::uint8_t level,
                       std::uint8_t source = 0) {
  return {kind, kFresh, duration, level, source};
}

class KaisenButaiEffectsTest : public ::testing::Test {
 protected:
  // The field must be up before Gauge() reaches into its manager. A gauge of 5000 pays for the
  // fixture's 1000-point tactic several times over, so a refusal in a test comes from what that
  // test sets.
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    fixtures::ApplyBattleParams();
    battle_test::SetEffectClasses();
    View().Clear();
    Gauge(0) = Gauge(1) = 5000;
  }
  // The battle parameters outlive a test: the panic test applies its own panicTimeBase, and
  // without this second call the changed value would reach whichever test runs next.
  void TearDown() override {
    fixtures::ApplyBattleParams();
    View().Clear();
  }

  static CRecordingBattleView& View() { return GetHeadlessBattleView(); }
  // Returns a reference into the manager's side record, so tests use it both to set a gauge and to
  // read what a tactic left. The side is used directly as an index and must be 0 or 1.
  std::int32_t& Gauge(std::int32_t side) {
    return field_.Manager().sideRecord[static_cast<std::size_t>(side)].gauge;
  }
  // Overwrites the bases the placement gave with round numbers, so that a percentage can be read
  // straight off a result: a 30 % gain on 1000 is 1300. Without officers the unit has no officer
  // slot to use a tactic from. Positions are in 1024ths of a cell.
  CKaisenButai& Place(std::int32_t index, std::int32_t side, IntVec at,
                      std::vector<CBushou*> officers = {}) {
    UnitPlan plan;
    plan.index = index;
    plan.side = side;
    plan.at = at;
    plan.officers = std::move(officers);
    CKaisenButai& unit = field_.Place(plan);
    unit.combatBase = unit.defenceBase = 1000;
    unit.mobilityBase = 400;
    // The bases do not act by themselves; attack, defence and mobility pick them up here.
    unit.ComputeCurrentStats();
    return unit;
  }
  CKaisenButai& Leader(std::int32_t index, std::int32_t side, IntVec at, std::int32_t officerId) {
    return Place(index, side, at, {&world_.Bushou(officerId)});
  }
  // Puts `other` in the unit's engaged list with the contact flag (1 melee, 0 collision).
  static void Engage(CKaisenButai& unit, CKaisenButai& other, std::int32_t flag) {
    // contacts[2] is the list from which UpdatePanicAndFormation takes the units to confuse. A
    // failed assertion returns from this helper alone, not from the test that called it.
    auto* node = unit.contacts[2].Take(true);
    ASSERT_NE(node, nullptr);
    node->payload = {&other, 0, 1024, flag, 0};
  }

  fixtures::TestWorld world_;
  BattleField field_;
};

// ---- effect list and stats

TEST_F(KaisenButaiEffectsTest, TheStatsFollowTheLargestLevelsOfTheActiveKinds) {
  // Within one kind the largest level counts, not the sum: attack up 20 and 30 give 1000 + 300 =
  // 1300, not 1500. Opposite kinds are then set against each other, so a further attack down 50
  // gives 1000 + 300 - 500 = 800.
  struct Case {
    const char* what;
    std::vector<KaisenEffectEntry> nodes;
    std::int32_t attack, defence, mobility, speed, area;
  };
  const Case cases[] = {
      {"no effects", {}, 1000, 1000, 400, 100, 100},
      {"attack up 20 and 30", {Node(2, 10, 20), Node(2, 10, 30)}, 1300, 1000, 400, 100, 100},
      {"and attack down 50",
       {Node(2, 10, 20), Node(2, 10, 30), Node(3, 10, 50)},
       800,
       1000,
       400,
       100,
       100},
      {"attack down 150 stops at 0", {Node(3, 10, 150)}, 0, 1000, 400, 100, 100},
      {"defence from the combat base",
       {Node(4, 10, 10), Node(5, 10, 30)},
       1000,
       800,
       400,
       100,
       100},
      {"mobility", {Node(6, 10, 25)}, 1000, 1000, 500, 100, 100},
      {"speed up and down", {Node(0, 10, 50), Node(1, 10, 20)}, 1000, 1000, 400, 130, 100},
      {"area up", {Node(25, 10, 40)}, 1000, 1000, 400, 100, 140},
  };
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const KaisenEffectEntry& node : c.nodes) ASSERT_TRUE(unit.AddEffect(node));
    // Starts the queued entries without using up any of their duration. The stats still show the
    // old levels until ComputeCurrentStats runs.
    unit.TickEffects(false);
    unit.ComputeCurrentStats();
    EXPECT_EQ(unit.attack, c.attack);
    EXPECT_EQ(unit.defence, c.defence);
    EXPECT_EQ(unit.mobility, c.mobility);
    EXPECT_EQ(unit.speedPercent, c.speed);
    EXPECT_EQ(unit.areaPercent, c.area);
    // Emptying the list does not touch the per-kind sums kept in the unit. SumEffects brings them
    // in line with the empty list, so the next row starts without this row's levels.
    unit.effects.Clear();
    unit.SumEffects();
  }
}

// Kinds run from 0 to 31. A refused entry must leave the list as it was, which is why the total is
// checked after both refusals.
TEST_F(KaisenButaiEffectsTest, KindThirtyTwoAndAFullListAreDropped) {
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  EXPECT_FALSE(unit.AddEffect(Node(32, 10, 5)));
  EXPECT_EQ(unit.effects.Total(), 0u);
  // Spreading the entries over all 32 kinds shows that the limit is on the whole list: kind 2 is
  // refused afterwards although it holds just a small share of the nodes.
  for (std::uint32_t i = 0; i < kEffectNodes; ++i)
    ASSERT_TRUE(unit.AddEffect(Node(static_cast<std::uint16_t>(i % 32), 10, 5)));
  EXPECT_FALSE(unit.AddEffect(Node(2, 10, 5)));
  EXPECT_EQ(unit.effects.Total(), kEffectNodes);
}

// An effect of duration 0 still runs its start action before it goes. The cleared waypoint shows
// that for kind 12, whose own duration of 50 does not keep it in the list.
TEST_F(KaisenButaiEffectsTest, ADurationZeroEffectStartsAndEndsInOneTick) {
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  // Gives the stop something to clear; with an empty waypoint list the last check would pass
  // without it.
  unit.AddWaypointPoint({30 * 1024, 20 * 1024});
  ASSERT_TRUE(unit.AddEffect(Node(2, 0, 40)));
  ASSERT_TRUE(unit.AddEffect(Node(12, 50, 1)));  // a stop: its start makes its duration 0
  unit.TickEffects(true);
  EXPECT_EQ(unit.effects.Total(), 0u);
  EXPECT_FALSE(unit.IsEffectActive(2));
  EXPECT_FALSE(unit.IsEffectActive(12));
  EXPECT_EQ(unit.waypoints.Count(), 0u);
}

TEST_F(KaisenButaiEffectsTest, AKindKeepsItsTotalWhileSomeOfItsNodesExpire) {
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  ASSERT_TRUE(unit.AddEffect(Node(4, 3, 10)));
  ASSERT_TRUE(unit.AddEffect(Node(4, 6, 30)));
  // An entry that was added but not yet ticked does not count as active: its kind reports level -1
  // and a remaining ratio of 0.
  EXPECT_EQ(unit.EffectLevel(4), -1);
  EXPECT_FLOAT_EQ(unit.EffectRemainingRatio(4), 0.0f);
  unit.TickEffects(true);
  // The total is the sum over both nodes, 3 + 6 = 9, and after one update each node has run 1,
  // which makes 2. The level takes the larger node, 30.
  EXPECT_EQ(unit.effectTotal[4], 9);
  EXPECT_EQ(unit.effectElapsed[4], 2);
  EXPECT_EQ(unit.EffectLevel(4), 30);
  unit.TickEffects(true);
  unit.TickEffects(true);  // the 3-update node ends
  EXPECT_EQ(unit.effects.Count(4), 1u);
  // The ended node stays in the sums at its full length, so the ratio does not jump when it
  // leaves: elapsed is 3 + 3 = 6 of 9, and (9 - 6) / 9 leaves one third.
  EXPECT_EQ(unit.effectTotal[4], 9);
  EXPECT_EQ(unit.effectElapsed[4], 6);
  EXPECT_NEAR(unit.EffectRemainingRatio(4), 1.0f / 3.0f, 1e-6f);
  // Brings the longer node to 5 of its 6 updates, the last point at which the kind is still
  // active.
  for (int i = 0; i < 2; ++i) unit.TickEffects(true);
  EXPECT_TRUE(unit.IsEffectActive(4));
  unit.TickEffects(true);  // the 6-update node ends
  EXPECT_FALSE(unit.IsEffectActive(4));
  EXPECT_EQ(unit.EffectLevel(4), -1);
}

TEST_F(KaisenButaiEffectsTest, AnAdvancingTickRunsTheTacticHoldsAndCountdownsDownToZero) {
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  unit.tacticHolds[0] = 2;
  unit.tacticHolds[2] = 1;
  unit.specialCountdowns[0] = 1;
  unit.specialCountdowns[1] = 3;
  // A tick that does not advance leaves holds and countdowns alone. The two advancing ticks after
  // it take 2 to 0 and 3 to 1, while the values that began at 1 stop at 0 and do not go negative.
  unit.TickEffects(false);
  EXPECT_EQ(unit.tacticHolds[0], 2);
  unit.TickEffects(true);
  unit.TickEffects(true);
  EXPECT_EQ(unit.tacticHolds[0], 0);
  EXPECT_EQ(unit.tacticHolds[2], 0);
  EXPECT_EQ(unit.specialCountdowns[0], 0);
  EXPECT_EQ(unit.specialCountdowns[1], 1);
}

// ---- start actions

TEST_F(KaisenButaiEffectsTest, EndPanicClearsThePanicTime) {
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  unit.panicTime = 100;
  ASSERT_TRUE(unit.AddEffect(Node(26, 30, 1)));
  // A non-advancing tick is enough, because the work is done when the effect starts. The node is
  // dropped at once in spite of its duration of 30.
  unit.TickEffects(false);
  EXPECT_EQ(unit.panicTime, 0);
  EXPECT_EQ(unit.effects.Count(26), 0u);
}

TEST_F(KaisenButaiEffectsTest, TurningAttacksTheNearestFriendUntilItsLastNodeEnds) {
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& near = Place(1, 0, {26 * 1024, 20 * 1024});
  Place(2, 0, {40 * 1024, 20 * 1024});
  // Set beforehand so that the later check proves the turning cleared the hold mode, not that it
  // was never there.
  unit.flags |= kUnitHold1;
  // With a duration of 2 the first advancing tick starts the effect and leaves it running, and the
  // second ends it. The turned flag must follow the node in both steps.
  ASSERT_TRUE(unit.AddEffect(Node(27, 2, 1)));
  unit.TickEffects(true);
  EXPECT_NE(unit.flags & kUnitTurned, 0u);
  ASSERT_EQ(unit.waypoints.Count(), 1u);
  EXPECT_EQ(unit.waypoints.Head()->payload.targetUnit, &near);
  EXPECT_EQ(unit.flags & (kUnitHold1 | kUnitHold2), 0u);  // hold mode 0 at once
  unit.TickEffects(true);
  EXPECT_EQ(unit.flags & kUnitTurned, 0u);
}

TEST_F(KaisenButaiEffectsTest, AttackTheUserTargetsTheSourceUnitInHoldModeOne) {
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& user = Place(9, 1, {40 * 1024, 20 * 1024});
  // The last argument is the source's unit index, 9, which is how the effect finds the unit to
  // attack. The target therefore has to be placed under that same index.
  ASSERT_TRUE(unit.AddEffect(Node(13, 30, 1, 9)));
  unit.TickEffects(false);
  ASSERT_EQ(unit.waypoints.Count(), 1u);
  EXPECT_EQ(unit.waypoints.Head()->payload.targetUnit, &user);
  EXPECT_NE(unit.flags & kUnitHold1, 0u);
  EXPECT_EQ(unit.effects.Count(13), 0u);

  // A turned unit keeps attacking the friend it turned on.
  CKaisenButai& turned = Place(1, 0, {20 * 1024, 30 * 1024});
  ASSERT_TRUE(turned.AddEffect(Node(27, 100, 1)));
  turned.TickEffects(false);
  ASSERT_EQ(turned.waypoints.Count(), 1u);
  ASSERT_EQ(turned.waypoints.Head()->payload.targetUnit, &unit);
  // The turned unit receives the same order as the first one. Its waypoint must still name the
  // friend, and it must not enter hold mode 1 either, so the order is dropped as a whole.
  ASSERT_TRUE(turned.AddEffect(Node(13, 30, 1, 9)));
  turned.TickEffects(false);
  ASSERT_EQ(turned.waypoints.Count(), 1u);
  EXPECT_EQ(turned.waypoints.Head()->payload.targetUnit, &unit);
  EXPECT_EQ(turned.flags & kUnitHold1, 0u);
}

TEST_F(KaisenButaiEffectsTest, AForcedTargetIsTheNearestEnemyOtherThanTheCurrentOne) {
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& nearest = Place(9, 1, {28 * 1024, 20 * 1024});
  CKaisenButai& next = Place(10, 1, {34 * 1024, 20 * 1024});
  // Makes the closest enemy, 8 cells away, the current target. The forced choice has to skip it
  // and settle on the one at 14 cells.
  unit.AddWaypointUnit(&nearest);
  ASSERT_TRUE(unit.AddEffect(Node(10, 30, 1)));
  unit.TickEffects(false);
  ASSERT_EQ(unit.waypoints.Count(), 1u);
  EXPECT_EQ(unit.waypoints.Head()->payload.targetUnit, &next);

  // A concealed enemy is chased as the point where it shows when a tick has drawn it: the
  // frames between ticks, which move its display only while a view draws, change nothing.
  CKaisenButai& hunter = Place(1, 0, {20 * 1024, 40 * 1024});
  CKaisenButai& hidden = Place(11, 1, {20 * 1024, 46 * 1024});
  hidden.flags |= kUnitConcealed;
  hidden.homePoint = hidden.previousPosition = {20 * 1024, 45 * 1024};
  // Lies 300 units off the previous position, so the last check can tell which of the two the
  // waypoint was built from.
  hidden.displayPosition = {20 * 1024, 45 * 1024 + 300};
  ASSERT_TRUE(hunter.AddEffect(Node(10, 30, 1)));
  hunter.TickEffects(false);
  ASSERT_EQ(hunter.waypoints.Count(), 1u);
  EXPECT_EQ(hunter.waypoints.Head()->payload.targetUnit, nullptr);
  EXPECT_EQ(hunter.waypoints.Head()->payload.point, hidden.previousPosition);
}

TEST_F(KaisenButaiEffectsTest, CleansingRemovesUpToItsLevelOfTheLosses) {
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  // Mixes four losses (1, 3, 5, 27) with one gain (2). Cleansing at level 9 may take up to nine,
  // so a gain that survives was spared for its class and not because the count ran out.
  for (std::uint16_t kind : {1, 3, 5, 2, 27}) ASSERT_TRUE(unit.AddEffect(Node(kind, 50, 10)));
  unit.TickEffects(false);
  ASSERT_NE(unit.flags & kUnitTurned, 0u);
  // Level 9 removes every loss (1, 3, 5, 27) and leaves the gain.
  ASSERT_TRUE(unit.AddEffect(Node(23, 10, 9, 4)));
  unit.TickEffects(false);
  for (std::uint32_t kind : {1u, 3u, 5u, 27u}) EXPECT_FALSE(unit.IsEffectActive(kind)) << kind;
  EXPECT_TRUE(unit.IsEffectActive(2));
  EXPECT_EQ(unit.flags & kUnitTurned, 0u);

  // Dispelling at level 1 removes one gain, drawn by the source and the unit: the same one
  // in a second run.
  CKaisenButai& target = Place(1, 0, {20 * 1024, 40 * 1024});
  std::vector<std::uint32_t> removed;
  for (int run = 0; run < 2; ++run) {
    // Both runs start from the same four gains with the same source and unit, so the draw has the
    // same input. The clearing at the end of the loop is what makes the second run a true repeat.
    for (std::uint16_t kind : {0, 2, 4, 6}) ASSERT_TRUE(target.AddEffect(Node(kind, 50, 10)));
    target.TickEffects(false);
    ASSERT_TRUE(target.AddEffect(Node(24, 10, 1, 7)));
    target.TickEffects(false);
    for (std::uint32_t kind : {0u, 2u, 4u, 6u})
      if (!target.IsEffectActive(kind)) removed.push_back(kind);
    target.effects.Clear();
    target.SumEffects();
  }
  // The two checks work together: two removals in all, both of the same kind, can only mean one
  // removal per run, since a single run lists a kind at most once.
  ASSERT_EQ(removed.size(), 2u);
  EXPECT_EQ(removed[0], removed[1]);
}

// ---- tactics

class KaisenButaiTacticTest : public KaisenButaiEffectsTest {
 protected:
  // The effect entries read kind, duration, filter, level. Filter 0 is the user, 1 its own side
  // and 2 the enemy. The base SetUp goes first and prepares the field, the parameters and the
  // gauges.
  void SetUp() override {
    KaisenButaiEffectsTest::SetUp();
    // Tactic 5: attack up 20 for the own side near the user, attack down 30 for the
    // enemies near it, speed up 10 for the user (filter 0); cost 1,000.
    tactic5_ = &MakeTactic({.id = 5,
                            .type = 1,
                            .condition = 0,
                            .target = 2,
                            .cost = 1000,
                            .effects = {{2, 1000, 1, 20}, {3, 2000, 2, 30}, {0, 500, 0, 10}}});
    // Officer 1 gets the tactic by pointer, so later SetBasics and SetEffect calls on tactic5_
    // change what a unit led by this officer can use.
    world_.Bushou(1).senpouList.push_back(tactic5_);
  }
  CSenpou* tactic5_ = nullptr;
};

TEST_F(KaisenButaiTacticTest, TheRefusalsOfATactic) {
  struct Case {
    const char* what;
    std::int32_t slot;
    std::int32_t gauge;
    std::int32_t hold;
    std::uint32_t extraFlags;
    bool panicCondition;
    std::int32_t result, reason;
  };
  // Reason 1 stands for a gauge that is too low and reason 5 for the other refusals in this table.
  // The cost must be strictly below the gauge: 1001 pays for 1000, but 1000 does not.
  const Case cases[] = {
      {"usable", 0, 1001, 0, 0, false, 1, 0},
      {"a cost equal to the gauge", 0, 1000, 0, 0, false, 0, 1},
      {"a tactic hold", 0, 5000, 2, 0, false, 0, 5},
      {"a slot past the officers", 1, 5000, 0, 0, false, 0, 5},
      {"off the field", 0, 5000, 0, kUnitOffField, false, 0, 5},
      {"out of play", 0, 5000, 0, kUnitOutOfPlay, false, 0, 5},
      {"a failing condition", 0, 5000, 0, 0, true, 0, 5},
  };
  CKaisenButai& unit = Leader(0, 0, {20 * 1024, 20 * 1024}, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gauge(0) = c.gauge;
    unit.tacticHolds[0] = c.hold;
    // Assigns the whole flag word, so the off-field or out-of-play bit of the row before is gone.
    unit.flags = kUnitActive | c.extraFlags;
    // Writes the shared tactic again for each row, because the last row swaps in condition 3,
    // which this unit does not meet.
    tactic5_->SetBasics(c.panicCondition ? 3 : 0, 1, 255, 2, 1000, 100);
    // Starts at a value no row expects, so a reason of 0 has to be written by the call itself.
    std::int32_t reason = -1;
    EXPECT_EQ(unit.CanUseTactic(c.slot, nullptr, &reason), c.result);
    EXPECT_EQ(reason, c.reason);
    // Naming the tactic instead of letting the slot choose it must lead to the same answer, and
    // the reason pointer may be null.
    EXPECT_EQ(unit.CanUseTactic(c.slot, tactic5_, nullptr), c.result);
  }
}

TEST_F(KaisenButaiTacticTest, ABlockWithoutFiguresOrAnOfficerWithoutTacticCannotUseOne) {
  CKaisenButai& unit = Leader(0, 0, {20 * 1024, 20 * 1024}, 1);
  CKaisenSubUnit* block = unit.OfficerSlot(0);
  // RemoveFigure returns 0 once nothing is left to take, so the loop leaves the officer's block in
  // place but without figures.
  while (block->RemoveFigure(false) != 0) {}
  std::int32_t reason = 0;
  EXPECT_EQ(unit.CanUseTactic(0, nullptr, &reason), 0);
  EXPECT_EQ(reason, 5);

  CKaisenButai& plain = Leader(1, 0, {20 * 1024, 40 * 1024}, 2);  // officer 2 knows none
  EXPECT_EQ(plain.CanUseTactic(0, nullptr, &reason), 0);
  EXPECT_EQ(reason, 5);
}

TEST_F(KaisenButaiTacticTest, UsingATacticPutsItsEffectsOnItsTargetsAndSpendsTheGauge) {
  CKaisenButai& user = Leader(0, 0, {20 * 1024, 20 * 1024}, 1);
  CKaisenButai& friendUnit = Place(1, 0, {24 * 1024, 20 * 1024});
  CKaisenButai& enemy = Place(9, 1, {25 * 1024, 22 * 1024});
  CKaisenButai& farEnemy = Place(10, 1, {80 * 1024, 80 * 1024});
  // Enough for one use and not for two: 1500 - 1000 leaves 500, and the second call below is
  // refused.
  Gauge(0) = 1500;
  // The checks that follow read attack and speed with no tick or recompute in between, so using a
  // tactic must itself start the effects and refresh the stats of the units it hits.
  user.UseTactic(0, nullptr);

  EXPECT_EQ(Gauge(0), 500);
  ASSERT_EQ(View().tacticNames.size(), 1u);
  EXPECT_EQ(View().tacticNames[0].block, user.OfficerSlot(0)->id);
  EXPECT_EQ(View().tacticNames[0].tacticId, 5);
  EXPECT_EQ(View().effectCues, std::vector<std::int32_t>{142});

  // The user is a friend near itself: attack up and its own speed up.
  EXPECT_EQ(user.attack, 1200);
  EXPECT_EQ(user.speedPercent, 110);
  EXPECT_EQ(friendUnit.attack, 1200);
  EXPECT_EQ(friendUnit.speedPercent, 100);
  EXPECT_EQ(enemy.attack, 700);
  // This unit stands about 85 cells from the user, outside the tactic's area. It keeps its attack
  // and gets no marker, which stays at -1.
  EXPECT_EQ(farEnemy.attack, 1000);
  EXPECT_EQ(friendUnit.pendingMarkerEffect, 106);
  EXPECT_EQ(enemy.pendingMarkerEffect, 108);
  EXPECT_EQ(farEnemy.pendingMarkerEffect, -1);
  // Durations: 1000 x 3000 / 100 / 100 = 300 full updates, with the source's index.
  ASSERT_EQ(friendUnit.effects.Count(2), 1u);
  EXPECT_EQ(friendUnit.effects.Head(2)->payload.duration, 300);
  EXPECT_EQ(friendUnit.effects.Head(2)->payload.sourceUnit, 0);
  // Worked out like the friend's 300: 2000 x 3000 / 100 / 100 = 600.
  EXPECT_EQ(enemy.effects.Head(3)->payload.duration, 600);

  // Now the gauge is short.
  View().Clear();
  user.UseTactic(0, nullptr);
  EXPECT_TRUE(View().tacticNames.empty());
  EXPECT_EQ(Gauge(0), 500);
}

TEST_F(KaisenButaiTacticTest, AnEntryOfKindThirtyTwoIsDroppedAndAnUnknownFilterTakesEveryTarget) {
  const CSenpou& tactic = MakeTactic(
      {.id = 9, .type = 0, .target = 2, .effects = {{32, 1000, 1, 5}, {4, 1000, 3, 15}}});
  CKaisenButai& user = Leader(0, 0, {20 * 1024, 20 * 1024}, 1);
  CKaisenButai& enemy = Place(9, 1, {24 * 1024, 20 * 1024});
  // ApplyTactic is called directly, so the officer need not know tactic 9 and no refusal comes
  // into play. Filter 3 matches none of the known ones and reaches both sides: 1000 + 15 % = 1150
  // for user and enemy.
  user.ApplyTactic(tactic);
  for (CKaisenButai* unit : {&user, &enemy}) {
    EXPECT_EQ(unit->defence, 1150);
    EXPECT_EQ(unit->effects.Total(), 1u);
    EXPECT_EQ(unit->pendingMarkerEffect, 108);
  }
}

// Types 1 and 2 have cues of their own; the other types listed fall back to 141.
TEST_F(KaisenButaiTacticTest, TheTacticTypeChoosesTheCue) {
  const std::pair<std::int8_t, std::int32_t> cases[] = {{0, 141}, {1, 142}, {2, 143},
                                                        {3, 141}, {4, 141}, {5, 141}};
  CKaisenButai& user = Leader(0, 0, {20 * 1024, 20 * 1024}, 1);
  for (const auto& [type, cue] : cases) {
    View().Clear();
    tactic5_->SetBasics(0, type, 255, 0, 0, 100);
    user.ApplyTactic(*tactic5_);
    // The braces widen the 8-bit type to int; streamed as it is, it would print as a character.
    EXPECT_EQ(View().effectCues, std::vector<std::int32_t>{cue}) << int{type};
  }
}

TEST_F(KaisenButaiTacticTest, AConcealedSideOneUnitUsesItsTacticUnseen) {
  CKaisenButai& user = Leader(9, 1, {20 * 1024, 20 * 1024}, 1);
  // Concealment hides the tactic's name from the view and nothing else: side 1 still pays, 5000 -
  // 1000 = 4000, and the attack still rises to 1200.
  user.flags |= kUnitConcealed;
  user.UseTactic(0, nullptr);
  EXPECT_TRUE(View().tacticNames.empty());
  EXPECT_EQ(Gauge(1), 4000);
  EXPECT_EQ(user.attack, 1200);
}

TEST_F(KaisenButaiTacticTest, TheSpecialTacticsRefusals) {
  MakeTactic({.id = 68, .type = 4, .target = 0, .cost = 2000, .effects = {{8, 1000, 0, 1}}});
  MakeTactic({.id = 69, .type = 5, .target = 0, .cost = 3000, .effects = {{9, 1000, 0, 1}}});
  struct Case {
    const char* what;
    std::int32_t tactic;
    std::int32_t gauge;
    std::int32_t light;
    std::uint32_t flags;
    bool seesInDark;
    std::int32_t countdown;
    std::int32_t result, reason;
  };
  // Tactic 68 needs flag A, dry ground and a light preset other than 3; tactic 69 needs flag B and
  // is stopped by preset 2 unless effect 28 is active. Reasons 2 and 3 are the light refusals, 4
  // is water, 1 the gauge and 5 the rest.
  const Case cases[] = {
      {"68 usable", 68, 2001, 0, kUnitFlagA, false, 0, 1, 0},
      {"68 cost equal to the gauge", 68, 2000, 0, kUnitFlagA, false, 0, 0, 1},
      {"68 in preset 3", 68, 5000, 3, kUnitFlagA, false, 0, 0, 3},
      {"68 in preset 2", 68, 5000, 2, kUnitFlagA, false, 0, 1, 0},
      {"68 from water", 68, 5000, 0, kUnitFlagA | kUnitInWater, false, 0, 0, 4},
      {"68 without flag A", 68, 5000, 0, kUnitFlagB, false, 0, 0, 5},
      {"68 counting down", 68, 5000, 0, kUnitFlagA, false, 3, 0, 5},
      {"69 usable", 69, 3001, 3, kUnitFlagB, false, 0, 1, 0},
      {"69 in preset 2", 69, 5000, 2, kUnitFlagB, false, 0, 0, 2},
      {"69 in preset 2 with effect 28", 69, 5000, 2, kUnitFlagB, true, 0, 1, 0},
      {"69 without flag B", 69, 5000, 0, kUnitFlagA, false, 0, 0, 5},
  };
  CKaisenButai& unit = Leader(0, 0, {20 * 1024, 20 * 1024}, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gauge(0) = c.gauge;
    field_.Manager().lightPreset = c.light;
    unit.flags = kUnitActive | c.flags;
    unit.specialCountdowns[0] = unit.specialCountdowns[1] = 0;
    // Countdown 0 belongs to tactic 68 and countdown 1 to tactic 69. Both are zeroed first so that
    // a row sets just its own.
    unit.specialCountdowns[c.tactic == 68 ? 0 : 1] = c.countdown;
    if (c.seesInDark) {
      ASSERT_TRUE(unit.AddEffect(Node(28, 100, 1)));
      unit.TickEffects(false);
    }
    std::int32_t reason = -1;
    const std::int32_t result =
        c.tactic == 68 ? unit.CanUseTactic68(&reason) : unit.CanUseTactic69(&reason);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(reason, c.reason);
    unit.effects.Clear();
    unit.SumEffects();
  }
  // The costs are asked of the class, not of a unit, and match the ones given to the two tactics
  // above.
  EXPECT_EQ(CKaisenButai::SpecialTacticCost68(), 2000);
  EXPECT_EQ(CKaisenButai::SpecialTacticCost69(), 3000);
}

TEST_F(KaisenButaiTacticTest, TheSpecialTacticsOfferTheirSpeechToTheLeaderBlock) {
  const CSenpou& t68 = MakeTactic({.id = 68, .type = 4, .cost = 700, .effects = {{8, 1000, 0, 1}}});
  const CSenpou& t69 = MakeTactic({.id = 69, .type = 5, .cost = 300, .effects = {{9, 1000, 0, 1}}});
  struct Case {
    const CSenpou* tactic;
    std::uint8_t speech;
    std::int32_t gaugeLeft;
  };
  // A null tactic falls back to the one in the officer's slot, tactic 5 at cost 1000, which leaves
  // 4000 and keeps the block silent. The special ones leave 5000 - 700 and 5000 - 300 and set a
  // speech state.
  const Case cases[] = {{&t68, 2, 4300}, {&t69, 1, 4700}, {nullptr, kSilentSpeech, 4000}};
  CKaisenButai& unit = Leader(0, 0, {20 * 1024, 20 * 1024}, 1);
  CKaisenSubUnit* block = unit.OfficerSlot(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tactic != nullptr ? c.tactic->GetIndex() : 5);
    Gauge(0) = 5000;
    block->speechState = kSilentSpeech;
    // A non-zero start lets the check for 0 prove that using a tactic resets the countdown, also
    // when no speech follows.
    block->speechCountdown = 9;
    unit.UseTactic(0, c.tactic);
    EXPECT_EQ(block->speechCountdown, 0);
    EXPECT_EQ(block->speechState, c.speech);
    EXPECT_EQ(Gauge(0), c.gaugeLeft);
  }
}

TEST_F(KaisenButaiTacticTest, APanickingUnitOrOneUnderEffectEightHasNoSpecialTactic) {
  MakeTactic({.id = 68, .type = 4, .cost = 100, .effects = {{8, 1000, 0, 1}}});
  CKaisenButai& unit = Leader(0, 0, {20 * 1024, 20 * 1024}, 1);
  // With flag A set and 5000 in the gauge against a cost of 100, the unit could use tactic 68, so
  // the refusal comes from the panic time. Once that is cleared, effect 8 alone must refuse it
  // too.
  unit.flags |= kUnitFlagA;
  unit.panicTime = 5;
  std::int32_t reason = 0;
  EXPECT_EQ(unit.CanUseTactic68(&reason), 0);
  EXPECT_EQ(reason, 5);
  unit.panicTime = 0;
  ASSERT_TRUE(unit.AddEffect(Node(8, 100, 1)));
  unit.TickEffects(false);
  EXPECT_EQ(unit.CanUseTactic68(&reason), 0);
  EXPECT_EQ(reason, 5);
}

// The result is the larger of the level already active on the unit and the levels its usable
// tactics would give, or -1 when neither has the kind. That keeps level 0 distinct from absent.
TEST_F(KaisenButaiTacticTest, ThePotentialLevelCountsTheTacticsTheUnitCouldUseNow) {
  CKaisenButai& unit = Leader(0, 0, {20 * 1024, 20 * 1024}, 1);
  EXPECT_EQ(unit.PotentialEffectLevel(4), -1);  // no tactic gives defence up
  EXPECT_EQ(unit.PotentialEffectLevel(2), 20);  // tactic 5's attack up
  // Index 3 is the first entry after the three the fixture filled, so the tactic's other effects
  // stay as they were.
  tactic5_->SetEffect(3, {6, 100, 1, 0});
  EXPECT_EQ(unit.PotentialEffectLevel(6), 0);  // carried at level 0: no longer -1
  // The active level 45 now beats the 20 that the tactic offers.
  ASSERT_TRUE(unit.AddEffect(Node(2, 100, 45)));
  unit.TickEffects(false);
  EXPECT_EQ(unit.PotentialEffectLevel(2), 45);
  Gauge(0) = 1000;  // the tactic now costs the whole gauge
  EXPECT_EQ(unit.PotentialEffectLevel(3), -1);
  unit.effects.Clear();
  unit.SumEffects();
  EXPECT_EQ(unit.PotentialEffectLevel(2), -1);
}

// ---- confusion and panic

TEST_F(KaisenButaiEffectsTest, TheConfusionOfAContact) {
  // With defence 0 and mobility 400 these amounts follow (attack - mobility) / 10, cut to a whole
  // number and held between 20 and 50: 899 gives 499 / 10 = 49, 600 gives exactly 20 and 2000 is
  // capped. With the last argument false the amount stays at 20.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{100, 20}, {600, 20}, {610, 21}, {750, 35},
                                                         {899, 49}, {900, 50}, {2000, 50}};
  CKaisenButai& a = Place(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& t = Place(9, 1, {22 * 1024, 20 * 1024});
  t.mobility = 400;
  for (const auto& [attack, amount] : cases) {
    a.attack = attack;
    a.defence = 0;
    EXPECT_EQ(CKaisenButai::ConfusionAmount(a, t, true), amount) << attack;
    EXPECT_EQ(CKaisenButai::ConfusionAmount(a, t, false), 20) << attack;
  }
}

TEST_F(KaisenButaiEffectsTest, ThreeHundredPointsOfConfusionCausePanic) {
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  // Five additions stop at 250. The sixth reaches 300, returns 1 and resets the count to 0, so
  // confusion has to build up again from nothing.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(unit.AddConfusion(50), 0);
  EXPECT_EQ(unit.confusion, 250);
  EXPECT_EQ(unit.AddConfusion(50), 1);
  EXPECT_EQ(unit.confusion, 0);
}

// The parameter is the panic time base. Inheriting the effects fixture brings in the TearDown that
// puts the default parameters back.
class KaisenButaiPanicTest : public KaisenButaiEffectsTest,
                             public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(KaisenButaiPanicTest, SixSureContactsOfFiftyPanicTheEnemyForTheParameterTime) {
  fixtures::BattleParams params;
  params.panicTimeBase = GetParam();
  fixtures::ApplyBattleParams(params);
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& enemy = Leader(9, 1, {22 * 1024, 20 * 1024}, 3);
  enemy.colourClass = 1;
  // Low mobility keeps the confusion at its cap: attack alone gives (1000 - 100) / 10 = 90, cut to
  // 50. Six contacts then make the 300 that panic needs.
  enemy.mobilityBase = 100;
  enemy.ComputeCurrentStats();
  ASSERT_TRUE(unit.AddEffect(Node(19, 1000, 1)));  // confuses units with 14 without a roll
  ASSERT_TRUE(enemy.AddEffect(Node(14, 1000, 1)));
  unit.TickEffects(false);
  enemy.TickEffects(false);
  Engage(unit, enemy, 0);

  // Every call on a fifth tick (tick 0 here) throws one sure contact of 50.
  ASSERT_EQ(field_.Manager().TickCounter(), 0u);
  std::int32_t contacts = 0;
  // The tick counter stands still during the loop, so each pass counts as a fifth tick. The bound
  // of 10 ends the loop if panic does not come.
  while (enemy.panicTime == 0 && contacts < 10) {
    unit.UpdatePanicAndFormation();
    ++contacts;
  }
  EXPECT_EQ(contacts, 6);
  // A base of 8 gives 8 x 3000 / 100 = 240 full updates, and a base of 9 gives 270.
  const std::int32_t expected = GetParam() * 3000 / 100;
  EXPECT_EQ(CKaisenButai::PanicDuration(), expected);
  EXPECT_EQ(enemy.panicTime, expected);
  EXPECT_EQ(View().effectCues, std::vector<std::int32_t>{145});
  ASSERT_EQ(View().panicAlerts.size(), 1u);
  EXPECT_EQ(View().panicAlerts[0].second, 3);
  ASSERT_EQ(View().miniMapMarkers.size(), 1u);
  EXPECT_EQ(View().miniMapMarkers[0].marker, 7);
  ASSERT_EQ(View().panicMessages.size(), 1u);
  EXPECT_EQ(View().panicMessages[0].block, enemy.OfficerSlot(0)->id);
  EXPECT_EQ(View().panicMessages[0].officerId, 3);
  EXPECT_NE(View().panicMessages[0].text.find("16718"), std::string::npos);

  // The panic runs down one full update at a time; its end marks the highest panic time 1.
  for (std::int32_t i = 0; i < expected - 1; ++i) enemy.UpdatePanicAndFormation();
  EXPECT_EQ(enemy.panicTime, 1);
  // A larger value than the one expected: a running maximum would keep 7, so the 1 shows that the
  // end of panic overwrites it.
  enemy.highestPanicTime = 7;
  enemy.UpdatePanicAndFormation();
  EXPECT_EQ(enemy.panicTime, 0);
  EXPECT_EQ(enemy.highestPanicTime, 1);
}

TEST_F(KaisenButaiEffectsTest, ConfusionIsThrownOnEveryFifthTickOnly) {
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& enemy = Place(9, 1, {22 * 1024, 20 * 1024});
  // At 100 % the roll cannot fail, so a confusion of 0 at the end is due to the tick alone.
  ASSERT_TRUE(unit.AddEffect(Node(22, 1000, 100)));
  unit.TickEffects(false);
  {
    // The clock of ticks counts in the scene's running state.
    const battle_test::ScopedSceneState running;
    field_.Manager().Tick();
  }
  ASSERT_EQ(field_.Manager().TickCounter(), 1u);
  // The full tick above may have changed contacts and confusion on its own. Both are set again so
  // that the single call below is what gets measured.
  unit.contacts[2].Clear();
  Engage(unit, enemy, 0);
  enemy.confusion = 0;
  unit.UpdatePanicAndFormation();
  EXPECT_EQ(enemy.confusion, 0);
}

INSTANTIATE_TEST_SUITE_P(PanicTimeBase, KaisenButaiPanicTest, ::testing::Values(8, 9));

TEST_F(KaisenButaiEffectsTest, TheConfusionRollsNeedTheKindOfTheContact) {
  struct Case {
    const char* what;
    std::uint16_t kind;
    std::uint8_t chance;
    std::int32_t flag;
    std::int16_t confusion;
  };
  // Kind 21 covers melee contacts (flag 1) and kind 22 collisions (flag 0); the effect's level is
  // the chance in percent. Using 0 and 100 keeps the outcome independent of the random draw.
  const Case cases[] = {
      {"melee with 21 at 100 %", 21, 100, 1, 50}, {"melee with 21 at 0 %", 21, 0, 1, 0},
      {"melee with only 22", 22, 100, 1, 0},      {"collision with 22 at 100 %", 22, 100, 0, 50},
      {"collision with only 21", 21, 100, 0, 0},
  };
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& enemy = Place(9, 1, {22 * 1024, 20 * 1024});
  unit.combatBase = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(unit.AddEffect(Node(c.kind, 1000, c.chance)));
    unit.TickEffects(false);
    // Engage appends to the list, so the contact of the row before has to go first.
    unit.contacts[2].Clear();
    Engage(unit, enemy, c.flag);
    enemy.confusion = 0;
    unit.UpdatePanicAndFormation();
    EXPECT_EQ(enemy.confusion, c.confusion);
    unit.effects.Clear();
    unit.SumEffects();
  }
}

TEST_F(KaisenButaiEffectsTest, APanickingOrOutOfPlayUnitThrowsNoConfusion) {
  CKaisenButai& unit = Place(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& enemy = Place(9, 1, {22 * 1024, 20 * 1024});
  ASSERT_TRUE(unit.AddEffect(Node(21, 1000, 100)));
  unit.TickEffects(false);
  Engage(unit, enemy, 1);
  // Everything else would let the unit confuse its enemy: a melee contact, kind 21 at 100 % and
  // tick 0. The panic alone stops it while its time runs down from 3 to 2.
  unit.panicTime = 3;
  unit.UpdatePanicAndFormation();
  EXPECT_EQ(unit.panicTime, 2);
  EXPECT_EQ(enemy.confusion, 0);

  // Out of play, the remaining panic of 2 drops to 0 in one update instead of counting down, and
  // the formation is marked as applied.
  unit.flags |= kUnitOutOfPlay;
  unit.appliedFormation = 0;
  unit.UpdatePanicAndFormation();
  EXPECT_EQ(unit.panicTime, 0);
  EXPECT_EQ(unit.appliedFormation, 1);
  EXPECT_EQ(enemy.confusion, 0);
}

}  // namespace
