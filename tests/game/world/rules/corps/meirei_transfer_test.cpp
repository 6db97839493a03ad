// Officers sent to bases through travel and stay orders, prisoners of a captured base, and
// the evacuation of a lost base, over the two-clan world with the program's order registry.
#include "game/world/rules/corps/meirei_transfer.h"

#include "fixtures/world/checks/world_consistency.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"
#include "tests/game/world/rules/order_rules_forwarder.h"

#include <gtest/gtest.h>

namespace {

// Moves officers between bases, orders, units and prison, then checks the three places that must
// agree: the officer's own location, the resident lists of the bases and the order or unit that
// holds him. AwayOrderOf gives the order side and CategoriesAt the list side, where an empty
// string means he is on no list of that base. Tests that bring in extra units or places by hand
// undo them before TearDown compares the records.
class MeireiTransferTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  MeireiTransferTest() : BushouRulesWorld(true) {}
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }
  // Null when no order holds him, which is why the tests assert on the result before reading it.
  static CMeirei* AwayOrderOf(const CBushou* officer) { return officer->location.GetMeireiRaw(); }

  rules_test::OrderRulesForwarder rules_;
  // Installs itself as the death rules when built and restores the former ones when destroyed. As
  // a member it goes before the base class's world does, and it is still in place during TearDown.
  rules_test::DeathRulesDouble deaths_;
};

TEST_F(MeireiTransferTest, AnOfficerSentToAnotherBaseTravelsInAKind7Order) {
  CBushou* officer = Serve(40, baseA);
  SendBushouToKyoten(officer, baseA2->GetPosition(), baseA2);
  CMeirei* order = AwayOrderOf(officer);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->GetKind(), CMeireiIdou::kKind);
  EXPECT_EQ(CategoriesAt(baseA, officer), "");
  // The order is booked at the base he left, not at his destination; losing that base therefore
  // affects an officer already on his way.
  EXPECT_EQ(order->GetKyoten(), baseA);
  EXPECT_TRUE(Holds(order->Officers(), officer));
}

TEST_F(MeireiTransferTest, AnOfficerAlreadyAtTheBaseGetsAStayOrder) {
  CBushou* officer = Serve(41, baseA);
  SendBushouToKyoten(officer, baseA->GetPosition(), baseA);
  CMeirei* order = AwayOrderOf(officer);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->GetKind(), CMeireiTaiki::kKind);
  EXPECT_EQ(order->GetKyoten(), baseA);
  // Even without a journey he leaves the resident lists, since the stay order holds him now.
  EXPECT_EQ(CategoriesAt(baseA, officer), "");
}

TEST_F(MeireiTransferTest, AnOfficerWhoStopsTravellingToStayLeavesNoEmptyOrderBehind) {
  // Alone in his travel order: the order he leaves ends.
  CBushou* alone = Serve(46, baseA);
  SendBushouToKyoten(alone, baseA2->GetPosition(), baseA2);
  CMeirei* solo = AwayOrderOf(alone);
  ASSERT_NE(solo, nullptr);
  StayAtKyoten(alone, baseA2->GetPosition(), baseA2);
  // The pointer was kept from before the change, because his location now leads to the new stay
  // order.
  EXPECT_TRUE(solo->IsFinished());
  ASSERT_NE(AwayOrderOf(alone), nullptr);
  EXPECT_EQ(AwayOrderOf(alone)->GetKind(), CMeireiTaiki::kKind);
  // With a companion: the order goes on with him.
  CBushou* first = Serve(47, baseA);
  CBushou* second = Serve(48, baseA);
  // SendBushouToKyoten takes one officer, so a travel order shared by two is built from a request.
  MoveRequest request;
  request.officers = {first, second};
  request.destination = baseA2;
  CMeirei* shared = CreateMoveOrder(request, false);
  ASSERT_NE(shared, nullptr);
  StayAtKyoten(first, baseA2->GetPosition(), baseA2);
  EXPECT_FALSE(shared->IsFinished());
  // The first officer has left the order, so the lead must pass to the one who remains.
  EXPECT_EQ(shared->GetLeader(), second);
}

TEST_F(MeireiTransferTest, NoDestinationForAnOfficerAtABaseMakesHimARonin) {
  CBushou* officer = Serve(42, baseA);
  SendBushouToKyoten(officer, {}, nullptr);
  EXPECT_TRUE(officer->IsRonin());
  EXPECT_EQ(officer->GetGundan(), nullptr);
  // He keeps his place at the base but is now on list 2, that of the ronin.
  EXPECT_EQ(CategoriesAt(baseA, officer), "2");
}

