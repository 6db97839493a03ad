// CBushouEditInputCtrl: the one input box of the officer name entry, the editor pages and the
// data edit dialogs. A framed button shows the text; a click opens the text entry window over
// the box (at its text inset), and what the player leaves it with becomes the text when the
// box accepts it (not empty while required; in mode 0 only characters of the game font),
// normalised by the box's value kind (numbers clamped to their kind's range). Boxes linked in
// a ring walk on with Tab (Shift+Tab backwards) while the player leaves each entry with Tab.
// `edited` fires after every entry of the box.
#pragma once

#include <cstdint>
#include <string>

#include "game/ui/controls/part_widget.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_signal.h"

class image_button;

namespace widget_type {
inline constexpr int32_t kBushouEditInputCtrl = 430;
}  // namespace widget_type

class CBushouEditInputCtrl : public widget {
 public:
  // The frame's pictures: normal, not enabled, hovered, lit.
  static constexpr int32_t kFrameImages[4] = {31329, 31339, 31349, 31359};
  // The length of a name-entry box made with a length outside 1..kMaxLength.
  static constexpr int32_t kMaxLength = 12;
  static constexpr int32_t kDefaultTextSize = 12;
  // The sound of a Tab step between boxes.
  static constexpr int32_t kWalkSound = 35;

  // The name entry's box: one line, any input, text kind, length 1..12 (else 12).
  CBushouEditInputCtrl(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                       const char* text, int32_t maxLength);
  // The editor's box: insets (taken as absolute values), a length and a line count of at
  // least 1, the value kind (edit_value), input mode 0..3 (else 1), a text size 1..12 (else 12)
  // and whether an empty entry is refused.
  CBushouEditInputCtrl(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t padX, int32_t padY, int32_t maxLength, int32_t lines,
                       const char* text, int32_t valueKind, int32_t inputMode, int32_t textSize,
                       bool required);

  int32_t GetTypeId() const override { return widget_type::kBushouEditInputCtrl; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kBushouEditInputCtrl || widget::IsKindOf(id);
  }

  // The click: the entry over the box, then the Tab walk through the ring; false when no
  // entry window could be made (the text stays) or the box is disabled.
  bool OpenEntry();

  void SetText(const char* text);
  void RefreshText() { SetText(text_.c_str()); }
  const std::string& GetText() const { return text_; }
  int32_t GetMaxLength() const { return max_length_; }
  bool IsChanged() const { return changed_; }
  void ClearChanged() { changed_ = false; }
  void SetNextCtrl(CBushouEditInputCtrl* box) { next_ = box; }
  void SetPrevCtrl(CBushouEditInputCtrl* box) { prev_ = box; }
  void SetRange(int32_t low, int32_t high) {
    low_ = low;
    high_ = high;
  }
  // For good: clicks do nothing from now on.
  void Disable();
  bool IsInputEnabled() const { return enabled_; }
  // A box not enabled shows its text and opens nothing.
  void SetEnabled(bool on);
  image_button* GetButton() const { return button_; }

  // Not empty while required; in mode 0 every byte a character of the game font.
  bool IsAcceptable(const std::string& text) const;
  std::string FormatValue(const std::string& text) const;

  widget_signal edited;

 private:
  // One entry window over the box; the player left it with Tab. False: no window.
  bool RunEntry(bool& tabbed);

  image_button* button_ = nullptr;
  CBushouEditInputCtrl* next_ = nullptr;
  CBushouEditInputCtrl* prev_ = nullptr;
  std::string text_;
  int32_t max_length_;
  int32_t lines_ = 1;
  int32_t pad_x_ = 0;
  int32_t pad_y_ = 0;
  int32_t input_mode_ = 1;
  int32_t value_kind_ = 0;
  int32_t low_ = 0;
  int32_t high_ = 100;
  bool changed_ = false;
  bool required_ = false;
  bool enabled_ = true;
};
