/*
 * Evaluates, resets, advances and checks force fields stored as flat records, whose influence,
 * animators, tracker and children are reached through relative links. EvaluateField works out the
 * weight of a weighted kind, then hands over to the formula of the base kind; a group calls back
 * into EvaluateField for its children, so fields nest. A reset copies the initial values over the
 * live ones and zeroes the elapsed clock, which updates advance and the noise kinds read.
 * VerifyForceField must accept a record before anything else here touches it, because the other
 * functions test links for null but not offsets or counts against the record's size.
 */
#include "engine/effect/particle/force_field.h"

#include <cmath>
#include <cstring>

#include "engine/effect/effect_random.h"
#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/influence_field.h"
#include "engine/effect/particle/property_animator.h"
#include "engine/effect/particle/transform_tracker.h"

namespace obgl {
namespace {

// Source type codes of the set-source message.
constexpr std::int32_t kSourceANode = 17;
constexpr std::int32_t kSourceASub = 18;
constexpr std::int32_t kSourceBNode = 19;
constexpr std::int32_t kSourceBSub = 20;

// Kind codes run through the plain kinds first and then repeat them as weighted ones, so the
// remainder gives the shape: kForceFieldWeightedKinds + 2 gives 2, the point row of kFieldResets.
// Use RecordKind itself to tell whether a field is weighted.
std::uint32_t BaseKind(const void* field) { return RecordKind(field) % kForceFieldWeightedKinds; }

S_TRANSFORM_TRACKER* GroupTracker(void* field) {
  return static_cast<S_TRANSFORM_TRACKER*>(RelativeTarget(field, kFieldGroupTrackerOffset));
}
const S_TRANSFORM_TRACKER* GroupTracker(const void* field) {
  return static_cast<const S_TRANSFORM_TRACKER*>(RelativeTarget(field, kFieldGroupTrackerOffset));
}
std::uint32_t ChildCount(const void* field) {
  return RecordField<std::uint32_t>(field, kFieldGroupCountOffset);
}
int ChildOffset(std::uint32_t i) { return kFieldGroupChildrenOffset + 4 * static_cast<int>(i); }

S_PARTICLE_RECORD_HEAD* Influence(void* field) {
  return static_cast<S_PARTICLE_RECORD_HEAD*>(RelativeTarget(field, kFieldInfluenceOffset));
}
const S_PARTICLE_RECORD_HEAD* Influence(const void* field) {
  return static_cast<const S_PARTICLE_RECORD_HEAD*>(RelativeTarget(field, kFieldInfluenceOffset));
}
// The whole record is the data block an influence reads, so offsets inside the influence count
// from the start of the field. VerifyForceField checks the influence against this same size.
S_EFFECT_BLOCK StateBlock(const void* field) {
  return {static_cast<const std::uint8_t*>(field), RecordSize(field)};
}

void EvaluateUnweighted(CExprContext& ctx, const void* field, Float4 p, Float4* out,
                        const ParticleAttachmentMatrices* link);

// Children work in the group's frame: the point goes in through the inverse matrix and the summed
// result comes back through the world matrix. With neither a link nor a tracker the group has no
// frame and the point passes through unchanged.
void EvaluateGroup(CExprContext& ctx, const void* field, Float4 p, Float4* out,
                   const ParticleAttachmentMatrices* link) {
  const float* world = nullptr;
  const float* inverse = nullptr;
  // A link given by the caller replaces the group's own tracker, for both matrices. It is not
  // handed on to the children, so a nested group falls back to its own tracker.
  if (link != nullptr) {
    world = link->world;
    inverse = link->inverse;
  } else if (const S_TRANSFORM_TRACKER* tracker = GroupTracker(field)) {
    world = &tracker->current.m[0][0];
    inverse = &tracker->inverse.m[0][0];
  }
  const Float4 local = inverse != nullptr ? TransformRow(p, inverse) : p;
  Float4 sum;
  const std::uint32_t count = ChildCount(field);
  for (std::uint32_t i = 0; i < count; ++i) {
    const void* child = RelativeTarget(field, ChildOffset(i));
    if (child == nullptr) continue;
    Float4 v;
    EvaluateField(ctx, child, local, &v);
    sum += v;
  }
  *out = world != nullptr ? Rotate3(sum, world) : sum;
}

// Each input is the point, or the clock, less an offset and times a scale; the w of the offset
// vector shifts time. The result is the noise vector itself, with no falloff by distance.
void EvaluateNoise(const void* field, Float4 p, Float4* out, bool fourInputs) {
  const Float4 s = RecordVector(field, 32);
  const Float4 o = RecordVector(field, 48);
  const float elapsed = RecordFloat(field, kFieldElapsedOffset);
  const float timeScale = RecordFloat(field, 100);
  const float amplitude = RecordFloat(field, 96);
  const std::int32_t octaves = RecordField<std::int32_t>(field, 104);
  const float all[4] = {(p.x - o.x) * s.x, (p.y - o.y) * s.y, (p.z - o.z) * s.z,
                        (elapsed - o.w) * timeScale};
  Vector4 v{};
  if (fourInputs) {
    EffectFbm4Diff(&v, all, amplitude, octaves);
  } else {
    // The mask picks which of x, y, z and time feed the noise, and the chosen ones are packed to
    // the front in that order. Mask 10 (binary 1010) gives inputs {y, time} and n = 2. Mask 0
    // leaves n at 0, so the noise call is skipped and the result is zero.
    const std::uint32_t mask = RecordField<std::uint32_t>(field, 108);
    float inputs[4];
    std::int32_t n = 0;
    for (int bit = 0; bit < 4; ++bit) {
      if ((mask & (1u << bit)) != 0) inputs[n++] = all[bit];
    }
    if (n > 0) EffectVectorFbmN(&v, inputs, amplitude, octaves, n);
  }
  *out = {v.x, v.y, v.z, v.w};
}

void EvaluateUnweighted(CExprContext& ctx, const void* field, Float4 p, Float4* out,
                        const ParticleAttachmentMatrices* link) {
  switch (static_cast<ForceFieldKind>(BaseKind(field))) {
    case ForceFieldKind::Group:
      EvaluateGroup(ctx, field, p, out, link);
      return;
    case ForceFieldKind::Uniform:
      *out = RecordVector(field, 32);
      return;
    case ForceFieldKind::Point: {
      const Float4 c = RecordVector(field, 32);
      const float m = RecordFloat(field, 64), k = RecordFloat(field, 68);
      const Float4 d = p - c;
      const float d2 = Dot3(d, d);
      // Beyond distance m the strength falls with the square of the distance; within it the
      // divisor stays at m cubed, so the strength drops evenly to zero at the centre instead of
      // growing without limit. With m = 2 and k = 8, distance 4 gives 4 * 8 / 64 = 0.5, distance 2
      // gives 2 and distance 1 gives 1.
      const float q = d2 > m * m ? d2 * std::sqrt(d2) : m * m * m;
      const float f = SafeRatio(k, q);
      *out = {d.x * f, d.y * f, d.z * f, d.w * f};
      return;
    }
    case ForceFieldKind::Dipole: {
      const Float4 c = RecordVector(field, 32), moment = RecordVector(field, 48);
      const float m = RecordFloat(field, 96), k = RecordFloat(field, 100);
      const Float4 d = p - c;
      const float d2 = Dot3(d, d);
      const float s = Dot3(moment, d);
      // Outside the core this is the usual dipole field, falling with the cube of the distance.
      // Inside, the result points along the moment only. For a unit moment the two agree on its
      // axis: with m = 2, k = 8 and d = 2 along the moment, the outer formula tends to 3 - 1 = 2
      // and the inner one gives 2 * 8 * 2 / 16 = 2.
      if (d2 > m * m) {
        const float h = k / (std::sqrt(d2) * d2);
        const float f = 3.0f * h * s / d2;
        *out = d * f - moment * h;
        return;
      }
      const float m4 = m * m * m * m;
      const float root = std::sqrt(std::fmax(s * s + m * m - d2, 0.0f));
      *out = moment * SafeRatio(2.0f * k * root, m4);
      return;
    }
    case ForceFieldKind::Line: {
      const Float4 c = RecordVector(field, 32), u = RecordVector(field, 48);
      const float m = RecordFloat(field, 96), k = RecordFloat(field, 100);
      const Float4 d = p - c;
      // Removing the part of d along u leaves the offset at right angles to the line, which holds
      // only when u has unit length; nothing here normalises it. The w of d is put back afterwards
      // so that the projection does not alter it.
      const float a = Dot3(u, d);
      Float4 r = d - u * a;
      r.w = d.w;
      // Here m is compared with a squared distance, unlike the point kind, where m is a distance.
      // With m = 4 and k = 8 the core ends at distance 2, where the strength peaks at 2 * 8 / 4 =
      // 4; it is 2 both at distance 1 and at distance 4.
      const float v = SafeRatio(k, std::fmax(Dot3(r, r), m));
      *out = r * v;
      return;
    }
    case ForceFieldKind::LineDipole: {
      const Float4 c = RecordVector(field, 32), u = RecordVector(field, 48),
                   moment = RecordVector(field, 64);
      const float m = RecordFloat(field, 128), k = RecordFloat(field, 132);
      const Float4 d = p - c;
      const float a = Dot3(u, d);
      Float4 r = d - u * a;
      r.w = d.w;
      const float r2 = Dot3(r, r);
      const float s = Dot3(moment, r);
      // As in the line kind, m is on the scale of a squared distance. The outer formula falls with
      // the square of the distance from the line, and the inner one points along the moment only.
      if (r2 > m) {
        const float A = k / r2;
        const float f = 2.0f * A * s / r2;
        *out = r * f - moment * A;
        return;
      }
      // With m at zero, a point exactly on the line still lands here, and the formula below would
      // divide zero by zero and spread NaN into the sum of a parent group.
      if (m == 0.0f) {
        *out = {};
        return;
      }
      *out = moment * (std::sqrt(std::fmax((s * s - r2) / m + 1.0f, 0.0f)) * 2.0f * k / m);
      return;
    }
    case ForceFieldKind::Vortex: {
      const Float4 c = RecordVector(field, 32), u = RecordVector(field, 48);
      const float m = RecordFloat(field, 96), k = RecordFloat(field, 100);
      // For a unit u the cross product is as long as the distance from the axis, so its own
      // squared length serves as the falloff measure and no separate projection is needed.
      const Float4 x = Cross3(u, p - c);
      *out = x * SafeRatio(k, std::fmax(Dot3(x, x), m));
      out->w = 0.0f;
      return;
    }
    case ForceFieldKind::Noise:
      EvaluateNoise(field, p, out, false);
      return;
    case ForceFieldKind::Noise4D:
      EvaluateNoise(field, p, out, true);
      return;
    case ForceFieldKind::Whirl: {
      const Float4 c = RecordVector(field, 32), u = RecordVector(field, 48);
      const float m = RecordFloat(field, 96);
      const float swirl = RecordFloat(field, 100), radial = RecordFloat(field, 104),
                  axial = RecordFloat(field, 108);
      const Float4 d = p - c;
      const float a = Dot3(u, d);
      Float4 r = d - u * a;
      const float r2 = Dot3(r, r);
      // One factor serves the swirl, radial and axial parts, with m again limiting a squared
      // distance. The first two multiply vectors that already grow with the distance from the
      // axis, while u does not, so the axial part takes the square root of r2 to follow the same
      // curve. With axial = 8, m = 4 and distance 4, along is 8 * 4 / 16 = 2.
      const float b = SafeRatio(1.0f, std::fmax(r2, m));
      const float along = axial * b * std::sqrt(r2);
      const Float4 x = Cross3(u, d);
      out->x = x.x * swirl * b + r.x * radial * b + u.x * along;
      out->y = x.y * swirl * b + r.y * radial * b + u.y * along;
      out->z = x.z * swirl * b + r.z * radial * b + u.z * along;
      out->w = d.w * radial * b + u.w * along;
      return;
    }
  }
}

// The initial copies a reset writes back: {from, to, bytes} per kind.
struct BlockCopy {
  int from, to, bytes;
};
// A kind lists as many copies as it needs; the rest are zero-filled, and a size of 0 marks them as
// unused for ResetKind.
struct FieldReset {
  BlockCopy copies[3];
};
// Rows are indexed by base kind, so their order must follow the kind codes, and the offsets must
// match those the evaluators read. For both noise kinds the second copy restores only amplitude
// and time scale (96 and 100); the octave count at 104 and the mask at 108 keep their values.
constexpr FieldReset kFieldResets[kForceFieldWeightedKinds] = {
    {},                               // group: resets its children
    {{{48, 32, 16}}},                 // uniform
    {{{48, 32, 16}, {72, 64, 8}}},    // point
    {{{64, 32, 32}, {104, 96, 8}}},   // dipole
    {{{64, 32, 32}, {104, 96, 8}}},   // line
    {{{80, 32, 48}, {136, 128, 8}}},  // line dipole
    {{{64, 32, 32}, {104, 96, 8}}},   // vortex
    {{{64, 32, 32}, {112, 96, 8}}},   // noise
    {{{64, 32, 32}, {112, 96, 8}}},   // noise 4D
    {{{64, 32, 32}, {112, 96, 16}}},  // whirl
};

// The table holds one link word per animator, each relative to the table and not to the field. A
// missing table or an empty entry is passed over.
void ForEachAnimator(void* field, void (*run)(void* animator, void* field, void* user),
                     void* user) {
  const std::uint32_t count = RecordField<std::uint32_t>(field, kFieldAnimatorCountOffset);
  void* table = RelativeTarget(field, kFieldAnimatorTableOffset);
  if (table == nullptr) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (void* animator = RelativeTarget(table, 4 * static_cast<std::ptrdiff_t>(i))) {
      run(animator, field, user);
    }
  }
}

// Carries the context and time step through the untyped user pointer, since a lambda passed as a
// plain function pointer cannot capture. It may live on the caller's stack because ForEachAnimator
// runs every callback before it returns.
struct AnimatorStep {
  CExprContext* ctx;
  float dt;
};
void ApplyFieldAnimators(CExprContext& ctx, void* field, float dt) {
  AnimatorStep step{&ctx, dt};
  ForEachAnimator(
      field,
      [](void* animator, void* f, void* user) {
        const auto& s = *static_cast<AnimatorStep*>(user);
        const AnimatorEnvironment env{s.ctx, nullptr};
        ApplyAnimator(env, animator, f, f, RecordSize(f), s.dt);
      },
      &step);
}

// Declared ahead because it and ResetOne call each other: a group resets its children through
// ResetOne, which runs the full reset on each of them, down through nested groups.
void ResetKind(CExprContext& ctx, void* field, const CEffectReferenceTable& refs,
               const IEffectOwnerLinks* owner);

// One field's own reset: animators begun, influence prepared, kind reset, clock and flag.
void ResetOne(CExprContext& ctx, void* field, const CEffectReferenceTable& refs,
              const IEffectOwnerLinks* owner) {
  ForEachAnimator(
      field, [](void* animator, void*, void*) { BeginAnimator(animator); }, nullptr);
  if (S_PARTICLE_RECORD_HEAD* influence = Influence(field)) {
    PrepareInfluence(ctx, *influence, StateBlock(field));
  }
  ResetKind(ctx, field, refs, owner);
  RecordFloat(field, kFieldElapsedOffset) = 0.0f;
  RecordField<std::int32_t>(field, kFieldDirtyOffset) = 1;
}

void ResetKind(CExprContext& ctx, void* field, const CEffectReferenceTable& refs,
               const IEffectOwnerLinks* owner) {
  const std::uint32_t kind = BaseKind(field);
  if (kind != static_cast<std::uint32_t>(ForceFieldKind::Group)) {
    for (const BlockCopy& c : kFieldResets[kind].copies) {
      if (c.bytes > 0) std::memmove(RecordBytes(field, c.to), RecordBytes(field, c.from), c.bytes);
    }
    if (kind == static_cast<std::uint32_t>(ForceFieldKind::Noise) ||
        kind == static_cast<std::uint32_t>(ForceFieldKind::Noise4D)) {
      EffectNoiseInitVectors(0);
    }
    return;
  }
  S_TRANSFORM_TRACKER* tracker = GroupTracker(field);
  // The tracker is detached first, and its sources are resolved again only at the end, when the
  // owner flag is set and the caller supplied an owner. Without an owner it stays detached after
  // the reset.
  if (tracker != nullptr) ResetTrackerDetached(*tracker);
  const std::uint32_t count = ChildCount(field);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (void* child = RelativeTarget(field, ChildOffset(i))) ResetOne(ctx, child, refs, owner);
  }
  const bool owned = RecordField<std::int32_t>(field, kFieldGroupOwnerOffset) != 0;
  if (tracker != nullptr && owned && owner != nullptr) ResolveSources(*tracker, refs, *owner);
}

}  // namespace

