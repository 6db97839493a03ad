// Frame, picture and bar widgets.
#include "game/ui/controls/element_widgets.h"

#include "game/ui/elements/styled_image_element.h"
#include "lib/owinsys/app/palette.h"

namespace {

// The scale that shows a picture of `natural` pixels at `requested`: exactly 1.0 where the
// two agree, and 1.0 for a picture without size (nothing to divide by).
float ElementWidgetScale(int32_t requested, int32_t natural) {
  if (requested == natural || natural == 0) return 1.0f;
  // Converting before the division keeps the fraction: 50 requested of 100 natural gives 0.5,
  // where integer division would give 0.
  return float(requested) / float(natural);
}

// Without a parent, a widget's own coordinates count as screen coordinates.
CPoint ElementWidgetParentPosition(const widget* parent) {
  return parent != nullptr ? parent->GetAbsolutePosition() : CPoint(0, 0);
}

}  // namespace

frame_widget::frame_widget(widget* parent, int32_t baseId, int32_t px, int32_t py, int32_t w,
                           int32_t h)
    : element_widget(parent, px, py, w, h) {
  // The widget keeps its place relative to the parent, while the element works in screen
  // coordinates, so the parent's position is added here. PostUpdate later sets it again from the
  // widget's absolute position.
  element_ = std::make_unique<frame_element>(
      baseId, ElementWidgetParentPosition(parent) + CPoint(px, py), w, h, false);
}

frame_widget::frame_widget(widget* parent, const int32_t* pieceIds, int32_t px, int32_t py,
                           int32_t w, int32_t h)
    : element_widget(parent, px, py, w, h) {
  frame_element::piece_ids ids{};
  // The caller's array must hold as many ids as piece_ids does. They are copied, so the array need
  // not outlive the call.
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = pieceIds[i];
  element_ = std::make_unique<frame_element>(
      ids, ElementWidgetParentPosition(parent) + CPoint(px, py), w, h, false);
}

void frame_widget::SetSize(CPoint size) {
  if (element_) {
    element_->SetSize(size.x, size.y);
    MarkDirty();
  }
  // The widget's own size has to follow, because PostUpdate writes it into the element and would
  // otherwise bring the old size back.
  width = size.x;
  height = size.y;
}

void frame_widget::SetFrameImage(int32_t baseId) {
  if (!element_) return;
  element_->SetBaseId(baseId);
  MarkDirty();
}

picture_widget::picture_widget(widget* parent, int32_t imageId, int32_t px, int32_t py, int32_t w,
                               int32_t h, image_attachment* attachment)
    : element_widget(parent, px, py, w, h) {
  element_ = std::make_unique<image_element>(imageId);
  PlacePicture(px, py, w, h);
  element_->SetAttachment(attachment, false);
}

// The natural size is known only once the element exists, so the base starts at 1 by 1 and
// PlacePicture sets the real size, which gives a scale of 1.0.
picture_widget::picture_widget(widget* parent, int32_t imageId, int32_t px, int32_t py,
                               image_attachment* attachment)
    : element_widget(parent, px, py, 1, 1) {
  element_ = std::make_unique<image_element>(imageId);
  PlacePicture(px, py, element_->GetNaturalWidth(), element_->GetNaturalHeight());
  element_->SetAttachment(attachment, false);
}

// Leaves element_ null. The derived constructor must create the element before it calls
// PlacePicture, which uses it unchecked.
picture_widget::picture_widget(widget* parent, int32_t px, int32_t py)
    : element_widget(parent, px, py, 1, 1) {}

void picture_widget::PlacePicture(int32_t px, int32_t py, int32_t w, int32_t h) {
  const CPoint at = ElementWidgetParentPosition(parent) + CPoint(px, py);
  element_->SetPosition(float(at.x), float(at.y));
  width = w;
  height = h;
  // The scale is the wanted size over the natural one, per axis: 64 by 16 for a 32 by 32 picture
  // gives 2.0 and 0.5.
  element_->SetScale(ElementWidgetScale(w, element_->GetNaturalWidth()),
                     ElementWidgetScale(h, element_->GetNaturalHeight()));
  state &= ~widget_state::kInput;
}

// The widget keeps its size, whatever the new picture measures. Call FitToImage afterwards to take
// the natural size.
void picture_widget::SetImage(int32_t imageId) {
  if (!element_) return;
  element_->SetImage(imageId);
  MarkDirty();
}

void picture_widget::FitToImage() {
  if (!element_) return;
  width = element_->GetNaturalWidth();
  height = element_->GetNaturalHeight();
  MarkDirty();
}

void picture_widget::SetColour(uint32_t colour) {
  if (!element_) return;
  element_->SetColour(colour);
  MarkDirty();
}

styled_picture_widget::styled_picture_widget(widget* parent, int32_t imageId, int32_t px,
                                             int32_t py, int32_t style)
    : picture_widget(parent, px, py) {
  element_ = std::make_unique<styled_image_element>(imageId, style);
  // Takes the element's displayed size, not the natural size that the plain picture uses.
  PlacePicture(px, py, element_->GetWidth(), element_->GetHeight());
}

