/*
 * Builds the legend's frame, swatches and date texts once, then shows the first few of them.
 * Initialize places the entries as for a full legend, which is the state count_ and offset_ start
 * from. SetEntry fills in the dates; SetCount picks how many show and slides the children by the
 * difference from the last offset. Both need Initialize to have run, since they work on the child
 * widgets it makes.
 */
#include "game/screens/photo/sns_legend_panel.h"

#include <cstdio>

#include "game/map/overlay/outline_ribbon_batch.h"
#include "game/resource/text_tables.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"

namespace {

struct SnsLegendEntryLayout {
  CPoint swatch;
  CPoint label;
};
constexpr CSize kSnsSwatchSize{20, 20};
constexpr CSize kSnsLabelSize{100, 20};

constexpr SnsLegendEntryLayout SnsEntryLayout(std::int32_t i) {
  return {{14, 10 + sns_legend::kEntryStep * i}, {40, 10 + sns_legend::kEntryStep * i}};
}

}  // namespace

// A year below 1000 is padded with blanks to four places. The trailing space is part of the
// result, so a caller that joins the text to a word has to count on it.
std::string FormatPhotoMonthYear(std::int32_t year, std::int32_t month) {
  char text[32];
  std::snprintf(text, sizeof text, "%s/%4d ", GetMonthAbbrev(month), year);
  return text;
}

CSnsLegendPanel::CSnsLegendPanel(widget* parent, std::int32_t x, std::int32_t y)
    : widget(parent, x, y, sns_legend::kWidth, sns_legend::kHeight, 1) {}

void CSnsLegendPanel::Initialize() {
  frame_ = new frame_widget(this, sns_legend::kFrameImage, 0, 0, sns_legend::kWidth,
                            sns_legend::kHeight);
  for (std::int32_t i = 0; i < sns_legend::kEntries; ++i) {
    const SnsLegendEntryLayout at = SnsEntryLayout(i);
    auto* swatch = new picture_widget(this, sns_legend::kSwatchImage, at.swatch.x, at.swatch.y,
                                      kSnsSwatchSize.cx, kSnsSwatchSize.cy, nullptr);
    // The overlay's colour of the period, opaque.
    swatch->SetColour(OutlineRibbonRowColour(std::uint32_t(i)) | 0xFF000000u);
    swatches_[std::size_t(i)] = swatch;
    labels_[std::size_t(i)] =
        new framed_text_widget(this, "", at.label.x, at.label.y, kSnsLabelSize.cx, kSnsLabelSize.cy,
                               0, sns_legend::kTextStyle, -1);
  }
  widget::Initialize();
}

// With n = 3 the offset is 130 - 78 = 52 and the frame height 78 + 14 = 92; together they give
// 144, the panel's full height, whatever n is after the clamp to 0..5.
void CSnsLegendPanel::SetCount(std::int32_t n) {
  count_ = n < 0 ? 0 : (n > sns_legend::kEntries ? sns_legend::kEntries : n);
  for (std::int32_t i = 0; i < sns_legend::kEntries; ++i) {
    const bool shown = i < count_;
    if (swatches_[std::size_t(i)] != nullptr) swatches_[std::size_t(i)]->SetHidden(!shown);
    if (labels_[std::size_t(i)] != nullptr) labels_[std::size_t(i)]->SetHidden(!shown);
  }
  const std::int32_t offset = sns_legend::ContentOffset(count_);
  // offset_ is the shift already applied, so going from 3 entries to 4 moves by 26 - 52 = -26 and
  // repeating a count moves nothing.
  const CPoint delta{0, offset - offset_};
  offset_ = offset;
  for (widget* child = FirstChild(); child != nullptr; child = child->NextSibling())
    child->MoveBy(delta, true);
  if (frame_ != nullptr) frame_->SetSize({sns_legend::kWidth, sns_legend::FrameHeight(count_)});
}

void CSnsLegendPanel::SetEntry(std::int32_t index, std::int32_t year, std::int32_t month) {
  if (index < 0 || index >= sns_legend::kEntries || labels_[std::size_t(index)] == nullptr) return;
  labels_[std::size_t(index)]->SetText(FormatPhotoMonthYear(year, month));
}
