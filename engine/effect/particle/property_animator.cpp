/*
 * Runs, activates and load-checks the records that change one attribute of a particle or other
 * effect record per update. ApplyAnimator looks up the family of the record's kind and passes
 * control to that family's function; wrappers call back into ApplyAnimator for the animator
 * embedded in them. State lives in the record itself: the begun flag, the envelope and the owner
 * handle. VerifyPropertyAnimator has to accept a record first, because the apply functions index
 * the family table and follow stored offsets on the strength of that check. Wrappers over a
 * sub-record repeat it at run time, when the size is known.
 */
#include "engine/effect/particle/property_animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/effect/effect_random.h"
#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/expression_verifier.h"
#include "engine/effect/particle/particle_envelope.h"
#include "engine/effect/particle/particle_vector.h"
#include "engine/math/fast_trig.h"

namespace obgl {
namespace {

// Nesting of wrapper animators deeper than this is refused at load.
constexpr int kMaxAnimatorDepth = 8;

std::uint32_t Kind(const void* a) { return RecordKind(a); }
std::int32_t Target(const void* a) { return RecordField<std::int32_t>(a, kAnimatorTargetOffset); }
float In(const void* record, std::int32_t offset) { return RecordFloat(record, offset); }
// The reference points into the record, so BeginEnvelope and EndEnvelope work on the stored
// envelope, not on a copy.
S_PARTICLE_ENVELOPE& Envelope(void* a) {
  return RecordField<S_PARTICLE_ENVELOPE>(a, kAnimatorEnvelopeOffset);
}
const S_PARTICLE_ENVELOPE& Envelope(const void* a) {
  return RecordField<S_PARTICLE_ENVELOPE>(a, kAnimatorEnvelopeOffset);
}
void* Inner(void* a) { return RecordBytes(a, kAnimatorInnerOffset); }
const void* Inner(const void* a) { return RecordBytes(a, kAnimatorInnerOffset); }

// t wrapped into [0, p); a period of 0 or less leaves t as it is.
float Loop(float t, float p) { return p > 0.0f ? t - std::floor(t / p) * p : t; }
// t / lifetime, dt / lifetime; a lifetime of 0 gives 0 rather than a division by zero.
float PerLifetime(float v, float lifetime) { return lifetime != 0.0f ? v / lifetime : 0.0f; }

// Keys {time, value} with from <= time < to, the scan ending at the first key at or past to.
float SumKeys(const void* a, float from, float to) {
  const std::uint32_t count = RecordField<std::uint32_t>(a, kAnimatorKeyCountOffset);
  const float* keys = RecordFloats(a, kAnimatorKeysOffset);
  float sum = 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    const float time = keys[2 * i];
    // Stopping early relies on ascending key times, which the load check enforces.
    if (time >= to) break;
    // The start is included and the end is not, so back-to-back steps count a key once: a key at
    // 0.5 is left out of [0.4, 0.5) and taken by [0.5, 0.6).
    if (time >= from) sum += keys[2 * i + 1];
  }
  return sum;
}
// Sums the keys of one step on a repeating time line, in two scans when the step crosses the
// period's end. With period 1, age 2.75 and dt 0.5, c is 0.75 and d is 1.25, so the scans cover
// [0.75, 1.25) and [0, 0.25).
float LoopedKeys(const void* a, float age, float dt) {
  const float p = RecordFloat(a, kAnimatorImpulseLoopOffset);
  const float c = Loop(age, p);
  const float d = c + dt;
  float sum = SumKeys(a, c, d);
  if (d > p) sum += SumKeys(a, 0.0f, d - p);
  return sum;
}
bool ImpulsesActive(const void* a, const void* record) {
  const std::uint32_t count = RecordField<std::uint32_t>(a, kAnimatorKeyCountOffset);
  if (count == 0) return false;
  const float last = RecordFloats(a, kAnimatorKeysOffset)[2 * (count - 1)];
  // The keys are sorted, so the last one decides. A key exactly at the current age still counts as
  // pending, because the next step's window starts at that age.
  return !(last < In(record, RecordI32(a, kAnimatorInputOffset)));
}

// The byte form of a 0..1 value (kinds 7, 8 and 27), clamped to the byte's range.
std::uint8_t ToByte(float v) {
  const float scaled = v * 255.0f;
  // The negated comparison also sends NaN to 0. Both limits are tested before the cast, since
  // converting an out-of-range float to an integer is undefined; in between the fraction is cut
  // off, so 0.5 gives 127.
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<std::uint8_t>(scaled);
}

// Evaluates the envelope on the target's current value. The target lies in record while age,
// lifetime and base are read from input, which may be a different block.
void ApplyTime(void* a, void* record, const void* input, float dt) {
  float& target = RecordFloat(record, Target(a));
  const S_PARTICLE_ENVELOPE& env = Envelope(a);
  const float t = In(input, RecordI32(a, kAnimatorInputOffset));
  const std::uint32_t kind = Kind(a);
  const bool perLifetime = kind == 1 || kind == 3 || kind == 10 || kind == 12;
  const float lifetime = perLifetime ? In(input, RecordI32(a, kAnimatorLifetimeOffset)) : 1.0f;
  // Without a lifetime there is no relative age, so the target keeps its value.
  if (perLifetime && lifetime == 0.0f) return;
  const float age = perLifetime ? t / lifetime : t;
  // The step is scaled like the age so both stay in lifetime fractions: age 1, dt 0.5 and lifetime
  // 4 give 0.25 and 0.125. The loop period of kinds 10 and 12 is compared with that fraction too.
  const float step = perLifetime ? dt / lifetime : dt;
  const float period = RecordFloat(a, kAnimatorLoopOffset);
  switch (kind) {
    case 0:
    case 1:
      target = EvaluateEnvelope(env, target, age, step);
      break;
    case 2:
    case 3:
      target = EvaluateEnvelopeScaled(env, target, age,
                                      In(input, RecordI32(a, kAnimatorBaseOffset)), step);
      break;
    case 9:
    case 10:
      target = EvaluateEnvelope(env, target, Loop(age, period), step);
      break;
    default: {  // 11, 12: the envelope over the value relative to the base
      const float base = In(input, RecordI32(a, kAnimatorBaseOffset));
      // The target is divided by the base below, so a zero base leaves it unchanged.
      if (base == 0.0f) return;
      target = EvaluateEnvelope(env, target / base, Loop(age, period), step) * base;
      break;
    }
  }
}

// Kinds 4, 17 and 19 store the program's result, while 6, 18, 20 and 26 treat it as a rate and
// integrate it over dt. The program reads from input, bounded by recordBytes, and env.expr must be
// set. Vector and matrix results are read through the returned pointer, not straight from the
// local buffer.
void ApplyExpression(const AnimatorEnvironment& env, void* a, void* record, const void* input,
                     std::uint32_t recordBytes, float dt) {
  const S_EFFECT_BLOCK data{static_cast<const std::uint8_t*>(input), recordBytes};
  CExprContext& ctx = *env.expr;
  const std::int32_t t = Target(a);
  switch (Kind(a)) {
    case 4:
      RecordFloat(record, t) =
          EvaluateExprScalar(ctx, RecordProgram(a, kAnimatorProgramOffset), data);
      break;
    case 6:
      RecordFloat(record, t) +=
          EvaluateExprScalar(ctx, RecordProgram(a, kAnimatorProgramOffset), data) * dt;
      break;
    case 17:
    case 18: {
      Vector4 buffer{};
      const Vector4* v =
          EvaluateExprVector(ctx, RecordProgram(a, kAnimatorProgramOffset), data, &buffer);
      float* out = RecordFloats(record, t);
      const Float4 value{v->x, v->y, v->z, v->w};
      (Kind(a) == 17 ? value : Float4::Load(out) + value * dt).Store(out);
      break;
    }
    case 19: {
      Matrix44 buffer{};
      const Matrix44* m =
          EvaluateExprMatrix(ctx, RecordProgram(a, kAnimatorProgramOffset), data, &buffer);
      std::memcpy(RecordFloats(record, t), &m->m[0][0], 64);
      break;
    }
    case 20: {
      Matrix44 buffer{};
      const Matrix44* m =
          EvaluateExprMatrix(ctx, RecordProgram(a, kAnimatorProgramOffset), data, &buffer);
      float step[16];
      // Builds identity plus rate times dt, one Euler step of a matrix rate: a diagonal rate of
      // 0.5 with dt 0.1 becomes 1.05. The last diagonal entry is set to 1 whatever the program
      // returned.
      for (int i = 0; i < 16; ++i) step[i] = (&m->m[0][0])[i] * dt;
      step[0] += 1.0f;
      step[5] += 1.0f;
      step[10] += 1.0f;
      step[15] = 1.0f;
      float* target = RecordFloats(record, t);
      // The target is both output and first operand, so MultiplyMatrix has to cope with that
      // overlap.
      MultiplyMatrix(target, target, step);
      break;
    }
    default: {  // 26: the vector turned by the rate matrix without its last diagonal entry
      Matrix44 buffer{};
      const Matrix44* m =
          EvaluateExprMatrix(ctx, RecordProgram(a, kAnimatorProgramOffset), data, &buffer);
      // The evaluated matrix is const, so the diagonal entry is cleared in a copy.
      float rate[16];
      std::memcpy(rate, &m->m[0][0], 64);
      rate[15] = 0.0f;
      float* v = RecordFloats(record, t);
      const Float4 d = TransformRow(Float4::Load(v), rate) * dt;
      (Float4::Load(v) + d).Store(v);
      break;
    }
  }
}

// Writes the sum of the impulses that fall into this step. It overwrites the target, so a step
// without a key stores 0. Kinds 5 and 14 play the list once, 15 and 16 loop it, and 14 and 16 also
// scale by an input value.
void ApplyImpulse(void* a, void* record, const void* input, float dt) {
  const float age = In(input, RecordI32(a, kAnimatorInputOffset));
  const std::uint32_t kind = Kind(a);
  float sum = kind == 5 || kind == 14 ? SumKeys(a, age, age + dt) : LoopedKeys(a, age, dt);
  if (kind == 14 || kind == 16) sum *= In(input, RecordI32(a, kAnimatorImpulseBaseOffset));
  RecordFloat(record, Target(a)) = sum;
}

// Whether an inner animator's offsets fit a sub-record known only at run time.
bool InnerFits(const void* inner, std::uint32_t bytes) {
  // The bounds span just the inner animator's own bytes, while its offsets are tested against the
  // real size of the sub-record. At load that size was unknown and the limit was left open.
  const auto* p = static_cast<const std::uint8_t*>(inner);
  return VerifyPropertyAnimator(inner, {p, p + RecordSize(inner)}, bytes);
}

void ApplyWrapper(const AnimatorEnvironment& env, void* a, void* record, const void* input,
                  std::uint32_t recordBytes, float dt) {
  void* inner = Inner(a);
  const std::int32_t t = Target(a);
  const std::int32_t innerTarget = Target(inner);
  switch (Kind(a)) {
    case 7:
    case 8:
      ApplyAnimator(env, inner, record, input, recordBytes, dt);
      // The inner animator leaves its float in the record; the byte is a second attribute derived
      // from it, so the inner call must come first.
      RecordField<std::uint8_t>(record, t) = ToByte(RecordFloat(record, innerTarget));
      break;
    case 13: {
      ApplyAnimator(env, inner, record, input, recordBytes, dt);
      float& v = RecordFloat(record, innerTarget);
      // Wraps an angle into the range from -pi up to pi. For 3pi/2 the turns are 0.75 + 0.5 =
      // 1.25, the fraction 0.25, and the result pi/2 - pi = -pi/2.
      const float turns = v / fast_trig_detail::kTwoPi + 0.5f;
      v = (turns - std::floor(turns)) * fast_trig_detail::kTwoPi - fast_trig_detail::kPi;
      break;
    }
    case 21:
    case 22:
    case 23: {
      // Read before the inner animator runs, because that call overwrites the value the change is
      // measured from.
      const float old = RecordFloat(record, innerTarget);
      ApplyAnimator(env, inner, record, input, recordBytes, dt);
      const float change = RecordFloat(record, innerTarget) - old;
      float* m = RecordFloats(record, t);
      // Kinds 21, 22 and 23 pick matrix row 0, 1 or 2. The change moves row 3 along that row, so
      // kind 22 with a change of 0.5 adds half of row 1 to the translation.
      const int row = static_cast<int>(Kind(a)) - 21;
      (MatrixRow(m, 3) + MatrixRow(m, row) * change).Store(m + 12);
      break;
    }
    case 24:
    case 25: {
      // A sub-record begins with its size; the inner animator must fit it.
      void* sub = RelativeTarget(record, t);
      if (sub == nullptr || !InnerFits(inner, RecordSize(sub))) return;
      // The sub-record serves as both target and input, so the inner animator's offsets all count
      // from its start, not from the outer record.
      ApplyAnimator(env, inner, sub, sub, RecordSize(sub), dt);
      if (Kind(a) == 25 && env.subRecordChanged != nullptr) env.subRecordChanged(sub);
      break;
    }
    default: {  // 28: the record a handle names
      const EffectHandle handle = RecordField<std::uint32_t>(record, t);
      const CEffectReferenceTable* refs = env.expr->References();
      const S_EFFECT_REFERENCE* ref = refs != nullptr ? refs->Find(handle) : nullptr;
      // A handle that no longer resolves, or a record too small for the inner animator, turns the
      // step into a no-op.
      if (ref == nullptr || ref->object == nullptr || !InnerFits(inner, ref->size)) return;
      // The table hands out the record as the owner registered it: writable effect data.
      void* sub = const_cast<void*>(ref->object);
      ApplyAnimator(env, inner, sub, sub, ref->size, dt);
      break;
    }
  }
}

void ApplyOwner(const AnimatorEnvironment& env, void* a, void* record) {
  const EffectHandle handle = RecordField<std::uint32_t>(a, kAnimatorOwnerOffset);
  const CEffectReferenceTable* refs = env.expr->References();
  const S_EFFECT_REFERENCE* ref = refs != nullptr ? refs->Find(handle) : nullptr;
  // The size test comes before the cast so that both owner fields are known to lie inside the
  // registered object.
  if (ref == nullptr || ref->size < sizeof(S_ANIMATOR_OWNER)) return;
  const auto& owner = *static_cast<const S_ANIMATOR_OWNER*>(ref->object);
  // A negative offset means the owner has no alpha attribute, and the byte is left alone.
  // Otherwise alpha 0.5 with factor 0.5 gives 0.25, stored as 63.
  if (owner.alphaOffset < 0) return;
  RecordField<std::uint8_t>(record, Target(a)) =
      ToByte(RecordFloat(record, owner.alphaOffset) * owner.factor);
}

void BeginOwn(void* a) {
  switch (AnimatorFamilyOf(Kind(a))) {
    case AnimatorFamily::Time:
      BeginEnvelope(Envelope(a));
      break;
    case AnimatorFamily::Expression:
      EffectNoiseInitValues(0);
      break;
    case AnimatorFamily::Wrapper:
      // Goes through the public function so that the inner animator checks and sets its own begun
      // flag.
      BeginAnimator(Inner(a));
      break;
    default:
      break;
  }
}
void EndOwn(void* a) {
  switch (AnimatorFamilyOf(Kind(a))) {
    case AnimatorFamily::Time:
      EndEnvelope(Envelope(a));
      break;
    case AnimatorFamily::Wrapper:
      EndAnimator(Inner(a));
      break;
    default:
      break;
  }
}

// The bytes a kind writes at its target.
std::uint32_t TargetBytes(std::uint32_t kind) {
  // The 4 bytes of kinds 24, 25 and 28 are the link or handle stored in the record, not the value
  // their inner animator changes. Kinds 21 to 23 need a whole matrix.
  switch (kind) {
    case 7:
    case 8:
    case 27:
      return 1;
    case 17:
    case 18:
    case 26:
      return 16;
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
      return 64;
    case 24:
    case 25:
    case 28:
      return 4;
    default:
      return 4;
  }
}
bool FitsRecord(std::int32_t offset, std::uint32_t bytes, std::uint32_t recordBytes) {
  // The sum is made in 64 bits so a large offset can't wrap round. In a 64-byte record a 4-byte
  // value fits at offset 60 but not at 61.
  return offset >= 0 && static_cast<std::uint64_t>(offset) + bytes <= recordBytes;
}

}  // namespace

