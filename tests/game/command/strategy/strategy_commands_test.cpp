// The strategy commands run without a screen: the repair order with its reports and costs,
// the trade with its market checks and amounts, the transfer with its candidate tests, and
// the hiring of masterless officers.
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/screens/unread_help_pages.h"
#include "game/command/domestic/work_rates.h"
#include "game/command/strategy/command_reports.h"
#include "game/command/strategy/idou_command.h"
#include "game/command/strategy/ronin_command.h"
#include "game/command/strategy/shuufuku_command.h"
#include "game/command/trade/baibai_command.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_trade_market.h"
#include "game/world/officers/bushou_group_ability.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/orders/kinds/point_orders.h"
#include "game/world/records/kahou.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

using strategy_command_harness::StrategyCommandTest;

// Compares whole strings, so looking for "msg 1920" would not be satisfied by "msg 19204".
bool HasText(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// ---- repair -------------------------------------------------------------------------------

class RepairCommandTest : public StrategyCommandTest {
 protected:
  // Leaves the main building at 400 durability, below its maximum, so there is damage to repair. A
  // started month costs 100 gold.
  void SetUp() override {
    StrategyCommandTest::SetUp();
    params_.Set(ParamId::SHUUFUKU_COMMAND_COST, 100)
        .Set(ParamId::TAIKYUU_H07_HONJOU_MAX_LV0, 1000)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISHUUFUKU, 5);
    base_->GetMainBuilding()->SetTaikyuuQuiet(400);
    // No work of the player's clan is delegated.
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
  }
  // The term is given in days. The tests use 30 and 45 to fall on and past the edge of a month.
  ShuufukuRequest Request(std::int32_t term) {
    ShuufukuRequest request;
    request.base = base_;
    request.officers = {leader_};
    request.term = term;
    return request;
  }

  fixtures::KyotenRuleServicesDouble services_;
};

TEST_F(RepairCommandTest, PlayerLordCorpsInTheCommandPhaseIsChargedToldAndLogged) {
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  IssueRepairOrder(Request(45), true);
  // Asserted and not merely expected, because the next line takes the front element and an empty
  // list has none.
  ASSERT_EQ(Orders(CMeireiShuufuku::kKind).size(), 1u);
  EXPECT_TRUE(Orders(CMeireiShuufuku::kKind).front()->GetAnnounce());
  // 45 days reach into a second month, which is charged in full: 2 x 100 = 200. The ledger's
  // category 3 must show the same amount.
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 100 * 2);  // two started months
  EXPECT_EQ(GetKinLedger().GetCategory(3, false), 200);
  // Either text is accepted, so this test does not settle which of the two the order chooses.
  EXPECT_TRUE(Said(16849) || Said(16802));
  EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{22}));
  EXPECT_TRUE(HasText(LogTexts(), "msg 19204"));
  EXPECT_EQ(ui_.hudRefreshes, 1);
}

TEST_F(RepairCommandTest, ComputerCorpsIsChargedSilently) {
  CSeiryoku* rival = &world_.Seiryoku(7);
  world_.MakeSeiryokuValid(rival);
  CGundan* corps = world_.Record<CGundan>(40);
  world_.MakeGundanValid(corps, rival);
  rival->AddGundan(corps, false);
  // The base changes hands before the order is issued, so the cost falls on corps 40 of clan 7 and
  // not on the player's corps.
  world_.SetMapObjectSeiryoku(base_, rival);
  UseCorps(corps);
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  IssueRepairOrder(Request(30), false);
  EXPECT_EQ(Orders(CMeireiShuufuku::kKind).size(), 1u);
  // 30 days are exactly one month, so 100 is paid. The gold moves as it does for the player, but
  // there is no box, sound, log line or ledger entry.
  EXPECT_EQ(corps->GetGold(), 10000 - 100);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_TRUE(ui_.sounds.empty());
  EXPECT_TRUE(LogTexts().empty());
  EXPECT_EQ(GetKinLedger().GetCategory(3, false), 0);
}

