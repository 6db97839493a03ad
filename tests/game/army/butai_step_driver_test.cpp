// The unit step driver: a whole step moves units and settles losses, the nearby-base
// refresh is spread over the half day by unit id, and the commander re-selection.
#include "game/army/butai_step_driver.h"

#include "game/army/butai_step.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "tests/game/army/army_step_map_fixture.h"

#include <gtest/gtest.h>

namespace {

using army_test::ArmyStepMapTest;

// Adds a clock to the map fixture, because the driver's behaviour depends on the current hour of
// the game.
class ButaiStepDriverTest : public ArmyStepMapTest {
 protected:
  void SetHour(std::int32_t hour) {
    CGameDate date;
    date.Set(1560, 3, 5, hour);
    world_.GameState().SetCurrentDate(date);
  }
};

TEST_F(ButaiStepDriverTest, AStepMovesMarchingUnitsAndRemovesUnitsLeftWithoutSoldiers) {
  SetHour(4);
  CButai* marching = UnitAt(5, 2, E(a_), 1000);
  marching->SetPosture(1);
  marching->Destination() = ElementRef(E(c_));
  marching->Actions().Push(1, CEntityRef(), 0);
  CButai* beaten = UnitAt(6, 2, E(c_), 300);
  // The pending loss equals the unit's whole strength, so settling leaves 300 - 300 = 0 soldiers
  // and the unit goes off the map.
  beaten->AddPendingLoss(300);
  UpdateButaiStep();
  EXPECT_GT(marching->GetPosition().x, 0);
  EXPECT_EQ(marching->Actions().Top().GetKind(), 2);
  EXPECT_FALSE(beaten->IsOnMap());
  // With no units left the step still runs.
  marching->Reset();
  UpdateButaiStep();
}

TEST_F(ButaiStepDriverTest, TheNearbyBaseRefreshIsSpreadOverTheHalfDayByUnitId) {
  CButai* first = UnitAt(0, 2, E(a_), 1000);
  CButai* second = UnitAt(1, 2, E(b_), 1000);
  struct Case {
    std::int32_t hour;
    bool firstRefreshed;
    bool secondRefreshed;
  };
  // Hours 0 and 12 are equal modulo 12 and serve id 0, while 10 and 22 serve id 1. Hour 4 is the
  // turn of neither unit.
  for (const Case c : {Case{0, true, false}, Case{10, false, true}, Case{12, true, false},
                       Case{4, false, false}, Case{22, false, true}}) {
    SetHour(c.hour);
    ASSERT_EQ(world_.GameState().GetCurrentDate().ToHours() % 12, c.hour % 12);
    // The due flag is set again before each step. Without this a unit refreshed in an earlier case
    // would still look refreshed in the next one.
    for (CButai* unit : {first, second})
      unit->SetFlags(unit->GetFlags() | CButai::kFlagNearbyRefreshDue);
    UpdateButaiStep();
    EXPECT_EQ(!first->HasFlags(CButai::kFlagNearbyRefreshDue), c.firstRefreshed) << c.hour;
    EXPECT_EQ(!second->HasFlags(CButai::kFlagNearbyRefreshDue), c.secondRefreshed) << c.hour;
  }
}

TEST_F(ButaiStepDriverTest, ReselectingTheCommanderNeedsAUnitOnTheMap) {
  ReselectButaiCommander(nullptr);
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  // Off the map the unit still has its officers, so an unchanged commander shows that the call
  // returned without choosing.
  world_.SetInactive(unit);
  CBushou* before = unit->GetCommander();
  ReselectButaiCommander(unit);
  EXPECT_EQ(unit->GetCommander(), before);
}

}  // namespace
