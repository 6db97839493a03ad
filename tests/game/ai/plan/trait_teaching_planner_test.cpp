// The trait-teaching planner in the two-clan rules world: which trait of the clan's stock is
// taught, to whom, the fighting bands of battle traits, the lord-only trait, and the
// opening period.
#include "game/ai/plan/trait_teaching_planner.h"

#include "game/core/param_table.h"
#include "game/world/officers/tokusei.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

namespace {

// Option 4 (the difficulty) is historical setting 14.
constexpr std::int32_t kDenjuTestDifficultySetting = 14;
constexpr std::int32_t kDenjuTestLifespanOption = 5;

class TraitTeachingPlannerTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  TraitTeachingPlannerTest() {
    difficulty_ = Options().GetSetting2(kDenjuTestDifficultySetting);
    lifespan_ = Options().Get(kDenjuTestLifespanOption);
    Options().Set(kDenjuTestLifespanOption, 0);
    Options().SetSetting2(kDenjuTestDifficultySetting, 2);  // an opening period of 120 days
    world_.GameState().ElapsedDays = 120;
    world_.Contract().listRules.canLearnTokusei = [](const CBushou*, std::int32_t, std::int32_t) {
      return true;
    };
  }
  ~TraitTeachingPlannerTest() override {
    Options().SetSetting2(kDenjuTestDifficultySetting, difficulty_);
    Options().Set(kDenjuTestLifespanOption, lifespan_);
  }

  // A trait of the clan's stock (one unit) with the planner value and group.
  CTokusei* Trait(std::int32_t id, std::int32_t value, std::int32_t group = 0) {
    CTokusei* trait = world_.Record<CTokusei>(id);
    world_.MakeTokuseiValid(trait);
    trait->worth = static_cast<std::int8_t>(value);
    trait->skipWorth = static_cast<std::int8_t>(group);
    clanA->AddTokuseiValue(id, 1);
    return trait;
  }
  // A serving officer of corps A with the leadership and valor.
  CBushou* Fighter(std::int32_t id, std::int32_t leadership, std::int32_t valor) {
    CBushou* officer = Serve(id, baseA);
    officer->SetTousotsu(leadership);
    officer->SetBuyuu(valor);
    return officer;
  }
  static bool Learned(const CBushou* officer, const CTokusei* trait) {
    return officer->HasTokusei(trait->GetIndex()) == 1;
  }

 private:
  std::int32_t difficulty_ = 0;
  std::int32_t lifespan_ = 0;
};

TEST_F(TraitTeachingPlannerTest, BattleTraitsNeedTheFightingOfTheirBand) {
  struct Case {
    std::int32_t value;
    std::int32_t fighting;  // leadership + valor
    bool taught;
  };
  // No enemy stands at the corps' bases, so nobody below 170 ranks among the best.
  const Case cases[] = {
      {20, 200, false}, {21, 170, true}, {21, 169, false}, {45, 170, true}, {45, 169, false},
      {55, 179, false}, {55, 180, true}, {65, 189, false}, {65, 190, true},
  };
  std::int32_t id = 50;
  for (const Case& c : cases) {
    CTokusei* trait = Trait(40, c.value);
    CBushou* pupil = Fighter(id, c.fighting / 2, c.fighting - c.fighting / 2);
    AiPlanDenju(corpsA);
    EXPECT_EQ(Learned(pupil, trait), c.taught) << c.value << " at " << c.fighting;
    EXPECT_EQ(clanA->GetTokuseiValue(40), c.taught ? 0 : 1) << c.value << " at " << c.fighting;
    clanA->AddTokuseiValue(40, -clanA->GetTokuseiValue(40));
    pupil->SetStatus(BushouStatus::Ronin);  // out of the next case
    ++id;
  }
}

TEST_F(TraitTeachingPlannerTest, TheMostWantedTraitGoesToTheStrongestFighter) {
  CTokusei* low = Trait(41, 30);
  CTokusei* twinLow = Trait(42, 35);
  CTokusei* twinHigh = Trait(43, 35);  // equal value: the higher id goes first
  CBushou* weaker = Fighter(50, 90, 90);
  CBushou* stronger = Fighter(51, 95, 90);
  AiPlanDenju(corpsA);
  EXPECT_TRUE(Learned(stronger, twinHigh));
  EXPECT_FALSE(Learned(stronger, twinLow));
  EXPECT_FALSE(Learned(weaker, twinHigh));
  EXPECT_FALSE(Learned(stronger, low));
  EXPECT_EQ(clanA->GetTokuseiValue(43), 0);
  EXPECT_EQ(clanA->GetTokuseiValue(42), 1);
}

TEST_F(TraitTeachingPlannerTest, TheLordOnlyTraitGoesToTheLordAlone) {
  CTokusei* lordOnly = Trait(30, 50, 2);
  CBushou* general = Fighter(50, 100, 100);
  CBushou* lord = &world_.Bushou(90);
  AiPlanDenju(corpsA);
  EXPECT_TRUE(Learned(lord, lordOnly));
  EXPECT_FALSE(Learned(general, lordOnly));
}

TEST_F(TraitTeachingPlannerTest, NothingIsTaughtInTheOpeningPeriod) {
  CTokusei* trait = Trait(40, 50);
  CBushou* pupil = Fighter(50, 100, 100);
  world_.GameState().ElapsedDays = 119;
  AiPlanDenju(corpsA);
  EXPECT_FALSE(Learned(pupil, trait));
  world_.GameState().ElapsedDays = 120;
  AiPlanDenju(corpsA);
  EXPECT_TRUE(Learned(pupil, trait));
}

TEST_F(TraitTeachingPlannerTest, WithLifespansOnAPupilNeedsFiveYearsLeft) {
  Options().Set(kDenjuTestLifespanOption, 1);
  CTokusei* trait = Trait(40, 50);
  CBushou* pupil = Fighter(50, 100, 100);
  pupil->SetDeathYear(1560 + 4);
  AiPlanDenju(corpsA);
  EXPECT_FALSE(Learned(pupil, trait));
  pupil->SetDeathYear(1560 + 5);
  AiPlanDenju(corpsA);
  EXPECT_TRUE(Learned(pupil, trait));
}

}  // namespace
