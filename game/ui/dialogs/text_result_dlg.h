// CTextResultDlg: the base of the modal dialogs that end with a text (the name entry, the
// question and selection dialogs, the menu dialog). It keeps a result text with a default text
// and whether a result was set, and a guide text: the hint its tooltip operation is given, or
// the anchor's own hint when that is empty.
#pragma once

#include <cstdint>
#include <string>

#include "game/ui/dialogs/dialog_base.h"

namespace widget_type {
inline constexpr int32_t kTextResultDlg = 393;
}  // namespace widget_type

class CTextResultDlg : public dialog_base {
 public:
  // The whole screen.
  CTextResultDlg();
  CTextResultDlg(int32_t x, int32_t y, int32_t width, int32_t height);

  int32_t GetTypeId() const override { return widget_type::kTextResultDlg; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kTextResultDlg || dialog_base::IsKindOf(id);
  }
  // Keeps the guide text, then the window's tooltip.
  void SetTooltip(const char* text, widget* anchor) override;

  // The text, or the default text when the text is empty; a result is set either way.
  void SetResult(const char* text);
  bool HasResult() const { return has_result_; }
  const std::string& GetResult() const { return result_; }
  void SetDefaultText(const char* text) { default_text_ = text != nullptr ? text : ""; }
  const std::string& GetDefaultText() const { return default_text_; }

  // The text, or the second text when the first is empty.
  void SetGuideText(const char* text, const char* second);
  const std::string& GetGuideText() const { return guide_text_; }

 private:
  bool has_result_ = false;
  std::string result_;
  std::string default_text_;
  std::string guide_text_;
};
