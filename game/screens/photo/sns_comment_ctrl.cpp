#include "game/screens/photo/sns_comment_ctrl.h"

#include <algorithm>

#include "game/resource/wrap_text.h"
#include "game/ui/controls/text_widget.h"

CSnsCommentCtrl::CSnsCommentCtrl(widget* parent, std::int32_t x, std::int32_t y,
                                 std::int32_t textWidth, std::int32_t height,
                                 std::int32_t rightMargin, std::int32_t lineHeight,
                                 bool hasScrollBar)
    : widget(parent, x, y, textWidth + rightMargin + sns_comment::kScrollBarWidth, height, 1),
      has_scroll_bar_(hasScrollBar),
      line_height_(std::max(1, lineHeight)),
      right_margin_(rightMargin) {}

void CSnsCommentCtrl::Initialize() {
  SetPassEventsToParent(true);
  const std::int32_t count = (height - 2) / line_height_ + 2;
  for (std::int32_t i = 0; i < count; ++i) {
    auto* label =
        new text_widget(this, "", 0, i * line_height_, TextWidth(), sns_comment::kLabelHeight, 0,
                        sns_comment::kTextColour, sns_comment::kShadowColour, -1);
    label->SetPassEventsToParent(true);
    labels_.push_back(label);
  }
  widget::Initialize();
  Layout();
}

void CSnsCommentCtrl::SetText(std::string text) {
  text_ = std::move(text);
  Layout();
}

void CSnsCommentCtrl::Layout() {
  lines_.clear();
  std::string wrapped;
  WrapText(text_.c_str(), wrapped, TextWidth(), &lines_, true, sns_comment::kFontSize);
  const std::int32_t shift = scroll_offset_ % line_height_;
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    text_widget* label = labels_[i];
    label->MoveTo(label->x, std::int32_t(i) * line_height_ - shift);
    const std::size_t line = i + std::size_t(first_line_);
    label->SetText(line < lines_.size() ? lines_[line] : std::string());
  }
}

void CSnsCommentCtrl::ScrollTo(std::int32_t offset) {
  scroll_offset_ = std::max(0, offset);
  first_line_ = scroll_offset_ / line_height_;
  Layout();
}
