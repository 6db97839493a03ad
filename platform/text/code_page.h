// Code-page conversions at the edges of the program: game text is CP1252 bytes, the
// framework's built-in Japanese texts are CP932; the desktop wants UTF-8 or UTF-16.
//
// CP1252 leaves five bytes undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D). They convert to the C1
// control characters of the same value (U+0081, U+008D, U+008F, U+0090, U+009D) and back, so
// that every byte survives a round trip through Unicode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat::text {

// Code-page identifiers with their system numbers.
enum class CodePage : std::uint32_t {
  Cp932 = 932,
  Cp1252 = 1252,
  Utf8 = 65001,
};

// The Unicode character of one CP1252 byte.
char32_t Cp1252ToUnicode(std::uint8_t byte);
// The CP1252 byte of a character, or -1 when CP1252 has none.
int UnicodeToCp1252(char32_t character);

std::string Cp1252ToUtf8(std::string_view cp1252);
std::u16string Cp1252ToUtf16(std::string_view cp1252);
// Characters CP1252 lacks, and bytes that are not valid UTF-8 or UTF-16, become defaultChar and
// set *usedDefault (which may be null).
std::string Utf8ToCp1252(std::string_view utf8, char defaultChar = '?',
                         bool* usedDefault = nullptr);
std::string Utf16ToCp1252(std::u16string_view utf16, char defaultChar = '?',
                          bool* usedDefault = nullptr);

// UTF-8 and UTF-16 into each other; invalid input becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);

// CP932 (Shift-JIS with the vendor extensions) to UTF-8; false, with *utf8 untouched, when the
// input holds a byte sequence CP932 does not define.
bool Cp932ToUtf8(std::string_view cp932, std::string* utf8);
// UTF-8 to CP932; false, with *cp932 untouched, for invalid UTF-8 or a character CP932 lacks.
bool Utf8ToCp932(std::string_view utf8, std::string* cp932);

// Whether the byte starts a two-byte character in the code page (CP1252 and UTF-8: never).
bool IsDBCSLeadByteEx(CodePage codePage, std::uint8_t byte);
// Bytes of the character that starts at text[pos]: 2 for a lead byte followed by another byte,
// else 1 (0 at or past the end).
std::size_t CharLength(CodePage codePage, std::string_view text, std::size_t pos);

}  // namespace plat::text
