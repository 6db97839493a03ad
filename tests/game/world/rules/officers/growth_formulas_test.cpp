// The growth formulas: the experience bonus rate, the computer officers' divisor by
// difficulty, the experience of an amount, and the small value formulas.
#include "game/world/rules/officers/growth_formulas.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class GrowthFormulasTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  GrowthFormulasTest() : difficulty_(Options().GetSetting2(kDifficultySetting)) {
    clanA->SetPlayer(true);
    world_.GameState().PlayerGundan = corpsA;
    player_ = Serve(50, baseA);
    computer_ = Serve(60, baseB);
  }
  ~GrowthFormulasTest() override { Options().SetSetting2(kDifficultySetting, difficulty_); }

  // The game setting that system option 4 (the difficulty) reads.
  static constexpr std::int32_t kDifficultySetting = 14;

  fixtures::ParamOverride params_;
  CBushou* player_ = nullptr;
  CBushou* computer_ = nullptr;

 private:
  std::int32_t difficulty_;
};

TEST_F(GrowthFormulasTest, TheBonusRateIsTheClanAndCorpsEffect50) {
  EXPECT_EQ(GetExpBonusRate(player_), 0);
  clanA->AddEffect(50, 15);
  corpsA->SetActive(true);
  corpsA->AddPolicyEffect(50, 7);
  EXPECT_EQ(GetExpBonusRate(player_), 22);
  // An officer of another corps of the clan has only the clan's part.
  EXPECT_EQ(GetExpBonusRate(Serve(51, baseA2)), 15);
  EXPECT_EQ(GetExpBonusRate(nullptr), 0);
  EXPECT_EQ(GetExpBonusRate(Ronin(52, baseA)), 0);
}

TEST_F(GrowthFormulasTest, ComputerOfficersAreSlowedByTheDifficulty) {
  params_.Set(ParamId::SEICHOU_EXP_EXTRA_NANIDO_0, 4).Set(ParamId::SEICHOU_EXP_EXTRA_NANIDO_1, 2);
  const struct {
    std::int32_t difficulty;
    std::int32_t computer;
  } cases[] = {{0, 4}, {1, 2}, {2, 1}, {3, 1}};
  for (const auto& c : cases) {
    Options().SetSetting2(kDifficultySetting, c.difficulty);
    EXPECT_EQ(GetAiExpDivisor(computer_), c.computer) << c.difficulty;
    EXPECT_EQ(GetAiExpDivisor(player_), 1);
  }
}

TEST_F(GrowthFormulasTest, TheGainFallsWithTheCounterAndTheAbility) {
  // Defaults: q 30, g at least 20, limit 200; the player's officer divides by 1.
  const struct {
    std::int32_t amount, counter, ability;
    std::int32_t gain;
  } cases[] = {
      {100, 0, 100, 100},    // 100 x 100 x 100 / 10000
      {100, 1500, 100, 50},  // g = 100 - 50
      {100, 2000, 100, 34},  // g = 100 - 66
      {100, 2000, 190, 3},   // 10 x 34 x 100 / 10000
      {1, 0, 100, 1},        // at least 1
      {100, 0, 200, 1},      // an ability at the limit
      {100, 0, 250, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CalcAbilityExp(player_, c.amount, c.counter, c.ability), c.gain)
        << c.amount << " " << c.counter << " " << c.ability;
  }
  // With a glow parameter of 1 the counter counts whole, and the floor g takes over at 80.
  params_.Set(ParamId::SEICHOU_EXP_EXTRA_GLOW_PARAM, 1);
  EXPECT_EQ(CalcAbilityExp(player_, 100, 50, 100), 50);
  EXPECT_EQ(CalcAbilityExp(player_, 100, 1900, 100), 20);
}

TEST_F(GrowthFormulasTest, TheSmallValueFormulas) {
  const std::int32_t tiers[][2] = {{0, 0}, {1, 10}, {2, 15}, {3, 20}, {4, 0}, {-1, 0}};
  for (const auto& t : tiers) EXPECT_EQ(GetTierBonus(t[0]), t[1]) << t[0];
  EXPECT_EQ(CalcFivePercentShare(300, 40), 600);
  EXPECT_EQ(CalcFivePercentShare(7, 2), 0);
  params_.Set(ParamId::SEICHOU_EXP_EXTRA_CHUUSEI, 35);
  EXPECT_EQ(GetChuuseiExpBonus(player_), 35);
  EXPECT_EQ(CalcGundanBaseShare(nullptr, 10), 0);
  EXPECT_EQ(CalcClanBaseShare(nullptr, 10), 0);
}

}  // namespace
