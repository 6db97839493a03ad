// The blinking click-to-continue mark at the lower right of message boxes and event windows:
// three pictures shown in turn, one step per Blink call.
#pragma once

#include <cstdint>

#include "game/ui/controls/part_widget.h"

class continue_indicator : public widget {
 public:
  static constexpr int32_t kSize = 20;

  explicit continue_indicator(widget* parent) : continue_indicator(parent, 0, 0) {}
  continue_indicator(widget* parent, int32_t px, int32_t py);

  int32_t GetTypeId() const override { return widget_type::kUntypedWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kUntypedWidget || widget::IsKindOf(id);
  }
  // Creates the three pictures.
  void Initialize() override;
  // One step of the 17-step cycle: frame 0, 1, 2, 1 for 5, 4, 5 and 3 steps.
  void Blink();

  // The one frame shown; -1 while none or several are (before the first Blink).
  int32_t GetShownFrame() const;
  part_widget* GetParts() const { return parts_; }

 private:
  part_widget* parts_ = nullptr;
  int32_t frame_count_ = 0;
};

// The name the message boxes use.
using continue_marker = continue_indicator;
