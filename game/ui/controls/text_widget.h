// Labels: text_widget, a zero-sized widget without the input bit (clicks reach what lies
// beneath) that carries a text element and optionally an icon, a background rectangle,
// further icons and one further element; framed_text_widget adds one of the 140 text styles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/ui/core/widget.h"
#include "game/ui/elements/text_element.h"

class shape_element;

namespace widget_type {
inline constexpr int32_t kTextWidget = 3;
inline constexpr int32_t kFramedTextWidget = 4;
}  // namespace widget_type

// Background colour 37: no background; icon id -1: no icon.
inline constexpr int32_t kNoLabelBackground = 37;
inline constexpr int32_t kNoLabelIcon = -1;

class text_widget : public widget {
 public:
  // A text box of the given size at (x, y) relative to the parent.
  text_widget(widget* parent, const char* text, int32_t x, int32_t y, int32_t boxWidth,
              int32_t boxHeight, uint32_t flags, int32_t colour, int32_t background,
              int32_t iconId);
  // A box of the text's measured size for the flags.
  text_widget(widget* parent, const char* text, int32_t x, int32_t y, uint32_t flags,
              int32_t colour, int32_t background, int32_t iconId);
  text_widget(widget* parent, const std::string& text, int32_t x, int32_t y, int32_t boxWidth,
              int32_t boxHeight, uint32_t flags, int32_t colour, int32_t background,
              int32_t iconId);
  text_widget(widget* parent, const std::string& text, int32_t x, int32_t y, uint32_t flags,
              int32_t colour, int32_t background, int32_t iconId);
  ~text_widget() override;

  int32_t GetTypeId() const override { return widget_type::kTextWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kTextWidget || widget::IsKindOf(id);
  }
  // Places and lays out the elements when the label was updated or moved.
  void PostUpdate() override;
  void Draw() override;
  void MoveBy(CPoint delta, bool moveSelf) override;
  void SetAlpha(int32_t alpha) override;

  void SetText(const char* text);
  void SetText(const std::string& text) { SetText(text.c_str()); }
  // The text, "" without a text element.
  const char* GetText() const;
  void SetTextFlags(uint32_t flags);
  // 1 without a text element.
  uint32_t GetTextFlags() const;
  void SetTextColour(int32_t paletteId);
  // Places the text element at (left, top) with a box of the rectangle's size.
  void SetTextRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

  // Replaces the icon by one of the image at the label's screen position plus the offset
  // (with id -1 only removes it); with a text rectangle the text moves there (SetTextRect).
  void SetIcon(int32_t imageId, const CPoint* offset, const CRect* textRect);
  // As SetIcon, but appends a further icon; the new element, null for id -1.
  draw_element* AddIcon(int32_t imageId, const CPoint* offset, const CRect* textRect);
  void ClearIcons() { extra_icons_.clear(); }
  draw_element* GetIcon() const { return icon_elem_.get(); }
  size_t GetExtraIconCount() const { return extra_icons_.size(); }

  text_element* GetTextElement() const { return text_elem_.get(); }
  shape_element* GetBackground() const { return back_rect_.get(); }
  // The further element, null unless its owner fills it; owned from then on.
  void SetExtraElement(std::unique_ptr<draw_element> element);
  draw_element* GetExtraElement() const { return extra_elem_.get(); }

 protected:
  // The clip the elements are laid out with: the parents' gathered clip when the widget
  // clips to its parents, else the toolkit's clip rectangle.
  CRect LabelClip() const;

  std::unique_ptr<text_element> text_elem_;
  std::unique_ptr<draw_element> icon_elem_;
  std::unique_ptr<shape_element> back_rect_;
  std::vector<std::unique_ptr<draw_element>> extra_icons_;
  std::unique_ptr<draw_element> extra_elem_;
};

// Sets the label's text in the largest of the interface's font sizes, up to `largest`, at
// which it fits the label's width, so that a long text keeps to its plate instead of running
// over the next one; a text too wide even at the smallest size takes the smallest.
void SetFittingText(text_widget& label, const char* text, int32_t largest = 18);
// The same for a label two lines high: a text too wide for one line even at the smallest size
// is broken at a space into two lines that fit the label, at the largest size they fit in.
void SetFittingTextOnTwoLines(text_widget& label, const char* text, int32_t largest = 18);

class framed_text_widget : public text_widget {
 public:
  // Explicit colours: no style (-1).
  framed_text_widget(widget* parent, const char* text, int32_t x, int32_t y, int32_t boxWidth,
                     int32_t boxHeight, uint32_t flags, int32_t colour, int32_t background,
                     int32_t iconId);
  // Colour 15, no background, then the style.
  framed_text_widget(widget* parent, const char* text, int32_t x, int32_t y, int32_t boxWidth,
                     int32_t boxHeight, uint32_t flags, int32_t style, int32_t iconId);

  int32_t GetTypeId() const override { return widget_type::kFramedTextWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kFramedTextWidget || text_widget::IsKindOf(id);
  }

  // Styles 0..139 are stored and applied; other values change nothing.
  void SetTextStyle(int32_t style);
  int32_t GetTextStyle() const { return style_; }

 private:
  int32_t style_ = -1;
};
