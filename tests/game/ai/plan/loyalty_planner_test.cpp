// The loyalty planner in the two-clan rules world: who is a candidate, the clan treasure,
// the merchant's treasure (paid and awarded only when the trade delivers it) and the
// marriage, each for the need it can answer, and the opening period.
#include "game/ai/plan/loyalty_planner.h"

#include "game/command/trade/baibai_command.h"
#include "game/core/param_table.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Option 4 (the difficulty) is historical setting 14.
constexpr std::int32_t kLoyaltyDifficultySetting = 14;
constexpr std::int32_t kLoyaltyLifespanOption = 5;

std::vector<const BaibaiRequest*> gRefusedTrades;

// A market that refuses every trade: nothing is paid and nothing changes hands.
void RefuseLoyaltyTrade(const BaibaiRequest& request, bool) { gRefusedTrades.push_back(&request); }

class LoyaltyPlannerTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  LoyaltyPlannerTest() {
    option4_ = Options().GetSetting2(kLoyaltyDifficultySetting);
    lifespan_ = Options().Get(kLoyaltyLifespanOption);
    // Option 4 at 2: an opening period of 90 days and every month the clan's turn; day 330
    // puts clan 1 first in the grade rotation.
    Options().SetSetting2(kLoyaltyDifficultySetting, 2);
    Options().Set(kLoyaltyLifespanOption, 0);
    state().SetGameRandomKey(0);
    state().ElapsedDays = 330;
    corpsA->SetGold(10000);
    gRefusedTrades.clear();
    // The treasures an officer wants, as the live world answers them.
    world_.Contract().listRules.betterKahou = [](const CBushou* officer, std::int32_t, bool all) {
      return CollectWantedKahou(nullptr, officer, all);
    };
  }
  ~LoyaltyPlannerTest() override {
    Options().SetSetting2(kLoyaltyDifficultySetting, option4_);
    Options().Set(kLoyaltyLifespanOption, lifespan_);
    SetChuuseiTradeFunction(nullptr);
  }

  CGameState& state() { return world_.GameState(); }
  // An able officer of corps A whose demand exceeds his loyalty (10 with his factors at 0,
  // lowered for needs above 5) by the need.
  CBushou* Wavering(std::int32_t id, std::int32_t need, std::int32_t ability = 90) {
    CBushou* officer = Serve(id, baseA);
    officer->SetSeiji(ability);
    officer->chuuseiFactors[0] = static_cast<std::int8_t>(std::min(0, 5 - need));
    officer->SetFlagField(32, 4, officer->GetLoyaltyScore() + need);
    EXPECT_EQ(officer->GetAmbition() - officer->GetLoyaltyScore(), need);
    return officer;
  }
  // A treasure of category 0 (affinity 5 at value 3, 12 at value 10 for taste 0) in play.
  CKahou* Treasure(std::int32_t id, std::int32_t value, std::int32_t category = 0) {
    CKahou* treasure = world_.World().GetKahou(id);
    treasure->Reset();
    treasure->SetNameHead("Tea bowl");
    treasure->SetValue(value);
    treasure->SetCategory(category);
    treasure->SetState(CKahou::kStateUnowned);
    world_.World().AddKahou(treasure);
    return treasure;
  }
  CBushou* Maiden(std::int32_t id, std::int32_t age) {
    CBushou* maiden = &world_.Bushou(id);
    maiden->SetFemale(1);
    maiden->SetStatus(BushouStatus::Hime);
    maiden->SetBirthYear(static_cast<std::int16_t>(1560 - age + 1));
    clanA->AddHime(maiden);
    return maiden;
  }

 private:
  std::int32_t option4_ = 0;
  std::int32_t lifespan_ = 0;
};

TEST_F(LoyaltyPlannerTest, AMerchantsTreasureIsBoughtForItsGradeTimes2000AndAwarded) {
  struct Case {
    const char* what;
    std::int32_t gold;
    bool bought;
  };
  const Case cases[] = {{"6,000 pays a grade-3 treasure", 6000, true},
                        {"5,999 does not", 5999, false}};
  std::int32_t id = 50;
  for (const Case& c : cases) {
    CBushou* officer = Wavering(id, 5);
    CKahou* offered = Treasure(id, 3);
    state().SetMerchantKahou(0, offered);
    corpsA->SetGold(c.gold);
    AiPlanChuusei(corpsA);
    EXPECT_EQ(officer->GetKahou() == offered, c.bought) << c.what;
    EXPECT_EQ(corpsA->GetGold(), c.bought ? 0 : c.gold) << c.what;
    EXPECT_EQ(officer->chuuseiFactors[12], c.bought ? 5 : 0) << c.what;
    officer->SetStatus(BushouStatus::Ronin);  // out of the next case
    ++id;
  }
}

