// officer_notice_panel: the small sliding panel of the strategy command panels: an officer's
// portrait and a text of two lines (56 px high) or more (76 px), fading in and out.
#pragma once

#include <cstdint>

#include "game/ui/controls/transition_widget.h"

class CBushou;
class frame_widget;
class framed_text_widget;
class styled_picture_widget;

namespace widget_type {
inline constexpr int32_t kOfficerNoticePanel = 212;
}  // namespace widget_type

class officer_notice_panel : public transition_widget {
 public:
  static constexpr CPoint kDefaultPosition{154, 451};
  static constexpr int32_t kDefaultWidth = 486;
  static constexpr int32_t kHeight = 56;
  static constexpr int32_t kTallHeight = 76;

  // A screen position ((-1, -1): the default one); a width of 0 or less: the default width.
  officer_notice_panel(widget* parent, int32_t x, int32_t y, int32_t width);

  int32_t GetTypeId() const override { return widget_type::kOfficerNoticePanel; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kOfficerNoticePanel || transition_widget::IsKindOf(id);
  }
  // Makes the frame, the portrait and the label.
  void Initialize() override;
  int32_t DefaultDuration() const override { return default_duration_; }
  int32_t DefaultKind() const override { return transition_kind::kFadeIn; }

  void SetOfficer(const CBushou* officer);
  // The text with the officer; more than two lines make the panel 76 px high.
  void SetMessage(const CBushou* officer, const char* text, int32_t lineCount);
  void SetText(const char* text);
  void Show();
  // Show, unless the tutorial runs or no officer was set.
  void ShowIfIdle();
  void Hide();
  // A screen point becomes the position and the home.
  virtual void MoveTo(CPoint point);
  using widget::MoveTo;

  bool HasOfficer() const { return has_officer_ != 0; }
  framed_text_widget* GetLabel() const { return label_; }
  styled_picture_widget* GetPortrait() const { return portrait_; }
  frame_widget* GetFrame() const { return frame_; }

 private:
  void MakeParts();

  framed_text_widget* label_ = nullptr;
  styled_picture_widget* portrait_ = nullptr;
  int32_t default_duration_ = 0;
  int32_t has_officer_ = 0;
  frame_widget* frame_ = nullptr;
};

// The name the command panels use.
using CCommandInfoPanel = officer_notice_panel;
