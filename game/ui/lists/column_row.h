// Column cells: column_row_record connects a game object to a column list's columns, and
// column_row_renderer draws one line of the table: one framed cell per column (re-skinned by
// the row's state), the cell builders' decorations, the column's text clipped to its column
// while the table scrolls sideways, a filler cell after the last column and, in a
// multi-selection list, the check-box column at the left edge.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/ui/lists/row_record.h"
#include "game/ui/lists/row_renderer.h"

class column_list_widget;
class text_element;

class column_row_record : public row_record {
 public:
  column_row_record(uint32_t rowFlags, void* rowData, column_list_widget* owner)
      : row_record(rowFlags, rowData, 1), owner_(owner) {}

  // The column's text getter's result, "" without column or getter.
  const char* GetColumnText(int32_t column) const override;
  // 2056 with column flag 0x8, else 2050 with 0x2, else 2049.
  uint32_t GetTextFlags(int32_t column) const override;
  column_list_widget* GetOwner() const { return owner_; }

 private:
  column_list_widget* owner_;
};

// The cell text flags.
inline constexpr uint32_t kCellTextFlags = 2049;
inline constexpr uint32_t kCellTextFlags2050 = 2050;
inline constexpr uint32_t kCellTextFlags2056 = 2056;
inline constexpr int32_t kCellTextColour = 35;

// Frame bars {left, middle, right} by frame state: the first column, the other columns and
// the filler.
inline constexpr std::array<std::array<int32_t, 3>, 5> kFirstCellFrames = {{{29261, 29262, 29263},
                                                                            {29264, 29265, 29266},
                                                                            {29261, 29262, 29263},
                                                                            {29267, 29268, 29269},
                                                                            {29270, 29271, 29272}}};
inline constexpr std::array<std::array<int32_t, 3>, 5> kOtherCellFrames = {{{29275, 29276, 29277},
                                                                            {29278, 29279, 29280},
                                                                            {29275, 29276, 29277},
                                                                            {29281, 29282, 29283},
                                                                            {29284, 29285, 29286}}};
// The check-box column's divider by frame state (none on an empty line) and its place.
inline constexpr std::array<int32_t, 5> kCheckBoxDividers = {29273, 29273, 29274, 29273, -1};
inline constexpr int32_t kCheckBoxDividerX = 24;
inline constexpr int32_t kCheckBoxDividerY = 3;
// The check box's ticks: selected, marked.
inline constexpr int32_t kCheckBoxSelectedImage = 29519;
inline constexpr int32_t kCheckBoxMarkedImage = 29520;

class column_row_renderer : public layered_row_renderer {
 public:
  column_row_renderer() = default;
  ~column_row_renderer() override;

  void Build(row_ctrl_widget& list) override;
  void LayoutColumns(int32_t x, row_ctrl_widget& list) override;
  void SetTop(int32_t y, row_ctrl_widget& list) override;
  void Layout(row_ctrl_widget& list, const CRect& clip, bool cursor) override;
  void Populate(row_ctrl_widget& list) override;
  void DrawLayerOf(int32_t layer, row_ctrl_widget& list) override;
  void Clear() override;
  int32_t ScrollOffset(const row_ctrl_widget& list) const override;
  // Layer 7 is indexed by frame state; every index above 4 shares the last list.
  row_layer_list& Layer(int32_t layer, int32_t index) override;

  // The frames (and the check-box divider) of every column and the filler, once.
  void BuildCells(row_ctrl_widget& list);
  // Drops the previous row's extra elements; the frames, the dividers and the texts stay.
  void ResetContent();
  // The check-box column's cell builder: the selected tick, the marked tick, then the end.
  static std::unique_ptr<draw_element> CheckBoxBuilder(row_ctrl_widget* list, row_record* row,
                                                       int32_t column, int32_t index, CPoint* pen,
                                                       uint32_t* layerFlags);
  // Neither single selection nor kNoCheckBox: column 0 is the check-box column.
  static bool IsCheckBoxMode(const row_ctrl_widget& list);
  bool HasFiller() const { return filler_ != 0; }
  // Columns with cells, the filler included.
  int32_t CellCount() const { return column_count_ + (filler_ != 0 ? 1 : 0); }

 private:
  // The cell's extra elements in passes; the pen ends where the builders left it, and the
  // cell's text starts there (right of a crest or a mark).
  void FileCellElements(column_list_widget& list, int32_t column, CPoint& pen);

  row_layer_table layers_;
  // Each column's own text element (the first of its text layer), once made.
  std::vector<text_element*> cell_texts_;
  int32_t filler_ = 0;
  bool populated_ = false;
};
