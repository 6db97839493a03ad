// The unit-against-unit round on soldier maps, the simulated siege step and field round,
// and the castle's damage to its besiegers.
#include "game/army/kaisen_combat.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/army/castle_attack.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/tokusei.h"
#include "tests/game/world/kaisen/garrison.h"

#include <gtest/gtest.h>

namespace {

using kaisen_test::Garrison;

// Feeds hand-built soldier maps to the round, the siege step and the field round, and checks the
// losses that come back. A round books its losses in two lists, one per side, while the simulated
// steps write the survivors into the maps and totals passed in. Units are built with equal
// abilities, so differences in loss come from soldiers, traits or flags.
class KaisenCombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int id = 1; id <= 2; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2)});
    // The cache is a singleton that works on this fixture's allocator, so Init comes before the
    // other calls, and TearDown must release it before the allocator is destroyed.
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
  }
  void TearDown() override {
    GetKaisenManager().Reset();
    RelationCache::GetInstance().Release();
  }

  // The officer is number 100 + id, so units with different ids never share one. Unit and officer
  // are linked in both directions, and the officer also gets the unit's corps.
  CButai* Unit(std::int32_t id, int clan, std::int32_t soldiers) {
    CButai* unit = world_.PlaceButai(id, &world_.Seiryoku(clan));
    CBushou& officer = world_.Bushou(100 + id);
    officer.SetBuyuu(80);
    officer.SetTousotsu(80);
    unit->Officers() = {&officer};
    officer.SetLocationButai(unit);
    officer.gundan = unit->GetGundan();
    unit->SetSoldiers(soldiers);
    return unit;
  }
  // A temporary trait of the officer whose momentum value (effect kind 2) is the given one.
  void GiveMomentum(CButai* unit, std::int32_t id, std::int16_t momentum) {
    CTokusei* tokusei = world_.Record<CTokusei>(id);
    world_.MakeTokuseiValid(tokusei);
    tokusei->values[2] = momentum;
    tokusei->condition = -1;
    unit->GetCommander()->SetTempTokusei(tokusei, 5);
  }
  // Answers -1 when the unit has no entry, which tells a unit left out of the round from one that
  // lost 0. Only the first entry found is read.
  static std::int32_t LossOf(const KaisenDamageList& list, const CMapObject* unit) {
    for (const KaisenDamageEntry& e : list)
      if (e.target == unit) return e.damage;
    return -1;
  }

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
};

TEST_F(KaisenCombatTest, ThreeDefendersShareTheLossAndBookedLossesAccumulate) {
  CButai* attacker = Unit(1, 1, 3000);
  CButai* d1 = Unit(2, 2, 1000);
  CButai* d2 = Unit(3, 2, 1000);
  CButai* d3 = Unit(4, 2, 1000);
  std::array<ButaiSoldierMap, 2> sides;
  sides[0] = {{attacker, 3000}};
  sides[1] = {{d1, 1000}, {d2, 1000}, {d3, 1000}};
  KaisenDamageList lossA;
  // A loss already booked before the round, which the round must add to and not overwrite.
  KaisenDamageList lossB{{d2, 7}};
  ResolveKaisenRound(sides, lossA, lossB, false, nullptr);
  // Side powers 3,000 against 3,000; damage percentage 80; equal abilities.
  const std::int32_t each = CalcBaseDamage(80, 3000, 80, 3000, 80, 80, 80) / 3;
  ASSERT_GT(each, 0);
  EXPECT_EQ(LossOf(lossB, d1), each);
  EXPECT_EQ(LossOf(lossB, d2), each + 7);
  EXPECT_EQ(LossOf(lossB, d3), each);
  // Three entries show that d2's loss was added to its existing entry; a second entry for d2 would
  // make four.
  ASSERT_EQ(lossB.size(), 3u);
  EXPECT_GT(LossOf(lossA, attacker), 0);
  // Units with no soldiers in the map take no part.
  sides[1][d3] = 0;
  KaisenDamageList again;
  KaisenDamageList againB;
  ResolveKaisenRound(sides, again, againB, false, nullptr);
  EXPECT_EQ(LossOf(againB, d3), -1);
}

