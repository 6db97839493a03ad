// CStrategyYusouCmdCtrl (command 49, toolkit type 229): the corps transport instruction. The
// player picks a base of a corps (step 1); the settings page (CSelectYusouWidget) opens beside
// the click with the corps' instruction loaded: "Auto" hands the choice to the corps,
// "Settings" picks the destination corps on the map (step 0, back to the page), "Delete"
// clears it, a level slider per good (gold, provisions, horses, muskets) sets its level 0..3;
// OK writes the copy (ApplyYusouSettings), Cancel and a right click drop it, and the source
// pick runs again. A right click during a pick, or the bar's button, ends the command.
//
// CLevelSlider is the page's four-position slider: a 128 x 20 bar whose knob stands at 0, 36,
// 72 or 108 px; a click sets the position under the pointer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/command/strategy/yusou_transport.h"
#include "game/screens/command/panels/base_pick_handler.h"
#include "game/screens/command/panels/corps/map_page_panel.h"
#include "game/screens/command/panels/personnel_wizard.h"
#include "game/world/corps/gundan.h"

class CKyoten;
class CStrategyYusouCmdCtrl;
class framed_text_widget;
class image_button;
class picture_widget;

namespace yusou_panel {
inline constexpr std::int32_t kCommand = 49;
inline constexpr std::int32_t kTypeId = 229;
inline constexpr std::int32_t kHelpText = 229;
inline constexpr std::int32_t kPageTypeId = 228;
inline constexpr std::int32_t kDestinationStep = 0;
inline constexpr std::int32_t kSourceStep = 1;
inline constexpr std::int32_t kExitStep = 2;
inline constexpr std::int32_t kBarIcon = 29228;
inline constexpr std::int32_t kBarPageCount = 2;
inline constexpr std::int32_t kTopBarState = 20;
inline constexpr std::int32_t kIgnoredZoomLevel = 5;
inline constexpr std::int32_t kLeaveSound = 35;
inline constexpr std::int32_t kCancelSound = 37;
inline constexpr std::int32_t kLevelSound = 61;
// Guide texts: the panel's own, a pickable source or destination, none under the pointer.
inline constexpr std::int32_t kGuideDefault = 17686;
inline constexpr std::int32_t kGuideSource = 17687;
inline constexpr std::int32_t kGuideDestination = 17776;
inline constexpr std::int32_t kGuideNoSource = 17909;
inline constexpr std::int32_t kGuideNoDestination = 17779;
// The slider hints: level 0, and the rate of levels 1..3.
inline constexpr std::int32_t kHintNone = 17775;
inline constexpr std::int32_t kHintRate = 17774;
// The page.
inline constexpr std::int32_t kWidth = 504;
inline constexpr std::int32_t kHeight = 383;
// Text styles of the destination and amounts: automatic, no destination, plain.
inline constexpr std::int32_t kAutomaticStyle = 14;
inline constexpr std::int32_t kNoDestinationStyle = 18;
inline constexpr std::int32_t kPlainStyle = 0;
// The buttons by index.
enum Button : std::int32_t { kAuto = 0, kSettings = 1, kDelete = 2, kOk = 3, kCancel = 4 };
inline constexpr std::int32_t kButtonCount = 5;
// The sliders top to bottom, and the good each sets.
inline constexpr std::int32_t kSliderCount = 4;
inline constexpr std::array<TransportGood, kSliderCount> kSliderGoods = {
    TransportGood::Gold, TransportGood::Supplies, TransportGood::Horses, TransportGood::Muskets};
// The labels the page fills.
enum Label : std::size_t { kCorpsName = 0, kRemark = 1, kDestination = 2, kFirstAmount = 3 };
inline constexpr std::size_t kRowCount = 8;
}  // namespace yusou_panel

namespace level_slider {
inline constexpr std::int32_t kWidth = 128;
inline constexpr std::int32_t kHeight = 20;
inline constexpr std::int32_t kPositions = 4;
inline constexpr std::int32_t kKnobStep = 36;
inline constexpr std::int32_t kKnobWidth = 20;
inline constexpr std::int32_t kPickDivisor = 21;
inline constexpr std::int32_t kBarImage = 30931;
inline constexpr std::int32_t kKnobImage = 30932;
// The position under a pointer dx pixels right of the slider's left edge: 0, 1..2, 3..4 and
// beyond give 0, 1, 2 and 3 (dx / 21).
constexpr std::int32_t PositionAt(std::int32_t dx) {
  const std::int32_t q = dx < 0 ? 0 : dx / kPickDivisor;
  return q == 0 ? 0 : q <= 2 ? 1 : q <= 4 ? 2 : 3;
}
constexpr std::int32_t KnobOffset(std::int32_t position) { return position * kKnobStep; }
}  // namespace level_slider

