/*
 * One emission call turns the count expression into a whole number of particles and hands each one
 * to the target's emit callback with its own matrix and position. The generator view carries the
 * shared state: velocity, data block, count and index are written before the callbacks that may
 * read them. The data block is attached only for the length of the call, so an angular velocity
 * that depends on it has to be evaluated from within emit.
 */
#include "engine/effect/particle/generator_emission.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/effect/effect_random.h"
#include "engine/effect/particle/expression_machine.h"

namespace obgl {

void EmitFromGenerator(CExprContext& context, ParticleGeneratorEmission& generator,
                       const float baseMatrix[16], const Float4& basePosition,
                       const Float4& inheritedVelocity, S_EFFECT_BLOCK data,
                       const void* emitterContext, std::int32_t flag,
                       const ParticleEmitTarget& target) {
  generator.velocity = inheritedVelocity;
  generator.data = data;
  const float c = generator.countProgram != nullptr
                      ? EvaluateExprScalar(context, generator.countProgram, data)
                      : 0.0f;
  // A count of 2.3 gives 2 particles, or 3 when the draw is below 0.3, so the average over many
  // calls follows the expression.
  const float u = EffectRand();
  const float whole = std::floor(c);
  const float count = whole + (u < c - whole ? 1.0f : 0.0f);
  // Counts beyond any pool (or not a number) emit nothing rather than loop for ever; no
  // authored generator emits more than kGeneratorMaxCount at once, and a larger count is cut
  // to it.
  const std::int32_t n = count > 0.0f && count < 1.0e6f
                             ? std::min(static_cast<std::int32_t>(count), kGeneratorMaxCount)
                             : 0;
  // Set before the loop, so that placement expressions and the callback see the final number: 5000
  // is cut to 4096, while 2000000 becomes 0.
  generator.count = n;
  for (std::int32_t i = 0; i < n; ++i) {
    generator.index = i;
    // Without a placement program the base transform is passed on as it is.
    if (generator.placementProgram == nullptr) {
      target.emit(target.element, baseMatrix, basePosition, emitterContext, flag);
      continue;
    }
    Matrix44 buffer{};
    // The result is read through the returned pointer, which need not be the local buffer.
    const Matrix44* placement =
        EvaluateExprMatrix(context, generator.placementProgram, data, &buffer);
    const float* l = &placement->m[0][0];
    // The base position is a separate argument, so the placement's translation row is turned by
    // the base matrix and added to it. The w component is then restored, because it is not part of
    // the offset.
    Float4 position = basePosition + Rotate3(MatrixRow(l, 3), baseMatrix);
    position.w = basePosition.w;
    float matrix[16];
    MultiplyMatrix(matrix, l, baseMatrix);
    target.emit(target.element, matrix, position, emitterContext, flag);
  }
  // Drops the caller's block and puts the velocity factor back to 1, so neither carries over into
  // the next emission.
  generator.data = {};
  generator.velocityFactor = 1.0f;
}

Float4 EvaluateGeneratorAngularVelocity(CExprContext& context,
                                        const ParticleGeneratorEmission& generator) {
  // Leaves before a random point is drawn; a shape without a speed program uses its points
  // unscaled.
  if (generator.angularVelocityShape == nullptr) return {};
  float point[4];
  GetRandomPoint(*generator.angularVelocityShape, point);
  const float speed =
      generator.angularSpeedProgram != nullptr
          ? EvaluateExprScalar(context, generator.angularSpeedProgram, generator.data)
          : 1.0f;
  return Float4::Load(point) * speed;
}

}  // namespace obgl
