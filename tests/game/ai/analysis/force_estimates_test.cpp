// Force estimates of the AI: sortie amounts by level and demand, the clan grade, the day
// budget table and its caps, the troops a base can send, and the defence and attack
// powers around a base.
#include "game/ai/analysis/force_estimates.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "game/ai/analysis/march_distances.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

namespace {

// Checks the AI's troop, power and day estimates against worked numbers in a small test world. The
// fixture fixes the sortie parameters (minimum 300, reserve 100, rates 25, 50 and 75 percent) and
// creates two clans, the one being judged and its opponent. Tests then place bases and units, feed
// the peers double with near objects, threats and road days, and call the estimate. Two live clans
// alone already give a clan grade of 3, so a test that needs a lower grade has to create a third
// clan first. Several base-level tests take their expected values from the rate and reserve
// helpers, which have literal checks of their own here.
class ForceEstimatesTest : public ::testing::Test {
 protected:
  ForceEstimatesTest() : world_(4) {
    // These values decide every literal in the sortie amount tests: with them a base needs 300 +
    // 100 = 400 soldiers before a requested level yields troops.
    world_.Params()
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_MIN, 300)
        .Set(ParamId::SHUTSUJIN_TAIKI_HEIRYOKU_MIN, 100)
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_RATE_1, 25)
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_RATE_2, 50)
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_RATE_3, 75);
    own_ = world_.Clan(1);
    other_ = world_.Clan(2);
  }

  // The committed-force threshold: the defence's floor, the percent that suffices, and the
  // lesser percent that suffices with that many units.
  void SetCommitment(std::int32_t floor, std::int32_t percent, std::int32_t manyPercent,
                     std::int32_t many) {
    // With floor 0 and both percents at 100 the threshold is the defence itself, whatever the
    // number of units. Tests that are about which units count use that setting, so the result
    // depends on the soldiers alone.
    world_.Params()
        .Set(ParamId::ALGO_H07_SHUTSUJIN_MAX_POWER_PARAM_1, floor)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_MAX_POWER_PARAM_2, percent)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_MAX_POWER_PARAM_3, manyPercent)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_MAX_BUTAI_NUM, many);
  }

  fixtures::AiProvinceWorld world_;
  // Both clans belong to the world; the fixture only borrows the pointers.
  CSeiryoku* own_ = nullptr;
  CSeiryoku* other_ = nullptr;
};

TEST_F(ForceEstimatesTest, SortieTroopsFollowTheLevelOrTheDemand) {
  struct Case {
    std::int32_t troops, requested, demand;
    std::int32_t soldiers, level;
  };
  // Amounts are a percentage of the troops, rounded down to whole hundreds. Level 1 of 1000 is
  // 250, so 200. With a demand of 5000 on 10000 troops, level 2 gives exactly 5000 and level 3
  // would give 7500, so level 2 is chosen. Level 4 takes what lies above the reserve, which for
  // 100000 troops exceeds the cap of 60000.
  const Case cases[] = {
      {400, 4, -1, 300, 4},           // exactly minimum + reserve passes
      {399, 4, -1, 0, 0},             // one soldier less gives nothing
      {10000, -1, -1, 0, 0},          // neither level nor demand
      {1000, 1, -1, 0, 1},            // 200 is below the minimum, the level is kept
      {1000, 0, -1, 0, 0},            // level 0
      {10000, -1, 5000, 5000, 2},     // the largest amount the demand covers
      {1000, -1, 400, 200, 1},        // the demand path has no minimum floor
      {10000, -1, 350, 0, 0},         // a demand below minimum + reserve
      {100000, 4, -1, 60000, 4},      // capped
      {100000, -1, 99999, 60000, 4},  // capped by demand too
  };
  for (const Case& c : cases) {
    // A start value that no case expects proves that the level is written on each path, including
    // those that give no troops.
    std::int32_t level = -7;
    EXPECT_EQ(CalcSortieTroops(c.troops, &level, c.requested, c.demand), c.soldiers)
        << c.troops << " " << c.requested << " " << c.demand;
    EXPECT_EQ(level, c.level) << c.troops << " " << c.requested << " " << c.demand;
  }
}

