// Code page 1252: Latin-1 with 27 further characters in 0x80..0x9F.
#include "lib/owinsys/text/cp1252.h"

#include <array>

#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

// The characters of bytes 0x80..0x9F; 0 where the code page has none.
constexpr std::array<wchar_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char WideTo1252(wchar_t c) {
  // In these ranges the byte equals the character's number, so 0xE9 stays 0xE9.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
  // The table is not sorted, so it is searched in full; 0x20AC sits at index 0 and becomes byte
  // 0x80.
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] != 0 && kHigh[i] == c) return char(0x80 + i);
  return '?';
}

wchar_t Wide1252(char c) {
  // Where char is signed, a byte such as 0x80 is negative and would miss the range test without
  // this cast.
  auto b = uint8_t(c);
  // A byte without a character, such as 0x81, keeps its own number, which WideTo1252 turns into
  // '?'.
  if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80] != 0 ? kHigh[b - 0x80] : wchar_t(b);
  return wchar_t(b);
}

const char* FromWide1252(const wchar_t* text) {
  char* out = TextBufferRing::Instance().GetNext();
  if (text == nullptr) return out;
  // Stops one short of the end; the ring clears the buffer beforehand, so the terminator is
  // already there.
  for (size_t i = 0; i + 1 < TextBufferRing::kChars && text[i] != 0; ++i)
    out[i] = WideTo1252(text[i]);
  return out;
}

const wchar_t* ToWide1252(const char* text) {
  wchar_t* out = TextBufferRing::Instance().GetNextW();
  if (text == nullptr) return out;
  for (size_t i = 0; i + 1 < TextBufferRing::kChars && text[i] != 0; ++i)
    out[i] = Wide1252(text[i]);
  return out;
}
