// row_record: the data half of a row of the toolkit's row lists. A record holds the row's
// state bits, the game object the row shows and the weight the row counts toward the list's
// selection limit; concrete records answer the texts of their cells. The list owns its
// records and deletes them; the game object behind `data` belongs to the game. The state,
// data and weight are the row part that column comparators read (list_row_state).
#pragma once

#include <cstdint>

#include "game/world/columns/column_desc.h"

class row_ctrl_widget;

// State bits of row_record::flags, set and cleared by the list.
namespace row_flag {
inline constexpr uint32_t kSelected = list_row_state::kSelectedBit;
// Cannot be marked or selected by the user; drawn like a greyed row.
inline constexpr uint32_t kLocked = 0x4;
// Inside the range of the running drag selection.
inline constexpr uint32_t kMarked = 0x8;
// Content or state changed: the renderer bound to the row must restyle.
inline constexpr uint32_t kChanged = 0x8000;
}  // namespace row_flag

// Which of the list's four cursor bars a row uses.
enum class row_highlight : int32_t { kNormal = 0, kSelected = 1, kLocked = 2, kMarked = 3 };

class row_record : public list_row_state {
 public:
  row_record() = default;
  row_record(uint32_t rowFlags, void* rowData, int32_t rowWeight = 1)
      : list_row_state{rowFlags, rowData, rowWeight} {}
  virtual ~row_record() = default;
  row_record(const row_record&) = delete;
  row_record& operator=(const row_record&) = delete;

  // The cell's text; never null ("" when there is none).
  virtual const char* GetColumnText(int32_t column) const = 0;
  // The text flags the cell's text element is given.
  virtual uint32_t GetTextFlags(int32_t column) const = 0;

  // Under the list's additive marking a marked row shows as marked even when selected.
  row_highlight GetHighlightKind(const row_ctrl_widget& list) const;

  bool IsLocked() const { return (flags & row_flag::kLocked) != 0; }
  bool IsMarked() const { return (flags & row_flag::kMarked) != 0; }
  bool IsChanged() const { return (flags & row_flag::kChanged) != 0; }
  void SetChanged(bool on) {
    flags = on ? (flags | row_flag::kChanged) : (flags & ~row_flag::kChanged);
  }
};