// Classes 0 and 5 lie outside the usable range and give nothing even with 5000 soldiers. The
// hundreds rounding applies to the amount above the reserve as well: 1050 - 100 = 950 becomes 900,
// and 150 soldiers leave 50, which becomes 0.
TEST_F(ForceEstimatesTest, ABaseAtTheReserveSendsNothingInAnyClass) {
  for (std::int32_t k = 0; k <= 4; ++k) EXPECT_EQ(SortieTroopsByRate(100, k), 0) << k;
  EXPECT_EQ(SortieTroopsAboveReserve(100), 0);
  EXPECT_EQ(SortieTroopsByRate(5000, 0), 0);
  EXPECT_EQ(SortieTroopsByRate(5000, 5), 0);
  EXPECT_EQ(SortieTroopsByRate(1000, 3), 700);  // 750 rounded down
  EXPECT_EQ(SortieTroopsByRate(150, 3), 0);     // at most all above the reserve
  EXPECT_EQ(SortieTroopsAboveReserve(1050), 900);
}

// Each step raises one source of the grade while the earlier ones stay in force, so the order of
// the steps matters. The third clan first removes the grade 3 that two live clans give. Then tier
// 2 gives 2, being a player lifts it to 3, and tier 5 wins over the player's 3, which also shows
// that the grade is not capped at 3.
TEST_F(ForceEstimatesTest, TheClanGradeIsTheLargestOfLordPlayerAndFewClans) {
  EXPECT_EQ(GetClanAiGrade(nullptr), 0);
  EXPECT_EQ(GetClanAiGrade(own_), 3) << "two live clans";
  world_.Clan(3);
  EXPECT_EQ(GetClanAiGrade(own_), 0);
  own_->GetDaimyou()->SetTier(2);
  EXPECT_EQ(GetClanAiGrade(own_), 2);
  own_->SetPlayer(true);
  EXPECT_EQ(GetClanAiGrade(own_), 3);
  own_->GetDaimyou()->SetTier(5);
  EXPECT_EQ(GetClanAiGrade(own_), 5);
}

TEST_F(ForceEstimatesTest, TheAiLevelAddsTheGradeToTheSetting) {
  // Without a third clan the grade would be 3 and hide the tier of 1 used below.
  world_.Clan(3);
  CKyoten* base = world_.PlaceIn(100, own_, 0);
  own_->GetDaimyou()->SetTier(1);
  world_.SetLevelSetting(2);
  world_.SetSetting13(3);
  // Level setting 2 plus grade 1.
  EXPECT_EQ(GetAiLevel(base->GetGundan(), false), 3);
  // The flag changes the result for a clan without a player: 4 matches setting 13's value of 3
  // plus grade 1.
  EXPECT_EQ(GetAiLevel(base->GetGundan(), true), 4);
  own_->SetPlayer(true);
  // For a player's clan the flag has no such effect: the sum uses the level setting of 2, as 3 + 3
  // would give 6.
  EXPECT_EQ(GetAiLevel(base->GetGundan(), true), 2 + 3);
  // Without a corps there is no clan to grade, so the bare level setting remains.
  EXPECT_EQ(GetAiLevel(nullptr, false), 2);
}

TEST_F(ForceEstimatesTest, TheGraceIsWaivedAgainstALonePlayerEnemyOrAtTheHighestLevel) {
  CSeiryoku* third = world_.Clan(3);
  CKyoten* base = world_.PlaceIn(100, own_, 0);
  CKyoten* playerBase = world_.PlaceIn(101, other_, 1);
  CGundan* corps = base->GetGundan();
  other_->SetPlayer(true);
  world_.World().GameState().SetPlayerGundan(playerBase->GetGundan());
  // As a vassal the third clan drops out of the count, which leaves the player's clan as the
  // single enemy. It still exists as a clan.
  third->SetSuzerain(other_);  // a vassal is not counted
  world_.SetSetting13(1);
  EXPECT_EQ(IsPlayerGraceWaived(corps), 1) << "the player is the one free enemy";
  world_.SetSetting13(0);
  EXPECT_EQ(IsPlayerGraceWaived(corps), 0);
  // Setting 13 is still 0 here, so this waiver comes from the other route: level setting 3 plus
  // tier 2.
  world_.SetLevelSetting(3);
  own_->GetDaimyou()->SetTier(2);
  EXPECT_EQ(IsPlayerGraceWaived(corps), 1);
  EXPECT_EQ(IsPlayerGraceWaived(playerBase->GetGundan()), 0) << "the player's own corps";
  EXPECT_EQ(IsPlayerGraceWaived(nullptr), 0);
}

