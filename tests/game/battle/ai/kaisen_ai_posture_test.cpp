// The battle AI's posture and roles: the side's posture class and detail from the melee
// clusters' strengths (the strict comparisons, the gauge, the enemy commander in melee, the
// lone unit), and the roles each class gives the units of their proximity clusters, with a
// panicking unit always holding and a unit without a cluster ending the pass.
#include "tests/game/battle/ai/ai_field.h"

#include <gtest/gtest.h>

namespace {

using ai_test::AiFieldTest;
using battle_math::IntVec;

constexpr std::int32_t kPostureCell = 1024;

class PostureTest : public AiFieldTest {
 protected:
  CKaisenAi& Ai() { return GetKaisenAi(); }
  // A melee cluster whose sides have these strengths after the pass's halving and shift.
  KaisenCluster& MeleeCluster(std::uint32_t own, std::uint32_t enemy) {
    KaisenCluster* c = Ai().clusterPool[0].Take();
    c->sides[1].sumA = static_cast<std::int32_t>(own * 2048);
    c->sides[0].sumB = static_cast<std::int32_t>(enemy * 2048);
    return *c;
  }
  // A proximity cluster holding the units (each on its side), entered in clusterOf.
  KaisenCluster& NearCluster(std::initializer_list<CKaisenButai*> units) {
    KaisenCluster* c = Ai().clusterPool[1].Take();
    for (CKaisenButai* u : units) {
      c->sides[std::size_t(u->side)].Members().Add(u);
      Ai().clusterOf[1][std::size_t(u->index)] = c;
    }
    return *c;
  }
  KaisenPosture Posture() const { return GetKaisenAi().posture[1]; }
  KaisenRole Role(const CKaisenButai& unit) { return Ai().role[std::size_t(unit.index)]; }
};

struct StandCase {
  const char* name;
  std::uint32_t own;
  std::uint32_t enemy;
  std::int32_t ownUnits;
  std::int32_t gauge;
  bool enemyCommanderEngaged;
  std::int32_t postureClass;
  std::int32_t detail;
};

TEST_F(PostureTest, TheSidesPostureFollowsTheMeleeStrengthsFirstMatchWins) {
  const StandCase cases[] = {
      {"no strength on either side", 0, 0, 2, 0, false, 1, 0},
      {"own above enemy x 5 / 4", 6, 4, 2, 0, false, 1, 2},
      {"own exactly enemy x 5 / 4 is balanced", 5, 4, 2, 0, false, 2, 3},
      {"own above enemy x 4 / 5", 4, 4, 2, 0, false, 2, 3},
      {"own exactly enemy x 4 / 5", 4, 5, 2, 0, true, 2, 2},
      {"a gauge above 2500", 1, 5, 2, 2501, false, 2, 3},
      {"a gauge of 2500", 1, 5, 2, 2500, false, 3, 4},
      {"the enemy commander in melee", 1, 5, 2, 0, true, 2, 2},
      {"few units far weaker", 1, 6, 2, 0, false, 3, 2},
      {"own exactly a third", 2, 6, 2, 0, false, 3, 4},
      {"three units far weaker", 1, 6, 3, 0, false, 3, 4},
  };
  CKaisenButai& enemy = Unit(0, 0, {20 * kPostureCell, 20 * kPostureCell});
  std::vector<CKaisenButai*> own;
  for (std::int32_t i = 0; i < 3; ++i)
    own.push_back(&Unit(1 + i, 1, {60 * kPostureCell, (20 + 10 * i) * kPostureCell}));
  CKaisenButai& attacker = *own[0];
  for (const StandCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::int32_t i = 0; i < 3; ++i)
      own[std::size_t(i)]->flags = i < c.ownUnits ? kUnitActive : kUnitActive | kUnitOutOfPlay;
    Ai().clusterPool[0].Clear();
    // Two clusters: the halves are summed over both.
    MeleeCluster(c.own / 2, c.enemy / 2);
    MeleeCluster(c.own - c.own / 2, c.enemy - c.enemy / 2);
    GetUnitManager().sideRecord[1].gauge = c.gauge;
    enemy.contacts[3].Clear();
    if (c.enemyCommanderEngaged) Engage(attacker, enemy);
    Ai().sideSummary[0].commanderUnit = &enemy;
    Ai().AssignPostureAndRoles();
    EXPECT_EQ(Posture().postureClass, c.postureClass);
    EXPECT_EQ(Posture().detail, c.detail);
    // The enemy side gets no posture.
    EXPECT_EQ(Ai().posture[0].postureClass, 0);
  }
}

