// Word, line and block widths in the game fonts.
#include "game/resource/text_measure.h"

#include <algorithm>
#include <array>

#include "game/resource/glyph_widths.h"

namespace {

constexpr unsigned char kMeasureEscape = 27;

// Bytes outside 32..222 measure nothing, and the size rows hold 0 for every byte without a
// glyph, so a row entry is the measured width of any byte: the loops below look at a byte
// only when it ends a word, a line or the text, or starts an escape.
enum class MeasureStop : std::uint8_t { kNone, kEnd, kNewline, kEscape };
using MeasureStopTable = std::array<MeasureStop, 256>;

constexpr MeasureStopTable MakeMeasureStops(MeasureStop newline, MeasureStop space) {
  MeasureStopTable stops{};
  stops['\0'] = MeasureStop::kEnd;
  stops['\n'] = newline;
  stops[' '] = space;
  stops[kMeasureEscape] = MeasureStop::kEscape;
  return stops;
}
constexpr MeasureStopTable kWordStops = MakeMeasureStops(MeasureStop::kEnd, MeasureStop::kEnd);
constexpr MeasureStopTable kLineStops = MakeMeasureStops(MeasureStop::kEnd, MeasureStop::kNone);
constexpr MeasureStopTable kBlockStops =
    MakeMeasureStops(MeasureStop::kNewline, MeasureStop::kNone);

constexpr bool MeasureRowsAreZeroOutsideTheMeasuredBytes() {
  for (const glyph_widths::SizeRow& row : glyph_widths::kSizeRows)
    for (std::size_t b = 0; b < row.size(); ++b)
      if ((b < 32 || b > 222) && row[b] != 0) return false;
  return true;
}
static_assert(MeasureRowsAreZeroOutsideTheMeasuredBytes());

// The width of the bytes from p up to an end byte of stops; bytes receives the bytes passed
// over (a letter C after the escape byte excluded).
template <typename WidthOf>
std::int32_t MeasureRun(const unsigned char* p, const MeasureStopTable& stops, WidthOf widthOf,
                        std::int32_t& bytes) {
  const unsigned char* const start = p;
  std::int32_t skipped = 0;
  std::int32_t width = 0;
  for (;; ++p) {
    const MeasureStop stop = stops[*p];
    if (stop == MeasureStop::kNone) {
      width += widthOf(*p);
    } else if (stop != MeasureStop::kEscape) {
      break;
    } else if (p[1] == 'C') {
      ++p;  // the escape's letter is part of it and measures nothing
      ++skipped;
    }
  }
  bytes = static_cast<std::int32_t>(p - start) - skipped;
  return width;
}

template <typename WidthOf>
std::int32_t MeasureBlock(const unsigned char* p, WidthOf widthOf) {
  std::int32_t widest = 0;
  std::int32_t line = 0;
  for (;; ++p) {
    const MeasureStop stop = kBlockStops[*p];
    if (stop == MeasureStop::kNone) {
      line += widthOf(*p);
    } else if (stop == MeasureStop::kEnd) {
      break;
    } else if (stop == MeasureStop::kNewline) {
      widest = std::max(widest, line);
      line = 0;
    } else if (p[1] == 'C') {
      ++p;
    }
  }
  return std::max(widest, line);
}

}  // namespace

std::int32_t MeasureWord(const char* text, std::int32_t* count, bool wholeLine, std::int32_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
  const MeasureStopTable& stops = wholeLine ? kLineStops : kWordStops;
  if (stops[*p] == MeasureStop::kEnd) {
    if (count != nullptr) *count = 1;
    return *p == ' ' ? GetGlyphWidth(' ', size) : 0;
  }
  std::int32_t bytes = 0;
  const std::int32_t width = glyph_widths::WithWidthsOf(
      size, [&](auto widthOf) { return MeasureRun(p, stops, widthOf, bytes); });
  if (count != nullptr) *count = bytes;
  return width;
}

std::int32_t MeasureTextBlock(const char* text, std::int32_t size) {
  if (text == nullptr) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  return glyph_widths::WithWidthsOf(size, [p](auto widthOf) { return MeasureBlock(p, widthOf); });
}
