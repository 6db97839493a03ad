// Labels and styled labels.
#include "game/ui/controls/text_widget.h"

#include <optional>
#include <string>

#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/shape_element.h"
#include "game/ui/elements/text_style.h"
#include "game/ui/resources/ui_font.h"
#include "lib/owinsys/app/palette.h"

namespace {

// Keeps each label's text, icons, background and further element as draw elements placed in screen
// coordinates, worked out from the label's absolute position. The setters change an element and
// mark the layout as pending; PostUpdate lays the elements out again against the label's clip once
// the update or geometry bits are set, and Draw paints them from back to front. The two fitting
// functions work from outside through the public setters: they measure the text at falling font
// sizes and store the flags of the first size that fits the text element's box.
constexpr int32_t kStyledLabelColour = 15;
// The pixels an effect adds beside the letters (the outer outline's ring).
constexpr int32_t kLabelEffectMargin = 2;

// With no UI font the measuring gets an empty TextFontSets, so the null font is never
// dereferenced.
CPoint LabelTextSize(const char* text, uint32_t flags) {
  const ui_font* font = GetUiFont();
  TextSize size;
  MeasureTextWith(font ? font->FontSets() : TextFontSets{}, text, &size, flags);
  return CPoint(size.cx, size.cy);
}

std::unique_ptr<image_element> LabelIcon(int32_t imageId, CPoint at) {
  auto icon = std::make_unique<image_element>(imageId);
  icon->SetPosition(float(at.x), float(at.y));
  return icon;
}

}  // namespace

// The box size goes only to the text element and the background; the widget itself is built with
// size 0 and flags 0.
text_widget::text_widget(widget* parent, const char* text, int32_t x, int32_t y, int32_t boxWidth,
                         int32_t boxHeight, uint32_t flags, int32_t colour, int32_t background,
                         int32_t iconId)
    : widget(parent, x, y, 0, 0, 0) {
  // x and y are relative to the parent, but elements hold screen positions, so the absolute
  // position is taken once the base has been built.
  const CPoint at = GetAbsolutePosition();
  text_elem_ = std::make_unique<text_element>(text, float(at.x), float(at.y), float(boxWidth),
                                              float(boxHeight), flags, colour);
  if (iconId != kNoLabelIcon) icon_elem_ = LabelIcon(iconId, at);
  if (background != kNoLabelBackground)
    back_rect_ = std::make_unique<shape_element>(at, shape_kind::triangle_strip, 0, 0, boxWidth,
                                                 boxHeight, GetPaletteColor(background));
}

// The text is measured once for the width and once for the height, because a delegating
// constructor has no place for a local variable. An icon adds nothing to the box.
text_widget::text_widget(widget* parent, const char* text, int32_t x, int32_t y, uint32_t flags,
                         int32_t colour, int32_t background, int32_t iconId)
    : text_widget(parent, text, x, y, LabelTextSize(text, flags).x, LabelTextSize(text, flags).y,
                  flags, colour, background, iconId) {}

text_widget::text_widget(widget* parent, const std::string& text, int32_t x, int32_t y,
                         int32_t boxWidth, int32_t boxHeight, uint32_t flags, int32_t colour,
                         int32_t background, int32_t iconId)
    : text_widget(parent, text.c_str(), x, y, boxWidth, boxHeight, flags, colour, background,
                  iconId) {}

text_widget::text_widget(widget* parent, const std::string& text, int32_t x, int32_t y,
                         uint32_t flags, int32_t colour, int32_t background, int32_t iconId)
    : text_widget(parent, text.c_str(), x, y, flags, colour, background, iconId) {}

// Defined here because the header only forward-declares shape_element, and unique_ptr needs the
// complete type to delete it.
text_widget::~text_widget() = default;

CRect text_widget::LabelClip() const {
  if ((state & widget_state::kClipToParents) != 0) {
    const CRect gathered = GatherClip();
    // An empty gathered clip counts as no clip, and the toolkit's rectangle is used instead.
    if (!gathered.IsRectEmpty()) return gathered;
  }
  return ::GetClipRect();
}

void text_widget::PostUpdate() {
  // With neither bit set the elements keep their last layout.
  if ((state & (widget_state::kUpdated | widget_state::kGeometryChanged)) != 0) {
    const CPoint at = GetAbsolutePosition();
    const CRect clip = LabelClip();
    // The icon must go before the text, since its offset is read from the text's old position.
    // With the text at 100, the icon at 90 and the label now at 130, dx is -10 and the icon lands
    // at 120. Had the text moved first, dx would be -40 and the icon would stay at 90.
    if (icon_elem_) {
      // The icon keeps its offset from the text.
      const float dx = text_elem_ ? icon_elem_->GetX() - text_elem_->GetX() : 0.f;
      const float dy = text_elem_ ? icon_elem_->GetY() - text_elem_->GetY() : 0.f;
      icon_elem_->SetPosition(float(at.x) + dx, float(at.y) + dy);
      icon_elem_->Layout(&clip);
    }
    if (text_elem_) {
      text_elem_->SetPosition(float(at.x), float(at.y));
      text_elem_->Layout(&clip);
    }
    // The background and the further element are not repositioned here; MoveBy is what shifts
    // them.
    if (back_rect_) back_rect_->Layout(&clip);
    if (extra_elem_) extra_elem_->Layout(&clip);
    for (const auto& icon : extra_icons_) icon->Layout(&clip);
  }
  widget::PostUpdate();
}