TEST_F(PostureTest, WithOnlyConcealedEnemiesTheSideSeesNoEnemy) {
  CKaisenButai& hidden = Unit(0, 0, {20 * kPostureCell, 20 * kPostureCell});
  hidden.flags |= kUnitConcealed;
  CKaisenButai& a = Unit(1, 1, {60 * kPostureCell, 20 * kPostureCell});
  CKaisenButai& b = Unit(2, 1, {60 * kPostureCell, 30 * kPostureCell});
  MeleeCluster(9, 1);
  NearCluster({&a, &b});
  Ai().AssignPostureAndRoles();
  EXPECT_EQ(Posture().postureClass, 4);
  EXPECT_EQ(Posture().detail, 0);
  // Class 4 without a melee cluster: every unit of the proximity cluster is free.
  EXPECT_EQ(Role(a), KaisenRole::kFree);
  EXPECT_EQ(Role(b), KaisenRole::kFree);
}

struct LoneCase {
  std::int32_t troops;
  bool keen;
  std::int32_t detail;
};

TEST_F(PostureTest, ALoneUnitPressesOnOnlyWhenItHasLostAQuarterAndIsKeen) {
  // 20,000 troops routing at 2,000: 18,000 to lose, a quarter lost below 15,500.
  const LoneCase cases[] = {
      {15000, true, 2}, {15500, true, 1}, {15000, false, 1}, {20000, true, 1}};
  Unit(0, 0, {20 * kPostureCell, 20 * kPostureCell});
  CKaisenButai& lone = Unit(1, 1, {60 * kPostureCell, 20 * kPostureCell}, {}, 20000);
  for (const LoneCase& c : cases) {
    lone.troops = c.troops;
    lone.flags = c.keen ? kUnitActive | kUnitFlagA : kUnitActive;
    Ai().AssignPostureAndRoles();
    EXPECT_EQ(Posture().postureClass, 2) << c.troops;
    EXPECT_EQ(Posture().detail, c.detail) << c.troops << " keen " << c.keen;
  }
  // Nothing to lose before routing: no division, detail 1.
  lone.troops = lone.routThreshold = lone.maxTroops;
  lone.flags = kUnitActive | kUnitFlagA;
  Ai().AssignPostureAndRoles();
  EXPECT_EQ(Posture().detail, 1);
}

TEST_F(PostureTest, EachClassGivesTheProximityClusterItsRoles) {
  CKaisenButai& enemy = Unit(0, 0, {20 * kPostureCell, 20 * kPostureCell});
  CKaisenButai& a = Unit(1, 1, {60 * kPostureCell, 20 * kPostureCell});
  CKaisenButai& b = Unit(2, 1, {60 * kPostureCell, 30 * kPostureCell});
  CKaisenButai& c = Unit(3, 1, {60 * kPostureCell, 40 * kPostureCell});
  NearCluster({&a, &b, &c, &enemy});

  // Class 1 (no melee strength on either side): every unit leads.
  Ai().AssignPostureAndRoles();
  ASSERT_EQ(Posture().postureClass, 1);
  for (const CKaisenButai* u : {&a, &b, &c}) EXPECT_EQ(Role(*u), KaisenRole::kLead);
  EXPECT_EQ(Role(enemy), KaisenRole::kNone);

  // Class 3: every unit supports.
  MeleeCluster(0, 4);
  Ai().AssignPostureAndRoles();
  ASSERT_EQ(Posture().postureClass, 3);
  for (const CKaisenButai* u : {&a, &b, &c}) EXPECT_EQ(Role(*u), KaisenRole::kSupport);

  // Class 2: the largest key other than the commander unit leads (strong above power).
  Ai().clusterPool[0].Clear();
  MeleeCluster(4, 4);
  Ai().sideSummary[1].commanderUnit = &a;
  Eval(a) = {0, 0, nullptr, nullptr, nullptr, 9000, 1};
  Eval(b) = {0, 0, nullptr, nullptr, nullptr, 800, 0};
  Eval(c) = {0, 0, nullptr, nullptr, nullptr, 16, 1};
  Ai().AssignPostureAndRoles();
  ASSERT_EQ(Posture().postureClass, 2);
  EXPECT_EQ(Role(a), KaisenRole::kSupport);
  EXPECT_EQ(Role(b), KaisenRole::kSupport);
  EXPECT_EQ(Role(c), KaisenRole::kLead);
  // Power below 16 without the strong flag is no claim: nobody leads.
  Eval(b).power = 15;
  Eval(c) = {0, 0, nullptr, nullptr, nullptr, 15, 0};
  Ai().AssignPostureAndRoles();
  for (const CKaisenButai* u : {&a, &b, &c}) EXPECT_EQ(Role(*u), KaisenRole::kSupport);
}

