// scrollbar: range, thumb geometry, arrow and track stepping, thumb drags and the wheel.
#include "game/ui/lists/scrollbar.h"

#include <algorithm>
#include <array>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_input.h"
#include "lib/owinsys/app/d3dapp.h"

namespace {

namespace ws = widget_state;

// The arrows' six state pictures (normal, disabled, hover, pressed, -, pressed and hovered).
constexpr state_image_ids kScrollbarUpArrowImages{31215, 31216, 31217, 31218, 31216, 31218};
constexpr state_image_ids kScrollbarDownArrowImages{31211, 31212, 31213, 31214, 31212, 31214};

// Four blocks of six ids picked by (horizontal, thumb); inside a block index * 3 + part. Both
// indexes hold the same pictures, and no horizontal bar has pictures.
constexpr std::array<int32_t, 24> kScrollbarPartImages{
    31208, 31209, 31210, 31208, 31209, 31210,  // vertical track
    31205, 31206, 31207, 31205, 31206, 31207,  // vertical thumb
    0,     0,     0,     0,     0,     0,      // horizontal track
    0,     0,     0,     0,     0,     0,      // horizontal thumb
};

// The wheel and button bits of a mouse message's wParam.
constexpr uint32_t kScrollbarLeftButtonBit = 0x1;
// A key code for IsKeyDown, not a wParam bit, although both have the value 1.
constexpr int32_t kScrollbarLeftButtonKey = 1;
constexpr uint32_t kScrollbarShiftOrCtrlBits = 0x4 | 0x8;
// The Win32 wheel delta of one notch.
constexpr int32_t kScrollbarWheelNotch = 120;

// The pointer in game-screen pixels: the system cursor while an application runs (a drag may
// leave the window, where no message reports the pointer), else the last routed position.
CPoint ScrollbarCursorPosition() {
  if (od3d_app* app = od3d_app::GetInstance()) {
    plat::win::POINT p{};
    // A failed query falls through to the last routed position.
    if (app->GetCursorClientPos(&p)) return CPoint(p.x, p.y);
  }
  return GetMousePosition();
}

}  // namespace

// The bar has no size until Create sets its width and length and builds its parts.
scrollbar::scrollbar(widget* parentWidget, int32_t px, int32_t py)
    : widget(parentWidget, px, py, 0, 0, 1) {}

// The arrows, the track and the thumb are children: the child list deletes them.
scrollbar::~scrollbar() = default;

// Builds a vertical bar and its four parts. The extent starts equal to the maximum; SetRange can
// later set it apart.
bool scrollbar::Create(int32_t length, int32_t startPosition, int32_t minValue, int32_t maxValue) {
  bar_flags = scrollbar_flags::kVertical;
  min = minValue;
  max = maxValue;
  extent = maxValue;
  position = startPosition;
  width = kScrollbarWidth;
  height = length;

  track_ = new bar_frame_widget(this, kScrollbarWidth, length - 2 * kScrollbarTrackInset,
                                GetPartImage(0, false, false, 0), GetPartImage(0, false, false, 1),
                                GetPartImage(0, false, false, 2), false);
  track_->MoveTo(0, kScrollbarTrackInset);
  track_->state |= ws::kInput;
  // The track and the thumb pass their events up, so the bar itself decides between paging and
  // dragging.
  track_->SetPassEventsToParent(true);

  thumb_ = CreateVerticalThumb(0, width - 2, length - 2 * kScrollbarTravelInset);
  // The y of 0 is provisional: the LayoutThumb call at the end sets the real place and length.
  thumb_->MoveTo(1, 0);
  thumb_->state |= ws::kInput;
  thumb_->SetPassEventsToParent(true);

  up_arrow_ = new image_button(this, nullptr, 0, 0, kScrollbarArrowSize, kScrollbarArrowSize,
                               kScrollbarUpArrowImages, 1, 0);
  // A click and every repeat of a held press move one line; the press itself moves nothing.
  up_arrow_->sig_click.Connect([this](widget* w) { OnUpArrowClick(w); });
  up_arrow_->sig_press.Connect([this](widget* w) { OnUpArrowPress(w); });
  up_arrow_->sig_repeat.Connect([this](widget* w) { OnUpArrowRepeat(w); });
  down_arrow_ =
      new image_button(this, nullptr, 0, length - kScrollbarArrowSize, kScrollbarArrowSize,
                       kScrollbarArrowSize, kScrollbarDownArrowImages, 1, 0);
  down_arrow_->sig_click.Connect([this](widget* w) { OnDownArrowClick(w); });
  down_arrow_->sig_press.Connect([this](widget* w) { OnDownArrowPress(w); });
  down_arrow_->sig_repeat.Connect([this](widget* w) { OnDownArrowRepeat(w); });
  for (image_button* arrow : {up_arrow_, down_arrow_}) {
    arrow->click_sound = kScrollbarArrowSound;
    arrow->hit_options |= widget_hit::kRightUpBubbles;
    // The arrow's square is its button, whatever the picture's transparent corners.
    arrow->state |= ws::kRectangleHit;
  }

  state |= ws::kLayoutPending;
  scrollable_ = 1;
  up_arrow_->state |= ws::kEnabled | ws::kLayoutPending;
  down_arrow_->state |= ws::kEnabled | ws::kLayoutPending;
  thumb_->SetHidden(false);
  // Has to follow the creation of both arrows, which it may grey without testing for null. It also
  // settles whether the bar can scroll, replacing the values set just above.
  LayoutThumb(position);
  return true;
}

