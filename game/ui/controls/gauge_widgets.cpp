// Gauge widgets.
#include "game/ui/controls/gauge_widgets.h"

#include <algorithm>
#include <cmath>

#include "game/ui/elements/bar_element.h"

namespace {

struct gauge_part_images {
  int32_t start, middle, end;
};

// Per style row, the start, middle and end images of parts 0..5.
constexpr gauge_part_images kGaugeStyleTable[2][gauge_widget::kPartCount] = {
    {{30996, 30997, 30998},
     {30990, 30991, 30992},
     {30990, 30991, 30991},
     {31020, 31021, 31022},
     {31014, 31015, 31016},
     {31009, 31009, 31010}},
    {{30777, 30776, 30775},
     {30777, 30776, 30775},
     {30777, 30776, 30775},
     {30783, 30782, 30781},
     {30783, 30782, 30781},
     {30783, 30782, 30781}},
};

// The columns follow bar_part_record: three images, scale flag, width and height adjustment,
// offset. Record 0 covers the whole widget; records 1 to 3 are inset by a pixel on each side, so
// in a widget 100 wide they are 98 long and start at x 1.
constexpr bar_part_record kRatioBarDefaultRecords[ratio_bar_widget::kPartCount] = {
    {32092, 32093, 32094, 0, 0, 0, 0, 0},
    {32066, 32066, 32066, 0, -2, -2, 1, 1},
    {32067, 32068, 32069, 0, -2, -2, 1, 1},
    {32062, 32063, 32064, 0, -2, -2, 1, 1},
};

// A ratio counts as unmoved within one float step around 1.
constexpr float kRatioBarEpsilon = 1.1920929e-05f;

}  // namespace

// Rounds down: value 30 on scale 40 in a width of 150 gives 112. A value above the scale is cut to
// the full width, but a negative one comes back as a negative width, so Layout tests the sign
// before it calls.
int32_t GaugeFillWidth(int32_t value, int32_t scale, int32_t width) {
  if (scale <= 0) return 0;
  return int32_t(int64_t(std::min(value, scale)) * width / scale);
}

// The last three numbers are value4, range and value3 in that order and share one type, so swapped
// arguments still compile.
gauge_widget::gauge_widget(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h, int32_t v4,
                           int32_t r, int32_t v3)
    : widget(parent, px, py, w, h, 0), range(r), value3(v3), value4(v4) {}

gauge_widget::gauge_widget(widget* parent, const layout_rect& rect, int32_t v4, int32_t r,
                           int32_t v3)
    : gauge_widget(parent, rect.x, rect.y, rect.width, rect.height, v4, r, v3) {}

void gauge_widget::Initialize() {
  if (parts_ == nullptr) {
    parts_ = new part_widget(this, 0, 0, width, height);
    const int32_t row = gauge_style == 1 ? 1 : 0;
    const CPoint origin(0, 0);
    for (size_t i = 0; i < bars_.size(); ++i) {
      const gauge_part_images& images = kGaugeStyleTable[row][i];
      auto* bar =
          new gauge_bar_element(width, height, images.start, images.middle, images.end, true);
      // The caps are swapped here at creation, while Layout reads right_aligned again on each
      // call; changing it later would move the anchor but not the caps.
      if (right_aligned == 1) bar->SetBarFlags(bar->GetBarFlags() | bar_element::kSwapCaps);
      // Layout addresses the parts by the fixed numbers 0 to 5, so they must be added in table
      // order.
      parts_->AddPart(bar, &origin, true, true);
      bars_[i] = bar;
    }
  }
  Layout();
  widget::Initialize();
}

void gauge_widget::SetPartImages(int32_t index, int32_t startId, int32_t middleId, int32_t endId) {
  if (parts_ == nullptr || index < 0 || index >= kPartCount) return;
  bars_[size_t(index)]->SetImageIds(startId, middleId, endId);
}

