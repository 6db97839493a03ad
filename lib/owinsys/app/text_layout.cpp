// Text measuring and aligning for the UI: line heights of the text styles and glyph
// advances of the 13, 18 and 28 point font sets.
#include <algorithm>

#include "engine/font/fontset.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/util/framework_utils.h"
#include "platform/text/code_page.h"

namespace {

// Measures UI text and places it in a rectangle. CharAdvance scales a glyph's advance from one of
// three font sets, MeasureTextWith adds the advances up line by line, and AlignTextWith turns the
// measured size into a drawing position. The od3d_app methods do the same with the sets stored by
// SetTextFonts, which has to come first, as characters of a missing set measure 0.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t CharAdvance(const obgl::CFontset* set13, const obgl::CFontset* set18,
                    const obgl::CFontset* set28, uint8_t character, int32_t size) {
  return CharAdvance(TextFontSets{set13, set18, set28}, character, size);
}

int32_t CharAdvance(const TextFontSets& fonts, uint8_t character, int32_t size) {
  const obgl::CFontset* set = fonts.set18;
  uint32_t font = fonts.font18;
  int32_t base = 18;
  // Sizes up to 13 use the first set, 14 to 18 the middle one and larger sizes the last; base is
  // the divisor that scales its advances.
  if (size <= 13) {
    set = fonts.set13;
    font = fonts.font13;
    base = 13;
  } else if (size > 18) {
    set = fonts.set28;
    font = fonts.font28;
    base = 28;
  }
  if (!set || size <= 0) return 0;
  const uint16_t* map = set->View().CharMap(font);
  if (!map) return 0;
  const auto unicode = static_cast<uint16_t>(plat::text::Cp1252ToUnicode(character));
  const int32_t advance = set->View().Glyph(map, unicode).advance;
  if (advance <= 0) return 0;
  // Rounds up, so a fraction of a pixel is not lost: an advance of 10 at size 16 from the 18 point
  // set gives (160 + 17) / 18 = 9.
  return (advance * size + base - 1) / base;
}

void od3d_app::SetTextFonts(const obgl::CFontset* set13, const obgl::CFontset* set18,
                            const obgl::CFontset* set28) {
  m_text_fonts = TextFontSets{set13, set18, set28};
}

int32_t MeasureTextWith(const TextFontSets& fonts, const char* text, TextSize* size,
                        uint32_t flags) {
  int32_t lineHeight = 0;
  int32_t spacing = 0;
  TextStyleMetrics(&lineHeight, &spacing, flags);
  if (!text) text = "";
  // Height starts with one line even for empty text, whose line count is 0; with line height 18
  // and spacing 2, three lines give 58.
  int32_t height = lineHeight;
  int32_t lines = text[0] ? 1 : 0;
  int32_t width = 0;
  int32_t lineWidth = 0;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n' || (*p == '\r' && p[1] != '\n')) {
      height += lineHeight + spacing;
      ++lines;
      lineWidth = 0;
    } else if (*p == '\r') {
      continue;  // the "\n" that follows ends the line
    } else if (*p == '\\' && p[1] == 'c' && IsDigit(p[2])) {
      // Steps over two characters and leaves the digit to the loop's own increment, so the whole
      // code adds no width.
      p += 2;
    } else {
      lineWidth += CharAdvance(fonts, static_cast<uint8_t>(*p), lineHeight);
      width = std::max(width, lineWidth);
    }
  }
  if (size) *size = TextSize{width, height};
  return lines;
}

int32_t od3d_app::MeasureText(const char* text, TextSize* size, uint32_t flags) {
  return MeasureTextWith(m_text_fonts, text, size, flags);
}

int32_t od3d_app::MeasureText(const std::string& text, TextSize* size, uint32_t flags) {
  return MeasureText(text.c_str(), size, flags);
}

void AlignTextWith(const TextFontSets& fonts, const char* text, uint32_t flags,
                   plat::win::RECT* rect, plat::win::POINT* position) {
  if (!rect) return;
  TextSize size;
  MeasureTextWith(fonts, text, &size, flags);
  // An empty or inverted rectangle is grown to the text's size in the caller's own variable; the
  // position is then its top left corner.
  if (rect->right - rect->left <= 0 || rect->bottom - rect->top <= 0) {
    rect->right = rect->left + size.cx;
    rect->bottom = rect->top + size.cy;
  }
  const int32_t width = rect->right - rect->left;
  const int32_t height = rect->bottom - rect->top;
  int32_t x = rect->left;
  // Right alignment wins when both bits are set. In a rectangle from 100 to 300, text 80 wide
  // starts at 220 when right-aligned and at 160 when centred.
  if (flags & 0x2)
    x = rect->right - size.cx;
  else if (flags & 0x8)
    x = rect->left + std::max(0, width - size.cx) / 2;
  const int32_t y = (flags & 0x40) ? rect->top : rect->top + std::max(0, height - size.cy) / 2;
  if (position) *position = plat::win::POINT{x, y};
}

void od3d_app::AlignText(const char* text, uint32_t flags, plat::win::RECT* rect,
                         plat::win::POINT* position) {
  AlignTextWith(m_text_fonts, text, flags, rect, position);
}

void od3d_app::AlignText(const std::string& text, uint32_t flags, plat::win::RECT* rect,
                         plat::win::POINT* position) {
  AlignText(text.c_str(), flags, rect, position);
}
