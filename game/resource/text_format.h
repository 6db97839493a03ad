// Number and text formatting into the scratch text ring (lib/owinsys/text): each call takes
// the next of its twenty buffers, so a result stays valid for twenty further calls.
// Results are cut at 2,047 bytes.
#pragma once

#include <cstdint>

// "%d".
const char* NumToText(std::int32_t n);
inline const char* IntToText(std::int32_t n) { return NumToText(n); }
// "%d days"; "Days" for a negative count.
const char* DaysText(std::int32_t days);
// "%d"; "days" for a negative count.
const char* DaysNumText(std::int32_t days);
// "%d months".
const char* MonthsText(std::int32_t months);
inline const char* GetMonthsText(std::int32_t months) { return MonthsText(months); }
// "%2d%%"; " -%" for a negative n.
const char* FormatPercent(std::int32_t n);
// a, separator and b, both numbers right-aligned in `width` columns for a width of 1..9
// ("%1d%s%1d" .. "%9d%s%9d"), else "%d%s%d". A null separator is the empty text.
const char* RangeText(std::int32_t a, const char* separator, std::int32_t b, std::int32_t width);
// RangeText with the separator "/".
inline const char* FormatFraction(std::int32_t a, std::int32_t b, std::int32_t width) {
  return RangeText(a, "/", b, width);
}
// printf-style formatting into buffer (a scratch-sized buffer of 2,048 bytes), or into the
// next scratch buffer when buffer is null; returns the buffer written.
char* format_message(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
