// The instance block of a particle effect: one relocatable copy of the effect file's block
// holding the effect's member records and its elements. Its header gives the size S, the
// counts and self-relative offset arrays of the four member kinds (kind A, kind B, the
// elements, kind D), the fade state, the owner and the fixed-step settings. Loading checks the
// whole layout before any element runs, since the file is data, not code: types index the
// operation table, field offsets receive float writes and links are followed.
#pragma once

#include <cstdint>

#include "engine/effect/particle/effect_block.h"
#include "engine/effect/particle_element.h"

namespace obgl {

inline constexpr uint32_t kBlockSizeOffset = 0;
// {count, self-relative link to an array of self-relative links} per member kind.
inline constexpr uint32_t kBlockMemberAOffset = 4;
inline constexpr uint32_t kBlockMemberBOffset = 12;
inline constexpr uint32_t kBlockElementsOffset = 20;
inline constexpr uint32_t kBlockMemberDOffset = 28;
inline constexpr uint32_t kBlockFadeActiveOffset = 36;
inline constexpr uint32_t kBlockFadeModeOffset = 40;  // 16-bit, 1 linear
inline constexpr uint32_t kBlockFadeTimeOffset = 44;
inline constexpr uint32_t kBlockFadeClockOffset = 48;
inline constexpr uint32_t kBlockFadeLevelOffset = 52;
inline constexpr uint32_t kBlockOwnerOffset = 56;  // runtime handle of the owner effect
inline constexpr uint32_t kBlockStepCountOffset = 60;
inline constexpr uint32_t kBlockStepLengthOffset = 64;
inline constexpr uint32_t kBlockHeaderBytes = 68;

// Child elements of groups nest at most this deep.
inline constexpr int kMaxElementDepth = 4;
// A group drives at most this many child emitters.
inline constexpr uint32_t kMaxChildEmitters = 256;

// The particle template bytes each type's cells read (messages 12 and 13, the group
// particle's transform block template).
inline constexpr uint32_t kTemplateBytes[kElementTypeCount] = {64,  64, 64,  320, 96, 96,
                                                               148, 64, 368, 76,  76, 100};

// Load check of one element record at `offset` of the image (the loader's form; dataBytes is
// not used: each element names its own particle size).
bool VerifyElementRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t dataBytes);
// Load check of a whole instance block at `offset`: S within the image and covering the
// header, every member array inside, every element verified.
bool VerifyParticleInstanceBlock(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t dataBytes);

// Elements of a verified block.
uint32_t InstanceElementCount(const uint8_t* block);
S_PARTICLE_ELEMENT* InstanceElement(uint8_t* block, uint32_t index);
// Clears every run-time word of every element of a verified block (what the file holds
// there is never a live handle).
void ClearInstanceRuntime(uint8_t* block);

}  // namespace obgl
