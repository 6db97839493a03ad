// Group ability of officers led by the first member, and the ability classes and grades.
#include "game/world/bushou_group_ability.h"

#include "fixtures/world/mini_world.h"
#include "game/world/bushou.h"

#include <gtest/gtest.h>

namespace {

// Every district count is 12 with a bonus of 5 per district; every other term is 0.
struct SourceDouble final : IGroupAbilitySource {
  // Set by a test to lower the ability through effect kind 3; the sum comes back negated, so a
  // positive number here is a loss.
  std::int32_t trait47Penalty = 0;
  std::int32_t SumTokuseiEffect(const CBushou*, std::int32_t kind) override { return kind == 3 ? -trait47Penalty : 0; }
  const CTokusei* GetTokusei(std::int32_t) override { return nullptr; }
  std::int32_t GetTokuseiEffect(const CTokusei*, std::int32_t) override { return 0; }
  std::int32_t GetTokuseiCumulativeValue(const CTokusei*) override { return 0; }
  std::int32_t GetClanEffect(const CSeiryoku*, std::int32_t) override { return 0; }
  std::int32_t GetGundanEffect(const CGundan*, std::int32_t) override { return 0; }
  bool IsActiveBase(const CMapObject*) override { return true; }
  std::int32_t SumDesignStat(const CMapObject*, std::int32_t) override { return 0; }
  // Twelve lies above the cap of eight districts, so a result shows whether the cap was applied.
  std::int32_t CountDistrictsOfKind(const CMapObject*, std::int32_t) override { return 12; }
  std::int32_t GetFacilityDistrictBonus(std::int32_t) override { return 5; }
  bool GetCampByte(const CBushou*, std::int32_t&) override { return false; }
  const void* GetActiveUnit(const CBushou*) override { return nullptr; }
  bool GetUnitCampEffect(const void*, std::int32_t&) override { return false; }
  GroupSides GetSides(const CBushou*) override { return {}; }
};

class GroupAbilityTest : public ::testing::Test {
 protected:
  // The source is global. The one before is kept and put back afterwards, since this one dies with
  // the fixture and the pointer to it would dangle.
  void SetUp() override { previous_ = SetGroupAbilitySource(&source_); }
  void TearDown() override { SetGroupAbilitySource(previous_); }
  CBushou& Officer(std::int32_t id, std::int8_t leadership, std::int8_t valour) {
    CBushou& b = world_.Bushou(id);
    b.status = 7;
    b.tousotsu = leadership;
    b.buyuu = valour;
    return b;
  }

