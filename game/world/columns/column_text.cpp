// Numbers and bounded composed texts of the information-list columns.
#include "game/world/columns/column_text.h"

#include "lib/owinsys/text/mbcs.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <cstdarg>

// The width is a minimum, so a longer number is not cut: 7 at width 3 becomes two blanks and "7",
// while 1234 keeps its four digits.
const char* ColumnNumberText(std::int32_t value, std::int32_t width) {
  switch (width) {
    case 2:
      return ScratchPrintf("%2d", value);
    case 3:
      return ScratchPrintf("%3d", value);
    case 5:
      return ScratchPrintf("%5d", value);
    default:
      return ScratchPrintf("%d", value);
  }
}

std::int32_t ColumnNoValue(void*) { return -1; }

std::int32_t WholeCharacterLength(const char* text, std::int32_t limit) {
  std::int32_t kept = 0;
  while (kept < limit && text[kept] != '\0') {
    const bool lead = IsLeadByte(static_cast<std::uint8_t>(text[kept]));
    const std::int32_t size = lead ? 2 : 1;
    // Testing the size first keeps the trail byte's read inside the limit. With limit 3 and two
    // double-byte characters, the first gives kept 2 and the second would reach 4, so the result
    // is 2.
    if (kept + size > limit || (lead && text[kept + 1] == '\0')) break;
    kept += size;
  }
  return kept;
}

const char* ComposeColumnText(const char* format, ...) {
  char* out = GetScratchText();
  va_list args;
  va_start(args, format);
  const int full = StrVPrintfN(out, TextBufferRing::kChars, format, args);
  va_end(args);
  // A cut composition may end in half a double-byte character.
  if (full > kColumnTextLimit) out[WholeCharacterLength(out, kColumnTextLimit)] = '\0';
  return out;
}
