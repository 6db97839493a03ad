// number_edit_window: the small modal field in which the player types a whole number (the
// quantity entries of the selection dialogs). Digits only, up to a maximum count, right
// aligned at 8 px a digit, with a caret, a whole-text selection, the editing keys and digits
// an input method delivers by scan code. Enter, Tab or a click outside end it; there is no
// cancel: the owner always reads the typed value and clamps it to its own range.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/core/window_widget.h"

class framed_text_widget;
class shape_element;

namespace widget_type {
inline constexpr int32_t kNumberEditWindow = 22;
}  // namespace widget_type

class number_edit_window : public modal_window {
 public:
  static constexpr int32_t kHeight = 24;
  static constexpr int32_t kDigitWidth = 8;

  // At (x, y) on the screen, width x 24, no dim; the initial text goes through InsertChar
  // (so only its digits stay, and no more than the maximum).
  number_edit_window(int32_t x, int32_t y, int32_t w, int32_t maxLength, const char* initialText);
  ~number_edit_window() override;

  int32_t GetTypeId() const override { return widget_type::kNumberEditWindow; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kNumberEditWindow || modal_window::IsKindOf(id);
  }
  // Makes the label and selects the whole text.
  void Initialize() override;
  // Rebuilds the caret and the label after a change.
  void Update() override;
  void PostUpdate() override;
  // The field, the caret or selection, then the label.
  void Draw() override;
  // Inside: the caret goes to the digit boundary nearest the click; outside: ends the entry.
  void OnLButtonDown(const input_event& event) override;
  void OnKeyDown(const input_event& event) override;
  // Selects the whole text.
  void OnLButtonDblClk(const input_event& event) override;

  // The typed number; a text beyond the int32 range reads 2147483647.
  int32_t GetValue() const;
  // Enter ends, Backspace erases, a digit is typed; any other character is ignored.
  void InsertChar(char c);

  const std::string& GetText() const { return text_; }
  // Counted in characters from the right end of the text.
  int32_t GetCaret() const { return caret_; }
  int32_t GetSelectionEnd() const { return sel_end_; }
  bool HasSelection() const { return sel_end_ != caret_; }
  int32_t GetMaxLength() const { return max_length_; }
  framed_text_widget* GetLabel() const { return label_; }
  const shape_element& GetCaretShape() const { return *caret_rect_; }
  const shape_element& GetFieldShape() const { return *back_rect_; }

 private:
  int32_t Length() const { return int32_t(text_.size()); }
  void SelectAll();
  void MoveCaret(int32_t delta);
  void DeleteForward();
  void Backspace();
  void EraseAll();
  // A key the input method delivered as virtual key 229, by its scan code.
  void OnInputMethodKey(uint32_t scanCode);

  std::string text_;
  int32_t sel_end_ = 0;
  int32_t caret_ = 0;
  bool dirty_ = true;
  framed_text_widget* label_ = nullptr;
  std::unique_ptr<shape_element> back_rect_;
  std::unique_ptr<shape_element> caret_rect_;
  int32_t max_length_;
};