TEST_F(ForceEstimatesTest, TheDayBudgetReadsTheTableByLevelAndGrade) {
  // Rows are level settings and columns are clan grades. The last two rows name the same
  // parameters, so level 3 reads what level 2 reads.
  static constexpr ParamId kTable[4][4] = {
      {ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_0, ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_1,
       ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_2, ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_3},
      {ParamId::ALGO_H07_KYUUEN_RANGE_DAY_1_0, ParamId::ALGO_H07_KYUUEN_RANGE_DAY_1_1,
       ParamId::ALGO_H07_KYUUEN_RANGE_DAY_1_2, ParamId::ALGO_H07_KYUUEN_RANGE_DAY_1_3},
      {ParamId::ALGO_H07_KYUUEN_RANGE_DAY_2_0, ParamId::ALGO_H07_KYUUEN_RANGE_DAY_2_1,
       ParamId::ALGO_H07_KYUUEN_RANGE_DAY_2_2, ParamId::ALGO_H07_KYUUEN_RANGE_DAY},
      {ParamId::ALGO_H07_KYUUEN_RANGE_DAY_2_0, ParamId::ALGO_H07_KYUUEN_RANGE_DAY_2_1,
       ParamId::ALGO_H07_KYUUEN_RANGE_DAY_2_2, ParamId::ALGO_H07_KYUUEN_RANGE_DAY},
  };
  // Each cell gets its own number, 11 + 4 × level + grade, so a swapped row or column shows up.
  // Level 3 is left out because it shares the parameters of level 2 and would overwrite them.
  std::int32_t value = 11;
  for (std::int32_t level = 0; level < 3; ++level)
    for (std::int32_t grade = 0; grade < 4; ++grade)
      world_.Params().Set(kTable[level][grade], value++);
  // This cap of 12 lies below most table values, which run up to 22. If it applied under policy 0,
  // the comparisons below would fail.
  world_.Params().Set(ParamId::ALGO_H07_KYUUEN_RANGE_DAY_JIMETSU, 12);
  // Keeps the grade equal to the tier; with two clans the columns 0 to 2 could not be reached.
  world_.Clan(3);
  CKyoten* base = world_.PlaceIn(100, own_, 0);
  // The target belongs to the same clan because a foreign one would bring in the floor, here 22,
  // and lift the smaller cells to it.
  CKyoten* ownTarget = world_.PlaceIn(101, own_, 1);
  CGundan* corps = base->GetGundan();
  corps->SetPolicyById(0);
  for (std::int32_t level = 0; level < 4; ++level) {
    for (std::int32_t grade = 0; grade < 4; ++grade) {
      world_.SetLevelSetting(level);
      own_->GetDaimyou()->SetTier(grade);
      EXPECT_EQ(SortieDayBudget(corps, ownTarget, base), GetParam(kTable[level][grade]))
          << level << " " << grade;
    }
  }
  // Level 3, grade 3 reads the general range.
  EXPECT_EQ(SortieDayBudget(corps, ownTarget, base), GetParam(ParamId::ALGO_H07_KYUUEN_RANGE_DAY));
  // Grade 4 has no column, and the budget falls back to one day instead of reading past the table.
  // A missing corps gives the same single day.
  own_->GetDaimyou()->SetTier(4);
  EXPECT_EQ(SortieDayBudget(corps, ownTarget, base), 1) << "a grade above 3";
  EXPECT_EQ(SortieDayBudget(nullptr, ownTarget, base), 1);
}

// The limits apply in a fixed order, which the four numbers trace: the table gives 40, the policy
// cuts it to 10, the foreign target lifts it to 20, and the front line cuts that to 15. Swapping
// the last two steps would give 20 again. No third clan is made, so the grade is 3 and the 40
// comes from the last column.
TEST_F(ForceEstimatesTest, TheDayBudgetKeepsAFloorForForeignTargetsAndItsCaps) {
  world_.Params()
      .Set(ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_3, 40)
      .Set(ParamId::ALGO_H07_KYUUEN_RANGE_DAY, 20)
      .Set(ParamId::ALGO_H07_KYUUEN_RANGE_DAY_JIMETSU, 10)
      .Set(ParamId::ALGO_H07_SHUTSUJIN_SAIZENSEN_MAX_DAY, 15);
  CKyoten* base = world_.PlaceIn(100, own_, 0);
  CKyoten* ownTarget = world_.PlaceIn(101, own_, 1);
  CKyoten* enemy = world_.PlaceIn(102, other_, 1);
  CGundan* corps = base->GetGundan();
  corps->SetPolicyById(0);
  EXPECT_EQ(SortieDayBudget(corps, ownTarget, base), 40);
  corps->SetPolicyById(3);
  EXPECT_EQ(SortieDayBudget(corps, ownTarget, base), 10) << "the policy cap";
  EXPECT_EQ(SortieDayBudget(corps, enemy, base), 20) << "the floor of a foreign target";
  world_.SetFrontLine(base);
  EXPECT_EQ(SortieDayBudget(corps, enemy, base), 15) << "the front-line cap";
}