// Plain kinds go straight to their formula. A weighted kind is scaled in all four components by
// its influence at the point, and one without an influence counts as weight 0, so it adds nothing.
void EvaluateField(CExprContext& context, const void* field, Float4 point, Float4* out,
                   const ParticleAttachmentMatrices* link) {
  if (RecordKind(field) < kForceFieldWeightedKinds) {
    EvaluateUnweighted(context, field, point, out, link);
    return;
  }
  // A weighted group takes its weight in its own frame.
  Float4 at = point;
  if (BaseKind(field) == static_cast<std::uint32_t>(ForceFieldKind::Group)) {
    const float* inverse = nullptr;
    if (link != nullptr) {
      inverse = link->inverse;
    } else if (const S_TRANSFORM_TRACKER* tracker = GroupTracker(field)) {
      inverse = &tracker->inverse.m[0][0];
    }
    if (inverse != nullptr) at = TransformRow(point, inverse);
  }
  const S_PARTICLE_RECORD_HEAD* influence = Influence(field);
  const float w = influence != nullptr
                      ? EvaluateInfluence(context, *influence, Vector4{at.x, at.y, at.z, at.w})
                      : 0.0f;
  // A zero weight ends the work early, which spares a weighted group the evaluation of all its
  // children.
  if (w == 0.0f) {
    *out = {};
    return;
  }
  // This takes the original point, not the one moved into the group's frame for the weight:
  // EvaluateGroup applies the inverse itself, and passing the moved point would transform it
  // twice.
  EvaluateUnweighted(context, field, point, out, link);
  *out = *out * w;
}