  fixtures::MiniWorld world_;
  SourceDouble source_;
  IGroupAbilitySource* previous_ = nullptr;
};

TEST_F(GroupAbilityTest, EmptyGroupGivesZero) {
  GroupAbilityLists lists;
  lists.facilityKinds = {3};
  EXPECT_EQ(CalcGroupAbility({}, 0, lists, true, true, true, true), 0);
}

TEST_F(GroupAbilityTest, DeputyFactorIsTheLeadersLeadershipUpTo100) {
  CBushou& strong = Officer(1, 120, 10);
  // Every 100 points of experience add one to the ability, so 120 + 2000 / 100 = 140. The base
  // value is an 8-bit field and could not hold 140 by itself.
  strong.tousotsuExp = 2000;  // effective leadership 140
  ASSERT_EQ(strong.GetTousotsu(), 140);
  CBushou& weak = Officer(2, 60, 10);
  CBushou& deputy = Officer(3, 30, 90);
  // The deputy's 90 is scaled by the leader's leadership in percent, at most 100; uncapped, 140
  // would give 126. A leadership of 60 gives 54.
  EXPECT_EQ(CalcGroupAbility({&strong, &deputy}, 1, {}, true, false, false, false), 90);
  // The better of the two values counts and not their sum: the leader's own 10 does not raise the
  // 54.
  EXPECT_EQ(CalcGroupAbility({&weak, &deputy}, 1, {}, true, false, false, false), 54);
  EXPECT_EQ(CalcGroupAbility({&weak, &deputy}, 1, {}, false, false, false, false), 10);
  EXPECT_EQ(CalcGroupAbility({&weak}, 1, {}, true, false, false, false), 10) << "no deputies";
  EXPECT_EQ(CalcGroupAbility({&weak}, 7, {}, true, false, false, false), 0) << "unknown type";
}

TEST_F(GroupAbilityTest, FacilityDistrictsCapAtEight) {
  CBushou& leader = Officer(1, 50, 50);
  leader.location.SetKyoten(world_.Record<CKyoten>(4));
  GroupAbilityLists lists;
  lists.facilityKinds = {2};
  // Without the cap, twelve districts at 5 each would give 110 instead of 90.
  EXPECT_EQ(CalcGroupAbility({&leader}, 0, lists, false, false, false, false), 50 + 8 * 5);
}

TEST_F(GroupAbilityTest, ResultIsNeverNegative) {
  CBushou& leader = Officer(1, 50, 50);
  source_.trait47Penalty = 500;
  GroupAbilityLists lists;
  lists.officerEffects = {3};
  // 50 - 500 would be -450, but the result stops at 0.
  EXPECT_EQ(CalcGroupAbility({&leader}, 0, lists, true, false, false, false), 0);
}

TEST_F(GroupAbilityTest, DominantClassAndGrades) {
  // A single ability needs 70 to be dominant, and then gives 6, 7, 8 and so on by its position.
  // None reaching 70 gives 10, and 70 twice gives 11. The grade has its own, lower threshold: 69
  // is still grade 1 while 59 is grade 0.
  const struct {
    std::int8_t a, b, c, d;
    std::int32_t dominant;
    std::int32_t grade;
  } cases[] = {{70, 70, 50, 50, 11, 1}, {69, 50, 40, 30, 10, 1}, {70, 69, 40, 30, 6, 1},
               {20, 95, 40, 30, 7, 3},  {20, 30, 85, 30, 8, 2},  {20, 30, 40, 59, 10, 0}};
  for (const auto& c : cases) {
    // All rows reuse one officer, so each has to set all four abilities or the previous row would
    // shine through.
    CBushou& b = world_.Bushou(5);
    b.tousotsu = c.a;
    b.buyuu = c.b;
    b.chiryaku = c.c;
    b.seiji = c.d;
    EXPECT_EQ(GetDominantAbilityClass(&b), c.dominant) << int(c.a) << " " << int(c.b);
    EXPECT_EQ(GetBushouAbilityGrade(&b), c.grade) << int(c.a) << " " << int(c.b);
  }
  EXPECT_EQ(GetDominantAbilityIconId(&world_.Bushou(5), 0), -1);
  EXPECT_EQ(GetGiriClass(70), 0);
  // 40 still belongs to the middle class and 39 is the first value of the lowest.
  EXPECT_EQ(GetGiriClass(40), 1);
  EXPECT_EQ(GetGiriClass(39), 2);
}

TEST_F(GroupAbilityTest, InvalidLeaderStillScalesDeputiesByHisLeadership) {
  CBushou& leader = world_.Bushou(3000);  // an unused slot
  leader.tousotsu = 60;
  leader.buyuu = 10;
  ASSERT_FALSE(leader.IsValid());
  CBushou& deputy = Officer(3, 30, 90);
  // An invalid leader does not end the calculation: the deputy's 90 is still taken at 60 percent.
  EXPECT_EQ(CalcGroupAbility({&leader, &deputy}, 1, {}, true, false, false, false), 54);
}

TEST_F(GroupAbilityTest, GoldCostOfOfficers) {
  CBushou& plain = Officer(1, 50, 50);
  EXPECT_EQ(CalcBushouGoldCost(&plain), 100);
  plain.SetFlagField19(3);
  // The flag field multiplies the base cost by its value plus one: 100 * (3 + 1).
  EXPECT_EQ(CalcBushouGoldCost(&plain), 400);

  CBushou& able = Officer(2, 90, 50);
  EXPECT_EQ(CalcBushouGoldCost(&able), 100) << "90 is not above 90";
  // The effective leadership is compared, not the stored 90, and going above 90 adds a flat 50.
  able.tousotsuExp = 100;  // effective leadership 91
  EXPECT_EQ(CalcBushouGoldCost(&able), 150);

  CBushou& gifted = Officer(3, 50, 50);
  // Four traits are still free of charge; the fifth adds 50.
  for (std::int32_t t = 10; t < 14; ++t) gifted.SetTokusei(t, 1);
  EXPECT_EQ(CalcBushouGoldCost(&gifted), 100) << "four traits";
  gifted.SetTokusei(14, 1);
  EXPECT_EQ(CalcBushouGoldCost(&gifted), 150);
  world_.SetValid(RecordTable::Tokusei, 14, false);
  EXPECT_EQ(CalcBushouGoldCost(&gifted), 100) << "only valid traits count";
  // Made valid again because the sums below count all five traits.
  world_.SetValid(RecordTable::Tokusei, 14, true);

  gifted.SetFlagField19(7);
  gifted.seiji = 95;
  // The surcharges are added after the multiplication: 100 * 8 + 50 for the ability + 50 for the
  // traits. Multiplying them as well would give 1600.
  EXPECT_EQ(CalcBushouGoldCost(&gifted), 900);
  EXPECT_EQ(CalcBushouGoldCost(&world_.Bushou(3000)), 0);
  EXPECT_EQ(SumBushouGoldCost({&plain, &able, &gifted}), 400 + 150 + 900);
  EXPECT_EQ(SumBushouGoldCost({}), 0);
}

TEST_F(GroupAbilityTest, TraitValueOnlyWhileHeld) {
  CBushou& b = Officer(1, 50, 50);
  world_.SetTokuseiValue(12, 0, 7);
  // A second value, 30, shows that the one at index 0 is returned.
  world_.SetTokuseiValue(12, 1, 30);
  EXPECT_EQ(GetTokuseiValueIfHeld(&b, 12), 0);
  b.SetTokusei(12, 1);
  EXPECT_EQ(GetTokuseiValueIfHeld(&b, 12), 7);
  // Ids on both sides of the table are accepted and give 0, so a caller may pass "no trait" as -1.
  EXPECT_EQ(GetTokuseiValueIfHeld(&b, -1), 0);
  EXPECT_EQ(GetTokuseiValueIfHeld(&b, kTokuseiCount), 0);
  CBushou& unused = world_.Bushou(3000);
  // Holding the trait is not enough: the officer has to be valid too.
  unused.SetTokusei(12, 1);
  EXPECT_EQ(GetTokuseiValueIfHeld(&unused, 12), 0);
}

TEST_F(GroupAbilityTest, AbilityColumnSums) {
  CBushou& b = Officer(1, 50, 60);
  b.chiryaku = 70;
  b.seiji = 80;
  b.tousotsuExp = 1000;  // effective leadership 60
  // With false the effective abilities are summed, experience included; with true the stored ones,
  // so leadership counts 60 or 50.
  EXPECT_EQ(SumAbilityColumns(&b, false), 60 + 60 + 70 + 80);
  EXPECT_EQ(SumAbilityColumns(&b, true), 50 + 60 + 70 + 80);
  // The list's own value counts, e.g. a value the list does not show.
  world_.SetBushouColumnValue(&b, 16, -2);
  EXPECT_EQ(SumAbilityColumns(&b, false), 60 + 60 - 2 + 80);
  EXPECT_EQ(SumAbilityColumns(&b, true), 50 + 60 + 70 + 80);
  EXPECT_EQ(SumAbilityColumns(&world_.Bushou(3000), false), 0);
  EXPECT_EQ(SumAbilityColumns(nullptr, true), 0);
}

TEST_F(GroupAbilityTest, AbilityTextStyle) {
  CBushou& b = Officer(1, 50, 50);
  EXPECT_EQ(GetAbilityTextStyle(&b, 1999, false), 0);
  // 2000 is the first amount that changes the style; 1999 still gives the plain one.
  EXPECT_EQ(GetAbilityTextStyle(&b, 2000, false), 14);
  b.SetCondition(1);
  // The condition outranks the style for 2000, unless the last argument asks for the value's own
  // style.
  EXPECT_EQ(GetAbilityTextStyle(&b, 2000, false), 2);
  EXPECT_EQ(GetAbilityTextStyle(&b, 2000, true), 14) << "the value itself keeps its style";
}

}  // namespace
