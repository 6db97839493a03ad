// Pixel widths of words, lines and text blocks in the game fonts (glyph_widths.h), for
// layout before drawing. Bytes 32..222 measure their glyph width (0 for those without a
// glyph), the escape byte 27 and a letter C after it measure nothing, and every other byte
// measures nothing. One pass over the text, no allocation.
#pragma once

#include <cstdint>

// The width of the first word of a text (up to a space, a newline or the end) or, with
// wholeLine, of its first line. When the text starts at a stop byte the count is 1 and the
// width is a space's for a space, else 0 (so an empty or null text measures 0, count 1).
// Otherwise count receives the bytes measured (a letter C after the escape byte excluded).
// count may be null.
std::int32_t MeasureWord(const char* text, std::int32_t* count, bool wholeLine, std::int32_t size);
// MeasureWord under the name the entry boxes and detail panels use.
inline std::int32_t MeasureTextWidth(const char* text, std::int32_t* count, bool wholeLine,
                                     std::int32_t size) {
  return MeasureWord(text, count, wholeLine, size);
}
// The fixed sizes layout code measures at.
inline std::int32_t MeasureWordAt13(const char* text, std::int32_t* count, bool wholeLine) {
  return MeasureWord(text, count, wholeLine, 13);
}
inline std::int32_t MeasureWordAt18(const char* text, std::int32_t* count, bool wholeLine) {
  return MeasureWord(text, count, wholeLine, 18);
}
inline std::int32_t MeasureWordAt20(const char* text, std::int32_t* count, bool wholeLine) {
  return MeasureWord(text, count, wholeLine, 20);
}
inline std::int32_t MeasureWordAt22(const char* text, std::int32_t* count, bool wholeLine) {
  return MeasureWord(text, count, wholeLine, 22);
}

// The width of the widest line of a text (lines end at newlines); 0 for an empty or null
// text.
std::int32_t MeasureTextBlock(const char* text, std::int32_t size);
inline std::int32_t MeasureTextBlockAt18(const char* text) { return MeasureTextBlock(text, 18); }
