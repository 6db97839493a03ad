// Word, line and block widths in the game fonts.
#include "game/resource/text_measure.h"

#include <algorithm>

#include "game/resource/glyph_widths.h"

namespace {

constexpr unsigned char kMeasureEscape = 27;

// The bytes that measure their glyph width.
constexpr bool IsMeasuredByte(unsigned char byte) { return byte >= 32 && byte <= 222; }

constexpr bool IsWordStop(unsigned char byte, bool wholeLine) {
  return byte == '\0' || byte == '\n' || (!wholeLine && byte == ' ');
}

}  // namespace

std::int32_t MeasureWord(const char* text, std::int32_t* count, bool wholeLine, std::int32_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
  if (IsWordStop(*p, wholeLine)) {
    if (count != nullptr) *count = 1;
    return *p == ' ' ? GetGlyphWidth(' ', size) : 0;
  }
  std::int32_t width = 0;
  std::int32_t bytes = 0;
  for (; !IsWordStop(*p, wholeLine); ++p) {
    ++bytes;
    if (IsMeasuredByte(*p)) {
      width += GetGlyphWidth(*p, size);
    } else if (*p == kMeasureEscape && p[1] == 'C') {
      ++p;  // the escape's letter is part of it and measures nothing
    }
  }
  if (count != nullptr) *count = bytes;
  return width;
}

std::int32_t MeasureTextBlock(const char* text, std::int32_t size) {
  if (text == nullptr) return 0;
  std::int32_t widest = 0;
  std::int32_t line = 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
    if (IsMeasuredByte(*p)) {
      line += GetGlyphWidth(*p, size);
    } else if (*p == '\n') {
      widest = std::max(widest, line);
      line = 0;
    } else if (*p == kMeasureEscape && p[1] == 'C') {
      ++p;
    }
  }
  return std::max(widest, line);
}
