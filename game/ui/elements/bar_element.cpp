// The three-slice bar and the gauge bar.
#include "game/ui/elements/bar_element.h"

#include "game/ui/elements/image_element.h"
#include "lib/owinsys/app/palette.h"

bar_element::bar_element(CPoint position, int32_t length, int32_t thickness, int32_t startId,
                         int32_t middleId, int32_t endId, bool horizontal)
    : draw_element(float(position.x), float(position.y), GetPaletteColor(kUiNeutralPaletteId),
                   nullptr),
      flags_bar_(horizontal ? kHorizontal | kScaleToThickness : kScaleToThickness),
      ids_{startId, middleId, endId},
      length_(int16_t(length)),
      thickness_(int16_t(thickness)) {}

bar_element::bar_element(int32_t length, int32_t thickness, int32_t startId, int32_t middleId,
                         int32_t endId, bool horizontal)
    : bar_element(CPoint(0, 0), length, thickness, startId, middleId, endId, horizontal) {}

bar_element::bar_element(int32_t startId, int32_t middleId, int32_t endId, bool horizontal)
    : bar_element(CPoint(0, 0), -1, -1, startId, middleId, endId, horizontal) {}

bar_element::~bar_element() = default;

void bar_element::Draw() {
  for (const auto& part : parts_)
    if (part && !part->IsHidden()) part->Draw();
}

bool bar_element::HitTest(int32_t x, int32_t y) const {
  for (const auto& part : parts_)
    if (part && part->HitTest(x, y)) return true;
  return false;
}

void bar_element::Layout(const CRect* clip) {
  if (!parts_[kStart]) Rebuild(false);
  PlaceParts(clip);
}

void bar_element::Rebuild(bool reuse) {
  if (flags_bar_ & kHorizontal)
    BuildHorizontal(reuse);
  else
    BuildVertical(reuse);
  SetAlpha(GetAlpha());
}

void bar_element::TakeParts(bool reuse) {
  for (size_t i = 0; i < parts_.size(); ++i) {
    if (reuse && parts_[i])
      parts_[i]->SetImage(ids_[i]);
    else
      parts_[i] = std::make_unique<image_element>(ids_[i]);
    parts_[i]->SetColour(GetColour());
    parts_[i]->SetScale(1.f, 1.f);
    parts_[i]->SetMirrorH(false);
    parts_[i]->SetMirrorV(false);
    parts_[i]->SetHidden(false);
  }
}

float bar_element::CapScale(const image_element& cap) const {
  const int32_t h = cap.GetNaturalHeight();
  return (flags_bar_ & kScaleToThickness) && h > 0 ? float(thickness_) / float(h) : 1.f;
}

void bar_element::BuildHorizontal(bool reuse) {
  TakeParts(reuse);
  const int32_t n = length_;
  if (flags_bar_ & kSwapCaps) std::swap(parts_[kStart], parts_[kEnd]);
  image_element& start = *parts_[kStart];
  image_element& end = *parts_[kEnd];
  image_element& middle = *parts_[kMiddle];
  const int32_t ws = start.GetNaturalWidth();
  const int32_t we = end.GetNaturalWidth();
  start.SetScale(1.f, CapScale(start));
  end.SetScale(1.f, CapScale(end));
  for (image_element* cap : {&start, &end}) {
    if (flags_bar_ & kSwapCaps) cap->SetMirrorH(true);
    if (flags_bar_ & kMirrorCapsV) cap->SetMirrorV(true);
  }
  offsets_ = {0.f, float(ws), float(n - we)};
  // A middle without picture, or without room, is hidden rather than scaled by nothing.
  const int32_t mw = middle.GetNaturalWidth();
  if (ws + we < n && mw > 0)
    middle.SetScale(float(n - ws - we) / float(mw), CapScale(start));
  else
    middle.SetHidden(true);
}

void bar_element::BuildVertical(bool reuse) {
  TakeParts(reuse);
  const int32_t n = length_;
  image_element& middle = *parts_[kMiddle];
  const int32_t hs = parts_[kStart]->GetNaturalHeight();
  const int32_t he = parts_[kEnd]->GetNaturalHeight();
  offsets_ = {0.f, float(hs), float(n - he)};
  const int32_t mh = middle.GetNaturalHeight();
  if (hs + he < n && mh > 0)
    middle.SetScale(1.f, float(n - hs - he) / float(mh));
  else
    middle.SetHidden(true);
}

