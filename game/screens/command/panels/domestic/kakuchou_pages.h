// The district expansion's use page (step 2, toolkit type 34): three buttons for what the new
// district is for, and beside each use the base's maximum now and with the new district at
// its aptitude for that use, and the aptitude's grade. The confirmation page of step 4 is
// CKakuchouConfirmPage.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/screens/command/wizard/strategy_wizard_page.h"

class CKyoten;
class CStrategyKakuchouCmdCtrl;
class framed_text_widget;
class image_button;

namespace kakuchou_pages {
inline constexpr std::int32_t kTypeId = 34;
// The maxima shown at most.
inline constexpr std::int32_t kMaxShown = 9999;
// The use page's label indices: "now" and "after" of use j, the aptitude grade of use j.
constexpr std::size_t NowLabel(std::int32_t use) { return 3 + 2 * std::size_t(use); }
constexpr std::size_t AfterLabel(std::int32_t use) { return 4 + 2 * std::size_t(use); }
constexpr std::size_t GradeLabel(std::int32_t use) { return 12 + std::size_t(use); }
// The base's maximum of the use (0 crops, 1 crafts, 2 conscripts).
std::int32_t KakuchouMaxOf(const CKyoten& base, std::int32_t use);
}  // namespace kakuchou_pages

class CKakuchouSelNaiseiWidget final : public CStrategyWizardPage {
 public:
  CKakuchouSelNaiseiWidget(widget* parent, CStrategyKakuchouCmdCtrl* panel);

  int32_t GetTypeId() const override { return kakuchou_pages::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kakuchou_pages::kTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  void Initialize() override;
  // The buttons take input exactly while the panel does.
  void Update() override;
  // With option 43 a right release steps the wizard back.
  void OnRButtonUp(const input_event& event) override;

  void RefreshInfo();
  void OnButtonClick(std::int32_t use);

  const char* ValueText(std::size_t i) const;
  image_button* Button(std::int32_t use) const { return buttons_[std::size_t(use)]; }
  std::int32_t Selected() const { return selected_; }

 private:
  CStrategyKakuchouCmdCtrl* panel_;
  std::vector<framed_text_widget*> values_;
  std::array<image_button*, 3> buttons_{};
  std::int32_t selected_ = -1;
};