bar_frame_widget* scrollbar::CreateVerticalThumb(int32_t index, int32_t w, int32_t h) {
  return new bar_frame_widget(this, w, h, GetPartImage(index, false, true, 0),
                              GetPartImage(index, false, true, 1),
                              GetPartImage(index, false, true, 2), false);
}

// The horizontal blocks of the table are zero, so this thumb gets three ids of 0.
bar_frame_widget* scrollbar::CreateHorizontalThumb(int32_t index, int32_t w, int32_t h) {
  return new bar_frame_widget(this, w, h, GetPartImage(index, true, true, 0),
                              GetPartImage(index, true, true, 1),
                              GetPartImage(index, true, true, 2), true);
}

// The lower thumb end of a vertical bar is block 1, part 2: entry 8, id 31207. Clamping index and
// part keeps the lookup within the 24 entries.
int32_t scrollbar::GetPartImage(int32_t index, bool horizontal, bool isThumb, int32_t part) const {
  const int32_t block = (horizontal ? 2 : 0) + (isThumb ? 1 : 0);
  const int32_t at = block * 6 + std::clamp(index, 0, 1) * 3 + std::clamp(part, 0, 2);
  return kScrollbarPartImages[size_t(at)];
}

// A negative extent means the maximum. The extent scales the thumb, while the maximum limits the
// position.
void scrollbar::SetRange(int32_t minValue, int32_t maxValue, int32_t pageValue,
                         int32_t extentValue) {
  min = minValue;
  max = maxValue;
  extent = extentValue < 0 ? maxValue : extentValue;
  // Keeps max - page from falling below min. For a range of 0 to 5 and a page of 8, the page
  // becomes 5 and 0 is the only position left.
  page = std::min(pageValue, maxValue - minValue);
  page_step = page;
  const int32_t before = position;
  SetScrollPos(position, 0);
  // SetScrollPos lays out the thumb only when the position moves, but a new range or page changes
  // the thumb's size even at the same position.
  if (position == before) LayoutThumb(position);
}

// Clamps the request to min..max - page and returns the previous position. Listeners hear of it
// only when the clamped value differs, so a request beyond an end already reached is silent.
int32_t scrollbar::SetScrollPos(int32_t requested, int32_t) {
  int32_t p = requested;
  if (p < min) p = min;
  if (p > max - page) p = max - page;
  const int32_t previous = position;
  // Stored before the signals, so listeners read the new value.
  position = p;
  if (p != previous) {
    sig_changed(this);
    cb_changed.Call(this);
    // During a drag DragThumbTo places the thumb under the pointer. The layout reads the member,
    // so a listener that scrolls again is respected.
    if (dragging_ == 0) LayoutThumb(position);
  }
  return previous;
}

// The same clamping and layout as SetScrollPos, but no listener is told.
void scrollbar::SetScrollPosQuiet(int32_t requested) {
  int32_t p = requested;
  if (p < min) p = min;
  if (p > max - page) p = max - page;
  const int32_t previous = position;
  position = p;
  if (p != previous && dragging_ == 0) LayoutThumb(position);
}

