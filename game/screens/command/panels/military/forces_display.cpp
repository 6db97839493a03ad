// The forces display of the war council and the corps instructions.
#include "game/screens/command/panels/military/forces_display.h"

#include <string>

#include "game/army/butai.h"
#include "game/command/military/sortie_dispatch.h"
#include "game/command/military/war_council.h"
#include "game/resource/label_tables.h"
#include "game/resource/text_measure.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"

namespace fd = forces_display;

namespace {

// One widget of the layout: its offset from the panel origin and its look.
struct ForcesPart {
  layout_rect rect;
  std::int32_t image = -1;   // frames and pictures
  std::uint32_t format = 0;  // text labels
  // Read for text labels only, like format; frames and pictures leave both at 0.
  std::int32_t style = 0;
};

constexpr std::int32_t kStockFrameImage = 30168;
constexpr std::int32_t kTargetFrameImage = 31368;
// The frame, icon and value arrays share one index per stock, and Refresh fills them as supplies,
// horses, muskets. Each icon stands 4 pixels and each value 28 pixels right of its frame: 424,
// 428, 452.
constexpr std::array<ForcesPart, fd::kStocks> kStockFrames = {{
    {{424, 15, 110, 22}, kStockFrameImage},
    {{544, 15, 110, 22}, kStockFrameImage},
    {{664, 15, 110, 22}, kStockFrameImage},
}};
constexpr std::array<ForcesPart, fd::kStocks> kStockIcons = {{
    {{428, 16, 20, 20}, 30122},
    {{548, 16, 20, 20}, 30126},
    {{668, 16, 20, 20}, 30113},
}};
constexpr std::array<ForcesPart, fd::kStocks> kStockValues = {{
    {{452, 16, 80, 20}, -1, 2, 0},
    {{572, 16, 80, 20}, -1, 2, 0},
    {{692, 16, 80, 20}, -1, 2, 0},
}};
// In the order of forces_display::Frame. A side's header and full frame share their upper left
// corner and differ in height (29 or 293), so Refresh enables at most one of the two.
constexpr std::array<ForcesPart, fd::kFrames> kFrameParts = {{
    {{14, 44, 238, 29}, kTargetFrameImage},
    {{256, 44, 235, 29}, kStockFrameImage},
    {{256, 44, 235, 293}, kStockFrameImage},
    {{517, 44, 235, 29}, kStockFrameImage},
    {{517, 44, 235, 293}, kStockFrameImage},
}};
// The target line's label and name stand at the frame's y, 4 and 53 pixels into it.
constexpr ForcesPart kTargetLabel = {{18, 44, 45, 29}, -1, 2053, 19};
constexpr ForcesPart kTargetNamePart = {{67, 44, fd::kTargetNameWidth, 29}, -1, 2053, 0};
constexpr const char* kTargetCaption = "Target";
constexpr std::array<layout_rect, 2> kToggleRects = {{{491, 48, 22, 22}, {752, 48, 22, 22}}};
struct ForcesColumn {
  std::int32_t x;
  std::int32_t width;
  std::uint32_t format;
};
// In the order of forces_display::Column. The cells of a side stay inside its 235-pixel frame: the
// ally number ends at 447 + 40 = 487, the frame at 491.
constexpr std::array<ForcesColumn, fd::kColumns> kColumnParts = {{
    {260, 183, 2049},
    {447, 40, 2050},
    {521, 183, 2049},
    {708, 40, 2050},
}};
constexpr std::int32_t kHeaderRowY = 49;
constexpr std::int32_t kHeaderRowHeight = 20;
// The lower edge of the header frame: 44 + 29.
constexpr std::int32_t kFirstRowY = 73;
constexpr std::int32_t kRowPitch = 44;
constexpr std::int32_t kRowHeight = 40;
constexpr std::int32_t kNameMeasureSize = 13;
constexpr const char* kOtherRow = "Other";

// Row 0 is the header; the others step down by the pitch. Row 1 stands at 73 and row 6 at 73 + 44
// * 5 = 293, ending at 333, within the full frame's lower edge of 337. A change to kRows or the
// pitch has to keep that fit.
constexpr layout_rect ForcesCellRect(std::size_t column, std::size_t row) {
  const ForcesColumn& c = kColumnParts[column];
  if (row == 0) return {c.x, kHeaderRowY, c.width, kHeaderRowHeight};
  return {c.x, kFirstRowY + kRowPitch * (static_cast<std::int32_t>(row) - 1), c.width, kRowHeight};
}

// Each toggle look takes four consecutive images from its base, with the hovered one used twice.
// Base 29381 gives 29381, 29384, 29382, 29383, 29382, and the expanded set starts right after, at
// 29385.
button_record ForcesToggleImages(std::int32_t base) {
  // normal, disabled, hovered, pressed, pressed and hovered.
  return {base, base + 3, base + 1, base + 2, base + 1, ""};
}

// Gives an empty string rather than null for a missing or other object, because a null name marks
// an unused row in ForcesRow. The kind is tested before each cast.
const char* ForcesTwoLineName(const CMapObject* object) {
  if (object == nullptr) return "";
  if (object->IsKyoten()) return static_cast<const CKyoten*>(object)->GetNameTwoLines();
  if (object->IsButai()) return static_cast<const CButai*>(object)->GetNameTwoLines();
  return "";
}

const char* ForcesOneLineName(const CMapObject* object) {
  if (object == nullptr) return "";
  if (object->IsKyoten()) return static_cast<const CKyoten*>(object)->GetName();
  if (object->IsButai()) return static_cast<const CButai*>(object)->GetName();
  return "";
}

// Parts not yet created are skipped. The table offset is added to the origin, so repeated moves do
// not accumulate.
void MoveForcesPart(widget* part, CPoint origin, const layout_rect& rect) {
  if (part != nullptr) part->MoveToScreenPosition(CPoint(origin.x + rect.x, origin.y + rect.y));
}

void SetForcesNumber(framed_text_widget* cell, std::int32_t value) {
  cell->SetText(std::to_string(value));
}

}  // namespace

