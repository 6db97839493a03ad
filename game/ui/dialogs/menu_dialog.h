// menu_dialog: a small modal list of text buttons stacked vertically, with an optional return
// item after them. It answers the 1-based number of the chosen item, or 0 for the return
// item and a cancel (right click or Backspace with option 43 on).
#pragma once

#include <cstdint>
#include <vector>

#include "game/ui/dialogs/text_result_dlg.h"

class image_button;

namespace widget_type {
inline constexpr int32_t kMenuDialog = 386;
}  // namespace widget_type

class menu_item {
 public:
  virtual ~menu_item() = default;
  virtual const char* GetText() const { return ""; }
  virtual bool IsEnabled() const { return true; }
  virtual const char* GetHelpText() const { return nullptr; }
  virtual const char* GetSecondHelpText() const { return nullptr; }
};

class text_menu_item : public menu_item {
 public:
  explicit text_menu_item(const char* text) : text_(text) {}
  const char* GetText() const override { return text_; }

 private:
  const char* text_;
};

// With an enabled switch and two help messages (help id -1: none).
class full_menu_item : public menu_item {
 public:
  full_menu_item(const char* text, bool enabled, int32_t helpId, int32_t secondHelpId)
      : text_(text), enabled_(enabled), help_id_(helpId), second_help_id_(secondHelpId) {}
  const char* GetText() const override { return text_; }
  bool IsEnabled() const override { return enabled_; }
  const char* GetHelpText() const override;
  const char* GetSecondHelpText() const override;

 private:
  const char* text_;
  bool enabled_;
  int32_t help_id_;
  int32_t second_help_id_;
};

class menu_dialog : public CTextResultDlg {
 public:
  static constexpr int32_t kRowPitch = 32;

  // x or y -1 centres the dialog on that axis. The texts stay the caller's.
  menu_dialog(const char* const* texts, int32_t count, int32_t x, int32_t y, bool withReturn);
  // The items stay the caller's.
  menu_dialog(const text_menu_item* items, int32_t count, int32_t x, int32_t y, bool withReturn);
  menu_dialog(const full_menu_item* items, int32_t count, int32_t x, int32_t y, bool withReturn);
  ~menu_dialog() override;

  int32_t GetTypeId() const override { return widget_type::kMenuDialog; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kMenuDialog || CTextResultDlg::IsKindOf(id);
  }
  // Lays the menu out, then opens it.
  void Initialize() override;
  // False removes the dim background.
  virtual void SetDimBackground(bool on);

  int32_t GetChosen() const { return chosen_; }
  // The item buttons in order, the return button last.
  const std::vector<image_button*>& GetButtons() const { return buttons_; }

 private:
  menu_dialog(int32_t count, int32_t x, int32_t y, bool withReturn);
  void OnItemClicked(image_button* button);
  image_button* MakeButton(const char* label, int32_t row, int32_t buttonWidth, int32_t number);

  std::vector<const menu_item*> items_;
  std::vector<menu_item*> owned_items_;
  int32_t chosen_ = 0;
  bool with_return_;
  bool laid_out_ = false;
  std::vector<image_button*> buttons_;
};
