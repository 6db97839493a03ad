// The caption-and-value row.
#include "game/ui/shared/info_row_widget.h"

#include <string>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"

namespace {

// The labels: the caption centred in text style 12, the value in the row's style; a label's
// box lies 2 pixels below the row's top, the value's 8 pixels inside its frame on each side.
// Each text takes the largest size up to the usual one at which it keeps to its plate; a
// double-height row's value goes on two lines when one is too narrow.
constexpr uint32_t kInfoCaptionFlags = 12;
constexpr int32_t kInfoCaptionStyle = 12;
constexpr uint32_t kInfoValueFlags = 0;
constexpr int32_t kInfoLabelTop = 2;
constexpr int32_t kInfoValueInset = 8;
constexpr int32_t kInfoCaptionShift = 8;

// A label's text at the size that keeps it on its plate, on two lines in a double-height row
// when one is too narrow; a null text as the label takes it.
void SetRowText(text_widget& label, const char* text, bool tall) {
  if (text == nullptr)
    label.SetText(text);
  else if (tall)
    SetFittingTextOnTwoLines(label, text);
  else
    SetFittingText(label, text);
}

}  // namespace

CInfoRowWidget::CInfoRowWidget(widget* parentWidget, const info_row_layout& layout)
    : widget(parentWidget, layout.x, layout.y, layout.captionWidth + layout.valueWidth, kHeight, 1),
      layout_(layout) {}

void CInfoRowWidget::Initialize() {
  if (caption_frame_ == nullptr) {
    const bool tall = layout_.doubleHeight != 0;
    const int32_t h = tall ? 2 * kHeight : kHeight;
    const int32_t th = tall ? 36 : 18;
    const bool valued = layout_.hasValue != 0;
    const int32_t captionBar = valued ? kCaptionBar : kCaptionOnlyBar;
    caption_frame_ = CreateBarFrameWidget(this, captionBar, captionBar + 1, captionBar + 2, true,
                                          {0, 0, layout_.captionWidth, h});
    caption_frame_->SetPassEventsToParent(true);
    if (valued) {
      value_frame_ = CreateBarFrameWidget(this, kValueBar, kValueBar + 1, kValueBar + 2, true,
                                          {layout_.captionWidth, 0, layout_.valueWidth, h});
      value_frame_->SetPassEventsToParent(true);
    }
    caption_label_ =
        CreateTextLabel(this, {layout_.captionText, kInfoCaptionFlags, kInfoCaptionStyle},
                        {0, kInfoLabelTop, layout_.captionWidth, th});
    SetRowText(*caption_label_, layout_.captionText, false);
    if (valued)
      value_label_ = CreateTextLabel(this, {"", kInfoValueFlags, layout_.valueStyle},
                                     {layout_.captionWidth + kInfoValueInset, kInfoLabelTop,
                                      layout_.valueWidth - 2 * kInfoValueInset, th});
    widget::Initialize();
    // Drawn double height, the caption bar's pieces scale to its thickness.
    if (tall && caption_frame_->GetElement() != nullptr) {
      bar_element& bar = *caption_frame_->GetElement();
      bar.SetBarFlags(bar.GetBarFlags() | bar_element::kScaleToThickness);
      bar.Layout(nullptr);
    }
    return;
  }
  widget::Initialize();
}

void CInfoRowWidget::SetValueText(const char* text) {
  if (layout_.hasValue != 0 && value_label_ != nullptr)
    SetRowText(*value_label_, text, layout_.doubleHeight != 0);
}

void CInfoRowWidget::SetValueNumber(int32_t n) { SetValueText(std::to_string(n).c_str()); }

void CInfoRowWidget::SetValueStyle(int32_t style) {
  if (layout_.hasValue != 0 && value_label_ != nullptr) value_label_->SetTextStyle(style);
}

void CInfoRowWidget::SetCaptionText(const char* text) {
  if (caption_label_ != nullptr) SetRowText(*caption_label_, text, false);
}

void CInfoRowWidget::SetCaptionTextFlags(uint32_t flags) {
  if (caption_label_ == nullptr) return;
  caption_label_->SetTextFlags(flags);
  caption_label_->MoveTo(caption_label_->x + kInfoCaptionShift, caption_label_->y);
  caption_label_->state |= widget_state::kLayoutPending;
}
