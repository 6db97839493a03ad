// The officer columns' context.
#include "game/world/columns/bushou_column_context.h"

#include "game/save/edit_bushou_store.h"
#include "game/save/hist_edit_store.h"

namespace {

bushou_column_context gBushouColumnContext;

}  // namespace

bushou_column_context& BushouColumnContext() { return gBushouColumnContext; }

// Assigning a fresh context also empties list_marks, so no officer pointer from the closed list
// stays behind as a key.
void ResetBushouColumnContext() { gBushouColumnContext = bushou_column_context{}; }

const CEditBushouStore* BushouColumnEditorRegistry() { return g_activeEditBushouStore; }

const HistEditStore* BushouColumnEditStore() { return ActiveHistEditStore; }

std::uint8_t GetBushouListMark(const CBushou* officer) {
  const auto& marks = gBushouColumnContext.list_marks;
  // A lookup with operator[] would insert a missing officer with mark 0, which means listed; find
  // leaves the map unchanged.
  const auto found = marks.find(officer);
  return found != marks.end() ? found->second : kBushouNoListMark;
}

void SetBushouListMark(const CBushou* officer, std::uint8_t mark) {
  // Mark 9 becomes 1, the leader; 15 becomes 7 and so erases the entry.
  mark &= kBushouNoListMark;
  if (mark == kBushouNoListMark)
    gBushouColumnContext.list_marks.erase(officer);
  else
    gBushouColumnContext.list_marks[officer] = mark;
}
