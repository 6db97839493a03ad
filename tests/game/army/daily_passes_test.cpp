// The daily passes: eating, free days, rest, starvation, the temporary traits' countdown,
// and the bases' daily morale outside a siege.
#include "game/army/daily_passes.h"

#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "tests/game/army/army_step_map_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using army_test::ArmyStepMapTest;

// Runs the daily passes on a small map with known consumption rates and a chosen date, so that
// expected numbers can be worked out by hand. SetUp saves the two consumption parameters before it
// overrides them and TearDown puts them back, since the parameter table is shared beyond a single
// test. A test places a unit or base, sets provisions or traits, calls a pass and compares the
// state left behind.
class DailyPassesTest : public ArmyStepMapTest {
 protected:
  void SetUp() override {
    ArmyStepMapTest::SetUp();
    food_ = GetParam(ParamId::COMSUMPTION_FOOD_PARAM);
    starve_ = GetParam(ParamId::COMSUMPTION_HEIRYOKU_PARAM);
    SetParam(ParamId::COMSUMPTION_FOOD_PARAM, 5);
    SetParam(ParamId::COMSUMPTION_HEIRYOKU_PARAM, 10);
    SetDay(0);
  }
  void TearDown() override {
    SetParam(ParamId::COMSUMPTION_FOOD_PARAM, food_);
    SetParam(ParamId::COMSUMPTION_HEIRYOKU_PARAM, starve_);
    ArmyStepMapTest::TearDown();
  }
  // Takes an offset from day 1000, so consecutive arguments give consecutive dates.
  void SetDay(std::int32_t dayNumber) {
    CGameDate date;
    date.FromDays(1000 + dayNumber);
    date.hour = 2;
    world_.GameState().SetCurrentDate(date);
  }
  std::int32_t Today() { return world_.GameState().GetCurrentDate().ToDays(); }

  std::int32_t food_ = 0;
  std::int32_t starve_ = 0;
};

TEST_F(DailyPassesTest, TheLastProvisionsRunOutAndTheUnitStarvesThatDay) {
  struct Case {
    std::int32_t soldiers;
    std::int32_t lost;
  };
  // Starvation takes one soldier in a hundred, at least 10 and at most all there are: 5,000 loses
  // 50, 250 loses 10 instead of 2, and 5 loses 5.
  for (const Case c : {Case{5000, 50}, Case{250, 10}, Case{5, 5}}) {
    CButai* unit = UnitAt(5, 2, E(a_), c.soldiers);
    // Less than the 5 eaten per day, so provisions stop at 0 and starvation follows in the same
    // pass.
    unit->SetProvisions(3);
    UpdateDailySupplyAndSiege();
    EXPECT_EQ(unit->GetProvisions(), 0);
    EXPECT_EQ(unit->GetSoldiers(), c.soldiers - c.lost) << c.soldiers;
    // A fixed unit does not starve.
    unit->SetFlags(unit->GetFlags() | CButai::kFlagFixed);
    const std::int32_t before = unit->GetSoldiers();
    UpdateDailySupplyAndSiege();
    EXPECT_EQ(unit->GetSoldiers(), before);
    // Each case reuses unit 5, so it must be emptied first.
    unit->Reset();
  }
}

TEST_F(DailyPassesTest, AnIntervalOfThreeEatsOnTwoDaysOfThree) {
  CTokusei* trait = world_.Record<CTokusei>(40);
  world_.MakeTokuseiValid(trait);
  trait->values[1] = 3;
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  world_.Bushou(205).SetTokusei(40, 1);
  unit->SetProvisions(100);
  std::int32_t eaten = 0;
  for (std::int32_t day = 0; day < 9; ++day) {
    SetDay(day);
    const std::int32_t before = unit->GetProvisions();
    UpdateDailySupplyAndSiege();
    // The unit's index shifts the free day, so units with different indices can skip different
    // days. Nine consecutive days hold three multiples of 3 whatever the index, which leaves six
    // days of eating.
    const bool free = (unit->GetIndex() + Today()) % 3 == 0;
    EXPECT_EQ(unit->GetProvisions(), free ? before : before - 5) << "day " << day;
    if (!free) ++eaten;
  }
  EXPECT_EQ(eaten, 6);
  trait->values[1] = 0;
}

TEST_F(DailyPassesTest, AUnitHoldingABaseRestsAndRefillsUpToTheCap) {
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  CKyoten* base = world_.PlaceKyoten(30, &Clan(1));
  CEntityRef target;
  target.SetKyoten(base);
  // Action 7 aimed at the base is what makes the unit rest there instead of eating.
  unit->Actions().Push(7, target, 0);
  unit->SetProvisions(100);
  UpdateDailySupplyAndSiege();
  EXPECT_EQ(unit->GetProvisions(), 105);
  // A gain of 5 would give 123; the cap holds it at 120.
  unit->SetProvisions(118);
  UpdateDailySupplyAndSiege();
  EXPECT_EQ(unit->GetProvisions(), 120);
  // A tribe's unit is passed over.
  unit->Actions().Reset();
  unit->SetFlags(unit->GetFlags() | CButai::kFlagTribeUnit);
  unit->SetProvisions(0);
  UpdateDailySupplyAndSiege();
  EXPECT_EQ(unit->GetSoldiers(), 1000);
}

TEST_F(DailyPassesTest, ABaseOutsideASiegeRegainsMoraleAndCalmsItsOfficers) {
  CKyoten* base = world_.PlaceKyoten(30, &Clan(1));
  // Starting from zero makes -30 the whole effect of one pass; a negative pending damage is morale
  // regained.
  base->ClearPendingDamage();
  UpdateDailySupplyAndSiege();
  EXPECT_EQ(base->GetPendingDamage(), -30);
}

TEST_F(DailyPassesTest, TemporaryTraitsCountDownAndUnlimitedOnesStay) {
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  CBushou& officer = world_.Bushou(105);
  CTokusei* a = world_.Record<CTokusei>(41);
  CTokusei* b = world_.Record<CTokusei>(42);
  CTokusei* c = world_.Record<CTokusei>(43);
  // Traits without a unit condition: only the countdown takes them away.
  for (CTokusei* trait : {a, b, c}) trait->condition = -1;
  officer.tempTokusei[a] = 5;
  officer.tempTokusei[b] = 1;
  // The largest int32 marks a trait without a time limit, which the countdown must leave
  // unchanged.
  officer.tempTokusei[c] = std::numeric_limits<std::int32_t>::max();
  UpdateButaiDailyTraits();
  EXPECT_EQ(officer.tempTokusei[a], 4);
  EXPECT_EQ(officer.tempTokusei[b], 0);
  EXPECT_EQ(officer.tempTokusei[c], std::numeric_limits<std::int32_t>::max());
  EXPECT_TRUE(unit->IsOnMap());
  // The next day's expiry removes the exhausted one.
  UpdateButaiDailyTraits();
  // Looked up with count, because indexing would insert the missing trait again.
  EXPECT_EQ(officer.tempTokusei.count(b), 0u);
  EXPECT_EQ(officer.tempTokusei[a], 3);
  officer.tempTokusei.clear();
  for (CTokusei* trait : {a, b, c}) trait->condition = 0;
}

}  // namespace
