/*
 * Shows the wrapped comment text and lets the player edit it. The view keeps the whole text and a
 * fixed row of labels; a new text or scroll offset runs Layout, which wraps again and refills the
 * labels. The panel puts that view inside its button, so a click there opens the modal text input
 * and the result goes back through SetText. Both widgets create their children in Initialize,
 * which has to run before the text can be edited.
 */
#include "game/screens/photo/sns_comment_ctrl.h"

#include <algorithm>
#include <memory>

#include "game/resource/wrap_text.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/text_input_window.h"

// The line height is kept at 1 or more because Initialize, Layout and ScrollTo divide by it.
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
  // For the panel's view, 116 high with lines of 24, this gives 114 / 24 + 2 = 6 labels.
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
    // Labels past the last line are emptied, or they would keep the words of a longer text.
    label->SetText(line < lines_.size() ? lines_[line] : std::string());
  }
}

void CSnsCommentCtrl::ScrollTo(std::int32_t offset) {
  // A negative offset counts as 0; there is no upper limit, and past the end the labels are blank.
  scroll_offset_ = std::max(0, offset);
  first_line_ = scroll_offset_ / line_height_;
  Layout();
}

namespace {

constexpr std::int32_t kCommentFrame = 30177;
constexpr std::int32_t kCommentRule = 30127;
constexpr state_image_ids kCommentEntryImages = {31329, 31339, 31349, 31359, -1, -1};
// The text input over the panel's entry.
text_input_request CommentInputRequest(const std::string& text) {
  text_input_request request;
  // The panel stands at (52, 120), its entry at (24, 46) and the view at (10, 6), which add up to
  // (86, 172).
  request.x = 86;
  request.y = 172;
  request.width = 400;
  request.height = 106;
  request.max_length = sns_comment::kMaxCommentBytes;
  request.lines = sns_comment::kMaxCommentLines;
  request.text = text;
  request.mode = text_input_mode::kAny;
  return request;
}

}  // namespace

CSnsCommentWidget::CSnsCommentWidget(widget* parent, std::int32_t x, std::int32_t y)
    : widget(parent, x, y, sns_comment::kPanelWidth, sns_comment::kPanelHeight, 1) {}

void CSnsCommentWidget::Initialize() {
  auto* frame = new frame_widget(this, kCommentFrame, 0, 0, width, height);
  frame->SetPassEventsToParent(true);
  entry_ = new image_button(this, "", 24, 46, 420, 132, kCommentEntryImages, 0, 0);
  entry_->sig_click.Connect([this](widget*) { EditComment(); });
  title_label_ = new text_widget(this, title_, 34, 8, 400, 20, 0, sns_comment::kTextColour, -1, -1);
  new picture_widget(this, kCommentRule, 14, 32, 440, 2, nullptr);
  view_ = new CSnsCommentCtrl(entry_, 10, 6, 400, 116, 2, 24, false);
  widget::Initialize();
}

void CSnsCommentWidget::SetTitle(const std::string& title) {
  // Kept as well as shown, so a title set before Initialize is picked up when the label is made.
  title_ = title;
  if (title_label_ != nullptr) title_label_->SetText(title_);
}

void CSnsCommentWidget::EditComment() {
  std::unique_ptr<text_input_window> input =
      GetTextInputWindowFactory().CreateTextInputWindow(CommentInputRequest(view_->GetText()));
  // Without an input window the comment stays as it was, and the map has not been locked yet.
  if (input == nullptr) return;
  // The map takes no input while the text input is open.
  LockMapInput();
  input->DoModal();
  UnlockMapInput();
  // The result is read before the window is finalized below.
  view_->SetText(input->GetResultText());
  if (!input->IsFinalized()) input->Finalize();
}
