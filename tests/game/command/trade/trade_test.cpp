// The trade prices and amount limits: price steps and clamps by market class, the autumn
// harvest, district discounts and policy effects; the buy and sell limits with their codes
// and messages; costs and the merchant.
#include "game/command/trade/trade_limits.h"
#include "game/command/trade/trade_prices.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using fixtures::ParamOverride;
using fixtures::TestWorld;

struct TradePrices {
  std::int32_t komeBuy = 0, umaBuy = 0, teppouBuy = 0, komeSell = 0;
};

// The fixture gives one corps one base and keeps the adjustments quiet: it is May, no days have
// elapsed and no district trades. A price is then its base value until a test brings in an
// influence.
class TradeTest : public ::testing::Test {
 protected:
  TradeTest() {
    Today(5);
    clan_ = &world_.Seiryoku(4);
    world_.MakeSeiryokuValid(clan_);
    base_ = world_.PlaceKyoten(30, clan_);
    corps_ = base_->GetGundan();
    corps_->SetClan(clan_);
    corps_->AddMemberBase(base_);
    corps_->SetActive(true);
    // Base prices 1000 (rice), 2000 (horses), 3000 (guns), 500 (rice sale) for class 0;
    // class 1 and 2 add 100 and 200.
    const ParamId bases[3][4] = {
        {ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_0_0, ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_0_1,
         ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_0_2, ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_0_3},
        {ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_1_0, ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_1_1,
         ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_1_2, ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_1_3},
        {ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_2_0, ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_2_1,
         ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_2_2, ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_2_3}};
    const std::int32_t values[4] = {1000, 2000, 3000, 500};
    for (std::int32_t c = 0; c < 3; ++c)
      for (std::int32_t i = 0; i < 4; ++i) params_.Set(bases[c][i], values[i] + 100 * c);
    // These are divisors of the elapsed days, not rates: with 10, ten days add 1 to a price.
    for (ParamId inflation :
         {ParamId::QUOTATION_INFLATION_KOME_BUY, ParamId::QUOTATION_INFLATION_UMA_BUY,
          ParamId::QUOTATION_INFLATION_TEPPOU_BUY, ParamId::QUOTATION_INFLATION_KOME_SELL})
      params_.Set(inflation, 10);
    // Discounts are in hundredths of a percent, so -500 takes 5 percent off for each district.
    for (ParamId discount : {ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEDONYA,
                             ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEKAISHO,
                             ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KYUUSHA,
                             ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_BOKUJOU,
                             ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_TEPPOUKAJI})
      params_.Set(discount, -500);
    params_.Set(ParamId::NAISEI_H07_TORIHIKI_SOUBA_SELL_KOME_MIN, 300)
        .Set(ParamId::NAISEI_H07_TORIHIKI_HOUSAKUKYOUSAKU_HANTEI, 2)
        .Set(ParamId::NAISEI_H07_TORHIKI_HOUSAKU_HOSEI, -20)
        .Set(ParamId::NAISEI_H07_TORHIKI_KYOUSAKU_HOSEI, 50)
        .Set(ParamId::NAISEI_H07_TORHIKI_AKI_HOSEI, 10);
    world_.GameState().ElapsedDays = 0;
    fixtures::LayOutTown(*base_, std::vector<fixtures::TownDistrictDesc>(10, {2, 0, 0, true}),
                         {0, 0}, 8, 64);
    for (std::int32_t kind : {28, 29, 30, 38, 39})
      std::strcpy(world_.World().GetShisetsu(kind)->Name, "Trade");
  }

  void Today(std::int32_t month) {
    CGameDate today;
    today.Set(1560, month, 10, 8);
    world_.StartGame(today);
  }
  // The first n districts of the base carry the facility kind.
  void Districts(std::int32_t kind, std::int32_t n, std::int32_t from = 0) {
    // A later call overwrites the kinds set by an earlier one where the ranges overlap. The town
    // has ten districts, so from + n must not pass 10.
    for (std::int32_t d = from; d < from + n; ++d) {
      base_->District(d).facility.kind = static_cast<std::uint8_t>(kind);
      base_->District(d).facility.previousKind = CKukakuShisetsu::kNoKind;
    }
  }
  TradePrices Prices(std::int32_t marketClass = 0) {
    TradePrices p;
    CalcSouba(corps_, marketClass, {&p.komeBuy, &p.umaBuy, &p.teppouBuy, &p.komeSell});
    return p;
  }

