// Lookup helpers of the built-in text tables: fixed English texts compiled into the program,
// usable in constant expressions and so in static initialisers of any file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Entry index of a table, or `outside` for an index outside it.
template <std::size_t N>
constexpr const char* BuiltInText(const std::array<const char*, N>& table, std::int64_t index,
                                  const char* outside = "") {
  return index >= 0 && index < static_cast<std::int64_t>(N) ? table[static_cast<std::size_t>(index)]
                                                            : outside;
}

// One known entry of a table whose other entries no source gives.
struct IndexedText {
  std::int32_t index;
  const char* text;
};

// A table of N entries holding the given entries and "" everywhere else.
template <std::size_t N, std::size_t M>
constexpr std::array<const char*, N> MakeSparseTextTable(const IndexedText (&entries)[M]) {
  std::array<const char*, N> table{};
  for (const char*& text : table) text = "";
  for (const IndexedText& entry : entries)
    table.at(static_cast<std::size_t>(entry.index)) = entry.text;
  return table;
}