TEST_F(ForceEstimatesTest, FrontLineBasesSendOnlyTheLargestClassAndFoodLimitsEveryBase) {
  // A share of 0 percent leaves 300 as the one lower limit, so the results below come from class,
  // front line and food.
  world_.Params()
      .Set(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN, 300)
      .Set(ParamId::ALGO_H07_SHUTSUJIN_MIN_PER, 0);
  CKyoten* base = world_.PlaceIn(100, own_, 0);
  CKyoten* target = world_.PlaceIn(101, other_, 1);
  world_.SetSoldiers(base, 4000);
  const std::int32_t soldiers = base->GetSoldiers();
  ASSERT_EQ(soldiers, 4000);
  CGundan* corps = base->GetGundan();
  corps->SetSupplies(1000000);
  // Away from the front line the requested class 1 does not hold the base back: it sends 3900, all
  // above the reserve.
  EXPECT_EQ(CalcKyotenSortieTroops(base, target, 1), SortieTroopsAboveReserve(soldiers));
  world_.SetFrontLine(base);
  // On the front line the same request gives 25 percent of 4000, so 1000.
  EXPECT_EQ(CalcKyotenSortieTroops(base, target, 1), SortieTroopsByRate(soldiers, 1));
  // Food for 2000 soldiers: class 3 would need 3000, so the amount steps down to class 2 instead
  // of failing.
  corps->SetSupplies(SortieTroopsByRate(soldiers, 2));
  EXPECT_EQ(CalcKyotenSortieTroops(base, target, 3), SortieTroopsByRate(soldiers, 2))
      << "food covers class 2 only";
  corps->SetSupplies(-1);
  EXPECT_EQ(CalcKyotenSortieTroops(base, target, 3), 0) << "no food";
  EXPECT_EQ(CalcKyotenSortieTroops(nullptr, target, 3), 0);
}

TEST_F(ForceEstimatesTest, SortieTroopsBelowTheShareOfTheMaximumAreNone) {
  CKyoten* base = world_.PlaceIn(100, own_, 0);
  world_.SetSoldiers(base, 4000);
  const std::int32_t soldiers = base->GetSoldiers();
  base->GetGundan()->SetSupplies(1000000);
  // 4000 soldiers less the reserve of 100 make 3900. The minimum is set to exactly that and then
  // to one more, which shows that an amount equal to the minimum still passes. The target may be
  // null here.
  const std::int32_t all = SortieTroopsAboveReserve(soldiers);
  world_.Params().Set(ParamId::ALGO_H07_SHUTSUJIN_MIN_PER, 0);
  world_.Params().Set(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN, all);
  EXPECT_EQ(CalcKyotenSortieTroops(base, nullptr, 3), all);
  world_.Params().Set(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN, all + 1);
  EXPECT_EQ(CalcKyotenSortieTroops(base, nullptr, 3), 0);
}

