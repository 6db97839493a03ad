// The provisions step: the buying band against the standing troop strength, the reserve
// and raised target above 10,000 gold, the summer stop, and sales that only fill the gold
// up to 10,000.
#include "game/ai/plan/provisions_trading_planner.h"

#include "tests/game/ai/plan/trade_planner_world.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh trading world with one corps, its base and a market whose prices the test
// can set. Amounts are written in terms of Standing(), because the strength comes from the base
// and is not a fixed number.
class ProvisionsPlannerTest : public ::testing::Test,
                              public trade_planner_test::TradePlannerWorld {};

TEST_F(ProvisionsPlannerTest, TheStandingStrengthIsTheFrontBasesMaximum) {
  EXPECT_EQ(Standing(), CKyoten::CalcMaxSoldiers(base_));
  EXPECT_GT(Standing(), 2000);
}

// Prices are gold per 100 provisions. In the first row 1 gold above 10,000 at price 50 buys 1 *
// 100 / 50 = 2, far below the shortfall of half the strength. In the sale of 400 at price 200 the
// corps earns 800, which fits the 1,000 of room, so the surplus sets the amount.
TEST_F(ProvisionsPlannerTest, DecisionsFollowTheBandAroundTheStandingStrength) {
  const std::int32_t s = Standing();
  struct Case {
    const char* what;
    std::int32_t gold, provisions, month, buyPrice, sellPrice;
    bool trades;
    std::int32_t kind, amount;
  };
  // Kind 1 is a purchase and 0 a sale.
  const Case cases[] = {
      {"10,001 gold: the raised target, only the gold above 10,000 spent", 10001, s, 5, 50, 100,
       true, 1, 2},
      {"10,001 gold: the raised target of 150 %", 20000, s, 5, 100, 100, true, 1,
       std::min(s / 2, 10000)},
      {"10,000 gold: the normal target, keeping 1,000", 10000, s - 100, 5, 100, 100, true, 1, 100},
      {"10,000 gold: no shortfall and no sale considered", 10000, 4 * s, 5, 100, 100, false, 1, 0},
      {"exactly 1,000 gold: a budget of 0", 1000, 0, 5, 100, 100, false, 1, 0},
      {"between the target and 300 %: nothing", 5000, 2 * s, 5, 100, 100, false, 1, 0},
      {"surplus sold up to 10,000 gold", 9000, 3 * s + 5000, 5, 100, 100, true, 0, 1000},
      {"surplus smaller than the gold room", 9000, 3 * s + 400, 5, 100, 200, true, 0, 400},
      {"summer with 5,000 provisions buys nothing", 20000, 5000, 7, 100, 100, false, 1, 0},
      {"summer below 5,000 provisions still buys", 20000, 4999, 7, 100, 100, true, 1,
       std::min(s * 3 / 2 - 4999, 10000)},
      {"summer: a surplus is still sold", 9000, 3 * s + 500, 7, 100, 100, true, 0, 500},
      {"too poor to buy: only the selling rule", 999, 0, 5, 100, 100, false, 1, 0},
  };
  // Every row sets all the inputs again, so the rows do not depend on their order.
  for (const Case& c : cases) {
    corps_->SetGold(c.gold);
    corps_->SetSupplies(c.provisions);
    SetMonth(c.month);
    market_.rates.buySupplies = c.buyPrice;
    market_.rates.sellSupplies = c.sellPrice;
    std::int32_t amount = 0;
    // Starts as a purchase, the kind that rows without a trade expect to find afterwards.
    std::int32_t kind = 1;
    EXPECT_EQ(DecideHyourouBaibai(corps_, &amount, &kind), c.trades) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
    // The amount is compared only when a trade is decided; the 0 listed in the other rows is not
    // checked.
    if (c.trades) {
      EXPECT_EQ(amount, c.amount) << c.what;
    }
  }
}

// The first half would buy and the second would sell if there were stock: index 0 is the one
// purchases draw on, index 3 the one that stops the sale. Both calls also show that the output
// pointers may be null.
TEST_F(ProvisionsPlannerTest, AnEmptyMarketTradesNothing) {
  corps_->SetGold(20000);
  corps_->SetSupplies(0);
  State().SetTradeStock(0, 0);
  EXPECT_FALSE(DecideHyourouBaibai(corps_, nullptr, nullptr));
  corps_->SetGold(5000);
  corps_->SetSupplies(4 * Standing());
  State().SetTradeStock(3, 0);
  EXPECT_FALSE(DecideHyourouBaibai(corps_, nullptr, nullptr));
}

// Checks that a decision is carried out on gold, provisions and market stock together. One spare
// gold at price 50 buys 2, and the stock drops by the same 2.
TEST_F(ProvisionsPlannerTest, TheStepTradesOnceThroughTheTradeCommand) {
  corps_->SetGold(10001);
  corps_->SetSupplies(Standing());
  market_.rates.buySupplies = 50;
  AiPlanHyourouBaibai(corps_);
  EXPECT_EQ(corps_->GetSupplies(), Standing() + 2);
  EXPECT_EQ(corps_->GetGold(), 10000);
  EXPECT_EQ(State().GetTradeStock(0), CGameState::kMaxTradeStock - 2);

  // The surplus of 500 earns 500 gold, which stays under the 10,000 limit, so the provisions fall
  // to exactly three times the strength.
  corps_->SetGold(9000);
  corps_->SetSupplies(3 * Standing() + 500);
  AiPlanHyourouBaibai(corps_);
  EXPECT_EQ(corps_->GetSupplies(), 3 * Standing());
  EXPECT_EQ(corps_->GetGold(), 9500);
  AiPlanHyourouBaibai(nullptr);
}

// 20,000 gold and no provisions would normally lead to a purchase, so the unchanged figures come
// from the month gate alone.
TEST_F(ProvisionsPlannerTest, AClosedMonthGateTradesNothing) {
  // Option 4 at 0 and a month past the first: the clan's turn comes in another month.
  State().ElapsedDays = 30;
  // Fixes the game's key so that the clan's month does not vary between runs.
  State().SetGameRandomKey(0);
  world_.SetLevelSetting(0);
  corps_->SetGold(20000);
  corps_->SetSupplies(0);
  AiPlanHyourouBaibai(corps_);
  EXPECT_EQ(corps_->GetGold(), 20000);
  EXPECT_EQ(corps_->GetSupplies(), 0);
}

}  // namespace
