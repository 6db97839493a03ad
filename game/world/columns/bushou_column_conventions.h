// What every officer column shares: the officer of a row, the shown test of the list word, the
// gallery's lock, the name key, and the comparison patterns the comparators are built from.
#pragma once

#include "game/world/columns/column_desc.h"

#include <cstdint>

class CBushou;

// The officer a row shows.
inline const CBushou& BushouOfRow(const list_row_state& row) {
  return *static_cast<const CBushou*>(row.data);
}
inline const CBushou& BushouOfRecord(void* record) { return *static_cast<const CBushou*>(record); }

// Shown normally: the list word's three low bits are all set.
bool IsBushouShown(const CBushou& officer);
// The gallery shows data only of officers registered in the achievement record.
bool IsBushouUnlocked(const CBushou& officer);

// The name key's text: the full name of a single-name officer, else the given name.
const char* GetBushouNameKeyText(const CBushou& officer);
// The name keys (macron vowels folded) compared byte by byte as unsigned values, which is
// the multibyte order with double-byte characters kept whole: <0, 0 or >0. The keys are
// built in the function's own buffers, so no scratch text of a caller is overwritten.
int CompareBushouNameKeys(const CBushou& a, const CBushou& b);

// Comparison patterns. A tier answers kBefore or kAfter when it decides the order of a and b,
// kTied when the next tier must decide.
enum class column_tier : std::int8_t { kBefore, kTied, kAfter };

// Pattern 1: an officer that is not shown before every shown one, in both directions.
column_tier ShownFirstTier(const CBushou& a, const CBushou& b);
// Pattern 7: with the context's viewing_mode, unlocked officers before locked ones.
column_tier ViewingFirstTier(const CBushou& a, const CBushou& b);
// Pattern 3: a key of -1 after every other key in both directions; two -1 keys are tied.
column_tier MinusOneLastTier(std::int32_t a, std::int32_t b);
// Pattern 4: a negative key before (or after) every non-negative one; two negatives tied.
column_tier NegativeFirstTier(std::int32_t a, std::int32_t b);
column_tier NegativeLastTier(std::int32_t a, std::int32_t b);
// Pattern 5: a holder of the mark before one without it.
inline bool MarkLess(bool a, bool b) { return a && !b; }

// The answer of a comparator whose tiers were tied up to the final key test.
inline bool TierLess(column_tier tier, bool keyLess) {
  return tier == column_tier::kTied ? keyLess : tier == column_tier::kBefore;
}
// The first tier that is not tied, else kTied.
inline column_tier FirstTier(column_tier first, column_tier second) {
  return first != column_tier::kTied ? first : second;
}