// Works from the view alone and touches no widget. The sides are independent: the ally side needs
// both a corps and units, the target side only a target. Whatever is not filled keeps a zero total
// and null names.
ForcesRows ComputeForcesRows(const ForcesView& view) {
  ForcesRows rows;
  if (view.corps != nullptr && view.units != nullptr) {
    rows.allyTotal = SumObjectSoldiers(*view.units);
    std::size_t listed = 0;
    std::int32_t other = 0;
    for (const CMapObject* unit : *view.units) {
      // Inactive units are passed over without using up a row.
      if (!IsActiveMapObject(unit)) continue;
      // With seven active units the first five get rows 0 to 4; if the last two have 800 and 700
      // soldiers, row 5 becomes "Other" with 1500. Unit figures are not rounded here, unlike the
      // target's.
      if (listed < fd::kListedRows) {
        rows.ally[listed++] = {ForcesTwoLineName(unit), unit->GetSoldiers()};
      } else {
        other += unit->GetSoldiers();
      }
    }
    if (other > 0) rows.ally[fd::kListedRows] = {kOtherRow, other};
  }
  const CMapObject* target = view.target;
  if (target == nullptr) return rows;
  if (target->IsKyoten()) {
    const auto* base = static_cast<const CKyoten*>(target);
    // A local list, since it is moved into the calculation while the view's own list is const and
    // is read again below.
    GameList<CKyoten*> sources;
    if (view.supporters != nullptr) sources = *view.supporters;
    rows.targetTotal = CalcAvailableTroops(base, std::move(sources));
  } else {
    rows.targetTotal = RoundTroops(target->GetSoldiers());
  }
  rows.target[0] = {ForcesTwoLineName(target), CalcObjectTroopsRounded(target)};
  // Supporters are listed for a base only; any other target ends with its single row.
  if (!target->IsKyoten() || view.supporters == nullptr) return rows;
  // Row 0 already holds the target itself, so four supporters fit by name. Of six active
  // supporters, the last two go into "Other".
  std::size_t listed = 1;
  std::int32_t other = 0;
  for (const CKyoten* supporter : *view.supporters) {
    if (!IsActiveMapObject(supporter)) continue;
    if (listed < fd::kListedRows) {
      rows.target[listed++] = {ForcesTwoLineName(supporter), CalcObjectTroopsRounded(supporter)};
    } else {
      other += CalcFrontSortieTroops(supporter);
    }
  }
  // The surplus is added up first and rounded as one sum, not supporter by supporter.
  if (other >= 1) rows.target[fd::kListedRows] = {kOtherRow, RoundTroops(other)};
  return rows;
}

