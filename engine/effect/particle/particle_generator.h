// Particle generators: the member of a particle system that creates particles in one target
// element. The 160-byte record lies in the effect data; `CParticleGenerator` is its run-time
// view: the parameter evaluators the birth operations read, the integer and frame picks, the
// reset and the three message commands (reset, burst, fixed frame number).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/effect/particle/effect_block.h"
#include "engine/effect/particle/emission_shape.h"
#include "engine/effect/particle/generator_emission.h"
#include "engine/effect/particle/particle_vector.h"
#include "engine/effect/particle/transform_tracker.h"

namespace obgl {

struct S_PARTICLE_ELEMENT;
class CExprContext;
class CParticleGenerator;

// The generator record. Links are self-relative to their own field (0 = none); an expression
// node is a 12-byte motion-node header followed by its program.
struct S_PARTICLE_GENERATOR {
  std::uint32_t size;
  std::uint32_t flags;
  std::int32_t frameBase;
  std::uint32_t frameSpan;  // 0 = no random part
  std::uint32_t reserved16[2];
  std::int32_t integerMinimum;
  std::uint32_t integerSpan;  // 0 = minimum only
  std::int32_t targetElement;
  std::int32_t countNode;
  std::int32_t placementNode;  // 0 = none
  std::int32_t velocityShape;
  std::int32_t axisShape;
  std::int32_t angleNode;
  std::int32_t angularVelocityShape;
  std::int32_t angularSpeedNode;
  std::int32_t scalarNodes[11];  // bytes 64..104
  std::int32_t textureReference;
  float inheritance;
  std::uint32_t reserved116[2];
  float velocityFactor;
  float inheritedVelocity[4];
  std::uint32_t emitting;  // non-zero while an emission is in progress
  std::uint32_t reserved148;
  std::int32_t count;
  std::int32_t index;
};
static_assert(sizeof(S_PARTICLE_GENERATOR) == 160);
static_assert(offsetof(S_PARTICLE_GENERATOR, scalarNodes) == 64);
static_assert(offsetof(S_PARTICLE_GENERATOR, textureReference) == 108);
static_assert(offsetof(S_PARTICLE_GENERATOR, velocityFactor) == 124);
static_assert(offsetof(S_PARTICLE_GENERATOR, count) == 152);

inline constexpr std::uint32_t kGeneratorInheritVelocity = 0x10;
inline constexpr std::uint32_t kGeneratorInitialised = 0x20;
inline constexpr int kGeneratorNodeProgramOffset = 12;
// A texture reference record: size, kind, the run-time resource handle, then the first frame
// number its resource gives.
inline constexpr int kTextureReferenceFirstFrame = 12;
inline constexpr std::uint32_t kTextureReferenceBytes = 16;

// The scalar parameter slots, by the byte offset of their link in the record.
enum class EGeneratorScalar : std::uint8_t {
  Angle = 52,
  Mass = 64,
  Param4 = 68,
  Drag = 72,
  SizeFactor = 76,
  Coupling = 80,
  Param31 = 84,
  Param32 = 88,
  Red = 92,
  Green = 96,
  Blue = 100,
  Alpha = 104,
};

// The emitter context a generator emits under: the emitter record its expressions read as
// their data block, and the emitter's transform tracker (the particles' attachment; null for
// none).
struct ParticleEmitterContext {
  S_EFFECT_BLOCK data{};
  S_TRANSFORM_TRACKER* tracker = nullptr;
  // The tracker's handle, what the particles' attachment attribute keeps.
  EffectHandle trackerHandle = kNoEffectHandle;
  // Seconds the births of this emission are already old (an emitter spreading a step's
  // births over the step).
  float timeOffset = 0.0f;
};

// Hands one new particle to the target element: birth matrix and position, the emitter
// context of the emission; the generator is passed so the birth operations can read it.
// The default spawns into the target element through its pool (SpawnIntoTarget).
using GeneratorSpawnFunction = void (*)(void* user, CParticleGenerator& generator,
                                        S_PARTICLE_ELEMENT* target, const float matrix[16],
                                        const Float4& position,
                                        const ParticleEmitterContext* emitter);

// Message 5's argument: a burst of `count` emissions from a position (bit 0) or a matrix
// (bit 1), optionally from a source point (bit 2) or the translation of a source matrix
// (bit 3).
struct S_GENERATOR_BURST {
  std::uint32_t count = 0;
  std::uint32_t flags = 0;
  const float* transform = nullptr;  // 4 floats (bit 1 clear) or 16 (bit 1 set)
  const float* source = nullptr;     // 4 floats (bit 2) or 16 (bit 3)
};
inline constexpr std::uint32_t kBurstPosition = 1u << 0;
inline constexpr std::uint32_t kBurstMatrix = 1u << 1;
inline constexpr std::uint32_t kBurstSourcePoint = 1u << 2;
inline constexpr std::uint32_t kBurstSourceMatrix = 1u << 3;

// Message 6's value type that fixes the frame number.
inline constexpr std::uint32_t kGeneratorFrameValueType = 16;

class CParticleGenerator {
 public:
  CParticleGenerator(S_PARTICLE_GENERATOR* record, CExprContext& expr)
      : record_(record), expr_(&expr) {}

