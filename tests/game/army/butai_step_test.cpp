// The unit step operations: a march from A to C, the march budget by posture, pursuit
// losses, the swap partner and the exchange of places, settling losses, and a requested
// destination equal to the current one.
#include "game/army/butai_step.h"

#include "game/army/unit_action_handlers.h"
#include "game/core/param_table.h"
#include "tests/game/army/army_step_map_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using army_test::ArmyStepMapTest;

class ButaiStepTest : public ArmyStepMapTest {
 protected:
  // Runs state before move, so that an action planned in this step is already walked in it. Losses
  // and exchanges of places are left out, and tests call those operations themselves.
  static void Step(CButai& unit) {
    UpdateButaiState(unit);
    UpdateButaiMove(unit);
  }
};

TEST_F(ButaiStepTest, AMarchArrivesWithinAStepOfItsTravelSteps) {
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  unit->SetPosture(1);
  unit->Destination() = ElementRef(E(c_));
  unit->Actions().Push(1, CEntityRef(), 0);
  Step(*unit);
  // One step turns the planning entry, kind 1, into a march entry, kind 2, on top of the stack.
  // The planned route can be read from the unit from here on.
  ASSERT_EQ(unit->Actions().Top().GetKind(), 2);
  // The steps the whole route costs, measured on the planned route from A.
  CRoute planned;
  ASSERT_TRUE(planned.EnsureId());
  planned.Append(E(a_));
  planned.CopyFrom(unit->GetRoute());
  const std::int32_t expected = RouteTravelSteps(&planned, unit);
  ASSERT_GT(expected, 3);
  // Counting starts at 1 because the step that planned the route has already walked part of it.
  std::int32_t steps = 1;
  // The cap of ten times the expected steps ends the loop when a march stalls, so the test fails
  // instead of hanging.
  while (unit->Actions().Top().GetKind() == 2 && steps < 10 * expected) {
    Step(*unit);
    ++steps;
  }
  EXPECT_EQ(unit->GetCurrentElement(), E(c_));
  EXPECT_EQ(unit->GetPosition(), E(c_)->mapPoint);
  EXPECT_LE(std::abs(steps - expected), 1) << steps << " steps against " << expected;
  EXPECT_TRUE(unit->Destination().IsEmpty()) << "the reached target is done with";
}

TEST_F(ButaiStepTest, TheMarchBudgetDependsOnThePosture) {
  struct Case {
    std::uint8_t posture;
    std::int32_t budget;
  };
  for (const Case c :
       {Case{1, kMarchBudgetPosture1}, Case{0, kMarchBudgetOther}, Case{2, kMarchBudgetOther}}) {
    CButai* unit = UnitAt(5, 2, E(a_), 1000);
    unit->SetPosture(c.posture);
    // The route and the march entry are put in by hand, so UpdateButaiMove is measured alone,
    // without the planning that UpdateButaiState would do.
    ASSERT_TRUE(unit->GetRoute().EnsureId());
    for (const auto& link : abLinks_) unit->GetRoute().Append(E(link));
    unit->Actions().Push(2, ElementRef(E(b_)), 1);
    UpdateButaiMove(*unit);
    const std::int32_t expected =
        RoadReachLength(c.budget, world_.World().GetKaidou(kRoad), 1000, 0, true, true, false);
    // A coordinate is compared directly with a length, which relies on the road from A starting at
    // x 0 and running along the x axis.
    EXPECT_NEAR(unit->GetPosition().x, expected, 1) << "posture " << int{c.posture};
    EXPECT_EQ(unit->GetPreviousPosition(), E(a_)->mapPoint);
    // Unit 5 is used again by the next case, so its route and action stack must be emptied first.
    unit->Reset();
  }
}