// Creates the widgets at their bare table offsets; the Relayout call at the end brings them to the
// origin. The parent must have its size by now, as the layer copies its width and height.
void CForcesDisplay::Build(widget* parent, CPoint origin,
                           std::function<void(std::size_t)> onToggle) {
  // The layer is set before it joins the parent's children, which are kept in layer order.
  layer_ = new widget(nullptr, 0, 0, parent->width, parent->height, widget_state::kInput);
  layer_->hit_options |= widget_hit::kViaChildren;
  layer_->SetPassEventsToParent(true);
  layer_->layer = fd::kOverHudLayer;
  layer_->Reparent(parent);
  for (std::size_t i = 0; i < fd::kFrames; ++i) {
    const ForcesPart& part = kFrameParts[i];
    frames_[i] = new frame_widget(layer_, part.image, part.rect.x, part.rect.y, part.rect.width,
                                  part.rect.height);
  }
  targetLabel_ = CreateTextLabel(layer_, {kTargetCaption, kTargetLabel.format, kTargetLabel.style},
                                 kTargetLabel.rect);
  targetName_ = CreateTextLabel(layer_, {"", kTargetNamePart.format, kTargetNamePart.style},
                                kTargetNamePart.rect);
  for (std::size_t side = 0; side < toggles_.size(); ++side) {
    // Starts with the collapsed images, matching the default of ForcesView::expanded.
    toggles_[side] = CreateImageButton3(layer_, ForcesToggleImages(fd::kCollapsedToggleImage),
                                        kToggleRects[side]);
    toggles_[side]->user_value = static_cast<std::int32_t>(side);
    // The callback is captured by value, so it outlives this call, and an empty one is allowed. A
    // click changes nothing in the display itself: the owner flips its state, then calls
    // SetToggleExpanded and Refresh.
    toggles_[side]->sig_click.Connect([onToggle, side](widget*) {
      if (onToggle) onToggle(side);
    });
  }
  for (std::size_t column = 0; column < fd::kColumns; ++column) {
    for (std::size_t row = 0; row < fd::kRows; ++row) {
      framed_text_widget* cell = CreateTextLabel(layer_, {"", kColumnParts[column].format, 0},
                                                 ForcesCellRect(column, row));
      // Events on a cell go on to the layer, which passes them to its own parent, so the table
      // does not keep input from what lies beneath.
      cell->SetPassEventsToParent(true);
      cells_[column][row] = cell;
    }
  }
  for (std::size_t i = 0; i < fd::kStocks; ++i) {
    const layout_rect& f = kStockFrames[i].rect;
    stockFrames_[i] = new frame_widget(layer_, kStockFrames[i].image, f.x, f.y, f.width, f.height);
    stockIcons_[i] = CreatePictureWidgetById(layer_, kStockIcons[i].image, kStockIcons[i].rect);
    stockValues_[i] = CreateTextLabel(layer_, {"", kStockValues[i].format, kStockValues[i].style},
                                      kStockValues[i].rect);
  }
  marker_ = CreatePictureWidgetById(parent, fd::kMarkerImage,
                                    {0, 0, fd::kMarkerWidth, fd::kMarkerHeight});
  // Has to follow the creation of the cells: IsBuilt tests the first cell, and Relayout returns at
  // once without it.
  Relayout(origin);
  DisableAll();
}

