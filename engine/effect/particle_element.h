// The effect element record: the typed record of a particle effect's instance block that
// keeps a pool of particles (or, for the parameter types, only parameters). The record lies
// in the block exactly as the effect file stores it, so its layout is a file format; links are
// self-relative offsets, and run-time words hold runtime handles (0 none), never pointers.
#pragma once

#include <cstdint>

#include "engine/effect/effect_reference_table.h"
#include "engine/effect/particle/effect_record.h"

namespace obgl {

enum class ElementType : uint32_t {
  ScreenQuad = 0,
  RadialQuad = 1,
  OrientedQuad = 2,
  ParticleGroup = 3,
  SegmentTrail = 4,
  LineTrail = 5,
  RibbonTrail = 6,
  Mesh = 7,
  OwnParticleGroup = 8,
  ChainStrip = 9,
  ParameterA = 10,
  ParameterB = 11,
};
inline constexpr uint32_t kElementTypeCount = 12;
inline constexpr uint32_t kElementFieldCount = 76;

// Element flags (word 8).
inline constexpr uint32_t kElementInitialised = 0x10;
inline constexpr uint32_t kElementNoPool = 0x40;
inline constexpr uint32_t kElementGrowthA = 0x80;
inline constexpr uint32_t kElementGrowthB = 0x100;

// The common header (bytes 0..511). Entry i of the field table is the word at 32 + 4 i; the
// same array goes on past entry 75 (split and shift are entries 76 and 77, the first pool
// block entry 82, the particle family's links from entry 120 on).
struct S_PARTICLE_ELEMENT {
  uint32_t size;                       // 0: record size in bytes
  uint32_t type;                       // 4: row of ElementOpTable
  uint32_t flags;                      // 8
  uint32_t poolFactorA;                // 12: the pool holds A x B particles
  uint32_t poolFactorB;                // 16
  int32_t templateLink;                // 20: particle template D
  int32_t sourceLink;                  // 24: source record
  int32_t programLink;                 // 28: particle program (birth list)
  int32_t fields[kElementFieldCount];  // 32: particle field offsets, -1 absent
  int32_t splitPoint;                  // 336
  int32_t splitShift;                  // 340
  int32_t managerKey;                  // 344: -1 when not registered
  uint32_t reserved348;
  EffectHandle particleHeap;  // 352: the work heap pools grow from (8-byte slot)
  uint32_t reserved356;
  EffectHandle firstPool;  // 360: first pool block
  uint32_t reserved364;
  EffectHandle poolCursor;  // 368: pool block of the running iteration
  uint32_t reserved372;
  uint32_t runtime376;
  uint32_t reserved380;
  uint32_t renderFlag;  // 384: the sub-object render flag (column 6)
  uint32_t reserved388[7];
  EffectHandle renderer;  // 416: reference-counted renderer object
  uint32_t reserved420;
  uint32_t renderParamA;  // 424
  uint32_t reserved428;
  uint32_t renderParamB;  // 432
  uint32_t reserved436;
  uint32_t runtime440[2];
  uint32_t runtime448[2];
  uint32_t runtime456[2];
  uint32_t reserved464[4];
  uint8_t runtime480[16];
  uint32_t reserved496[4];
};
static_assert(sizeof(S_PARTICLE_ELEMENT) == 512);

// Byte offsets of the common header that other code addresses by number.
inline constexpr uint32_t kElementFieldsOffset = 32;
inline constexpr uint32_t kElementHeaderBytes = 512;
inline constexpr int kFieldOwnerReference = 27;  // byte 140
inline constexpr int kFieldSeed = 57;            // byte 260
inline constexpr int kFieldRenderHandle = 58;    // byte 264
inline constexpr int kFieldAttachWordC = 59;     // byte 268
inline constexpr int kFieldAttachWordD = 60;     // byte 272

// Particle family tail (types 0, 1, 2, 4, 5, 6, 7, 9).
inline constexpr uint32_t kParticleSubObjectA = 512;
inline constexpr uint32_t kParticleSubObjectB = 516;
inline constexpr uint32_t kParticleModifierCount = 520;
inline constexpr uint32_t kParticleModifierArray = 524;
inline constexpr uint32_t kParticleLifeFlags = 528;  // byte
inline constexpr uint32_t kParticleMemberCount = 532;
inline constexpr uint32_t kParticleMemberArray = 536;
inline constexpr uint32_t kParticleSubEmitters = 540;
inline constexpr uint32_t kParticleAttachment = 544;
inline constexpr uint32_t kParticleTypeTail = 560;
// Trail history options (types 4, 5, 6): head sprite flag byte, ring length word, spacing.
inline constexpr uint32_t kTrailHeadFlags = 560;
inline constexpr uint32_t kTrailRingLength = 562;
inline constexpr uint32_t kTrailSpacing = 564;
// Chain strip (type 9): the parent group element (self-relative) and the spawn parent (a
// particle's runtime handle) of the group particle spawning at the moment.
inline constexpr uint32_t kChainParentGroup = 560;
inline constexpr uint32_t kChainSpawnParent = 568;

// Mesh (type 7): scale x, y, z, the level-of-detail mode and level count (16-bit each), the
// self-relative threshold table (n floats) and level table (n primitive indices), and the
// mesh container's runtime handle (column 19).
inline constexpr uint32_t kMeshScale = 560;
inline constexpr uint32_t kMeshLodMode = 576;
inline constexpr uint32_t kMeshLodCount = 578;
inline constexpr uint32_t kMeshThresholds = 580;
inline constexpr uint32_t kMeshLevels = 584;
inline constexpr uint32_t kMeshContainer = 592;

// Life flags (byte 528).
inline constexpr uint8_t kLifeDieAtLifetime = 0x01;
inline constexpr uint8_t kLifeEarlyDeathTest = 0x02;
inline constexpr uint8_t kLifeCullDestroys = 0x08;
inline constexpr uint8_t kLifeReleaseOrphans = 0x10;

// Group tail (types 3 and 8).
inline constexpr uint32_t kGroupSubObject = 512;
inline constexpr uint32_t kGroupModifierCount = 516;
inline constexpr uint32_t kGroupModifierArray = 520;
// A parameter element's record has the group's modifier list only when it is this long.
inline constexpr uint32_t kParameterModifierBytes = kGroupModifierArray + 4;
inline constexpr uint32_t kGroupFlags = 524;  // byte
inline constexpr uint32_t kGroupSubEmitters = 528;
inline constexpr uint32_t kGroupChildEmitterCount = 536;
inline constexpr uint32_t kGroupMemberBCount = 540;
inline constexpr uint32_t kGroupChildElementCount = 544;
inline constexpr uint32_t kGroupMemberDCount = 548;
inline constexpr uint32_t kGroupChildEmitterArray = 552;
inline constexpr uint32_t kGroupMemberBArray = 556;
inline constexpr uint32_t kGroupChildElementArray = 560;
inline constexpr uint32_t kGroupMemberDArray = 564;
inline constexpr uint32_t kGroupAttachment = 568;
inline constexpr uint32_t kGroupFurtherSubObject = 580;  // type 8
inline constexpr uint8_t kGroupReleaseOrphans = 0x10;
inline constexpr uint8_t kGroupReleaseExhausted = 0x20;

// Particle template D (target of byte 20).
inline constexpr uint32_t kTemplateRecordSize = 0;
inline constexpr uint32_t kTemplateDrawCommand = 32;
inline constexpr uint32_t kTemplateColour = 48;
inline constexpr uint32_t kTemplateBuilder = 48;  // custom draws: vertex builder index
inline constexpr uint32_t kTemplateDatum = 56;    // custom draws: builder datum
inline constexpr uint32_t kTemplateGroupTransformType3 = 96;
inline constexpr uint32_t kTemplateGroupTransformType8 = 144;
inline constexpr uint32_t kGroupTransformBytes = 224;

// The smallest record of each type: the header and the tail its cells read.
inline constexpr uint32_t kElementRecordBytes[kElementTypeCount] = {560, 560, 560, 572, 576, 576,
                                                                    576, 600, 584, 576, 512, 512};

// The pool's item header (the template's first 32 bytes) and the largest particle record.
inline constexpr uint32_t kItemHeaderBytes = 32;
inline constexpr uint32_t kMaxParticleBytes = 65536;

// Column 20: zeroes the run-time words 352, 360, 368, 376, 440, 448, 456 and bytes 480..495.
void ClearElementRuntime(S_PARTICLE_ELEMENT* element);

// Accessors.
inline ElementType TypeOf(const S_PARTICLE_ELEMENT* element) {
  return static_cast<ElementType>(element->type);
}
inline uint8_t* ElementBytes(S_PARTICLE_ELEMENT* element) {
  return reinterpret_cast<uint8_t*>(element);
}
inline const uint8_t* ElementBytes(const S_PARTICLE_ELEMENT* element) {
  return reinterpret_cast<const uint8_t*>(element);
}
// Entry i of the field offset array (any index the record holds, also past entry 75).
inline int32_t ElementEntry(const S_PARTICLE_ELEMENT* element, uint32_t i) {
  return RecordI32(element, kElementFieldsOffset + 4 * i);
}
inline uint8_t* ElementTemplate(S_PARTICLE_ELEMENT* element) {
  return static_cast<uint8_t*>(RelativeTarget(element, 20));
}
inline const uint8_t* ElementTemplate(const S_PARTICLE_ELEMENT* element) {
  return static_cast<const uint8_t*>(RelativeTarget(element, 20));
}
// The particle record size (the first word of D).
inline uint32_t ElementParticleBytes(const S_PARTICLE_ELEMENT* element) {
  const uint8_t* d = ElementTemplate(element);
  return d == nullptr ? 0 : RecordU32(d, kTemplateRecordSize);
}
enum class ElementFamily : uint8_t { Particle, Group, Parameter };
inline constexpr ElementFamily kElementFamily[kElementTypeCount] = {
    ElementFamily::Particle, ElementFamily::Particle,  ElementFamily::Particle,
    ElementFamily::Group,    ElementFamily::Particle,  ElementFamily::Particle,
    ElementFamily::Particle, ElementFamily::Particle,  ElementFamily::Group,
    ElementFamily::Particle, ElementFamily::Parameter, ElementFamily::Parameter};
inline ElementFamily FamilyOf(ElementType type) {
  return kElementFamily[static_cast<uint32_t>(type)];
}
inline bool IsGroupType(ElementType type) { return FamilyOf(type) == ElementFamily::Group; }

}  // namespace obgl
