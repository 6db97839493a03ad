// Force fields: a four-component vector for any point in space (uniform, point source,
// dipole, line, line dipole, vortex, noise, 4D noise, whirl) or the sum of a group of fields
// in the group's own moving frame; kinds 10..19 are kinds 0..9 weighted by an influence
// field. Fields are records of the effect data (`S_FORCE_FIELD`) whose parameters are plain
// floats that property animators change; a reset copies each field's initial block back.
#pragma once

#include <cstdint>

#include "engine/effect/effect_reference_table.h"
#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle/particle_attributes.h"
#include "engine/effect/particle/particle_vector.h"

namespace obgl {

class CExprContext;
class IEffectOwnerLinks;

inline constexpr std::uint32_t kForceFieldKindCount = 20;
inline constexpr std::uint32_t kForceFieldWeightedKinds = 10;

enum class ForceFieldKind : std::uint32_t {
  Group = 0,
  Uniform = 1,
  Point = 2,
  Dipole = 3,
  Line = 4,
  LineDipole = 5,
  Vortex = 6,
  Noise = 7,
  Noise4D = 8,
  Whirl = 9,
};

// Header fields (byte offsets).
inline constexpr int kFieldDirtyOffset = 8;
inline constexpr int kFieldElapsedOffset = 16;
inline constexpr int kFieldAnimatorCountOffset = 20;
inline constexpr int kFieldAnimatorTableOffset = 24;
inline constexpr int kFieldInfluenceOffset = 28;
// Group part: tracker reference, owner reference (non-zero when the group belongs to an
// owner whose node table resolves the tracker's sources), source lock, children.
inline constexpr int kFieldGroupTrackerOffset = 32;
inline constexpr int kFieldGroupOwnerOffset = 36;
inline constexpr int kFieldGroupLockOffset = 40;
inline constexpr int kFieldGroupCountOffset = 44;
inline constexpr int kFieldGroupChildrenOffset = 48;
// The smallest record of each unweighted kind (current block and initial copy); a group
// adds four bytes per child.
inline constexpr std::uint32_t kForceFieldRecordBytes[kForceFieldWeightedKinds] = {
    48, 64, 80, 112, 112, 144, 112, 120, 120, 128};
// Nesting deeper than this is refused at load.
inline constexpr int kForceFieldMaxDepth = 16;

// The field link: when `link` is given, a group evaluates in the frame of these matrices
// (the particle's attachment; none when both are null) instead of its own tracker's.
void EvaluateField(CExprContext& context, const void* field, Float4 point, Float4* out,
                   const ParticleAttachmentMatrices* link = nullptr);

// Reset of one field object of a block: begin its animators, prepare its influence field
// with the field record as the state block, run its kind's reset (a group also resets its
// children and re-resolves its tracker), elapsed = 0, dirty = 1.
void ResetFieldObject(CExprContext& context, void* field, const CEffectReferenceTable& references,
                      const IEffectOwnerLinks* owner);
// One update of a field object: its animators, its influence field's update, its tracker
// (a group), each child's animators, influence update, kind update and elapsed time, then its
// own elapsed time.
void UpdateFieldObject(CExprContext& context, void* field, const CEffectReferenceTable& references,
                       const IEffectOwnerLinks* owner, float dt);

// Message codes a field object answers.
inline constexpr std::int32_t kFieldMessageReset = 1;
inline constexpr std::int32_t kFieldMessageSetSource = 6;
// Code 1 resets; code 6 with source type 17..20 sets the tracker's source A node, A sub-index,
// B node or B sub-index to `value` and resolves again (ignored without a tracker or while the
// source lock word is set). Returns whether the message was handled.
bool HandleFieldMessage(CExprContext& context, void* field, const CEffectReferenceTable& references,
                        const IEffectOwnerLinks* owner, std::int32_t code, std::int32_t sourceType,
                        std::int32_t value);

// Load check: kind 0..19, the kind's record size, a group's children (verified in turn, at
// most kForceFieldMaxDepth deep) and tracker inside the block, the influence field that
// kinds 10..19 require, and every animator with its target inside the field record.
bool VerifyForceField(const void* field, const RecordBounds& bounds, int depth = 0);

}  // namespace obgl