// The first flag limits helpers to those near enough in time, the second adds the base's own units
// that can return. Each limit is tried at its boundary value and one step beyond.
TEST_F(ForceEstimatesTest, StrengthCountsFriendlyHelpersNearAndOwnUnitsThatCanReturn) {
  world_.Params()
      .Set(ParamId::ALGO_H07_FUKIN_TIME_MAX, 10)
      .Set(ParamId::ALGO_H07_JISSHITSU_TIME_MAX, 20)
      .Set(ParamId::ALGO_H07_JISSHITSU_TIME, 5);
  CKyoten* base = world_.PlaceIn(100, own_, 0);
  world_.SetSoldiers(base, 1000);
  const std::int32_t held = base->GetSoldiers();
  ASSERT_EQ(held, 1000);
  CKyoten* friendBase = world_.PlaceIn(101, own_, 1);
  CButai* near = world_.AddUnit(friendBase, 700);
  CButai* late = world_.AddUnit(friendBase, 300);
  CButai* far = world_.AddUnit(friendBase, 50);
  fixtures::AiEvaluationPeersDouble& peers = world_.Peers();
  // The friendly base is listed too, yet it adds nothing to the sums below: only the three units'
  // 700 + 300 + 50 = 1050 are counted.
  peers.nearObjects[base] = {near, late, far, friendBase};
  for (CMapObject* o : {static_cast<CMapObject*>(near), static_cast<CMapObject*>(late),
                        static_cast<CMapObject*>(far)})
    peers.threatening.insert({base, o});
  peers.roadDays[{near, base}] = 10;
  peers.roadDays[{late, base}] = 11;
  // One day's march is 1000 map units, so the limit of 10 days reaches 10000 in a straight line.
  SetMarchDistances(1000, 0);
  const MapPoint at = base->GetPosition();
  // Standing on the base itself, these two can be told apart by road days alone, 10 against 11.
  // The third unit stands a single map unit past the straight-line reach.
  for (CButai* unit : {near, late}) unit->SetPosition(at);
  far->SetPosition({at.x + 10 * 1000 + 1, at.y});
  EXPECT_EQ(CalcKyotenStrength(base, false, false), held + 1050);
  EXPECT_EQ(CalcKyotenStrength(base, true, false), held + 700)
      << "one arrives too late by road, one too far in a straight line";
  // Own units: back in time by road, and engaged ones only within the short limit.
  CButai* own = world_.AddUnit(base, 200);
  peers.roadDays[{own, base}] = 20;
  // Returning units can fill the base only up to its maximum. The helpers are added after that
  // cut, so they can take the total above it.
  const std::int32_t cap = CKyoten::CalcMaxSoldiers(base);
  EXPECT_EQ(CalcKyotenStrength(base, false, true), std::min(held + 200, cap) + 1050);
  peers.roadDays[{own, base}] = 21;
  EXPECT_EQ(CalcKyotenStrength(base, false, true), std::min(held, cap) + 1050);
}

// The result is the larger of the soldiers and the main building's durability, not their sum. An
// empty base therefore still defends with its building.
TEST_F(ForceEstimatesTest, DefencePowerIsNeverBelowTheMainBuilding) {
  CKyoten* base = world_.PlaceIn(100, own_, 0);
  base->SetSoldiers(0);
  const std::int32_t durability = base->GetMainBuilding()->GetTaikyuu();
  ASSERT_GT(durability, 0);
  EXPECT_EQ(CalcDefencePower(base, true, nullptr), durability);
  // The expected value reads the soldiers back from the base, so it holds for whatever number the
  // base really stores.
  world_.SetSoldiers(base, durability + 500);
  EXPECT_EQ(CalcDefencePower(base, true, nullptr),
            std::max<std::int32_t>(durability, base->GetSoldiers()));
}

TEST_F(ForceEstimatesTest, CommittedAttackNeedsAnAttackingUnitOfTheClan) {
  SetCommitment(0, 100, 100, 1);
  CKyoten* home = world_.PlaceIn(100, own_, 0);
  CKyoten* target = world_.PlaceIn(101, other_, 1);
  target->SetSoldiers(0);
  const std::int32_t defence = 10;
  CButai* unit = world_.AddUnit(home, 5000);
  // The unit is both near the target and bound for it, which leaves the mission kind as the one
  // thing that changes between the first two judgements.
  world_.Peers().nearObjects[target] = {unit};
  target->Units2().push_back(unit);
  unit->SetMissionKind(3);
  EXPECT_EQ(IsAttackAlreadyCommitted(home->GetGundan(), target, false, &defence), 0)
      << "no unit with the attack mission";
  unit->SetMissionKind(0);
  EXPECT_EQ(CalcAttackPower(home->GetGundan(), target, GameList<CKyoten*>()), 5000);
  EXPECT_EQ(IsAttackAlreadyCommitted(home->GetGundan(), target, false, &defence), 1);
  // 5000 attackers against a defence of 6000 miss the 100 percent threshold, so having an
  // attacking unit is not enough by itself.
  const std::int32_t strong = 6000;
  EXPECT_EQ(IsAttackAlreadyCommitted(home->GetGundan(), target, false, &strong), 0);
}