TEST_F(ButaiStepTest, APursuedUnitLosesNothingForEighteenStepsThenAtLeastTheBaseLoss) {
  CButai* fleeing = UnitAt(5, 2, E(a_), 3000);
  CButai* pursuer = UnitAt(6, 1, E(a_), 500);
  ButaiStepNotice notice;
  for (std::int32_t step = 1; step <= 18; ++step) {
    // The pursuit is set up afresh for each settling, since the flag and the spotting list
    // describe one step's contacts. The step counter is what carries over from one settling to the
    // next.
    ClearButaiContacts(*fleeing);
    fleeing->SetFlags(fleeing->GetFlags() | CButai::kFlagPursued);
    fleeing->SpottedBy().push_back(pursuer);
    SettleButaiStep(*fleeing, notice);
    ASSERT_EQ(fleeing->GetSoldiers(), 3000) << "step " << step;
  }
  ClearButaiContacts(*fleeing);
  fleeing->SetFlags(fleeing->GetFlags() | CButai::kFlagPursued);
  fleeing->SpottedBy().push_back(pursuer);
  SettleButaiStep(*fleeing, notice);
  // The divisor is raised to at least 1 so that a parameter of 0 cannot divide by zero. The
  // smaller force, here 500, is divided by it, and the base loss is the lower bound: a divisor of
  // 10 would give 50, which counts only if the base is not larger.
  const std::int32_t divisor = std::max(1, GetParam(ParamId::TAIKYAKU_DAMAGE_TSUIGEKI_PARAM));
  const std::int32_t loss =
      std::max(GetParam(ParamId::TAIKYAKU_DAMAGE_BASE_PARAM), std::min(3000, 500) / divisor);
  EXPECT_EQ(fleeing->GetSoldiers(), 3000 - loss);
  EXPECT_GE(3000 - fleeing->GetSoldiers(), GetParam(ParamId::TAIKYAKU_DAMAGE_BASE_PARAM));
  EXPECT_EQ(fleeing->GetStepCounter(0), 0) << "the count starts again";
  // With the contacts cleared and no pursuit flagged, settling leaves the counter at 0.
  ClearButaiContacts(*fleeing);
  SettleButaiStep(*fleeing, notice);
  EXPECT_EQ(fleeing->GetStepCounter(0), 0);
}

TEST_F(ButaiStepTest, OnlyAUnitWithFewerSoldierBlocksBecomesTheSwapPartner) {
  CButai* mover = UnitAt(5, 2, E(a_), 1000);
  struct Case {
    std::int32_t soldiers;
    bool partner;
  };
  // 1,000 soldiers are 5 whole units of 200.
  for (const Case c :
       {Case{1000, false}, Case{1199, false}, Case{1500, false}, Case{999, true}, Case{0, true}}) {
    CButai* other = UnitAt(6, 2, E(b_), c.soldiers);
    EXPECT_EQ(ChooseSwapPartner(*mover, {other}, {0}) == other, c.partner) << c.soldiers;
  }
  // Of two that qualify, one out of combat wins over a marching one, then fewer soldiers.
  CButai* marching = UnitAt(7, 2, E(b_), 200);
  marching->Actions().Push(2, ElementRef(E(c_)), 0);
  CButai* idle = UnitAt(8, 2, E(b_), 600);
  CButai* small = UnitAt(9, 2, E(b_), 0);
  // The marching unit has 1 block and the idle one 3, so both are below the mover's 5. The idle
  // one wins although it is larger, which shows that the action is compared before the size.
  EXPECT_EQ(ChooseSwapPartner(*mover, {marching, idle}, {0, 0}), idle);
  EXPECT_EQ(ChooseSwapPartner(*mover, {idle, small}, {0, 0}), small);
}

TEST_F(ButaiStepTest, AnExchangeOfPlacesHaltsBothUnitsForSixteenSteps) {
  CButai* first = UnitAt(5, 2, E(abLinks_[2]), 1000);
  CButai* second = UnitAt(6, 2, E(abLinks_[3]), 400);
  first->Destination() = ElementRef(E(c_));
  // Only the first unit names its partner, yet the one call must move and halt both.
  first->SetPartner(second);
  ExchangeButaiPlaces(*first);
  EXPECT_EQ(first->GetPosition(), E(abLinks_[3])->mapPoint);
  EXPECT_EQ(second->GetPosition(), E(abLinks_[2])->mapPoint);
  EXPECT_EQ(first->GetCurrentElement(), E(abLinks_[3]));
  EXPECT_EQ(second->GetCurrentElement(), E(abLinks_[2]));
  EXPECT_EQ(first->GetHaltCountdown(), kHaltAfterExchange);
  EXPECT_EQ(second->GetHaltCountdown(), kHaltAfterExchange);
  EXPECT_EQ(first->GetPartner(), nullptr);
  // The march goes on as a new request; a unit without a destination is sent back.
  EXPECT_TRUE(first->RequestedDestination().Equals(ElementRef(E(c_))));
  EXPECT_TRUE(first->Destination().IsEmpty());
  EXPECT_TRUE(second->RequestedDestination().IsEmpty()) << "it stood on no node before";
  // A halted unit does not walk; the countdown runs out one step at a time.
  ExchangeButaiPlaces(*first);
  EXPECT_EQ(first->GetHaltCountdown(), kHaltAfterExchange - 1);
}

