// The emission step of a particle generator: how many particles one emission call makes
// (the whole part of the count expression, plus one with the fractional part's chance) and
// where each is placed (the placement expression's matrix over the base transform). The
// generator's record and commands are the generator's own; emission reads them through this
// view and hands each particle to the generator's target element.
#pragma once

#include <cstdint>

#include "engine/effect/particle/effect_block.h"
#include "engine/effect/particle/emission_shape.h"
#include "engine/effect/particle/particle_vector.h"

namespace obgl {

// The most particles one generator emission births.
inline constexpr std::int32_t kGeneratorMaxCount = 4096;

class CExprContext;

struct ParticleGeneratorEmission {
  // Programs at their code words: count (scalar), placement (matrix; null for none) and
  // angular speed (scalar), and the shape angular velocities are drawn from.
  const std::uint32_t* countProgram = nullptr;
  const std::uint32_t* placementProgram = nullptr;
  const std::uint32_t* angularSpeedProgram = nullptr;
  const S_EMISSION_SHAPE* angularVelocityShape = nullptr;
  // The state the generator keeps while it emits (its expressions read it).
  Float4 velocity;
  S_EFFECT_BLOCK data{};
  std::int32_t count = 0;
  std::int32_t index = 0;
  float velocityFactor = 1.0f;
};

// Emits one particle through the generator's target element.
struct ParticleEmitTarget {
  void (*emit)(void* element, const float matrix[16], const Float4& position,
               const void* emitterContext, std::int32_t flag) = nullptr;
  void* element = nullptr;
};

void EmitFromGenerator(CExprContext& context, ParticleGeneratorEmission& generator,
                       const float baseMatrix[16], const Float4& basePosition,
                       const Float4& inheritedVelocity, S_EFFECT_BLOCK data,
                       const void* emitterContext, std::int32_t flag,
                       const ParticleEmitTarget& target);

// A random point of the angular-velocity shape, all four components times the angular speed
// evaluated over the current data block.
Float4 EvaluateGeneratorAngularVelocity(CExprContext& context,
                                        const ParticleGeneratorEmission& generator);

}  // namespace obgl
