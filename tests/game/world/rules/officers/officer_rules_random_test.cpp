// Two thousand seeded random officer moves over the two-clan world: status changes, corps
// moves, transfer orders, ronin, group relocation and debut. The world stays consistent and
// no order is left running without participants.
#include "fixtures/world/checks/world_consistency.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "game/world/rules/officers/bushou_relocation.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"
#include "tests/game/world/rules/order_rules_forwarder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

// Throws random moves at twenty officers, numbers 40 to 59, and checks that the world still agrees
// with itself. They start as twelve serving officers split between the clans by even and odd id,
// four ronin and four who are gone, so that moves meet different starting situations. Each step
// draws an officer, a base and one of six moves; a move that does not suit the officer's status is
// skipped, except for group relocation and debut, which take anyone.
class OfficerRulesRandomTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  OfficerRulesRandomTest() : BushouRulesWorld(true) {
    for (std::int32_t id = 40; id < 52; ++id) Serve(id, id % 2 == 0 ? baseA : baseB);
    for (std::int32_t id = 52; id < 56; ++id) Ronin(id, baseA2);
    for (std::int32_t id = 56; id < 60; ++id) world_.Bushou(id).SetStatus(BushouStatus::Gone);
  }

  // Members are built before the constructor body runs and destroyed before the world base, so
  // both doubles are in place for the first Serve and do not outlive the world.
  rules_test::OrderRulesForwarder rules_;
  rules_test::DeathRulesDouble deaths_;
};

TEST_F(OfficerRulesRandomTest, TwoThousandRandomMovesKeepTheWorldConsistent) {
  // The fixed seed makes a failing step repeatable. The generator's sequence is set by the
  // standard, and pick takes a plain remainder because library distributions may differ between
  // platforms. One draw more or less shifts all later steps.
  std::mt19937 random(20260418);
  const auto pick = [&random](std::int32_t n) {
    return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(n));
  };
  CKyoten* const bases[] = {baseA, baseA2, baseB};
  CGundan* const corps[] = {corpsA, corpsA2, corpsB};
  CSeiryoku* const clans[] = {clanA, clanB, nullptr};
  std::set<CMeirei*> seen;
  for (std::int32_t step = 0; step < 2000; ++step) {
    CBushou* officer = &world_.Bushou(40 + pick(20));
    CKyoten* base = bases[pick(3)];
    const CEntityRef dest = At(base);
    const std::int32_t op = pick(6);
    switch (op) {
      case 0: {
        const BushouStatus statuses[] = {BushouStatus::Ronin, BushouStatus::General,
                                         BushouStatus::NotFound};
        if (!officer->IsGone()) SetBushouStatus(officer, statuses[pick(3)], &dest);
        break;
      }
      case 1:
        if (!officer->IsGone()) {
          CGundan* to = corps[pick(3)];
          // The corps must hold at least one base, since front() on an empty list is undefined.
          CKyoten* at = to->MemberBases().front();
          const CEntityRef there = At(at);
          MoveBushou(officer, to, &there, false);
        }
        break;
      case 2:
        if (officer->IsGeneral()) SendBushouToKyoten(officer, base->GetPosition(), base);
        break;
      case 3:
        // One clan in three is null, so the move is also tried without a clan.
        if (!officer->IsGone()) MakeRonin(officer, clans[pick(3)]);
        break;
      case 4: {
        std::vector<CBushou*> group;
        // Adds one to four officers, as n runs from the drawn 0 to 3 down to 0. The same officer
        // can come up twice, and officers who are gone can be among them.
        for (std::int32_t n = pick(4); n >= 0; --n) group.push_back(&world_.Bushou(40 + pick(20)));
        RelocateBushouGroup(group, base);
        break;
      }
      default:
        DebutBushou(officer, base, pick(2) == 0);
        break;
    }
    // The set only records that orders came up at all. Its pointers are not followed later,
    // because the orders behind them may be deleted by then.
    for (CMeirei* order : GetMeireiManager()->LiveOrders()) seen.insert(order);
    // The registry deletes finished orders in its step pass; until then they stay listed.
    if (step % 100 == 99) {
      ASSERT_EQ(fixtures::DescribeWorldInconsistencies(), "") << "after step " << step;
    }
  }
  // Without any order the loop below would pass with nothing to check.
  EXPECT_FALSE(seen.empty());
  for (CMeirei* order : GetMeireiManager()->LiveOrders()) {
    if (order->GetOfficerCount() == 0) {
      // An order without officers may still be listed, but only as a finished one.
      EXPECT_TRUE(order->IsFinished()) << order->GetId();
    }
  }
  EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
}

}  // namespace