void text_widget::Draw() {
  if (!IsActive()) return;
  // The order is the stacking: later elements cover earlier ones, so the text lies above the
  // background and all icons.
  if (back_rect_) back_rect_->Draw();
  if (extra_elem_) extra_elem_->Draw();
  for (const auto& icon : extra_icons_) icon->Draw();
  if (icon_elem_) icon_elem_->Draw();
  if (text_elem_) text_elem_->Draw();
  widget::Draw();
}

void text_widget::MoveBy(CPoint delta, bool moveSelf) {
  const auto dx = float(delta.x);
  const auto dy = float(delta.y);
  if (text_elem_) text_elem_->MoveBy(dx, dy);
  if (icon_elem_) icon_elem_->MoveBy(dx, dy);
  if (back_rect_) back_rect_->MoveBy(dx, dy);
  if (extra_elem_) {
    extra_elem_->MoveBy(dx, dy);
    // The further element is laid out at once, without a clip; the text, icon and background are
    // only shifted here and get their layout in PostUpdate.
    extra_elem_->Layout(nullptr);
  }
  state |= widget_state::kLayoutPending;
  widget::MoveBy(delta, moveSelf);
}

void text_widget::SetAlpha(int32_t alpha) {
  widget::SetAlpha(alpha);
  // Elements take 8 bits: 128 arrives unchanged, but 256 would arrive as 0, so values must stay
  // within 0..255.
  const auto a = uint8_t(alpha);
  if (text_elem_) text_elem_->SetAlpha(a);
  if (icon_elem_) icon_elem_->SetAlpha(a);
  if (back_rect_) back_rect_->SetAlpha(a);
  if (extra_elem_) extra_elem_->SetAlpha(a);
  for (const auto& icon : extra_icons_) icon->SetAlpha(a);
}

// Nothing is measured here. A label whose box was sized from its first text needs SetTextRect when
// a new text calls for another box.
void text_widget::SetText(const char* text) {
  if (!text_elem_) return;
  text_elem_->SetText(text);
  state |= widget_state::kLayoutPending;
}

const char* text_widget::GetText() const { return text_elem_ ? text_elem_->GetText() : ""; }

void text_widget::SetTextFlags(uint32_t flags) {
  if (!text_elem_) return;
  text_elem_->SetTextFlags(flags);
  state |= widget_state::kLayoutPending;
}

uint32_t text_widget::GetTextFlags() const {
  return text_elem_ ? text_elem_->GetTextFlags() : text_flag::kAlignLeft;
}

namespace {

// Must run from largest to smallest, because FittingFlags takes the first size that fits. The last
// entry is repeated as the 13.f fallback in both fitting functions, so change them together.
constexpr int32_t kFittingSizes[] = {28, 22, 18, 16, 15, 13};

// The room the label gives its letters: an outline or a shadow reaches past the measured ones.
CPoint FittingRoom(const text_widget& label, const text_element& element) {
  // The margin comes off once per axis: a 100 by 20 box leaves 98 by 18 for a text with an effect,
  // and the full box without one.
  const int32_t margin =
      (label.GetTextFlags() & text_flag::kEffectMask) != 0 ? kLabelEffectMargin : 0;
  return CPoint(element.GetWidth() - margin, element.GetHeight() - margin);
}

// The flags of the largest size up to `largest` at which the text fits the room (its height
// too when `tall`); none when no size does.
std::optional<uint32_t> FittingFlags(const char* text, uint32_t others, CPoint room,
                                     int32_t largest, bool tall) {
  for (const int32_t size : kFittingSizes) {
    // With `largest` 18 the sizes 28 and 22 are skipped and 18, 16, 15 and 13 are tried. A
    // `largest` below 13 skips them all, which leaves the callers to their fallback.
    if (size > largest) continue;
    // `others` must come with its size bits cleared, or the OR would mix two sizes; both callers
    // mask them out first.
    const uint32_t sized = others | SizeFlagOfFontSize(float(size));
    const CPoint measured = LabelTextSize(text, sized);
    if (measured.x <= room.x && (!tall || measured.y <= room.y)) return sized;
  }
  return std::nullopt;
}

}  // namespace

void SetFittingText(text_widget& label, const char* text, int32_t largest) {
  const text_element* element = label.GetTextElement();
  if (element == nullptr) return;
  // Alignment and effect bits are kept; only the size is chosen anew.
  const uint32_t others = label.GetTextFlags() & ~text_flag::kSizeMask;
  const std::optional<uint32_t> flags =
      FittingFlags(text, others, FittingRoom(label, *element), largest, false);
  label.SetTextFlags(flags.value_or(others | SizeFlagOfFontSize(13.f)));
  label.SetText(text);
}

