// Particle attribute ids and the view of a particle element that motion, forces, animators
// and triggers read a particle record through: the element's attribute offset table (one
// signed byte offset per id, -1 when the element's records lack the attribute), its flag
// word, its pool and the operations an element answers for its particles.
#pragma once

#include <array>
#include <cstdint>

#include "engine/effect/effect_reference_table.h"
#include "engine/effect/particle/effect_block.h"
#include "engine/effect/particle/effect_record.h"

namespace obgl {

inline constexpr int kParticleAttributeCount = 76;

inline constexpr int ParticleAttrColor = 1;
inline constexpr int ParticleAttrTime = 3;  // a scalar time value (the noise kinds read it)
inline constexpr int ParticleAttrWorldMatrix = 5;
inline constexpr int ParticleAttrWorldPosition = 6;
inline constexpr int ParticleAttrMatrix = 7;
inline constexpr int ParticleAttrMatrixInverse = 8;
inline constexpr int ParticleAttrPosition = 9;
inline constexpr int ParticleAttrVelocity = 10;
inline constexpr int ParticleAttrAngularVelocity = 11;
inline constexpr int ParticleAttrBirthMatrix = 12;
inline constexpr int ParticleAttrBirthRotation = 13;
inline constexpr int ParticleAttrPivot = 15;
inline constexpr int ParticleAttrInertia = 16;
inline constexpr int ParticleAttrAxes = 18;
inline constexpr int ParticleAttrAttachment = 27;
inline constexpr int ParticleAttrMass = 28;
inline constexpr int ParticleAttrDrag = 29;
inline constexpr int ParticleAttrCoupling = 30;
inline constexpr int ParticleAttrSizeX = 33;
inline constexpr int ParticleAttrSizeY = 34;
inline constexpr int ParticleAttrRed = 36;
inline constexpr int ParticleAttrGreen = 37;
inline constexpr int ParticleAttrBlue = 38;
inline constexpr int ParticleAttrAlpha = 39;
inline constexpr int ParticleAttrIndex = 57;
inline constexpr int ParticleAttrBaseSizeX = 61;
inline constexpr int ParticleAttrBaseSizeY = 62;

// The particle record header that precedes the attributes: the 16-bit flag word (bit 0 and
// bit 1 set by the region triggers) and the flag byte whose bit 0x10 freezes motion.
inline constexpr int kParticleFlagWordOffset = 0;
inline constexpr int kParticleFlagByteOffset = 2;
inline constexpr std::uint8_t kParticleMotionFrozen = 0x10;
inline constexpr int kParticleHeaderBytes = 16;

// Element flag word bits the motion code reads.
inline constexpr std::uint32_t kElementScaleSizesWithTransform = 0x10000;

struct ParticleElementView;
class CExprContext;

// The element's per-particle motion callback, run after the mover when one is set.
using ParticleMotionCallback = void (*)(const ParticleElementView& element, void* particle,
                                        float dt);
// Element operations the region triggers call.
using ParticleKillOperation = void (*)(const ParticleElementView& element, void* particle,
                                       std::int32_t reason);
using ParticleRegionOperation = bool (*)(const ParticleElementView& element, void* particle);

// The two matrices the motion code reads of a particle's attachment (a transform tracker):
// its current world matrix and that matrix's inverse (16 floats each); both null for none.
struct ParticleAttachmentMatrices {
  const float* world = nullptr;
  const float* inverse = nullptr;
};

struct ParticleElementView {
  std::array<std::int32_t, kParticleAttributeCount> attributeOffsets{};
  std::uint32_t flags = 0;
  const std::uint8_t* poolStart = nullptr;
  std::uint32_t recordSize = 0;
  ParticleMotionCallback motionCallback = nullptr;
  ParticleKillOperation kill = nullptr;
  std::int32_t killReason = 0;
  ParticleRegionOperation enter = nullptr;
  ParticleRegionOperation leave = nullptr;
  // Resolves attachment handles (attribute 27) to their transform trackers.
  const CEffectReferenceTable* references = nullptr;
  // The evaluation context of the thread that updates this element.
  CExprContext* expr = nullptr;

  bool Has(int id) const { return attributeOffsets[static_cast<std::size_t>(id)] >= 0; }
  std::int32_t Offset(int id) const { return attributeOffsets[static_cast<std::size_t>(id)]; }
  float* Floats(void* particle, int id) const { return RecordFloats(particle, Offset(id)); }
  const float* Floats(const void* particle, int id) const {
    return RecordFloats(particle, Offset(id));
  }
  float& Float(void* particle, int id) const { return RecordFloat(particle, Offset(id)); }
  // The particle's pool index: its byte distance from the pool start over the record size.
  std::uint32_t PoolIndex(const void* particle) const {
    if (recordSize == 0 || poolStart == nullptr) return 0;
    return static_cast<std::uint32_t>((static_cast<const std::uint8_t*>(particle) - poolStart) /
                                      recordSize);
  }
  bool MotionFrozen(const void* particle) const {
    return (RecordField<std::uint8_t>(particle, kParticleFlagByteOffset) & kParticleMotionFrozen) !=
           0;
  }
  // The attachment's matrices; null (read as identity) for a particle without one.
  ParticleAttachmentMatrices Attachment(const void* particle) const;
  // The particle record as an expression data block.
  S_EFFECT_BLOCK Block(const void* particle) const {
    return {static_cast<const std::uint8_t*>(particle), recordSize};
  }
};

}  // namespace obgl