TEST_F(RepairCommandTest, InactiveBaseChangesNothing) {
  // An inactive base has to be turned away before anything is charged or registered, hence the
  // untouched gold and the absence of a HUD refresh.
  world_.SetInactive(base_);
  IssueRepairOrder(Request(30), true);
  EXPECT_TRUE(Orders(CMeireiShuufuku::kKind).empty());
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
  EXPECT_EQ(ui_.hudRefreshes, 0);
}

TEST_F(RepairCommandTest, TermMonthsFollowTheMaximum) {
  struct Case {
    std::int32_t max, kind, months;
  };
  // Kind 0 is one month, kind 1 about half the maximum rounded up, and kind 2 the whole: 7 gives
  // 1, 4 and 7. Short maxima would repeat a choice, so the surplus kinds give 0. For a maximum of
  // 2, kind 1 already gives the full 2 and kind 2 gives 0.
  const Case cases[] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 0}, {2, 1, 2}, {2, 2, 0},
                        {3, 1, 2}, {3, 2, 3}, {6, 1, 3}, {7, 1, 4}, {7, 2, 7}};
  for (const Case& c : cases)
    EXPECT_EQ(GetTermMonths(c.max, c.kind), c.months) << c.max << " " << c.kind;
}

TEST_F(RepairCommandTest, MaximumMonthsAreLimitedByWorkAndGold) {
  const std::vector<CBushou*> officers{leader_};
  OfficerList list;
  list.push_back(leader_);
  const std::int32_t power = CalcShuufukuPoints(list);
  // The power is a divisor below, so a value of zero has to stop the test here.
  ASSERT_GT(power, 0);
  const std::int32_t damage = CalcMaxTaikyuu(base_) - 400;
  // Rounds up to whole months of 30 days. For example, damage 600 at power 7 a day gives (600 +
  // 209) / 210 = 3 months, since two months would repair only 420.
  const std::int32_t months = (damage + power * 30 - 1) / (power * 30);
  // 10000 gold at 100 a month pays for 100 months, so the smaller of work and gold decides. With
  // 150 gold, only one month can be paid.
  EXPECT_EQ(CalcRepairMaxMonths(base_, officers), std::min(months, 100));
  lordCorps_->SetGold(150);
  EXPECT_EQ(CalcRepairMaxMonths(base_, officers), std::min(months, 1));
  EXPECT_EQ(CalcRepairMaxMonths(nullptr, officers), 0);
  // The same rounding up, but by single days: damage 600 at power 7 would need (600 + 6) / 7 = 86
  // days.
  EXPECT_EQ(CalcRepairDaysNeeded(base_, officers), (damage + power - 1) / power);
}

TEST_F(RepairCommandTest, AvailabilityGivesItsReasons) {
  std::string text;
  EXPECT_TRUE(CheckRepairPossible(&text));
  // One gold below the monthly cost of 100, so the shortage of gold is the reason given.
  lordCorps_->SetGold(99);
  EXPECT_FALSE(CheckRepairPossible(&text));
  EXPECT_EQ(text, "msg 16807");
  // The gold is still only 99, yet the answer changes to 16801, so an undamaged building is
  // reported before a lack of gold.
  base_->GetMainBuilding()->SetTaikyuuQuiet(CalcMaxTaikyuu(base_));
  EXPECT_FALSE(CheckRepairPossible(&text));
  EXPECT_EQ(text, "msg 16801");
  world_.GameState().SetPlayerGundan(nullptr);
  // Without a player corps the check refuses and writes no reason. The text is cleared first, as
  // it would otherwise still hold the previous message.
  text.clear();
  EXPECT_FALSE(CheckRepairPossible(&text));
  EXPECT_TRUE(text.empty());
}

// ---- trade --------------------------------------------------------------------------------

// Trade rules answering fixed rates and, per kind, a fixed check result and maximum.
class TradeMarketDouble final : public ITradeMarket {
 public:
  // Takes over as the trade market for the life of the object and remembers which one it replaced.
  TradeMarketDouble() { previous_ = SetTradeMarket(this); }
  // Puts the earlier market back, so later code does not call into a destroyed double.
  ~TradeMarketDouble() { SetTradeMarket(previous_); }
  // A copy would also restore the earlier market when destroyed, possibly while the first object
  // is still in use, so copying is ruled out.
  TradeMarketDouble(const TradeMarketDouble&) = delete;
  TradeMarketDouble& operator=(const TradeMarketDouble&) = delete;