// Only sizes and the down arrow change here; the thumb keeps its old place until the next
// LayoutThumb.
void scrollbar::SetLength(int32_t length) {
  height = length;
  if (track_ != nullptr) {
    track_->width = width;
    track_->height = length - 2 * kScrollbarTrackInset;
    track_->state |= ws::kLayoutPending;
  }
  // A resized bar keeps its down arrow 2 px above the bottom, where the track ends.
  if (down_arrow_ != nullptr) down_arrow_->MoveTo(0, length - kScrollbarTrackInset);
  state |= ws::kLayoutPending;
}

void scrollbar::OnUpArrowClick(widget*) { LineUp(); }
void scrollbar::OnUpArrowPress(widget*) {}
void scrollbar::OnUpArrowRepeat(widget*) { LineUp(); }
void scrollbar::OnDownArrowClick(widget*) { LineDown(); }
void scrollbar::OnDownArrowPress(widget*) {}
void scrollbar::OnDownArrowRepeat(widget*) { LineDown(); }

// Each step stops at its end of the range before scrolling: from position 3, a page step of 10 in
// a range starting at 0 goes to 0.
void scrollbar::PageUp() { ScrollTo(std::max(position - page_step, min)); }
void scrollbar::PageDown() { ScrollTo(std::min(position + page_step, max - page)); }
void scrollbar::LineUp() { ScrollTo(std::max(position - line_step, min)); }
void scrollbar::LineDown() { ScrollTo(std::min(position + line_step, max - page)); }

// Converts the page to pixels. With a travel of 200, a range of 100 and a page of 10, the scale is
// 2 and the exact length 20; a minimum of 30 would make the length 30. An empty range gives scale
// 0 instead of a division by zero.
scrollbar::thumb_metrics scrollbar::MeasureThumb() const {
  thumb_metrics m;
  const int32_t range = extent - min;
  m.travel = height - 2 * kScrollbarTravelInset;
  m.scale = range == 0 ? 0.0F : float(m.travel) / float(range);
  m.exact = int32_t(float(page) * m.scale + 0.5F);
  m.length = std::max(m.exact, kScrollbarMinThumb);
  return m;
}

void scrollbar::ResizeThumb(int32_t length) {
  if (thumb_->height == length) return;
  thumb_->width = width - 4;
  thumb_->height = length;
  thumb_->state |= ws::kLayoutPending;
}

void scrollbar::GreyArrow(image_button* arrow) {
  arrow->state &= ~ws::kEnabled;
  arrow->state |= ws::kLayoutPending;
}

// Places the thumb for position p and sets the arrows to match. With min 0, scale 2, exact length
// 20 and length 30, position 30 gives 60 - 5 = 55 pixels into the travel.
void scrollbar::LayoutThumb(int32_t p) {
  if (thumb_ == nullptr) return;
  const thumb_metrics m = MeasureThumb();
  // A thumb lengthened to the minimum stays centred on its exact place, inside the travel.
  int32_t offset = int32_t(float(p) * m.scale + 0.5F) - (m.length - m.exact) / 2;
  offset = std::max(offset, 0);
  if (offset + m.length > m.travel) offset = m.travel - m.length;
  // Comes before the greying below, since it enables both arrows again when the bar can scroll.
  SetScrollable(page < extent - min);
  thumb_->MoveTo(thumb_->x, kScrollbarTravelInset + offset);
  ResizeThumb(m.length);
  if (scrollable_ != 0) {
    // An arrow is greyed at its own end only; without scrolling both are grey already.
    if (p == min) GreyArrow(up_arrow_);
    if (p == max - page) GreyArrow(down_arrow_);
  }
  state |= ws::kLayoutPending;
}

// A bar that cannot scroll hides its thumb and greys both arrows. Either part may still be missing
// here.
void scrollbar::SetScrollable(bool on) {
  scrollable_ = on ? 1 : 0;
  for (image_button* arrow : {up_arrow_, down_arrow_}) {
    if (arrow == nullptr) continue;
    if (on)
      arrow->state |= ws::kEnabled | ws::kLayoutPending;
    else
      GreyArrow(arrow);
  }
  if (thumb_ != nullptr) thumb_->SetHidden(!on);
}

