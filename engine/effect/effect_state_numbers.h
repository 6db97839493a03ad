// Shader state numbers of effect draw commands. Every batch carries the 16-bit state number
// that its material kind selects; the effect shaders choose their passes by it. The effect
// system also needs to know ahead of drawing whether an object's batches sample the scene
// depth or the scene colour copy, hence the three fixed sets below.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace obgl {

inline constexpr uint32_t kEffectStateNumberCount = 128;
using EffectStateSet = std::bitset<kEffectStateNumberCount>;

// The per-kind state numbers of material kinds 0..47 (the fill table's rows).
inline constexpr std::array<uint8_t, 48> kMaterialKindStateNumbers = {
    0,  2,  4,  0,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,  // 0..15
    16, 4,  5,  17, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31,  // 16..31
    27, 28, 18, 26, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,  // 32..47
};
// Kinds from here on name their state number directly, offset by this.
inline constexpr uint32_t kDirectStateKindBase = 84;
inline constexpr int32_t kNoStateNumber = -1;

// The state number of the low byte of a material kind; kinds 48..83 have none.
constexpr int32_t StateNumberOfMaterialKind(uint32_t materialKind) {
  const uint32_t kind = materialKind & 0xFFu;
  if (kind < kMaterialKindStateNumbers.size()) return kMaterialKindStateNumbers[kind];
  if (kind >= kDirectStateKindBase) return static_cast<int32_t>(kind - kDirectStateKindBase);
  return kNoStateNumber;
}

enum class EffectStateSetId : uint8_t {
  // Passes that sample the scene depth texture.
  SceneDepth,
  // Passes that sample the scene colour copy.
  SceneColour,
  // The third set, which only the effect object's test reads.
  ObjectTest,
};

struct EffectStateRange {
  uint8_t first;
  uint8_t last;
};

namespace state_sets {
inline constexpr EffectStateRange kSceneDepth[] = {{17, 21}, {25, 31}, {34, 37},
                                                   {40, 43}, {66, 69}, {72, 73}};
inline constexpr EffectStateRange kSceneColour[] = {{22, 24}, {62, 65}};
inline constexpr EffectStateRange kObjectTest[] = {{13, 16}, {24, 24}, {53, 53},
                                                   {60, 60}, {63, 63}, {65, 65}};

template <size_t N>
constexpr bool InRanges(const EffectStateRange (&ranges)[N], uint32_t number) {
  for (const EffectStateRange& r : ranges) {
    if (number >= r.first && number <= r.last) return true;
  }
  return false;
}
}  // namespace state_sets

constexpr bool InEffectStateSet(EffectStateSetId set, uint32_t number) {
  switch (set) {
    case EffectStateSetId::SceneDepth:
      return state_sets::InRanges(state_sets::kSceneDepth, number);
    case EffectStateSetId::SceneColour:
      return state_sets::InRanges(state_sets::kSceneColour, number);
    case EffectStateSetId::ObjectTest:
      return state_sets::InRanges(state_sets::kObjectTest, number);
  }
  return false;
}

inline EffectStateSet MakeEffectStateSet(EffectStateSetId set) {
  EffectStateSet bits;
  for (uint32_t n = 0; n < kEffectStateNumberCount; ++n) bits[n] = InEffectStateSet(set, n);
  return bits;
}

// Whether `numbers` holds any state number of `set`.
inline bool MeetsEffectStateSet(const EffectStateSet& numbers, EffectStateSetId set) {
  return (numbers & MakeEffectStateSet(set)).any();
}

}  // namespace obgl
