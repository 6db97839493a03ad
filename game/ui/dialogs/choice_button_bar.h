// The row of choice buttons under a question: up to nine 104 x 48 buttons 108 px apart, of
// which a bit mask shows some, laid out left to right. A pressed button reports its index to
// the receiver (a message box).
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/core/widget.h"

class image_button;

// What a choice bar reports to.
class message_choice_sink {
 public:
  virtual void OnChoice(int32_t index) = 0;

 protected:
  ~message_choice_sink() = default;
};

// The bits of the masks the boxes use.
namespace choice_mask {
inline constexpr uint32_t kYesNo = 0x3;
inline constexpr uint32_t kConfirm = 0x40;
}  // namespace choice_mask

class choice_button_bar : public widget {
 public:
  static constexpr int32_t kButtonCount = 9;
  static constexpr int32_t kButtonWidth = 104;
  static constexpr int32_t kButtonHeight = 48;
  static constexpr int32_t kButtonPitch = 108;

  choice_button_bar(widget* parent, int32_t x, int32_t y);

  // Shows the buttons whose bit is set, left to right, and sizes the bar to them; a position
  // moves the bar there.
  void SetChoices(uint32_t mask, const CPoint* position);
  // Sets or clears the hit testing of every button.
  void SetChoicesInputEnabled(bool on);
  void SetReceiver(message_choice_sink* receiver) { receiver_ = receiver; }
  // Replaces the caption of one button (indices outside 0..8 change nothing).
  void SetChoiceLabel(int32_t index, const char* text);

  uint32_t GetMask() const { return mask_; }
  // Null outside 0..8.
  image_button* GetButton(int32_t index) const;

 private:
  void OnButton(int32_t index);

  std::array<image_button*, kButtonCount> buttons_{};
  message_choice_sink* receiver_ = nullptr;
  uint32_t mask_ = 0;
};
