// CEditKyotenDlg: the in-game edit of one base: its three development values, population,
// popular support, soldiers, the main building's durability and morale (eight number boxes,
// each with its calculator and the maximum that follows from the others), the seven
// installed renovation designs (a slot per category opens the design choice) and the
// release of the cost limit. It works on the built working copy (KyotenEditValues) and
// writes it with CommitKyotenEditValues on OK; Cancel asks first when something changed.
//
// CKyotenDesignSlotWidget shows one design category of the working copy: the category's
// button, the design's name and its cost. CEditKyotenKaishuuDlg (edit_kyoten_kaishuu_dlg.h)
// chooses a category's design.
#pragma once

#include <array>
#include <cstdint>

#include "game/command/edit/kyoten_edit_values.h"
#include "game/ui/dialogs/fade_dialog_base.h"

class CBushouEditInputCtrl;
class CKaishuuCostGauge;
class CKyoten;
class framed_text_widget;
class gauge_widget;
class image_button;

namespace edit_kyoten {
// Buttons (their ids): 0..7 the calculators of the eight values, OK, Cancel, 10..16 the
// design slots of categories 0..6.
inline constexpr std::int32_t kOk = 8;
inline constexpr std::int32_t kCancel = 9;
inline constexpr std::int32_t kFirstSlot = 10;
inline constexpr std::int32_t kButtonCount = 10;
inline constexpr std::int32_t kGuideMsg = 17780;
inline constexpr std::int32_t kFixedDesignMsg = 19424;
// 17957 after switching the release off, 17958 after switching it on.
inline constexpr std::int32_t kReleaseMsg = 17957;
inline constexpr std::int32_t kCancelQuestionMsg = 17767;
// Designs no edit replaces.
inline constexpr std::array<std::int32_t, 3> kFixedDesigns = {6, 19, 43};
}  // namespace edit_kyoten

class CKyotenDesignSlotWidget final : public widget {
 public:
  CKyotenDesignSlotWidget(widget* parent, std::int32_t x, std::int32_t y,
                          const KyotenEditValues& values, std::int32_t category);

  void Initialize() override;
  // The name and cost of the working design; the button is disabled while it holds a design
  // no edit replaces.
  void RefreshDisplay();
  image_button* GetButton() const { return button_; }
  CKaishuuCostGauge* GetGauge() const { return gauge_; }

 private:
  const KyotenEditValues& values_;
  std::int32_t category_;
  image_button* button_ = nullptr;
  framed_text_widget* name_ = nullptr;
  CKaishuuCostGauge* gauge_ = nullptr;
};

class CEditKyotenDlg final : public fade_dialog_base {
 public:
  explicit CEditKyotenDlg(CKyoten* base);

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  // Takes each box's accepted entry into the working copy.
  void Update() override;
  void OnRButtonUp(const input_event& event) override;

  void OnButtonClick(widget* button);
  void OnButtonEnter(widget* button);
  void OnButtonLeave(widget* button);
  void OnReleaseClick();
  void OnReleaseEnter();
  void OnReleaseLeave();
  void CancelWithConfirm();
  void RefreshDisplay();
  // Value i (0..7) stored from an entry: the working copy's SetValue, then the display.
  void SetValue(std::int32_t i, std::int32_t value);

  const KyotenEditValues& Values() const { return values_; }
  KyotenEditValues& Values() { return values_; }
  image_button* GetButton(std::int32_t id) const { return buttons_[std::size_t(id)]; }
  image_button* GetReleaseButton() const { return release_; }
  CKyotenDesignSlotWidget* GetSlot(std::int32_t c) const { return slots_[std::size_t(c)]; }
  CBushouEditInputCtrl* GetBox(std::int32_t i) const { return boxes_[std::size_t(i)]; }
  framed_text_widget* GetMaximumLabel(std::int32_t i) const { return maxima_[std::size_t(i)]; }
  CKaishuuCostGauge* GetCostGauge() const { return cost_; }
  std::int32_t GetGuideMessage() const { return guideMsg_; }

 private:
  void Build();
  void ChooseDesign(std::int32_t category);
  void SetGuide(std::int32_t msg);

  CKyoten* base_;
  KyotenEditValues values_;
  widget* frame_ = nullptr;
  std::array<image_button*, edit_kyoten::kButtonCount> buttons_{};
  image_button* release_ = nullptr;
  std::array<CKyotenDesignSlotWidget*, KyotenEditValues::kCategories> slots_{};
  std::array<CBushouEditInputCtrl*, KyotenEditValues::kValueCount> boxes_{};
  std::array<framed_text_widget*, KyotenEditValues::kValueCount> maxima_{};
  std::array<gauge_widget*, 3> gauges_{};
  std::array<framed_text_widget*, 2> ratings_{};
  CKaishuuCostGauge* cost_ = nullptr;
  framed_text_widget* guide_ = nullptr;
  std::int32_t guideMsg_ = edit_kyoten::kGuideMsg;
};

// Runs the base edit modally; 1 when it applied a change.
std::int32_t RunEditKyoten(CKyoten& base);
