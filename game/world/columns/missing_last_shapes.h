// Number orders over keys where a negative key stands for a missing related record (no country,
// no tribe, no coalition): such rows come after every other row of the comparator's order and
// are tied among themselves.
#pragma once

#include "game/world/columns/record_column_shapes.h"

template <record_key_fn Key>
bool AscendingMissingLastLess(const list_row_state& a, const list_row_state& b) {
  const std::int32_t ka = Key(a.data);
  const std::int32_t kb = Key(b.data);
  if (ka < 0 || kb < 0) return ka >= 0 && kb < 0;
  return ka < kb;
}

template <record_key_fn Key>
bool DescendingMissingLastLess(const list_row_state& a, const list_row_state& b) {
  const std::int32_t ka = Key(a.data);
  const std::int32_t kb = Key(b.data);
  if (ka < 0 || kb < 0) return ka >= 0 && kb < 0;
  return ka > kb;
}
