// The trade panel (command 5) over the survey map's world, at market level 1 with trade rules
// answering fixed rates (buy 125, 200, 300 and sell 85 gold per 100) and a fixed maximum per
// kind: a sale played through the panel (posted clicks on the tab, the option and Execute)
// leaves the same world, log, speech and ledger as ExecuteBaibai with the request it describes;
// the options split the maximum; the chosen tab clicked again keeps the option; a clan without
// muskets finds their tab disabled; the merchant greets once; "execute and continue" with
// nothing left to trade ends with the reason.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/screens/command/panels/strategy/baibai_cmd_ctrl.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/ui/controls/image_button.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/command/panels/panel_world_fixture.h"

namespace {

namespace bbp = baibai_panel;
namespace sw = strategy_wizard;

// Trade rules answering fixed rates and, per kind, a fixed check result and maximum.
class PanelTradeMarket final : public ITradeMarket {
 public:
  PanelTradeMarket() { previous_ = SetTradeMarket(this); }
  ~PanelTradeMarket() { SetTradeMarket(previous_); }
  PanelTradeMarket(const PanelTradeMarket&) = delete;
  PanelTradeMarket& operator=(const PanelTradeMarket&) = delete;

  TradeRates GetRates(const CGundan*, std::int32_t) override { return rates; }
  std::int32_t CheckLimit(std::int32_t kind, const CGundan*, std::int32_t, std::int32_t,
                          std::int32_t* max) override {
    const Limit limit = limits[kind];
    if (max != nullptr) *max = limit.max;
    return limit.result;
  }

  struct Limit {
    std::int32_t result = 2;
    std::int32_t max = 0;
  };
  TradeRates rates{125, 200, 300, 85};
  std::map<std::int32_t, Limit> limits;

 private:
  ITradeMarket* previous_ = nullptr;
};

class BaibaiPanelTest : public panel_world_test::PanelWorldTest {
 protected:
  void SetUp() override {
    PanelWorldTest::SetUp();
    world_.GameState().SetPanelKind(1);
    for (std::int32_t k = 0; k < 4; ++k) world_.GameState().SetTradeStock(k, 1000);
    lordCorps_->SetSupplies(500);
    market_.limits[baibai_kind::kBuySupplies] = {-1, 45};
    market_.limits[baibai_kind::kSellSupplies] = {-1, 400};
  }
  CStrategyBaibaiCmdCtrl* Trade() const { return static_cast<CStrategyBaibaiCmdCtrl*>(panel_); }
  CBaibaiConfirmWidget* TradePage() const { return dynamic_cast<CBaibaiConfirmWidget*>(Page()); }
  void ClickWidget(const widget* w) {
    ASSERT_NE(w, nullptr);
    const CPoint at = w->GetAbsolutePosition();
    stage_->PostClick(at.x + w->width / 2, at.y + w->height / 2);
    stage_->RunFrame(16);
    stage_->RunFrame(16);
  }
  static bool Shown(const widget* w) {
    return w != nullptr && (w->state & widget_state::kHidden) == 0;
  }
  static bool Enabled(const widget* w) {
    return w != nullptr && (w->state & widget_state::kEnabled) != 0;
  }
  // The amounts the shown options of the kind offer (0 for a hidden one).
  std::vector<std::int32_t> Offered(std::int32_t kind) const {
    std::vector<std::int32_t> amounts;
    for (std::int32_t i = 0; i < bbp::kOptions; ++i)
      amounts.push_back(
          Shown(TradePage()->GetOption(kind, i)) ? TradePage()->GetBaibaiOptionAmount(kind, i) : 0);
    return amounts;
  }

