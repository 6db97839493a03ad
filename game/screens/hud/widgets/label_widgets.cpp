// The small label widgets.
#include "game/screens/hud/widgets/label_widgets.h"

#include <algorithm>
#include <string>

#include "game/resource/text_measure.h"
#include "game/resource/wrap_text.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/bar_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/elements/text_style.h"
#include "game/ui/resources/image_catalogue.h"
#include "game/world/officers/bushou.h"

namespace {

// Builds small widgets out of texts, icons and frames. CLabelPartsWidget creates one part widget
// over its whole area, and the derived constructors fill it in a fixed order, because later calls
// address parts by index. In IconTextLabel part 1 is the text and part 2 the optional icon; in
// FramedTextRow they are the caption and the optional value. The shared text operations go through
// text_, whichever part that is. IconRowWidget stands apart: it creates its pictures under its own
// parent in Initialize, and SetCount then only hides or shows them.
constexpr int32_t kLabelWidgetLabelColour = 35;
constexpr int32_t kLabelWidgetLabelTextHeight = 18;
constexpr int32_t kLabelWidgetTextPart = 1;
constexpr int32_t kLabelWidgetSecondPart = 2;
// The icon stands this far left of a right-aligned name, of a right-aligned text.
constexpr int32_t kLabelWidgetNameIconGap = 18;
constexpr int32_t kLabelWidgetTextIconGap = 22;
constexpr int32_t kLabelWidgetFrameImages[3] = {29074, 29075, 29076};
constexpr int32_t kLabelWidgetCaptionStyle = 19;

// Gives 0 x 0 without a catalogue, for a negative id or after a failed lookup. The sign is tested
// before the cast, which would turn -1 into a huge unsigned id.
CSize IconRowPictureSize(int32_t imageId) {
  image_catalogue* catalogue = GetImageCatalogue();
  obgl::CDX9TexContext* set = nullptr;
  int32_t index = 0;
  CRect source;
  if (catalogue == nullptr || imageId < 0 ||
      catalogue->Lookup(uint32_t(imageId), &set, &index, &source) != kImageOk)
    return CSize(0, 0);
  return CSize(source.Width(), source.Height());
}

// Wrapping and measuring both take their size from here, so lines are broken and icons placed for
// the same text height.
int32_t LabelTextSize(uint32_t flags) { return (flags & text_flag::kSize13) != 0 ? 13 : 18; }

int32_t LabelTextWidthAt(const char* text, uint32_t flags) {
  return MeasureTextBlock(text, LabelTextSize(flags));
}

}  // namespace

// ---- CLabelPartsWidget -----------------------------------------------------------------------

CLabelPartsWidget::CLabelPartsWidget(widget* parentWidget, int32_t px, int32_t py, int32_t w,
                                     int32_t h)
    : widget(parentWidget, px, py, w, h, 0) {
  parts_ = new part_widget(this, 0, 0, w, h);
}

void CLabelPartsWidget::SetLabelText(const char* text) {
  // A framed row built without a value width has no text element, so setting its text does
  // nothing.
  if (text_ == nullptr) return;
  // Null skips the wrapping and goes to SetText as it is. The wrap width is the element's current
  // box width.
  if (wrap_ && text != nullptr)
    text = WrapTextToScratch(text, text_->GetWidth(), LabelTextSize(text_->GetTextFlags()));
  text_->SetText(text);
}

void CLabelPartsWidget::SetLabelTextStyle(int32_t style) { ApplyTextStyle(text_, style, false); }

// Moves the icon of an IconTextLabel but the value of a FramedTextRow, as both are added third.
void CLabelPartsWidget::MovePart2(int32_t px, int32_t py) {
  if (parts_ != nullptr) parts_->SetPartPosition(CPoint(px, py), kLabelWidgetSecondPart);
}

// The new part takes the next free index: 3 on a label with an icon, but 2 on one without, which
// is then the part MovePart2 moves.
int32_t CLabelPartsWidget::AddLabelPart(draw_element* element, int32_t px, int32_t py) {
  if (parts_ == nullptr) return -1;
  const CPoint at(px, py);
  return parts_->AddPart(element, &at, true, true);
}

// ---- IconRowWidget ---------------------------------------------------------------------------

IconRowWidget::IconRowWidget(widget* parentWidget, int32_t imageId, int32_t px, int32_t py,
                             int32_t spacing)
    : widget(parentWidget, px, py, 0, 0, 0), imageId_(imageId), spacing_(spacing) {}

