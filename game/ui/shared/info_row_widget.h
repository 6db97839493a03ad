// CInfoRowWidget: the one-line row of a caption beside a value ("Soldiers" | 12,000) that the
// detail panels, command pages and dialogs build from static tables of layout records and then
// only give new value texts. Two bar frames (caption and value) with a label on each; the row
// is 24 pixels high, its frames twice that when drawn double height. It has no behaviour of its
// own: its owners pass its events to them.
#pragma once

#include <cstdint>

#include "game/ui/core/widget.h"

class bar_frame_widget;
class framed_text_widget;

namespace widget_type {
inline constexpr int32_t kInfoRowWidget = 401;
}  // namespace widget_type

// The layout record of a row, as the screens' tables hold it.
struct info_row_layout {
  int32_t x = 0;
  int32_t y = 0;
  int32_t captionWidth = 0;
  const char* captionText = nullptr;  // tables hold null until a start-up step fills it
  int32_t valueWidth = 0;
  int32_t valueStyle = 0;  // one of the 140 text styles
  int32_t hasValue = 0;
  int32_t doubleHeight = 0;
};

class CInfoRowWidget : public widget {
 public:
  static constexpr int32_t kHeight = 24;
  // The bar pictures (start of three) of a caption alone, and of a caption and its value.
  static constexpr int32_t kCaptionOnlyBar = 29074;
  static constexpr int32_t kCaptionBar = 29077;
  static constexpr int32_t kValueBar = 29080;

  CInfoRowWidget(widget* parent, const info_row_layout& layout);

  int32_t GetTypeId() const override { return widget_type::kInfoRowWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kInfoRowWidget || widget::IsKindOf(id);
  }
  // Builds the frames and the labels, then initializes them.
  void Initialize() override;

  // The value's text, number ("%d") and text style; nothing for a row without a value part.
  void SetValueText(const char* text);
  void SetValueNumber(int32_t n);
  void SetValueStyle(int32_t style);
  void SetCaptionText(const char* text);
  // The caption's text flags; the caption moves 8 pixels to the right at every call.
  void SetCaptionTextFlags(uint32_t flags);

  const info_row_layout& GetLayout() const { return layout_; }
  bar_frame_widget* GetCaptionFrame() const { return caption_frame_; }
  bar_frame_widget* GetValueFrame() const { return value_frame_; }
  framed_text_widget* GetCaptionLabel() const { return caption_label_; }
  framed_text_widget* GetValueLabel() const { return value_label_; }

 private:
  bar_frame_widget* caption_frame_ = nullptr;
  bar_frame_widget* value_frame_ = nullptr;
  framed_text_widget* caption_label_ = nullptr;
  framed_text_widget* value_label_ = nullptr;
  info_row_layout layout_;
};

// The caption-and-value bar of the HUD's panels: the same row.
using CCaptionValueLabel = CInfoRowWidget;
