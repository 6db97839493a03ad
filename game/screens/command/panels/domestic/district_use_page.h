// The use page of the district commands' step 2 (toolkit type 34), one class for the district
// change and the expansion: three buttons for what the district is for, and beside each use
// the base's maximum now and after the command, and the district's aptitude grade for it.
//
// The change form gives the district's current use up: that use's maximum loses the
// district's share and its button is off; the buttons show while the panel can act and hide
// once one is clicked. The expansion form adds a new district to every use; the buttons take
// input while the panel does. Each form has its own layout table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/screens/command/wizard/strategy_wizard_page.h"

class CKukaku;
class CKyoten;
class framed_text_widget;
class image_button;

namespace district_use {
inline constexpr std::int32_t kTypeId = 34;
// The buttons' images.
inline constexpr std::int32_t kButtonNormal = 29538;
inline constexpr std::int32_t kButtonDisabled = 29539;
inline constexpr std::int32_t kButtonHovered = 29540;
inline constexpr std::int32_t kButtonLit = 29541;
inline constexpr std::int32_t kClickSound = 35;
// The maxima shown at most.
inline constexpr std::int32_t kMaxShown = 9999;
// The label indices: "now" and "after" of use j, the aptitude grade of use j.
constexpr std::size_t NowLabel(std::int32_t use) { return 3 + 2 * std::size_t(use); }
constexpr std::size_t AfterLabel(std::int32_t use) { return 4 + 2 * std::size_t(use); }
constexpr std::size_t GradeLabel(std::int32_t use) { return 12 + std::size_t(use); }
// The base's maximum of the use (0 crops, 1 crafts, 2 conscripts).
std::int32_t BaseMaxOf(const CKyoten& base, std::int32_t use);

enum class Form : std::uint8_t { kChange, kExpansion };
}  // namespace district_use

// What a district command's panel answers its use page.
class IDistrictUsePanel {
 public:
  virtual CKyoten* GetTargetBase() const = 0;
  // The chosen district of the target base; null without one.
  virtual CKukaku* GetTargetDistrict() const = 0;
  // Whether the use buttons take input now.
  virtual bool TakesUseInput() const = 0;
  // The use clicked (the wizard moves on).
  virtual void ChooseUse(std::int32_t use) = 0;
  // A right release on the page (with option 43) steps the wizard back.
  virtual void StepBackFromUses() = 0;

 protected:
  ~IDistrictUsePanel() = default;
};

class CDistrictUsePage final : public CStrategyWizardPage {
 public:
  CDistrictUsePage(widget* parent, IDistrictUsePanel* panel, district_use::Form form);

  int32_t GetTypeId() const override { return district_use::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == district_use::kTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  void Initialize() override;
  void Update() override;
  void OnRButtonUp(const input_event& event) override;

  void RefreshInfo();
  void OnButtonClick(std::int32_t use);

  // What value label i of the layout shows.
  const char* ValueText(std::size_t i) const;
  image_button* Button(std::int32_t use) const { return buttons_[std::size_t(use)]; }
  // The use of the last button clicked; -1 before any.
  std::int32_t LastClicked() const { return lastClicked_; }

 private:
  void SetValue(std::size_t i, const char* text);

  IDistrictUsePanel* panel_;
  district_use::Form form_;
  std::vector<framed_text_widget*> values_;
  std::array<image_button*, 3> buttons_{};
  std::int32_t lastClicked_ = -1;
};
