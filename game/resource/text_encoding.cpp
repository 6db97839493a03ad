// The game's text encoding.
#include "game/resource/text_encoding.h"

#include <cstddef>

#include "game/resource/glyph_widths.h"
#include "lib/owinsys/text/mbcs.h"
#include "lib/owinsys/text/text_buffer_ring.h"
#include "platform/text/code_page.h"

namespace {

constexpr unsigned char kFirstLongVowel = 161;
constexpr char kLongVowelPlainForms[] = "AIUEOaiueo";
// The closing NUL is not counted, which leaves ten letters for bytes 161..170.
constexpr std::size_t kLongVowelCount = sizeof(kLongVowelPlainForms) - 1;

}  // namespace

bool IsLeadByteText(const char* text) {
  return text != nullptr && IsLeadByte(static_cast<std::uint8_t>(*text));
}

std::int32_t DecodeCharToWide(const char* text, char16_t* unit) {
  const auto byte = static_cast<std::uint8_t>(text != nullptr ? *text : '\0');
  if (unit != nullptr) *unit = static_cast<char16_t>(plat::text::Cp1252ToUnicode(byte));
  return 1;
}

char* CopyWithoutMacrons(char* destination, const char* source) {
  if (source == nullptr) source = "";
  std::size_t i = 0;
  // Stopping one short of kChars leaves room for the NUL. Each byte is read before the same index
  // is written, so copying in place works.
  for (; i + 1 < TextBufferRing::kChars && source[i] != '\0'; ++i) {
    const auto byte = static_cast<unsigned char>(source[i]);
    // For a byte below 161 this wraps to a huge value, which the range test below rejects. Byte
    // 163 gives 2, the letter U; byte 171 gives 10 and is copied unchanged.
    const std::size_t vowel = static_cast<std::size_t>(byte - kFirstLongVowel);
    destination[i] = byte >= kFirstLongVowel && vowel < kLongVowelCount && HasGlyph(byte)
                         ? kLongVowelPlainForms[vowel]
                         : source[i];
  }
  destination[i] = '\0';
  return destination;
}
