// GnrcButton: the row of answer buttons under a message or a question: nine fixed 104 x 48
// buttons 108 px apart, each with its own four state pictures and click sound, of which a
// bit mask shows some, laid out left to right. A clicked button pops (a copy of its pressed
// picture zooms out and fades) and its index goes to the listener (the message box) and to
// the plain callback.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/core/widget.h"

class image_button;
class picture_widget;
class transition_widget;

// What an answer row reports to.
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
// The nine buttons' bits.
inline constexpr uint32_t kAllButtons = 0x1FF;
}  // namespace choice_mask

class GnrcButton : public widget {
 public:
  static constexpr int32_t kButtonCount = 9;
  static constexpr int32_t kButtonWidth = 104;
  static constexpr int32_t kButtonHeight = 48;
  static constexpr int32_t kButtonPitch = 108;
  // The pop of a click: from 1.8 times the size, 300 ms.
  static constexpr float kPopScale = 1.8f;
  static constexpr int32_t kPopMs = 300;

  using choice_callback = void (*)(int32_t index);

  // The nine buttons, hidden, and the pop's picture; then the mask.
  GnrcButton(widget* parent, int32_t x, int32_t y, uint32_t mask = 0, int32_t width = kButtonWidth,
             int32_t height = kButtonHeight);

  // Keeps the nine buttons' bits of the mask and shows their buttons left to right; the row
  // takes their width (a mask without a button changes neither size nor place). A position
  // moves the row there.
  void SetMask(uint32_t mask, const CPoint* position = nullptr);
  // Sets or clears the hit testing of every shown button.
  void SetButtonsVisible(bool on);
  // A row standing alone on the screen (a return button): enabled with its buttons hit, or
  // disabled with them not.
  void SetRowShown(bool on);
  // A click's pop still runs (a disabled row's does not advance: false).
  bool IsPopRunning() const;
  void SetListener(message_choice_sink* listener) { listener_ = listener; }
  void SetCallback(choice_callback callback) { callback_ = callback; }
  // Puts a caption over one button (indices outside 0..8 change nothing).
  void SetChoiceLabel(int32_t index, const char* text);

  uint32_t GetMask() const { return mask_; }
  // Null outside 0..8.
  image_button* GetButton(int32_t index) const;
  // The pop's picture (hidden while idle).
  transition_widget* Highlight() const { return highlight_; }

  // The button with the index was clicked: it pops, the listener and the callback hear the
  // index; an index outside 0..8 reaches no one.
  void OnButtonClicked(int32_t index);

 private:
  void PlayClickEffect(int32_t index);

  std::array<image_button*, kButtonCount> buttons_{};
  transition_widget* highlight_ = nullptr;
  picture_widget* highlightPicture_ = nullptr;
  message_choice_sink* listener_ = nullptr;
  choice_callback callback_ = nullptr;
  uint32_t mask_ = 0;
};
