// The military supplies step: 20 horses and 20 guns per 100 soldiers present at the
// front, a computer corps spending at most 40 % of its gold, a corps of the player's clan
// keeping 2,000, and a price of 0 or less buying nothing.
#include "game/ai/plan/military_supplies_planner.h"

#include "game/world/clans/seiryoku.h"
#include "tests/game/ai/plan/trade_planner_world.h"

#include <gtest/gtest.h>

namespace {

// Checks the supplies step at two levels: AiPlanGunbi as a whole, through the corps' stocks and
// gold afterwards, and the helpers CalcGunbiNeeds and CalcGunbiAmount on their own. The expected
// figures rest on the 2,000 soldiers present in the shared world, which make a full stock 400
// horses and 400 guns. Prices are gold per 100 pieces.
class SuppliesPlannerTest : public ::testing::Test, public trade_planner_test::TradePlannerWorld {};

TEST_F(SuppliesPlannerTest, PurchasesCoverTwentyPerHundredFrontSoldiersWithinTheBudget) {
  ASSERT_EQ(Present(), 2000);
  struct Case {
    const char* what;
    bool playerClan;
    std::int32_t gold, horses, guns, horsePrice, gunPrice;
    std::int32_t horsesAfter, gunsAfter, goldAfter;
  };
  // One run buys one kind only: with 100 horses and 300 guns the needs are 300 and 100, so 300
  // horses are bought for 300 gold and the guns stay short. In the 40 % row, 2,500 gold allows
  // 1,000, which at 1,000 per 100 pays for 100 guns.
  const Case cases[] = {
      {"stocks cover the need", false, 10000, 400, 400, 100, 100, 400, 400, 10000},
      {"only guns wanted", false, 10000, 400, 0, 100, 100, 400, 400, 9600},
      {"only horses wanted", false, 10000, 0, 400, 100, 100, 400, 400, 9600},
      {"a larger horse need buys horses", false, 10000, 100, 300, 100, 100, 400, 300, 9700},
      {"equal needs buy guns", false, 10000, 200, 200, 100, 100, 200, 400, 9800},
      {"40 % of a computer corps' gold", false, 2500, 400, 0, 100, 1000, 400, 100, 1500},
      {"the player's clan keeps 2,000 gold", true, 2500, 400, 0, 100, 100, 400, 400, 2100},
      {"the player's clan at 2,000 gold buys nothing", true, 2000, 400, 0, 100, 100, 400, 0, 2000},
      {"a horse price of 0 buys none", false, 10000, 0, 400, 0, 100, 0, 400, 10000},
      {"a negative gun price buys none", false, 10000, 400, 0, 100, -100, 400, 0, 10000},
      {"too poor to plan", false, 1999, 0, 0, 100, 100, 0, 0, 1999},
  };
  // Every row sets all of its inputs again, because the run before it changed the stocks and gold
  // of the same corps.
  for (const Case& c : cases) {
    clan_->SetPlayer(c.playerClan);
    corps_->SetGold(c.gold);
    corps_->SetHorses(c.horses);
    corps_->SetMuskets(c.guns);
    market_.rates.buyHorses = c.horsePrice;
    market_.rates.buyMuskets = c.gunPrice;
    AiPlanGunbi(corps_);
    EXPECT_EQ(corps_->GetHorses(), c.horsesAfter) << c.what;
    EXPECT_EQ(corps_->GetGuns(), c.gunsAfter) << c.what;
    EXPECT_EQ(corps_->GetGold(), c.goldAfter) << c.what;
  }
  clan_->SetPlayer(false);
}

TEST_F(SuppliesPlannerTest, TheAmountIsTheSmallestOfNeedBudgetAndMarket) {
  corps_->SetGold(10000);
  market_.rates.buyHorses = 200;
  EXPECT_EQ(CalcGunbiAmount(corps_, 5000, 2), 2000) << "4,000 gold at 200 per 100";
  EXPECT_EQ(CalcGunbiAmount(corps_, 300, 2), 300);
  // Trade stock slot 1 limits the purchases of kind 2, the horses; the two numberings differ. A
  // stock of 120 cuts the need of 300 although the budget would pay for 2,000.
  State().SetTradeStock(1, 120);
  EXPECT_EQ(CalcGunbiAmount(corps_, 300, 2), 120);
  State().SetTradeStock(1, 0);
  EXPECT_EQ(CalcGunbiAmount(corps_, 300, 2), 0);
  EXPECT_EQ(CalcGunbiAmount(corps_, 300, 1), 0) << "not a purchase of arms";
  EXPECT_EQ(CalcGunbiAmount(nullptr, 300, 2), 0);
}

TEST_F(SuppliesPlannerTest, AClosedMonthGateBuysNothing) {
  State().ElapsedDays = 30;
  State().SetGameRandomKey(0);
  // Ample gold leaves the month gate as the reason for the refusal; between the two calls only the
  // day changes.
  corps_->SetGold(10000);
  std::int32_t horses = -1;
  EXPECT_FALSE(CalcGunbiNeeds(corps_, &horses, nullptr));
  State().ElapsedDays = 0;
  EXPECT_TRUE(CalcGunbiNeeds(corps_, &horses, nullptr));
  // 2,000 soldiers at 20 per 100 need 400, and the corps starts without horses. The guns pointer
  // may be null when only one need is wanted.
  EXPECT_EQ(horses, 400);
}

}  // namespace