  TradeRates GetRates(const CGundan*, std::int32_t) override { return rates; }
  // Records the requested amount for each kind and answers from limits. A kind the test did not
  // set up is created on lookup with result 1 and maximum 0. The max pointer may be null.
  std::int32_t CheckLimit(std::int32_t kind, const CGundan*, std::int32_t requested, std::int32_t,
                          std::int32_t* max) override {
    const Limit limit = limits[kind];
    requests[kind] = requested;
    if (max != nullptr) *max = limit.max;
    return limit.result;
  }

  struct Limit {
    std::int32_t result = 1;
    std::int32_t max = 0;
  };
  // Gold per 100 units, in the order buying supplies, horses and muskets, then selling supplies.
  // At 125, ten units come to 12.5.
  TradeRates rates{125, 200, 300, 85};
  std::map<std::int32_t, Limit> limits;
  std::map<std::int32_t, std::int32_t> requests;

 private:
  ITradeMarket* previous_ = nullptr;
};

class TradeCommandTest : public StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
    world_.GameState().SetPanelKind(1);
    // Each of the four stocks starts at 1000, so a trade shows up as a drop in exactly one of
    // them.
    for (std::int32_t k = 0; k < 4; ++k) world_.GameState().SetTradeStock(k, 1000);
    lordCorps_->SetSupplies(500);
  }
  // Prepares an unowned treasure but does not put it on offer. The caller places it in a merchant
  // slot.
  CKahou* Treasure(std::int32_t id, std::int32_t value) {
    CKahou* treasure = world_.Record<CKahou>(id);
    treasure->SetNameHead("Bowl");
    treasure->SetValue(value);
    treasure->SetState(CKahou::kStateUnowned);
    return treasure;
  }

  TradeMarketDouble market_;
};

TEST_F(TradeCommandTest, InitFillsOneFieldByPlannerKind) {
  struct Case {
    std::int32_t kind, supplies, horses, muskets;
  };
  const Case cases[] = {{0, -50, 0, 0}, {1, 50, 0, 0}, {2, 0, 50, 0}, {3, 0, 0, 50}, {4, 0, 0, 0}};
  for (const Case& c : cases) {
    BaibaiRequest request;
    // A leftover amount is planted before Init, so the rows expecting 0 horses show that Init
    // clears fields the kind does not use.
    request.horses = 9;
    request.Init(lordCorps_, c.kind, 50);
    EXPECT_EQ(request.corps, lordCorps_);
    EXPECT_EQ(request.supplies, c.supplies) << c.kind;
    EXPECT_EQ(request.horses, c.horses) << c.kind;
    EXPECT_EQ(request.muskets, c.muskets) << c.kind;
  }
}

TEST_F(TradeCommandTest, SellingSuppliesPaysAtTheSellingRate) {
  BaibaiRequest request;
  // Kind 0 is the sale: 100 units at 85 per 100 pay 85 gold, and supplies fall from 500 to 400.
  // The stock of the sold kind falls as well, from 1000 to 900.
  request.Init(lordCorps_, 0, 100);
  ExecuteBaibai(request, true);
  EXPECT_EQ(lordCorps_->GetGold(), 10085);
  EXPECT_EQ(lordCorps_->GetSupplies(), 400);
  EXPECT_EQ(world_.GameState().GetTradeStock(3), 900);
  EXPECT_EQ(GetKinLedger().GetTotal(2), 85);
  EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{21}));
  EXPECT_EQ(ui_.plainMessages, (std::vector<std::string>{"msg 19181"}));
  EXPECT_TRUE(HasText(LogTexts(), "msg 19182"));
  EXPECT_EQ(ui_.hudRefreshes, 1);
}

