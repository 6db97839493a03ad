// Property animators: each changes one attribute of a record (a particle, a force field, an
// emitter) every update, from an envelope of time, an expression, a list of timed impulses,
// or by integrating a rate; wrapper kinds run an inner animator and post-process its result.
// Animators are records of the effect data (`S_PROPERTY_ANIMATOR`): size, kind 0..28, the
// target byte offset, a begun flag, then the kind's part; their operations come from the
// kind-indexed table.
#pragma once

#include <cstdint>

#include "engine/effect/effect_reference_table.h"
#include "engine/effect/particle/effect_record.h"

namespace obgl {

class CExprContext;

inline constexpr std::uint32_t kPropertyAnimatorKindCount = 29;

// Header and kind-part offsets.
inline constexpr int kAnimatorTargetOffset = 8;
inline constexpr int kAnimatorBegunOffset = 12;
inline constexpr int kAnimatorInputOffset = 16;
inline constexpr int kAnimatorLifetimeOffset = 20;
inline constexpr int kAnimatorBaseOffset = 24;
inline constexpr int kAnimatorLoopOffset = 28;
inline constexpr int kAnimatorEnvelopeOffset = 32;
inline constexpr int kAnimatorProgramOffset = 28;
inline constexpr int kAnimatorImpulseBaseOffset = 20;
inline constexpr int kAnimatorImpulseLoopOffset = 24;
inline constexpr int kAnimatorKeyCountOffset = 28;
inline constexpr int kAnimatorKeysOffset = 32;
inline constexpr int kAnimatorInnerOffset = 16;
inline constexpr int kAnimatorOwnerOffset = 16;

enum class AnimatorFamily : std::uint8_t { Time, Expression, Impulse, Wrapper, Owner };
inline constexpr AnimatorFamily kAnimatorFamilies[kPropertyAnimatorKindCount] = {
    AnimatorFamily::Time,       AnimatorFamily::Time,       AnimatorFamily::Time,
    AnimatorFamily::Time,       AnimatorFamily::Expression, AnimatorFamily::Impulse,
    AnimatorFamily::Expression, AnimatorFamily::Wrapper,    AnimatorFamily::Wrapper,
    AnimatorFamily::Time,       AnimatorFamily::Time,       AnimatorFamily::Time,
    AnimatorFamily::Time,       AnimatorFamily::Wrapper,    AnimatorFamily::Impulse,
    AnimatorFamily::Impulse,    AnimatorFamily::Impulse,    AnimatorFamily::Expression,
    AnimatorFamily::Expression, AnimatorFamily::Expression, AnimatorFamily::Expression,
    AnimatorFamily::Wrapper,    AnimatorFamily::Wrapper,    AnimatorFamily::Wrapper,
    AnimatorFamily::Wrapper,    AnimatorFamily::Wrapper,    AnimatorFamily::Expression,
    AnimatorFamily::Owner,      AnimatorFamily::Wrapper,
};
constexpr AnimatorFamily AnimatorFamilyOf(std::uint32_t kind) { return kAnimatorFamilies[kind]; }

// What kind 27 reads of the element it is attached to: the element's offset of
// `ParticleAttrAlpha` and its fade factor. Attached as a handle of the reference table.
struct S_ANIMATOR_OWNER {
  std::int32_t alphaOffset;
  float factor;
};

// Where an animator runs: the evaluation context (its reference table resolves the handles
// of kinds 27 and 28) and the change notification kind 25 calls on its sub-record.
struct AnimatorEnvironment {
  CExprContext* expr = nullptr;
  void (*subRecordChanged)(void* record) = nullptr;
};

// Runs the animator on `record` with the attribute inputs read from `input` (the same
// particle record when an element runs its list); `recordBytes` bounds the expression reads.
void ApplyAnimator(const AnimatorEnvironment& env, void* animator, void* record, const void* input,
                   std::uint32_t recordBytes, float dt);
// Whether the animation still changes the value of `record`.
bool IsAnimatorActive(const void* animator, const void* record);
// Operation 3 once (guarded by the begun flag) and operation 4 once.
void BeginAnimator(void* animator);
void EndAnimator(void* animator);
// Kind 27: attaches the owner element (a reference-table handle).
void AttachAnimator(void* animator, EffectHandle owner);

// Load check: kind 0..28, the kind's size (envelope, program, key count and keys, inner
// animator inside the record), impulse keys sorted by time, and every offset the animator
// reads or writes inside a record of `recordBytes` bytes (wrappers over a sub-record check
// their inner animator without a record bound).
bool VerifyPropertyAnimator(const void* animator, const RecordBounds& bounds,
                            std::uint32_t recordBytes, int depth = 0);

}  // namespace obgl