void IconRowWidget::Initialize() {
  // A filled first slot means the pictures exist, so a repeated Initialize does not create a
  // second set.
  if (icons_[0] == nullptr) {
    const CSize size = IconRowPictureSize(imageId_);
    width = kMaxIcons * size.cx;
    height = size.cy;
    for (int32_t i = 0; i < kMaxIcons; ++i) {
      // The pictures are siblings of the row, not its children, so their positions start from the
      // row's own x and y. With x 100, a width of 16 and spacing 2 they stand at 100, 118, 136 and
      // so on.
      auto* icon = new picture_widget(parent, imageId_, x + i * (size.cx + spacing_), y, size.cx,
                                      size.cy, nullptr);
      icon->state |= widget_state::kPassToParent;
      icon->SetHidden(true);
      icons_[size_t(i)] = icon;
    }
  }
  widget::Initialize();
}

void IconRowWidget::SetCount(int32_t n) {
  if (n == count_) return;
  count_ = n;
  // The count is not clamped: above ten shows all ten pictures, zero or less hides them all.
  for (int32_t i = 0; i < kMaxIcons; ++i)
    if (icons_[size_t(i)] != nullptr) icons_[size_t(i)]->SetHidden(i >= n);
}

picture_widget* IconRowWidget::Icon(int32_t index) const {
  return index >= 0 && index < kMaxIcons ? icons_[size_t(index)] : nullptr;
}

// ---- IconTextLabel ---------------------------------------------------------------------------

IconTextLabel::IconTextLabel(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h,
                             int32_t style, int32_t icon, const char* text, bool noIcon)
    : CLabelPartsWidget(parentWidget, px, py, w, h) {
  const CPoint origin(0, 0);
  // The element without a picture takes index 0, so that the text becomes part 1 and the icon part
  // 2, as the index constants expect.
  parts_->AddPart(new image_element(-1), &origin, true, true);
  const int32_t textX = noIcon ? 0 : kIconGap;
  // Centres one 18 px line in the height: a label 40 high puts the text at y 11.
  const CPoint textAt(textX, (h - kLabelWidgetLabelTextHeight) / 2);
  text_ = new text_element(text != nullptr ? text : "", textAt,
                           CPoint(noIcon ? w : w - kIconGap, kLabelWidgetLabelTextHeight),
                           text_flag::kAlignLeft, kLabelWidgetLabelColour);
  ApplyTextStyle(text_, style, false);
  parts_->AddPart(text_, &textAt, true, true);
  if (!noIcon) {
    icon_ = new image_element(icon);
    icon_->SetWidth(kIconSize);
    icon_->SetHeight(kIconSize);
    const CPoint iconAt(0, (h - kIconSize) / 2);
    parts_->AddPart(icon_, &iconAt, true, true);
  }
}

int32_t IconTextLabel::MeasuredTextWidth() const {
  return LabelTextWidthAt(text_->GetText(), text_->GetTextFlags());
}

void IconTextLabel::LayoutIconAndText(bool centred) {
  // With no icon to place, the text element's own centring does the work and the parts stay where
  // they are.
  if (icon_ == nullptr) {
    text_->SetTextFlags((text_->GetTextFlags() & ~text_flag::kAlignMask) | text_flag::kAlignCentre);
    return;
  }
  // Icon gap and text are centred as one block. In a width of 200 a text of 60 gives 100 - 80 / 2
  // = 60 for the icon and 80 for the text, which ends at 140 and leaves 60 on both sides.
  const int32_t iconX = width / 2 - (MeasuredTextWidth() + kIconGap) / 2;
  const int32_t iconY = centred ? (height - kIconSize) / 2 : 0;
  parts_->SetPartPosition(CPoint(iconX, iconY), kLabelWidgetSecondPart);
  // The text keeps its present y, so the vertical place SetWrap gave it survives.
  parts_->SetPartPosition(CPoint(iconX + kIconGap, TextOffset().y), kLabelWidgetTextPart);
}

void IconTextLabel::AlignIconToName(const CBushou* officer) {
  SetTextFlags((text_->GetTextFlags() & ~text_flag::kAlignMask) | text_flag::kAlignRight);
  const uint32_t flags = text_->GetTextFlags();
  // The wider of the two name parts decides, so the icon clears both when they stand on separate
  // lines. Without a valid officer the label's own text is measured.
  const int32_t textWidth = IsValidRecord(officer)
                                ? std::max(LabelTextWidthAt(officer->familyName, flags),
                                           LabelTextWidthAt(officer->givenName, flags))
                                : MeasuredTextWidth();
  // In a width of 100 with a text of 50 the icon goes to x 100 - 50 - 18 = 32.
  if (icon_ != nullptr)
    parts_->SetPartPosition(
        CPoint(width - textWidth - kLabelWidgetNameIconGap, (height - kIconSize) / 2),
        kLabelWidgetSecondPart);
}

