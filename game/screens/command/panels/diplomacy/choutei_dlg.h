// CStrategyChouteiDlg (toolkit type 195): the court page, the imperial court command's one
// step, 788 x 430 in the panel column. A summary of the player's standing with the court (the
// clan's crest and name, its lord's and the court envoy's faces, court trust now and after the
// tab's cost, the travel days to the court) above three tab buttons, "Diplomacy", "Request"
// and "Nomination"; a tab whose state is not 0 stays disabled and explains itself on hover.
// Each tab shows one widget in the same place: CChouteiKousakuWidget (the standing envoy),
// CChouteiKanniWidget (the rank asked for the own clan) and CChouteiSuikyoWidget (the nominee
// and his rank). Page and widgets only show the panel's choices and forward their buttons.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/ui/core/widget.h"

class CBushou;
class CSeiryoku;
class CStrategyChouteiCmdCtrl;
class CStrategyChouteiDlg;
class CTokusei;
class framed_text_widget;
class gauge_widget;
class group_button;
class image_button;
class picture_widget;

namespace choutei_page {
inline constexpr std::int32_t kTypeId = 195;
inline constexpr std::int32_t kWidth = 788;
inline constexpr std::int32_t kHeight = 430;
// The page stands this far above the centre of the screen.
inline constexpr std::int32_t kLift = 10;
inline constexpr std::int32_t kTabCount = 3;
// The court's seat and envoy.
inline constexpr std::int32_t kCourtBase = 39;
inline constexpr std::int32_t kCourtEnvoy = 2324;
// The travel days of a request are kept within these.
inline constexpr std::int32_t kMinTravelDays = 5;
inline constexpr std::int32_t kMaxTravelDays = 25;
inline constexpr std::int32_t kTrustLimit = 100;
// Where each tab's widget stands on the page.
inline constexpr CPoint kTabWidgetAt{28, 167};
}  // namespace choutei_page

// The state of each tab (0 open) and the message a disabled tab explains itself with (-1:
// none), as the court page's tab buttons take them.
struct ChouteiTabStates {
  std::array<std::int32_t, choutei_page::kTabCount> state{};
  std::array<std::int32_t, choutei_page::kTabCount> helpMsg{};
};
ChouteiTabStates CollectChouteiTabStates();

// The days from the clan lord's place to the court's seat at "GAIKOU_H07_KOUSHOU_SPEED" map
// cells a day, within 5..25; 5 when either stands nowhere on the map.
std::int32_t ChouteiTravelDays(const CSeiryoku* clan);

// What the three tab widgets share: the owning page, the frame of the widget's own size, and
// the handlers' connections, cut before the buttons go.
class CChouteiTabWidget : public widget {
 public:
  CChouteiTabWidget(CStrategyChouteiDlg* page, std::int32_t width, std::int32_t height);
  ~CChouteiTabWidget() override;

  int32_t GetTypeId() const override { return choutei_page::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == choutei_page::kTypeId || widget::IsKindOf(id);
  }
  virtual void RefreshInfo() = 0;
  virtual void RefreshButtons() {}

  image_button* GetButton(std::int32_t i) const;

 protected:
  // The button on the widget with its click, enter and leave handlers (index i).
  image_button* AddButton(image_button* button, std::int32_t i);
  virtual void OnClick(std::int32_t i) = 0;
  virtual void OnEnter(std::int32_t i) {
    static_cast<void>(i);
    RefreshInfo();
  }
  CStrategyChouteiDlg* Page() const { return page_; }
  CStrategyChouteiCmdCtrl* Panel() const;

 private:
  CStrategyChouteiDlg* page_;
  std::array<image_button*, 2> buttons_{};
};

// Tab 0: the envoy shown (face, name, intellect), the monthly cost, the corps' gold after the
// change, court trust now and after a month of his work on a gauge, and the months to full
// trust; "Appoint" and "Relieve".
class CChouteiKousakuWidget final : public CChouteiTabWidget {
 public:
  enum Label : std::size_t {
    kAssignedCaption,
    kAgentName,
    kIntellectCaption,
    kIntellect,
    kCostCaption,
    kCost,
    kGoldCaption,
    kGold,
    kTrustCaption,
    kTrustNow,
    kTrustAfter,
    kMonthsCaption,
    kMonths,
    kDescription,
    kLabelCount
  };
  enum Button : std::int32_t { kAppoint, kRelieve };
  static constexpr std::int32_t kWidth = 732;
  static constexpr std::int32_t kHeight = 208;

  explicit CChouteiKousakuWidget(CStrategyChouteiDlg* page);
  void Initialize() override;
  void RefreshInfo() override;
  // "Relieve" only while an envoy is shown.
  void RefreshButtons() override;
  void SetAgent(CBushou* agent) { agent_ = agent; }

  const char* LabelText(Label label) const;
  const picture_widget* GetFace() const { return face_; }
  const picture_widget* GetArrow() const { return arrow_; }
  const gauge_widget* GetGauge() const { return gauge_; }

 protected:
  void OnClick(std::int32_t i) override;
  void OnEnter(std::int32_t i) override;

 private:
  std::array<framed_text_widget*, kLabelCount> labels_{};
  gauge_widget* gauge_ = nullptr;
  picture_widget* face_ = nullptr;
  picture_widget* arrow_ = nullptr;
  CBushou* agent_ = nullptr;
};