  TestWorld world_;
  ParamOverride params_;
  fixtures::MessageIdPresentation presentation_;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
  CGundan* corps_ = nullptr;
};

TEST_F(TradeTest, BasePricesFollowTheMarketClass) {
  for (std::int32_t c = 0; c < 3; ++c) {
    const TradePrices p = Prices(c);
    EXPECT_EQ(p.komeBuy, 1000 + 100 * c);
    EXPECT_EQ(p.umaBuy, 2000 + 100 * c);
    EXPECT_EQ(p.teppouBuy, 3000 + 100 * c);
    EXPECT_EQ(p.komeSell, 500 + 100 * c);
  }
}

// Class 7 has no base prices, so the values passed in are the starting point and then meet the
// clamps: 50 rises to 100 and 20000 falls to 9999. Null outputs are skipped. Corps record 100 was
// not set up, so its call leaves 1234 alone.
TEST_F(TradeTest, AnotherClassStartsFromTheCallersValuesAndAnInvalidCorpsWritesNothing) {
  TradePrices p;
  p.komeBuy = 50;
  p.komeSell = 20000;
  CalcSouba(corps_, 7, {&p.komeBuy, nullptr, nullptr, &p.komeSell});
  EXPECT_EQ(p.komeBuy, 100);
  EXPECT_EQ(p.komeSell, 9999);
  std::int32_t untouched = 1234;
  CalcSouba(world_.World().GetGundan(100), 0, {&untouched, nullptr, nullptr, nullptr});
  EXPECT_EQ(untouched, 1234);
}

// The division drops the remainder: 95 / 10 = 9 makes 1009. Divisors 0 and 1 both give 1095, so 0
// means no division rather than no inflation.
TEST_F(TradeTest, InflationAddsElapsedDaysOverTheDivisorAndADivisorOfZeroOrOneAddsThemAll) {
  world_.GameState().ElapsedDays = 95;
  EXPECT_EQ(Prices().komeBuy, 1009);
  for (std::int32_t divisor : {0, 1}) {
    params_.Set(ParamId::QUOTATION_INFLATION_KOME_BUY, divisor);
    EXPECT_EQ(Prices().komeBuy, 1095) << divisor;
  }
}

TEST_F(TradeTest, PurchasePricesClampTo100Through9999) {
  for (ParamId p :
       {ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_0_0, ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_0_1})
    params_.Set(p, 20);
  params_.Set(ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_0_2, 12000);
  const TradePrices p = Prices();
  EXPECT_EQ(p.komeBuy, 100);
  EXPECT_EQ(p.umaBuy, 100);
  EXPECT_EQ(p.teppouBuy, 9999);
}

TEST_F(TradeTest, DistrictDiscountsStopAtFortyPercentAndNeverRaiseAPrice) {
  // Kinds 29 and 30 both lower the rice price and their shares add up. Three districts take 15
  // percent; ten would take 50 but stop at 40, so 1000 becomes 600.
  Districts(29, 3);
  EXPECT_EQ(Prices().komeBuy, 850);  // 3 x -5 %
  Districts(30, 7, 3);
  EXPECT_EQ(Prices().komeBuy, 600);  // 10 districts would take 50 %: 40 % at most
  // Districts 8 and 9 change from kind 30 to kind 28, which takes 2 x 5 percent off guns and
  // nothing off horses.
  Districts(28, 2, 8);
  EXPECT_EQ(Prices().teppouBuy, 2700);
  EXPECT_EQ(Prices().umaBuy, 2000);
  // A positive setting would raise the price. The total is held at 0 instead, so guns return to
  // their base of 3000.
  params_.Set(ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_TEPPOUKAJI, 900);
  EXPECT_EQ(Prices().teppouBuy, 3000);
}

TEST_F(TradeTest, PolicyEffectMovesThePurchasePricesAlikeAndNotTheSalePrice) {
  corps_->AddPolicyEffect(16, 50);
  const TradePrices p = Prices();
  EXPECT_EQ(p.komeBuy, 1500);
  EXPECT_EQ(p.umaBuy, 3000);
  EXPECT_EQ(p.teppouBuy, 4500);
  EXPECT_EQ(p.komeSell, 500);
}

