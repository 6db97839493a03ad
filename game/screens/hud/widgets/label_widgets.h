// The small label widgets of the command panels, dialogs and trays:
//  - IconRowWidget: a row of up to ten copies of one picture that shows a count;
//  - IconTextLabel: a text with an optional 18 px icon, centred together, or the icon just
//    left of a right-aligned text or officer name;
//  - FramedTextRow: a caption and a value over a three-part frame.
// IconTextLabel and FramedTextRow share the operations on their second element (the label's
// text, the row's value).
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/core/widget.h"

class CBushou;
class draw_element;
class image_element;
class part_widget;
class picture_widget;
class text_element;

namespace widget_type {
inline constexpr int32_t kIconTextLabel = 37;
}  // namespace widget_type

// What IconTextLabel and FramedTextRow share: a part widget whose part 1 is the text the
// operations act on and whose part 2 (the icon, the value) can be moved.
class CLabelPartsWidget : public widget {
 public:
  // Word-wrapped to the text's box width while wrapping is on.
  void SetLabelText(const char* text);
  void SetLabelTextStyle(int32_t style);
  // Moves part 2 to a point inside the widget.
  void MovePart2(int32_t px, int32_t py);
  // A further element; its part index, -1 without a part widget.
  int32_t AddLabelPart(draw_element* element, int32_t px, int32_t py);
  part_widget* Parts() const { return parts_; }
  text_element* LabelText() const { return text_; }

 protected:
  CLabelPartsWidget(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h);

  part_widget* parts_ = nullptr;
  text_element* text_ = nullptr;
  bool wrap_ = false;
};

class IconRowWidget : public widget {
 public:
  static constexpr int32_t kMaxIcons = 10;

  IconRowWidget(widget* parent, int32_t imageId, int32_t x, int32_t y, int32_t spacing);
  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || widget::IsKindOf(id); }
  // Ten pictures of the picture's size under the parent, spacing apart, hidden.
  void Initialize() override;
  // Pictures 0..n-1 shown, the others hidden (nothing for the count shown now).
  void SetCount(int32_t n);
  int32_t Count() const { return count_; }
  picture_widget* Icon(int32_t index) const;

 private:
  int32_t imageId_;
  int32_t spacing_;
  int32_t count_ = 0;
  std::array<picture_widget*, kMaxIcons> icons_{};
};

class IconTextLabel : public CLabelPartsWidget {
 public:
  static constexpr int32_t kIconSize = 18;
  static constexpr int32_t kIconGap = 20;

  // noIcon: the text alone, over the whole width.
  IconTextLabel(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h, int32_t style,
                int32_t icon, const char* text, bool noIcon);
  int32_t GetTypeId() const override { return widget_type::kIconTextLabel; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kIconTextLabel || widget::IsKindOf(id);
  }

  // The icon and the text centred together in the width; the icon vertically centred or at
  // the top. Without an icon the text is centred.
  void LayoutIconAndText(bool centred);
  // The text right-aligned and the icon 18 px left of where the officer's longer name part
  // (or the label's own text) starts.
  void AlignIconToName(const CBushou* officer);
  // The text right-aligned, the icon 22 px left of it.
  void AlignIconToText();
  // On: the text takes the label's whole height (two lines in a 40 px row) and wraps at its
  // box width; off: one line of 18 px, vertically centred.
  void SetWrap(bool wrap);
  bool Wraps() const { return wrap_; }
  // The icon's picture, 18 x 18.
  void SetIcon(int32_t imageId);
  void ShowIcon(bool show);
  void SetTextFlags(uint32_t flags);
  // Right-aligned and centred bits instead of the left one.
  void SwitchTextFlags();

  bool HasIcon() const { return icon_ != nullptr; }
  // Where the icon and the text stand inside the label.
  CPoint IconOffset() const;
  CPoint TextOffset() const;

 private:
  int32_t MeasuredTextWidth() const;

  image_element* icon_ = nullptr;
};

// The layout of a framed row: caption and value x, their widths, the caption, the value's
// text flags and whether the frame is hidden.
struct FramedTextRowLayout {
  int32_t captionX;
  int32_t valueX;
  int32_t captionWidth;
  int32_t valueWidth;
  const char* caption;
  uint32_t valueFlags;
  int32_t hideFrame;
};

class FramedTextRow : public CLabelPartsWidget {
 public:
  FramedTextRow(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h,
                const FramedTextRowLayout& layout);
  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || widget::IsKindOf(id); }
  text_element* Caption() const { return caption_; }

 private:
  text_element* caption_ = nullptr;
};