// The kind indexes the family table directly, so the record must have passed the load check.
void ApplyAnimator(const AnimatorEnvironment& env, void* animator, void* record, const void* input,
                   std::uint32_t recordBytes, float dt) {
  switch (AnimatorFamilyOf(Kind(animator))) {
    case AnimatorFamily::Time:
      ApplyTime(animator, record, input, dt);
      break;
    case AnimatorFamily::Expression:
      ApplyExpression(env, animator, record, input, recordBytes, dt);
      break;
    case AnimatorFamily::Impulse:
      ApplyImpulse(animator, record, input, dt);
      break;
    case AnimatorFamily::Wrapper:
      ApplyWrapper(env, animator, record, input, recordBytes, dt);
      break;
    case AnimatorFamily::Owner:
      ApplyOwner(env, animator, record);
      break;
  }
}

// Tells whether later updates can still alter the value, reading age and lifetime from record
// itself. Looping and expression kinds have no end and report true; plain envelopes and one-shot
// impulses end with their data.
bool IsAnimatorActive(const void* animator, const void* record) {
  const std::uint32_t kind = Kind(animator);
  switch (kind) {
    case 0:
    case 2:
      return IsEnvelopeActive(Envelope(animator),
                              In(record, RecordI32(animator, kAnimatorInputOffset)));
    case 1:
    case 3:
      return IsEnvelopeActive(
          Envelope(animator),
          PerLifetime(In(record, RecordI32(animator, kAnimatorInputOffset)),
                      In(record, RecordI32(animator, kAnimatorLifetimeOffset))));
    case 5:
    case 14:
      return ImpulsesActive(animator, record);
    case 27:
      return false;
    default:
      break;
  }
  if (AnimatorFamilyOf(kind) == AnimatorFamily::Wrapper) {
    if (kind == 24 || kind == 25) {
      const void* sub = RelativeTarget(record, Target(animator));
      return sub != nullptr && IsAnimatorActive(Inner(animator), sub);
    }
    // No reference table is passed in here, so the handle can't be resolved and the animator
    // counts as active.
    if (kind == 28) return true;
    return IsAnimatorActive(Inner(animator), record);
  }
  return true;
}