void ResetFieldObject(CExprContext& context, void* field, const CEffectReferenceTable& references,
                      const IEffectOwnerLinks* owner) {
  ResetOne(context, field, references, owner);
}

void UpdateFieldObject(CExprContext& context, void* field, const CEffectReferenceTable& references,
                       const IEffectOwnerLinks* owner, float dt) {
  // Animators run first because they write into the field's record, which the influence then reads
  // as its data block; in the other order the influence would work from last frame's values.
  ApplyFieldAnimators(context, field, dt);
  if (S_PARTICLE_RECORD_HEAD* influence = Influence(field)) {
    UpdateInfluence(context, *influence, StateBlock(field));
  }
  if (BaseKind(field) == static_cast<std::uint32_t>(ForceFieldKind::Group)) {
    if (S_TRANSFORM_TRACKER* tracker = GroupTracker(field)) {
      const bool changed = owner != nullptr && ResolveSources(*tracker, references, *owner);
      // When ResolveSources reports a change, the tracker is not advanced by dt in that same
      // frame.
      if (!changed) UpdateTracker(*tracker, references, dt);
    }
    const std::uint32_t count = ChildCount(field);
    for (std::uint32_t i = 0; i < count; ++i) {
      void* child = RelativeTarget(field, ChildOffset(i));
      if (child == nullptr) continue;
      ApplyFieldAnimators(context, child, dt);
      if (S_PARTICLE_RECORD_HEAD* influence = Influence(child)) {
        UpdateInfluence(context, *influence, StateBlock(child));
      }
      // Kinds other than the group have no per-frame step of their own.
      RecordFloat(child, kFieldElapsedOffset) += dt;
    }
  }
  RecordFloat(field, kFieldElapsedOffset) += dt;
}

