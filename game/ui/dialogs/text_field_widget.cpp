// The text field widget.
#include "game/ui/dialogs/text_field_widget.h"

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/dialogs/text_input_window.h"
#include "game/ui/elements/text_flags.h"

namespace {

constexpr uint32_t kFieldPlainFlags = text_flag::kGap0;
constexpr uint32_t kFieldTextFlags = text_flag::kGap0 | text_flag::kTop | text_flag::kAlignLeft;
constexpr int32_t kFieldShiftKey = 16;
constexpr int32_t kFieldInset = 4;

// Compares whole values: kPlain, and also a sum of several kinds, ends in the default and accepts
// any input.
int32_t FieldInputMode(int32_t inputKind) {
  switch (inputKind) {
    case text_field_kind::kKana:
      return text_input_mode::kKana;
    case text_field_kind::kAlphanumeric:
      return text_input_mode::kAlphanumeric;
    case text_field_kind::kPassword:
      return text_input_mode::kPassword;
    default:
      return text_input_mode::kAny;
  }
}

}  // namespace

text_field_widget::text_field_widget(widget* parentWidget, int32_t px, int32_t py, int32_t w,
                                     int32_t h, int32_t maxLength, int32_t maxLines,
                                     int32_t inputKind, int32_t textColour)
    : widget(parentWidget, px, py, w, h, 1),
      max_length_(maxLength),
      max_lines_(maxLines),
      input_kind_(inputKind) {
  frame_ = new frame_widget(this, kFrameImage, 0, 0, w, h);
  // The frame takes no clicks: they belong to the field.
  frame_->state &= ~widget_state::kInput;
  // The inset applies on both sides, so a 100 x 30 field has a 92 x 22 label. Edit uses the same
  // inset, which lays the input window exactly over the label.
  label_ =
      new text_widget(this, "", kFieldInset, kFieldInset, w - 2 * kFieldInset, h - 2 * kFieldInset,
                      inputKind == text_field_kind::kPlain ? kFieldPlainFlags : kFieldTextFlags,
                      textColour, kNoLabelBackground, kNoLabelIcon);
}

text_field_widget::~text_field_widget() = default;

void text_field_widget::OnLButtonDown(const input_event& event) {
  // Blanks just the label; the stored text stays, and Edit hands it to the input window.
  label_->SetText("");
  // Each pass edits one field and moves to the one Edit returns, until that is null. Calling Edit
  // on f itself picks that field's own override. Fields linked in a ring can go round as long as
  // the continue flag is set.
  for (text_field_widget* f = this; f != nullptr;) f = f->Edit(f);
  widget::OnLButtonDown(event);
  SetPassEventsToParent(true);
  // Fired by the clicked field once the whole chain is done, also when no input window could be
  // made.
  edited(this);
}

void text_field_widget::SetPassEventsToParent(bool on) {
  frame_->SetPassEventsToParent(on);
  label_->SetPassEventsToParent(on);
  widget::SetPassEventsToParent(on);
}

void text_field_widget::SetClip(bool on) {
  frame_->SetClip(on);
  label_->SetClip(on);
  widget::SetClip(on);
}

// Everything is read from and written to the field argument, not this, so the two may differ.
text_field_widget* text_field_widget::Edit(text_field_widget* field) {
  if (field == nullptr) return nullptr;
  const CPoint at = field->GetAbsolutePosition();
  text_input_request request;
  request.x = at.x + kFieldInset;
  request.y = at.y + kFieldInset;
  request.width = field->width - 2 * kFieldInset;
  request.height = field->height - 2 * kFieldInset;
  request.max_length = field->max_length_;
  request.lines = field->max_lines_;
  request.text = field->text_;
  request.mode = FieldInputMode(field->input_kind_);
  // Held in the member while the modal window runs, so GetInputWindow can reach it during that
  // time.
  field->input_window_ = GetTextInputWindowFactory().CreateTextInputWindow(request);
  if (field->input_window_ == nullptr) {
    // The click blanked the label: show the unchanged text again.
    field->ShowText();
    return nullptr;
  }
  text_input_window& window = *field->input_window_;
  window.DoModal();
  // The result is stored however the window was left; the continue flag affects just the choice of
  // the next field.
  field->SetText(window.GetResultText());
  text_field_widget* next = nullptr;
  if (window.GetContinueFlag())
    next = IsKeyDownNow(kFieldShiftKey) ? field->prev_field : field->next_field;
  // The window is finalized if that has not happened yet, and then destroyed. Its text and flag
  // must be read before this, since the local reference dies with it.
  if (!window.IsFinalized()) window.Finalize();
  field->input_window_.reset();
  return next;
}

// Null counts as empty text. Fields of fewer than two lines keep the text as given, and neither
// case cuts it to the maximum length here.
void text_field_widget::SetText(const char* text) {
  text_ = text != nullptr ? text : "";
  ShowText();
  if (max_lines_ >= 2) WrapText();
}

void text_field_widget::ShowText() {
  // One star per byte; the stored text remains readable through GetText.
  if (input_kind_ == text_field_kind::kPassword)
    label_->SetText(std::string(text_.size(), '*'));
  else
    label_->SetText(text_);
}

std::string text_field_widget::WrapText() {
  // Also keeps the division below from dividing by zero.
  if (max_lines_ < 1) return std::string();
  // Game text is code page 1252: every byte is one character, so lines break by bytes. The
  // result holds the text and at most one break a line.
  const int32_t perLine = max_length_ / max_lines_;
  std::string wrapped;
  wrapped.reserve(text_.size() + size_t(max_lines_));
  int32_t onLine = 0;
  int32_t breaks = 0;
  for (const char c : text_) {
    // Old breaks are dropped, so wrapping a wrapped text again does not pile them up.
    if (c == '\n') continue;
    // The break is added when a further character arrives, so a text that exactly fills its lines
    // gets none at the end. With 20 bytes over 2 lines, each line takes 10, and character 11
    // causes the first break.
    if (onLine >= perLine) {
      wrapped += '\n';
      ++breaks;
      onLine = 0;
    }
    // In that example character 21 adds the second break and ends the loop: the rest is cut, and
    // that last break stays in the result.
    if (breaks == max_lines_) break;
    wrapped += c;
    ++onLine;
  }
  // The breaks become part of the stored text, so GetText returns them as well.
  text_ = wrapped;
  ShowText();
  return wrapped;
}