// Compares in travel coordinates, so the inset is taken off both the pointer and the thumb. For a
// thumb 30 long at 55, a pointer at 54 pages up, 60 hits the thumb and 90 pages down. The arrows
// are not reported; they act through their own signals.
int32_t scrollbar::HitTestPart(CPoint point) const {
  const int32_t c = (bar_flags & scrollbar_flags::kVertical) != 0
                        ? point.y - GetAbsolutePosition().y - kScrollbarTravelInset
                        : 0;
  const int32_t top = thumb_ != nullptr ? thumb_->y - kScrollbarTravelInset : 0;
  const int32_t bottom = top + (thumb_ != nullptr ? thumb_->height : 0);
  if (c < top) return scrollbar_part::kPageUp;
  if (c <= bottom) return scrollbar_part::kThumb;
  return scrollbar_part::kPageDown;
}

// Does nothing during a drag, so a repeat cannot page the bar away from the pointer; the thumb
// part is ignored too.
void scrollbar::StepToward(int32_t part) {
  if (dragging_ != 0) return;
  switch (part) {
    case scrollbar_part::kLineUp:
      LineUp();
      break;
    case scrollbar_part::kLineDown:
      LineDown();
      break;
    case scrollbar_part::kPageUp:
      PageUp();
      break;
    case scrollbar_part::kPageDown:
      PageDown();
      break;
    default:
      break;
  }
}

bool scrollbar::HoldsCapture() const { return GetCaptureWidget() == this; }

// A bar with nothing to scroll contains no point, so pointer tests pass it by.
bool scrollbar::ContainsPoint(CPoint point) const {
  return scrollable_ != 0 && widget::ContainsPoint(point);
}

void scrollbar::OnLButtonDown(const input_event& event) {
  const CPoint at(event.x, event.y);
  // A press on an arrow belongs to that button; taking the capture here would steal it.
  for (image_button* arrow : {up_arrow_, down_arrow_})
    if (arrow != nullptr && arrow->ContainsPoint(at)) return;
  // The previous holder is remembered for the release. Without this test, a second press would
  // save the bar as its own predecessor.
  if (!HoldsCapture()) {
    saved_capture_ = GetCaptureWidget();
    SetCaptureWidget(this);
  }
  SetHoveredWidget(this, true);
  // Cleared before the hit test, because StepToward refuses to act while a drag is on.
  dragging_ = 0;
  const int32_t part = HitTestPart(at);
  if (part == scrollbar_part::kThumb)
    dragging_ = 1;
  else
    StepToward(part);
  widget::OnLButtonDown(event);
}

void scrollbar::OnLButtonRepeat() {
  // Tested afresh at each repeat, so paging stops once the thumb has arrived under the pointer.
  const int32_t part = HitTestPart(GetMousePosition());
  if (part != scrollbar_part::kThumb) StepToward(part);
}

// The press forgets the hovered widget, which the base repeat asks for: while the bar holds the
// capture its left-button repeat runs without it, so a held press keeps paging.
int32_t scrollbar::OnTimer(int32_t timerId, uint32_t count) {
  if (timerId != repeat_timer || !HoldsCapture() || !IsKeyDown(kScrollbarLeftButtonKey))
    return widget::OnTimer(timerId, count);
  OnLButtonRepeat();
  // Looked up after the step and tested, since scrolling can run listeners that change the timers.
  if (ui_timer* timer = FindUiTimer(this, repeat_timer)) SetUiTimerInterval(timer, kRepeatNextMs);
  return 1;
}

void scrollbar::OnMouseMove(const input_event& event) {
  // Both are needed: the flag says the press began on the thumb, the bit that the button is still
  // down.
  if ((event.wparam & kScrollbarLeftButtonBit) != 0 && dragging_ != 0)
    DragThumbTo(CPoint(event.x, event.y));
  widget::OnMouseMove(event);
}

