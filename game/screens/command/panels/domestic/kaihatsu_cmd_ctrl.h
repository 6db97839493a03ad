// CStrategyKaihatsuCmdCtrl (command 2, toolkit type 229): domestic development. The player
// picks the bases of his corps on the map one after the other; a pick opens the base page
// (CSelectKaihatsuWidget) near the click, whose kind buttons start or cancel that base's
// development at once (gold and workers move with the press), whose officer buttons assign
// or relieve the development officer, and whose OK keeps and Cancel undoes what was changed
// since the page opened. While no base page is open the "Orders" drop-down on the command
// bar (CNaiseiConfirmWidget) runs the bulk orders over every base of the corps. There is no
// confirmation step: the wizard's one step is the map pick, and the command ends when the
// player leaves it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/command/domestic/development_command.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CBushou;
class CKyoten;
class CSelectKaihatsuWidget;
class CStrategyKaihatsuCmdCtrl;
class framed_text_widget;
class image_button;
class part_widget;
class picture_widget;

namespace kaihatsu_panel {
inline constexpr std::int32_t kCommand = 2;
inline constexpr std::int32_t kTypeId = 229;
inline constexpr std::int32_t kHelpText = 229;
inline constexpr std::int32_t kOrdersPageTypeId = 228;
inline constexpr std::int32_t kOfficerPageTypeId = 280;
// The one step, and the steps that end the command.
inline constexpr std::int32_t kPickStep = 0;
inline constexpr std::int32_t kDoneStep = 1;
inline constexpr std::int32_t kQuitStep = -1;
// The progress bar: no step captions, one page, the single-step layout.
inline constexpr std::int32_t kBarIcon = 29178;
inline constexpr std::int32_t kTopBarState = 4;
// The wizard's "finish" button (bar button 5) while the "Orders" page stands.
inline constexpr std::uint32_t kOrdersBarMask = 1u << strategy_wizard::kFinish;
inline constexpr std::uint32_t kOfficerBarMask = 1u << strategy_wizard::kReturnToConfirm;
// Guide texts: the caption (and the base page's default), no base hovered, a base to pick,
// the officer page.
inline constexpr std::int32_t kCaption = 19070;
inline constexpr std::int32_t kGuideNoBase = 19068;
inline constexpr std::int32_t kGuidePickable = 19069;
inline constexpr std::int32_t kGuideOfficer = 19073;
// The guide text when the base page's Cancel could not restart a development (no gold).
inline constexpr std::int32_t kRevertFailedMsg = 16761;
// The development officer list's layout.
inline constexpr std::int32_t kOfficerLayout = 10;
// A pick at this zoom level plays the pick sound and opens nothing.
inline constexpr std::int32_t kIgnoredZoomLevel = 5;
// Sounds: a pick, a refused click, a page closed by the right button, the wizard left.
inline constexpr std::int32_t kPickSound = 61;
inline constexpr std::int32_t kRefusedSound = 41;
inline constexpr std::int32_t kClosePageSound = 37;
inline constexpr std::int32_t kLeaveSound = 35;
// System option 43: the right button closes a page or leaves the step.
inline constexpr std::int32_t kRightClickOption = 43;
// The mouse cursor over the map: a candidate under it, none.
inline constexpr std::int32_t kCursorCandidate = 0;
inline constexpr std::int32_t kCursorNone = 14;
// The base page opens this far up and left of the click, kept on the screen.
inline constexpr std::int32_t kPageOffsetX = 276;
inline constexpr std::int32_t kPageOffsetY = 303;
inline constexpr std::int32_t kPageMinX = 5;
inline constexpr std::int32_t kPageRightMargin = 557;
inline constexpr std::int32_t kPageTopMargin = 141;
inline constexpr std::int32_t kPageBottomMargin = 308;
// The advice box: width, place below the top bar, its fallback speaker.
inline constexpr std::int32_t kAdviceWidth = 556;
inline constexpr std::int32_t kAdviceHeight = 64;
inline constexpr std::int32_t kAdviceTop = 80;
inline constexpr std::int32_t kAdviceWrapWidth = 480;
inline constexpr std::int32_t kAdviceTextStyle = 18;
inline constexpr std::int32_t kFallbackSpeaker = 2328;
// The tutorial: the base it plays at and the step an agriculture development there completes.
inline constexpr std::int32_t kTutorialBase = 108;
inline constexpr std::int32_t kTutorialStep = 2;
// The game state's help flag set when the command ends with a development running.
inline constexpr std::int32_t kRunningHelpFlag = 0;

// The base page's place for a click at (x, y) on a screen of the size.
CPoint KaihatsuPagePosition(std::int32_t x, std::int32_t y, const CSize& screen);
// Who speaks the base's development advice: its development officer, the corps' best
// officer when that officer is the corps' lord, officer 2328 without a development officer.
CBushou* KaihatsuAdviceSpeaker(const CKyoten* base);
}  // namespace kaihatsu_panel

// The map pick of the base (pick kind 0).
class CKaihatsuMapPick final : public CStrategyWizardMapInput {
 public:
  explicit CKaihatsuMapPick(CStrategyKaihatsuCmdCtrl* panel);

  void OnLButtonUp(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;
  void Refresh() override;

 private:
  CStrategyKaihatsuCmdCtrl* panel_;
};

// The "Orders" drop-down on the command bar: a toggle that opens the list of the six bulk
// orders.
class CNaiseiConfirmWidget final : public CStrategyWizardPage {
 public:
  CNaiseiConfirmWidget(widget* parent, CStrategyKaihatsuCmdCtrl* panel);

