// CBushouEditInputCtrl.
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"

#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/dialogs/text_input_window.h"

namespace {

// The label's colour in each of the button's states, and its lift in the frame.
constexpr state_image_ids kEditInputLabelColours = {0, 0, 20, 20, 0, 0};
constexpr CPoint kEditInputLabelOffset{0, -2};

int32_t EditInputLength(int32_t length) {
  return length >= 1 && length <= CBushouEditInputCtrl::kMaxLength
             ? length
             : CBushouEditInputCtrl::kMaxLength;
}

}  // namespace

CBushouEditInputCtrl::CBushouEditInputCtrl(widget* parent, int32_t x, int32_t y, int32_t width,
                                           int32_t height, const char* text, int32_t maxLength)
    : widget(parent, x, y, width, height, 1), max_length_(EditInputLength(maxLength)) {
  const button_record frame = {kFrameImages[0], kFrameImages[1], kFrameImages[2],
                               kFrameImages[3], kFrameImages[3], nullptr};
  button_ = CreateFrameImageButton(this, frame, {0, 0, width, height});
  button_->SetTextColours(kEditInputLabelColours);
  button_->SetTextOffset(kEditInputLabelOffset);
  // The whole box answers, the transparent edges of its pictures too.
  button_->state |= widget_state::kRectangleHit;
  button_->sig_click.Connect([this](widget*) { OpenEntry(); });
  SetText(text);
}

bool CBushouEditInputCtrl::OpenEntry() {
  const CPoint at = GetAbsolutePosition();
  text_input_request request;
  request.x = at.x;
  request.y = at.y;
  request.width = width;
  request.height = height;
  request.max_length = max_length_;
  request.lines = 1;
  request.text = text_;
  request.mode = text_input_mode::kAny;
  std::unique_ptr<text_input_window> window =
      GetTextInputWindowFactory().CreateTextInputWindow(request);
  if (window == nullptr) return false;
  window->DoModal();
  const std::string typed = window->GetResultText();
  if (!window->IsFinalized()) window->Finalize();
  SetText(typed.substr(0, static_cast<std::size_t>(max_length_)).c_str());
  edited(this);
  return true;
}

void CBushouEditInputCtrl::SetText(const char* text) {
  text_ = text != nullptr ? text : "";
  button_->SetText(text_.c_str());
}

void CBushouEditInputCtrl::SetEnabled(bool on) { button_->SetEnabled(on); }
