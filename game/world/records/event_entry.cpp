// CEventEntry: a row of the event table.
#include "game/world/records/event_entry.h"

#include "game/save/system_config.h"

namespace {

// The 1,024-bit event-seen set of the system configuration.
constexpr std::int32_t kEventSeenBits = 1024;

// The static inside the function is built on first use, so the table can be installed or read
// during start-up in any order. Returning a reference lets SetEventTable replace it.
std::span<const EventTableRow>& InstalledEventTable() {
  static std::span<const EventTableRow> rows;
  return rows;
}

}  // namespace

std::span<const EventTableRow> CEventEntry::GetEventTable() { return InstalledEventTable(); }

// Stores only the span, not the rows. Every entry reads the new table from its next call on.
void CEventEntry::SetEventTable(std::span<const EventTableRow> rows) {
  InstalledEventTable() = rows;
}

// Checks the index against the table installed now, so an entry may be given its index before the
// table exists. With 3 rows, index 3 gives null.
const EventTableRow* CEventEntry::Row() const {
  const std::span<const EventTableRow> rows = GetEventTable();
  return m_index >= 0 && std::size_t(m_index) < rows.size() ? &rows[std::size_t(m_index)] : nullptr;
}

std::int32_t CEventEntry::GetEventNumber() const {
  const EventTableRow* row = Row();
  return row != nullptr ? row->number : -1;
}

std::int32_t CEventEntry::GetYear() const {
  const EventTableRow* row = Row();
  return row != nullptr ? row->year : -1;
}

const char* CEventEntry::GetTitle() const {
  const EventTableRow* row = Row();
  return row != nullptr ? row->title : "";
}

bool CEventEntry::IsSeen() const {
  // The seen set is keyed by the row's event number, not by its index; a missing row gives -1 and
  // fails the test below.
  const std::int32_t number = GetEventNumber();
  return number >= 0 && number < kEventSeenBits && CSystemConfig::GetInstance().IsEventSeen(number);
}