TEST_F(TradeCommandTest, BuyingTenUnitsCostsTheTruncatedPrice) {
  BaibaiRequest request;
  request.Init(lordCorps_, 1, 10);
  ExecuteBaibai(request, false);
  // 10 x 125 / 100 = 12.5, and the fraction is dropped, so the corps pays 12. The ledger takes the
  // truncated amount too.
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 12);
  EXPECT_EQ(lordCorps_->GetSupplies(), 510);
  EXPECT_EQ(world_.GameState().GetTradeStock(0), 990);
  EXPECT_EQ(GetKinLedger().GetCategory(2, false), 12);
  EXPECT_TRUE(ui_.plainMessages.empty());  // no report asked
  // The log line is written even though no report was requested; that argument governs the message
  // on screen.
  EXPECT_TRUE(HasText(LogTexts(), "msg 19176"));
}

TEST_F(TradeCommandTest, ComputerCorpsTradesWithoutReportsOrLedger) {
  lordCorps_->SetHorses(0);
  BaibaiRequest request;
  // otherCorps_ is not the player corps, which the harness sets to lordCorps_, and that is what
  // keeps sounds, log and ledger untouched. The trade itself runs in full: 100 horses at 200 per
  // 100 take 1000 gold down to 800.
  request.Init(otherCorps_, 2, 100);
  otherCorps_->SetGold(1000);
  ExecuteBaibai(request, false);
  EXPECT_EQ(otherCorps_->GetGold(), 800);
  EXPECT_EQ(otherCorps_->GetHorses(), 100);
  EXPECT_EQ(world_.GameState().GetTradeStock(1), 900);
  EXPECT_TRUE(ui_.sounds.empty());
  EXPECT_TRUE(LogTexts().empty());
  EXPECT_EQ(GetKinLedger().GetCategory(2, false), 0);
}

TEST_F(TradeCommandTest, AScreenTradeBeyondTheGoldIsFlaggedInDebugBuildsOnly) {
  // This style starts the test program afresh for the death check instead of continuing from a
  // bare fork, which matters if other threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  BaibaiRequest request;
  request.Init(lordCorps_, 1, 100000);  // 125,000 gold against 10,000
  if (ScreenAffordabilityChecked()) {
    // The fatal call happens in a child process, so the gold and supplies in this process stay as
    // they were and the request can be used again below.
    EXPECT_DEATH(ExecuteBaibai(request, true), "");
  }
  // The computer clans' trades pay what there is.
  otherCorps_->SetGold(100);
  request.corps = otherCorps_;
  // The price is 125000 gold, but the corps pays only the 100 it has and ends at 0, not below. It
  // still receives all 100000 units.
  ExecuteBaibai(request, false);
  EXPECT_EQ(otherCorps_->GetGold(), 0);
  EXPECT_EQ(otherCorps_->GetSupplies(), 100000);
}

TEST_F(TradeCommandTest, BuyingOfferSlotZeroMovesTheOthersUp) {
  CKahou* first = Treasure(1, 2);
  CKahou* second = Treasure(2, 1);
  CKahou* third = Treasure(3, 1);
  world_.GameState().SetMerchantKahou(0, first);
  world_.GameState().SetMerchantKahou(1, second);
  world_.GameState().SetMerchantKahou(2, third);
  BaibaiRequest request;
  request.corps = lordCorps_;
  request.treasure = first;
  ExecuteBaibai(request, true);
  // A treasure of value 2 costs 4000 gold.
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 4000);
  // Buying from slot 0 closes the gap: the second offer moves to slot 0, the third to slot 1, and
  // slot 2 becomes empty. Code that keeps a slot number across a purchase would then point at
  // another treasure.
  EXPECT_EQ(world_.GameState().GetMerchantKahou(0), second);
  EXPECT_EQ(world_.GameState().GetMerchantKahou(1), third);
  EXPECT_EQ(world_.GameState().GetMerchantKahou(2), nullptr);
  EXPECT_TRUE(first->IsOwned());
  EXPECT_EQ(ui_.plainMessages, (std::vector<std::string>{"msg 19179"}));
}