// Tab 1: the rank asked for (icon and name) and its "Select".
class CChouteiKanniWidget final : public CChouteiTabWidget {
 public:
  enum Label : std::size_t { kCaption, kRankName, kDescription, kLabelCount };
  static constexpr std::int32_t kWidth = 732;
  static constexpr std::int32_t kHeight = 252;

  explicit CChouteiKanniWidget(CStrategyChouteiDlg* page);
  void Initialize() override;
  void RefreshInfo() override;
  void SetRank(CTokusei* rank) { rank_ = rank; }

  const char* LabelText(Label label) const;
  const picture_widget* GetRankPicture() const { return rankPicture_; }

 protected:
  void OnClick(std::int32_t i) override;

 private:
  CTokusei* rank_ = nullptr;
  std::array<framed_text_widget*, kLabelCount> labels_{};
  picture_widget* rankPicture_ = nullptr;
};

// Tab 2: the nominee (face, crest and name) with his "Select" on the left, the rank asked for
// him with its "Select" on the right, enabled once a nominee is chosen.
class CChouteiSuikyoWidget final : public CChouteiTabWidget {
 public:
  enum Label : std::size_t {
    kRankCaption,
    kNomineeCaption,
    kRankName,
    kNomineeName,
    kDescription,
    kLabelCount
  };
  // Button 0 the rank's "Select", button 1 the nominee's.
  enum Button : std::int32_t { kSelectRank, kSelectNominee };
  static constexpr std::int32_t kWidth = 732;
  static constexpr std::int32_t kHeight = 252;

  explicit CChouteiSuikyoWidget(CStrategyChouteiDlg* page);
  void Initialize() override;
  void RefreshInfo() override;
  void RefreshButtons() override;
  void SetChoice(CBushou* nominee, CTokusei* rank) {
    nominee_ = nominee;
    rank_ = rank;
  }

  const char* LabelText(Label label) const;
  const picture_widget* GetFace() const { return face_; }

 protected:
  void OnClick(std::int32_t i) override;

 private:
  CTokusei* rank_ = nullptr;
  CBushou* nominee_ = nullptr;
  std::array<framed_text_widget*, kLabelCount> labels_{};
  picture_widget* rankPicture_ = nullptr;
  picture_widget* face_ = nullptr;
  picture_widget* crest_ = nullptr;
};

class CStrategyChouteiDlg final : public CStrategyWizardPage {
 public:
  enum Label : std::size_t {
    kTrustNow,
    kTrustAfter,
    kClanName,
    kEnvoyName,
    kArrivalCaption,
    kTravelDays,
    kLabelCount
  };
  enum Picture : std::size_t { kCrest, kLordFace, kEnvoyFace, kTrustArrow, kSeparator };
  static constexpr std::size_t kPictureCount = 5;

  CStrategyChouteiDlg(widget* parent, CStrategyChouteiCmdCtrl* panel);
  // The tab buttons' handlers go first: a button destroyed under the pointer reports a leave.
  ~CStrategyChouteiDlg() override;

  int32_t GetTypeId() const override { return choutei_page::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == choutei_page::kTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  // Before Initialize: the clan, its travel days to the court and the court envoy.
  void Setup(CSeiryoku* clan);
  void Initialize() override;

  // The summary, the faces and the current tab's widget from the panel.
  void RefreshAll();
  // The execute button's state, the clan's plate, court trust now and after, the days.
  void RefreshSummary();
  void RefreshFaces();
  // Every widget gets the panel's choices; only the current tab's shows.
  void RefreshTabWidget();
  void OnTabClick(std::int32_t tab);
  void OnTabEnter(std::int32_t tab);
  void OnTabLeave(std::int32_t tab);

  // ---- the tab widgets' requests, forwarded to the panel
  void RequestAgentPage();
  void RequestRelieve();
  void RequestRankPage();
  void RequestDaimyouPage();

  std::int32_t GetCurrentTab() const { return currentTab_; }
  std::int32_t GetTravelDays() const { return travelDays_; }
  CStrategyChouteiCmdCtrl* GetPanel() const { return panel_; }
  const char* LabelText(Label label) const;
  const picture_widget* GetPicture(Picture picture) const { return pictures_[picture]; }
  image_button* GetTabButton(std::int32_t tab) const;
  CChouteiKousakuWidget* GetDiplomacyWidget() const { return kousaku_; }
  CChouteiKanniWidget* GetRequestWidget() const { return kanni_; }
  CChouteiSuikyoWidget* GetNominationWidget() const { return suikyo_; }
  CChouteiTabWidget* GetTabWidget(std::int32_t tab) const;

 private:
  void BuildTabButtons();

  CStrategyChouteiCmdCtrl* panel_;
  std::int32_t currentTab_ = -1;
  std::array<framed_text_widget*, kLabelCount> labels_{};
  CSeiryoku* clan_ = nullptr;
  CBushou* envoy_ = nullptr;
  std::array<picture_widget*, kPictureCount> pictures_{};
  std::array<image_button*, choutei_page::kTabCount> tabButtons_{};
  group_button* tabGroup_ = nullptr;
  CChouteiKousakuWidget* kousaku_ = nullptr;
  CChouteiKanniWidget* kanni_ = nullptr;
  CChouteiSuikyoWidget* suikyo_ = nullptr;
  std::int32_t travelDays_ = choutei_page::kMinTravelDays;
};