// True means the message was taken. A set-source message is refused, with nothing changed, by
// fields that are not groups, by groups without a tracker or with the lock set, and for unknown
// source types.
bool HandleFieldMessage(CExprContext& context, void* field, const CEffectReferenceTable& references,
                        const IEffectOwnerLinks* owner, std::int32_t code, std::int32_t sourceType,
                        std::int32_t value) {
  if (code == kFieldMessageReset) {
    ResetFieldObject(context, field, references, owner);
    return true;
  }
  if (code != kFieldMessageSetSource) return false;
  if (BaseKind(field) != static_cast<std::uint32_t>(ForceFieldKind::Group)) return false;
  S_TRANSFORM_TRACKER* tracker = GroupTracker(field);
  if (tracker == nullptr || RecordField<std::int32_t>(field, kFieldGroupLockOffset) != 0) {
    return false;
  }
  switch (sourceType) {
    case kSourceANode:
      tracker->nodeA = value;
      break;
    case kSourceASub:
      tracker->subA = value;
      break;
    case kSourceBNode:
      tracker->nodeB = value;
      break;
    case kSourceBSub:
      tracker->subB = value;
      break;
    default:
      return false;
  }
  const bool owned = RecordField<std::int32_t>(field, kFieldGroupOwnerOffset) != 0;
  // The new id is already stored in the tracker, so without an owner the message still succeeds
  // and only the lookup is left undone.
  if (owned && owner != nullptr) ResolveSources(*tracker, references, *owner);
  return true;
}