TEST_F(MeireiTransferTest, LeaveKyotenResidenceIgnoresAMaiden) {
  CBushou* maiden = &world_.Bushou(1940);
  maiden->SetStatus(BushouStatus::Hime);
  maiden->SetLocationKyoten(baseA);
  LeaveKyotenResidence(maiden, baseA);
  EXPECT_EQ(maiden->GetLocationKyoten(), baseA);
  // Her place was set directly, without an entry in the base's lists, so it is released again by
  // hand.
  maiden->location.Release();
  CBushou* officer = Serve(43, baseA);
  LeaveKyotenResidence(officer, baseA);
  EXPECT_EQ(CategoriesAt(baseA, officer), "");
  EXPECT_TRUE(officer->location.IsEmpty());
  // Back where he belongs, for the consistency check.
  PlaceBushouAtKyoten(officer, baseA);
}

TEST_F(MeireiTransferTest, AnAlliedPrisonerGoesHomeAndAHostileOneStaysUnderTheNewHolder) {
  CSeiryoku* clanC = &world_.Seiryoku(3);
  world_.MakeSeiryokuValid(clanC, &world_.Bushou(92));
  CGundan* corpsC = MakeCorps(30, clanC);
  CKyoten* baseC = MakeBase(300, corpsC);
  Serve(&world_.Bushou(92), baseC);
  // Each clan keeps its own count of alliance months, so the pact is entered on both sides.
  clanA->SetDoumeiMonths(clanC, 12);
  clanC->SetDoumeiMonths(clanA, 12);
  // Both held at base B, which clan A takes.
  CBushou* allied = Serve(44, baseC);
  CBushou* hostile = Serve(45, baseB);
  const CEntityRef atB = At(baseB);
  SetBushouStatus(allied, BushouStatus::Prisoner, &atB);
  SetBushouStatus(hostile, BushouStatus::Prisoner, &atB);
  // Clan A is the new holder and base A takes the prisoners it keeps. The officer of clan C is
  // freed by the pact; the one of clan B, with whom no pact is set up, moves to list 1 of base A.
  ReleasePrisonersOf(baseB, clanA, baseA);
  EXPECT_TRUE(allied->IsGeneral());
  ASSERT_NE(AwayOrderOf(allied), nullptr);
  // A prisoner goes home in a stay order bound for his corps' nearest base.
  EXPECT_EQ(AwayOrderOf(allied)->GetKind(), CMeireiTaiki::kKind);
  EXPECT_EQ(AwayOrderOf(allied)->GetKyoten(), baseC);
  EXPECT_TRUE(hostile->IsPrisoner());
  EXPECT_EQ(CategoriesAt(baseA, hostile), "1");
  EXPECT_EQ(CategoriesAt(baseB, hostile), "");
}

TEST_F(MeireiTransferTest, LosingTheLastBaseTurnsTheOfficersOfItsUnitsIntoRonin) {
  CButai* unit = world_.PlaceButai(5, clanB);
  unit->SetGundan(corpsB);
  CEntityRef home;
  home.SetKyoten(baseB);
  unit->SetHome(home);
  baseB->AddButai(unit);
  CBushou* rider = Serve(46, baseB);
  const CEntityRef inUnit = [unit] {
    CEntityRef ref;
    ref.SetButai(unit);
    return ref;
  }();
  SetBushouStatus(rider, BushouStatus::General, &inUnit);
  // Makes sure he is in the unit and no longer a resident, or the evacuation would be tested on
  // the wrong case.
  ASSERT_EQ(rider->location.GetButaiRaw(), unit);
  EvacuateLostKyoten(baseB, clanB, clanA, false, nullptr);
  EXPECT_TRUE(rider->IsRonin());
  EXPECT_EQ(rider->GetGundan(), nullptr);
  EXPECT_EQ(CategoriesAt(baseB, rider), "2");
  EXPECT_TRUE(unit->Officers().empty());
  // The evacuation emptied the unit; the rest of the setup is taken back by hand.
  world_.SetInactive(unit);
  baseB->RemoveButai(unit);
}

TEST_F(MeireiTransferTest, LosingOneOfSeveralBasesSendsItsOrdersToTheNearestBaseOfTheirCorps) {
  CKyoten* baseA3 = MakeBase(102, corpsA);
  CBushou* officer = Serve(47, baseA);
  SendBushouToKyoten(officer, baseA2->GetPosition(), baseA2);
  CMeirei* order = AwayOrderOf(officer);
  ASSERT_NE(order, nullptr);
  EvacuateLostKyoten(baseA, clanA, clanB, false, nullptr);
  // Base A2 is also clan A's but belongs to another corps, so the order is rebooked to base A3,
  // which shares its corps.
  EXPECT_EQ(order->GetKyoten(), baseA3);
  EXPECT_EQ(order->GetGundan(), corpsA);
  EXPECT_TRUE(hooks_.Saw("hud base 102"));
}

}  // namespace
