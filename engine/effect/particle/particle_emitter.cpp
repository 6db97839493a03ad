/*
 * Turns an emitter record's rate, or a count given by command, into particle births for the
 * record's generators. Step runs the animators, works out a count and calls Emit, which adds the
 * carried fraction, draws points from the shape and passes them through OrientAndEmit to the
 * generators; EmitTransformed starts from a given point or matrix instead. Run-time state lives in
 * the record, where Reset restores its starting values. Inherited velocities and back-dated starts
 * read the tracker that Track updates. The accessors follow relative links without range checks,
 * so VerifyParticleEmitterRecord belongs before the first use of a loaded record.
 */
#include "engine/effect/particle/particle_emitter.h"

#include <cmath>
#include <cstring>

#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle/particle_record_verifiers.h"
#include "engine/effect/particle/property_animator.h"
#include "engine/effect/particle_element.h"
#include "engine/math/matrix_builders.h"

namespace obgl {
namespace {

// Serves two tests: its square root, about 0.00345, is the shortest length that still gives a
// direction in OrientAndEmit, and IsEmitting compares rates that are not per second with it
// directly.
constexpr float kEmitterEpsilon = 1.1920929e-5f;
constexpr float kEmitterRateEpsilon = 0.0011920929f;
// Cosine of the cone around the frame's up axis inside which mode 1 takes another axis.
constexpr float kEmitterUpCone = 0.9988079f;
// No authored emitter births more than a few hundred particles in one call; a count that a
// damaged rate (or a generator's count) makes larger is cut to this, so that it neither
// overflows the birth count nor holds the step (every birth runs each generator, and a
// growing pool takes memory for it).
constexpr float kEmitterMaxBirths = 4096.0f;
constexpr std::uint64_t kEmitterMaxBirthsInAll = 4096;

// The births of a non-negative count: its whole part, at most kEmitterMaxBirths.
std::uint32_t EmitterBirths(float count) {
  // The limit is applied before the cast because converting a float too large for the integer type
  // is undefined. A NaN fails the comparison and gives the limit, so callers filter NaN out first.
  return static_cast<std::uint32_t>(count < kEmitterMaxBirths ? count : kEmitterMaxBirths);
}

void IdentityFrame(float out[16]) {
  std::memset(out, 0, 16 * sizeof(float));
  out[0] = out[5] = out[10] = out[15] = 1.0f;
}

// Matrices here are four rows of four floats: rows 0 to 2 are the axes and row 3, floats 12 to 15,
// is the translation.
Float4 FrameRow(const float* frame, int row) { return Float4::Load(frame + 4 * row); }

void StoreRow(float* frame, int row, Float4 v) { v.Store(frame + 4 * row); }

Matrix44 ToMatrix(const float* m) {
  Matrix44 out{};
  std::memcpy(&out, m, sizeof(out));
  return out;
}

// The result points into `m`, so it must not be kept from a temporary; callers hold the matrix in
// a named variable.
const float* MatrixFloats(const Matrix44& m) { return reinterpret_cast<const float*>(&m); }

// A generator without a target counts as not local, so its births still get the motion handling of
// Emit and OrientAndEmit.
bool TargetInLocalSpace(CParticleGenerator& generator) {
  const S_PARTICLE_ELEMENT* target = generator.Target();
  return target != nullptr && (target->flags & kElementLocalSpace) != 0;
}

}  // namespace

S_EMISSION_SHAPE* CParticleEmitter::Shape() const {
  return static_cast<S_EMISSION_SHAPE*>(
      RelativeTarget(record_, offsetof(S_PARTICLE_EMITTER, shape)));
}

S_EMISSION_SHAPE* CParticleEmitter::Replacement() const {
  return static_cast<S_EMISSION_SHAPE*>(
      RelativeTarget(record_, offsetof(S_PARTICLE_EMITTER, replacement)));
}

// The table holds 4-byte links, so index 3 is read at byte 12 of the table. The index is not
// compared with generatorCount here; the loops that call this keep it in range.
S_PARTICLE_GENERATOR* CParticleEmitter::Generator(std::uint32_t index) const {
  void* table = RelativeTarget(record_, offsetof(S_PARTICLE_EMITTER, generators));
  if (table == nullptr) return nullptr;
  return static_cast<S_PARTICLE_GENERATOR*>(
      RelativeTarget(table, 4 * static_cast<std::ptrdiff_t>(index)));
}

void* CParticleEmitter::Animator(std::uint32_t index) const {
  void* table = RelativeTarget(record_, offsetof(S_PARTICLE_EMITTER, animators));
  if (table == nullptr) return nullptr;
  return RelativeTarget(table, 4 * static_cast<std::ptrdiff_t>(index));
}

// The link is used just as a yes or no: the owner object itself comes from the environment, and a
// record with link 0 ignores it even when the environment has one.
const IEffectOwnerLinks* CParticleEmitter::Owner() const {
  return record_->owner != 0 ? env_->owner : nullptr;
}

// The context points at the live record and tracker and copies neither, so it must not outlive
// them, and generators see the field values of the moment of the birth.
ParticleEmitterContext CParticleEmitter::Context(float timeOffset) const {
  ParticleEmitterContext context;
  context.data = {reinterpret_cast<const std::uint8_t*>(record_), record_->size};
  context.tracker = &record_->tracker;
  context.timeOffset = timeOffset;
  return context;
}

CParticleGenerator CParticleEmitter::View(S_PARTICLE_GENERATOR* record) const {
  CParticleGenerator generator(record, *env_->expr);
  if (env_->spawn != nullptr) generator.SetSpawn(env_->spawn, env_->spawnUser);
  return generator;
}

// Restores the starting state in place. Sources are cleared first and resolved again at the end;
// without an owner or a reference table they stay cleared.
void CParticleEmitter::Reset() {
  S_TRANSFORM_TRACKER& tracker = record_->tracker;
  tracker.dirty = 1;
  tracker.distance = 0.0f;
  tracker.sourceA = kNoEffectHandle;
  tracker.sourceB = kNoEffectHandle;
  record_->flags |= kEmitterResetDone;
  S_EMISSION_SHAPE* shape = Shape();
  S_EMISSION_SHAPE* replacement = Replacement();
  if (shape != nullptr && replacement != nullptr && replacement != shape) {
    // The old shape has to release its images while its fields still name them, because the copy
    // below overwrites them. The reference is then added for the images that the copied fields
    // name.
    ShapeOps(*shape).releaseResources(*shape, env_->images);
    // The length comes from the replacement, so both shapes must have the same size or the copy
    // would run into whatever follows the shape in the block.
    std::memcpy(shape, replacement, replacement->size);
    BindShapeOperations(*shape);
    UpdateDerived(*shape);
    ShapeOps(*shape).addRefResources(*shape, env_->images);
    BindShapeOperations(*replacement);
    UpdateDerived(*replacement);
  } else if (shape != nullptr) {
    BindShapeOperations(*shape);
    UpdateDerived(*shape);
  }
  for (std::uint32_t i = 0; i < record_->animatorCount; ++i) {
    if (void* animator = Animator(i)) BeginAnimator(animator);
  }
  // Parameters and rate go back to their initial values, undoing what animators or bound writers
  // left in them during the last run.
  std::memcpy(record_->params, record_->initialParams, sizeof(record_->params));
  record_->rate = record_->initialRate;
  record_->age = 0.0f;
  // Dropping the carried part keeps a restarted emitter from giving birth early: a leftover 0.9
  // would need just 0.1 more for its first particle.
  record_->fraction = 0.0f;
  if (const IEffectOwnerLinks* owner = Owner(); owner != nullptr && env_->references != nullptr) {
    ResolveSources(tracker, *env_->references, *owner);
  }
}

// Sources are resolved before the placement test, since that test looks at the handles they leave.
// When resolving reports a change and the placement is not used, the tracker is not advanced in
// this call.
void CParticleEmitter::Track(float dt, const Matrix44* placement) {
  S_TRANSFORM_TRACKER& tracker = record_->tracker;
  const IEffectOwnerLinks* owner = Owner();
  const bool changed = env_->references != nullptr && owner != nullptr &&
                       ResolveSources(tracker, *env_->references, *owner);
  if (placement != nullptr && TrackerSourceKind(tracker) == ETrackerSource::Node &&
      tracker.sourceA == kNoEffectHandle && tracker.sourceB == kNoEffectHandle) {
    UpdateTrackerFrom(tracker, *placement, dt);
    return;
  }
  if (env_->references != nullptr && !changed) UpdateTracker(tracker, *env_->references, dt);
}

void CParticleEmitter::Step(float dt) {
  // A disabled emitter stands still: animators do not advance, age does not grow and the carried
  // fraction is kept.
  if ((record_->flags & kEmitterEnabled) == 0) return;
  const AnimatorEnvironment animators{env_->expr, nullptr};
  // Animators write into the record and may target the rate, so they run before the rate is read
  // below.
  for (std::uint32_t i = 0; i < record_->animatorCount; ++i) {
    if (void* animator = Animator(i)) {
      ApplyAnimator(animators, animator, record_, record_, record_->size, dt);
    }
  }
  // In other rate modes the rate is a count per step and dt plays no part: rate 3 gives 3 births a
  // step, at any frame length.
  float count = record_->rate;
  switch (record_->flags & kEmitterRateModeMask) {
    case kEmitterRatePerSecond:
      count = record_->rate * dt;
      break;
    case kEmitterRatePerMeasure: {
      const S_EMISSION_SHAPE* shape = Shape();
      // The rate is multiplied by the measure of the shape, so 2 per second over a measure of 5
      // gives 10 per second. Without a shape the count is 0.
      count = record_->rate * dt * (shape != nullptr ? GetMeasure(*shape) : 0.0f);
      break;
    }
    default:
      break;
  }
  if ((record_->flags & kEmitterScaleByLevel) != 0) {
    const IEffectOwnerLinks* owner = Owner();
    count *= owner != nullptr ? owner->Level() : 1.0f;
  }
  Emit(count, dt);
  // Age grows after the births, so generators that read the record through the context see the age
  // at the start of the step.
  record_->age += dt;
}

// Builds the frame for one birth and hands it over. `point` gives the direction and the inherited
// velocity, while `start` is where the particle begins; they differ when Emit moves a birth back
// in time.
void CParticleEmitter::OrientAndEmit(S_PARTICLE_GENERATOR* record, const Float4& start,
                                     const Float4& point, const float frame[16], float offset) {
  CParticleGenerator generator = View(record);
  const S_EMISSION_SHAPE* shape = Shape();
  const Float4 centre = shape != nullptr ? Float4::Load(shape->transform + 12) : Float4{};
  const Float4 d = point - centre;
  float r[16];
  std::memcpy(r, frame, sizeof(r));
  const std::uint32_t mode = record->flags & 0xF;
  const float threshold = std::sqrt(kEmitterEpsilon);
  // Mode 0 keeps the given frame. So does a point closer than about 0.00345 to the centre, where
  // normalizing the offset would give no usable direction.
  if (mode != 0 && Length3(d) >= threshold) {
    const Float4 up = FrameRow(frame, 1);
    if (mode == 1) {
      const Float4 axis = Normalized3({d.x, d.y, d.z, 0.0f});
      Float4 row0;
      Float4 row1;
      // Row 2 looks along the line from the centre to the point. With up (0,1,0) and axis (1,0,0),
      // row 0 becomes (0,0,-1) and row 1 stays (0,1,0). Row 0 needs normalizing because the cross
      // product shrinks as the two directions close in.
      if (std::fabs(Dot3(up, axis)) <= kEmitterUpCone) {
        row0 = Normalized3(Cross3(up, axis));
        row1 = Cross3(axis, row0);
      } else {
        // Up and axis are nearly parallel, within about 2.8 degrees, so their cross product is too
        // short to trust and the frame's row 0 takes the place of up. With the identity frame and
        // axis (0,1,0), row 1 becomes (0,0,-1) and row 0 stays (1,0,0).
        const Float4 side = FrameRow(frame, 0);
        row1 = Dot3(FrameRow(frame, 2), axis) >= 0.0f ? Normalized3(Cross3(axis, side))
                                                      : Normalized3(Cross3(side, axis));
        row0 = Cross3(row1, axis);
      }
      row0.w = 0.0f;
      row1.w = 0.0f;
      StoreRow(r, 0, row0);
      StoreRow(r, 1, row1);
      StoreRow(r, 2, axis);
    } else {
      // The other modes keep up fixed and turn row 2 towards the part of the offset at right
      // angles to it: with up (0,1,0), an offset (3,4,0) leaves (3,0,0), so row 2 is (1,0,0). This
      // needs up at unit length. A point straight above or below the centre leaves nothing, and
      // the frame's own row 2 is kept.
      const Float4 rest = d - up * Dot3(d, up);
      const Float4 row2 = Length3(rest) < threshold ? FrameRow(frame, 2)
                                                    : Normalized3({rest.x, rest.y, rest.z, 0.0f});
      Float4 row0 = Cross3(up, row2);
      row0.w = 0.0f;
      StoreRow(r, 0, row0);
      StoreRow(r, 1, up);
      StoreRow(r, 2, row2);
    }
  }
  Float4 inherited;
  if (!TargetInLocalSpace(generator) && (record->flags & kGeneratorInheritVelocity) != 0) {
    inherited = TransformByEmitterMotion(record_->tracker, point) * record->inheritance;
  }
  const ParticleEmitterContext context = Context(offset);
  generator.Emit(r, start, inherited, context);
}

// Births the whole part of the count plus the carried fraction and stores the rest. Three calls
// with 0.4 total 0.4, 0.8 and 1.2, so the third births one and carries 0.2.
void CParticleEmitter::Emit(float count, float dt) {
  const float total = count + record_->fraction;
  const float whole = std::trunc(total);
  // A count without a finite value carries nothing into the next step.
  record_->fraction = std::isfinite(total) ? total - whole : 0.0f;
  // Written as a negated comparison so that NaN also leaves here; an infinite total passes and is
  // cut to the limit.
  if (!(whole >= 1.0f)) return;
  const std::uint32_t n = EmitterBirths(whole);
  const S_EMISSION_SHAPE* shape = Shape();
  float frame[16];
  // Without a shape, births start at the origin with an unrotated frame.
  IdentityFrame(frame);
  if (shape != nullptr) {
    // The axes are normalized because a shape's rows may carry its scale, while OrientAndEmit
    // counts on unit axes. Without this flag the frame takes just the shape's position.
    if ((record_->flags & kEmitterOrientByAxes) != 0) {
      for (int row = 0; row < 3; ++row) {
        const Float4 axis = FrameRow(shape->transform, row);
        const Float4 unit = Normalized3({axis.x, axis.y, axis.z, 0.0f});
        StoreRow(frame, row, {unit.x, unit.y, unit.z, axis.w});
      }
    }
    std::memcpy(frame + 12, shape->transform + 12, 4 * sizeof(float));
  }
  const float base = (record_->flags & kEmitterStepOffset) != 0 ? dt : 0.0f;
  const bool spread = (record_->flags & kEmitterSpreadBirths) != 0 && dt > 0.0f;
  // Births are spaced by the step's own count, without the carried part. With dt 0.1, count 3 and
  // 0.5 carried in, three are born and 0.5 is carried out; the spacing is 0.0333 and the ages are
  // 0.0833, 0.05 and 0.0167. The next step's oldest birth then falls 0.0333 after this step's
  // newest, so the stream stays even across steps.
  const float between = spread ? dt / count : 0.0f;
  const float carried = between * record_->fraction;
  // Every generator births its own count at each emission: the call ends once its generators
  // have made kEmitterMaxBirths births in all.
  std::uint64_t births = 0;
  // The total is tested between points, so the generators of a point that has begun all run, and
  // the sum can end somewhat above the limit.
  for (std::uint32_t i = 0; i < n && births < kEmitterMaxBirthsInAll; ++i) {
    // One point is drawn per round and shared by the generators, which keeps particles of
    // different generators together.
    float drawn[4] = {frame[12], frame[13], frame[14], 1.0f};
    if (shape != nullptr) GetRandomPoint(*shape, drawn);
    const Float4 p = Float4::Load(drawn);
    const float age = spread ? static_cast<float>(n - 1 - i) * between + carried : 0.0f;
    for (std::uint32_t g = 0; g < record_->generatorCount; ++g) {
      S_PARTICLE_GENERATOR* generator = Generator(g);
      if (generator == nullptr) continue;
      Float4 start = p;
      if (spread) {
        CParticleGenerator view = View(generator);
        if (!TargetInLocalSpace(view)) {
          // Moves the start back to where the emitter's motion had this point `age` seconds ago:
          // at 10 units a second and age 0.05 that is half a unit. Local-space targets skip this,
          // as their particles move with the emitter.
          start = p - TransformByEmitterMotion(record_->tracker, p) * age;
        }
      }
      OrientAndEmit(generator, start, p, frame, age + base);
      // A negative generator count adds nothing; cast directly to unsigned, it would use up the
      // limit at once.
      births += static_cast<std::uint32_t>(std::max(generator->count, 0));
    }
  }
}

void CParticleEmitter::EmitTransformed(const S_EMITTER_TRANSFORM_REQUEST& request) {
  constexpr std::int32_t kAny = kTransformRequestPoint | kTransformRequestMatrix |
                                kTransformRequestVelocity | kTransformRequestSourceMatrix;
  if ((request.flags & kAny) == 0 || request.transform == nullptr) {
    // With no transform to apply, this is a plain emission that uses and updates the carried
    // fraction. The path below does neither: a count of 2.7 gives 2 rounds and the 0.7 is dropped.
    Emit(request.count, 0.0f);
    return;
  }
  // The request's transform is taken into the emitter's space through the tracker's inverse. The
  // matrix bit wins over the point bit; with neither, `d` stays the identity and births lie at the
  // emitter's origin.
  const float* inverse = MatrixFloats(record_->tracker.inverse);
  float d[16];
  IdentityFrame(d);
  if ((request.flags & kTransformRequestMatrix) != 0) {
    const Matrix44 product = MatrixProduct(ToMatrix(request.transform), record_->tracker.inverse);
    std::memcpy(d, MatrixFloats(product), sizeof(d));
  } else if ((request.flags & kTransformRequestPoint) != 0) {
    const Float4 point = Float4::Load(request.transform);
    TransformRow({point.x, point.y, point.z, 1.0f}, inverse).Store(d + 12);
  }
  const std::uint32_t count = request.count > 0.0f ? EmitterBirths(request.count) : 0u;
  const Float4 position = FrameRow(d, 3);
  const ParticleEmitterContext context = Context(0.0f);
  Matrix44 dInverse{};
  const Matrix44 dMatrix = ToMatrix(d);
  // Velocity and source requests are expressed relative to `d`, so they need its inverse. If the
  // source is null or `d` cannot be inverted, nothing is born.
  if ((request.flags & (kTransformRequestVelocity | kTransformRequestSourceMatrix)) != 0 &&
      (request.source == nullptr ||
       gfx9::D3DXMatrixInverse(&dInverse, nullptr, &dMatrix) == nullptr)) {
    return;
  }
  for (std::uint32_t k = 0; k < count; ++k) {
    for (std::uint32_t g = 0; g < record_->generatorCount; ++g) {
      S_PARTICLE_GENERATOR* record = Generator(g);
      if (record == nullptr) continue;
      CParticleGenerator generator = View(record);
      // The first matching bit decides, in the order velocity, source matrix, matrix, point. With
      // both source bits set, `source` is therefore read as a 4-float velocity.
      if ((request.flags & kTransformRequestVelocity) != 0) {
        const Float4 v = Rotate3(Float4::Load(request.source), MatrixFloats(dInverse));
        generator.Emit(d, position, v, context);
      } else if ((request.flags & kTransformRequestSourceMatrix) != 0) {
        // Gives the source's place as seen from `d`: with `d` moved to (5,0,0) and the source at
        // (7,0,0), both unrotated, row 3 of `l` starts with (2,0,0).
        const Matrix44 l = MatrixProduct(ToMatrix(request.source), dInverse);
        generator.EmitFromSource(d, FrameRow(MatrixFloats(l), 3), context);
      } else if ((request.flags & kTransformRequestMatrix) != 0) {
        Float4 v;
        if (TargetInLocalSpace(generator) && (record->flags & kGeneratorInheritVelocity) == 0) {
          v = {};
        } else {
          v = TransformByEmitterMotion(record_->tracker, position) * record->inheritance;
        }
        generator.Emit(d, position, v, context);
      } else {
        // Start and point are the same here, since a commanded birth has no age to move it back
        // by.
        OrientAndEmit(record, position, position, d, 0.0f);
      }
    }
  }
}

std::int32_t CParticleEmitter::Command(std::uint32_t code, void* argument) {
  S_EMISSION_SHAPE* shape = Shape();
  // The low byte selects the command. Handled ones return 0, also when a missing argument makes
  // them do nothing; an unknown code comes back whole, so 0x107 returns 0x107.
  switch (static_cast<EmitterCommand>(code & 0xFFu)) {
    case EmitterCommand::Enable:
      // The pointer serves as a truth value and is not read.
      if (argument != nullptr) {
        record_->flags |= kEmitterEnabled;
      } else {
        record_->flags &= ~kEmitterEnabled;
      }
      return 0;
    case EmitterCommand::Reset:
      Reset();
      return 0;
    case EmitterCommand::SetPosition:
      if (shape != nullptr && argument != nullptr) {
        std::memcpy(shape->transform + 12, argument, 4 * sizeof(float));
        // Values derived from the transform have to be rebuilt after it is written, or later point
        // draws could use the old placement.
        UpdateDerived(*shape);
      }
      return 0;
    case EmitterCommand::SetPlacement:
      if (shape != nullptr && argument != nullptr) {
        std::memcpy(shape->transform, argument, 16 * sizeof(float));
        UpdateDerived(*shape);
      }
      return 0;
    case EmitterCommand::Emit:
      if (argument != nullptr) Emit(*static_cast<const float*>(argument), 0.0f);
      return 0;
    case EmitterCommand::EmitTransformed:
      if (argument != nullptr) {
        EmitTransformed(*static_cast<const S_EMITTER_TRANSFORM_REQUEST*>(argument));
      }
      return 0;
    case EmitterCommand::Bind:
      if (argument != nullptr) Bind(*static_cast<IEffectBinding*>(argument));
      return 0;
    case EmitterCommand::SetImageSource: {
      if (argument == nullptr) return 0;
      const auto& r = *static_cast<const S_EMITTER_IMAGE_REQUEST*>(argument);
      S_EMISSION_SHAPE* replacement = Replacement();
      // The replacement gets the new source too, since the next Reset copies it over the shape and
      // would bring the old image back. When both links name one shape, the second entry is null
      // so that it is not set twice.
      for (S_EMISSION_SHAPE* s : {shape, replacement != shape ? replacement : nullptr}) {
        if (s == nullptr || s->kind != static_cast<std::uint32_t>(EmissionShapeKind::Image)) {
          continue;
        }
        SetImageSource(*s, env_->images, r.firstImage, r.secondImage, r.value, r.format, r.rect,
                       r.sizeBlock, r.useValueRange, r.secondOption);
      }
      return 0;
    }
  }
  return static_cast<std::int32_t>(code);
}

// Hands out pointers straight into the record and its shape, so they are good just as long as the
// block is. Ids outside the handled ranges are ignored.
void CParticleEmitter::Bind(IEffectBinding& binding) {
  // Ids 3..14 and 22..33 name the parameters in this order (P3, P1, P0, P2, P4..P11).
  constexpr int kParameterOrder[kEmitterParameterCount] = {3, 1, 0, 2, 4, 5, 6, 7, 8, 9, 10, 11};
  S_EMISSION_SHAPE* shape = Shape();
  S_TRANSFORM_TRACKER& tracker = record_->tracker;
  const std::int32_t id = binding.Id();
  if (id == 0 || id == 1) {
    if (shape == nullptr) return;
    if (id == 0) {
      binding.BindVector(shape->transform + 12);
    } else {
      binding.BindMatrix(shape->transform);
    }
  } else if (id == 2) {
    binding.BindFloat(&record_->rate);
  } else if (id >= 3 && id <= 14) {
    // Id 3 reaches params[3], id 4 params[1] and id 5 params[0]; from id 7 on the index is the id
    // less 3.
    binding.BindFloat(&record_->params[kParameterOrder[id - 3]]);
  } else if (id >= 17 && id <= 20) {
    std::int32_t* const slots[] = {&tracker.nodeA, &tracker.subA, &tracker.nodeB, &tracker.subB};
    binding.BindInt(slots[id - 17]);
    // The binding may have changed a node number through the pointer, so the handles derived from
    // those numbers are resolved again.
    if (const IEffectOwnerLinks* owner = Owner(); owner != nullptr && env_->references != nullptr) {
      ResolveSources(tracker, *env_->references, *owner);
    }
  } else if (id == 21) {
    binding.BindFloat(&record_->initialRate);
  } else if (id >= 22 && id <= 33) {
    binding.BindFloat(&record_->initialParams[kParameterOrder[id - 22]]);
  }
}

// Tells whether births may still come. The enabled bit is not considered; Status reports it.
bool CParticleEmitter::IsEmitting() const {
  const bool perSecond = (record_->flags & kEmitterRateModeMask) == kEmitterRatePerSecond;
  if (record_->rate > (perSecond ? kEmitterRateEpsilon : kEmitterEpsilon)) return true;
  // Age 0 means no time has passed since the reset, so a rate of 0 says little yet: animators may
  // still raise it.
  if (record_->age == 0.0f) return true;
  for (std::uint32_t i = 0; i < record_->animatorCount; ++i) {
    const void* animator = Animator(i);
    // An animator that drives the rate and is still active can lift it above the threshold later,
    // so the emitter does not count as finished.
    if (animator != nullptr &&
        RecordU32(animator, kAnimatorTargetOffset) == offsetof(S_PARTICLE_EMITTER, rate) &&
        IsAnimatorActive(animator, record_)) {
      return true;
    }
  }
  return false;
}

std::uint32_t CParticleEmitter::Status() const {
  // The user value moves from bit 12 to bit 8 and bit 0 tells enabled: flags 0x5011 give 0x501.
  return ((record_->flags >> kEmitterUserValueShift) << 8) |
         ((record_->flags & kEmitterEnabled) != 0 ? 1u : 0u);
}

void InitDefaultEmitter(S_PARTICLE_EMITTER* record) {
  // Zeroed links mean no shape and no tables, and zero counts keep the loops over them from
  // running.
  std::memset(record, 0, sizeof(*record));
  record->size = sizeof(*record);
  record->flags = kEmitterRatePerSecond | kEmitterResetDone | kEmitterEnabled;
  for (float& p : record->params) p = 1.0f;
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 11}) record->initialParams[i] = 1.0f;
  ResetTrackerDetached(record->tracker);
}