TEST_F(LoyaltyPlannerTest, ARefusedTradeAwardsNothing) {
  CBushou* officer = Wavering(50, 5);
  CKahou* offered = Treasure(50, 3);
  state().SetMerchantKahou(0, offered);
  SetChuuseiTradeFunction(&RefuseLoyaltyTrade);
  AiPlanChuusei(corpsA);
  EXPECT_EQ(gRefusedTrades.size(), 1u);
  EXPECT_EQ(officer->GetKahou(), nullptr);
  EXPECT_EQ(offered->GetHolder(), nullptr);
  EXPECT_EQ(offered->GetOwnerClan(), nullptr);
  EXPECT_EQ(officer->chuuseiFactors[12], 0);
  EXPECT_EQ(corpsA->GetGold(), 10000);
}

TEST_F(LoyaltyPlannerTest, AClanTreasureGoesFirstCheapestAmongEqualValues) {
  CBushou* officer = Wavering(50, 5);
  // Both are worth 5 to the officer: value 3 of category 0, value 10 of category 3.
  CKahou* dear = Treasure(1, 10, 3);
  CKahou* cheap = Treasure(2, 3, 0);
  CKahou* cheapTwin = Treasure(3, 3, 0);
  CKahou* tooLittle = Treasure(4, 2, 0);  // worth 4: short of the need
  for (CKahou* treasure : {dear, cheapTwin, cheap, tooLittle}) GiveKahou(clanA, treasure);
  state().SetMerchantKahou(0, Treasure(5, 10));
  AiPlanChuusei(corpsA);
  EXPECT_EQ(officer->GetKahou(), cheap);
  EXPECT_EQ(corpsA->GetGold(), 10000);  // nothing bought
}

TEST_F(LoyaltyPlannerTest, AMarriageAnswersANeedOfFiveButNeverSix) {
  struct Case {
    std::int32_t need;
    bool married;
  };
  const Case cases[] = {{5, true}, {6, false}};
  std::int32_t id = 50;
  for (const Case& c : cases) {
    CBushou* officer = Wavering(id, c.need);
    CBushou* maiden = Maiden(1960 + id, 20);
    AiPlanChuusei(corpsA);
    EXPECT_EQ(officer->HasSpouse(), c.married) << c.need;
    EXPECT_EQ(officer->spouse == maiden, c.married) << c.need;
    officer->SetStatus(BushouStatus::Ronin);
    ++id;
  }
}

TEST_F(LoyaltyPlannerTest, OnlyAbleOfficersBelowTheirDemandAreCandidates) {
  struct Case {
    const char* what;
    std::int32_t need;
    std::int32_t ability;
    bool candidate;
  };
  const Case cases[] = {
      {"need 1", 1, 90, true},
      {"need 0", 0, 90, false},
      {"abilities at most 89", 5, 89, false},
  };
  for (const Case& c : cases) {
    CBushou* officer = Wavering(50, c.need, c.ability);
    GameList<CBushou*> candidates;
    std::map<const CBushou*, std::int32_t> needs;
    EXPECT_EQ(FindChuuseiCandidates(corpsA, candidates, needs), c.candidate) << c.what;
    EXPECT_EQ(ListContains(candidates, officer), c.candidate) << c.what;
    if (c.candidate) {
      EXPECT_EQ(needs.at(officer), c.need) << c.what;
    }
  }
  // The lord is never a candidate, however disloyal.
  CBushou* lord = &world_.Bushou(90);
  lord->SetSeiji(100);
  lord->SetFlagField(32, 4, 15);
  GameList<CBushou*> candidates;
  std::map<const CBushou*, std::int32_t> needs;
  FindChuuseiCandidates(corpsA, candidates, needs);
  EXPECT_FALSE(ListContains(candidates, lord));
}

TEST_F(LoyaltyPlannerTest, NothingHappensInTheOpeningPeriod) {
  Options().SetSetting2(kLoyaltyDifficultySetting, 0);  // 90 days x 3
  state().ElapsedDays = 269;
  CBushou* officer = Wavering(50, 5);
  GiveKahou(clanA, Treasure(1, 3));
  AiPlanChuusei(corpsA);
  EXPECT_EQ(officer->GetKahou(), nullptr);
  state().ElapsedDays = 330;  // past 270 days and the clan's turn
  AiPlanChuusei(corpsA);
  EXPECT_NE(officer->GetKahou(), nullptr);
}

}  // namespace
