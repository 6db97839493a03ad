// scrollbar: the toolkit's vertical scroll bar. An arrow button at each end, a track between
// them and a thumb whose length shows the visible share of a range (minimum, maximum, page) and
// whose offset shows the position. The position moves on arrow clicks and their auto-repeat,
// on presses into the track (a page at a time, repeating toward the pointer), on thumb drags
// and on the mouse wheel; every change fires sig_changed, then cb_changed.
#pragma once

#include <cstdint>

#include "game/ui/core/widget.h"
#include "game/ui/core/widget_signal.h"

class bar_frame_widget;
class image_button;

namespace widget_type {
inline constexpr int32_t kScrollbar = 17;
}  // namespace widget_type

// Bits of scrollbar::bar_flags.
namespace scrollbar_flags {
inline constexpr uint32_t kVertical = 0x1;
inline constexpr uint32_t kHorizontal = 0x2;
}  // namespace scrollbar_flags

// The parts of the bar a press or a repeat acts on.
namespace scrollbar_part {
inline constexpr int32_t kLineUp = 0;
inline constexpr int32_t kLineDown = 1;
inline constexpr int32_t kPageUp = 2;
inline constexpr int32_t kPageDown = 3;
inline constexpr int32_t kThumb = 4;
}  // namespace scrollbar_part

// The bar's fixed geometry: 18 px wide, 18 px arrows, the track 20 px in from each end and the
// thumb's travel 21 px in from each end.
inline constexpr int32_t kScrollbarWidth = 18;
inline constexpr int32_t kScrollbarArrowSize = 18;
inline constexpr int32_t kScrollbarTrackInset = 20;
inline constexpr int32_t kScrollbarTravelInset = 21;
inline constexpr int32_t kScrollbarMinThumb = 16;
// The sound of an arrow press.
inline constexpr int32_t kScrollbarArrowSound = 61;

class scrollbar : public widget {
 public:
  // The widget set-up at (x, y), 0 x 0, with input; Create builds the parts.
  scrollbar(widget* parent, int32_t x, int32_t y);
  ~scrollbar() override;

  // Builds the vertical bar of the given length at the position (not clamped) in min..max;
  // page, line and page steps keep their values, so owners follow with SetRange.
  bool Create(int32_t length, int32_t position, int32_t min, int32_t max);
  // A negative extent makes the extent equal max. The page is cut to max - min and becomes
  // the page step; the position is clamped into the new range (firing the signals if it moves).
  void SetRange(int32_t min, int32_t max, int32_t page, int32_t extent = -1);
  // Clamps and stores like SetScrollPos without a signal or callback: owners follow a scroll
  // they made themselves.
  void SetScrollPosQuiet(int32_t position);
  // Resizes the bar, its track and moves the down arrow for a new length.
  void SetLength(int32_t length);
  void SetScrollable(bool on);
  bool IsScrollable() const { return scrollable_ != 0; }

  int32_t GetTypeId() const override { return widget_type::kScrollbar; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kScrollbar || widget::IsKindOf(id);
  }
  // A bar with nothing to scroll is not hit.
  bool ContainsPoint(CPoint point) const override;
  void Update() override;
  int32_t OnTimer(int32_t timerId, uint32_t count) override;
  void OnCaptureCancel() override;
  void OnMouseMove(const input_event& event) override;
  void OnMouseWheel(const input_event& event) override;
  void OnLButtonDown(const input_event& event) override;
  void OnLButtonUp(const input_event& event) override;
  void OnLButtonRepeat() override;
  void Refresh() override;
  void SetPassEventsToParent(bool on) override;
  void SetClip(bool on) override;

  void ScrollTo(int32_t position) { SetScrollPos(position, 1); }
  // Clamps into min..max - page (max - page wins when the page exceeds the range); fires
  // sig_changed and cb_changed on a real change. Returns the previous position.
  virtual int32_t SetScrollPos(int32_t position, int32_t flag);
  virtual void OnUpArrowClick(widget* sender);
  virtual void OnUpArrowPress(widget* sender);
  virtual void OnUpArrowRepeat(widget* sender);
  virtual void OnDownArrowClick(widget* sender);
  virtual void OnDownArrowPress(widget* sender);
  virtual void OnDownArrowRepeat(widget* sender);
  virtual void PageUp();
  virtual void PageDown();
  virtual void LineUp();
  virtual void LineDown();
  // Places and sizes the thumb for a position and greys the arrows at the ends.
  virtual void LayoutThumb(int32_t position);
  // One step of a thumb drag to a screen point.
  virtual void DragThumbTo(CPoint point);
  // The image id of a part (0 top, 1 middle, 2 bottom) of the track or the thumb.
  virtual int32_t GetPartImage(int32_t index, bool horizontal, bool thumb, int32_t part) const;
  virtual bar_frame_widget* CreateHorizontalThumb(int32_t index, int32_t w, int32_t h);
  virtual bar_frame_widget* CreateVerticalThumb(int32_t index, int32_t w, int32_t h);
  virtual void OnTrackCreated() {}

  // The part under a screen point: page up above the thumb, the thumb, page down below it.
  int32_t HitTestPart(CPoint point) const;
  // Steps toward a part unless a drag runs.
  void StepToward(int32_t part);

  int32_t GetPosition() const { return position; }
  int32_t GetMin() const { return min; }
  int32_t GetMax() const { return max; }
  int32_t GetPage() const { return page; }
  image_button* GetUpArrow() const { return up_arrow_; }
  image_button* GetDownArrow() const { return down_arrow_; }
  bar_frame_widget* GetTrack() const { return track_; }
  bar_frame_widget* GetThumb() const { return thumb_; }
  bool IsDragging() const { return dragging_ != 0; }

  widget_signal sig_changed;
  widget_signal sig_drag_released;
  widget_callback_pair cb_changed;
  uint32_t bar_flags = 0;
  int32_t min = 0;
  int32_t max = 0;
  int32_t extent = 0;
  int32_t position = 0;
  int32_t page = 0;
  int32_t line_step = 1;
  int32_t page_step = 1;
  // Set by the release that ends a thumb drag, cleared by the next Update: the owner ignores
  // that release.
  int32_t released_this_frame = 0;

 private:
  // The thumb's length and pixels per unit for the current range and page.
  struct thumb_metrics {
    int32_t travel = 0;
    float scale = 0.0F;
    int32_t exact = 0;
    int32_t length = 0;
  };
  thumb_metrics MeasureThumb() const;
  void ResizeThumb(int32_t length);
  void GreyArrow(image_button* arrow);
  void EndDrag();
  bool HoldsCapture() const;

  CPoint drag_point_{0, 0};
  int32_t grab_offset_ = 0;
  int32_t drag_start_position_ = -1;
  uint8_t dragging_ = 0;
  uint8_t scrollable_ = 0;
  widget* saved_capture_ = nullptr;
  image_button* up_arrow_ = nullptr;
  image_button* down_arrow_ = nullptr;
  bar_frame_widget* track_ = nullptr;
  bar_frame_widget* thumb_ = nullptr;
};