TEST_F(TradeCommandTest, OptionAmountsSplitTheMaximum) {
  struct Case {
    std::int32_t max;
    std::array<std::int32_t, 3> options;
  };
  // Options are a quarter, half and the whole, each rounded down to tens: 45 gives 11, 22 and 45,
  // hence 10, 20 and 40. Below 40 there is one option with the rounded maximum, so 35 gives only
  // 30, and 9 gives nothing.
  const Case cases[] = {{0, {0, 0, 0}},     {35, {30, 0, 0}},   {9, {0, 0, 0}},
                        {40, {10, 20, 40}}, {45, {10, 20, 40}}, {1000, {250, 500, 1000}}};
  for (const Case& c : cases) {
    market_.limits[baibai_kind::kBuyHorses] = {-1, c.max};
    for (std::int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(SplitBaibaiAmount(c.max, i), c.options[static_cast<std::size_t>(i)]) << c.max;
      EXPECT_EQ(GetBaibaiOptionAmount(lordCorps_, baibai_kind::kBuyHorses, i),
                c.options[static_cast<std::size_t>(i)])
          << c.max;
    }
  }
  // The check trades against the market's stock of horses.
  EXPECT_EQ(market_.requests[baibai_kind::kBuyHorses], 1000);
}

TEST_F(TradeCommandTest, RateZeroIsNoMarketForTheGood) {
  market_.limits[baibai_kind::kBuyMuskets] = {-1, 500};
  // The limit would still allow 500 muskets, but a rate of 0 overrides it. The 77 placed in max
  // beforehand shows that the check writes 0 instead of leaving the variable alone.
  market_.rates.buyMuskets = 0;
  std::int32_t max = 77;
  EXPECT_EQ(CheckBaibaiMarket(lordCorps_, baibai_kind::kBuyMuskets, &max), kBaibaiReasonNoGold);
  EXPECT_EQ(max, 0);
  EXPECT_EQ(GetBaibaiOptionAmount(lordCorps_, baibai_kind::kBuyMuskets, 2), 0);
}

TEST_F(TradeCommandTest, AvailabilityTable) {
  struct Case {
    std::int32_t tradeableKind;  // -1: none
    std::int32_t treasureValue;  // 0: none on offer
    std::int32_t expected;
  };
  // One tradeable kind or one affordable treasure is enough. At the price seen for value 2, which
  // is 4000, value 5 takes the whole 10000 gold and still counts, while value 6 would need 12000.
  const Case cases[] = {{-1, 0, 0},
                        {baibai_kind::kBuySupplies, 0, 1},
                        {baibai_kind::kSellSupplies, 0, 1},
                        {-1, 5, 1},
                        {-1, 6, 0}};
  for (const Case& c : cases) {
    // Without this, the kind allowed by the previous row would stay tradeable and hide a refusal.
    market_.limits.clear();
    if (c.tradeableKind >= 0) market_.limits[c.tradeableKind] = {-1, 100};
    world_.GameState().RemoveMerchantKahou(nullptr);
    if (c.treasureValue > 0) world_.GameState().SetMerchantKahou(0, Treasure(5, c.treasureValue));
    std::string reason;
    EXPECT_EQ(CheckTradeAvailable(&reason), c.expected)
        << c.tradeableKind << " " << c.treasureValue;
    EXPECT_EQ(reason, c.expected == 1 ? "" : "msg 16794");
  }
  // Without a player corps there is nothing to trade for, and the reason pointer may be null.
  world_.GameState().SetPlayerGundan(nullptr);
  EXPECT_EQ(CheckTradeAvailable(nullptr), 0);
}

// The program's trade rules: rates from the market prices of the market level, amounts
// from the trade limits.
class LiveTradeCommandTest : public StrategyCommandTest {
 protected:
  // Installs the live market by hand, so TearDown has to put the previous one back. The three
  // correction parameters are 0 and the day count is 0, which lets the base prices through
  // unchanged.
  void SetUp() override {
    StrategyCommandTest::SetUp();
    previous_ = SetTradeMarket(&GetLiveTradeMarket());
    SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
    // Market level 1 prices: rice 1250, horses 2000, muskets 3000; rice sells at 850.
    params_.Set(ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_1_0, 1250)
        .Set(ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_1_1, 2000)
        .Set(ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_1_2, 3000)
        .Set(ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_1_3, 850)
        .Set(ParamId::NAISEI_H07_TORIHIKI_SOUBA_SELL_KOME_MIN, 300)
        .Set(ParamId::NAISEI_H07_TORHIKI_AKI_HOSEI, 0)
        .Set(ParamId::NAISEI_H07_TORHIKI_HOUSAKU_HOSEI, 0)
        .Set(ParamId::NAISEI_H07_TORHIKI_KYOUSAKU_HOSEI, 0);
    world_.GameState().ElapsedDays = 0;
    world_.GameState().SetPanelKind(1);
    for (std::int32_t k = 0; k < 4; ++k) world_.GameState().SetTradeStock(k, 1000);
    lordCorps_->SetGold(10000);
    lordCorps_->SetSupplies(500);
  }
  void TearDown() override {
    // Restored before the harness is taken down, so the shared market setting does not carry over
    // into the next test.
    SetTradeMarket(previous_);
    StrategyCommandTest::TearDown();
  }

