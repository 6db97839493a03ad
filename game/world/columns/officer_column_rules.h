// What the status and career families of the officer columns share beyond the conventions:
// the list word's role, the viewing-mode lock as one test, and the adapters that turn typed
// rules over one officer into the descriptor's plain callbacks.
#pragma once

#include "game/world/columns/bushou_column_conventions.h"
#include "game/world/columns/column_desc.h"
#include "game/world/officers/bushou.h"

#include <cstdint>

namespace officer_column_rules {

// The 16-bit list word of an officer.
inline std::uint16_t ListWord(const CBushou& b) { return static_cast<std::uint16_t>(b.revealMask); }
inline bool IsShown(const CBushou& b) { return IsBushouShown(b); }
// The command role of the list word (bits 3..5) as a signed 3-bit number.
inline std::int32_t ListRole(const CBushou& b) {
  const std::int32_t role = (ListWord(b) >> 3) & 7;
  return role >= 4 ? role - 8 : role;
}
// With the gallery's viewing mode, an officer the achievement record has not unlocked.
bool IsLockedInViewing(const CBushou& b);

inline const CBushou& Officer(void* record) { return BushouOfRecord(record); }
inline const CBushou& Officer(const list_row_state& row) { return BushouOfRow(row); }

template <const char* (*F)(const CBushou&)>
const char* Text(void* record) {
  return F(Officer(record));
}
template <std::int32_t (*F)(const CBushou&)>
std::int32_t Value(void* record) {
  return F(Officer(record));
}
template <bool (*F)(const CBushou&, const CBushou&)>
bool Less(const list_row_state& a, const list_row_state& b) {
  return F(Officer(a), Officer(b));
}
// The comparator that never orders: the rows keep their order.
inline bool NeverLess(const list_row_state&, const list_row_state&) { return false; }

// Key ascending and key descending on a value of the officer.
template <std::int32_t (*K)(const CBushou&)>
bool KeyAscending(const CBushou& a, const CBushou& b) {
  return K(a) < K(b);
}
template <std::int32_t (*K)(const CBushou&)>
bool KeyDescending(const CBushou& a, const CBushou& b) {
  return K(a) > K(b);
}

// A column whose text, order and value come from one key: "%d" style texts are the caller's.
struct row_fns {
  column_text_fn text;
  column_less_fn less;
  column_less_fn less_desc;
  column_value_fn value;
};
constexpr column_desc MakeColumn(std::uint32_t flags, std::int32_t width, const char* caption,
                                 row_fns fns) {
  return column_desc{flags, width, caption, fns.text, fns.less, fns.less_desc, fns.value, nullptr};
}

}  // namespace officer_column_rules
