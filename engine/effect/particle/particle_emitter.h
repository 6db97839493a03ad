// Particle emitters: the member of a particle system that decides how many particles are
// born each step, where (a point of its emission shape) and with which frame and inherited
// velocity, and hands each birth to the generators it feeds. The 416-byte record lies in the
// effect's instance block; `CParticleEmitter` is its run-time view over the environment of
// the updating thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/effect/particle/effect_block.h"
#include "engine/effect/particle/emission_shape.h"
#include "engine/effect/particle/particle_generator.h"
#include "engine/effect/particle/transform_tracker.h"

namespace obgl {

class CExprContext;
class CEffectReferenceTable;

inline constexpr std::uint32_t kEmitterParameterCount = 12;

struct S_PARTICLE_EMITTER {
  std::uint32_t size;
  std::uint32_t flags;
  float age;  // seconds of post-steps since the last reset
  float params[kEmitterParameterCount];
  float initialParams[kEmitterParameterCount];
  float rate;
  float initialRate;
  float fraction;  // part of a particle carried to the next step
  std::uint32_t generatorCount;
  std::uint32_t animatorCount;
  std::int32_t shape;        // link to the emission shape
  std::int32_t replacement;  // link to the shape copied over it on reset (0 none)
  std::int32_t generators;   // link to a table of generator links
  std::uint32_t reserved140;
  std::int32_t animators;  // link to a table of animator links
  std::int32_t owner;      // link to the block that owns the emitter (0 none)
  std::uint32_t reserved152[2];
  S_TRANSFORM_TRACKER tracker;
  std::uint32_t reserved400[4];
};
static_assert(sizeof(S_PARTICLE_EMITTER) == 416);
static_assert(offsetof(S_PARTICLE_EMITTER, rate) == 108);
static_assert(offsetof(S_PARTICLE_EMITTER, shape) == 128);
static_assert(offsetof(S_PARTICLE_EMITTER, owner) == 148);
static_assert(offsetof(S_PARTICLE_EMITTER, tracker) == 160);

// Flag bits.
inline constexpr std::uint32_t kEmitterRateModeMask = 0x7;
inline constexpr std::uint32_t kEmitterRatePerSecond = 1;
inline constexpr std::uint32_t kEmitterRatePerMeasure = 2;
inline constexpr std::uint32_t kEmitterResetDone = 1u << 3;
inline constexpr std::uint32_t kEmitterEnabled = 1u << 4;
inline constexpr std::uint32_t kEmitterScaleByLevel = 1u << 5;
inline constexpr std::uint32_t kEmitterSpreadBirths = 1u << 6;
inline constexpr std::uint32_t kEmitterOrientByAxes = 1u << 7;
inline constexpr std::uint32_t kEmitterStepOffset = 1u << 8;
inline constexpr int kEmitterUserValueShift = 12;

// Target flag of a generator's element: births start at the drawn point, no inheritance.
inline constexpr std::uint32_t kElementLocalSpace = 1u << 1;

// Commands (the code's low byte).
enum class EmitterCommand : std::uint32_t {
  Enable = 0,
  Reset = 1,
  SetPosition = 2,
  SetPlacement = 3,
  Emit = 4,
  EmitTransformed = 5,
  Bind = 6,
  SetImageSource = 11,
};

// Command 5: `count` births from a point (bit 0) or a matrix (bit 1); with bit 2 `source` is
// a velocity, with bit 3 a matrix whose translation is the source point.
struct S_EMITTER_TRANSFORM_REQUEST {
  float count = 0.0f;
  std::int32_t flags = 0;
  const float* transform = nullptr;  // 4 floats (bit 1 clear) or 16
  const float* source = nullptr;     // 4 floats (bit 2) or 16 (bit 3)
};
inline constexpr std::int32_t kTransformRequestPoint = 1 << 0;
inline constexpr std::int32_t kTransformRequestMatrix = 1 << 1;
inline constexpr std::int32_t kTransformRequestVelocity = 1 << 2;
inline constexpr std::int32_t kTransformRequestSourceMatrix = 1 << 3;

// Command 11: the image shape's new source.
struct S_EMITTER_IMAGE_REQUEST {
  std::uint32_t firstImage = 0;
  std::uint32_t secondImage = 0;
  std::int32_t value = 0;
  std::int32_t format = 0;
  const std::int32_t* rect = nullptr;  // {left, top, right, bottom} or null
  const ImageShapeSizeBlock* sizeBlock = nullptr;
  bool useValueRange = false;
  bool secondOption = false;
};

// Command 6: what a binding object receives, by its id, of the emitter's values.
class IEffectBinding {
 public:
  virtual std::int32_t Id() const = 0;
  virtual void BindFloat(float* value) = 0;
  virtual void BindMatrix(float* matrix) = 0;
  virtual void BindVector(float* vector) = 0;
  virtual void BindInt(std::int32_t* value) = 0;

 protected:
  ~IEffectBinding() = default;
};

// What emitters run with: the thread's evaluation context, the reference table their
// trackers resolve sources through (null: trackers stay detached), the owner that linked
// emitters answer nodes and the level through, the image resources of image shapes, and
// the hand-over of each birth to a generator's target (null: into the target's pool).
struct ParticleEmitterEnvironment {
  CExprContext* expr = nullptr;
  const CEffectReferenceTable* references = nullptr;
  const IEffectOwnerLinks* owner = nullptr;
  EffectImageResources images{};
  GeneratorSpawnFunction spawn = nullptr;
  void* spawnUser = nullptr;
};

class CParticleEmitter {
 public:
  CParticleEmitter(S_PARTICLE_EMITTER* record, const ParticleEmitterEnvironment& env)
      : record_(record), env_(&env) {}

  S_PARTICLE_EMITTER& Record() { return *record_; }

  void Reset();
  // The per-frame step: the tracker follows its sources, or, attached to no node,
  // `placement` when there is one.
  void Track(float dt, const Matrix44* placement = nullptr);
  // The post-step while emission is enabled: animators, this step's count, age.
  void Step(float dt);
  // Births for `count` particles plus the carried fraction.
  void Emit(float count, float dt);
  void EmitTransformed(const S_EMITTER_TRANSFORM_REQUEST& request);
  std::int32_t Command(std::uint32_t code, void* argument);
  void Bind(IEffectBinding& binding);
  bool IsEmitting() const;
  std::uint32_t Status() const;

 private:
  S_EMISSION_SHAPE* Shape() const;
  S_EMISSION_SHAPE* Replacement() const;
  S_PARTICLE_GENERATOR* Generator(std::uint32_t index) const;
  void* Animator(std::uint32_t index) const;
  const IEffectOwnerLinks* Owner() const;
  ParticleEmitterContext Context(float timeOffset) const;
  CParticleGenerator View(S_PARTICLE_GENERATOR* record) const;
  void OrientAndEmit(S_PARTICLE_GENERATOR* generator, const Float4& start, const Float4& point,
                     const float frame[16], float offset);

  S_PARTICLE_EMITTER* record_;
  const ParticleEmitterEnvironment* env_;
};

// A stand-alone emitter record for births that have no emitter of their own: rate mode 1,
// reset done, enabled, all parameters 1, no shape and no generators.
void InitDefaultEmitter(S_PARTICLE_EMITTER* record);

// Load check of an emitter record at `offset` of a block: its size, its shapes verified,
// its generator and animator tables inside (each generator verified, each animator verified
// against the emitter record), the owner link naming the block start, the tracker's kind.
bool VerifyParticleEmitterRecord(const S_EFFECT_BLOCK& block, std::uint32_t offset);

}  // namespace obgl