// The marker is left out because its place comes from PlaceMarker, not from the origin.
void CForcesDisplay::Relayout(CPoint origin) {
  if (!IsBuilt()) return;
  for (std::size_t i = 0; i < fd::kFrames; ++i)
    MoveForcesPart(frames_[i], origin, kFrameParts[i].rect);
  MoveForcesPart(targetLabel_, origin, kTargetLabel.rect);
  MoveForcesPart(targetName_, origin, kTargetNamePart.rect);
  for (std::size_t side = 0; side < toggles_.size(); ++side)
    MoveForcesPart(toggles_[side], origin, kToggleRects[side]);
  for (std::size_t column = 0; column < fd::kColumns; ++column)
    for (std::size_t row = 0; row < fd::kRows; ++row)
      MoveForcesPart(cells_[column][row], origin, ForcesCellRect(column, row));
  for (std::size_t i = 0; i < fd::kStocks; ++i) {
    MoveForcesPart(stockFrames_[i], origin, kStockFrames[i].rect);
    MoveForcesPart(stockIcons_[i], origin, kStockIcons[i].rect);
    MoveForcesPart(stockValues_[i], origin, kStockValues[i].rect);
  }
}

void CForcesDisplay::SetToggleExpanded(std::size_t side, bool expanded) {
  // at() throws for a side above 1; a toggle not yet built is null and is skipped.
  if (image_button* toggle = toggles_.at(side)) {
    toggle->SetImages(ButtonRecordStates(
        ForcesToggleImages(expanded ? fd::kExpandedToggleImage : fd::kCollapsedToggleImage)));
  }
}

// Rebuilds the whole display from the view, keeping nothing from the previous call. The stocks
// depend on the corps alone, so they can be enabled while view.shown is false.
void CForcesDisplay::Refresh(const ForcesView& view) {
  if (!IsBuilt()) return;
  const bool stocks = view.corps != nullptr;
  // The order must match the stock arrays above. Without a corps the values are 0 and their
  // widgets are disabled.
  const std::array<std::int32_t, fd::kStocks> values = {
      view.corps != nullptr ? view.corps->GetSupplies() : 0,
      view.corps != nullptr ? view.corps->GetHorses() : 0,
      view.corps != nullptr ? view.corps->GetMuskets() : 0};
  for (std::size_t i = 0; i < fd::kStocks; ++i) {
    stockFrames_[i]->SetDisabled(!stocks);
    stockIcons_[i]->SetDisabled(!stocks);
    stockValues_[i]->SetDisabled(!stocks);
    SetForcesNumber(stockValues_[i], values[i]);
  }
  // The target line.
  targetLabel_->SetDisabled(!view.shown);
  targetName_->SetDisabled(!view.shown);
  const char* name = "";
  if (view.shown && view.target != nullptr) {
    name = ForcesOneLineName(view.target);
    // A one-line name wider than the 180-pixel field is replaced by the two-line form.
    if (MeasureTextWidth(name, nullptr, true, kNameMeasureSize) > fd::kTargetNameWidth)
      name = ForcesTwoLineName(view.target);
  }
  targetName_->SetText(name);
  // The frames.
  frames_[fd::kTargetFrame]->SetDisabled(!view.shown);
  // While shown, a collapsed side has its header frame and an expanded side its full frame; while
  // hidden, both are disabled.
  frames_[fd::kAllyHeader]->SetDisabled(!view.shown || view.expanded[fd::kAlly]);
  frames_[fd::kAllyFull]->SetDisabled(!view.shown || !view.expanded[fd::kAlly]);
  frames_[fd::kTargetHeader]->SetDisabled(!view.shown || view.expanded[fd::kTarget]);
  frames_[fd::kTargetFull]->SetDisabled(!view.shown || !view.expanded[fd::kTarget]);
  for (image_button* toggle : toggles_) toggle->SetDisabled(!view.shown);
  // The table.
  for (auto& column : cells_)
    for (framed_text_widget* cell : column) {
      // Every cell is emptied first because the fill methods write only the rows in use.
      // Otherwise, going from five units to two would leave three old names standing.
      cell->SetText("");
      cell->SetDisabled(true);
    }
  if (!view.shown) return;
  for (std::size_t column = 0; column < fd::kColumns; ++column) {
    // Columns 0 and 1 belong to the ally side, 2 and 3 to the target side.
    const bool expanded = view.expanded[column < fd::kTargetName ? fd::kAlly : fd::kTarget];
    // The header cell is enabled even for a collapsed side, so its total stays readable.
    cells_[column][0]->SetDisabled(false);
    for (std::size_t row = 1; row < fd::kRows; ++row) cells_[column][row]->SetDisabled(!expanded);
  }
  // Both sides are filled whether expanded or not; the rows of a collapsed side get their text but
  // stay disabled.
  FillAllySide(view);
  FillTargetSide(view);
}

