// The trade panel (command 5) over the survey map's world, at market level 1 with trade rules
// answering fixed rates (buy 125, 200, 300 and sell 85 gold per 100) and a fixed maximum per
// kind: a sale played through the panel (posted clicks on the tab, the option and Execute)
// leaves the same world, log, speech and ledger as ExecuteBaibai with the request it describes;
// the options split the maximum; the chosen tab clicked again keeps the option; a clan without
// muskets finds their tab disabled; the merchant greets once; "execute and continue" with
// nothing left to trade ends with the reason; the captions, the price grid and the pictures
// follow the kind and the choice; the merchant's autumn words count the provinces' harvests;
// without the market level's merchant the page shows no merchant.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "game/core/param_table.h"
#include "game/screens/command/panels/strategy/baibai_cmd_ctrl.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kuni.h"
#include "game/world/records/kahou.h"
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

  // The price grid's shown cells as "caption=value", "-" for a hidden one.
  std::vector<std::string> Grid() const {
    std::vector<std::string> cells;
    for (std::int32_t i = 0; i < bbp::kGridCells; ++i) {
      const CInfoRowWidget* cell = TradePage()->GetPriceCell(i);
      cells.push_back(Shown(cell) ? std::string(cell->GetCaptionLabel()->GetText()) + "=" +
                                        cell->GetValueLabel()->GetText()
                                  : "-");
    }
    return cells;
  }
  std::vector<bool> Captions() const {
    std::vector<bool> shown;
    for (const auto label : {CBaibaiConfirmWidget::kMarketPrice,
                             CBaibaiConfirmWidget::kSellingPrice, CBaibaiConfirmWidget::kDealBuy,
                             CBaibaiConfirmWidget::kDealSell, CBaibaiConfirmWidget::kBuyTreasure})
      shown.push_back(TradePage()->IsLabelShown(label));
    return shown;
  }
  // The pictures P0..P25 shown, by index, then "S" for the separator and "C<slot>" for a shown
  // treasure card.
  std::vector<std::string> ShownPictures() const {
    std::vector<std::string> shown;
    for (std::int32_t i = 0; i < bbp::kPictureCount; ++i)
      if (Shown(TradePage()->GetPicture(i))) shown.push_back(std::to_string(i));
    if (Shown(TradePage()->GetSeparator())) shown.emplace_back("S");
    for (std::int32_t slot = 0; slot < bbp::kOptions; ++slot)
      if (Shown(TradePage()->GetTreasureCard(slot))) shown.push_back("C" + std::to_string(slot));
    return shown;
  }
  using Pictures = std::vector<std::string>;
  CKahou* OfferTeaBowl() {
    CKahou* treasure = world_.World().GetKahou(3);
    treasure->SetNameHead("Tea bowl");
    treasure->SetNameTail(" ");
    treasure->SetCategory(0);
    treasure->SetState(CKahou::kStateUnowned);
    treasure->SetValue(2);
    world_.GameState().SetMerchantKahou(0, treasure);
    return treasure;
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

TEST_F(BaibaiPanelTest, TheCaptionsAndThePriceGridFollowTheKind) {
  OfferTeaBowl();
  Open<CStrategyBaibaiCmdCtrl>();
  ASSERT_NE(TradePage(), nullptr);
  // Market Price, Selling Price, Deal (buying), Deal (selling), Buy Treasure.
  EXPECT_EQ(Captions(), (std::vector<bool>{true, true, false, false, false})) << "the rates";
  EXPECT_EQ(Grid(), std::vector<std::string>(9, "-"));

  // A maximum of 45 supplies at 125 gold per 100: 10, 20 and 40 for 12, 25 and 50.
  ClickWidget(TradePage()->GetTab(baibai_kind::kBuySupplies));
  EXPECT_EQ(Captions(), (std::vector<bool>{false, false, true, false, false}));
  EXPECT_EQ(Grid(), (std::vector<std::string>{"-", "Amount=10", "Price=12", "-", "Amount=20",
                                              "Price=25", "-", "Amount=40", "Price=50"}));
  // A maximum of 35 leaves one option and one column.
  market_.limits[baibai_kind::kBuySupplies] = {-1, 35};
  ClickWidget(TradePage()->GetOption(baibai_kind::kBuySupplies, 0));
  EXPECT_EQ(Grid(),
            (std::vector<std::string>{"-", "Amount=30", "Price=37", "-", "-", "-", "-", "-", "-"}));

  ClickWidget(TradePage()->GetTab(baibai_kind::kSellSupplies));
  EXPECT_EQ(Captions(), (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(Grid()[1], "Amount=100");
  EXPECT_EQ(Grid()[2], "Price=85") << "the selling rate";

  ClickWidget(TradePage()->GetTab(baibai_kind::kTreasure));
  ASSERT_EQ(TradePage()->GetKind(), baibai_kind::kTreasure);
  EXPECT_EQ(Captions(), (std::vector<bool>{false, false, false, false, true}));
  EXPECT_EQ(Grid(), (std::vector<std::string>{"Tenet=OFF", "Grade=Grade 9", "Price=4000", "-", "-",
                                              "-", "-", "-", "-"}))
      << "only offer slot 0 holds a treasure";
  EXPECT_STREQ(TradePage()->LabelText(CBaibaiConfirmWidget::kTreasure0), "Tea bowl(Tea Set)");
}

TEST_F(BaibaiPanelTest, TheMerchantsAutumnWordsCountTheProvincesHarvests) {
  params_.Set(ParamId::NAISEI_H07_TORIHIKI_HOUSAKUKYOUSAKU_HANTEI, 2);
  CKuni* other = map_->Province(5);
  struct Case {
    std::int32_t month;
    std::int32_t bumper;  // provinces with a bumper crop
    std::int32_t poor;    // provinces with a poor crop
    bool treasure;
    std::int32_t speech;
  };
  const std::array<Case, 6> cases = {{
      {9, 2, 0, false, bbp::kSpeechBumper},
      {10, 2, 2, false, bbp::kSpeechBumper},
      {11, 1, 2, false, bbp::kSpeechPoor},
      {9, 1, 1, true, bbp::kSpeechAutumn},
      {5, 2, 2, false, bbp::kSpeechNoTreasure},
      {5, 2, 2, true, bbp::kSpeechTreasures},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month * 1000 + c.bumper * 100 + c.poor * 10 + c.treasure);
    world_.GameState().SetCurrentDate(CGameDate().Set(1560, c.month, 1, 0));
    for (std::int32_t i = 0; i < 2; ++i) {
      CKuni* province = i == 0 ? kuni_ : other;
      province->SetFlag(CKuni::kFlagBumperHarvest, i < c.bumper);
      province->SetFlag(CKuni::kFlagBadHarvest, i < c.poor);
    }
    world_.GameState().SetMerchantKahou(0, nullptr);
    if (c.treasure) OfferTeaBowl();
    EXPECT_EQ(BaibaiRestSpeech(), c.speech);
  }
  // On the page the market level (1 here) follows.
  Open<CStrategyBaibaiCmdCtrl>();
  EXPECT_STREQ(TradePage()->LabelText(CBaibaiConfirmWidget::kSpeech),
               ("msg " + std::to_string(bbp::kSpeechTreasures + 1)).c_str());
}

TEST_F(BaibaiPanelTest, ThePicturesFollowTheKindAndTheChoice) {
  OfferTeaBowl();
  Open<CStrategyBaibaiCmdCtrl>();
  ASSERT_NE(TradePage(), nullptr);
  // The crest and the rate lines' eight icons.
  EXPECT_EQ(ShownPictures(), (Pictures{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));

  // Buying supplies (a maximum of 45: three options): the option pictures in the supplies'
  // images, the gold and stock icons, the separator; the arrows once an option is chosen.
  ClickWidget(TradePage()->GetTab(baibai_kind::kBuySupplies));
  EXPECT_EQ(ShownPictures(), (Pictures{"0", "9", "10", "11", "18", "19", "S"}));
  ClickWidget(TradePage()->GetOption(baibai_kind::kBuySupplies, 1));
  EXPECT_EQ(ShownPictures(), (Pictures{"0", "9", "10", "11", "18", "19", "22", "23", "S"}));

  // Horses (a maximum of 30: one option) show the horses' stock icon and one option picture.
  market_.limits[baibai_kind::kBuyHorses] = {-1, 30};
  TradePage()->RefreshTabs();
  ClickWidget(TradePage()->GetTab(baibai_kind::kBuyHorses));
  EXPECT_EQ(ShownPictures(), (Pictures{"0", "9", "18", "20", "S"}));

  // The treasure of offer slot 0: its card and picture, the gold icon; the arrow once chosen.
  ClickWidget(TradePage()->GetTab(baibai_kind::kTreasure));
  EXPECT_EQ(ShownPictures(), (Pictures{"0", "12", "24", "S", "C0"}));
  ClickWidget(TradePage()->GetOption(baibai_kind::kTreasure, 0));
  EXPECT_EQ(ShownPictures(), (Pictures{"0", "12", "24", "25", "S", "C0"}));
}

TEST_F(BaibaiPanelTest, WithoutTheMarketLevelsMerchantThePageHasNoMerchantFaceOrName) {
  world_.Bushou(bbp::kMerchants[1]).SetFamilyName("Merchant");
  Open<CStrategyBaibaiCmdCtrl>();
  ASSERT_NE(TradePage(), nullptr);
  EXPECT_TRUE(Shown(TradePage()->GetTabIcon(baibai_kind::kBuySupplies)));
  EXPECT_NE(TradePage()->GetLordFace(), nullptr);
  EXPECT_NE(TradePage()->GetMerchantFace(), nullptr) << "the merchant of market level 1";

  // The merchant of the market level not in play: no face, no name.
  Rebuild();
  ASSERT_FALSE(world_.Bushou(bbp::kMerchants[1]).IsValid());
  Open<CStrategyBaibaiCmdCtrl>();
  ASSERT_NE(TradePage(), nullptr);
  EXPECT_EQ(TradePage()->GetMerchantFace(), nullptr);
  EXPECT_STREQ(TradePage()->LabelText(CBaibaiConfirmWidget::kMerchantName), "");
}

}  // namespace