  // Spawns one particle into the target element with the birth context of this emission.
  static void SpawnIntoTarget(void* user, CParticleGenerator& generator, S_PARTICLE_ELEMENT* target,
                              const float matrix[16], const Float4& position,
                              const ParticleEmitterContext* emitter);

  S_PARTICLE_GENERATOR& Record() { return *record_; }
  const S_PARTICLE_GENERATOR& Record() const { return *record_; }
  CExprContext& Expr() const { return *expr_; }
  S_PARTICLE_ELEMENT* Target() const;
  void SetSpawn(GeneratorSpawnFunction spawn, void* user) {
    spawn_ = spawn;
    spawnUser_ = user;
  }
  // The data block of the emission in progress (empty outside one).
  S_EFFECT_BLOCK Data() const { return data_; }
  const S_EMISSION_SHAPE* VelocityShape() const;

  // Low byte 1 resets, 5 bursts (argument: an S_GENERATOR_BURST), 6 with a value of type 16
  // (argument: an S_EFFECT_MESSAGE) fixes the frame number at the value read as an integer;
  // any other code answers (low byte - 6) and does nothing.
  std::int32_t HandleMessage(std::uint32_t code, void* argument);
  void Reset();
  void EmitBurst(const S_GENERATOR_BURST& burst);
  void EmitFromSource(const float baseMatrix[16], const Float4& source,
                      const ParticleEmitterContext& emitter);
  void EmitFromSourceMatrix(const float baseMatrix[16], const float sourceMatrix[16],
                            const ParticleEmitterContext& emitter);
  // One emission: the count expression's number of particles from the base matrix.
  void Emit(const float baseMatrix[16], const Float4& position, const Float4& inheritedVelocity,
            const ParticleEmitterContext& emitter);

  // The parameter evaluators (slot programs over the emission's data block).
  float EvaluateScalar(EGeneratorScalar slot) const;
  Float4 EvaluateVelocity(const float birthMatrix[16]) const;
  void EvaluateRotation(float out[16]) const;
  Float4 EvaluateAngularVelocity() const;
  std::int32_t PickFrameNumber() const;
  std::int32_t PickRandomInteger() const;

 private:
  const std::uint32_t* NodeProgram(int linkOffset) const;
  ParticleGeneratorEmission EmissionView() const;

  S_PARTICLE_GENERATOR* record_;
  CExprContext* expr_;
  GeneratorSpawnFunction spawn_ = SpawnIntoTarget;
  void* spawnUser_ = nullptr;
  S_EFFECT_BLOCK data_{};
  const ParticleEmitterContext* emitter_ = nullptr;
  const S_EMISSION_SHAPE* velocityOverride_ = nullptr;
};

// One draw of the effect random generator: state = state x 69069 + 1, the new state's high
// 16 bits.
std::uint32_t DrawRandom16();

// The emitter's velocity at point v: v times the motion matrix of its tracker.
Float4 TransformByEmitterMotion(const S_TRANSFORM_TRACKER& tracker, const Float4& v);

// Load check of a generator record: its size, every expression node a verified program of its
// group, every shape a verified shape, the texture reference inside the block, the target
// element link inside the block. The slots the birth operations need are checked with the
// birth list.
bool VerifyParticleGeneratorRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                                   std::uint32_t dataBytes);

}  // namespace obgl
