// CStrategyBaibaiCmdCtrl (command 5, toolkit type 248): the trade with the visiting merchant.
// Its one page, CBaibaiConfirmWidget, offers five trade kinds on a row of tabs (buy supplies,
// horses, muskets, a treasure; sell supplies) and up to three amounts or treasures per kind;
// the panel fills the trade request from the choice and, once the corps can pay it, carries
// it out through the built ExecuteBaibai. The merchant greets once per opening and takes his
// leave after a trade.
//
// The page numbers the kinds as its tabs do (4 = sell supplies); BaibaiRequest::Init numbers
// them as the planners do (0 = sell supplies). The panel's request filler maps the one onto
// the other; nothing else does.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/command/trade/baibai_command.h"
#include "game/map/overlay/map_object_marker.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"

class CInfoRowWidget;
class CStrategyBaibaiCmdCtrl;
class framed_text_widget;
class group_button;
class image_button;
class picture_widget;

namespace baibai_panel {
inline constexpr std::int32_t kCommand = 5;
inline constexpr std::int32_t kTypeId = 248;
inline constexpr std::int32_t kPageTypeId = 247;
inline constexpr std::int32_t kPageHeight = 430;
inline constexpr std::int32_t kPageLift = 10;
// The progress bar: one page, the gold held.
inline constexpr std::int32_t kBarIcon = 29225;
inline constexpr std::uint32_t kBarFieldMask = 8;
// The steps: the page, done; -1 cancelled.
inline constexpr std::int32_t kPageStep = 0;
inline constexpr std::int32_t kDoneStep = 1;
inline constexpr std::int32_t kCancelStep = -1;
inline constexpr std::int32_t kButtonState = 8;
// The trade kinds of the tabs, and the options of a kind.
inline constexpr std::int32_t kNoKind = -1;
inline constexpr std::int32_t kKinds = 5;
inline constexpr std::int32_t kOptions = 3;
inline constexpr std::int32_t kFirstOptionBit = 5;
// The price grid: a column per option or offer slot, three lines each.
inline constexpr std::int32_t kGridLines = 3;
inline constexpr std::int32_t kGridCells = kOptions * kGridLines;
// The pictures P0..P25 (crest, rate and gold icons, option and treasure pictures, stock icons,
// arrows) and the faces' style and size.
inline constexpr std::int32_t kPictureCount = 26;
inline constexpr std::int32_t kFaceStyle = 12;
inline constexpr std::int32_t kFaceSize = 3;
// The tab icons' images by tab: normal, disabled, hovered.
inline constexpr std::array<std::int32_t, 5> kTabIconNormal = {29580, 29903, 29899, 31715, 29580};
inline constexpr std::array<std::int32_t, 5> kTabIconDisabled = {29581, 29904, 29900, 31716, 29581};
inline constexpr std::array<std::int32_t, 5> kTabIconHovered = {29582, 29905, 29901, 31717, 29582};
// The guide texts: the page at rest, a treasure the gold does not cover.
inline constexpr std::int32_t kGuideRest = 19164;
inline constexpr std::int32_t kGuideTreasureTooDear = 19172;
// A disabled tab's reason, by the market check's reason 0..3: buying, selling; no treasure.
inline constexpr std::array<std::int32_t, 4> kBuyReasonMsgs = {19165, 19166, 19167, 19339};
inline constexpr std::array<std::int32_t, 4> kSellReasonMsgs = {19169, 19170, 19171, 19339};
inline constexpr std::int32_t kNoTreasureMsg = 19168;
// The market check's reason for a clan that may not buy muskets.
inline constexpr std::int32_t kMusketsBannedReason = 3;
// The merchant of market level 0, 1, 2, and his voice lines: greeting 2l, farewell 2l + 1.
inline constexpr std::array<std::int32_t, 3> kMerchants = {2333, 2305, 2300};
// The merchant's speech by market level l: the page at rest (autumn: bumper crops, poor
// crops, else; other seasons: no treasure, treasures), buying, a treasure, selling.
inline constexpr std::int32_t kSpeechBumper = 16928;
inline constexpr std::int32_t kSpeechPoor = 16931;
inline constexpr std::int32_t kSpeechAutumn = 16934;
inline constexpr std::int32_t kSpeechNoTreasure = 16937;
inline constexpr std::int32_t kSpeechTreasures = 16940;
inline constexpr std::int32_t kSpeechBuy = 16946;
inline constexpr std::int32_t kSpeechTreasure = 16949;
inline constexpr std::int32_t kSpeechSell = 17047;
inline constexpr std::int32_t kAutumn = 2;
inline constexpr std::int32_t kSpeechWrap = 394;
inline constexpr std::int32_t kSpeechFontSize = 18;
}  // namespace baibai_panel

// The trade page: tabs, options, the rate lines, the gold and stock before and after. While it
// lives it is the node marker's class override; it previews no node under another class, so
// the markers keep their own.
class CBaibaiConfirmWidget final : public CStrategyWizardPage, public IMarkerClassOverride {
 public:
  // The value labels the page fills.
  enum Label : std::size_t {
    kLordName,
    kMerchantName,
    kSpeech,
    kRateSupplies,
    kRateHorses,
    kRateMuskets,
    kRateSell,
    kStockNow,
    kStockAfter,
    kGoldNow,
    kGoldAfter,
    kTreasure0,
    kTreasure1,
    kTreasure2,
    kTreasureGoldNow,
    kTreasureGoldAfter,
    // The captions that come and go with the kind.
    kMarketPrice,
    kSellingPrice,
    kDealBuy,
    kDealSell,
    kBuyTreasure,
    kLabelCount
  };

