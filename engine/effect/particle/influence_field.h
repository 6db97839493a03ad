// Particle influence fields: a point (or an effect value) turned into a weight, normally
// 0..1, through a shape that yields a distance (sphere, axis, plane, value) and a falloff
// that turns the distance into the weight; combiners (product, largest, smallest, average)
// join fields into trees through self-relative links. Records live in the effect data; the
// weighted force fields that own them prepare, update, evaluate and release them.
#pragma once

#include <array>
#include <cstdint>

#include "engine/effect/particle/effect_block.h"
#include "engine/effect/particle/expression_machine.h"
#include "engine/math/matrix_builders.h"

namespace obgl {

// The three words every influence and falloff record starts with. `prepared` stands where
// the records keep their operations: 0 until prepared, 1 while prepared (the operations
// themselves come from the kind's row).
struct S_PARTICLE_RECORD_HEAD {
  int32_t header;
  int32_t kind;
  uint32_t prepared;
};

struct S_PARTICLE_FALLOFF {
  S_PARTICLE_RECORD_HEAD head;  // kind 0..5
  int32_t begun;
  float radius;  // R (kinds 0..4); kind 5 holds an expression program here instead
  float width;   // W
};
inline constexpr uint32_t kFalloffProgramOffset = 16;

enum class EInfluenceKind : int32_t {
  Product,
  Largest,
  Smallest,
  Average,
  Sphere,
  Axis,
  Plane,
  Value,
};
inline constexpr int32_t kInfluenceKindCount = 8;
inline constexpr int32_t kFalloffKindCount = 6;

// Combiners: head, child count, one self-relative link per child.
struct S_INFLUENCE_COMBINER {
  S_PARTICLE_RECORD_HEAD head;
  int32_t childCount;
  int32_t children[1];
};
struct S_INFLUENCE_SPHERE {
  S_PARTICLE_RECORD_HEAD head;
  Vector4 centre;
  Vector4 baseCentre;
  int32_t sourceOffset;  // a position in the state block; 0 or negative: none
  S_PARTICLE_FALLOFF falloff;
};
// Axis and plane (the axis is the plane's normal).
struct S_INFLUENCE_AXIS {
  S_PARTICLE_RECORD_HEAD head;
  Vector4 centre;
  Vector4 axis;
  Matrix44 placement;  // row 1 the default axis, row 3 the default centre
  int32_t centreSourceOffset;
  int32_t axisSourceOffset;
  S_PARTICLE_FALLOFF falloff;
};
struct S_INFLUENCE_VALUE {
  S_PARTICLE_RECORD_HEAD head;
  float weight;     // cached
  float reference;  // compared with the state block's fifth float
  S_PARTICLE_FALLOFF falloff;
};
static_assert(sizeof(S_INFLUENCE_SPHERE) == 48 + sizeof(S_PARTICLE_FALLOFF));
static_assert(sizeof(S_INFLUENCE_AXIS) == 116 + sizeof(S_PARTICLE_FALLOFF));
static_assert(sizeof(S_INFLUENCE_VALUE) == 20 + sizeof(S_PARTICLE_FALLOFF));

// The records' operations: influence rows {Evaluate, Update, Prepare, Release} and falloff
// rows {Evaluate, OnBegin, OnEnd}, indexed by kind. Records are reached through `head`, the
// state block is the owner's record (for a force field its elapsed time is its fifth float).
struct S_PARTICLE_INFLUENCE_OPS {
  float (*evaluate)(CExprContext& context, const S_PARTICLE_RECORD_HEAD& record,
                    const Vector4& point);
  void (*update)(CExprContext& context, S_PARTICLE_RECORD_HEAD& record, S_EFFECT_BLOCK state);
  void (*prepare)(CExprContext& context, S_PARTICLE_RECORD_HEAD& record, S_EFFECT_BLOCK state);
  void (*release)(S_PARTICLE_RECORD_HEAD& record);
};
struct S_PARTICLE_FALLOFF_OPS {
  float (*evaluate)(CExprContext& context, const S_PARTICLE_FALLOFF& falloff, float distance);
  void (*onBegin)(S_PARTICLE_FALLOFF& falloff);
  void (*onEnd)(S_PARTICLE_FALLOFF& falloff);
};
extern const std::array<S_PARTICLE_INFLUENCE_OPS, kInfluenceKindCount> ParticleInfluenceOps;
extern const std::array<S_PARTICLE_FALLOFF_OPS, kFalloffKindCount> ParticleFalloffOps;

// Prepare then mark prepared (the owner's step).
void PrepareInfluence(CExprContext& context, S_PARTICLE_RECORD_HEAD& record, S_EFFECT_BLOCK state);
void UpdateInfluence(CExprContext& context, S_PARTICLE_RECORD_HEAD& record, S_EFFECT_BLOCK state);
float EvaluateInfluence(CExprContext& context, const S_PARTICLE_RECORD_HEAD& record,
                        const Vector4& point);
void ReleaseInfluence(S_PARTICLE_RECORD_HEAD& record);
void PrepareFalloff(S_PARTICLE_FALLOFF& falloff);
float EvaluateFalloff(CExprContext& context, const S_PARTICLE_FALLOFF& falloff, float distance);
// The cone-angle weight over an axis record: the falloff of the angle in degrees between
// the axis and the direction to the point. No kind's row uses it.
float EvaluateAngleFalloff(CExprContext& context, const S_INFLUENCE_AXIS& record,
                           const Vector4& point);

// Load check of the influence tree at `offset` of an effect data image: kinds inside the
// tables, child counts and links inside the image, source offsets inside a state block of
// stateBytes bytes, falloff programs verified against a one-float block, no cycles.
bool VerifyInfluence(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t stateBytes);

}  // namespace obgl
