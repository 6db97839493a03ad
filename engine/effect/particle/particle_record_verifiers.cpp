/*
 * Gives the load checks of nine record families one common signature: image, offset and data size.
 * Each wrapper passes a small lambda to Run, which turns the offset into a pointer and calls the
 * family's check with that pointer and the bounds of the image. Where a check needs the data size,
 * the lambda captures it; the shape, trigger and field checks take none, so their wrappers leave
 * the last argument unnamed.
 */
#include "engine/effect/particle/particle_record_verifiers.h"

#include "engine/effect/particle/emission_shape.h"
#include "engine/effect/particle/force_field.h"
#include "engine/effect/particle/particle_force.h"
#include "engine/effect/particle/particle_motion.h"
#include "engine/effect/particle/property_animator.h"
#include "engine/effect/particle/region_trigger.h"
#include "engine/effect/particle/rigid_motion.h"

namespace obgl {
namespace {

// The bounds span the whole image and not just one record, because a record's references may lead
// to other places in the block.
RecordBounds BoundsOf(const S_EFFECT_BLOCK& image) {
  return {image.bytes, image.bytes + image.size};
}
// The record at `offset`, or null when the offset leaves the image.
const void* At(const S_EFFECT_BLOCK& image, std::uint32_t offset) {
  // Eight bytes cover only the opening words, such as a motion node's size and kind. The family's
  // check has to prove the rest of the record against the bounds.
  return image.Holds(offset, 8) ? image.bytes + offset : nullptr;
}
template <typename Check>
bool Run(const S_EFFECT_BLOCK& image, std::uint32_t offset, Check check) {
  const void* record = At(image, offset);
  // The null test comes first, so a bad offset yields false and the check never receives a null
  // record.
  return record != nullptr && check(record, BoundsOf(image));
}

}  // namespace

bool VerifyEmissionShapeRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset, std::uint32_t) {
  return Run(image, offset,
             [](const void* r, const RecordBounds& b) { return VerifyEmissionShape(r, b); });
}
bool VerifyPropertyAnimatorRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                                  std::uint32_t dataBytes) {
  return Run(image, offset, [dataBytes](const void* r, const RecordBounds& b) {
    return VerifyPropertyAnimator(r, b, dataBytes);
  });
}
bool VerifyRegionTriggerRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset, std::uint32_t) {
  return Run(image, offset,
             [](const void* r, const RecordBounds& b) { return VerifyRegionTrigger(r, b); });
}
bool VerifyForceFieldRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset, std::uint32_t) {
  return Run(image, offset,
             [](const void* r, const RecordBounds& b) { return VerifyForceField(r, b); });
}
bool VerifyParticleMoverRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                               std::uint32_t dataBytes) {
  return Run(image, offset, [dataBytes](const void* r, const RecordBounds& b) {
    // The depth argument keeps its default of 0, so nesting is counted from this record toward
    // kMotionGraphMaxDepth.
    return VerifyParticleMover(r, b, dataBytes);
  });
}
bool VerifyParticleVectorSourceRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                                      std::uint32_t dataBytes) {
  return Run(image, offset, [dataBytes](const void* r, const RecordBounds& b) {
    return VerifyParticleVectorSource(r, b, dataBytes);
  });
}
bool VerifyParticleForceRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                               std::uint32_t dataBytes) {
  return Run(image, offset, [dataBytes](const void* r, const RecordBounds& b) {
    return VerifyParticleForce(r, b, dataBytes);
  });
}
bool VerifyRigidMotionRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                             std::uint32_t dataBytes) {
  return Run(image, offset, [dataBytes](const void* r, const RecordBounds& b) {
    return VerifyRigidMotionNode(r, b, dataBytes);
  });
}
bool VerifyRigidTorqueRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                             std::uint32_t dataBytes) {
  return Run(image, offset, [dataBytes](const void* r, const RecordBounds& b) {
    return VerifyRigidTorqueNode(r, b, dataBytes);
  });
}

}  // namespace obgl