void scrollbar::DragThumbTo(CPoint point) {
  const CPoint bar = GetAbsolutePosition();
  const thumb_metrics m = MeasureThumb();
  // The first move only records the anchors: the pointer, its distance from the thumb's y and the
  // position. Scrolling begins with the next move.
  if (drag_start_position_ == -1) {
    drag_point_ = point;
    grab_offset_ = point.y - thumb_->y;
    drag_start_position_ = position;
    return;
  }
  // A bar of length 42 has no travel: there is no pixel to map a position to.
  if (m.travel <= 0) return;
  const int32_t range = extent - min;
  const int32_t delta =
      (point.y - bar.y - kScrollbarTravelInset) - (drag_point_.y - bar.y - kScrollbarTravelInset);
  // Measured from the start of the drag, so rounding does not build up from move to move. With min
  // 0, travel 200 and range 100, a start at 30 is pixel 60; 25 pixels down makes 85, which is
  // position 42.
  const int32_t startPixel = int32_t(float(drag_start_position_) * m.scale + 0.5F);
  // The product is taken in 64 bits, as pixels times a long range can overflow 32.
  ScrollTo(int32_t(int64_t(startPixel + delta) * range / m.travel));
  // The thumb follows the pointer by pixels, not by the rounded position, and is held within the
  // travel.
  int32_t thumbY = std::max(point.y - grab_offset_, kScrollbarTravelInset);
  if (thumbY + m.length > m.travel + kScrollbarTravelInset)
    thumbY = m.travel + kScrollbarTravelInset - m.length;
  thumb_->MoveTo(thumb_->x, thumbY);
  ResizeThumb(m.length);
  thumb_->Update();
}

// The -1 start position makes the next drag record new anchors.
void scrollbar::EndDrag() {
  drag_start_position_ = -1;
  grab_offset_ = -1;
  dragging_ = 0;
}

void scrollbar::OnLButtonUp(const input_event& event) {
  if (HoldsCapture()) {
    SetCaptureWidget(saved_capture_);
    saved_capture_ = nullptr;
  }
  // Read before EndDrag clears it.
  const bool was = dragging_ != 0;
  // Moves the thumb from the pointer's pixel to the exact place of the position.
  LayoutThumb(position);
  EndDrag();
  if (was) {
    // Sent after the drag has ended, so a listener that scrolls gets the thumb laid out again.
    sig_drag_released(this);
    released_this_frame = 1;
  }
  widget::OnLButtonUp(event);
}

// A cancelled capture ends the drag without the release signal.
void scrollbar::OnCaptureCancel() {
  EndDrag();
  widget::OnCaptureCancel();
}

void scrollbar::Update() {
  if (HoldsCapture()) {
    const CPoint p = ScrollbarCursorPosition();
    const CSize screen = GetUiHost().GetScreenSize();
    if (p.x < 0 || p.y < 0 || p.x > screen.cx || p.y > screen.cy) {
      SetCaptureWidget(nullptr);
      dragging_ = 0;
    }
  }
  // The release mark lasts from the button's release until this next update.
  released_this_frame = 0;
  widget::Update();
}

void scrollbar::OnMouseWheel(const input_event& event) {
  if (scrollable_ == 0) {
    widget::OnMouseWheel(event);
    return;
  }
  // Over the bar any wheel turn counts. Elsewhere the modifiers choose the bar: plain for
  // vertical, Shift or Ctrl for horizontal.
  if (!ContainsPoint(CPoint(event.x, event.y))) {
    const bool modified = (event.wparam & kScrollbarShiftOrCtrlBits) != 0;
    const uint32_t wanted = modified ? scrollbar_flags::kHorizontal : scrollbar_flags::kVertical;
    if ((bar_flags & wanted) == 0) {
      widget::OnMouseWheel(event);
      return;
    }
  }
  // A positive turn lowers the position: 240 is two notches, so with a line step of 3 position 20
  // goes to 14. The division drops partial notches, so a turn of less than 120 moves nothing.
  ScrollTo(position - line_step * (GetEventHighWord(event) / kScrollbarWheelNotch));
  widget::OnMouseWheel(event);
}

void scrollbar::Refresh() {
  widget::Refresh();
  // Repeated after the base refresh, so the thumb and arrows match the current range and position.
  LayoutThumb(position);
}

// Reaches the track and the thumb too, so passing false undoes the setting Create gave them. Parts
// not yet built are skipped.
void scrollbar::SetPassEventsToParent(bool on) {
  for (widget* part : std::initializer_list<widget*>{up_arrow_, down_arrow_, track_, thumb_})
    if (part != nullptr) part->SetPassEventsToParent(on);
  widget::SetPassEventsToParent(on);
}

// The parts are widgets of their own, so the setting is handed to each as well as to the bar.
void scrollbar::SetClip(bool on) {
  for (widget* part : std::initializer_list<widget*>{up_arrow_, down_arrow_, track_, thumb_})
    if (part != nullptr) part->SetClip(on);
  widget::SetClip(on);
}