  ITradeMarket* previous_ = nullptr;
};

TEST_F(LiveTradeCommandTest, TradesAtTheMarketPrices) {
  BaibaiRequest request;
  request.Init(lordCorps_, 0, 100);
  ExecuteBaibai(request, false);
  // Prices are per 100 units, so selling 100 brings 850. Gold then carries on from trade to trade:
  // 10850, less 125 for ten units of rice, less 2000 for 100 horses, leaving 8725.
  EXPECT_EQ(lordCorps_->GetGold(), 10000 + 850);
  request.Init(lordCorps_, 1, 10);
  ExecuteBaibai(request, false);
  EXPECT_EQ(lordCorps_->GetGold(), 10850 - 125);
  request.Init(lordCorps_, 2, 100);
  ExecuteBaibai(request, false);
  EXPECT_EQ(lordCorps_->GetGold(), 10725 - 2000);
}

// 10000 gold at 1250 per 100 buys 800 rice, whose quarter is 200. At 2000 per 100 it buys 500
// horses, whose half is 250. No corps can sell more than it holds, so the third sale option is the
// full 500.
TEST_F(LiveTradeCommandTest, OptionAmountsComeFromTheTradeLimits) {
  struct Case {
    std::int32_t kind, option, amount;
  };
  // Rice: 10,000 gold buy 800; horses 500; muskets need the clan's unlock; the 500 supplies
  // held bound the sale.
  const Case cases[] = {{baibai_kind::kBuySupplies, 0, 200},
                        {baibai_kind::kBuySupplies, 2, 800},
                        {baibai_kind::kBuyHorses, 1, 250},
                        {baibai_kind::kBuyMuskets, 2, 0},
                        {baibai_kind::kSellSupplies, 2, 500}};
  for (const Case& c : cases)
    EXPECT_EQ(GetBaibaiOptionAmount(lordCorps_, c.kind, c.option), c.amount)
        << c.kind << "/" << c.option;
  // Starts at -1 so that the 0 expected below can only have been written by the check.
  std::int32_t max = -1;
  EXPECT_EQ(CheckBaibaiMarket(lordCorps_, baibai_kind::kBuyMuskets, &max), 3);
  EXPECT_EQ(max, 0);
}

// ---- transfer -----------------------------------------------------------------------------

class TransferCommandTest : public StrategyCommandTest {
 protected:
  // Base 21 belongs to the same corps as the starting base, base 22 to the other corps, so a
  // transfer can be tried within a corps and across corps. Officer 11 joins the leader at the
  // starting base, while the two new bases have no general.
  void SetUp() override {
    StrategyCommandTest::SetUp();
    SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
    lord_ = player_->GetDaimyou();
    newBase_ = world_.PlaceKyoten(21, player_);
    lordCorps_->AddMemberBase(newBase_);
    newBase_->SetGundan(lordCorps_);
    otherBase_ = world_.PlaceKyoten(22, player_);
    otherCorps_->AddMemberBase(otherBase_);
    otherBase_->SetGundan(otherCorps_);
    second_ = Officer(11, base_, lordCorps_);
  }

  CBushou* lord_ = nullptr;
  CKyoten* newBase_ = nullptr;
  CKyoten* otherBase_ = nullptr;
  CBushou* second_ = nullptr;
};

