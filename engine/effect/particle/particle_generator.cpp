/*
 * Emits particles for one generator record. Reset readies the record and its shapes; Emit then has
 * EmitFromGenerator run the count and placement programs and passes each birth to the spawn
 * handler, a role SpawnIntoTarget can fill by creating the particle in the linked target. The
 * Evaluate and Pick methods supply birth parameters, with programs reading the data view that Emit
 * sets for the length of one call. Bursts and source emissions prepare their inputs and end in
 * Emit. VerifyParticleGeneratorRecord checks at load the links that the other methods follow.
 */
#include "engine/effect/particle/particle_generator.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/effect/effect_message.h"
#include "engine/effect/effect_random.h"
#include "engine/effect/element_pools.h"
#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/expression_verifier.h"
#include "engine/effect/particle/particle_birth_ops.h"

namespace obgl {
namespace {

// The slots whose programs are scalars, by link offset: count, angle, angular speed, 64..104.
constexpr int kGeneratorScalarLinks[] = {36, 52, 60, 64, 68, 72, 76, 80, 84, 88, 92, 96, 100, 104};
constexpr int kGeneratorShapeLinks[] = {44, 48, 56};
constexpr int kGeneratorPlacementLink = 40;
constexpr int kGeneratorTargetLink = 32;
constexpr int kGeneratorTextureLink = 108;

// A fresh emitter record for bursts: its parameters zero, its tracker at rest on the identity.
constexpr std::uint32_t kEmitterRecordBytes = 400;
constexpr std::uint32_t kEmitterTrackerOffset = 160;

// Carries one Emit call through the callback's void pointer. It lives on Emit's stack and must not
// be kept after that call.
struct GeneratorEmitCall {
  CParticleGenerator* generator;
  ParticleGeneratorEmission* emission;
  void (*forward)(CParticleGenerator&, ParticleGeneratorEmission&, const float*, const Float4&);
};

void ForwardGeneratorSpawn(void* user, const float matrix[16], const Float4& position, const void*,
                           std::int32_t) {
  auto* call = static_cast<GeneratorEmitCall*>(user);
  call->forward(*call->generator, *call->emission, matrix, position);
}

}  // namespace

std::uint32_t DrawRandom16() { return EffectRandInt(); }

Float4 TransformByEmitterMotion(const S_TRANSFORM_TRACKER& tracker, const Float4& v) {
  return TransformRow(v, &tracker.motion.m[0][0]);
}

// A null target drops the birth; a null emitter leaves the attachment at its default and the time
// offset at 0. The context points at the local p, which is valid only until this returns.
void CParticleGenerator::SpawnIntoTarget(void*, CParticleGenerator& generator,
                                         S_PARTICLE_ELEMENT* target, const float matrix[16],
                                         const Float4& position,
                                         const ParticleEmitterContext* emitter) {
  if (target == nullptr) return;
  float p[4];
  position.Store(p);
  ParticleBirthContext context;
  context.generator = &generator;
  context.matrix = matrix;
  context.position = p;
  if (emitter != nullptr) {
    context.attachment = emitter->tracker;
    context.attachmentHandle = emitter->trackerHandle;
  }
  SpawnParticle(target, &context, emitter != nullptr ? emitter->timeOffset : 0.0f);
}

S_PARTICLE_ELEMENT* CParticleGenerator::Target() const {
  return static_cast<S_PARTICLE_ELEMENT*>(RelativeTarget(record_, kGeneratorTargetLink));
}

// An override wins over the linked shape; EmitFromSource sets one for the length of a single Emit.
const S_EMISSION_SHAPE* CParticleGenerator::VelocityShape() const {
  if (velocityOverride_ != nullptr) return velocityOverride_;
  return static_cast<const S_EMISSION_SHAPE*>(
      RelativeTarget(record_, offsetof(S_PARTICLE_GENERATOR, velocityShape)));
}

const std::uint32_t* CParticleGenerator::NodeProgram(int linkOffset) const {
  const void* node = RelativeTarget(record_, linkOffset);
  return node == nullptr ? nullptr : RecordProgram(node, kGeneratorNodeProgramOffset);
}

// Only the low byte of the code counts, so 0x105 is a burst just like 5. Handled commands return
// 0, and others return their distance from 6: 9 gives 3 and 2 gives -4.
std::int32_t CParticleGenerator::HandleMessage(std::uint32_t code, void* argument) {
  const std::int32_t command = static_cast<std::int32_t>(code & 0xFF);
  switch (command) {
    case 1:
      Reset();
      return 0;
    case 5:
      if (argument != nullptr) EmitBurst(*static_cast<const S_GENERATOR_BURST*>(argument));
      return 0;
    case 6: {
      auto* value = static_cast<S_EFFECT_MESSAGE*>(argument);
      if (value != nullptr && value->type == kGeneratorFrameValueType) {
        record_->frameBase = value->AsInt32();
        // With a span of 0 PickFrameNumber skips its random part and gives the texture's first
        // frame plus this base.
        record_->frameSpan = 0;
      }
      return 0;
    }
    default:
      return command - 6;
  }
}

// The initialised flag keeps later calls from clearing the inherited velocity again. Shape
// binding, noise setup and the velocity factor are redone on every call.
void CParticleGenerator::Reset() {
  if ((record_->flags & kGeneratorInitialised) == 0) {
    data_ = {};
    record_->emitting = 0;
    record_->flags |= kGeneratorInitialised;
    std::memset(record_->inheritedVelocity, 0, sizeof(record_->inheritedVelocity));
  }
  for (const int link : kGeneratorShapeLinks) {
    if (void* shape = RelativeTarget(record_, link)) {
      BindShapeOperations(*static_cast<S_EMISSION_SHAPE*>(shape));
    }
  }
  // The random table serves the count and placement expressions and every scalar slot.
  bool programs = RelativeTarget(record_, kGeneratorPlacementLink) != nullptr;
  for (const int link : kGeneratorScalarLinks) programs = programs || RelativeTarget(record_, link);
  if (programs) EffectNoiseInitValues(0);
  record_->velocityFactor = 1.0f;
}

ParticleGeneratorEmission CParticleGenerator::EmissionView() const {
  ParticleGeneratorEmission view;
  view.countProgram = NodeProgram(offsetof(S_PARTICLE_GENERATOR, countNode));
  view.placementProgram = NodeProgram(kGeneratorPlacementLink);
  view.angularSpeedProgram = NodeProgram(offsetof(S_PARTICLE_GENERATOR, angularSpeedNode));
  view.angularVelocityShape = static_cast<const S_EMISSION_SHAPE*>(
      RelativeTarget(record_, offsetof(S_PARTICLE_GENERATOR, angularVelocityShape)));
  view.velocity = Float4::Load(record_->inheritedVelocity);
  view.data = data_;
  view.velocityFactor = record_->velocityFactor;
  return view;
}

void CParticleGenerator::Emit(const float baseMatrix[16], const Float4& position,
                              const Float4& inheritedVelocity,
                              const ParticleEmitterContext& emitter) {
  // Taken before the record and data_ are updated, so the view still holds the inherited velocity
  // left by the previous call. The new velocity and data go to EmitFromGenerator as separate
  // arguments.
  ParticleGeneratorEmission emission = EmissionView();
  inheritedVelocity.Store(record_->inheritedVelocity);
  data_ = emitter.data;
  emitter_ = &emitter;
  record_->emitting = 1;
  GeneratorEmitCall call{
      this, &emission,
      [](CParticleGenerator& g, ParticleGeneratorEmission& e, const float* m, const Float4& p) {
        // Count and index reach the record before the spawn, so birth code that reads the record
        // sees the current particle's values. Without a spawn handler the record is still updated
        // but nothing is created.
        g.record_->count = e.count;
        g.record_->index = e.index;
        if (g.spawn_ != nullptr) g.spawn_(g.spawnUser_, g, g.Target(), m, p, g.emitter_);
      }};
  const ParticleEmitTarget target{ForwardGeneratorSpawn, &call};
  EmitFromGenerator(*expr_, emission, baseMatrix, position, inheritedVelocity, emitter.data,
                    &emitter, 0, target);
  // The callback may not have run at all, so the final count is stored here too. The data view and
  // emitter pointer are then dropped because they refer to the caller's objects.
  record_->count = emission.count;
  record_->velocityFactor = 1.0f;
  record_->emitting = 0;
  data_ = {};
  emitter_ = nullptr;
}

// The burst's count is a number of emissions, not of particles, since each one goes through Emit
// and its count program. The matrix flag wins when both are set; a position alone becomes row 3 of
// an identity base.
void CParticleGenerator::EmitBurst(const S_GENERATOR_BURST& burst) {
  if ((burst.flags & (kBurstPosition | kBurstMatrix)) == 0 || burst.transform == nullptr) return;
  float base[16];
  if ((burst.flags & kBurstMatrix) != 0) {
    std::memcpy(base, burst.transform, sizeof(base));
  } else {
    std::memcpy(base, kIdentity44, sizeof(base));
    std::memcpy(base + 12, burst.transform, 4 * sizeof(float));
  }
  alignas(16) std::uint8_t fresh[kEmitterRecordBytes] = {};
  auto* tracker = reinterpret_cast<S_TRANSFORM_TRACKER*>(fresh + kEmitterTrackerOffset);
  // Only current and inverse become identities. The motion matrix stays zero, so EmitFromSource
  // finds no inherited velocity in a burst.
  std::memcpy(&tracker->current, kIdentity44, sizeof(kIdentity44));
  std::memcpy(&tracker->inverse, kIdentity44, sizeof(kIdentity44));
  const ParticleEmitterContext emitter{{fresh, kEmitterRecordBytes}, tracker};
  const Float4 row3 = MatrixRow(base, 3);
  for (std::uint32_t i = 0; i < burst.count; ++i) {
    if ((burst.flags & kBurstSourcePoint) != 0 && burst.source != nullptr) {
      EmitFromSource(base, Float4::Load(burst.source), emitter);
    } else if ((burst.flags & kBurstSourceMatrix) != 0 && burst.source != nullptr) {
      EmitFromSourceMatrix(base, burst.source, emitter);
    } else {
      Emit(base, row3, {}, emitter);
    }
  }
}

// Makes the source vector the birth velocity: a temporary point shape translated to it replaces
// the linked velocity shape, and EvaluateVelocity then turns that point by the birth matrix and
// adds the inherited velocity.
void CParticleGenerator::EmitFromSource(const float baseMatrix[16], const Float4& source,
                                        const ParticleEmitterContext& emitter) {
  alignas(16) std::uint8_t pointShape[kEmissionShapeLayouts[10].recordBytes];
  ConstructEmissionShape(pointShape, EmissionShapeKind::Point);
  auto* shape = reinterpret_cast<S_EMISSION_SHAPE*>(pointShape);
  shape->transform[12] = source.x;
  shape->transform[13] = source.y;
  shape->transform[14] = source.z;
  // Has to follow the translation writes, since the derived values depend on the transform.
  UpdateDerived(*shape);

  Float4 inherited{};
  const S_PARTICLE_ELEMENT* target = Target();
  const bool localSpace =
      target != nullptr && (RecordU32(target, 8) & 0x2u) != 0;  // element flag: no inheritance
  if (!localSpace && (record_->flags & kGeneratorInheritVelocity) != 0 &&
      emitter.tracker != nullptr) {
    inherited = TransformByEmitterMotion(*emitter.tracker, MatrixRow(baseMatrix, 3));
    inherited.x *= record_->inheritance;
    inherited.y *= record_->inheritance;
    inherited.z *= record_->inheritance;
  }
  // The shape lives in this stack frame, so the override must be put back before returning.
  // Restoring the saved one, not null, lets calls nest.
  const S_EMISSION_SHAPE* saved = velocityOverride_;
  velocityOverride_ = shape;
  Emit(baseMatrix, MatrixRow(baseMatrix, 3), inherited, emitter);
  velocityOverride_ = saved;
}

// Only the translation row is used; the rotation in sourceMatrix has no effect.
void CParticleGenerator::EmitFromSourceMatrix(const float baseMatrix[16],
                                              const float sourceMatrix[16],
                                              const ParticleEmitterContext& emitter) {
  EmitFromSource(baseMatrix, MatrixRow(sourceMatrix, 3), emitter);
}

// An enumerator's value is the byte offset of its link, so the enum and the record layout must
// change together. An empty slot gives 0.
float CParticleGenerator::EvaluateScalar(EGeneratorScalar slot) const {
  const std::uint32_t* program = NodeProgram(static_cast<int>(slot));
  return program == nullptr ? 0.0f : EvaluateExprScalar(*expr_, program, data_);
}

Float4 CParticleGenerator::EvaluateVelocity(const float birthMatrix[16]) const {
  float d[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (const S_EMISSION_SHAPE* shape = VelocityShape()) GetRandomPoint(*shape, d);
  // The factor scales the shape's velocity but not the inherited one. A point (0, 2, 0) with an
  // identity matrix, factor 0.5 and inherited (1, 0, 0) gives (1, 1, 0).
  const Float4 turned = Rotate3(Float4::Load(d), birthMatrix) * record_->velocityFactor;
  const Float4 inherited = Float4::Load(record_->inheritedVelocity);
  return {turned.x + inherited.x, turned.y + inherited.y, turned.z + inherited.z, 0.0f};
}

void CParticleGenerator::EvaluateRotation(float out[16]) const {
  // Written first so that the early returns leave a valid matrix.
  std::memcpy(out, kIdentity44, sizeof(kIdentity44));
  const float a = EvaluateScalar(EGeneratorScalar::Angle);
  // The negated test makes a NaN angle keep the identity as well.
  if (!(std::fabs(a) > kParticleEpsilon)) return;
  const auto* axisShape = static_cast<const S_EMISSION_SHAPE*>(
      RelativeTarget(record_, offsetof(S_PARTICLE_GENERATOR, axisShape)));
  if (axisShape == nullptr) return;
  float axis[4];
  GetRandomPoint(*axisShape, axis);
  Matrix44 rotation;
  AxisAngleMatrix(&rotation, {axis[0], axis[1], axis[2], 0.0f}, std::sin(a), std::cos(a));
  std::memcpy(out, &rotation.m[0][0], sizeof(float) * 16);
}

Float4 CParticleGenerator::EvaluateAngularVelocity() const {
  return EvaluateGeneratorAngularVelocity(*expr_, EmissionView());
}

std::int32_t CParticleGenerator::PickFrameNumber() const {
  const void* texture = RelativeTarget(record_, kGeneratorTextureLink);
  const std::int32_t first =
      texture == nullptr ? 0 : RecordI32(texture, kTextureReferenceFirstFrame);
  std::int32_t frame = first + record_->frameBase;
  // The test also prevents a remainder by zero. First frame 4, base 2 and span 3 give frames 6 to
  // 8.
  if (record_->frameSpan != 0) {
    frame += static_cast<std::int32_t>(DrawRandom16() % record_->frameSpan);
  }
  return frame;
}

// The upper end is excluded: minimum -2 and span 5 give -2 to 2. A span of 0 gives the minimum
// without drawing a random number.
std::int32_t CParticleGenerator::PickRandomInteger() const {
  if (record_->integerSpan == 0) return record_->integerMinimum;
  return record_->integerMinimum + static_cast<std::int32_t>(DrawRandom16() % record_->integerSpan);
}

bool VerifyParticleGeneratorRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                                   std::uint32_t) {
  // The fixed part must fit before the size is read from it; the size the record states must then
  // fit too.
  if ((offset & 3u) != 0 || !image.Holds(offset, sizeof(S_PARTICLE_GENERATOR))) return false;
  std::uint32_t size = 0;
  if (!image.Read(offset, &size) || size < sizeof(S_PARTICLE_GENERATOR) ||
      !image.Holds(offset, size)) {
    return false;
  }
  // The expressions read the emitter record of the emission, whose size the generator does
  // not know: their field reads are bounded at run time.
  constexpr std::size_t kUnknownData = std::numeric_limits<std::size_t>::max();
  // Every slot is optional: an absent count emits nothing, an absent parameter reads 0.
  const auto program = [&](int link, EExprGroup group) {
    std::int32_t rel = 0;
    image.Read(offset + static_cast<std::uint32_t>(link), &rel);
    if (rel == 0) return true;
    std::uint32_t node = 0;
    if (!image.Link(offset + static_cast<std::uint32_t>(link), &node) || (node & 3u) != 0) {
      return false;
    }
    // At least one word must be present, and the program is bounded by the end of the image: with
    // 400 bytes and a start at 360, the verifier gets 10 words.
    const std::uint32_t start = node + kGeneratorNodeProgramOffset;
    if (!image.Holds(start, 4)) return false;
    const auto* words = reinterpret_cast<const std::uint32_t*>(image.bytes + start);
    return VerifyExprProgram(group, words, (image.size - start) / 4, kUnknownData, nullptr);
  };
  for (const int link : kGeneratorScalarLinks) {
    if (!program(link, EExprGroup::Scalar)) return false;
  }
  if (!program(kGeneratorPlacementLink, EExprGroup::Matrix)) return false;
  for (const int link : kGeneratorShapeLinks) {
    std::int32_t rel = 0;
    image.Read(offset + static_cast<std::uint32_t>(link), &rel);
    if (rel == 0) continue;
    std::uint32_t shape = 0;
    if (!image.Link(offset + static_cast<std::uint32_t>(link), &shape)) return false;
    const RecordBounds bounds{image.bytes, image.bytes + image.size};
    if (!VerifyEmissionShape(image.bytes + shape, bounds)) return false;
  }
  // For these two links only alignment and room are checked, not the contents of what they point
  // to.
  for (const auto& [link, bytes] : {std::pair{kGeneratorTextureLink, kTextureReferenceBytes},
                                    std::pair{kGeneratorTargetLink, 8u}}) {
    std::int32_t rel = 0;
    image.Read(offset + static_cast<std::uint32_t>(link), &rel);
    if (rel == 0) continue;
    std::uint32_t at = 0;
    if (!image.Link(offset + static_cast<std::uint32_t>(link), &at) || (at & 3u) != 0 ||
        !image.Holds(at, bytes)) {
      return false;
    }
  }
  return true;
}

}  // namespace obgl
