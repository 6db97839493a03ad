// CSnsCommentCtrl: the photo mode's multi-line text view (the comment, and the first-use
// notice's body): the text wrapped to the view's width and spread over a fixed set of line
// labels, one more than the height holds so that a scrolled view stays filled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/ui/core/widget.h"

class text_widget;

namespace sns_comment {
// Room at the right for the scroll bar.
inline constexpr std::int32_t kScrollBarWidth = 18;
inline constexpr std::int32_t kLabelHeight = 18;
inline constexpr std::int32_t kFontSize = 18;
inline constexpr std::int32_t kTextColour = 15;
inline constexpr std::int32_t kShadowColour = 37;
}  // namespace sns_comment

class CSnsCommentCtrl : public widget {
 public:
  // The widget is textWidth + rightMargin + 18 wide.
  CSnsCommentCtrl(widget* parent, std::int32_t x, std::int32_t y, std::int32_t textWidth,
                  std::int32_t height, std::int32_t rightMargin, std::int32_t lineHeight,
                  bool hasScrollBar);

  void Initialize() override;

  // Replaces the text and lays it out again.
  void SetText(std::string text);
  const std::string& GetText() const { return text_; }
  // Wraps the text and fills the line labels from the first visible line.
  void Layout();
  // The scroll bar's position in pixels.
  void ScrollTo(std::int32_t offset);

  std::int32_t GetLineCount() const { return std::int32_t(lines_.size()); }
  std::int32_t GetLabelCount() const { return std::int32_t(labels_.size()); }
  text_widget* GetLabel(std::int32_t index) const { return labels_[std::size_t(index)]; }
  std::int32_t GetLineHeight() const { return line_height_; }
  bool HasScrollBar() const { return has_scroll_bar_; }

 private:
  std::int32_t TextWidth() const { return width - right_margin_ - sns_comment::kScrollBarWidth; }

  std::string text_;
  std::vector<std::string> lines_;
  std::vector<text_widget*> labels_;
  bool has_scroll_bar_;
  std::int32_t line_height_;
  std::int32_t first_line_ = 0;
  std::int32_t scroll_offset_ = 0;
  std::int32_t right_margin_;
};

class image_button;

namespace sns_comment {
inline constexpr std::int32_t kPanelWidth = 468;
inline constexpr std::int32_t kPanelHeight = 236;
// The comment as the text input takes it.
inline constexpr std::int32_t kMaxCommentBytes = 200;
inline constexpr std::int32_t kMaxCommentLines = 5;
}  // namespace sns_comment

// CSnsCommentWidget: the photo mode's comment panel, a framed title over a large button that
// shows the comment and opens the text input on a click.
class CSnsCommentWidget : public widget {
 public:
  CSnsCommentWidget(widget* parent, std::int32_t x, std::int32_t y);

  void Initialize() override;
  // The text input over the panel, from the current comment; the entered text is taken,
  // also when the input was cancelled (the input decides what it returns).
  virtual void EditComment();

  void SetTitle(const std::string& title);
  const std::string& GetTitle() const { return title_; }
  CSnsCommentCtrl* GetCommentView() const { return view_; }
  image_button* GetEntryButton() const { return entry_; }

 private:
  std::string title_;
  text_widget* title_label_ = nullptr;
  image_button* entry_ = nullptr;
  CSnsCommentCtrl* view_ = nullptr;
};
