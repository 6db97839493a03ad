// The district change's two pages (toolkit type 34 both): the use page of step 2, where the
// player chooses the district's new use and sees how the base's three maximum values would
// change, and the confirmation page of step 4 with the labour, gold, term and the two uses'
// maxima before and after, and the advisor's comment on the term. Both read the panel's
// request and call back into it.
#pragma once

#include <array>
#include <cstdint>

#include <vector>

#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"

class CStrategyHenkouCmdCtrl;
class framed_text_widget;
class image_button;

namespace henkou_pages {
inline constexpr std::int32_t kTypeId = 34;
// The use page's buttons' images and the label flags of their text area.
inline constexpr std::int32_t kUseButtonNormal = 29538;
inline constexpr std::int32_t kUseButtonDisabled = 29539;
inline constexpr std::int32_t kUseButtonHovered = 29540;
inline constexpr std::int32_t kUseButtonLit = 29541;
inline constexpr std::int32_t kClickSound = 35;
// The maxima shown at most.
inline constexpr std::int32_t kMaxShown = 9999;
// The advisor's comment on the term: up to 30 days, up to 60, longer.
inline constexpr std::int32_t kShortTermMsg = 15864;
inline constexpr std::int32_t kMiddleTermMsg = 15865;
inline constexpr std::int32_t kLongTermMsg = 15866;
// The advice message of a term (0: none).
constexpr std::int32_t TermAdviceMsg(std::int32_t days) {
  if (days <= 0) return 0;
  if (days <= 30) return kShortTermMsg;
  if (days <= 60) return kMiddleTermMsg;
  return kLongTermMsg;
}
// The use page's label indices: "now" and "after" of use j, the aptitude grade of use j.
constexpr std::size_t NowLabel(std::int32_t use) { return 3 + 2 * std::size_t(use); }
constexpr std::size_t AfterLabel(std::int32_t use) { return 4 + 2 * std::size_t(use); }
constexpr std::size_t GradeLabel(std::int32_t use) { return 12 + std::size_t(use); }
// The confirmation page's labels.
enum ConfirmLabel : std::size_t {
  kWorkersNow = 4,
  kWorkersAfter = 5,
  kGoldNow = 6,
  kGoldAfter = 7,
  kTerm = 8,
  kOldUseName = 9,
  kNewUseName = 10,
  kOldUseNow = 11,
  kOldUseAfter = 12,
  kNewUseNow = 13,
  kNewUseAfter = 14,
};
}  // namespace henkou_pages

class CHenkouSelNaiseiWidget final : public CStrategyWizardPage {
 public:
  CHenkouSelNaiseiWidget(widget* parent, CStrategyHenkouCmdCtrl* panel);

  int32_t GetTypeId() const override { return henkou_pages::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == henkou_pages::kTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  void Initialize() override;
  // The buttons show while the panel can act.
  void Update() override;
  // With option 43 a right release steps the wizard back.
  void OnRButtonUp(const input_event& event) override;

  void RefreshInfo();
  void OnButtonClick(std::int32_t use);

  // What value label i of the layout shows.
  const char* ValueText(std::size_t i) const;
  image_button* Button(std::int32_t use) const { return buttons_[std::size_t(use)]; }
  std::int32_t LastClicked() const { return lastClicked_; }

 private:
  void SetValue(std::size_t i, const char* text);

  CStrategyHenkouCmdCtrl* panel_;
  std::vector<framed_text_widget*> values_;
  std::array<image_button*, 3> buttons_{};
  std::int32_t lastClicked_ = -1;
};

class CHenkouConfirmPage final : public CStrategyPanelConfirmPage {
 public:
  CHenkouConfirmPage(widget* parent, CStrategyHenkouCmdCtrl* panel);

  int32_t GetTypeId() const override { return henkou_pages::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == henkou_pages::kTypeId || CStrategyPanelConfirmPage::IsKindOf(id);
  }
  // The labour, gold, term and use rows of the panel's request, and the advice on the term.
  void Fill() override;

 private:
  CStrategyHenkouCmdCtrl* panel_;
};