  int32_t GetTypeId() const override { return kaihatsu_panel::kOrdersPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaihatsu_panel::kOrdersPageTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  void Initialize() override;
  bool HasBackground() override { return false; }
  bool HasGuideBar() const override { return false; }
  // The strip, and the open list that hangs below it.
  bool ContainsPoint(CPoint point) const override;

  // Opens or closes the list.
  void SetListOpen(bool open);
  bool IsListOpen() const { return listOpen_; }
  // Each order button enabled by its condition (under the tutorial by its action 20).
  void RefreshButtons();
  // Runs the bulk order, then refreshes the HUD, the buttons and the bar's figures.
  void RunOrder(KaihatsuOrder order);
  // The cursor is over one of the order buttons of the open list.
  bool IsOverOrderButton() const { return listOpen_ && overOrder_; }
  image_button* OrderButton(KaihatsuOrder order) const {
    return buttons_[static_cast<std::size_t>(order)];
  }
  framed_text_widget* OrderLabel(KaihatsuOrder order) const {
    return labels_[static_cast<std::size_t>(order)];
  }
  image_button* Toggle() const { return toggle_; }
  part_widget* ListFrame() const { return list_; }

 private:
  void HoverOrder(std::size_t i, bool on);

  CStrategyKaihatsuCmdCtrl* panel_;
  std::array<image_button*, 6> buttons_{};
  std::array<picture_widget*, 6> icons_{};
  std::array<framed_text_widget*, 6> labels_{};
  image_button* toggle_ = nullptr;
  framed_text_widget* toggleLabel_ = nullptr;
  picture_widget* toggleIcon_ = nullptr;
  part_widget* list_ = nullptr;
  bool listOpen_ = false;
  bool overOrder_ = false;
};

// The officer page of the base page's "Change": the officers at the base; the one chosen
// becomes its development officer.
class CKaihatsuBushouPage final : public CStrategySelBushouWidget {
 public:
  CKaihatsuBushouPage(widget* parent, CStrategyKaihatsuCmdCtrl* panel);

  int32_t GetTypeId() const override { return kaihatsu_panel::kOfficerPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaihatsu_panel::kOfficerPageTypeId || CStrategySelBushouWidget::IsKindOf(id);
  }
  void OnPicked(const std::vector<void*>& selection) override;

 private:
  CStrategyKaihatsuCmdCtrl* panel_;
};

// The panel's advice box: an officer's face and his words.
class CKaihatsuAdviceBox final : public widget {
 public:
  explicit CKaihatsuAdviceBox(widget* parent);

  // The officer says the text; hidden without an officer.
  void Say(const CBushou* speaker, const char* text);
  const CBushou* GetSpeaker() const { return speaker_; }
  const std::string& GetText() const { return text_; }

 private:
  picture_widget* face_;
  framed_text_widget* words_;
  const CBushou* speaker_ = nullptr;
  std::string text_;
};

class CStrategyKaihatsuCmdCtrl final : public CStrategyBaseWizardCmdCtrl {
 public:
  explicit CStrategyKaihatsuCmdCtrl(widget* parent);
  ~CStrategyKaihatsuCmdCtrl() override;

  int32_t GetTypeId() const override { return kaihatsu_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaihatsu_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;

  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetButtonState() override;
  void OpenStepPage(std::int32_t step) override;
  // With the officer page open: back to the base page without a new officer.
  void OnReturnToConfirm() override;
  // The tutorial hears of the command's developments; the advice box goes.
  void OnFinish() override;
  // The base or officer page destroyed as the current page is forgotten with it.
  void DestroyPage() override;
  bool UsesPlainPageFade(bool show) override {
    static_cast<void>(show);
    return true;
  }
  std::int32_t GetConfirmStep() override { return kaihatsu_panel::kPickStep; }
  std::int32_t GetExitStep() override { return kaihatsu_panel::kDoneStep; }
  std::int32_t GetFirstStep() override { return kaihatsu_panel::kQuitStep; }
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;

  // The map pick accepts the base: CheckKaihatsuBasePick, its refusal as guide text when
  // report is set.
  bool CanPickBase(const CKyoten* base, bool report);
  // A pick at the screen point: the base page opens there (nothing at zoom level 5).
  void OpenBasePage(CKyoten* base, std::int32_t x, std::int32_t y);
  // The base page's OK (keep) and Cancel (RevertBaseKaihatsu first): the page closes and the
  // "Orders" page and the map pick come back.
  void CloseBasePage(bool revert);
  // The base page's "Change": the officer page over the officers at the base.
  void OpenOfficerPage();
  // The officer page's choice (null: "Relieve" or none): the base page comes back.
  void SetKaihatsuOfficer(CBushou* officer);
  // The option-43 right button: closes the officer page, reverts and closes the base page,
  // or leaves the step.
  void OnMapRightClick();
  // The advice box speaks on the base (hidden for null).
  void ShowAdvice(const CKyoten* base);
  void HideAdvice();
  void ShowGuide(std::int32_t msgId);
  // The progress bar's gold and workers follow the clan's values.
  void RefreshBarFigures();

  CKyoten* GetChosenBase() const { return base_; }
  CSelectKaihatsuWidget* GetBasePage() const { return basePage_; }
  CKaihatsuBushouPage* GetOfficerPage() const { return officerPage_; }
  CNaiseiConfirmWidget* GetOrdersPage() const;
  CKaihatsuAdviceBox* GetAdviceBox() const { return advice_; }

 private:
  void OpenOrdersPage();
  void CloseOfficerPage();

  CSelectKaihatsuWidget* basePage_ = nullptr;
  CKaihatsuBushouPage* officerPage_ = nullptr;
  CKyoten* base_ = nullptr;
  CKaihatsuAdviceBox* advice_ = nullptr;
};
