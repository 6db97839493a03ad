// The event view table.
#include "game/resource/event_view_table.h"

#include <cstring>

#include "lib/owinsys/archive/data_file_loader.h"

namespace {

std::vector<EventTableRow>& EventViewRows() {
  static std::vector<EventTableRow> rows;
  return rows;
}

std::int32_t ReadLe32(const std::uint8_t* p) {
  return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                      std::uint32_t(p[3]) << 24);
}

}  // namespace

bool ParseEventViewTable(std::span<const std::uint8_t> bytes, std::vector<EventTableRow>& rows,
                         std::string* error) {
  const auto fail = [error](std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return false;
  };
  if (bytes.size() != event_view::kFileBytes)
    return fail("the event view table has " + std::to_string(bytes.size()) + " bytes, not " +
                std::to_string(event_view::kFileBytes));
  std::vector<EventTableRow> parsed(static_cast<std::size_t>(event_view::kRowCount));
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    const std::uint8_t* record = bytes.data() + i * event_view::kRowBytes;
    EventTableRow& row = parsed[i];
    row.number = ReadLe32(record);
    row.year = ReadLe32(record + 4);
    std::memcpy(row.title, record + 8, sizeof row.title);
    if (row.number < 0 || row.number > event_view::kLastEventNumber)
      return fail("event view row " + std::to_string(i) + " names event " +
                  std::to_string(row.number));
    if (std::memchr(row.title, 0, sizeof row.title) == nullptr)
      return fail("event view row " + std::to_string(i) + " has a title without its end");
  }
  rows = std::move(parsed);
  return true;
}

bool LoadEventViewTable(std::string* error) {
  UnloadEventViewTable();
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(event_view::kFileId, &data, &size) || data == nullptr) {
    if (error != nullptr) *error = "the event view table (data file 606) is missing";
    return false;
  }
  return ParseEventViewTable({static_cast<const std::uint8_t*>(data), size}, EventViewRows(),
                             error);
}

void UnloadEventViewTable() { EventViewRows().clear(); }

std::span<const EventTableRow> GetEventViewTable() { return EventViewRows(); }

const EventTableRow* GetEventViewRecord(std::int32_t index) {
  const std::vector<EventTableRow>& rows = EventViewRows();
  if (index < 0 || std::size_t(index) >= rows.size()) return nullptr;
  return &rows[std::size_t(index)];
}
