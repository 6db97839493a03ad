// Two-part record names.
#include "game/world/record_names.h"

#include "lib/owinsys/text/text_buffer_ring.h"

#include <cstring>

namespace {

// Stops at the first zero byte or at the field's width. A full 4-byte field gives 4, and that
// precision keeps the print from reading past it.
int NamePartLength(const char* field, std::size_t size) {
  return static_cast<int>(strnlen(field, size));
}

}  // namespace

const char* JoinNameParts(const char* first, std::size_t firstSize, const char* second,
                          std::size_t secondSize, char separator) {
  // Reads one byte of the second part, so its size must be at least 1.
  if (second[0] == ' ') return FieldText(first, firstSize);
  return ScratchPrintf("%.*s%c%.*s", NamePartLength(first, firstSize), first, separator,
                       NamePartLength(second, secondSize), second);
}

const char* FieldText(const char* field, std::size_t size) {
  return ScratchPrintf("%.*s", NamePartLength(field, size), field);
}
