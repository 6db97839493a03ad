// Birth lists: the short program of (operation, argument) pairs in a particle element's data
// that fills a new particle from the emitting generator, the birth transform, the birth
// position and the attachment; the same list, run backward through the refresh table,
// derives an existing particle's drawable values again. Lists are checked at load, so the
// tables index only what they hold.
#pragma once

#include <array>
#include <cstdint>

#include "engine/effect/effect_reference_table.h"
#include "engine/effect/particle/effect_block.h"
#include "engine/effect/particle/particle_attributes.h"
#include "engine/effect/particle/particle_generator.h"
#include "engine/effect/particle/transform_tracker.h"

namespace obgl {

struct S_PARTICLE_ELEMENT;
struct EffectElementRuntime;

// What one birth sees: the emitting generator, the birth matrix M (16 floats) and position P
// (4 floats), and the attachment the particle follows (null for none) with its handle (what
// attribute 27 keeps) and the owner link's reference count that a new follower raises.
struct ParticleBirthContext {
  CParticleGenerator* generator = nullptr;
  const float* matrix = nullptr;
  const float* position = nullptr;
  const S_TRANSFORM_TRACKER* attachment = nullptr;
  EffectHandle attachmentHandle = kNoEffectHandle;
  std::int32_t* attachmentCount = nullptr;
};

// One list entry.
struct S_PARTICLE_BIRTH_STEP {
  std::int16_t operation;
  std::int16_t argument;
};
static_assert(sizeof(S_PARTICLE_BIRTH_STEP) == 4);

inline constexpr int kParticleBirthOpCount = 20;

// The paired attribute of each id (-1 none): the pair copies and the rigid inverse read it.
extern const std::array<std::int8_t, kParticleAttributeCount> ParticleAttrPairs;

// The particle header fields the header initialisers and frame-state resets write, relative
// to the particle: the draw command (its first 16 or 32 bytes come from the template; frame
// number at +12, colour at +16, size value at +20, sub-image pick at +28, frame rectangle at
// +32), the frame state {counter int32, time float, second value, third value} and the start
// block {start byte, current byte, short counter, last index int32 at +4, fallback at +8}.
struct ParticleHeaderLayout {
  std::int16_t command;
  std::int16_t frameState;
  std::int16_t start;
};
inline constexpr ParticleHeaderLayout kFirstParticleHeader{32, 96, 112};
inline constexpr ParticleHeaderLayout kSecondParticleHeader{32, 144, 160};
// Bytes past a layout's start block that the header operations touch.
inline constexpr int kParticleHeaderStartBytes = 12;
// Where a chain strip particle keeps the spawning group particle the element named: the
// parent word of its draw command (command + 168), which the submission and the strip
// builder read.
inline constexpr int kChainParentField = kFirstParticleHeader.command + 168;

// The element's sub-image pick: mode, entry count and the self-relative link to the float
// list (weights for mode 1, a table for modes 3 and 5).
inline constexpr int kElementPickMode = 600;
inline constexpr int kElementPickCount = 604;
inline constexpr int kElementPickList = 608;

// out = clamp(red evaluator x base red, 0, 255) and so on for green, blue and alpha.
void TintColour(std::uint8_t out[4], const std::uint8_t base[4],
                const CParticleGenerator& generator);
// The size code of a size value: mantissa byte and exponent + 128.
struct ParticleSizeCode {
  std::uint8_t mantissa;
  std::int32_t exponent;
};
ParticleSizeCode EncodeParticleSize(float size);

// Runs the element's birth list (its data's list, link at byte 28) on a fresh particle.
void RunParticleBirthList(S_PARTICLE_ELEMENT* element, std::uint8_t* particle,
                          const ParticleBirthContext& context);
// Operations 12..15 on attribute `argument`: the rigid inverse of its pair (12) or a copy of
// its pair of 16, 4 or 1 words; both passes run them.
void RunParticlePairStep(const void* element, std::uint8_t* particle, int operation, int argument);
// Runs the refresh form of every entry of the element's birth list, last entry first. The
// particle's attachment handle (attribute 27) names an owner link of the runtime handles or
// an entry of `references` (a transform tracker); either keeps its current matrix at byte 16.
void RunParticleRefreshList(S_PARTICLE_ELEMENT* element, std::uint8_t* particle,
                            const CEffectReferenceTable* references = nullptr);

// Installs the birth list (spawning's particle initialisation, its arguments a
// ParticleBirthContext) and the trail update into an element runtime.
void InstallParticleBirthOperations(EffectElementRuntime& runtime);

// Load check of the element at `elementOffset` of the image: the list inside the image,
// every operation 0..19 with its argument in range, every attribute an operation names
// present in records of `particleBytes` bytes (its default inside the template), and the
// header fields inside the record.
bool VerifyParticleBirthList(const S_EFFECT_BLOCK& image, std::uint32_t elementOffset,
                             std::uint32_t particleBytes);

}  // namespace obgl
