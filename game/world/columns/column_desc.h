// column_desc: the constant record that says how one information-list column looks and how it
// reads and orders one kind of world record, and the row part its comparators read. Tables of
// these records, one per record kind, are addressed by the column id; the list control hands a
// record's fields to its column list.
#pragma once

#include <cstdint>

// Bits of column_desc::flags. Bit 31 is the column list's own mark and stays clear in tables.
inline constexpr std::uint32_t COLUMN_LEFT = 0x1;
inline constexpr std::uint32_t COLUMN_RIGHT = 0x2;
inline constexpr std::uint32_t COLUMN_CENTER = 0x8;
// The header shows image 29521 instead of a caption (the marker column).
inline constexpr std::uint32_t COLUMN_IMAGE_HEADER = 0x100000;
// The first header click sorts descending.
inline constexpr std::uint32_t COLUMN_DESCENDING_FIRST = 0x20000000;

// The value of a record that has nothing in the column: such rows stay behind every sorted row.
inline constexpr std::int32_t COLUMN_NO_VALUE = -2;

// The part of a list row that comparators read: its state bits (0x2 selected), the record it
// shows and its selection weight. The toolkit's row record is built on it.
struct list_row_state {
  static constexpr std::uint32_t kSelectedBit = 0x2;

  bool IsSelected() const { return (flags & kSelectedBit) != 0; }

  std::uint32_t flags = 0;
  // The record the row shows; never null in a list, never freed by it.
  void* data = nullptr;
  std::int32_t weight = 1;
};

// A getter's text is a fixed text or a scratch text valid until 20 more scratch texts are taken.
using column_text_fn = const char* (*)(void* record);
// True when row a sorts before row b.
using column_less_fn = bool (*)(const list_row_state& a, const list_row_state& b);
using column_value_fn = std::int32_t (*)(void* record);
using column_caption_fn = const char* (*)();

struct column_desc {
  std::uint32_t flags = 0;
  std::int32_t width = 0;
  // "" where caption_getter is given.
  const char* caption = "";
  column_text_fn text_getter = nullptr;
  column_less_fn less = nullptr;
  // Null: descending uses less with the rows exchanged.
  column_less_fn less_desc = nullptr;
  column_value_fn value_getter = nullptr;
  // When given, replaces the caption each time the header is laid out.
  column_caption_fn caption_getter = nullptr;
};

// A table's lookup from a column id to its descriptor; the list control is built with one.
using column_lookup_fn = const column_desc* (*)(std::int32_t id);

// The functions of the end record: the empty text, no order, COLUMN_NO_VALUE.
const char* ColumnEndText(void* record);
bool ColumnEndLess(const list_row_state& a, const list_row_state& b);
std::int32_t ColumnEndValue(void* record);

// The record that closes every table and that a lookup outside its table answers.
inline constexpr column_desc COLUMN_END_RECORD{
    COLUMN_RIGHT, -1, "", ColumnEndText, ColumnEndLess, nullptr, ColumnEndValue, nullptr};

// The text a list cell shows for the record: the descriptor's text getter, "" without one.
const char* GetColumnCellText(const column_desc& desc, void* record);

// The descriptor of id in a table of count columns; outside it the end record, after a debug
// assertion (ids come from constant lists, so an id outside is a programming fault).
const column_desc* LookupColumn(const column_desc* table, std::int32_t count, std::int32_t id);
// Whether a lookup outside its table stops the program: in builds with assertions only.
bool ColumnLookupsAssert();
