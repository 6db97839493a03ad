// CBushouEditInputCtrl.
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"

#include <algorithm>
#include <cstdlib>

#include "game/save/edit_bushou_checks.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/dialogs/text_input_window.h"

namespace {

// The label's colour in each of the button's states, and its lift in the frame.
constexpr state_image_ids kEditInputLabelColours = {0, 0, 20, 20, 0, 0};
constexpr CPoint kEditInputLabelOffset{0, -2};
constexpr int32_t kEditInputShiftKey = 16;
constexpr int32_t kEditInputLineHeight = 22;
constexpr int32_t kEditInputLastMode = 3;

// A length of 5 stays 5, while 0 or 20 becomes 12.
int32_t NameEntryLength(int32_t length) {
  return length >= 1 && length <= CBushouEditInputCtrl::kMaxLength
             ? length
             : CBushouEditInputCtrl::kMaxLength;
}

}  // namespace

CBushouEditInputCtrl::CBushouEditInputCtrl(widget* parent, int32_t x, int32_t y, int32_t width,
                                           int32_t height, const char* text, int32_t maxLength)
    : CBushouEditInputCtrl(parent, x, y, width, height, 0, 0, NameEntryLength(maxLength), 1, text,
                           edit_value::kText, text_input_mode::kAny, kDefaultTextSize, false) {}

// The clamps here serve RunEntry: a length of at least 1 can be cast to size_t without wrapping,
// and at least one line keeps the entry height positive. An input mode outside 0..3, such as 7,
// becomes kAny.
CBushouEditInputCtrl::CBushouEditInputCtrl(widget* parent, int32_t x, int32_t y, int32_t width,
                                           int32_t height, int32_t padX, int32_t padY,
                                           int32_t maxLength, int32_t lines, const char* text,
                                           int32_t valueKind, int32_t inputMode, int32_t,
                                           bool required)
    : widget(parent, x, y, width, height, 1),
      max_length_(std::max(maxLength, 1)),
      lines_(std::max(lines, 1)),
      pad_x_(std::abs(padX)),
      pad_y_(std::abs(padY)),
      input_mode_(inputMode >= 0 && inputMode <= kEditInputLastMode ? inputMode
                                                                    : text_input_mode::kAny),
      value_kind_(valueKind),
      required_(required) {
  const button_record frame = {kFrameImages[0], kFrameImages[1], kFrameImages[2],
                               kFrameImages[3], kFrameImages[3], nullptr};
  button_ = CreateFrameImageButton(this, frame, {0, 0, width, height});
  button_->SetTextColours(kEditInputLabelColours);
  button_->SetTextOffset(kEditInputLabelOffset);
  // The whole box answers, the transparent edges of its pictures too.
  button_->state |= widget_state::kRectangleHit;
  button_->sig_click.Connect([this](widget*) { OpenEntry(); });
  // Comes after the button is made, because SetText writes to the button as well as to text_.
  SetText(text);
}

// Only kKana mode looks at the characters; the other modes take any text once the required check
// has passed.
bool CBushouEditInputCtrl::IsAcceptable(const std::string& text) const {
  if (required_ && text.empty()) return false;
  if (input_mode_ != text_input_mode::kKana) return true;
  return IsAllowedText(text);
}

// The bounds are 0 and 100 until SetRange replaces them.
std::string CBushouEditInputCtrl::FormatValue(const std::string& text) const {
  return FormatEditValue(text, value_kind_, low_, high_);
}

bool CBushouEditInputCtrl::RunEntry(bool& tabbed) {
  tabbed = false;
  const CPoint at = GetAbsolutePosition();
  text_input_request request;
  request.x = at.x + pad_x_;
  request.y = at.y + pad_y_;
  // The inset is taken off both sides: a box 100 wide with an inset of 5 gives an entry 90 wide.
  // Two lines give a height of 2 * 22 - 4 = 40.
  request.width = width - 2 * pad_x_;
  request.height = lines_ * kEditInputLineHeight - 4;
  request.max_length = max_length_;
  request.lines = lines_;
  request.text = text_;
  request.mode = input_mode_;
  std::unique_ptr<text_input_window> window =
      GetTextInputWindowFactory().CreateTextInputWindow(request);
  // Returns before edited fires, so without a window the text, the changed flag and the listeners
  // are left alone.
  if (window == nullptr) return false;
  window->DoModal();
  // The limit counts bytes of the std::string; substr stops at the end of a shorter text, which
  // passes whole.
  const std::string typed =
      window->GetResultText().substr(0, static_cast<std::size_t>(max_length_));
  // The result text and the Tab flag are both read before the window is finalized.
  tabbed = window->GetContinueFlag();
  if (!window->IsFinalized()) window->Finalize();
  // A refused entry keeps the old text and leaves changed_ as it was, yet edited still fires
  // below. An accepted one sets changed_ even when the text comes out the same.
  if (IsAcceptable(typed)) {
    SetText(FormatValue(typed).c_str());
    changed_ = true;
  }
  edited(this);
  return true;
}

bool CBushouEditInputCtrl::OpenEntry() {
  if (!enabled_) return false;
  bool tabbed = false;
  if (!RunEntry(tabbed)) return false;
  CBushouEditInputCtrl* current = this;
  // Each RunEntry rewrites tabbed, so the walk goes on only while the latest entry was left with
  // Tab. Both links must be set on the current box; one that lacks either ends the walk.
  while (tabbed && current->next_ != nullptr && current->prev_ != nullptr) {
    // Shift is read after the entry has closed, at the moment of the step, and picks the
    // direction.
    CBushouEditInputCtrl* target =
        IsKeyDownNow(kEditInputShiftKey) ? current->prev_ : current->next_;
    current->button_->ShowNormalLook();
    target->button_->ShowHoverLook();
    GetUiHost().PlaySe(kWalkSound, 0, 3);
    const bool opened = target->RunEntry(tabbed);
    current = target;
    if (!opened) break;
  }
  // The last box reached still has the hover look that the loop gave it.
  if (current != this) current->button_->ShowNormalLook();
  if (lines_ > 1) RefreshText();
  return true;
}

void CBushouEditInputCtrl::SetText(const char* text) {
  // Null counts as empty text. RefreshText passes text_'s own buffer, which std::string assignment
  // allows.
  text_ = text != nullptr ? text : "";
  button_->SetText(text_.c_str());
}

// Nothing sets enabled_ back to true, so OpenEntry refuses from here on, even if SetEnabled(true)
// lights the button again.
void CBushouEditInputCtrl::Disable() {
  enabled_ = false;
  button_->SetEnabled(false);
}

// Changes the button alone and leaves enabled_ as it is; a direct call of OpenEntry depends on
// enabled_, not on this.
void CBushouEditInputCtrl::SetEnabled(bool on) { button_->SetEnabled(on); }
