// Region triggers: each particle's world position tested against an emission shape placed
// by a transform tracker and a local matrix; the trigger kills particles that leave, flags
// them, notifies the element on entering and leaving, or wraps them back inside.
#pragma once

#include <cstdint>

#include "engine/effect/effect_reference_table.h"
#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle/emission_shape.h"
#include "engine/effect/particle/particle_attributes.h"
#include "engine/effect/particle/transform_tracker.h"

namespace obgl {

inline constexpr std::uint32_t kRegionTriggerKindCount = 5;

enum class RegionTriggerKind : std::int32_t {
  KillOutside = 0,
  FlagInside = 1,
  FlagInsideSecond = 2,
  EnterLeave = 3,
  Confine = 4,
};

struct S_REGION_TRIGGER {
  std::uint32_t size;
  std::int32_t kind;
  std::int32_t testMask;
  std::uint32_t reserved;
  S_TRANSFORM_TRACKER tracker;
  float local[16];
  float test[16];

  S_EMISSION_SHAPE& Shape() { return *reinterpret_cast<S_EMISSION_SHAPE*>(this + 1); }
  const S_EMISSION_SHAPE& Shape() const {
    return *reinterpret_cast<const S_EMISSION_SHAPE*>(this + 1);
  }
};
static_assert(sizeof(S_REGION_TRIGGER) == 384);

// Flag bits of the particle's 16-bit flag word that kinds 1..3 keep.
inline constexpr std::uint16_t kParticleInsideFlag = 1u << 0;
inline constexpr std::uint16_t kParticleInsideSecondFlag = 1u << 1;

void ResetRegionTrigger(S_REGION_TRIGGER& trigger, const CEffectReferenceTable& references,
                        const IEffectOwnerLinks& owner);
void ResetRegionTriggerDetached(S_REGION_TRIGGER& trigger);
void UpdateRegionTrigger(S_REGION_TRIGGER& trigger, const CEffectReferenceTable& references,
                         const IEffectOwnerLinks& owner, float dt);
// One particle's test; kind 3 returns the element's enter result, every other case true.
bool RunRegionTrigger(const S_REGION_TRIGGER& trigger, const ParticleElementView& element,
                      void* particle);

// Load check: kind 0..4, a tracker and a well-formed shape inside the record.
bool VerifyRegionTrigger(const void* record, const RecordBounds& bounds);

}  // namespace obgl