void bar_element::PlaceParts(const CRect* clip) {
  const bool horizontal = (flags_bar_ & kHorizontal) != 0;
  for (size_t i = 0; i < parts_.size(); ++i) {
    image_element* part = parts_[i].get();
    if (!part || part->IsHidden()) continue;
    if (horizontal)
      part->SetPosition(float(int32_t(GetX())) + offsets_[i], float(int32_t(GetY())));
    else
      part->SetPosition(float(int32_t(GetX())), float(int32_t(GetY())) + offsets_[i]);
    part->Layout(clip);
  }
}

void bar_element::SetColour(uint32_t colour) {
  draw_element::SetColour(colour);
  for (const auto& part : parts_)
    if (part) part->SetColour(colour);
}

void bar_element::SetWidth(int32_t width) {
  if (IsHorizontal())
    SetLengthAndThickness(width, thickness_);
  else
    SetLengthAndThickness(length_, width);
}
void bar_element::SetHeight(int32_t height) {
  if (IsHorizontal())
    SetLengthAndThickness(length_, height);
  else
    SetLengthAndThickness(height, thickness_);
}

void bar_element::SetLengthAndThickness(int32_t length, int32_t thickness) {
  if (length == length_ && thickness == thickness_) return;
  length_ = int16_t(length);
  thickness_ = int16_t(thickness);
  Rebuild(parts_[kStart] != nullptr);
}

void bar_element::SetImageIds(int32_t startId, int32_t middleId, int32_t endId) {
  if (ids_ == std::array<int32_t, 3>{startId, middleId, endId}) return;
  ids_ = {startId, middleId, endId};
  Rebuild(parts_[kStart] != nullptr);
}

void bar_element::SetAlpha(uint8_t alpha) {
  draw_element::SetAlpha(alpha);
  for (const auto& part : parts_)
    if (part) part->SetAlpha(alpha);
}

void bar_element::ReleaseParts() {
  for (auto& part : parts_) part.reset();
}

void bar_element::SetMarkFlag(bool on) {
  draw_element::SetMarkFlag(on);
  for (const auto& part : parts_)
    if (part) part->SetMarkFlag(on);
}

void gauge_bar_element::BuildHorizontal(bool reuse) {
  TakeParts(reuse);
  image_element& start = *parts_[kStart];
  image_element& middle = *parts_[kMiddle];
  image_element& end = *parts_[kEnd];
  for (const auto& part : parts_) part->SetHidden(true);
  const int32_t n = length_;
  const int32_t ws = start.GetNaturalWidth();
  const int32_t we = end.GetNaturalWidth();
  if (n <= 0 || ws <= 0) return;
  // Drawn widths along the bar: the caps squeezed while the length is shorter than both.
  float drawn[3] = {};
  start.SetHidden(false);
  if (n < ws) {
    start.SetScale(float(n) / float(ws), CapScale(start));
    drawn[kStart] = float(n);
  } else {
    start.SetScale(1.f, CapScale(start));
    drawn[kStart] = float(ws);
  }
  offsets_ = {0.f, float(ws), float(ws)};
  if (n >= ws && we > 0) {
    end.SetHidden(false);
    if (n < ws + we) {
      end.SetScale(float(n - ws) / float(we), CapScale(end));
      drawn[kEnd] = float(n - ws);
    } else {
      end.SetScale(1.f, CapScale(end));
      offsets_[kEnd] = float(n - we);
      drawn[kEnd] = float(we);
    }
  }
  const int32_t mw = middle.GetNaturalWidth();
  if (n > ws + we && mw > 0) {
    middle.SetHidden(false);
    middle.SetScale(float(n - ws - we) / float(mw), CapScale(start));
    drawn[kMiddle] = float(n - ws - we);
  }
  for (image_element* cap : {&start, &end}) {
    if (flags_bar_ & kSwapCaps) cap->SetMirrorH(true);
    if (flags_bar_ & kMirrorCapsV) cap->SetMirrorV(true);
  }
  // Exchanged caps: the gauge fills from the other end.
  if (flags_bar_ & kSwapCaps)
    for (size_t i = 0; i < 3; ++i) offsets_[i] = float(n) - offsets_[i] - drawn[i];
}
