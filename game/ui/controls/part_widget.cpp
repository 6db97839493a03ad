// Part widgets.
#include "game/ui/controls/part_widget.h"

#include "game/ui/core/widget_frame.h"

part_widget::part_widget(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h)
    : widget(parent, px, py, w, h, 0) {}

part_widget::~part_widget() { ClearAllParts(); }

void part_widget::ReleasePart(part_record& part) {
  if (part.owned) delete part.element;
  part = part_record{};
}

int32_t part_widget::AddPart(draw_element* element, const CPoint* offset, bool visible,
                             bool owned) {
  part_record part{element, std::nullopt, visible, owned};
  if (offset != nullptr) {
    part.offset = *offset;
  } else if (element != nullptr && element->GetX() == 0.0f && element->GetY() == 0.0f) {
    const CPoint at = GetAbsolutePosition();
    element->SetX(float(at.x));
    element->SetY(float(at.y));
  }
  parts_.push_back(part);
  state |= widget_state::kLayoutPending;
  return GetPartCount() - 1;
}

void part_widget::SetPartVisible(int32_t index, bool visible) {
  if (!InRange(index)) return;
  part_record& part = parts_[size_t(index)];
  if (part.visible == visible) return;
  part.visible = visible;
  state |= widget_state::kLayoutPending;
}

bool part_widget::IsPartVisible(int32_t index) const {
  return InRange(index) && parts_[size_t(index)].visible;
}

CPoint* part_widget::GetPartOffset(int32_t index) {
  if (!InRange(index)) return nullptr;
  std::optional<CPoint>& offset = parts_[size_t(index)].offset;
  return offset ? &*offset : nullptr;
}

draw_element* part_widget::GetPart(int32_t index) const {
  return InRange(index) ? parts_[size_t(index)].element : nullptr;
}

void part_widget::SetPartPosition(CPoint point, int32_t index) {
  if (!InRange(index)) return;
  part_record& part = parts_[size_t(index)];
  if (part.offset)
    part.offset = point;
  else if (part.element != nullptr)
    part.element->MoveBy(float(point.x), float(point.y));
  state |= widget_state::kLayoutPending;
}

void part_widget::ClearPart(int32_t index) {
  if (InRange(index)) ReleasePart(parts_[size_t(index)]);
}

void part_widget::ClearAllParts() {
  for (part_record& part : parts_) ReleasePart(part);
  parts_.clear();
}

void part_widget::PostUpdate() {
  if (IsActive() && (state & (widget_state::kUpdated | widget_state::kGeometryChanged)) != 0) {
    const CPoint at = GetAbsolutePosition();
    // A part widget that clips to its parents lays its parts out within them, as the element
    // widgets do.
    CRect clip(0, 0, 0, 0);
    if ((state & widget_state::kClipToParents) != 0) clip = GatherClip();
    if (clip.IsRectEmpty()) clip = ::GetClipRect();
    for (part_record& part : parts_) {
      if (part.element == nullptr) continue;
      if (part.offset) {
        part.element->SetX(float(at.x + part.offset->x));
        part.element->SetY(float(at.y + part.offset->y));
      }
      part.element->Layout(&clip);
    }
  }
  widget::PostUpdate();
}

void part_widget::Draw() {
  if (!IsActive()) return;
  for (const part_record& part : parts_)
    if (part.visible && part.element != nullptr) part.element->Draw();
  widget::Draw();
}

void part_widget::MoveBy(CPoint delta, bool moveSelf) {
  for (part_record& part : parts_)
    if (!part.offset && part.element != nullptr)
      part.element->MoveBy(float(delta.x), float(delta.y));
  widget::MoveBy(delta, moveSelf);
}

void part_widget::SetAlpha(int32_t alpha) {
  for (part_record& part : parts_)
    if (part.element != nullptr) part.element->SetAlpha(uint8_t(alpha));
  widget::SetAlpha(alpha);
}

void part_widget::PlaceAt(int32_t px, int32_t py) {
  x = px;
  y = py;
  const CPoint at = GetAbsolutePosition();
  for (part_record& part : parts_) {
    if (part.element == nullptr) continue;
    part.element->SetX(float(at.x));
    part.element->SetY(float(at.y));
  }
}

hidden_part_widget::hidden_part_widget(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h)
    : part_widget(parent, px, py, w, h) {
  state |= widget_state::kHidden;
}
