// The game fonts' glyph advance widths: one table per reference size (28, 18 and 13 px),
// each covering the bytes 32..126 and 161..215 of the game's text. Every other byte has no
// advance. A size measures with the table of its class (up to 13, 14..18, 19 and above),
// scaled up from that table's size and rounded up: the same classes pick the text draw
// element's glyph page, so measuring and drawing agree.
//
// The tables are header-only so that the font fixtures can build fonts whose advances are
// exactly these widths without linking the game's libraries.
#pragma once

#include <array>
#include <cstdint>

namespace glyph_widths {

inline constexpr std::uint8_t kFirstAscii = 32;
inline constexpr std::uint8_t kLastAscii = 126;
inline constexpr std::uint8_t kFirstExtra = 161;
inline constexpr std::uint8_t kLastExtra = 215;
inline constexpr std::size_t kAsciiCount = kLastAscii - kFirstAscii + 1;
inline constexpr std::size_t kExtraCount = kLastExtra - kFirstExtra + 1;
inline constexpr std::size_t kCount = kAsciiCount + kExtraCount;

using Table = std::array<std::int32_t, kCount>;

// Bytes 32..126, then 161..215, in code order.
inline constexpr Table kWidths28 = {
    14, 6, 10, 16, 16, 20, 20, 6, 9, 9, 10, 18, 6, 10, 6, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13,
    13, 6, 7, 11, 14, 11, 13, 18, 17, 15, 15, 16, 14, 14, 17, 18, 9, 11, 17, 14, 22, 17, 17, 15, 17,
    17, 13, 15, 17, 17, 22, 16, 16, 15, 8, 16, 8, 12, 16, 8, 15, 16, 14, 15, 14, 12, 15, 17, 9, 7,
    17, 9, 22, 16, 15, 15, 16, 13, 12, 11, 16, 16, 22, 15, 17, 13, 9, 4, 9, 11,
    // 161..215
    18, 9, 17, 14, 16, 15, 9, 17, 14, 15, 0, 0, 0, 0, 0, 0, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 48, 48, 24, 24, 24, 7, 16, 22, 16, 20, 21, 21, 24, 24, 24, 24, 20, 20, 21,
    21, 23, 23, 6, 10};
inline constexpr Table kWidths18 = {
    9, 4, 7, 10, 10, 13, 13, 4, 6, 5, 6, 10, 4, 7, 4, 7, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 4, 4, 7, 9,
    7, 9, 11, 11, 10, 10, 11, 9, 8, 10, 11, 5, 7, 10, 9, 14, 11, 10, 9, 10, 10, 8, 9, 11, 11, 14,
    10, 10, 10, 5, 11, 5, 7, 10, 5, 9, 10, 9, 10, 9, 7, 10, 11, 6, 5, 10, 6, 15, 11, 9, 10, 10, 8,
    8, 7, 10, 10, 14, 10, 10, 8, 6, 2, 6, 7,
    // 161..215
    11, 5, 11, 9, 10, 9, 7, 11, 9, 9, 0, 0, 0, 0, 0, 0, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 48, 48, 24, 24, 24, 5, 11, 14, 11, 13, 14, 14, 17, 17, 17, 17, 12, 13, 15, 15,
    14, 14, 4, 7};
inline constexpr Table kWidths13 = {
    7, 3, 7, 9, 8, 11, 10, 3, 5, 5, 6, 9, 4, 5, 3, 7, 8, 8, 8, 8, 9, 8, 8, 8, 8, 8, 3, 3, 7, 8, 7,
    8, 11, 10, 9, 10, 9, 8, 8, 10, 9, 3, 7, 9, 8, 11, 9, 10, 8, 10, 9, 8, 9, 9, 10, 11, 10, 10, 9,
    5, 10, 5, 7, 8, 4, 7, 7, 8, 7, 8, 6, 8, 8, 3, 5, 7, 3, 11, 8, 8, 8, 8, 6, 7, 6, 8, 8, 11, 8, 8,
    7, 6, 2, 6, 7,
    // 161..215
    10, 6, 9, 8, 10, 7, 5, 8, 8, 8, 0, 0, 0, 0, 0, 0, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 48, 48, 24, 24, 24, 5, 9, 12, 8, 12, 11, 11, 12, 12, 12, 12, 10, 10, 11, 12, 11,
    13, 3, 7};

// The table slot of a byte; kCount for a byte outside both runs.
constexpr std::size_t SlotOf(std::uint8_t byte) {
  if (byte >= kFirstAscii && byte <= kLastAscii) return byte - kFirstAscii;
  if (byte >= kFirstExtra && byte <= kLastExtra) return kAsciiCount + (byte - kFirstExtra);
  return kCount;
}

constexpr std::int32_t WidthIn(const Table& table, std::uint8_t byte) {
  const std::size_t slot = SlotOf(byte);
  return slot < kCount ? table[slot] : 0;
}

// The reference size whose table measures a font size: 13, 18 or 28.
constexpr std::int32_t ReferenceSizeOf(std::int32_t size) {
  if (size <= 13) return 13;
  if (size <= 18) return 18;
  return 28;
}

// A table spread over every byte value, so that a measuring pass reads one entry a byte.
using ByteTable = std::array<std::int32_t, 256>;
constexpr ByteTable SpreadOverBytes(const Table& table) {
  ByteTable bytes{};
  for (std::size_t b = 0; b < bytes.size(); ++b)
    bytes[b] = WidthIn(table, static_cast<std::uint8_t>(b));
  return bytes;
}
inline constexpr ByteTable kByteWidths13 = SpreadOverBytes(kWidths13);
inline constexpr ByteTable kByteWidths18 = SpreadOverBytes(kWidths18);
inline constexpr ByteTable kByteWidths28 = SpreadOverBytes(kWidths28);

constexpr const ByteTable& ByteTableOf(std::int32_t referenceSize) {
  if (referenceSize == 13) return kByteWidths13;
  if (referenceSize == 18) return kByteWidths18;
  return kByteWidths28;
}

// The advance of a byte at a font size, by the formula: the width of its size class's table
// scaled by size / reference size and rounded up (0 for a size below 1). The product is
// formed unsigned and divided in single precision, as the fonts were laid out; a whole
// quotient stays whole, so reference sizes give the table's own widths.
constexpr std::int32_t ScaledWidth(std::uint8_t byte, std::int32_t size) {
  if (size <= 0) return 0;
  const std::int32_t reference = ReferenceSizeOf(size);
  const std::int32_t width = ByteTableOf(reference)[byte];
  const auto product = static_cast<std::uint32_t>(size) * static_cast<std::uint32_t>(width);
  const float scaled = static_cast<float>(product) / static_cast<float>(reference);
  // The ceiling of a non-negative quotient far below 2^31, taken without <cmath> so that
  // the tables below can be built at compile time.
  const auto whole = static_cast<std::int32_t>(scaled);
  return static_cast<float>(whole) < scaled ? whole + 1 : whole;
}

// Every byte's advance at every font size up to kMaxRowSize, built with ScaledWidth: a
// measuring pass picks its size's row once and then reads one byte a glyph. Larger sizes
// use the formula.
inline constexpr std::int32_t kMaxRowSize = 64;
using SizeRow = std::array<std::uint8_t, 256>;
using SizeRows = std::array<SizeRow, kMaxRowSize + 1>;
constexpr SizeRows BuildSizeRows() {
  SizeRows rows{};
  for (std::int32_t size = 0; size <= kMaxRowSize; ++size)
    for (std::size_t b = 0; b < 256; ++b)
      rows[static_cast<std::size_t>(size)][b] =
          static_cast<std::uint8_t>(ScaledWidth(static_cast<std::uint8_t>(b), size));
  return rows;
}
inline constexpr SizeRows kSizeRows = BuildSizeRows();
static_assert(ScaledWidth(192, kMaxRowSize) <= 255, "the widest glyph fits a row entry");

// The row of a font size; null for a size above kMaxRowSize. Sizes below 1 measure 0.
constexpr const SizeRow* RowOf(std::int32_t size) {
  if (size > kMaxRowSize) return nullptr;
  return &kSizeRows[static_cast<std::size_t>(size < 0 ? 0 : size)];
}

// The advances of one size for a loop templated on how it reads them: its row, or the
// formula past the rows. WithWidthsOf calls visit with the one that serves the size, so the
// loop tests the size once and not at every byte.
struct RowWidths {
  const SizeRow& row;
  constexpr std::int32_t operator()(std::uint8_t byte) const { return row[byte]; }
};
struct FormulaWidths {
  std::int32_t size;
  constexpr std::int32_t operator()(std::uint8_t byte) const { return ScaledWidth(byte, size); }
};
template <typename Visit>
constexpr decltype(auto) WithWidthsOf(std::int32_t size, Visit&& visit) {
  const SizeRow* row = RowOf(size);
  return row != nullptr ? visit(RowWidths{*row}) : visit(FormulaWidths{size});
}

}  // namespace glyph_widths

