// The blend words effect batches draw with. A word packs 4-bit fields: bits 0-3 colour blend
// operation, 4-7 alpha blend operation, 8-11 source factor, 12-15 source alpha factor, 16-19
// destination factor, 20-23 destination alpha factor (the device's SetBlendMode words). A
// batch's blend index 0..6 picks a word of one of the two tables; which table a state number
// uses is the effect shader's choice. Index 6 marks the opaque batches.
#pragma once

#include <array>
#include <cstdint>

namespace obgl {

inline constexpr uint32_t kEffectBlendIndexCount = 7;
inline constexpr uint32_t kEffectOpaqueBlendIndex = 6;
using EffectBlendWords = std::array<uint32_t, kEffectBlendIndexCount>;

// Straight alpha: 0 alpha blend, 1 additive by alpha, 2 additive, 3 subtractive by alpha,
// 4 subtractive, 5 and 6 opaque.
inline constexpr EffectBlendWords kEffectBlendWordsFirst = {
    0x554400u, 0x114400u, 0x111100u, 0x114422u, 0x111122u, 0x1100u, 0x1100u};
// Premultiplied alpha: the source factor is one where the first table has source alpha.
inline constexpr EffectBlendWords kEffectBlendWordsSecond = {
    0x551100u, 0x111100u, 0x111100u, 0x111122u, 0x111122u, 0x1100u, 0x1100u};

// The two tables a frame draws with; a display list hands its own pair to the renderer.
struct S_EFFECT_BLEND_TABLES {
  EffectBlendWords first = kEffectBlendWordsFirst;
  EffectBlendWords second = kEffectBlendWordsSecond;
};

inline constexpr S_EFFECT_BLEND_TABLES kEffectBlendTables{};

// The word of `index` in `words`; indices past the table read the last (opaque) word.
constexpr uint32_t EffectBlendWord(const EffectBlendWords& words, uint32_t index) {
  return words[index < kEffectBlendIndexCount ? index : kEffectBlendIndexCount - 1];
}

}  // namespace obgl