void gauge_widget::Layout() {
  if (parts_ == nullptr || range < 1 || value4 < 0) {
    SetHidden(true);
    return;
  }
  // Undoes the hiding by an earlier call whose values were unusable.
  if (!IsActive()) SetHidden(false);
  // A value4 above range stretches the scale instead of overflowing the bar: with range 100,
  // value4 120 and width 240, part 4 fills all 240 pixels and a value3 of 60 gets 120.
  const int32_t scale = std::max(range, value4);
  const int32_t full = width;
  const bool mirrored = right_aligned == 1;
  // Sets a part's filled width and, mirrored, anchors it at the right edge.
  auto fill = [&](int32_t index, int32_t value) {
    draw_element* bar = parts_->GetPart(index);
    if (bar == nullptr) return;
    bar->SetWidth(GaugeFillWidth(value, scale, full));
    if (mirrored) parts_->SetPartPosition(CPoint(full - bar->GetWidth(), 0), index);
  };
  // Parts 0 and 1 exclude each other and keep the full width they were built with.
  parts_->SetPartVisible(0, value0 > 0);
  parts_->SetPartVisible(1, value0 <= 0);
  parts_->SetPartVisible(2, false);
  // Part 2 needs value0 to reach just one of the two others: 50 shows it against value3 80 and
  // value4 40, but not against 80 and 60.
  if (value0 > 0 && (value0 >= value3 || value0 >= value4)) {
    parts_->SetPartVisible(2, true);
    fill(2, value0);
  }
  parts_->SetPartVisible(3, value3 > 0);
  if (value3 >= 1) fill(3, value3);
  parts_->SetPartVisible(4, value4 > 0);
  if (value4 >= 1) fill(4, value4);
  parts_->SetPartVisible(5, value5 > 0);
  if (value5 >= 1) {
    // Part 5 spans the gap between value5 and value4. On scale 100 and width 200, values 30 and 80
    // give low 60 and high 160: a bar 100 wide at x 60, or at x 40 when mirrored.
    const int32_t low = GaugeFillWidth(value5, scale, full);
    const int32_t high = GaugeFillWidth(value4, scale, full);
    draw_element* bar = parts_->GetPart(5);
    if (low < high && bar != nullptr) {
      bar->SetWidth(high - low);
      parts_->SetPartPosition(mirrored ? CPoint(full - high, 0) : CPoint(low, 0), 5);
    }
  }
}

ratio_bar_widget::ratio_bar_widget(widget* parent, const layout_rect& rect,
                                   const bar_part_record* records)
    : widget(parent, rect.x, rect.y, rect.width, rect.height, 0) {
  // A caller's array must hold at least kPartCount records, since that many are copied whatever it
  // contains.
  const bar_part_record* from = records != nullptr ? records : kRatioBarDefaultRecords;
  std::copy(from, from + kPartCount, records_.begin());
}

void ratio_bar_widget::Initialize() {
  if (parts_ == nullptr) {
    parts_ = new part_widget(this, 0, 0, width, height);
    for (int32_t k = 0; k < kPartCount; ++k) {
      const bar_part_record& r = records_[size_t(k)];
      if (r.startId == -1) continue;
      auto* bar = new gauge_bar_element(width + r.widthAdjust, height + r.heightAdjust, r.startId,
                                        r.middleId, r.endId, true);
      const uint8_t flags = bar->GetBarFlags();
      bar->SetBarFlags(r.scaleToThickness != 0 ? flags | bar_element::kScaleToThickness
                                               : flags & ~bar_element::kScaleToThickness);
      const CPoint offset(r.offsetX, r.offsetY);
      // Keyed by the index AddPart returns: if record 1 has no images, parts 0, 1, 2 map to
      // records 0, 2, 3.
      part_record_[size_t(parts_->AddPart(bar, &offset, true, true))] = k;
    }
  }
  widget::Initialize();
  // Forced because shown_ratio_ starts at 0: a target of 0 would otherwise count as unmoved and
  // leave its bar at the full length it was built with.
  Relayout(true);
}

void ratio_bar_widget::Relayout(bool force) {
  if (parts_ == nullptr) return;
  for (int32_t index = 0; index < parts_->GetPartCount(); ++index) {
    const auto k = size_t(part_record_[size_t(index)]);
    const bar_part_record& r = records_[k];
    const float target = target_ratio[k];
    float& shown = shown_ratio_[k];
    if (!force && std::fabs(shown - target) <= kRatioBarEpsilon) continue;
    const int32_t full = width + r.widthAdjust;
    const auto w = int32_t(float(full) * target);
    // With 98 pixels, going from 0.5 to 0.505 stays at 49 and is skipped, while 0.52 gives 50. A
    // skipped part keeps its old shown ratio, so small moves add up until they cross a pixel.
    if (!force && w == int32_t(float(full) * shown)) continue;
    shown = target;
    draw_element* bar = parts_->GetPart(index);
    if (bar == nullptr) continue;
    // Mirrored, the bar's right end stays put: offset 1, width 100, adjustment -2 and w 49 give x
    // 50, ending at 99.
    parts_->SetPartPosition(right_aligned != 0
                                ? CPoint(r.offsetX + width + r.widthAdjust - w, r.offsetY)
                                : CPoint(r.offsetX, r.offsetY),
                            index);
    bar->SetWidth(w);
  }
}

// Before Initialize this just stores the width, from which the parts are then built.
void ratio_bar_widget::SetWidth(int32_t w) {
  if (w == width) return;
  width = w;
  if (parts_ != nullptr)
    for (int32_t index = 0; index < parts_->GetPartCount(); ++index)
      if (draw_element* bar = parts_->GetPart(index))
        bar->SetWidth(records_[size_t(part_record_[size_t(index)])].widthAdjust + w);
  // Every part's pixel width changes with the widget's: an unforced relayout would skip the
  // unmoved ratios and leave their bars at the full new length.
  Relayout(true);
}

void ratio_bar_widget::SetAlpha(int32_t alpha) {
  // alpha_ starts at -1, so a first alpha of 0 or more is passed on.
  if (alpha == alpha_) return;
  alpha_ = alpha;
  widget::SetAlpha(alpha);
}