bool VerifyParticleEmitterRecord(const S_EFFECT_BLOCK& block, std::uint32_t offset) {
  S_PARTICLE_EMITTER e;
  // The fixed part must lie inside the block before `size` can be read; the second test then
  // covers a record that claims to be longer than the structure.
  if (offset % 4 != 0 || !block.Holds(offset, sizeof(e))) return false;
  std::memcpy(&e, block.bytes + offset, sizeof(e));
  if (e.size < sizeof(e) || !block.Holds(offset, e.size)) return false;
  const auto field = [&](std::size_t member) {
    return offset + static_cast<std::uint32_t>(member);
  };
  // An optional link: 0, or its target (inside the block) in *target.
  const auto optional = [&](std::size_t member, std::uint32_t* target) {
    *target = 0;
    std::int32_t link = 0;
    block.Read(field(member), &link);
    return link == 0 || block.Link(field(member), target);
  };
  std::uint32_t shape = 0;
  std::uint32_t replacement = 0;
  std::uint32_t owner = 0;
  // A shape is required and a replacement is optional. An owner link, if there is one, must lead
  // to offset 0 of the block.
  if (e.shape == 0 || !optional(offsetof(S_PARTICLE_EMITTER, shape), &shape) ||
      !VerifyEmissionShapeRecord(block, shape, 0) ||
      !optional(offsetof(S_PARTICLE_EMITTER, replacement), &replacement) ||
      (replacement != 0 && !VerifyEmissionShapeRecord(block, replacement, 0)) ||
      !optional(offsetof(S_PARTICLE_EMITTER, owner), &owner) || (e.owner != 0 && owner != 0)) {
    return false;
  }
  // The replacement is copied over the shape: it must be the same size.
  if (replacement != 0 &&
      RecordU32(block.bytes + replacement, 0) != RecordU32(block.bytes + shape, 0)) {
    return false;
  }
  // A missing table is accepted just for count 0. The product is taken in 64 bits, because
  // 0x40000000 entries of 4 bytes would wrap to 0 in 32; Holds comes first, so the subtraction
  // cannot go below zero.
  const auto table = [&](std::size_t member, std::uint32_t count, std::uint32_t* at) {
    if (!optional(member, at)) return false;
    if (*at == 0) return count == 0;
    return block.Holds(*at, 4) && uint64_t{count} * 4 <= block.size - *at;
  };
  std::uint32_t generators = 0;
  std::uint32_t animators = 0;
  if (!table(offsetof(S_PARTICLE_EMITTER, generators), e.generatorCount, &generators) ||
      !table(offsetof(S_PARTICLE_EMITTER, animators), e.animatorCount, &animators)) {
    return false;
  }
  for (std::uint32_t i = 0; i < e.generatorCount; ++i) {
    std::uint32_t g = 0;
    if (!block.Link(generators + 4 * i, &g) || !VerifyParticleGeneratorRecord(block, g, 0)) {
      return false;
    }
  }
  for (std::uint32_t i = 0; i < e.animatorCount; ++i) {
    std::uint32_t a = 0;
    // Animators are checked against the fixed structure size. Step later passes the record's own
    // size, which was found above to be no smaller.
    if (!block.Link(animators + 4 * i, &a) ||
        !VerifyPropertyAnimatorRecord(block, a, static_cast<std::uint32_t>(sizeof(e)))) {
      return false;
    }
  }
  return VerifyTransformTracker(block.bytes + field(offsetof(S_PARTICLE_EMITTER, tracker)),
                                sizeof(S_TRANSFORM_TRACKER));
}

}  // namespace obgl