constexpr std::int32_t GlyphWidthAt13(std::uint8_t byte) {
  return glyph_widths::WidthIn(glyph_widths::kWidths13, byte);
}
constexpr std::int32_t GlyphWidthAt18(std::uint8_t byte) {
  return glyph_widths::WidthIn(glyph_widths::kWidths18, byte);
}
constexpr std::int32_t GlyphWidthAt28(std::uint8_t byte) {
  return glyph_widths::WidthIn(glyph_widths::kWidths28, byte);
}

// The advance of a byte at a font size: the width of its size class's table scaled by
// size / reference size and rounded up (0 for a byte without glyph or a size below 1).
constexpr std::int32_t GetGlyphWidth(std::uint8_t byte, std::int32_t size) {
  const glyph_widths::SizeRow* row = glyph_widths::RowOf(size);
  return row != nullptr ? (*row)[byte] : glyph_widths::ScaledWidth(byte, size);
}

// Whether the byte has a glyph in the game fonts (a non-zero 28-px width).
constexpr bool HasGlyph(std::uint8_t byte) { return GlyphWidthAt28(byte) != 0; }

// Whether the text draw element draws the byte: the newline, ASCII 32..126, the long-vowel
// letters 161..170 and the glyphs 197..215 (the special glyphs 177..196 are drawn elsewhere).
constexpr bool IsDrawableChar(std::uint8_t byte) {
  return byte == '\n' || (byte >= 32 && byte <= 126) || (byte >= 161 && byte <= 170) ||
         (byte >= 197 && byte <= 215);
}