// The flag is kept in the record, so repeated calls do nothing until EndAnimator clears it; after
// that the animator can begin again.
void BeginAnimator(void* animator) {
  std::int32_t& begun = RecordField<std::int32_t>(animator, kAnimatorBegunOffset);
  if (begun != 0) return;
  BeginOwn(animator);
  begun = 1;
}

void EndAnimator(void* animator) {
  std::int32_t& begun = RecordField<std::int32_t>(animator, kAnimatorBegunOffset);
  if (begun == 0) return;
  EndOwn(animator);
  begun = 0;
}

void AttachAnimator(void* animator, EffectHandle owner) {
  // Other kinds must not be written here: for them offset 16 can hold an input offset or the start
  // of an inner animator.
  if (Kind(animator) == 27) RecordField<std::uint32_t>(animator, kAnimatorOwnerOffset) = owner;
}

bool VerifyPropertyAnimator(const void* animator, const RecordBounds& bounds,
                            std::uint32_t recordBytes, int depth) {
  // The header must lie inside the bounds before size, kind and target are read from it. The depth
  // limit stops runaway recursion through nested wrappers.
  if (depth > kMaxAnimatorDepth || bounds.Record(animator, 16) == nullptr) return false;
  const std::uint32_t size = RecordSize(animator);
  const std::uint32_t kind = Kind(animator);
  if (kind >= kPropertyAnimatorKindCount) return false;
  const std::int32_t target = Target(animator);
  // Wrappers over a sub-record address the record only through their own target.
  if (!FitsRecord(target, TargetBytes(kind), recordBytes)) return false;
  // Takes the position of an offset field in the animator and checks that the float it points to
  // lies inside the record.
  const auto input = [&](int at) { return FitsRecord(RecordI32(animator, at), 4, recordBytes); };
  switch (AnimatorFamilyOf(kind)) {
    case AnimatorFamily::Time: {
      if (size < kAnimatorEnvelopeOffset + sizeof(S_PARTICLE_ENVELOPE)) return false;
      if (!input(kAnimatorInputOffset) || !input(kAnimatorBaseOffset)) return false;
      const bool perLifetime = kind == 1 || kind == 3 || kind == 10 || kind == 12;
      if (perLifetime && !input(kAnimatorLifetimeOffset)) return false;
      return VerifyEnvelope(RecordBytes(animator, kAnimatorEnvelopeOffset),
                            size - kAnimatorEnvelopeOffset);
    }
    case AnimatorFamily::Expression: {
      if (size <= kAnimatorProgramOffset) return false;
      const EExprGroup group = kind == 4 || kind == 6     ? EExprGroup::Scalar
                               : kind == 17 || kind == 18 ? EExprGroup::Vector
                                                          : EExprGroup::Matrix;
      return VerifyExprProgram(group, RecordProgram(animator, kAnimatorProgramOffset),
                               (size - kAnimatorProgramOffset) / 4, recordBytes, nullptr);
    }
    case AnimatorFamily::Impulse: {
      if (size < kAnimatorKeysOffset || !input(kAnimatorInputOffset)) return false;
      if ((kind == 14 || kind == 16) && !input(kAnimatorImpulseBaseOffset)) return false;
      const std::uint32_t count = RecordField<std::uint32_t>(animator, kAnimatorKeyCountOffset);
      // Dividing the space left avoids overflow in count times 8: a record of 56 bytes has 24 for
      // keys and so allows three.
      if (count > (size - kAnimatorKeysOffset) / 8) return false;
      const float* keys = RecordFloats(animator, kAnimatorKeysOffset);
      for (std::uint32_t i = 1; i < count; ++i) {
        // Equal times pass; written as a negation, the test also refuses NaN next to another key.
        if (!(keys[2 * i] >= keys[2 * (i - 1)])) return false;
      }
      return true;
    }
    case AnimatorFamily::Wrapper: {
      const void* inner = Inner(animator);
      // The outer size must cover the inner header before the inner size can be read and compared
      // with the remaining bytes.
      if (size < kAnimatorInnerOffset + 16 || RecordSize(inner) > size - kAnimatorInnerOffset) {
        return false;
      }
      const RecordBounds innerBounds{static_cast<const std::uint8_t*>(inner),
                                     static_cast<const std::uint8_t*>(inner) + RecordSize(inner)};
      const bool subRecord = kind == 24 || kind == 25 || kind == 28;
      const std::uint32_t innerBytes =
          subRecord ? std::numeric_limits<std::uint32_t>::max() : recordBytes;
      if (!VerifyPropertyAnimator(inner, innerBounds, innerBytes, depth + 1)) return false;
      // These wrappers read a whole float at the inner target, even if the inner kind writes one
      // byte. A byte at offset 63 of a 64-byte record passes the inner check but fails here.
      if (kind == 7 || kind == 8 || kind == 13 || (kind >= 21 && kind <= 23)) {
        return FitsRecord(Target(inner), 4, recordBytes);
      }
      return true;
    }
    case AnimatorFamily::Owner:
      // The owner slot holds a run-time handle: stored data leaves it 0.
      return size >= kAnimatorOwnerOffset + 4 &&
             RecordField<std::uint32_t>(animator, kAnimatorOwnerOffset) == 0;
  }
  return false;
}

}  // namespace obgl
