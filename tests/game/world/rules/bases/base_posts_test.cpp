// The development officer and castellan pickers: the development score and its ties, a
// fully developed base, the castellan kept or chosen anew when the lord arrives, and the
// castellan trait's loyalty bonus to the other residents.
#include "game/world/rules/bases/base_posts.h"

#include "game/core/param_table.h"
#include "game/world/officers/tokusei.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

namespace {

// Checks who gets a base's development post and its castellan post, and the loyalty factors that
// come with the second. The constructor fixes the trait parameters and loyalty bonuses, so the
// expected values can be worked out by hand. The tests seat officers with Serve or Officer, call a
// picker and read the outcome from its return value, the base or the officers' loyalty factors.
// The order of seating matters, because an equal score goes to the earlier resident.
class BasePostsTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  BasePostsTest() {
    SetParam(ParamId::NAISEI_H07_BUGYO_CHISUIKOUSYA, 10);
    SetParam(ParamId::NAISEI_H07_BUGYO_RISYOKUTATSUJIN, 10);
    SetParam(ParamId::NAISEI_H07_BUGYO_GAIKOUJYUTSU, 10);
    SetParam(ParamId::CHUUSEI_H07_JOUSHU_HOSEI, 1);
    // A maximum of 800 leaves this base something to develop; baseA keeps maxima of 0 and so
    // counts as fully developed.
    baseA2->SetKokudakaMax(800);
    CTokusei* bonus = world_.World().GetTokusei(29);
    world_.MakeTokuseiValid(bonus);
    // The castellan test looks for this 3 in loyalty factor 25 of the other residents.
    bonus->values[0] = 3;
  }
  CBushou* Officer(std::int32_t id, std::int32_t politics, CKyoten* base) {
    CBushou* officer = Serve(id, base);
    officer->SetSeiji(politics);
    return officer;
  }
};

TEST_F(BasePostsTest, DevelopmentOfficerByPoliticsTimesTraitsWithTiesInResidentOrder) {
  struct Case {
    const char* what;
    std::int32_t trait;  // of the second officer; -1 none
    std::int32_t secondPolitics;
    bool secondChosen;
  };
  const Case cases[] = {
      {"tie keeps resident order", -1, 60, false}, {"higher politics", -1, 61, true},
      {"trait 24 lifts the score", 24, 56, true},   // 56 x 110 > 60 x 100
      {"trait 25 lifts the score", 25, 54, false},  // 54 x 110 < 60 x 100
      {"trait 27 lowers it", 27, 65, false},        // 65 x 90 < 60 x 100
  };
  // The id runs on across the cases, so the five cases use officers 40 to 49 and none brings a
  // trait over from an earlier case.
  std::int32_t id = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKyoten* base = baseA2;
    // Officers of an earlier case would still compete: the 56 x 110 = 6160 of the third case would
    // beat the 6000 that has to win the fourth.
    for (std::int32_t cat = 0; cat < 4; ++cat) base->Residents(cat)->clear();
    base->SetKaihatsuBushou(nullptr);
    CBushou* first = Officer(id++, 60, base);
    CBushou* second = Officer(id++, c.secondPolitics, base);
    if (c.trait >= 0) second->SetTokusei(c.trait, 1);
    EXPECT_EQ(PickKaihatsuBushou(base), c.secondChosen ? second : first);
    // The picker also stores its choice in the base, so callers need not set it.
    EXPECT_EQ(base->GetKaihatsuBushou(), c.secondChosen ? second : first);
  }
}

TEST_F(BasePostsTest, AFullyDevelopedBaseTakesNoneButKeepsOneStandingThere) {
  CBushou* officer = Officer(40, 70, baseA);
  EXPECT_EQ(PickKaihatsuBushou(baseA), nullptr);  // every value at its maximum (0)
  // The development values stay as they were; only the officer now in the post makes the answer
  // differ.
  baseA->SetKaihatsuBushou(officer);
  EXPECT_EQ(PickKaihatsuBushou(baseA), officer);
}

TEST_F(BasePostsTest, OfficersOnOrdersAndTheLordAreCandidatesOnlyAsALastResort) {
  CBushou* lord = &world_.Bushou(90);
  baseA->Residents(0)->clear();
  baseA2->Residents(0)->clear();
  Serve(lord, baseA2);
  CBushou* busy = Officer(41, 90, baseA2);
  rules_test::RulesTestOrder order(true);
  world_.Registry().Add(&order, 3);
  busy->SetMeirei(&order);
  EXPECT_EQ(PickKaihatsuBushou(baseA2), lord);
  CBushou* free = Officer(42, 10, baseA2);
  baseA2->SetKaihatsuBushou(nullptr);
  // Politics 10 is enough against the busy officer's 90, since one free officer rules out the
  // fallback.
  EXPECT_EQ(PickKaihatsuBushou(baseA2), free);
  EXPECT_EQ(RefreshBasePosts(world_.World().GetKyoten(300), nullptr), nullptr);
}

TEST_F(BasePostsTest, CastellanTraitBonusIsGivenAndTakenBack) {
  CBushou* lord = &world_.Bushou(90);
  baseA->Residents(0)->clear();
  Serve(lord, baseA2);
  CBushou* holder = Officer(43, 50, baseA);
  CBushou* other = Officer(44, 50, baseA);
  CBushou* plain = Officer(45, 50, baseA);
  holder->SetTokusei(29, 1);
  EXPECT_EQ(PickJoushu(baseA, holder), holder);
  // The castellan himself gets factor 17, while the trait's 3 goes to the residents beside him and
  // not to the lord at the other base.
  EXPECT_EQ(holder->chuuseiFactors[17], 1);
  EXPECT_EQ(other->chuuseiFactors[25], 3);
  EXPECT_EQ(plain->chuuseiFactors[25], 3);
  EXPECT_EQ(holder->chuuseiFactors[25], 0);
  EXPECT_EQ(lord->chuuseiFactors[25], 0);
  // Replacing the holder has to withdraw both factors, or the others would keep a bonus with no
  // castellan behind it.
  EXPECT_EQ(PickJoushu(baseA, plain), plain);
  EXPECT_EQ(holder->chuuseiFactors[17], 0);
  EXPECT_EQ(other->chuuseiFactors[25], 0);
  EXPECT_EQ(plain->chuuseiFactors[25], 0);
}

TEST_F(BasePostsTest, ACastellanKeepsThePostUntilTheLordStandsThere) {
  CBushou* lord = &world_.Bushou(90);
  baseA->Residents(0)->clear();
  Serve(lord, baseA2);
  CBushou* castellan = Officer(46, 50, baseA);
  EXPECT_EQ(PickJoushu(baseA, nullptr), castellan);
  Officer(47, 50, baseA);
  EXPECT_EQ(PickJoushu(baseA, nullptr), castellan);
  // Taken off the old base's list first, so that the lord is not resident at two bases.
  baseA2->RemoveResident(0, lord);
  Serve(lord, baseA);
  EXPECT_EQ(PickJoushu(baseA, nullptr), lord);
  // The lord keeps the post while he stands there.
  EXPECT_EQ(PickJoushu(baseA, nullptr), lord);
}

}  // namespace
