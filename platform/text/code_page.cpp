// CP1252 from our own table of the 0x80..0x9F row (the other bytes equal their code points);
// UTF-8/UTF-16 by hand; CP932 through the C library's iconv.
#include "platform/text/code_page.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace plat::text {
namespace {

// Characters of bytes 0x80..0x9F; the undefined bytes keep their own value.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string* out, char32_t c) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::u16string* out, char32_t c) {
  if (c < 0x10000) {
    *out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    *out += static_cast<char16_t>(0xD800 + (c >> 10));
    *out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

// Decodes one UTF-8 character at text[*pos] and advances; invalid input gives kReplacement
// and advances one byte.
char32_t NextUtf8(std::string_view text, std::size_t* pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(*pos);
  std::size_t length = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++*pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    ++*pos;
    return kReplacement;
  }
  if (*pos + length > text.size()) {
    ++*pos;
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(*pos + i);
    if ((next & 0xC0) != 0x80) {
      ++*pos;
      return kReplacement;
    }
    c = (c << 6) | (next & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++*pos;
    return kReplacement;
  }
  *pos += length;
  return c;
}

// Decodes one UTF-16 character; an unpaired surrogate gives kReplacement.
char32_t NextUtf16(std::u16string_view text, std::size_t* pos) {
  const char16_t unit = text[(*pos)++];
  if (unit >= 0xD800 && unit <= 0xDBFF && *pos < text.size() && text[*pos] >= 0xDC00 &&
      text[*pos] <= 0xDFFF) {
    return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[(*pos)++] - 0xDC00);
  }
  if (unit >= 0xD800 && unit <= 0xDFFF) return kReplacement;
  return unit;
}

void AppendCp1252(std::string* out, char32_t c, bool invalid, char defaultChar, bool* usedDefault) {
  const int byte = invalid ? -1 : UnicodeToCp1252(c);
  if (byte >= 0) {
    *out += static_cast<char>(byte);
    return;
  }
  *out += defaultChar;
  if (usedDefault != nullptr) *usedDefault = true;
}

}  // namespace

char32_t Cp1252ToUnicode(std::uint8_t byte) {
  return (byte >= 0x80 && byte < 0xA0) ? kCp1252High[byte - 0x80] : byte;
}

int UnicodeToCp1252(char32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
    return static_cast<int>(character);
  for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == character) return static_cast<int>(0x80 + i);
  }
  return -1;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  for (const char b : cp1252) AppendUtf8(&out, Cp1252ToUnicode(static_cast<std::uint8_t>(b)));
  return out;
}

std::u16string Cp1252ToUtf16(std::string_view cp1252) {
  std::u16string out;
  out.reserve(cp1252.size());
  for (const char b : cp1252)
    out += static_cast<char16_t>(Cp1252ToUnicode(static_cast<std::uint8_t>(b)));
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8, char defaultChar, bool* usedDefault) {
  if (usedDefault != nullptr) *usedDefault = false;
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    const char32_t c = NextUtf8(utf8, &pos);
    // A decoded U+FFFD is an invalid sequence unless the input spelled it out.
    const bool invalid = c == kReplacement && utf8.substr(start, pos - start) != "\xEF\xBF\xBD";
    AppendCp1252(&out, c, invalid, defaultChar, usedDefault);
  }
  return out;
}

std::string Utf16ToCp1252(std::u16string_view utf16, char defaultChar, bool* usedDefault) {
  if (usedDefault != nullptr) *usedDefault = false;
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t pos = 0; pos < utf16.size();) {
    const char32_t c = NextUtf16(utf16, &pos);
    AppendCp1252(&out, c, false, defaultChar, usedDefault);
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t pos = 0; pos < utf16.size();) AppendUtf8(&out, NextUtf16(utf16, &pos));
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) AppendUtf16(&out, NextUtf8(utf8, &pos));
  return out;
}

namespace {

// Converts all of the input through iconv; false when it holds a sequence the source code
// page does not define or a character the target lacks. `growth` bounds the output bytes
// per input byte.
bool ConvertThroughIconv(const char* to, const char* from, std::string_view text,
                         std::size_t growth, std::string* result) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string out(text.size() * growth + 4, '\0');
  std::string in(text);
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return false;
  out.resize(out.size() - outLeft);
  *result = std::move(out);
  return true;
}

}  // namespace

// A CP932 byte never needs more than 3 UTF-8 bytes; a UTF-8 character never more CP932 bytes
// than it has itself.
bool Cp932ToUtf8(std::string_view cp932, std::string* utf8) {
  return ConvertThroughIconv("UTF-8", "CP932", cp932, 3, utf8);
}

bool Utf8ToCp932(std::string_view utf8, std::string* cp932) {
  return ConvertThroughIconv("CP932", "UTF-8", utf8, 1, cp932);
}

bool IsDBCSLeadByteEx(CodePage codePage, std::uint8_t byte) {
  if (codePage != CodePage::Cp932) return false;
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::size_t CharLength(CodePage codePage, std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (IsDBCSLeadByteEx(codePage, static_cast<std::uint8_t>(text[pos])) && pos + 1 < text.size())
    return 2;
  return 1;
}

}  // namespace plat::text
