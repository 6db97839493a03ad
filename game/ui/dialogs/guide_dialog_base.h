// guide_dialog_base: a full-screen dialog without dim that keeps a guide text: the hint its
// tooltip operation is given, or the anchor's own hint when that is empty.
// The menu dialog builds on it.
#pragma once

#include <cstdint>
#include <string>

#include "game/ui/dialogs/dialog_base.h"

namespace widget_type {
inline constexpr int32_t kGuideDialogBase = 393;
}  // namespace widget_type

class guide_dialog_base : public dialog_base {
 public:
  guide_dialog_base();

  int32_t GetTypeId() const override { return widget_type::kGuideDialogBase; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kGuideDialogBase || dialog_base::IsKindOf(id);
  }
  // Keeps the guide text, then the window's tooltip.
  void SetTooltip(const char* text, widget* anchor) override;

  // The text, or the second text when the first is empty.
  void SetGuideText(const char* text, const char* second);
  const std::string& GetGuideText() const { return guide_text_; }

 private:
  std::string guide_text_;
};
