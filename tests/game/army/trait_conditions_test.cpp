// The 22 unit conditions of officer traits.
#include "game/army/trait_conditions.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

namespace {

// Clans 1 (the player's) and 2 are at war; units 1 (clan 1) and 2 (clan 2) fight in one
// engagement.
class TraitConditionTest : public ::testing::Test {
 protected:
  // The clans get their leaders and are put in play before the player's corps is looked up from
  // clan 1. The relation cache is set up before any unit is placed. Its Init check is fatal: on a
  // failure the test body is skipped, but TearDown still runs and touches neither unit pointer.
  void SetUp() override {
    for (int id = 1; id <= 3; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2), &world_.Seiryoku(3)});
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    own_ = world_.PlaceButai(1, &world_.Seiryoku(1));
    other_ = world_.PlaceButai(2, &world_.Seiryoku(2));
    own_->Officers() = {&world_.Bushou(10), &world_.Bushou(11)};
    other_->Officers() = {&world_.Bushou(20)};
  }
  void TearDown() override {
    // Engagements and the relation cache are reached through global accessors and outlive one
    // test, so both are emptied here. The cache was handed allocator_, which is a member of this
    // fixture, so it must be released while that member still exists.
    GetKaisenManager().Reset();
    RelationCache::GetInstance().Release();
  }
  // Puts both units into one new engagement with the given strengths. Strengths may still be
  // changed afterwards, because the conditions read them at the time of the question.
  CKaisen* Fight(std::int32_t ownSoldiers, std::int32_t otherSoldiers) {
    own_->SetSoldiers(ownSoldiers);
    other_->SetSoldiers(otherSoldiers);
    CKaisen* kaisen = GetKaisenManager().CreateKaisen();
    kaisen->AddParticipant(own_);
    kaisen->AddParticipant(other_);
    return kaisen;
  }
  // Asks about own_ in every case; officer 10, the default, stands first in its officer list.
  bool Holds(std::int32_t condition, std::int32_t officer = 10) {
    return CheckButaiTokuseiCondition(condition, &world_.Bushou(officer), own_);
  }

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  CButai* own_ = nullptr;
  CButai* other_ = nullptr;
};

TEST_F(TraitConditionTest, PostureAndFlagConditionsReadTheUnit) {
  struct Case {
    std::int32_t condition;
    std::uint8_t posture;
    std::uint32_t flags;
    bool expected;
  };
  const Case cases[] = {
      {1, 1, 0, true},
      {1, 0, 0, false},
      {2, 0, 0, true},
      {3, 2, 0, true},
      {3, 1, 0, false},
      {4, 0, CButai::kFlagPursued, true},
      {4, 0, 0, false},
      {10, 0, CButai::kFlagCavalry, true},
      {11, 0, CButai::kFlagGuns, true},
      {11, 0, CButai::kFlagCavalry, false},
      {12, 0, 0, true},
      {12, 0, CButai::kFlagGuns, false},
  };
  for (const Case& c : cases) {
    own_->SetPosture(c.posture);
    // Posture and flags are both rewritten for each row, so no row depends on the one before. The
    // in-use flag is passed along each time so that the unit stays marked as in use.
    own_->SetFlags(CButai::kFlagInUse | c.flags);
    EXPECT_EQ(Holds(c.condition), c.expected) << "condition " << c.condition;
  }
}

TEST_F(TraitConditionTest, OutnumberedAndOutnumberingAreBothFalseAtEqualSoldiers) {
  EXPECT_FALSE(Holds(13));
  EXPECT_FALSE(Holds(14)) << "no engagement";
  Fight(1000, 1000);
  EXPECT_FALSE(Holds(13));
  EXPECT_FALSE(Holds(14));
  // One soldier decides it: 999 against 1000 makes 13 true, 1001 against 1000 makes 14 true, and
  // equal numbers make neither true.
  own_->SetSoldiers(999);
  EXPECT_TRUE(Holds(13));
  EXPECT_FALSE(Holds(14));
  own_->SetSoldiers(1001);
  EXPECT_FALSE(Holds(13));
  EXPECT_TRUE(Holds(14));
}

TEST_F(TraitConditionTest, NoWomanOpposedHoldsWithoutAnyoneOpposed) {
  EXPECT_FALSE(Holds(19)) << "no engagement";
  // The same engagement grows step by step: own_ alone, then an opposing unit led by a man, then
  // the same leader changed to a woman. Only the last step makes the condition false.
  CKaisen* kaisen = GetKaisenManager().CreateKaisen();
  kaisen->AddParticipant(own_);
  EXPECT_TRUE(Holds(19));
  kaisen->AddParticipant(other_);
  EXPECT_TRUE(Holds(19));
  world_.Bushou(20).SetFemale(1);  // a woman leads the opposing unit
  ASSERT_TRUE(world_.Bushou(20).IsFemale());
  EXPECT_FALSE(Holds(19));
}

TEST_F(TraitConditionTest, CommanderConditionsAreOpposites) {
  // Officer 12 is not in the unit, yet exactly one of 16 and 20 must still hold for him.
  for (const std::int32_t officer : {10, 11, 12}) {
    EXPECT_NE(Holds(16, officer), Holds(20, officer)) << officer;
  }
  EXPECT_TRUE(Holds(20, 10));
  // With no officers there is no commander, so 20 fails even for officer 10, who passed it just
  // before.
  own_->Officers().clear();
  for (const std::int32_t officer : {10, 11}) {
    EXPECT_TRUE(Holds(16, officer));
    EXPECT_FALSE(Holds(20, officer));
  }
}

TEST_F(TraitConditionTest, OfficerCountAndKinshipInTheEngagement) {
  EXPECT_FALSE(Holds(15));
  // Two officers are too few for 15; the third makes it true.
  own_->Officers().push_back(&world_.Bushou(12));
  EXPECT_TRUE(Holds(15));
  Fight(500, 500);
  world_.Bushou(10).lineage = 7;
  world_.Bushou(11).lineage = 8;
  world_.Bushou(12).lineage = 9;
  world_.Bushou(20).lineage = 7;  // the opposing side does not count
  EXPECT_FALSE(Holds(17));
  // Officer 12 now shares lineage 7 with officer 10 on the same side, which is what 17 needs.
  world_.Bushou(12).lineage = 7;
  EXPECT_TRUE(Holds(17));
}

TEST_F(TraitConditionTest, NumbersOutsideTheTableAndMissingObjectsAreFalse) {
  EXPECT_FALSE(CheckButaiTokuseiCondition(-1, &world_.Bushou(10), own_));
  EXPECT_FALSE(CheckButaiTokuseiCondition(kTokuseiConditionCount, &world_.Bushou(10), own_));
  // Condition 20 holds for officer 10 in this unit, so a false result here can only come from the
  // null argument.
  EXPECT_FALSE(CheckButaiTokuseiCondition(20, nullptr, own_));
  EXPECT_FALSE(CheckButaiTokuseiCondition(20, &world_.Bushou(10), nullptr));
}

TEST_F(TraitConditionTest, AStrongerAllyNeedsAnotherClanOnTheSide) {
  // The officer is given a corps of clan 1, the same clan as his unit, so no other clan stands on
  // his side.
  world_.Bushou(10).SetGundan(world_.CorpsOf(&world_.Seiryoku(1)));
  Fight(500, 500);
  EXPECT_FALSE(Holds(21)) << "the officer's clan fights alone";
}

}  // namespace