void CForcesDisplay::FillAllySide(const ForcesView& view) {
  // Without a corps even the header stays blank. With a corps but no unit list, the header shows a
  // total of 0.
  if (view.corps == nullptr) return;
  const ForcesRows rows = ComputeForcesRows(view);
  cells_[fd::kAllyName][0]->SetText(GetUiText(fd::kAllyHeaderText));
  SetForcesNumber(cells_[fd::kAllyNumber][0], rows.allyTotal);
  for (std::size_t row = 0; row < rows.ally.size(); ++row) {
    if (rows.ally[row].name == nullptr) continue;
    // Cell row 0 is the header, so data row n goes to cell row n + 1; the six data rows end at
    // cell row 6.
    cells_[fd::kAllyName][row + 1]->SetText(rows.ally[row].name);
    SetForcesNumber(cells_[fd::kAllyNumber][row + 1], rows.ally[row].value);
  }
}

void CForcesDisplay::FillTargetSide(const ForcesView& view) {
  cells_[fd::kTargetName][0]->SetText(GetUiText(fd::kTargetHeaderText));
  const ForcesRows rows = ComputeForcesRows(view);
  // With no target the caption still appears, but the number beside it stays empty rather than
  // showing 0.
  if (view.target != nullptr) SetForcesNumber(cells_[fd::kTargetNumber][0], rows.targetTotal);
  for (std::size_t row = 0; row < rows.target.size(); ++row) {
    if (rows.target[row].name == nullptr) continue;
    cells_[fd::kTargetName][row + 1]->SetText(rows.target[row].name);
    SetForcesNumber(cells_[fd::kTargetNumber][row + 1], rows.target[row].value);
  }
  // Cells are created with style 0, so the target number column gets its own style here, header
  // and empty rows included.
  for (framed_text_widget* cell : cells_[fd::kTargetNumber])
    cell->SetTextStyle(fd::kTargetNumberStyle);
}

// A null point hides the marker. The point is read only during the call and not kept, so the
// caller has to call again when the target moves on the screen.
void CForcesDisplay::PlaceMarker(const CPoint* at) {
  if (marker_ == nullptr) return;
  marker_->SetDisabled(at == nullptr);
  if (at != nullptr) marker_->MoveToScreenPosition(*at);
}

void CForcesDisplay::DisableAll() {
  if (!IsBuilt()) return;
  for (std::size_t i = 0; i < fd::kStocks; ++i) {
    stockFrames_[i]->SetDisabled(true);
    stockIcons_[i]->SetDisabled(true);
    stockValues_[i]->SetDisabled(true);
  }
  for (frame_widget* frame : frames_) frame->SetDisabled(true);
  targetLabel_->SetDisabled(true);
  targetName_->SetDisabled(true);
  for (image_button* toggle : toggles_) toggle->SetDisabled(true);
  for (auto& column : cells_)
    for (framed_text_widget* cell : column) {
      cell->SetText("");
      cell->SetDisabled(true);
    }
  // Refresh does not enable the marker again; only PlaceMarker with a point does.
  marker_->SetDisabled(true);
}