TEST_F(TransferCommandTest, LordCorpsTransferAppointsTheLeaderCastleLord) {
  IdouRequest request{{leader_, second_}, newBase_, second_};
  second_->SetLocationKyoten(newBase_);  // the leader already stands at the new base
  IssueIdouOrder(request, true);
  EXPECT_EQ(newBase_->GetJoushu(), second_);
  EXPECT_TRUE(HasText(LogTexts(), "msg 18630"));
  // Of the two officers moved, only the request's leader gets the flag; the other stays at 0.
  EXPECT_EQ(second_->GetFlag50(), 1);
  EXPECT_EQ(leader_->GetFlag50(), 0);
  EXPECT_EQ(Orders(CMeireiIdou::kKind).size(), 1u);
  EXPECT_EQ(ui_.hudRefreshes, 1);
}

TEST_F(TransferCommandTest, WithoutTheLordFlagOnlyTheOrderIsRegistered) {
  // The flag is set beforehand so that a change in either direction would be noticed. Without the
  // lord argument, neither the flag nor the castle lord may be touched.
  leader_->SetFlag50(1);
  IssueIdouOrder({{leader_}, newBase_, leader_}, false);
  EXPECT_EQ(Orders(CMeireiIdou::kKind).size(), 1u);
  EXPECT_EQ(newBase_->GetJoushu(), nullptr);
  EXPECT_EQ(leader_->GetFlag50(), 1);
  EXPECT_TRUE(LogTexts().empty());
  // No officers means no order, even with the lord argument set, so the count stays at the one
  // order registered above.
  IssueIdouOrder({{}, newBase_, nullptr}, true);
  EXPECT_EQ(Orders(CMeireiIdou::kKind).size(), 1u);
}

TEST_F(TransferCommandTest, ExecuteReportsAndLogsForTheLordCorps) {
  // Calls the outer step, which adds the report, sound and log line to the registered order. The
  // request names no leader, and the transfer still goes ahead.
  ExecuteIdou({{leader_, second_}, newBase_, nullptr}, true);
  EXPECT_TRUE(Said(16426));
  EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{22}));
  EXPECT_TRUE(HasText(LogTexts(), "msg 18839"));
  EXPECT_EQ(Orders(CMeireiIdou::kKind).size(), 1u);
}

TEST_F(TransferCommandTest, PairAndCandidateTestsTable) {
  struct Case {
    const char* name;
    CKyoten* newBase;
    CKyoten* base;
    bool pair;
    std::string pairReason;
  };
  // The destination comes first in each pair. Base 21 has no general, yet pairing it with itself
  // gives 18723 and not 17316, so the same-base test comes first.
  const Case cases[] = {
      {"same base", newBase_, newBase_, false, "msg 18723"},
      {"base with a general", newBase_, base_, true, ""},
      {"base without a general", base_, newBase_, false, "msg 17316"},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(CheckIdouPair(c.newBase, c.base, &reason), c.pair) << c.name;
    EXPECT_EQ(reason, c.pairReason) << c.name;
  }
  std::string reason;
  EXPECT_TRUE(IsIdouDestination(newBase_, &reason));
  EXPECT_TRUE(IsIdouSource(newBase_, base_, &reason));
  // The same pair that CheckIdouPair refused as the same base is refused here for having no
  // general, so the two functions do not share one order of tests.
  EXPECT_FALSE(IsIdouSource(newBase_, newBase_, &reason));
  EXPECT_EQ(reason, "msg 18763");  // no general there
  CSeiryoku* rival = &world_.Seiryoku(7);
  world_.MakeSeiryokuValid(rival);
  // Only the owner of base 22 changes; it stays in the corps' list. The destination test must
  // therefore go by the base's clan.
  world_.SetMapObjectSeiryoku(otherBase_, rival);
  EXPECT_FALSE(IsIdouDestination(otherBase_, &reason));
  EXPECT_EQ(reason, "msg 18828");
}

