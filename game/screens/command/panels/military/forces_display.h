// CForcesDisplay: what the war council and the corps instruction panels show over the
// strategy map while units are planned: the acting corps' three stocks, the target line, a
// forces table comparing the planned units with the target's strength (a header row per side
// and, while the side is expanded, up to five rows and "Other"), the side toggles and the
// marker over the target. The layout is the constexpr table in the source; one builder makes
// every widget, disabled, and Refresh fills and enables them from a ForcesView.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "game/core/node_pool.h"
#include "lib/owinsys/types/geometry.h"

class CGundan;
class CKyoten;
class CMapObject;
class frame_widget;
class framed_text_widget;
class image_button;
class picture_widget;
class widget;

namespace forces_display {
inline constexpr std::size_t kStocks = 3;
inline constexpr std::size_t kColumns = 4;
inline constexpr std::size_t kRows = 7;
// The columns: ally names and numbers, target names and numbers.
enum Column : std::size_t { kAllyName = 0, kAllyNumber = 1, kTargetName = 2, kTargetNumber = 3 };
enum Side : std::size_t { kAlly = 0, kTarget = 1 };
// The five frames: the target line's, then each side's header and full frame.
enum Frame : std::size_t {
  kTargetFrame = 0,
  kAllyHeader = 1,
  kAllyFull = 2,
  kTargetHeader = 3,
  kTargetFull = 4,
};
inline constexpr std::size_t kFrames = 5;
// The numbers of the target side use this text style.
inline constexpr std::int32_t kTargetNumberStyle = 18;
inline constexpr std::int32_t kCollapsedToggleImage = 29381;
inline constexpr std::int32_t kExpandedToggleImage = 29385;
inline constexpr std::int32_t kMarkerImage = 29389;
inline constexpr std::int32_t kMarkerWidth = 32;
inline constexpr std::int32_t kMarkerHeight = 24;
inline constexpr std::int32_t kTargetNameWidth = 180;
// Up to five units (four supporters after the target's own row) are listed by name.
inline constexpr std::size_t kListedRows = 5;
// UI texts of the headers.
inline constexpr std::int32_t kAllyHeaderText = 14;
inline constexpr std::int32_t kTargetHeaderText = 15;
// The layer of the display's widgets: above the HUD's root (layer 64), which the screen takes
// after its panels, since the stocks and the header row stand in the wizard progress bar's band.
inline constexpr std::int8_t kOverHudLayer = 65;
}  // namespace forces_display

// What the display shows: shown only while the plan is reviewed (the council's assembly,
// the instruction's review); the stocks follow the corps whenever one is chosen.
struct ForcesView {
  bool shown = false;
  const CGundan* corps = nullptr;
  const CMapObject* target = nullptr;
  const GameList<CMapObject*>* units = nullptr;
  const GameList<CKyoten*>* supporters = nullptr;
  std::array<bool, 2> expanded{};
};

class CForcesDisplay {
 public:
  // Every widget at its offset from the origin, disabled, under a layer of the parent above
  // the HUD (the marker, which the map's draw places over the target, a child of the parent
  // itself); a toggle's click reports its side.
  void Build(widget* parent, CPoint origin, std::function<void(std::size_t)> onToggle);
  // Every widget moves to its offset from the new origin (sizes kept).
  void Relayout(CPoint origin);
  // The stocks, the target line, the frames and the table by the view.
  void Refresh(const ForcesView& view);
  // The toggle's images for its side's state.
  void SetToggleExpanded(std::size_t side, bool expanded);
  // The marker over the target with its upper left corner at the screen point, or hidden.
  void PlaceMarker(const CPoint* at);
  // Every widget disabled and the texts emptied.
  void DisableAll();
  bool IsBuilt() const { return cells_[0][0] != nullptr; }

  framed_text_widget* Cell(std::size_t column, std::size_t row) const {
    return cells_.at(column).at(row);
  }
  frame_widget* FrameAt(std::size_t i) const { return frames_.at(i); }
  image_button* Toggle(std::size_t side) const { return toggles_.at(side); }
  framed_text_widget* TargetName() const { return targetName_; }
  framed_text_widget* StockValue(std::size_t i) const { return stockValues_.at(i); }
  picture_widget* Marker() const { return marker_; }

 private:
  void FillAllySide(const ForcesView& view);
  void FillTargetSide(const ForcesView& view);

  // Hit only through its children and passing the rest to the parent.
  widget* layer_ = nullptr;
  std::array<frame_widget*, forces_display::kStocks> stockFrames_{};
  std::array<picture_widget*, forces_display::kStocks> stockIcons_{};
  std::array<framed_text_widget*, forces_display::kStocks> stockValues_{};
  std::array<frame_widget*, forces_display::kFrames> frames_{};
  framed_text_widget* targetLabel_ = nullptr;
  framed_text_widget* targetName_ = nullptr;
  std::array<image_button*, 2> toggles_{};
  std::array<std::array<framed_text_widget*, forces_display::kRows>, forces_display::kColumns>
      cells_{};
  picture_widget* marker_ = nullptr;
};

// The row figures the table shows, apart from the widgets (tests and benches read them).
struct ForcesRow {
  const char* name = nullptr;  // null: the row is empty
  std::int32_t value = 0;
};
struct ForcesRows {
  std::int32_t allyTotal = 0;
  std::int32_t targetTotal = 0;
  std::array<ForcesRow, forces_display::kRows - 1> ally{};
  std::array<ForcesRow, forces_display::kRows - 1> target{};
};
ForcesRows ComputeForcesRows(const ForcesView& view);