void IconTextLabel::AlignIconToText() {
  SetTextFlags((text_->GetTextFlags() & ~text_flag::kAlignMask) | text_flag::kAlignRight);
  // The wider gap puts the icon 4 px further left than AlignIconToName does for the same text
  // width.
  if (icon_ != nullptr)
    parts_->SetPartPosition(
        CPoint(width - MeasuredTextWidth() - kLabelWidgetTextIconGap, (height - kIconSize) / 2),
        kLabelWidgetSecondPart);
}

void IconTextLabel::SetWrap(bool wrap) {
  // Returning on an unchanged value avoids wrapping the already wrapped text again.
  if (wrap == wrap_) return;
  wrap_ = wrap;
  const int32_t boxHeight = wrap ? height : kLabelWidgetLabelTextHeight;
  text_->SetBoxSize(float(text_->GetWidth()), float(boxHeight));
  parts_->SetPartPosition(CPoint(TextOffset().x, (height - boxHeight) / 2), kLabelWidgetTextPart);
  // The text is copied first, because SetLabelText is about to change the very element that
  // GetText reads from.
  const std::string current = text_->GetText();
  SetLabelText(current.c_str());
}

void IconTextLabel::SetIcon(int32_t imageId) {
  if (icon_ == nullptr) return;
  icon_->SetImage(imageId);
  // The size is set again after the image, so a picture of another size is still shown at 18 x 18.
  icon_->SetWidth(kIconSize);
  icon_->SetHeight(kIconSize);
}

void IconTextLabel::ShowIcon(bool show) {
  if (icon_ != nullptr) parts_->SetPartVisible(kLabelWidgetSecondPart, show);
}

void IconTextLabel::SetTextFlags(uint32_t flags) { text_->SetTextFlags(flags); }

void IconTextLabel::SwitchTextFlags() {
  text_->SetTextFlags((text_->GetTextFlags() & ~text_flag::kAlignLeft) | text_flag::kAlignRight |
                      0x8u);
}

CPoint IconTextLabel::IconOffset() const {
  // Without an icon the answer is (0, 0), which is also a possible icon position; HasIcon tells
  // the two apart.
  const CPoint* at = icon_ != nullptr ? parts_->GetPartOffset(kLabelWidgetSecondPart) : nullptr;
  return at != nullptr ? *at : CPoint(0, 0);
}

CPoint IconTextLabel::TextOffset() const {
  const CPoint* at = parts_->GetPartOffset(kLabelWidgetTextPart);
  return at != nullptr ? *at : CPoint(0, 0);
}

// ---- FramedTextRow ---------------------------------------------------------------------------

FramedTextRow::FramedTextRow(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h,
                             const FramedTextRowLayout& layout)
    : CLabelPartsWidget(parentWidget, px, py, w, h) {
  parts_->SetVisibleBit(false);
  const CPoint origin(0, 0);
  // A hidden frame is still added, only not visible, so the caption keeps index 1 and the value
  // index 2.
  parts_->AddPart(new bar_element(w, h, kLabelWidgetFrameImages[0], kLabelWidgetFrameImages[1],
                                  kLabelWidgetFrameImages[2], true),
                  &origin, layout.hideFrame == 0, true);
  const CPoint captionAt(layout.captionX, 2);
  caption_ = new text_element(layout.caption != nullptr ? layout.caption : "", captionAt,
                              CPoint(layout.captionWidth, kLabelWidgetLabelTextHeight),
                              text_flag::kAlignCentre, kLabelWidgetLabelColour);
  ApplyTextStyle(caption_, kLabelWidgetCaptionStyle, false);
  parts_->AddPart(caption_, &captionAt, true, true);
  // The value is the shared operations' text; a row without a value width has none.
  if (layout.valueWidth > 0) {
    const CPoint valueAt(layout.valueX, 2);
    text_ = new text_element("", valueAt, CPoint(layout.valueWidth, kLabelWidgetLabelTextHeight),
                             layout.valueFlags, kLabelWidgetLabelColour);
    ApplyTextStyle(text_, 0, false);
    parts_->AddPart(text_, &valueAt, true, true);
  }
}