void styled_picture_widget::SetImage(int32_t imageId) {
  if (!element_) return;
  // The image changes first, so the sizes read below belong to the new picture. Unlike the plain
  // form, the widget's size follows each change.
  picture_widget::SetImage(imageId);
  width = element_->GetWidth();
  height = element_->GetHeight();
}

// Does nothing on a disabled widget; the enter handlers below still send their signals in that
// case.
void ShowElementWidgetHover(widget& w) {
  if ((w.state & widget_state::kEnabled) != 0)
    w.state |= button_state::kHover | widget_state::kLayoutPending;
}

// The same rule as button_widget::OnMouseLeave, for widgets that are not buttons. A widget with
// neither the toggle nor the radio bit loses its checked bit too.
void LeaveElementWidgetHover(widget& w) {
  const bool checkable = (w.state & (button_state::kToggle | button_state::kRadio)) != 0;
  if (checkable && (w.state & button_state::kChecked) != 0) {
    w.state = (w.state & ~button_state::kHover) | widget_state::kLayoutPending;
    return;
  }
  w.state &= ~(button_state::kChecked | button_state::kPressed | button_state::kHover);
  w.state |= button_state::kLookChanged | widget_state::kLayoutPending;
}

namespace {

// The element of the record-built pictures: at the parent's screen position plus the
// record's place, scaled to the record's size.
template <class Element>
std::unique_ptr<Element> ElementWidgetRecordPicture(const picture_widget_record& r) {
  auto element = std::make_unique<Element>(r.imageId);
  const CPoint at = ElementWidgetParentPosition(r.parent) + CPoint(r.x, r.y);
  element->SetPosition(float(at.x), float(at.y));
  // There is no fallback to the natural size: a record left at width 0 scales a 30-pixel-wide
  // picture to 0.0, so the caller has to fill in both sizes.
  element->SetScale(ElementWidgetScale(r.width, element->GetNaturalWidth()),
                    ElementWidgetScale(r.height, element->GetNaturalHeight()));
  element->SetAttachment(r.attachment, false);
  return element;
}

}  // namespace

// The picture is not set up through PlacePicture, which would clear the input bit that mouse enter
// and leave depend on.
hover_picture_widget::hover_picture_widget(const picture_widget_record& record)
    : element_widget(record.parent, record.x, record.y, record.width, record.height) {
  element_ = ElementWidgetRecordPicture<image_element>(record);
}

void hover_picture_widget::OnMouseEnter() {
  // The look changes before the signal and the callback, so both see the hover state already set.
  // The base handler runs last.
  ShowElementWidgetHover(*this);
  sig_enter(this);
  cb_enter.Call(this);
  widget::OnMouseEnter();
}

void hover_picture_widget::OnMouseLeave() {
  LeaveElementWidgetHover(*this);
  sig_leave(this);
  cb_leave.Call(this);
  widget::OnMouseLeave();
}

gradient_picture_widget::gradient_picture_widget(const picture_widget_record& record)
    : element_widget(record.parent, record.x, record.y, record.width, record.height) {
  element_ = ElementWidgetRecordPicture<gradient_image_element>(record);
  const uint32_t neutral = GetPaletteColor(kUiNeutralPaletteId);
  // Four equal corners show no gradient until other colours are set through GetElement().
  element_->SetCornerColours(neutral, neutral, neutral, neutral);
}

// The element takes a length and a thickness, so width and height swap for a vertical bar: 200 by
// 16 horizontal and 16 by 200 vertical both give length 200 and thickness 16.
bar_frame_widget::bar_frame_widget(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h,
                                   int32_t startId, int32_t middleId, int32_t endId,
                                   bool horizontal)
    : element_widget(parent, px, py, w, h) {
  // A vertical bar runs down the widget's height.
  element_ = std::make_unique<bar_element>(ElementWidgetParentPosition(parent) + CPoint(px, py),
                                           horizontal ? w : h, horizontal ? h : w, startId,
                                           middleId, endId, horizontal);
}

bar_frame_widget::bar_frame_widget(widget* parent, int32_t w, int32_t h, int32_t startId,
                                   int32_t middleId, int32_t endId, bool horizontal)
    : bar_frame_widget(parent, 0, 0, w, h, startId, middleId, endId, horizontal) {}

void bar_frame_widget::SetBarImages(int32_t startId, int32_t middleId, int32_t endId) {
  if (!element_) return;
  element_->SetImageIds(startId, middleId, endId);
  MarkDirty();
}

hover_bar_frame_widget::hover_bar_frame_widget(const bar_frame_widget_record& r)
    : bar_frame_widget(r.parent, r.x, r.y, r.width, r.height, r.startId, r.middleId, r.endId,
                       r.horizontal) {}

// Works as in hover_picture_widget, but with the signal alone: this class has no plain callbacks.
void hover_bar_frame_widget::OnMouseEnter() {
  ShowElementWidgetHover(*this);
  sig_enter(this);
  widget::OnMouseEnter();
}

void hover_bar_frame_widget::OnMouseLeave() {
  // The hover look is gone before listeners hear of the leave.
  LeaveElementWidgetHover(*this);
  sig_leave(this);
  widget::OnMouseLeave();
}
