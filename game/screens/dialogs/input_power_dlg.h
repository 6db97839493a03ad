// CInputPowerDlg: asks how many soldiers a command uses. It shows the allowed range and the
// number, which the player types into a number field (clamped into the range) or composes
// on the keypad (CalculatorDlg, which applies the limits itself); OK returns 1, Back and the
// right button (option 43) return 0. The caller reads the value.
#pragma once

#include <cstdint>

#include "game/screens/hud/widgets/gnrc_button.h"
#include "game/ui/dialogs/dialog_base.h"
#include "lib/owinsys/types/geometry.h"

class FramedTextRow;
class framed_text_widget;
class image_button;
class part_widget;

class CInputPowerDlg final : public dialog_base, public message_choice_sink {
 public:
  static constexpr CSize kPanelSize{320, 130};
  static constexpr int32_t kTypingButton = 0;
  static constexpr int32_t kCalculatorButton = 1;
  // The answer row's buttons: OK and Back.
  static constexpr int32_t kOkChoice = 2;
  static constexpr int32_t kBackChoice = 3;

  CInputPowerDlg(int32_t value, int32_t minimum, int32_t maximum);

  int32_t GetTypeId() const override { return widget_type::kUntypedWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kUntypedWidget || dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  int32_t DoModal() override;
  // OK closes with 1, Back with 0, any other index with the result as it is.
  void OnChoice(int32_t index) override;

  void UpdateValue();
  void OnEntryButton(widget* button);

  int32_t GetValue() const { return value_; }
  CPoint GetPanelOrigin() const;
  part_widget* GetPanel() const { return panel_; }
  image_button* GetEntryButton(int32_t index) const {
    return index == kTypingButton ? typing_ : calculator_;
  }
  framed_text_widget* GetValueLabel() const { return value_label_; }
  FramedTextRow* GetRangeBar() const { return range_bar_; }
  GnrcButton* GetButtonBar() const { return button_bar_; }

 private:
  int32_t value_;
  int32_t min_value_;
  int32_t max_value_;
  part_widget* panel_ = nullptr;
  FramedTextRow* range_bar_ = nullptr;
  FramedTextRow* soldiers_bar_ = nullptr;
  image_button* typing_ = nullptr;
  image_button* calculator_ = nullptr;
  framed_text_widget* value_label_ = nullptr;
  GnrcButton* button_bar_ = nullptr;
};

// The soldier count entry for the range starting at the value: the entered count, or -1
// when the player goes back.
int32_t RunInputPowerDlg(int32_t value, int32_t minimum, int32_t maximum);
