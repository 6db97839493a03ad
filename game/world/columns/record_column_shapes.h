// The comparator and getter shapes the record tables (corps, units, policies, tactics, traits
// and the dialog tables) build their columns from: number, mark and name orders over a key the
// column reads from its record, and the clan order. Each shape is a function template over the
// column's key function, so a descriptor stays a constant record of plain function pointers.
#pragma once

#include "game/world/columns/column_desc.h"
#include "game/world/columns/column_text.h"

#include <cstdint>

class CSeiryoku;

// A column's integer key of a record, its yes/no condition, a related record's name (null when
// that record is missing) and the clan a record belongs to (null without one).
using record_key_fn = std::int32_t (*)(void* record);
using record_mark_fn = bool (*)(void* record);
using record_name_fn = const char* (*)(void* record);
using record_clan_fn = const CSeiryoku* (*)(void* record);

// The record of a row, as the table's record type.
template <class Record>
const Record& RowRecord(const list_row_state& row) {
  return *static_cast<const Record*>(row.data);
}
template <class Record>
const Record& RecordOf(void* record) {
  return *static_cast<const Record*>(record);
}

// A: smaller keys first.
template <record_key_fn Key>
bool AscendingLess(const list_row_state& a, const list_row_state& b) {
  return Key(a.data) < Key(b.data);
}
// D: larger keys first.
template <record_key_fn Key>
bool DescendingLess(const list_row_state& a, const list_row_state& b) {
  return Key(a.data) > Key(b.data);
}
// A-: negative keys first (tied among themselves), then the others ascending.
template <record_key_fn Key>
bool NegativeFirstLess(const list_row_state& a, const list_row_state& b) {
  const std::int32_t ka = Key(a.data);
  const std::int32_t kb = Key(b.data);
  if (ka < 0 || kb < 0) return ka < 0 && kb >= 0;
  return ka < kb;
}
// M: the rows whose condition holds first.
template <record_mark_fn Holds>
bool MarkFirstLess(const list_row_state& a, const list_row_state& b) {
  return Holds(a.data) && !Holds(b.data);
}
// 0: never before; the rows keep their order.
bool NeverLess(const list_row_state& a, const list_row_state& b);

// N and S: names in byte order (Fold: the macron vowels folded first, the name key), ascending
// or descending; rows without the named record after all others in both directions.
int CompareRecordNames(const char* a, const char* b, bool fold);
template <record_name_fn Name, bool Fold, bool Descending = false>
bool NameOrderLess(const list_row_state& a, const list_row_state& b) {
  const char* na = Name(a.data);
  const char* nb = Name(b.data);
  if (na == nullptr || nb == nullptr) return na != nullptr && nb == nullptr;
  const int order = CompareRecordNames(na, nb, Fold);
  return Descending ? order > 0 : order < 0;
}

// K: rows of the player's clan first, then the other clans by their name keys (reversed for
// the descending comparator), rows without a clan last in both directions.
bool ClanOrder(const CSeiryoku* a, const CSeiryoku* b, bool descending);
template <record_clan_fn Clan, bool Descending = false>
bool ClanOrderLess(const list_row_state& a, const list_row_state& b) {
  return ClanOrder(Clan(a.data), Clan(b.data), Descending);
}

// Getters: the key as a number, the mark text and value of a condition.
template <record_key_fn Key>
const char* KeyNumberText(void* record) {
  return ColumnNumberText(Key(record), 0);
}
template <record_mark_fn Holds>
const char* MarkTextOf(void* record) {
  return Holds(record) ? MARK_TEXT : EMPTY_TEXT;
}
template <record_mark_fn Holds>
std::int32_t MarkValueOf(void* record) {
  return Holds(record) ? 1 : 0;
}
// The name, or the empty text when the record is missing.
template <record_name_fn Name>
const char* NameOrEmpty(void* record) {
  const char* name = Name(record);
  return name != nullptr ? name : EMPTY_TEXT;
}

// Getters of fixed results.
const char* EmptyColumnText(void* record);
std::int32_t ZeroColumnValue(void* record);
std::int32_t NoColumnValue(void* record);

// Whole descriptors of the common shapes.
template <record_key_fn Key>
constexpr column_desc NumberColumn(std::uint32_t flags, std::int32_t width, const char* caption,
                                   column_less_fn less) {
  return {flags, width, caption, KeyNumberText<Key>, less, nullptr, Key, nullptr};
}
template <record_mark_fn Holds>
constexpr column_desc MarkColumn(std::uint32_t flags, std::int32_t width, const char* caption) {
  return {
      flags,  width, caption, MarkTextOf<Holds>, MarkFirstLess<Holds>, nullptr, MarkValueOf<Holds>,
      nullptr};
}