TEST_F(TradeTest, AutumnAdjustsBothRicePricesByTheHarvestAndTheSalePriceKeepsItsFloor) {
  EXPECT_EQ(Prices().komeSell, 500);
  Today(9);
  EXPECT_EQ(Prices().komeBuy, 1100);  // plain autumn +10 %
  std::vector<CKuni*> provinces;
  for (std::int32_t id : {10, 11, 12}) {
    provinces.push_back(world_.World().GetKuni(id));
    world_.MakeKuniValid(provinces.back());
  }
  world_.SetSeiryokuInPlay({clan_});
  ASSERT_EQ(world_.World().GetKuniList().size(), 3u);
  EXPECT_EQ(Prices().komeBuy, 1100);  // one bad harvest is not enough
  // Two bad harvests reach the threshold of 2. Their rate replaces the plain autumn rate instead
  // of adding to it: rice goes from 1000 to 1500, not 1600, and the sale price from 500 to 750.
  provinces[0]->SetFlag(CKuni::kFlagBadHarvest, true);
  provinces[1]->SetFlag(CKuni::kFlagBadHarvest, true);
  TradePrices p = Prices();
  EXPECT_EQ(p.komeBuy, 1500);
  EXPECT_EQ(p.komeSell, 750);
  EXPECT_EQ(p.umaBuy, 2000);
  // The test does not clear the two bad harvests itself, yet with all three provinces flagged for
  // a bumper harvest the bumper rate applies. At -50 percent rice costs 500, and the sale price of
  // 250 is lifted to 300.
  for (CKuni* kuni : provinces) kuni->SetFlag(CKuni::kFlagBumperHarvest, true);
  params_.Set(ParamId::NAISEI_H07_TORHIKI_HOUSAKU_HOSEI, -50);
  p = Prices();
  EXPECT_EQ(p.komeBuy, 500);
  EXPECT_EQ(p.komeSell, 300);  // 250 is below the floor
}

TEST_F(TradeTest, BuyLimitsCutToTensAndNameTheReason) {
  struct Case {
    std::int32_t horses, gold, requested, price;
    TradeLimitCode code;
    std::int32_t most;
    const char* reason;
  } const cases[] = {
      {9999995, 100000, 500, 100, TradeLimitCode::NoRoom, 0, "msg 19165"},
      {0, 95, 500, 100, TradeLimitCode::NoGold, 0, "msg 19166"},
      {0, 100, 500, 100, TradeLimitCode::Possible, 100, ""},
      {0, 100000, 0, 100, TradeLimitCode::NothingAsked, 0, "msg 19167"},
      {0, 100000, 55, 100, TradeLimitCode::Possible, 55, ""},
      {9999000, 1000000, 5000, 100, TradeLimitCode::Possible, 990, ""},
  };
  // The price is gold per 100 units, and gold counts in whole lots: 95 gold at price 100 buys
  // nothing, 100 gold buys 100. Room is cut to tens, so 9,999,000 horses leave space for 990. The
  // request itself is not cut, as 55 stays 55.
  for (const Case& c : cases) {
    corps_->SetHorses(c.horses);
    corps_->SetGold(c.gold);
    std::int32_t most = -7;
    std::string reason;
    EXPECT_EQ(CalcBuyHorsesLimit(corps_, c.requested, c.price, &most, &reason), c.code)
        << c.horses << " " << c.gold;
    EXPECT_EQ(most, c.most);
    EXPECT_EQ(reason, c.reason);
  }
  corps_->SetSupplies(CGundan::kMaxSupplies - 25);
  std::int32_t most = -7;
  EXPECT_EQ(CalcBuyKomeLimit(corps_, 500, 100, &most, nullptr), TradeLimitCode::Possible);
  EXPECT_EQ(most, 20);
  most = -7;
  // With price 0 the call returns Possible without writing the limit, so a caller must give the
  // variable a value beforehand.
  EXPECT_EQ(CalcBuyKomeLimit(corps_, 500, 0, &most, nullptr), TradeLimitCode::Possible);
  EXPECT_EQ(most, -7);
}

