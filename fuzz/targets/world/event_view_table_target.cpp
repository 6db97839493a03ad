// Fuzz target: the event view table (data file 606) as the extras' event viewer lists it.
// The input is the file; an accepted table is installed for the event entries, and every row
// is listed through the viewer's columns (its number, its title) and asked whether its event
// was seen.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/ui/extras_menu_files.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/resource/event_view_table.h"
#include "game/world/columns/dialog_list_columns.h"
#include "game/world/records/event_entry.h"

namespace hzfuzz {

bool RunEventViewTableInput(std::span<const uint8_t> input) {
  std::vector<EventTableRow> rows;
  std::string error;
  if (!ParseEventViewTable(input, rows, &error)) {
    if (error.empty()) std::abort();
    return false;
  }
  CEventEntry::SetEventTable(rows);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    CEventEntry entry;
    entry.SetIndex(static_cast<std::int32_t>(i));
    if (std::strlen(entry.GetTitle()) >= sizeof rows[i].title) std::abort();
    entry.IsSeen();
    entry.GetYear();
    for (const column_desc& column : EventEntryColumns()) {
      if (column.text_getter != nullptr) column.text_getter(&entry);
      if (column.value_getter != nullptr) column.value_getter(&entry);
    }
  }
  CEventEntry::SetEventTable({});
  return true;
}

std::vector<FuzzBytes> EventViewTableSeeds() {
  return {fixtures::BuildEventViewFile(fixtures::DemoEventViewRows())};
}

}  // namespace hzfuzz