TEST_F(ForceEstimatesTest, SortieForceCountsTheClansFreeUnitsBoundForTheBase) {
  SetCommitment(0, 100, 100, 10);
  CKyoten* home = world_.PlaceIn(100, own_, 0);
  CKyoten* target = world_.PlaceIn(101, other_, 1);
  const std::int32_t defence = 4000;
  EXPECT_FALSE(IsSortieForceSufficient(home->GetGundan(), target, &defence)) << "no unit";
  // Just raised at its distant source: bound for the base, nowhere near it yet.
  CButai* raised = world_.AddUnit(home, 5000);
  raised->SetMissionKind(0);
  // The sortie judgement reads this list of units bound for the base, while the attack judgement
  // reads the objects near it. The unit is in the first list only, so 5000 against 4000 passes one
  // and fails the other.
  target->Units2().push_back(raised);
  EXPECT_TRUE(IsSortieForceSufficient(home->GetGundan(), target, &defence))
      << "a unit on its way carries its soldiers";
  EXPECT_EQ(IsAttackAlreadyCommitted(home->GetGundan(), target, false, &defence), 0)
      << "the attack judgement weighs what stands near the base";
  // At the base but bound elsewhere, or on another task: not part of the attack.
  raised->SetSoldiers(1000);
  CButai* passing = world_.AddUnit(home, 5000);
  passing->SetMissionKind(0);
  CButai* relief = world_.AddUnit(home, 5000);
  relief->SetMissionKind(2);
  // This unit is bound for the base but has mission kind 2, whereas the passing one has kind 0 and
  // is missing from the list. Each fails a different condition.
  target->Units2().push_back(relief);
  world_.Peers().nearObjects[target] = {raised, passing, relief};
  EXPECT_FALSE(IsSortieForceSufficient(home->GetGundan(), target, &defence))
      << "only the clan's free units bound for the base count";
}

TEST_F(ForceEstimatesTest, SortieForceMeetsTwiceTheFlooredDefenceOrTwoThirdsOfItWithTenUnits) {
  // The defaults: a defence counted at 3,000 at least; 200 %, or 65 % with ten units.
  SetCommitment(3000, 200, 65, 10);
  CKyoten* home = world_.PlaceIn(100, own_, 0);
  // A defence of 1000 counts as 3000, so it takes 6000 soldiers, or 65 percent = 1950 with ten
  // units: 10 × 195 passes and 10 × 194 does not. Nine units of 250 bring 2250, above 1950, but
  // are one unit short of the lower percent. A defence of 4000 lies above the floor and needs
  // 8000, or 2600 with ten units.
  const struct {
    std::int32_t defence;
    std::int32_t units;
    std::int32_t soldiersEach;
    bool sufficient;
  } cases[] = {
      {1000, 1, 5999, false}, {1000, 1, 6000, true}, {4000, 1, 7999, false},
      {4000, 1, 8000, true},  {1000, 9, 250, false}, {1000, 10, 194, false},
      {1000, 10, 195, true},  {4000, 10, 260, true}, {4000, 10, 259, false},
  };
  // A new target in its own province for each case keeps the units of earlier cases, which stay in
  // the world, out of the count.
  std::int32_t place = 101;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.defence << " against " << c.units << " x " << c.soldiersEach);
    CKyoten* target = world_.PlaceIn(place++, other_, 1);
    for (std::int32_t i = 0; i < c.units; ++i) {
      CButai* unit = world_.AddUnit(home, c.soldiersEach);
      unit->SetMissionKind(0);
      target->Units2().push_back(unit);
    }
    EXPECT_EQ(IsSortieForceSufficient(home->GetGundan(), target, &c.defence), c.sufficient);
  }
}

TEST_F(ForceEstimatesTest, AttackPowerCountsAlliesOfARunningRequestOnly) {
  CSeiryoku* ally = world_.Clan(3);
  CKyoten* home = world_.PlaceIn(100, own_, 0);
  CKyoten* target = world_.PlaceIn(101, other_, 1);
  CKyoten* allyBase = world_.PlaceIn(102, ally, 2);
  CButai* ours = world_.AddUnit(home, 1000);
  CButai* theirs = world_.AddUnit(allyBase, 400);
  // The ally's base stands near the target as well but brings no attack power; the sums contain
  // unit soldiers alone.
  world_.Peers().nearObjects[target] = {ours, theirs, allyBase};
  EXPECT_EQ(CalcAttackPower(home->GetGundan(), target, GameList<CKyoten*>()), 1000);
  // Being near is not enough for another clan's unit. Once its clan has a request from ours that
  // names this very target, its 400 join our 1000.
  ally->SetEngunTarget(own_->GetIndex(), target);
  EXPECT_EQ(CalcAttackPower(home->GetGundan(), target, GameList<CKyoten*>()), 1400);
  EXPECT_EQ(CalcAttackPower(nullptr, target, GameList<CKyoten*>()), 0);
}

}  // namespace