// Tries one line first, then the best break, then gives up and takes the smallest size. `text`
// must not be null, because it is copied into a std::string.
void SetFittingTextOnTwoLines(text_widget& label, const char* text, int32_t largest) {
  const text_element* element = label.GetTextElement();
  if (element == nullptr) return;
  const uint32_t others = label.GetTextFlags() & ~text_flag::kSizeMask;
  const CPoint room = FittingRoom(label, *element);
  if (const std::optional<uint32_t> oneLine = FittingFlags(text, others, room, largest, false)) {
    label.SetTextFlags(*oneLine);
    label.SetText(text);
    return;
  }
  // Broken at the space that leaves the narrower wider line, at the largest size both lines fit.
  const std::string whole = text;
  std::string best;
  int32_t bestWidth = 0;
  // Each space in turn becomes the line break. If all letters were equally wide, "Save all open
  // files" would give wider lines of 14, 10 and 13 letters, so the break after "all" would win.
  for (size_t at = whole.find(' '); at != std::string::npos; at = whole.find(' ', at + 1)) {
    std::string lines = whole;
    lines[at] = '\n';
    const int32_t width = LabelTextSize(lines.c_str(), others | SizeFlagOfFontSize(13.f)).x;
    // An empty `best` means no candidate yet, since a candidate holds at least its line break. On
    // equal widths the earlier break stays.
    if (best.empty() || width < bestWidth) {
      best = lines;
      bestWidth = width;
    }
  }
  // A text without spaces has no candidate and goes straight to the fallback. Here the height
  // counts too, as both lines must fit the box.
  const std::optional<uint32_t> flags =
      best.empty() ? std::nullopt : FittingFlags(best.c_str(), others, room, largest, true);
  // Too wide on two lines too: one line at the smallest size, as a one-line label takes it.
  label.SetTextFlags(flags.value_or(others | SizeFlagOfFontSize(13.f)));
  label.SetText(flags ? best.c_str() : text);
}

void text_widget::SetTextColour(int32_t paletteId) {
  if (!text_elem_) return;
  text_elem_->SetMainColour(paletteId);
  state |= widget_state::kLayoutPending;
}

// The coordinates are screen positions, not offsets from the label. Left 10 and right 110 give a
// box 100 wide.
void text_widget::SetTextRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!text_elem_) return;
  text_elem_->SetPosition(float(left), float(top));
  text_elem_->SetBoxSize(float(right - left), float(bottom - top));
  state |= widget_state::kLayoutPending;
}

void text_widget::SetIcon(int32_t imageId, const CPoint* offset, const CRect* textRect) {
  // The old icon goes first, so id -1 removes it and returns; the text rectangle is then ignored.
  icon_elem_.reset();
  if (imageId == kNoLabelIcon) return;
  CPoint at = GetAbsolutePosition();
  if (offset) at += *offset;
  icon_elem_ = LabelIcon(imageId, at);
  if (textRect) SetTextRect(textRect->left, textRect->top, textRect->right, textRect->bottom);
  state |= widget_state::kLayoutPending;
}

draw_element* text_widget::AddIcon(int32_t imageId, const CPoint* offset, const CRect* textRect) {
  if (imageId == kNoLabelIcon) return nullptr;
  CPoint at = GetAbsolutePosition();
  if (offset) at += *offset;
  extra_icons_.push_back(LabelIcon(imageId, at));
  if (textRect) SetTextRect(textRect->left, textRect->top, textRect->right, textRect->bottom);
  state |= widget_state::kLayoutPending;
  // The label keeps ownership. The pointer survives further AddIcon calls, as the vector moves
  // only the unique_ptrs, but not ClearIcons or the label's end.
  return extra_icons_.back().get();
}

void text_widget::SetExtraElement(std::unique_ptr<draw_element> element) {
  // This destroys the previous element, so pointers obtained from GetExtraElement before the call
  // are dead. Null is allowed and leaves the label without one.
  extra_elem_ = std::move(element);
  state |= widget_state::kLayoutPending;
}

framed_text_widget::framed_text_widget(widget* parent, const char* text, int32_t x, int32_t y,
                                       int32_t boxWidth, int32_t boxHeight, uint32_t flags,
                                       int32_t colour, int32_t background, int32_t iconId)
    : text_widget(parent, text, x, y, boxWidth, boxHeight, flags, colour, background, iconId) {}

framed_text_widget::framed_text_widget(widget* parent, const char* text, int32_t x, int32_t y,
                                       int32_t boxWidth, int32_t boxHeight, uint32_t flags,
                                       int32_t style, int32_t iconId)
    : text_widget(parent, text, x, y, boxWidth, boxHeight, flags, kStyledLabelColour,
                  kNoLabelBackground, iconId) {
  // Runs after the base constructor has made the text element the style is applied to. A style out
  // of range leaves colour 15 in place.
  SetTextStyle(style);
}

void framed_text_widget::SetTextStyle(int32_t style) {
  if (style < 0 || style >= kTextStyleCount) return;
  style_ = style;
  ApplyTextStyle(text_elem_.get(), style, false);
  state |= widget_state::kLayoutPending;
}
