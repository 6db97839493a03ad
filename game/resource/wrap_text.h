// WrapText: word-wraps a text to a pixel width at a text size.
//
// Lines break at spaces; a word wider than a line breaks before the glyph that would pass
// the width (a line always takes at least one glyph). Spaces at the start of a wrapped line
// are dropped, and so are the spaces where a line was wrapped. Colour escapes (a backslash,
// "c" and a digit) have no width and are never split; a double-byte character (in a
// code page that has them) is kept whole and may start a new line by itself. With
// keepBreaks the text's own line breaks (LF, CR LF, CR) stay; without it they count as
// spaces. Lines are joined with LF.
//
// Glyphs measure their game-font widths at the size (GetGlyphWidth, glyph_widths.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Wraps text into out (and, when given, each line into lines); returns the number of
// lines, 0 for an empty text.
std::int32_t WrapText(const char* text, std::string& out, std::int32_t width,
                      std::vector<std::string>* lines, bool keepBreaks, std::int32_t size);
// The common form: no line list, the text's breaks kept.
inline std::int32_t WrapText(const char* text, std::string& out, std::int32_t width,
                             std::int32_t size) {
  return WrapText(text, out, width, nullptr, true, size);
}
// The common form, copied into a scratch text buffer (cut at 2,047 bytes).
const char* WrapTextToScratch(const char* text, std::int32_t width, std::int32_t size);
