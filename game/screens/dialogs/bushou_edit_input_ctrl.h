// CBushouEditInputCtrl: the input box of the officer name entry and the editor pages. A framed
// button shows the text; a click opens the text entry window over the box, and what the
// player leaves it with (at most the box's length in bytes of code page 1252) becomes the
// text, after which `edited` fires.
#pragma once

#include <cstdint>
#include <string>

#include "game/ui/controls/part_widget.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_signal.h"

class image_button;

class CBushouEditInputCtrl : public widget {
 public:
  // The frame's pictures: normal, not enabled, hovered, lit.
  static constexpr int32_t kFrameImages[4] = {31329, 31339, 31349, 31359};
  // The length of a box made with a length outside 1..kMaxLength.
  static constexpr int32_t kMaxLength = 12;

  CBushouEditInputCtrl(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                       const char* text, int32_t maxLength);

  int32_t GetTypeId() const override { return widget_type::kUntypedWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kUntypedWidget || widget::IsKindOf(id);
  }

  // Opens the text entry over the box and takes its text (cut to the length); false when no
  // entry window could be made (the text stays).
  bool OpenEntry();

  void SetText(const char* text);
  const std::string& GetText() const { return text_; }
  int32_t GetMaxLength() const { return max_length_; }
  // A box not enabled shows its text and opens nothing.
  void SetEnabled(bool on);
  image_button* GetButton() const { return button_; }

  widget_signal edited;

 private:
  image_button* button_ = nullptr;
  std::string text_;
  int32_t max_length_;
};
