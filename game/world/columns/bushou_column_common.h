// What the officer columns of the identity, ability and trait families share beyond the
// conventions of every officer column: the list word, the place rule, the names of map objects,
// and comparison keys copied into the comparator's own buffers (a getter called while a key
// is held must not overwrite it).
#pragma once

#include "game/world/columns/bushou_column_conventions.h"
#include "game/world/columns/column_desc.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class CBushou;
class CMapObject;

// The officer's 16-bit list word.
std::uint16_t BushouListWord(const CBushou* bushou);
// Not born, not found, or underage without a valid clan: the officer has no place to show.
bool IsBushouWithoutPlace(const CBushou* bushou);

// The display name of a map object (a base, a unit, a tribe), single-line or on two lines;
// "" for null.
const char* MapObjectName(const CMapObject* object, bool twoLines);

// A comparison key: a bounded copy of a text (a longer text is cut), compared by bytes.
struct ColumnKey {
  static constexpr std::size_t kSize = 96;
  char text[kSize] = {};
};
// The text as it is, or folded by MakeSortKey (the macron vowels as plain vowels).
void SetColumnKey(ColumnKey& key, const char* text, bool fold);
inline int CompareColumnKeys(const ColumnKey& a, const ColumnKey& b) {
  return std::strcmp(a.text, b.text);
}
// Byte order of two texts, each first copied into its own key.
int CompareColumnTexts(const char* a, const char* b, bool fold);

// Shown officers first (in both directions), then name keys ascending, or descending.
bool BushouNameLess(const CBushou* a, const CBushou* b);
bool BushouNameLessDesc(const CBushou* a, const CBushou* b);

// A comparator over rows from one over officers.
template <bool (*Less)(const CBushou*, const CBushou*)>
bool BushouRowLess(const list_row_state& a, const list_row_state& b) {
  return Less(&BushouOfRow(a), &BushouOfRow(b));
}
// Comparisons that never order (the rows keep their order).
bool BushouRowNeverLess(const list_row_state& a, const list_row_state& b);
