// The crop dialog's state and rules.
#include "apps/portrait_editor/model/crop_dialog_model.h"

#include "apps/portrait_editor/model/picture_resample.h"

namespace facetool {
namespace {

// A coordinate of the layout: ofWidth x client width + ofHeight x client height + add.
struct Span {
  // Weights of the client's width and height plus a fixed part: {1, 0, -160} gives 480 for a
  // client of 640 x 480.
  int32_t ofWidth, ofHeight, add;
  constexpr int32_t At(int32_t w, int32_t h) const { return ofWidth * w + ofHeight * h + add; }
};
struct LayoutRow {
  CropControl control;
  Span x, y, width, height;
};
// Client w x h: where each control of the dialog lies.
constexpr LayoutRow kClientLayout[] = {
    {CropControl::View, {0, 0, 0}, {0, 0, 8}, {1, 0, -160}, {0, 1, -32}},
    {CropControl::Ok, {1, 0, -128}, {0, 0, 24}, {0, 0, 120}, {0, 0, 24}},
    {CropControl::Cancel, {1, 0, -128}, {0, 0, 64}, {0, 0, 120}, {0, 0, 24}},
    {CropControl::VerticalBar, {1, 0, -160}, {0, 0, 8}, {0, 0, 16}, {0, 1, -32}},
    {CropControl::HorizontalBar, {0, 0, 0}, {0, 1, -24}, {1, 0, -160}, {0, 0, 16}},
    {CropControl::Resize, {1, 0, -134}, {0, 1, -96}, {0, 0, 126}, {0, 0, 20}},
    {CropControl::Smooth, {1, 0, -118}, {0, 1, -76}, {0, 0, 126}, {0, 0, 20}},
    {CropControl::Sharp, {1, 0, -118}, {0, 1, -56}, {0, 0, 126}, {0, 0, 20}},
    {CropControl::Transparency, {1, 0, -134}, {0, 1, -28}, {0, 0, 126}, {0, 0, 20}},
};

constexpr int32_t kAutoScrollStep = 20;
// The pointer has to be more than this far outside the view before it scrolls; at exactly 5 pixels
// nothing happens.
constexpr int32_t kAutoScrollMargin = 5;

constexpr int32_t kMaskIdS = 322, kMaskIdL = 323, kMaskIdLL = 324;

void ScrollTo(ScrollBarState& bar, int32_t position) {
  // The inner max keeps the upper bound from falling below 0, as std::clamp is undefined when its
  // bounds are reversed.
  bar.position = std::clamp(position, 0, std::max(0, bar.limit));
}

}  // namespace

CropOptions& RememberedCropOptions() {
  // One set of options shared by all the dialogs of a run: Start copies it and Ok writes it back,
  // so a dialog left without Ok changes nothing here.
  static CropOptions remembered;
  return remembered;
}

bool CropMasks::Load() {
  // Each result is stored before they are combined, so that one failed mask does not keep the
  // others from loading.
  const bool s0 = s.LoadResource(kMaskIdS);
  const bool l0 = l.LoadResource(kMaskIdL);
  const bool ll0 = ll.LoadResource(kMaskIdLL);
  return s0 && l0 && ll0;
}

const CDIB* CropMasks::ForHeight(int32_t height) const {
  // Masks exist for exactly these three heights; another height gets null and so no mask. The
  // 32-bit test matters because Ok reads the fourth byte of each mask pixel as alpha.
  const CDIB* mask = height == 82 ? &s : height == 240 ? &l : height == 600 ? &ll : nullptr;
  return mask != nullptr && !mask->Empty() && mask->BitCount() == 32 ? mask : nullptr;
}

CropDialogModel::CropDialogModel(int32_t targetWidth, int32_t targetHeight, const Surface& source,
                                 int32_t pictureWidth, int32_t pictureHeight)
    : targetWidth_(targetWidth),
      targetHeight_(targetHeight),
      source_(source),
      pictureWidth_(pictureWidth),
      pictureHeight_(pictureHeight),
      crop_{0, 0, targetWidth, targetHeight},
      handleX_(targetWidth + 1),
      handleY_(targetHeight + 1) {}

void CropDialogModel::Start(int32_t clientWidth, int32_t clientHeight) {
  Layout(clientWidth, clientHeight);
  if (working_.Create(pictureWidth_, pictureHeight_, h07tool::RowOrder::BottomUp, nullptr, 32)) {
    // Clears the picture first, so that parts the source does not cover stay zero.
    working_.Fill(0);
    if (Surface* surface = working_.GetSurface()) {
      plat::toolui::BitBlt(*surface, 0, 0, source_.Width(), source_.Height(), source_, 0, 0);
      working_.TakeBackFromSurface();
      working_.ReleaseSurface();
    }
  }
  options_ = RememberedCropOptions();
  // The constructor set the rectangle to the full target size, which may be larger than the
  // picture, so it is fitted before first use.
  FitToPicture();
  handleX_ = crop_.right;
  handleY_ = crop_.bottom;
}

// Shrinks the rectangle into the picture in the target's proportions, its top-left corner fixed. A
// 200 x 100 target on a 150 x 60 picture first becomes 150 x 75 by width, then 120 x 60 by height.
// Both target sizes must be above zero, as each is a divisor.
void CropDialogModel::FitToPicture() {
  if (crop_.right > pictureWidth_) {
    crop_.right = pictureWidth_;
    crop_.bottom = crop_.top + (pictureWidth_ - crop_.left) * targetHeight_ / targetWidth_;
  }
  if (crop_.bottom > pictureHeight_) {
    crop_.bottom = pictureHeight_;
    crop_.right = crop_.left + (pictureHeight_ - crop_.top) * targetWidth_ / targetHeight_;
  }
}

// Has to run before anything that uses view_ or the scroll bars. With a client of 640 x 480 the
// view spans x from 0 to 480 and y from 8 to 456.
void CropDialogModel::Layout(int32_t clientWidth, int32_t clientHeight) {
  places_.clear();
  for (const LayoutRow& row : kClientLayout) {
    const int32_t x = row.x.At(clientWidth, clientHeight);
    const int32_t y = row.y.At(clientWidth, clientHeight);
    places_.push_back({row.control, Rect{x, y, x + row.width.At(clientWidth, clientHeight),
                                         y + row.height.At(clientWidth, clientHeight)}});
  }
  view_ = PlaceOf(CropControl::View);
  SetScrollRanges();
}

// A control without a place, as before the first Layout, gives an empty rectangle.
Rect CropDialogModel::PlaceOf(CropControl control) const {
  for (const ControlPlace& place : places_) {
    if (place.control == control) return place.rect;
  }
  return Rect{};
}

// The limit is the part of the picture that does not fit: 1000 pixels in a view of 480 give a
// limit of 520 and a page of 120. The position returns to 0, so each new layout scrolls back to
// the top-left corner.
void CropDialogModel::SetScrollRanges() {
  const int32_t vw = view_.Width(), vh = view_.Height();
  horizontal_ =
      ScrollBarState{vw < pictureWidth_, 0, vw < pictureWidth_ ? pictureWidth_ - vw : 0, vw / 4};
  vertical_ =
      ScrollBarState{vh < pictureHeight_, 0, vh < pictureHeight_ ? pictureHeight_ - vh : 0, vh / 4};
}

void CropDialogModel::Scroll(bool vertical, ScrollCode code, int32_t thumbPosition) {
  // Every branch keeps the position between 0 and the limit. For a picture that fits, the limit is
  // 0 and the bar cannot move.
  ScrollBarState& bar = vertical ? vertical_ : horizontal_;
  switch (code) {
    case ScrollCode::LineUp:
      bar.position = std::max(0, bar.position - 1);
      break;
    case ScrollCode::LineDown:
      bar.position = std::min(bar.limit, bar.position + 1);
      break;
    case ScrollCode::PageUp:
      bar.position = std::max(0, bar.position - bar.page);
      break;
    case ScrollCode::PageDown:
      bar.position = std::min(bar.limit, bar.position + bar.page);
      break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
      ScrollTo(bar, thumbPosition);
      break;
    case ScrollCode::Top:
      bar.position = 0;
      break;
    case ScrollCode::Bottom:
      bar.position = bar.limit;
      break;
    case ScrollCode::EndScroll:
      break;
  }
}

// Takes picture coordinates. For a rectangle from (0, 0) to (100, 100), the point (50, 50) gives
// the hand and (120, 50) the sizing cursor, while (120, 0) gives none because it is not below the
// top edge.
std::optional<CursorKind> CropDialogModel::CursorAt(int32_t px, int32_t py) const {
  if (crop_.Contains(px, py)) return CursorKind::Hand;
  if (px > crop_.left && py > crop_.top && (px >= crop_.right || py >= crop_.bottom))
    return CursorKind::SizeNwse;
  return std::nullopt;
}

CropDialogModel::PressAnswer CropDialogModel::LeftButtonDown(int32_t x, int32_t y,
                                                             bool onlyLeftButton) {
  PressAnswer answer;
  if (view_.Contains(x, y)) {
    const int32_t px = PictureX(x), py = PictureY(y);
    if (crop_.Contains(px, py)) {
      // Remembers where the rectangle was gripped, so that it does not jump to the pointer. With
      // its left edge at 30, a press at 50 stores 20, and a move to 70 puts the edge at 50.
      dragX_ = px - crop_.left;
      dragY_ = py - crop_.top;
      dragging_ = true;
      answer.cursor = CursorKind::Hand;
    } else if (CursorAt(px, py) == CursorKind::SizeNwse) {
      resizing_ = true;
      // The corner jumps to the pointer on the press itself, so the offsets are zero and later
      // moves pass the pointer's own position.
      ResizeCropTo(px, py);
      dragX_ = dragY_ = 0;
      dragging_ = true;
      answer.cursor = CursorKind::SizeNwse;
    }
  }
  // Capture depends on the buttons alone, so a press outside the view asks for it too.
  answer.capture = onlyLeftButton;
  return answer;
}

std::optional<CursorKind> CropDialogModel::MouseMove(int32_t x, int32_t y) {
  const int32_t px = PictureX(x), py = PictureY(y);
  const int32_t qx = px - dragX_, qy = py - dragY_;
  const bool inView = view_.Contains(x, y);
  // Resizing goes on when the pointer leaves the view, while moving the rectangle pauses until it
  // is back.
  if (resizing_) {
    ResizeCropTo(qx, qy);
  } else if (dragX_ >= 0 && dragY_ >= 0 && inView) {
    MoveCropTo(qx, qy);
  }
  if (!inView) return std::nullopt;
  return CursorAt(px, py);
}

void CropDialogModel::LeftButtonUp() {
  // An offset of -1 means that no grip is held, which MouseMove tests before it moves the
  // rectangle.
  dragX_ = dragY_ = -1;
  resizing_ = false;
  dragging_ = false;
}

void CropDialogModel::DoubleClick(int32_t x, int32_t y) {
  // The rectangle's top-left corner, not its centre, goes to the point, as far as the picture
  // allows.
  if (view_.Contains(x, y)) MoveCropTo(PictureX(x), PictureY(y));
}

// Works only during a drag, with coordinates counted from the view's corner. In a view 480 wide, x
// = 486 scrolls right by 20 and x = 485 does not. The answer is whether a position really changed,
// so it is false once the limit is reached.
bool CropDialogModel::AutoScroll(int32_t clientX, int32_t clientY) {
  if (!dragging_) return false;
  const ScrollBarState before[2] = {horizontal_, vertical_};
  if (horizontal_.enabled) {
    if (clientX < -kAutoScrollMargin) ScrollTo(horizontal_, horizontal_.position - kAutoScrollStep);
    if (clientX > view_.Width() + kAutoScrollMargin)
      ScrollTo(horizontal_, horizontal_.position + kAutoScrollStep);
  }
  if (vertical_.enabled) {
    if (clientY < -kAutoScrollMargin) ScrollTo(vertical_, vertical_.position - kAutoScrollStep);
    if (clientY > view_.Height() + kAutoScrollMargin)
      ScrollTo(vertical_, vertical_.position + kAutoScrollStep);
  }
  return before[0].position != horizontal_.position || before[1].position != vertical_.position;
}

void CropDialogModel::MoveCropTo(int32_t x, int32_t y) {
  const int32_t w = crop_.Width(), h = crop_.Height();
  // The size is kept and only the place is limited: in a picture 300 wide, a rectangle of 100
  // asked to go to 250 lands at 200. One wider than the picture goes to 0.
  x = (x < 0 || pictureWidth_ - w < 0) ? 0 : std::min(x, pictureWidth_ - w);
  y = (y < 0 || pictureHeight_ - h < 0) ? 0 : std::min(y, pictureHeight_ - h);
  crop_ = Rect{x, y, x + w, y + h};
  handleX_ = crop_.right + 1;
  handleY_ = crop_.bottom + 1;
}

void CropDialogModel::ResizeCropTo(int32_t x, int32_t y) {
  // The bounds are sorted first because they can be reversed: near the picture's far edge, the
  // minimum size may reach beyond it.
  auto hold = [](int32_t v, int32_t a, int32_t b) {
    return std::clamp(v, std::min(a, b), std::max(a, b));
  };
  // The handle may lie one pixel beyond the picture, since the edge is set to one less and so
  // stops at the picture's own width.
  const int32_t hx = hold(x, crop_.left + kResizeMinimum, pictureWidth_ + 1);
  const int32_t hy = hold(y, crop_.top + kResizeMinimum, pictureHeight_ + 1);
  handleX_ = hx;
  handleY_ = hy;
  crop_.right = hx - 1;
  crop_.bottom = hy - 1;
  // The side that proposes the larger rectangle wins.
  const int64_t a = int64_t(crop_.bottom - crop_.top) * targetWidth_;
  // Cross products compare the proportions without a division, in 64 bits so that they do not
  // overflow. For a 200 x 100 target and a drag to 150 x 60, a is 12000 and b is 15000, so the
  // height grows to 15000 / 200 = 75.
  const int64_t b = int64_t(crop_.right - crop_.left) * targetHeight_;
  if (b > a) crop_.bottom = crop_.top + int32_t(b / targetWidth_);
  if (b < a) crop_.right = crop_.left + int32_t(a / targetHeight_);
  // Growing the shorter side can carry it past the picture, so the fit comes last.
  FitToPicture();
}

void CropDialogModel::Paint(Surface& buffer) const {
  const int32_t vw = view_.Width(), vh = view_.Height();
  if (vw <= 0 || vh <= 0) {
    buffer = Surface();
    return;
  }
  CDIB region;
  // When the bitmap cannot be made, the buffer keeps its earlier content.
  if (!region.Create(vw, vh, h07tool::RowOrder::TopDown, nullptr, 32)) return;
  const int32_t sx = ScrollX(), sy = ScrollY();
  if (options_.transparency)
    RenderRegionOverChecker(working_, region, sx, sy, &crop_);
  else
    RenderRegionOpaque(working_, region, sx, sy, &crop_);
  if (buffer.Width() != vw || buffer.Height() != vh) buffer.Create(vw, vh);
  region.Draw(buffer, 0, 0);
  // The rectangle's edges, on the part of the picture the view shows.
  const Rect picture{-sx, -sy, pictureWidth_ - sx, pictureHeight_ - sy};
  // Keeps the lines off the empty margin when the picture is smaller than the view.
  const Rect visible{std::max(0, picture.left), std::max(0, picture.top),
                     std::min(vw, picture.right), std::min(vh, picture.bottom)};
  const int32_t l = crop_.left - sx, t = crop_.top - sy, r = crop_.right - sx,
                b = crop_.bottom - sy;
  // As one closed line from the top-left corner, each corner inverted once.
  plat::toolui::XorHorizontalLine(buffer, l, r, t, visible);
  plat::toolui::XorVerticalLine(buffer, r, t, b, visible);
  // Starts one pixel in, because the bottom-left corner belongs to the left edge; inverting a
  // pixel twice would restore it. With l = 10 and r = 50 the top line covers x from 10 to 49 and
  // this one from 11 to 50.
  plat::toolui::XorHorizontalLine(buffer, l + 1, r + 1, b, visible);
  plat::toolui::XorVerticalLine(buffer, l, t + 1, b + 1, visible);
  const Rect handle{handleX_ - sx, handleY_ - sy, handleX_ - sx + kHandleSize,
                    handleY_ - sy + kHandleSize};
  // The handle is drawn whole or not at all, never cut by the view's edge.
  if (handle.left >= 0 && handle.top >= 0 && handle.right <= vw && handle.bottom <= vh) {
    plat::toolui::FillRect(buffer, handle, 0xFF000000u);
    plat::toolui::FrameRect(buffer, handle, 0xFFFFFFFFu);
  }
}

bool CropDialogModel::Ok(CDIB& target, const CropMasks& masks) {
  // The options are remembered even if creating the target fails below.
  RememberedCropOptions() = options_;
  const int32_t tw = targetWidth_, th = targetHeight_;
  if (!target.Create(tw, th, h07tool::RowOrder::BottomUp, nullptr, 32)) return false;
  const int32_t cw = crop_.Width(), ch = crop_.Height();
  if (!options_.resize) {
    target.Fill(0);
    if (Surface* surface = target.GetSurface()) {
      // Reads the original source, while both resampling paths below read the 32-bit working copy.
      // The rectangle is stretched to the target's size here too.
      plat::toolui::StretchBlt(*surface, 0, 0, tw, th, source_, crop_.left, crop_.top, cw, ch);
      target.TakeBackFromSurface();
      target.ReleaseSurface();
    }
  } else if (options_.resampling == Resampling::Smooth) {
    ResizePictureSmooth(target, working_, tw, th, crop_.left, crop_.top, cw, ch);
  } else {
    ResizePictureSharp(target, working_, tw, th, crop_.left, crop_.top, cw, ch);
  }
  const CDIB* mask = masks.ForHeight(th);
  for (int32_t y = 0; y < th; ++y) {
    uint8_t* row = target.RowAddress(y);
    // Pixels beyond the mask's height or width keep their alpha.
    const uint8_t* maskRow = mask && y < mask->GetHeight() ? mask->RowAddress(y) : nullptr;
    const int32_t maskWidth = mask ? std::min(tw, mask->GetWidth()) : 0;
    for (int32_t x = 0; x < tw; ++x) {
      uint8_t& alpha = row[size_t(x) * 4 + 3];
      // The opaque value is set before the mask, so the mask still cuts the shape with
      // transparency off: a mask alpha of 100 gives 100. With transparency on, the smaller value
      // wins, so a picture alpha of 40 stays 40.
      if (!options_.transparency) alpha = 255;
      if (maskRow && x < maskWidth) alpha = std::min(alpha, maskRow[size_t(x) * 4 + 3]);
    }
  }
  return true;
}

}  // namespace facetool
