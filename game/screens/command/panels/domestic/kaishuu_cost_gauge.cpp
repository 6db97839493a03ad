/*
 * Draws a row of point cells whose colours follow from four thresholds, with a pulsing picture
 * over the cells a new design would fill. Setting thresholds stores them and redraws, which picks
 * a picture per cell and hides or shows its glow. The update then fades the visible glows with a
 * pulse object shared by the gauges.
 */
#include "game/screens/command/panels/domestic/kaishuu_cost_gauge.h"

#include "game/screens/command/panels/domestic/kaishuu_pulse.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/core/ui_host.h"

namespace {

namespace kcg = kaishuu_cost_gauge;

// One glow for every gauge on the screen, so that they pulse together.
KaishuuPulse& SharedGaugePulse() {
  // Created at the first call and kept until the program ends, so no single gauge owns it.
  static KaishuuPulse pulse;
  return pulse;
}

}  // namespace

// A cell is judged by its first point and the first matching threshold wins. With kept 45, added
// 65, committed 80 and maximum 120, cells 0 to 4 are kept, 5 and 6 new, 7 committed, 8 to 11 free
// and the rest hidden.
std::int32_t kaishuu_cost_gauge::CellImage(const Thresholds& t, std::int32_t cell) {
  const std::int32_t v = cell * kPointsPerCell;
  if (v < t.kept) return kKeptImage;
  if (v < t.added) return kNewImage;
  if (v < t.committed) return kCommittedImage;
  if (v < t.maximum) return kFreeImage;
  return kHiddenCell;
}

// The width is the x of a cell just past the last one, so it includes a closing group gap: cells
// of 8 give 168.
CKaishuuCostGauge::CKaishuuCostGauge(widget* parent, std::int32_t px, std::int32_t py,
                                     std::int32_t cellWidth, std::int32_t cellHeight)
    : widget(parent, px, py, kcg::CellX(kcg::kCells, cellWidth), cellHeight, 1),
      cellWidth_(cellWidth),
      cellHeight_(cellHeight) {}

void CKaishuuCostGauge::Initialize() {
  widget::Initialize();
  for (std::int32_t i = 0; i < kcg::kCells; ++i) {
    const auto c = static_cast<std::size_t>(i);
    cells_[c] = new picture_widget(this, kcg::kKeptImage, kcg::CellX(i, cellWidth_), 0, cellWidth_,
                                   cellHeight_, nullptr);
    // The pictures are made after the base class has initialised, so they are initialised by hand
    // here.
    cells_[c]->Initialize();
    glows_[c] = new picture_widget(this, kcg::kNewImage, kcg::CellX(i, cellWidth_), 0, cellWidth_,
                                   cellHeight_, nullptr);
    glows_[c]->Initialize();
  }
  Redraw();
}

void CKaishuuCostGauge::Update() {
  glowAlpha_ = KaishuuPulse::GaugeAlpha(SharedGaugePulse().Advance(GetUiHost().NowMs()));
  for (std::int32_t i = 0; i < kcg::kCells; ++i)
    if (IsCellGlowing(i)) glows_[static_cast<std::size_t>(i)]->SetAlpha(glowAlpha_);
  widget::Update();
}

void CKaishuuCostGauge::SetThresholds(const kcg::Thresholds& thresholds) {
  thresholds_ = thresholds;
  Redraw();
}

void CKaishuuCostGauge::Redraw() {
  for (std::int32_t i = 0; i < kcg::kCells; ++i) {
    const auto c = static_cast<std::size_t>(i);
    // Thresholds may be set before Initialize: they are stored, the missing pictures are skipped,
    // and the redraw at the end of Initialize applies them.
    if (cells_[c] == nullptr) continue;
    const std::int32_t image = kcg::CellImage(thresholds_, i);
    cells_[c]->SetHidden(image == kcg::kHiddenCell);
    // The hidden marker is -1 and not a picture id, so it must not reach SetImage.
    if (image != kcg::kHiddenCell) cells_[c]->SetImage(image);
    glows_[c]->SetHidden(image != kcg::kNewImage);
  }
}

// Worked out from the thresholds, so it answers even before the pictures exist; IsCellGlowing
// reads the picture's own hidden flag instead.
std::int32_t CKaishuuCostGauge::GetCellImage(std::int32_t cell) const {
  return cell >= 0 && cell < kcg::kCells ? kcg::CellImage(thresholds_, cell) : kcg::kHiddenCell;
}

bool CKaishuuCostGauge::IsCellGlowing(std::int32_t cell) const {
  if (cell < 0 || cell >= kcg::kCells) return false;
  const picture_widget* glow = glows_[static_cast<std::size_t>(cell)];
  return glow != nullptr && (glow->state & widget_state::kHidden) == 0;
}