TEST_F(KaisenCombatTest, MomentumDoublesOrCancelsTheLoss) {
  CButai* a = Unit(1, 1, 2000);
  CButai* b = Unit(2, 2, 2000);
  // Old traits are cleared first, so that each call measures just the momentum it is given; 0
  // means no trait at all.
  const auto lossOfB = [&](std::int16_t momentumA, std::int16_t momentumB) {
    a->GetCommander()->tempTokusei.clear();
    b->GetCommander()->tempTokusei.clear();
    if (momentumA != 0) GiveMomentum(a, 200, momentumA);
    if (momentumB != 0) GiveMomentum(b, 201, momentumB);
    std::array<ButaiSoldierMap, 2> sides;
    sides[0] = {{a, 2000}};
    sides[1] = {{b, 2000}};
    KaisenDamageList lossA;
    KaisenDamageList lossB;
    // Starting at -1 shows that the round itself wrote the troop kind.
    std::array<std::int32_t, 2> draw{-1, -1};
    ResolveKaisenRound(sides, lossA, lossB, true, &draw);
    EXPECT_EQ(draw[0], kTroopPlain);  // no cavalry, no guns
    return LossOf(lossB, b);
  };
  const std::int32_t plain = lossOfB(0, 0);
  // With a plain loss of 0 the doubling check below would pass without proving anything.
  ASSERT_GT(plain, 0);
  EXPECT_EQ(lossOfB(250, 0), 2 * plain);
  EXPECT_EQ(lossOfB(0, 250), plain);  // the defender's momentum is no resistance
  // A strongly negative momentum brings the loss down to 0.
  EXPECT_EQ(lossOfB(-250, 0), 0);
}

TEST_F(KaisenCombatTest, WithoutEffectsNothingIsDrawnAndMomentumIsIgnored) {
  CButai* a = Unit(1, 1, 2000);
  CButai* b = Unit(2, 2, 2000);
  std::array<ButaiSoldierMap, 2> sides;
  sides[0] = {{a, 2000}};
  sides[1] = {{b, 2000}};
  KaisenDamageList plainA;
  KaisenDamageList plainB;
  // The baseline is taken before the trait is given, and also shows that a round accepts no draw
  // array.
  ResolveKaisenRound(sides, plainA, plainB, false, nullptr);
  GiveMomentum(a, 200, 250);
  KaisenDamageList lossA;
  KaisenDamageList lossB;
  std::array<std::int32_t, 2> draw{-1, -1};
  // The same momentum of 250 doubles the loss when effects are on; with the flag false the loss
  // must equal the baseline.
  ResolveKaisenRound(sides, lossA, lossB, false, &draw);
  EXPECT_EQ(LossOf(lossB, b), LossOf(plainB, b));
  EXPECT_EQ(draw[0], kTroopPlain);
  EXPECT_EQ(a->GetCommander()->tempTokusei.size(), 1u);  // nothing expired either
}

TEST_F(KaisenCombatTest, ExhaustedTemporaryTraitsExpire) {
  CButai* a = Unit(1, 1, 2000);
  CBushou* officer = a->GetCommander();
  CTokusei* spent = world_.Record<CTokusei>(210);
  CTokusei* running = world_.Record<CTokusei>(211);
  spent->condition = -1;
  running->condition = -1;
  // A counter of 0 is spent and 3 is still running, so only the first may be removed.
  officer->tempTokusei[spent] = 0;
  officer->tempTokusei[running] = 3;
  EXPECT_TRUE(ExpireTemporaryTokusei(officer, true));
  EXPECT_EQ(officer->tempTokusei.count(spent), 0u);
  EXPECT_EQ(officer->tempTokusei.count(running), 1u);
  // The result tells whether anything was removed, so a second call with nothing left to expire
  // answers false.
  EXPECT_FALSE(ExpireTemporaryTokusei(officer, true));
  EXPECT_FALSE(ExpireTemporaryTokusei(nullptr, false));
}

