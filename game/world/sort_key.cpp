#include "game/world/sort_key.h"

#include "lib/owinsys/text/text_buffer_ring.h"

#include <cstddef>

namespace {

constexpr unsigned char kFirstMacronVowel = 0xA1;
constexpr char kPlainVowels[] = "AIUEOaiueo";
constexpr std::size_t kMacronVowelCount = sizeof(kPlainVowels) - 1;

}  // namespace

const char* MakeSortKey(const char* text) {
  char* key = GetScratchText();
  if (text == nullptr) return key;
  for (std::size_t i = 0; i + 1 < TextBufferRing::kChars && text[i] != '\0'; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t vowel = static_cast<std::size_t>(byte - kFirstMacronVowel);
    key[i] = byte >= kFirstMacronVowel && vowel < kMacronVowelCount ? kPlainVowels[vowel] : text[i];
  }
  return key;
}
