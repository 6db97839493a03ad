// CalculatorDlg: the small keypad beside a number field on which the player composes a whole
// number between an optional minimum and maximum (a negative limit is no limit). It always
// opens showing 0; Confirm clamps the number into the limits and closes with 1 when it then
// lies within both, the close key closes with 0. While it is open Enter reaches it as a key
// (the window procedure otherwise turns Enter into a left click).
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/dialogs/message_box.h"
#include "lib/owinsys/types/geometry.h"

class image_button;
class part_widget;
class text_element;

// The keys, by their index: 0..9 the digits, then the rest.
namespace calculator_key {
inline constexpr int32_t kDoubleZero = 10;
inline constexpr int32_t kTripleZero = 11;
inline constexpr int32_t kClear = 12;
inline constexpr int32_t kBackspace = 13;
inline constexpr int32_t kMin = 14;
inline constexpr int32_t kMax = 15;
inline constexpr int32_t kConfirm = 16;
inline constexpr int32_t kClose = 17;
inline constexpr int32_t kCount = 18;
}  // namespace calculator_key

class CalculatorDlg final : public message_box {
 public:
  static constexpr CSize kSize{203, 248};

  // The box's top-left corner at (x, y) on the screen. The initial value is not shown: the
  // number always starts at 0.
  CalculatorDlg(int32_t x, int32_t y, int32_t initial, int32_t minimum, int32_t maximum);
  ~CalculatorDlg() override;

  // Builds the keypad, then the box.
  void Initialize() override;
  // Gives Enter back to the window procedure.
  void Finalize() override;
  // Backspace, Enter and the keypad's digits press their keys; nothing else is taken (the
  // box's Backspace cancel does not apply).
  void OnKeyDown(const input_event& event) override;
  int32_t DoModal() override;

  // Applies one key (0..17; any other changes nothing).
  void PressKey(int32_t key);
  void UpdateDisplay();

  int32_t GetValue() const { return value_; }
  int32_t GetMinimum() const { return min_value_; }
  int32_t GetMaximum() const { return max_value_; }
  image_button* GetKey(int32_t key) const;
  const text_element* GetDisplay() const { return display_; }

 private:
  void OnButtonClicked(widget* button);
  void ReleaseEnterKey();

  part_widget* keypad_ = nullptr;
  text_element* display_ = nullptr;
  std::array<image_button*, calculator_key::kCount> keys_{};
  int32_t min_value_;
  int32_t max_value_;
  int32_t value_ = 0;
  bool enter_key_taken_ = false;
  bool previous_enter_key_ = false;
};