  PanelTradeMarket market_;
};

TEST_F(BaibaiPanelTest, ASaleThroughThePanelAsThroughTheExecutor) {
  Rebuild();
  Open<CStrategyBaibaiCmdCtrl>();
  ASSERT_NE(TradePage(), nullptr);
  ClickWidget(TradePage()->GetTab(baibai_kind::kSellSupplies));
  ASSERT_EQ(TradePage()->GetKind(), baibai_kind::kSellSupplies);
  EXPECT_FALSE(Trade()->GetBarButton(sw::kExecute)->IsButtonEnabled()) << "no option chosen yet";
  ClickWidget(TradePage()->GetOption(baibai_kind::kSellSupplies, 2));
  EXPECT_EQ(Trade()->GetRequest().supplies, -400) << "the planners' kind 0: a sale";
  EXPECT_STREQ(TradePage()->LabelText(CBaibaiConfirmWidget::kStockAfter), "100");
  EXPECT_STREQ(TradePage()->LabelText(CBaibaiConfirmWidget::kGoldAfter), "10340");
  ASSERT_TRUE(Trade()->GetBarButton(sw::kExecute)->IsButtonEnabled());
  ClickWidget(Trade()->GetBarButton(sw::kExecute));
  Settle();
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
  const panel_world_test::CommandTrace panel = Trace(0);
  EXPECT_EQ(panel.gold, 10000 + 340);
  EXPECT_EQ(ui_->merchantVoices, (std::vector<std::int32_t>{2, 3})) << "greeting, farewell";

  Rebuild();
  BaibaiRequest request;
  request.Init(lordCorps_, 0, 400);
  ExecuteBaibai(request, true);
  const panel_world_test::CommandTrace headless = Trace(0);
  EXPECT_TRUE(panel.world == headless.world) << "the world bytes differ";
  EXPECT_EQ(panel.log, headless.log);
  EXPECT_EQ(panel.speech, headless.speech);
  EXPECT_EQ(panel.gold, headless.gold);
  EXPECT_EQ(panel.ledger, headless.ledger);
}

TEST_F(BaibaiPanelTest, TheOptionsSplitTheMaximumAndTheChosenTabKeepsItsOption) {
  for (const std::int32_t max : {35, 45}) {
    SCOPED_TRACE(max);
    Rebuild();
    market_.limits[baibai_kind::kBuySupplies] = {-1, max};
    Open<CStrategyBaibaiCmdCtrl>();
    ClickWidget(TradePage()->GetTab(baibai_kind::kBuySupplies));
    EXPECT_EQ(Offered(baibai_kind::kBuySupplies), max == 35
                                                      ? (std::vector<std::int32_t>{30, 0, 0})
                                                      : (std::vector<std::int32_t>{10, 20, 40}));
  }
  ClickWidget(TradePage()->GetOption(baibai_kind::kBuySupplies, 2));
  EXPECT_EQ(Trade()->GetRequest().supplies, 40) << "all of 45, rounded down to 10";
  EXPECT_STREQ(TradePage()->LabelText(CBaibaiConfirmWidget::kGoldAfter), "9950");
  ClickWidget(TradePage()->GetTab(baibai_kind::kBuySupplies));
  EXPECT_TRUE(TradePage()->IsOptionChosen());
  EXPECT_EQ(Trade()->GetRequest().supplies, 40);
  ClickWidget(TradePage()->GetTab(baibai_kind::kSellSupplies));
  EXPECT_FALSE(TradePage()->IsOptionChosen()) << "another tab clears the choice";
  EXPECT_EQ(Trade()->GetRequest().supplies, 0);
}

TEST_F(BaibaiPanelTest, RateLinesAndAClanWithoutMuskets) {
  EXPECT_EQ(BaibaiRateLine(125), " 10 =     12.5");
  market_.limits[baibai_kind::kBuyMuskets] = {bbp::kMusketsBannedReason, 0};
  Open<CStrategyBaibaiCmdCtrl>();
  ASSERT_NE(TradePage(), nullptr);
  EXPECT_EQ(TradePage()->LabelText(CBaibaiConfirmWidget::kRateSupplies), BaibaiRateLine(125));
  EXPECT_EQ(TradePage()->LabelText(CBaibaiConfirmWidget::kRateSell), BaibaiRateLine(85));
  EXPECT_FALSE(TradePage()->IsLabelShown(CBaibaiConfirmWidget::kRateMuskets));
  const image_button* muskets = TradePage()->GetTab(baibai_kind::kBuyMuskets);
  EXPECT_FALSE(Enabled(muskets));
  EXPECT_STREQ(muskets->GetTooltip(), "msg 19339");
  EXPECT_TRUE(Enabled(TradePage()->GetTab(baibai_kind::kBuySupplies)));
  EXPECT_FALSE(Enabled(TradePage()->GetTab(baibai_kind::kTreasure))) << "no treasure on offer";
  for (std::int32_t i = 0; i < 5; ++i) stage_->RunFrame(200);
  EXPECT_EQ(ui_->merchantVoices, (std::vector<std::int32_t>{2})) << "one greeting";
}

TEST_F(BaibaiPanelTest, ExecuteAndContinueWithNothingLeftEndsWithTheReason) {
  market_.limits[baibai_kind::kBuySupplies] = {2, 0};
  Open<CStrategyBaibaiCmdCtrl>();
  ClickWidget(TradePage()->GetTab(baibai_kind::kSellSupplies));
  ClickWidget(TradePage()->GetOption(baibai_kind::kSellSupplies, 0));
  // The market buys nothing more after this sale.
  market_.limits[baibai_kind::kSellSupplies] = {2, 0};
  ui_->boxes.clear();
  Trade()->OnExecuteAndContinue();
  Settle();
  EXPECT_EQ(lordCorps_->GetSupplies(), 400);
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 16794"}));
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
}

TEST_F(BaibaiPanelTest, APurchaseTheGoldNoLongerCoversIsNotMadeAndARateOfZeroIsNoMarket) {
  market_.rates.buyHorses = 0;
  market_.limits[baibai_kind::kBuyHorses] = {-1, 100};
  Open<CStrategyBaibaiCmdCtrl>();
  EXPECT_FALSE(Enabled(TradePage()->GetTab(baibai_kind::kBuyHorses)))
      << "the market checks call a rate of 0 no market";
  ClickWidget(TradePage()->GetTab(baibai_kind::kBuySupplies));
  ClickWidget(TradePage()->GetOption(baibai_kind::kBuySupplies, 2));
  ASSERT_EQ(Trade()->GetRequest().supplies, 40);
  lordCorps_->SetGold(10);  // 40 supplies cost 50
  Trade()->OnExecute();
  Settle();
  EXPECT_EQ(lordCorps_->GetSupplies(), 500);
  EXPECT_EQ(lordCorps_->GetGold(), 10);
}

}  // namespace