// Follows the same child links as evaluation and reset, so the depth limit also bounds their
// recursion. The header must be inside the bounds before kind and size can be read from it, and
// the size must cover the base kind's fixed fields before any of those are.
bool VerifyForceField(const void* field, const RecordBounds& bounds, int depth) {
  if (depth > kForceFieldMaxDepth || bounds.Record(field, 32) == nullptr) return false;
  const std::uint32_t kind = RecordKind(field);
  if (kind >= kForceFieldKindCount) return false;
  const std::uint32_t base = kind % kForceFieldWeightedKinds;
  const std::uint32_t size = RecordSize(field);
  if (size < kForceFieldRecordBytes[base]) return false;
  bool ok = true;
  const void* influence = bounds.Target(field, kFieldInfluenceOffset, &ok);
  // A null target with ok still true means the link is empty, which is allowed here; ok turning
  // false means the link itself is bad.
  if (!ok) return false;
  if (kind >= kForceFieldWeightedKinds && influence == nullptr) return false;
  if (influence != nullptr) {
    const S_EFFECT_BLOCK image{bounds.begin, static_cast<std::uint32_t>(bounds.end - bounds.begin)};
    const auto at =
        static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(influence) - bounds.begin);
    if (!VerifyInfluence(image, at, size)) return false;
  }
  const std::uint32_t animators = RecordField<std::uint32_t>(field, kFieldAnimatorCountOffset);
  const void* table = bounds.Target(field, kFieldAnimatorTableOffset, &ok);
  // The product is taken in 64 bits: in 32 bits a count of 0x40000001 would wrap to 4 bytes and
  // pass for a table of one entry.
  if (!ok || (animators > 0 && (table == nullptr || !bounds.Holds(table, 4ull * animators)))) {
    return false;
  }
  for (std::uint32_t i = 0; i < animators; ++i) {
    const void* animator = bounds.Target(table, 4 * static_cast<std::ptrdiff_t>(i), &ok);
    if (!ok || animator == nullptr || !VerifyPropertyAnimator(animator, bounds, size)) return false;
  }
  if (base != static_cast<std::uint32_t>(ForceFieldKind::Group)) return true;
  const std::uint32_t count = ChildCount(field);
  // Dividing the space left avoids the wrap that multiplying the count by 4 could cause. The
  // subtraction depends on the earlier size check, so a group's minimum in kForceFieldRecordBytes
  // must not be less than kFieldGroupChildrenOffset.
  if (count > (size - kFieldGroupChildrenOffset) / 4) return false;
  const void* tracker = bounds.Target(field, kFieldGroupTrackerOffset, &ok);
  if (!ok) return false;
  if (tracker != nullptr && (!bounds.Holds(tracker, sizeof(S_TRANSFORM_TRACKER)) ||
                             !VerifyTransformTracker(tracker, sizeof(S_TRANSFORM_TRACKER)))) {
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const void* child = bounds.Target(field, ChildOffset(i), &ok);
    // A field listing itself is refused at once; a longer loop of groups is stopped by the depth
    // limit.
    if (!ok || child == nullptr || child == field) return false;
    if (!VerifyForceField(child, bounds, depth + 1)) return false;
  }
  return true;
}

}  // namespace obgl
