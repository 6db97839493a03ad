// Relation levels between officers and the repeatable willingness to serve.
#include "game/world/bushou_relations.h"

#include "fixtures/world/mini_world.h"
#include "game/core/param_table.h"
#include "game/world/bushou.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

namespace {

// Checks relation levels, personality affinity, willingness to serve and loyalty marks on officers
// whose compatibility value the helper sets. Distance checks start from a known value, add likes,
// dislikes or affinities, and read both the level and the distance written through the pointer.
// Expected borders and corrections are read from the parameter table, so those checks do not
// depend on its current numbers.
class BushouRelationsTest : public ::testing::Test {
 protected:
  CBushou& Officer(std::int32_t id, std::int8_t aishou) {
    CBushou& b = world_.Bushou(id);
    b.status = 7;
    b.aishou = aishou;
    return b;
  }
  fixtures::MiniWorld world_;
};

TEST_F(BushouRelationsTest, CompatibilityIsMeasuredOnTheRing) {
  CBushou& a = Officer(1, 5);
  // The plain difference is 90, but going round a ring of 100 the values 5 and 95 are only 10
  // apart.
  CBushou& b = Officer(2, 95);
  std::int32_t distance = -1;
  EXPECT_EQ(CalcRelationLevel(&a, &b, &distance), 1);
  EXPECT_EQ(distance, 10);
}

TEST_F(BushouRelationsTest, MutualLikesCloseADistanceOfThirty) {
  CBushou& a = Officer(1, 10);
  CBushou& b = Officer(2, 40);
  EXPECT_EQ(CalcRelationLevel(&a, &b), 3);
  a.likedBushou.push_back(&b);
  b.likedBushou.push_back(&a);
  std::int32_t distance = -1;
  EXPECT_EQ(CalcRelationLevel(&a, &b, &distance), 0);
  EXPECT_EQ(distance, 0);
  // The mutual likes stay in place, so the dislike is added on top of them: the distance rises
  // from 0 to 5 and the level remains 0.
  b.dislikedBushou.push_back(&a);
  EXPECT_EQ(CalcRelationLevel(&a, &b, &distance), 0);
  EXPECT_EQ(distance, 5);
}

TEST_F(BushouRelationsTest, AffinityTablesAddTheirTerms) {
  CBushou& a = Officer(1, 0);
  CBushou& b = Officer(2, 0);
  a.SetAffinityA(0);
  b.SetAffinityA(3);
  a.SetAffinityB(2);
  b.SetAffinityB(3);
  std::int32_t distance = -1;
  // Both compatibility values are 0, so the whole distance of 50 comes from the two affinity
  // pairs.
  EXPECT_EQ(CalcRelationLevel(&a, &b, &distance), 4);
  EXPECT_EQ(distance, 50);
}

TEST_F(BushouRelationsTest, InvalidOfficerIsLevelFour) {
  CBushou& a = Officer(1, 0);
  std::int32_t distance = -1;
  EXPECT_EQ(CalcRelationLevel(&a, nullptr, &distance), 4);
  // The distance is overwritten with 0 even though the level is the worst one, so callers must
  // look at the level to tell this from a perfect match.
  EXPECT_EQ(distance, 0);
}

TEST_F(BushouRelationsTest, PersonalityAffinityReadsTheTable) {
  CBushou& a = Officer(1, 0);
  CBushou& b = Officer(2, 0);
  a.SetPersonality(4);
  b.SetPersonality(0);
  // The table is not symmetric: 4 towards 0 reads 2, while 0 towards 4 reads 1, so argument order
  // matters.
  EXPECT_EQ(GetPersonalityAffinity(&a, &b), 2);
  EXPECT_EQ(GetPersonalityAffinity(&b, &a), 1);
}

TEST_F(BushouRelationsTest, WillingnessIsRepeatableAndRoninAlwaysServe) {
  CSeiryoku* clan = &world_.Seiryoku(3);
  CBushou& ronin = Officer(1, 0);
  ronin.status = 3;
  EXPECT_TRUE(IsWillingToServe(&ronin, clan));
  EXPECT_FALSE(IsWillingToServe(&ronin, nullptr));
  world_.StartGame(CGameDate{});
  int willing = 0;
  for (std::int32_t id = 10; id < 60; ++id) {
    CBushou& b = Officer(id, 0);
    b.SetGundan(world_.Record<CGundan>(1));
    // Ambition varies with the id so that the fifty officers do not all present the same case.
    b.AddAmbition(id % 16);
    const bool first = IsWillingToServe(&b, clan);
    // Asking twice with nothing changed must give the same answer; a draw that moved a running
    // random sequence forward could break this.
    EXPECT_EQ(IsWillingToServe(&b, clan), first) << id;
    willing += first ? 1 : 0;
  }
  // Some but not all must be willing, otherwise a constant answer would satisfy the repeat check.
  EXPECT_GT(willing, 0);
  EXPECT_LT(willing, 50);
}

}  // namespace

namespace {

TEST_F(BushouRelationsTest, LoyaltyMarksFollowTheBorders) {
  CBushou& ronin = Officer(1, 0);
  ronin.status = 3;
  EXPECT_TRUE(HasNoLoyalty(&ronin));
  EXPECT_EQ(GetLoyaltyMarkMessageId(&ronin, 10), 29288);
  EXPECT_EQ(GetLoyaltyMarkMessageId(nullptr, 10), -1);
  // A serving officer of a clan.
  CGundan* corps = world_.Record<CGundan>(1);
  world_.SetGundanSeiryoku(corps, &world_.Seiryoku(2));
  world_.SetSeiryokuDaimyou(&world_.Seiryoku(2), &Officer(2, 0));
  CBushou& retainer = Officer(3, 0);
  retainer.SetGundan(corps);
  EXPECT_FALSE(HasNoLoyalty(&retainer));
  // The margins passed are exactly the border values, so each border already belongs to its own
  // message.
  EXPECT_EQ(GetLoyaltyMarkMessageId(&retainer, GetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER)), 29289);
  EXPECT_EQ(GetLoyaltyMarkMessageId(&retainer, GetParam(ParamId::CHUUSEI_H07ZV_BLUE_BORDER)), 29287);
  EXPECT_TRUE(HasNoLoyalty(&world_.Bushou(2))) << "the lord";
}

TEST_F(BushouRelationsTest, ServiceCorrectionReadsItsParameters) {
  CBushou& b = Officer(1, 0);
  b.SetPersonality(6);
  // Personalities 6 and 0 read parameters from differently prefixed groups, so one id cannot be
  // derived from the other by an offset.
  EXPECT_EQ(GetJuuzokuCorrection(&b), GetParam(ParamId::CHUUSEI_H07ZV_JUUZOKU_HOSEI_6));
  b.SetPersonality(0);
  EXPECT_EQ(GetJuuzokuCorrection(&b), GetParam(ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_0));
}

}  // namespace
