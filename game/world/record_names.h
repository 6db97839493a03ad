// Display names of records whose name comes in two parts: the first part alone when the
// second part begins with a blank, otherwise both parts joined by a blank or a line break.
// Parts are fixed-width fields that need not end in a terminator.
#pragma once

#include <cstddef>

// The two parts joined by separator (' ' or '\n') into a scratch text buffer, or the first
// part alone when the second begins with a blank.
const char* JoinNameParts(const char* first, std::size_t firstSize, const char* second,
                          std::size_t secondSize, char separator);

template <std::size_t N, std::size_t M>
const char* JoinNameParts(const char (&first)[N], const char (&second)[M], char separator) {
  return JoinNameParts(first, N, second, M, separator);
}

// A fixed-width text field as a terminated text in a scratch buffer (fields of exactly
// their width carry no terminator).
const char* FieldText(const char* field, std::size_t size);
template <std::size_t N>
const char* FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}