// A missing unlock sets the limit to 0 but leaves the caller's text untouched, so a caller that
// shows the reason must look at the code first. Gold is ample here, which leaves the unlock as the
// sole obstacle.
TEST_F(TradeTest, GunsNeedTheClansUnlockBitAndARefusalCarriesNoMessage) {
  corps_->SetGold(100000);
  std::int32_t most = -7;
  std::string reason = "kept";
  EXPECT_EQ(CalcBuyGunsLimit(corps_, 100, 100, &most, &reason), TradeLimitCode::NoGunUnlock);
  EXPECT_EQ(most, 0);
  EXPECT_EQ(reason, "kept");
  clan_->SetPolicyGate1(true);
  EXPECT_EQ(CalcBuyGunsLimit(corps_, 100, 100, &most, &reason), TradeLimitCode::Possible);
  EXPECT_EQ(most, 100);
}

// For a sale the shared codes read differently: NoGold means that the treasury has no room for the
// proceeds, NoRoom that there is less than ten food to sell, NothingAsked that the allowance in
// stock slot 3 is 0. With room for 30 gold at price 100 not one lot can be sold; with 300 the
// limit is 300.
TEST_F(TradeTest, RiceSalesStayWithinTheAllowanceTheFoodAndTheGoldCap) {
  struct Case {
    std::int32_t gold, food, allowance;
    TradeLimitCode code;
    std::int32_t most;
    const char* reason;
  } const cases[] = {
      {CGundan::kMaxGold, 5000, 1000, TradeLimitCode::NoGold, 0, "msg 19166"},
      {0, 5000, 0, TradeLimitCode::NothingAsked, 0, "msg 19167"},
      {0, 9, 1000, TradeLimitCode::NoRoom, 0, "msg 19165"},
      {0, 5005, 1000, TradeLimitCode::Possible, 1000, ""},
      {0, 5005, 60000, TradeLimitCode::Possible, 5000, ""},
      {CGundan::kMaxGold - 30, 5005, 60000, TradeLimitCode::NoGold, 0, "msg 19166"},
      {CGundan::kMaxGold - 300, 5005, 60000, TradeLimitCode::Possible, 300, ""},
  };
  for (const Case& c : cases) {
    corps_->SetGold(c.gold);
    corps_->SetSupplies(c.food);
    world_.GameState().SetTradeStock(3, c.allowance);
    std::int32_t most = -7;
    std::string reason;
    // The request exceeds all limits in the table, so the result shows the limit itself.
    EXPECT_EQ(CalcSellKomeLimit(corps_, 123456, 100, &most, &reason), c.code) << c.gold;
    EXPECT_EQ(most, c.most);
    EXPECT_EQ(reason, c.reason);
  }
}

// The cost is price x amount / 100 with the price of the given market class: 1000 x 250 / 100 =
// 2500, and guns in class 2 cost 3200 x 10 / 100 = 320. Kind 3 matches no item, so it costs 0.
TEST_F(TradeTest, TradeCostsUseTheItemsPriceAndAnUnknownKindCostsNothing) {
  EXPECT_EQ(CalcTradeCost(corps_, 0, trade_item::kKomeBuy, 250), 2500);
  EXPECT_EQ(CalcTradeCost(corps_, 1, trade_item::kUmaBuy, 100), 2100);
  EXPECT_EQ(CalcTradeCost(corps_, 2, trade_item::kTeppouBuy, 10), 320);
  EXPECT_EQ(CalcTradeCost(corps_, 0, trade_item::kKomeSell, 1000), 5000);
  EXPECT_EQ(CalcTradeCost(corps_, 0, 3, 1000), 0);
}

// The stored PanelKind is the index. Value 3 lies just past the last officer: the lookup gives
// null and HasMerchant turns false with it.
TEST_F(TradeTest, TheMerchantIndexNamesOneOfThreeOfficers) {
  const std::int32_t ids[] = {2333, 2305, 2300};
  for (std::int32_t i = 0; i < 3; ++i) {
    world_.GameState().PanelKind = i;
    EXPECT_EQ(GetMerchantBushou(), &world_.Bushou(ids[i]));
    EXPECT_TRUE(HasMerchant());
  }
  world_.GameState().PanelKind = 3;
  EXPECT_EQ(GetMerchantBushou(), nullptr);
  EXPECT_FALSE(HasMerchant());
}

}  // namespace
