/*
 * Tests particles against a placed shape and acts on the result. Reset or update refreshes the
 * tracker and derives the test matrix from it; RunRegionTrigger then takes one particle's world
 * position through that matrix into the shape's space. Running before a reset would use a stale
 * matrix and unbound shape operations.
 */
#include "engine/effect/particle/region_trigger.h"

#include <cstring>

#include "engine/math/transform_math.h"

namespace obgl {
namespace {

void TestFromTracker(S_REGION_TRIGGER& t) {
  // Row vectors pass through the tracker's inverse first and the local matrix second. This must
  // follow each tracker change.
  MultiplyMatrix(t.test, &t.tracker.inverse.m[0][0], t.local);
}

}  // namespace

void ResetRegionTrigger(S_REGION_TRIGGER& trigger, const CEffectReferenceTable& references,
                        const IEffectOwnerLinks& owner) {
  BindShapeOperations(trigger.Shape());
  ResetTracker(trigger.tracker, references, owner);
  TestFromTracker(trigger);
}

void ResetRegionTriggerDetached(S_REGION_TRIGGER& trigger) {
  BindShapeOperations(trigger.Shape());
  ResetTrackerDetached(trigger.tracker);
  // With no owner to follow, the local matrix alone leads from world to shape space.
  std::memcpy(trigger.test, trigger.local, sizeof trigger.test);
}

void UpdateRegionTrigger(S_REGION_TRIGGER& trigger, const CEffectReferenceTable& references,
                         const IEffectOwnerLinks& owner, float dt) {
  ResolveSources(trigger.tracker, references, owner);
  UpdateTracker(trigger.tracker, references, dt);
  TestFromTracker(trigger);
}

bool RunRegionTrigger(const S_REGION_TRIGGER& trigger, const ParticleElementView& element,
                      void* particle) {
  if (trigger.testMask != 0 && element.Has(ParticleAttrIndex)) {
    // The counter spreads the work over updates: with mask 3 a particle is tested at counts 0, 4,
    // 8 and passed over in between.
    auto& counter = RecordField<std::uint32_t>(particle, element.Offset(ParticleAttrIndex));
    const std::uint32_t old = counter++;
    if ((old & static_cast<std::uint32_t>(trigger.testMask)) != 0) return true;
  }
  float* world = element.Floats(particle, ParticleAttrWorldPosition);
  float local[4];
  TransformRow(Float4::Load(world), trigger.test).Store(local);
  const bool inside = Contains(trigger.Shape(), local);
  auto& flags = RecordField<std::uint16_t>(particle, kParticleFlagWordOffset);
  switch (static_cast<RegionTriggerKind>(trigger.kind)) {
    case RegionTriggerKind::KillOutside:
      if (!inside && element.kill != nullptr) element.kill(element, particle, element.killReason);
      return true;
    case RegionTriggerKind::FlagInside:
    case RegionTriggerKind::FlagInsideSecond: {
      const std::uint16_t bit = trigger.kind == 1 ? kParticleInsideFlag : kParticleInsideSecondFlag;
      flags = static_cast<std::uint16_t>(inside ? flags | bit : flags & ~bit);
      return true;
    }
    case RegionTriggerKind::EnterLeave:
      if (inside) return element.enter == nullptr || element.enter(element, particle);
      // Leave is reported only while the inside flag is set, and clearing it afterwards prevents a
      // second report. This branch doesn't set the flag on entry.
      if ((flags & kParticleInsideFlag) != 0) {
        if (element.leave != nullptr) element.leave(element, particle);
        flags = static_cast<std::uint16_t>(flags & ~kParticleInsideFlag);
      }
      return true;
    case RegionTriggerKind::Confine: {
      if (inside) return true;
      float wrapped[4];
      Wrap(trigger.Shape(), wrapped, local);
      Matrix44 test{}, back{};
      std::memcpy(&test.m[0][0], trigger.test, sizeof trigger.test);
      // The wrapped point is in shape space and needs the inverse to get back; with a singular
      // matrix the particle stays where it is.
      if (!AffineInverse(&back, test)) return true;
      TransformRow(Float4::Load(wrapped), &back.m[0][0]).Store(world);
      return true;
    }
  }
  return true;
}

bool VerifyRegionTrigger(const void* record, const RecordBounds& bounds) {
  if (bounds.Record(record, sizeof(S_REGION_TRIGGER) + sizeof(S_EMISSION_SHAPE)) == nullptr) {
    return false;
  }
  const auto& t = *static_cast<const S_REGION_TRIGGER*>(record);
  if (t.kind < 0 || t.kind >= static_cast<std::int32_t>(kRegionTriggerKindCount)) return false;
  if (!VerifyTransformTracker(&t.tracker, sizeof t.tracker)) return false;
  const S_EMISSION_SHAPE& shape = t.Shape();
  // The shape follows the fixed part directly, so it may use only what remains of the record's own
  // size.
  const RecordBounds within{reinterpret_cast<const std::uint8_t*>(&shape),
                            static_cast<const std::uint8_t*>(record) + t.size};
  return VerifyEmissionShape(&shape, within);
}

}  // namespace obgl