  CBaibaiConfirmWidget(widget* parent, CStrategyBaibaiCmdCtrl* panel);
  ~CBaibaiConfirmWidget() override;
  CBaibaiConfirmWidget(const CBaibaiConfirmWidget&) = delete;
  CBaibaiConfirmWidget& operator=(const CBaibaiConfirmWidget&) = delete;

  int32_t GetTypeId() const override { return baibai_panel::kPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == baibai_panel::kPageTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  // Builds the page and installs it as the node marker's class override.
  void Initialize() override;
  bool FindNodeClass(const CMapNode& node, std::int32_t* nodeClass) const override;

  void RefreshTabs();
  void RefreshNumbers();
  void RefreshPictures();
  void RefreshPriceGrid();
  void RefreshSpeech();

  void OnTabClicked(std::int32_t kind);
  void OnTabEnter(std::int32_t kind);
  void OnTabLeave(std::int32_t kind);
  void OnOptionClicked(std::int32_t option);
  void OnOptionEnter(std::int32_t option);
  void OnOptionLeave();

  void SetKind(std::int32_t kind) { kind_ = kind; }
  std::int32_t GetKind() const { return kind_; }
  // One of the current kind's options is chosen.
  bool IsOptionChosen() const;
  // The amount of option i of an amount kind (0, 1, 2, 4), 0 for any other.
  std::int32_t GetBaibaiOptionAmount(std::int32_t kind, std::int32_t option) const;
  // The market check of a kind for the corps: -1 tradeable, else its reason.
  std::int32_t CheckKind(std::int32_t kind) const;

  image_button* GetTab(std::int32_t kind) const;
  // Option i of a kind's row.
  image_button* GetOption(std::int32_t kind, std::int32_t i) const;
  const char* LabelText(Label label) const;
  bool IsLabelShown(Label label) const;
  // Cell i of the price grid: column i / 3 is the option or offer slot, line i % 3.
  CInfoRowWidget* GetPriceCell(std::int32_t i) const;
  // Picture P0..P25, the icon of a kind's tab, the two faces (the merchant's null without a
  // merchant), the treasure card of an offer slot and the separator.
  picture_widget* GetPicture(std::int32_t i) const;
  picture_widget* GetTabIcon(std::int32_t kind) const;
  picture_widget* GetLordFace() const { return lordFace_; }
  picture_widget* GetMerchantFace() const { return merchantFace_; }
  widget* GetTreasureCard(std::int32_t slot) const;
  widget* GetSeparator() const { return separator_; }

 private:
  void SetLabel(Label label, const char* text, bool shown);
  void ShowLabel(Label label, bool shown);
  void BuildPictures();
  void BuildTabs();
  void BuildOptions();
  // The chosen option of the current kind, -1 without one.
  std::int32_t ChosenOption() const;
  CGundan* Corps() const;

  CStrategyBaibaiCmdCtrl* panel_;
  std::int32_t kind_ = baibai_panel::kNoKind;
  std::uint32_t bits_ = 0;
  std::array<image_button*, baibai_panel::kKinds> tabs_{};
  std::array<image_button*, baibai_panel::kKinds * baibai_panel::kOptions> options_{};
  std::array<framed_text_widget*, kLabelCount> labels_{};
  std::array<CInfoRowWidget*, baibai_panel::kGridCells> grid_{};
  std::array<picture_widget*, baibai_panel::kPictureCount> pictures_{};
  std::array<picture_widget*, baibai_panel::kKinds> tabIcons_{};
  std::array<widget*, baibai_panel::kOptions> cards_{};
  widget* separator_ = nullptr;
  picture_widget* lordFace_ = nullptr;
  picture_widget* merchantFace_ = nullptr;
  group_button* tabGroup_ = nullptr;
  group_button* optionGroup_ = nullptr;
  std::string speech_;
};

class CStrategyBaibaiCmdCtrl final : public CStrategyBaseWizardCmdCtrl {
 public:
  explicit CStrategyBaibaiCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return baibai_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == baibai_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Update() override;
  bool CanActivate() override;
  void OnActivate() override;
  std::int32_t GetButtonState() override { return baibai_panel::kButtonState; }
  void OnExecute() override;
  void OnExecuteAndContinue() override;
  void OpenStepPage(std::int32_t step) override;
  void LayoutBarButtons() override;
  std::int32_t GetConfirmStep() override { return baibai_panel::kPageStep; }
  std::int32_t GetExitStep() override { return baibai_panel::kDoneStep; }
  std::int32_t GetFirstStep() override { return baibai_panel::kCancelStep; }

  // The request filler: option i of a page kind (0..4) with its amount, or the treasure of
  // offer slot i for kind 3; any other kind or option clears the request.
  void SetTrade(std::int32_t pageKind, std::int32_t option);
  void ClearTrade() { request_.Clear(); }
  const BaibaiRequest& GetRequest() const { return request_; }

 private:
  // The trade carried out when the corps can pay it; false when it cannot.
  bool Trade();
  void ShowGold();

  bool greeted_ = false;
  bool available_ = true;
  BaibaiRequest request_;
};

// The market level of the game state (0..2; -1 without one) and its merchant (null without).
std::int32_t BaibaiMarketLevelNow();
CBushou* BaibaiMerchant(std::int32_t level);
// A rate line: the price of 10 units with one decimal ("%3d =    %3d.%d").
std::string BaibaiRateLine(std::int32_t rate);
// The merchant's first words at rest, before the market level is added: in autumn by how
// many provinces had a bumper or a poor crop, else by whether a treasure is on offer.
std::int32_t BaibaiRestSpeech();
