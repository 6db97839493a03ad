// The shared orders of the record tables.
#include "game/world/columns/record_column_shapes.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_common.h"

bool NeverLess(const list_row_state&, const list_row_state&) { return false; }

int CompareRecordNames(const char* a, const char* b, bool fold) {
  return CompareColumnTexts(a, b, fold);
}

bool ClanOrder(const CSeiryoku* a, const CSeiryoku* b, bool descending) {
  const bool hasA = IsValidRecord(a);
  const bool hasB = IsValidRecord(b);
  if (!hasA || !hasB) return hasA && !hasB;
  if (a->IsPlayer() != b->IsPlayer()) return a->IsPlayer();
  const int order = CompareColumnTexts(a->GetName(), b->GetName(), true);
  return descending ? order > 0 : order < 0;
}

const char* EmptyColumnText(void*) { return EMPTY_TEXT; }
std::int32_t ZeroColumnValue(void*) { return 0; }
std::int32_t NoColumnValue(void*) { return COLUMN_NO_VALUE; }
