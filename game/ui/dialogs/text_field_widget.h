// text_field_widget: the game's text entry box (the editors' name and text fields). A framed
// label shows the text (stars for passwords); a left click opens the text input window over
// the field, stores what was typed there and, for a field of several lines, wraps it into
// them. Fields can be chained: leaving the input window with its continue flag goes on to the
// next field (the previous one while Shift is held).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/core/widget.h"
#include "game/ui/core/widget_signal.h"

class frame_widget;
class text_input_window;
class text_widget;

namespace widget_type {
inline constexpr int32_t kTextFieldWidget = 36;
}  // namespace widget_type

// How a field takes its text; kPassword shows it as stars.
namespace text_field_kind {
inline constexpr int32_t kPlain = 1;
inline constexpr int32_t kKana = 2;
inline constexpr int32_t kAlphanumeric = 4;
inline constexpr int32_t kPassword = 8;
}  // namespace text_field_kind

class text_field_widget : public widget {
 public:
  static constexpr int32_t kFrameImage = 31368;

  // maxLength in bytes; maxLines 2 or more wraps the text.
  text_field_widget(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h, int32_t maxLength,
                    int32_t maxLines, int32_t inputKind, int32_t textColour);
  ~text_field_widget() override;

  int32_t GetTypeId() const override { return widget_type::kTextFieldWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kTextFieldWidget || widget::IsKindOf(id);
  }
  // Edits this field and every field the chain leads on to, then fires edited once.
  void OnLButtonDown(const input_event& event) override;
  // Frame, label, then the field itself.
  void SetPassEventsToParent(bool on) override;
  void SetClip(bool on) override;

  // Opens the input window over the field and stores its text; the field to edit next (the
  // chain's, when the window was left with its continue flag), or null. Owners derive to place
  // the window their own way.
  virtual text_field_widget* Edit(text_field_widget* field);

  void SetText(const char* text);
  void SetText(const std::string& text) { SetText(text.c_str()); }
  const std::string& GetText() const { return text_; }
  // Wraps the stored text into the lines (max_length / max_lines bytes each; existing breaks
  // are dropped, what does not fit is cut) and shows it; a copy of the result.
  std::string WrapText();

  int32_t GetMaxLength() const { return max_length_; }
  int32_t GetMaxLines() const { return max_lines_; }
  int32_t GetInputKind() const { return input_kind_; }
  frame_widget* GetFrame() const { return frame_; }
  text_widget* GetLabel() const { return label_; }
  text_input_window* GetInputWindow() const { return input_window_.get(); }

  widget_signal edited;
  text_field_widget* prev_field = nullptr;
  text_field_widget* next_field = nullptr;

 private:
  void ShowText();

  frame_widget* frame_ = nullptr;
  text_widget* label_ = nullptr;
  std::string text_;
  int32_t max_length_;
  int32_t max_lines_;
  std::unique_ptr<text_input_window> input_window_;
  int32_t input_kind_;
};
