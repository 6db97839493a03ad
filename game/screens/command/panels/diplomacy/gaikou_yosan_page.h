// CSelectGaikouYosanWidget (toolkit type 228): the diplomacy budget page, 472 x 298 beside the
// picked residence. It shows the relation with the target clan (crest, attitude, relation and
// coalition icons, the trust now and after a month of the envoy's work on a gauge, the months
// until the trust is full), the pending envoy (face, name, intellect) and the monthly cost,
// with "Appoint", "Relieve", confirm and cancel. The page only shows and forwards: the envoy,
// the gold and the orders are the panel's (its command's).
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/command/wizard/strategy_wizard_page.h"

class CStrategyGaikouYosanCmdCtrl;
class framed_text_widget;
class gauge_widget;
class image_button;
class picture_widget;

namespace gaikou_yosan_page {
inline constexpr std::int32_t kTypeId = 228;
inline constexpr std::int32_t kWidth = 472;
inline constexpr std::int32_t kHeight = 298;
// The page's rest guide text, and the hover texts of "Appoint" and "Relieve" while enabled
// and while disabled.
inline constexpr std::int32_t kRestGuide = 18139;
inline constexpr std::array<std::int32_t, 2> kEnabledHover = {18140, 18141};
inline constexpr std::array<std::int32_t, 2> kDisabledHover = {18140, 18142};
// Shown while the clan's reinforcement agreement with the player runs.
inline constexpr std::int32_t kReliefIcon = 29361;
inline constexpr std::int32_t kMaxShownMonths = 999;
}  // namespace gaikou_yosan_page

// "Planned Completion": "-" for a month count of -1 (the work makes no progress), else the
// count within 1..999 and " months later".
const char* GaikouYosanMonthsText(std::int32_t months);

class CSelectGaikouYosanWidget final : public CStrategyWizardPage {
 public:
  enum Label : std::size_t {
    kCostCaption,
    kCost,
    kClanCaption,
    kClanName,
    kTrustCaption,
    kTrustNow,
    kTrustAfter,
    kAgentCaption,
    kAgentName,
    kIntellectCaption,
    kIntellect,
    kMonthsCaption,
    kMonths,
    kLabelCount
  };
  enum Picture : std::size_t {
    kCrest,
    kFace,
    kArrow,
    kAttitude,
    kRelation,
    kCooperation,
    kCoalition,
    kPictureCount
  };
  enum Button : std::int32_t { kAppoint, kRelieve, kConfirm, kCancel, kButtonCount };

  CSelectGaikouYosanWidget(widget* parent, CStrategyGaikouYosanCmdCtrl* panel, std::int32_t x,
                           std::int32_t y);
  // The buttons' handlers go first: a button destroyed under the pointer reports a leave.
  ~CSelectGaikouYosanWidget() override;

  int32_t GetTypeId() const override { return gaikou_yosan_page::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == gaikou_yosan_page::kTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  bool HasBackground() override { return false; }
  void Initialize() override;

  // The relation, the envoy, the cost and the gauge from the panel; confirm is enabled
  // exactly when the pending envoy differs from the standing one.
  void RefreshInfo();
  // "Appoint" while some base of the player's clan has a free officer or the clan has an
  // envoy; "Relieve" while an envoy is pending.
  void RefreshButtons();
  // The pending envoy reverted.
  void Cancel();
  void OnButtonClick(std::int32_t button);
  void OnButtonEnter(std::int32_t button);
  void OnButtonLeave(std::int32_t button);

  const char* LabelText(Label label) const;
  const picture_widget* GetPicture(Picture picture) const { return pictures_[picture]; }
  image_button* GetButton(std::int32_t button) const {
    return buttons_[static_cast<std::size_t>(button)];
  }
  const gauge_widget* GetGauge() const { return gauge_; }

 private:
  void SetLabel(Label label, const char* text);
  void ShowPicture(Picture picture, std::int32_t image);

  CStrategyGaikouYosanCmdCtrl* panel_;
  std::array<framed_text_widget*, kLabelCount> labels_{};
  std::array<picture_widget*, kPictureCount> pictures_{};
  std::array<image_button*, kButtonCount> buttons_{};
  gauge_widget* gauge_ = nullptr;
};