TEST_F(PostureTest, ClassFourInMeleeGivesOnlyTheUnitItsRoleBySumB) {
  CKaisenButai& hidden = Unit(0, 0, {20 * kPostureCell, 20 * kPostureCell});
  hidden.flags |= kUnitConcealed;
  CKaisenButai& a = Unit(1, 1, {60 * kPostureCell, 20 * kPostureCell});
  CKaisenButai& b = Unit(2, 1, {60 * kPostureCell, 30 * kPostureCell});
  NearCluster({&a, &b});
  KaisenCluster& melee = MeleeCluster(0, 0);
  Ai().clusterOf[0][std::size_t(a.index)] = &melee;
  for (const auto& [enemySumB, ownSumB, expected] :
       {std::tuple{10, 11, KaisenRole::kSupport}, std::tuple{11, 11, KaisenRole::kHold}}) {
    melee.sides[0].sumB = enemySumB;
    melee.sides[1].sumB = ownSumB;
    Ai().AssignPostureAndRoles();
    ASSERT_EQ(Posture().postureClass, 4);
    EXPECT_EQ(Role(a), expected) << enemySumB;
    // b is still free when its turn comes, and has no melee cluster.
    EXPECT_EQ(Role(b), KaisenRole::kFree);
  }
}

TEST_F(PostureTest, APanickingUnitHoldsAndIsNeverGivenAClusterRole) {
  Unit(0, 0, {20 * kPostureCell, 20 * kPostureCell});
  CKaisenButai& a = Unit(1, 1, {60 * kPostureCell, 20 * kPostureCell});
  CKaisenButai& panicking = Unit(2, 1, {60 * kPostureCell, 30 * kPostureCell});
  CKaisenButai& enemyPanicking = Unit(3, 0, {20 * kPostureCell, 40 * kPostureCell});
  panicking.panicTime = 30;
  enemyPanicking.panicTime = 30;
  NearCluster({&a, &panicking});
  Ai().AssignPostureAndRoles();
  ASSERT_EQ(Posture().postureClass, 1);
  EXPECT_EQ(Role(a), KaisenRole::kLead);
  EXPECT_EQ(Role(panicking), KaisenRole::kHold);
  EXPECT_EQ(Role(enemyPanicking), KaisenRole::kHold);
}

TEST_F(PostureTest, AUnitWithoutAProximityClusterEndsThePass) {
  Unit(0, 0, {20 * kPostureCell, 20 * kPostureCell});
  CKaisenButai& a = Unit(1, 1, {60 * kPostureCell, 20 * kPostureCell});
  CKaisenButai& newcomer = Unit(2, 1, {60 * kPostureCell, 30 * kPostureCell});
  CKaisenButai& c = Unit(3, 1, {60 * kPostureCell, 40 * kPostureCell});
  NearCluster({&a});
  NearCluster({&c});
  Ai().role.fill(KaisenRole::kHold);
  Ai().AssignPostureAndRoles();
  EXPECT_EQ(Role(a), KaisenRole::kLead);
  EXPECT_EQ(Role(newcomer), KaisenRole::kNone);
  EXPECT_EQ(Role(c), KaisenRole::kNone);
}

}  // namespace