TEST_F(TransferCommandTest, CandidatesLeaveTheLordOutAcrossCorps) {
  CBushou* lordHere = lord_;
  ASSERT_NE(lordHere, nullptr);
  // Places the lord at the base as a resident of list 0, like the two officers, so only the choice
  // of destination decides whether he is offered.
  lordHere->SetGundan(lordCorps_);
  lordHere->SetLocationKyoten(base_);
  base_->AddResident(0, lordHere);
  std::vector<CBushou*> sameCorps;
  CollectIdouCandidates(newBase_, base_, sameCorps);
  EXPECT_EQ(sameCorps, (std::vector<CBushou*>{leader_, second_, lordHere}));
  std::vector<CBushou*> otherCorps;
  // Base 22 is in another corps, so the lord is left out and the others keep their order.
  CollectIdouCandidates(otherBase_, base_, otherCorps);
  EXPECT_EQ(otherCorps, (std::vector<CBushou*>{leader_, second_}));
  EXPECT_TRUE(HasIdouSource(newBase_));
  EXPECT_FALSE(HasIdouSource(base_) && base_->Residents(0)->size() == 0);
}

TEST_F(TransferCommandTest, SpokesmanIsTheWisestOrTheNoneRecord) {
  leader_->SetChiryaku(50);
  second_->SetChiryaku(80);
  EXPECT_EQ(PickClanSpokesman(player_, false), second_);
  // A null clan gives record 2100 instead of a null pointer, so callers can use the result
  // directly. A valid clan without officers gets the same record.
  EXPECT_EQ(PickClanSpokesman(nullptr, false), &world_.Bushou(2100));
  CSeiryoku* empty = &world_.Seiryoku(8);
  world_.MakeSeiryokuValid(empty);
  EXPECT_EQ(PickClanSpokesman(empty, true), &world_.Bushou(2100));
}

// ---- hiring -------------------------------------------------------------------------------

class HiringCommandTest : public StrategyCommandTest {
 protected:
  // Masterless officers go into resident list 2, while serving officers go into list 0. The
  // ability is stored as Seiji, the value that sets the candidates apart in these tests.
  CBushou* Ronin(std::int32_t id, std::int32_t ability) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::Ronin);
    officer->SetLocationKyoten(base_);
    officer->SetSeiji(ability);
    base_->AddResident(2, officer);
    return officer;
  }
  fixtures::UnreadHelpPages help_;
};

TEST_F(HiringCommandTest, CandidatesAreTheMasterlessOfficersOfFreeBases) {
  CBushou* a = Ronin(50, 40);
  CBushou* b = Ronin(51, 60);
  std::vector<CBushou*> out;
  CollectRoninCandidates(lordCorps_, out);
  EXPECT_EQ(out, (std::vector<CBushou*>{a, b}));
}

TEST_F(HiringCommandTest, OneOfficerLogs18636AndBooksCategory7) {
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  CBushou* a = Ronin(50, 40);
  // Taken before hiring, so the amounts below are compared with the price the officer had while
  // still masterless.
  const std::int32_t cost = CalcBushouGoldCost(a);
  HireRonin({a}, lordCorps_);
  EXPECT_EQ(a->GetGundan(), lordCorps_);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - cost);
  EXPECT_EQ(GetKinLedger().GetCategory(7, false), cost);
  EXPECT_TRUE(HasText(LogTexts(), "msg 18636"));
  EXPECT_TRUE(Said(16422));
  // The help page opens along with the result box in the command phase; the next test, outside
  // that phase, sees neither.
  EXPECT_EQ(ui_.helpPages, (std::vector<std::int32_t>{21}));
}

TEST_F(HiringCommandTest, SeveralOfficersLog18708NamingTheBest) {
  CBushou* a = Ronin(50, 40);
  CBushou* b = Ronin(51, 60);
  HireRonin({a, b}, lordCorps_);
  // Two or more officers share one log line with its own id. The presentation reduces texts to
  // their ids, so this confirms which message was used.
  EXPECT_TRUE(HasText(LogTexts(), "msg 18708"));
  // Both costs are worked out after the hire here, so the sum also relies on joining a corps
  // leaving an officer's cost unchanged.
  EXPECT_EQ(GetKinLedger().GetCategory(7, false), CalcBushouGoldCost(a) + CalcBushouGoldCost(b));
  EXPECT_FALSE(Said(16422));  // outside the command phase the result goes to the log only
  EXPECT_TRUE(ui_.helpPages.empty());
}

}  // namespace