class CLevelSlider final : public widget {
 public:
  CLevelSlider(widget* parent, std::int32_t x, std::int32_t y);

  void OnLButtonUp(const input_event& event) override;
  void OnMouseMove(const input_event& event) override;
  void OnMouseLeave() override;

  // Positions above 3 are ignored.
  void SetLevel(std::int32_t level);
  std::int32_t GetLevel() const { return position_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool IsEnabled() const { return enabled_; }
  picture_widget* Knob() const { return knob_; }

  // A click moved the knob; the pointer rests over a position; the pointer left.
  std::function<void()> onChanged;
  std::function<void(std::int32_t)> onHover;
  std::function<void()> onLeave;

 private:
  std::int32_t PositionOf(const input_event& event) const;

  picture_widget* knob_ = nullptr;
  std::int32_t position_ = 0;
  bool enabled_ = true;
};

// The source and destination picks.
class CYusouMapPickHandler final : public CBasePickHandler {
 public:
  explicit CYusouMapPickHandler(CStrategyYusouCmdCtrl* panel);

 protected:
  bool Offer(CKyoten* under) override;
  void Pick(CKyoten* base, std::int32_t x, std::int32_t y) override;

 private:
  CStrategyYusouCmdCtrl* panel_;
};

class CSelectYusouWidget final : public CStrategyWizardPage {
 public:
  CSelectYusouWidget(widget* parent, CStrategyYusouCmdCtrl* owner, std::int32_t x, std::int32_t y);

  int32_t GetTypeId() const override { return yusou_panel::kPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == yusou_panel::kPageTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  void Initialize() override;
  bool HasBackground() override { return false; }
  void OnRButtonUp(const input_event& event) override;

  // The transport texts, the sliders and the buttons from the working copy.
  void ShowSettings();
  void OnButtonClick(std::int32_t button);
  void OnLevelChanged();
  void OnLevelHover(std::int32_t slider, std::int32_t position);
  void OnLevelLeave();

  image_button* Button(std::int32_t i) const { return buttons_.at(std::size_t(i)); }
  CLevelSlider* Slider(std::int32_t i) const { return sliders_.at(std::size_t(i)); }
  framed_text_widget* Label(std::size_t i) const { return labels_.at(i); }
  CInfoRowWidget* Row(std::size_t i) const { return rows_.at(i); }
  // The slider hint popup.
  framed_text_widget* Hint() const { return hint_; }

 private:
  void ShowCorpsInfo();

  CStrategyYusouCmdCtrl* owner_;
  std::array<image_button*, yusou_panel::kButtonCount> buttons_{};
  std::array<CLevelSlider*, yusou_panel::kSliderCount> sliders_{};
  std::array<framed_text_widget*, 7> labels_{};
  std::array<CInfoRowWidget*, yusou_panel::kRowCount> rows_{};
  picture_widget* portrait_ = nullptr;
  picture_widget* crest_ = nullptr;
  framed_text_widget* hint_ = nullptr;
};

class CStrategyYusouCmdCtrl final : public CMapPagePanel {
 public:
  explicit CStrategyYusouCmdCtrl(widget* parent);

  void Initialize() override;
  std::int32_t GetExitStep() override { return yusou_panel::kExitStep; }
  void OpenStepPage(std::int32_t step) override;
  // The right click: on the open page it drops the copy and closes the page; during a pick
  // the command ends.
  void StepBack() override;
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;

  // The pick test of the step; with show the refusal becomes the guide text.
  bool IsPickable(std::int32_t step, const CKyoten* base, bool show);
  void OnSourcePicked(CKyoten* base, std::int32_t x, std::int32_t y);
  void OnDestinationPicked(CKyoten* base);
  void OpenSettingsPage();
  // "Settings": the destination pick.
  void BeginDestinationPick();
  // OK writes the copy (ApplyYusouSettings), Cancel drops it; the source pick runs again.
  void ClosePage(bool apply);

  YusouSettings& Settings() { return settings_; }
  CSelectYusouWidget* SettingsPage() const;
  CYusouMapPickHandler* Picker() const { return picker_; }

 protected:
  CommandRefusal CheckAvailable() override;
  void ResetSettings() override;
  void ClearRequest() override { ResetYusouSettings(settings_); }

 private:
  YusouSettings settings_;
  CYusouMapPickHandler* picker_ = nullptr;
};