TEST_F(KaisenCombatTest, ATraitWithAThresholdWaitsUntilTheUnitIsWeakened) {
  CButai* a = Unit(1, 1, 1000);
  CBushou* officer = a->GetCommander();
  CTokusei* tokusei = world_.Record<CTokusei>(212);
  world_.MakeTokuseiValid(tokusei);
  tokusei->threshold = 50;
  // A chance of 0 does not keep the trait from activating once the unit is weak enough.
  tokusei->chance = 0;
  tokusei->condition = -1;
  tokusei->duration = 2;
  a->SubtractSoldiers(400);  // 60 % of full strength
  EXPECT_FALSE(TryActivateTokusei(officer, 212));
  // Losses add up against the full strength of 1,000: 600 left is above the threshold of 50
  // percent, 400 is below it.
  a->SubtractSoldiers(200);  // 40 %
  EXPECT_TRUE(TryActivateTokusei(officer, 212));
  // Activation starts the counter at the trait's duration and sets bit 25 in the unit's flags.
  EXPECT_EQ(officer->GetTempTokusei(tokusei), 2);
  EXPECT_TRUE(a->HasFlags(1u << 25));
  EXPECT_FALSE(TryActivateTokusei(officer, 212));  // already active
}

TEST_F(KaisenCombatTest, ASiegeStepWithoutDurabilityHurtsTheGarrison) {
  CKyoten* castle = world_.PlaceKyoten(10, &world_.Seiryoku(2));
  Garrison(castle, 800);
  CButai* besieger = Unit(1, 1, 5000);
  ButaiSoldierMap attackers{{besieger, 5000}};
  // Index 0 holds the attackers' total and index 1 the garrison's; the step updates both in place.
  std::array<std::int32_t, 2> totals{5000, 800};
  std::int32_t durability = 0;
  SimulateSiegeStep(castle, attackers, 1, totals, durability);
  EXPECT_LT(totals[1], 800);
  EXPECT_EQ(durability, 0);
  EXPECT_LT(attackers[besieger], 5000);
  // With a single besieger the recounted total must equal its entry in the map.
  EXPECT_EQ(totals[0], attackers[besieger]);
  // The attackers' total is recounted from the survivors: it never rises.
  std::int32_t last = totals[0];
  for (int step = 0; step < 5 && totals[1] > 0; ++step) {
    totals[0] = 99999;  // a stale total does not survive a step
    SimulateSiegeStep(castle, attackers, 1, totals, durability);
    EXPECT_LE(totals[0], last);
    last = totals[0];
  }

  // With the wall standing the durability takes the damage instead.
  std::int32_t wall = 500;
  std::array<std::int32_t, 2> fresh{5000, 800};
  ButaiSoldierMap again{{besieger, 5000}};
  SimulateSiegeStep(castle, again, 1, fresh, wall);
  EXPECT_LT(wall, 500);
  // While the wall takes the damage the garrison loses nobody.
  EXPECT_EQ(fresh[1], 800);
}

TEST_F(KaisenCombatTest, ASideOfTribeUnitsAloneLeavesTheSimulatedFight) {
  CButai* a = Unit(1, 1, 3000);
  CButai* clanUnit = Unit(2, 2, 0);
  CButai* tribeUnit = Unit(3, 2, 3000);
  tribeUnit->SetFlags(tribeUnit->GetFlags() | CButai::kFlagTribeUnit);
  std::array<ButaiSoldierMap, 2> sides;
  sides[0] = {{a, 3000}};
  // The clan's unit has no soldiers, so the tribe's 3,000 are all that is left on this side.
  sides[1] = {{clanUnit, 0}, {tribeUnit, 3000}};
  // True here means the fight is over: the tribe's soldiers are set to 0 although they were as
  // many as the enemy's.
  EXPECT_TRUE(SimulateFieldRound(sides));
  EXPECT_EQ(sides[1][tribeUnit], 0);
  EXPECT_GT(sides[0][a], 0);
}

TEST_F(KaisenCombatTest, TheCastlesFireOnBesiegersUsesTheCastleLord) {
  CKyoten* castle = world_.PlaceKyoten(10, &world_.Seiryoku(2));
  Garrison(castle, 2000);
  KaisenSideList side{Unit(1, 1, 3000)};
  // The -1 before the last argument leaves the garrison to be read from the base, here 2,000
  // soldiers.
  const std::int32_t without = CalcCastleAttack(side, castle, 60, -1, -1, false);
  EXPECT_GT(without, 0);
  EXPECT_EQ(CalcCastleAttack(side, nullptr, 60, -1, -1, false), 0);
  // A garrison given explicitly replaces the base's soldiers.
  EXPECT_EQ(CalcCastleAttack(side, castle, 60, -1, 0, false), 0);
}

}  // namespace
