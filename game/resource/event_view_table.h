// The event view table: the 364 historical events the extras' event viewer lists, in list
// order. Data file 606 of the resource archives holds them as 56-byte records: the event
// number (int32, little-endian, 0..1023: the number the event player takes and the bit of the
// event-seen set), the year (int32, -1 for none) and the title (48 bytes, NUL-terminated).
// The start-up loads the file once and hands the rows to the event entries
// (CEventEntry::SetEventTable); without the file the table stays empty.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One row of the event table: the event number, the scenario year (-1: no year) and the
// title in the game's single-byte encoding.
struct EventTableRow {
  std::int32_t number;
  std::int32_t year;
  char title[48];
};

namespace event_view {
inline constexpr std::uint32_t kFileId = 606;
inline constexpr std::int32_t kRowCount = 364;
inline constexpr std::size_t kRowBytes = 56;
inline constexpr std::size_t kFileBytes = kRowBytes * kRowCount;
// Event numbers the event player takes.
inline constexpr std::int32_t kLastEventNumber = 1023;
}  // namespace event_view

// Reads the file's bytes into rows; false with the reason in *error (the rows untouched) for
// a file of another size, an event number outside 0..1023 or a title without its zero byte.
bool ParseEventViewTable(std::span<const std::uint8_t> bytes, std::vector<EventTableRow>& rows,
                         std::string* error);
// Reads data file 606 into the process's table; false with the reason when it is missing or
// damaged (the table is then empty).
bool LoadEventViewTable(std::string* error);
void UnloadEventViewTable();
// The process's table (empty until loaded) and one of its rows (null outside it).
std::span<const EventTableRow> GetEventViewTable();
const EventTableRow* GetEventViewRecord(std::int32_t index);