TEST_F(ButaiStepTest, SettlingTakesTheLossesAndDestroysAUnitWithoutSoldiers) {
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  ButaiStepNotice notice;
  unit->AddPendingLoss(400);
  SettleButaiStep(*unit, notice);
  EXPECT_EQ(unit->GetSoldiers(), 600);
  EXPECT_EQ(unit->GetPendingLoss(), 0);
  EXPECT_TRUE(unit->IsOnMap());
  // 600 soldiers are left, so a loss of 1000 exceeds the strength and must end in destruction
  // rather than a negative count.
  unit->AddPendingLoss(1000);
  unit->SetPendingAttack(world_.PlaceKyoten(30, &Clan(2)));
  SettleButaiStep(*unit, notice);
  EXPECT_FALSE(unit->IsOnMap()) << "destroyed even with a pending attack";
}

TEST_F(ButaiStepTest, ARequestEqualToTheCurrentDestinationKeepsTheStack) {
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  unit->SetFlags(unit->GetFlags() | CButai::kFlagFixed);
  UpdateButaiState(*unit);  // a fixed unit changes nothing
  unit->SetFlags(unit->GetFlags() & ~CButai::kFlagFixed);
  unit->Destination() = ElementRef(E(c_));
  unit->Waypoints().push_back(ElementRef(E(b_)));
  unit->Actions().Push(1, CEntityRef(), 0);
  RunButaiActionStack(*unit);
  ASSERT_EQ(unit->Actions().Top().GetKind(), 2);
  // The counter identifies the running entry: one more after the update means that the same march
  // went on, whereas a rebuilt stack would have started a new entry.
  const std::uint16_t counter = unit->Actions().Top().GetCounter();
  // Destination and waypoints both match the current ones here, so the request is used up without
  // touching the march.
  unit->RequestedDestination() = ElementRef(E(c_));
  unit->RequestedWaypoints().push_back(ElementRef(E(b_)));
  UpdateButaiState(*unit);
  EXPECT_EQ(unit->Actions().Top().GetKind(), 2);
  EXPECT_EQ(unit->Actions().Top().GetCounter(), counter + 1);
  EXPECT_TRUE(unit->RequestedDestination().IsEmpty());
  // Another destination resets the stack to a fresh plan.
  unit->RequestedDestination() = ElementRef(E(b_));
  UpdateButaiState(*unit);
  EXPECT_TRUE(unit->Destination().Equals(ElementRef(E(b_))));
  // The rebuilt stack has the planning entry at index 1 and at most one entry above it, so nothing
  // of the old march is left beneath.
  EXPECT_LE(unit->Actions().GetTopIndex(), 2);
  EXPECT_EQ(unit->Actions().At(1)->GetKind(), 1);
}

TEST_F(ButaiStepTest, DirectionAgreementScalesBothVectors) {
  // The lengths 10 and 500 drop out, since each vector is scaled to 32768 before the product.
  // Equal directions give 32768 squared, opposite ones its negative, and a right angle or a zero
  // vector gives 0.
  EXPECT_EQ(ButaiDirectionAgreement(10, 0, 500, 0), 32768LL * 32768);
  EXPECT_EQ(ButaiDirectionAgreement(10, 0, -3, 0), -32768LL * 32768);
  EXPECT_EQ(ButaiDirectionAgreement(0, 7, 9, 0), 0);
  EXPECT_EQ(ButaiDirectionAgreement(0, 0, 9, 0), 0);
}

}  // namespace
