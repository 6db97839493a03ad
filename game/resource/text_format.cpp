// Number and text formatting into scratch buffers.
#include "game/resource/text_format.h"

#include <cstdarg>

#include "lib/owinsys/text/text_buffer_ring.h"

// Turns numbers into short display texts by way of ScratchPrintf, with placeholder words where a
// negative count has no number to show. Only format_message can write into a buffer of the
// caller's.
const char* NumToText(std::int32_t n) { return ScratchPrintf("%d", n); }

const char* DaysText(std::int32_t days) {
  return days < 0 ? ScratchPrintf("Days") : ScratchPrintf("%d days", days);
}

const char* DaysNumText(std::int32_t days) {
  return days < 0 ? ScratchPrintf("days") : ScratchPrintf("%d", days);
}

const char* MonthsText(std::int32_t months) { return ScratchPrintf("%d months", months); }

const char* FormatPercent(std::int32_t n) {
  return n < 0 ? ScratchPrintf(" -%%") : ScratchPrintf("%2d%%", n);
}

const char* RangeText(std::int32_t a, const char* separator, std::int32_t b, std::int32_t width) {
  if (separator == nullptr) separator = "";
  // The asterisk takes the width from the arguments: 5, "/" and 12 at width 3 give "  5/ 12".
  if (width >= 1 && width <= 9) return ScratchPrintf("%*d%s%*d", width, a, separator, width, b);
  return ScratchPrintf("%d%s%d", a, separator, b);
}

char* format_message(char* buffer, const char* format, ...) {
  if (buffer == nullptr) buffer = GetScratchText();
  va_list args;
  va_start(args, format);
  // A negative result means formatting failed, so the buffer is emptied rather than left with
  // partial text.
  if (StrVPrintfN(buffer, TextBufferRing::kChars, format, args) < 0) buffer[0] = '\0';
  va_end(args);
  return buffer;
}
