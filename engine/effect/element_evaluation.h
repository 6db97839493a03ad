// What happens to an effect element and its particles on every update: the per-type
// particle update (age, death, modifiers, drivers, trails, sub-emitters), the group
// particle's child emitters, the per-element update with its pool shrinking, the render
// handle's continuation, the generic element messages and the routing of a group's messages,
// and the message values that change a colour channel or the texture of every live particle.
#pragma once

#include <cstdint>

#include "engine/effect/effect_draw_cmd.h"
#include "engine/effect/element_runtime.h"
#include "engine/effect/particle/particle_vector.h"

namespace obgl {

struct S_PARTICLE_ELEMENT;

// The argument of element commands 7 and 10 (12 and 13 take the render parameter message).
struct S_ELEMENT_COMMAND {
  uint32_t first;   // 7: the nested message id; 10: what to set (0 renderer, 1 A, 2 B)
  uint32_t second;  // 7: the nested count; 10: the value of parameters A and B
  void* pointer;    // 7: the nested argument; 10: the renderer
};

// Where each element type keeps a particle's age, lifetime, fade alpha byte and draw command
// (byte offsets inside the particle; a group of type 3 fades by its alpha float instead).
struct S_PARTICLE_TYPE_LAYOUT {
  int16_t age;
  int16_t lifetime;
  int16_t fadeAlpha;
  int16_t command;
};
const S_PARTICLE_TYPE_LAYOUT& ParticleTypeLayout(uint32_t type);
// The smallest particle record the type's fixed offsets fit in (age, lifetime, draw command,
// a group's transform block, motion matrix and emitter states for `childEmitters` emitters);
// loading refuses an element whose particle record is smaller.
uint32_t ParticleTypeMinimumBytes(uint32_t type, uint32_t childEmitters);

// A particle dies when its lifetime is at most its age times this (so 1.0 at 0.99999).
inline constexpr float kLifetimeSlack = 1.0000119f;

// Column 0 of the particle family (types 0, 1, 2, 4, 5, 6, 7, 9) and of the groups.
void UpdateParticle(S_PARTICLE_ELEMENT* element, uint8_t* particle, float dt);
void UpdateGroupParticle(S_PARTICLE_ELEMENT* group, uint8_t* particle, float dt);

// Child emitters of group particles: how many spawns a step gives (the carried fraction is
// updated) and the time offset of spawn i of n spread over the step.
int32_t ChildEmissionCount(uint32_t emitterFlags, float rate, float curve, float dt,
                           float sourceLevel, float* carried);
float SpreadSpawnOffset(int32_t i, int32_t n, float m, float o);
// The child emitter record (inside a group element, one per child emitter): its flags, the
// number of generators it feeds, its index among the parent particle's emitter states, the
// self-relative offsets of its shape, its generator list and its group, and the current
// parent particle.
inline constexpr uint32_t kChildEmitterFlags = 4;
inline constexpr uint32_t kChildEmitterGeneratorCount = 8;
inline constexpr uint32_t kChildEmitterIndex = 12;
inline constexpr uint32_t kChildEmitterShape = 16;
inline constexpr uint32_t kChildEmitterGenerators = 20;
inline constexpr uint32_t kChildEmitterGroup = 28;
inline constexpr uint32_t kChildEmitterRecordBytes = 36;
// Spawns for the parent particle (which the emitter names at its byte 32 meanwhile).
void EmitFromChildEmitter(uint8_t* emitter, uint8_t* parent, float dt);

// Runs column 3 with the step and the flag when the element is active, then releases at most
// one spare pool block. Live particles carry flag bit 2 from their pool (its in-use word 7),
// so column 3 steps every one of them; a particle whose bit 2 was cleared is released.
void UpdateElement(S_PARTICLE_ELEMENT* element, float dt, int32_t flag);
void ShrinkPools(S_PARTICLE_ELEMENT* element);

void UpdateRenderHandle(S_PARTICLE_ELEMENT* element, uint8_t* particle);

// Commands 0, 1, 8, 9 and 10 of the element messages; others do nothing.
int32_t HandleGenericElementMessage(S_PARTICLE_ELEMENT* element, uint32_t id, void* argument);
// A group's addressed message to its members of kinds 146, 147/149 and 148.
int32_t RouteGroupMessage(S_PARTICLE_ELEMENT* group, uint32_t id, void* argument, int32_t count);

// The draw command template an element's default colour and texture live in (per type).
S_EFFECT_DRAW_CMD* ElementCommandTemplate(S_PARTICLE_ELEMENT* element);
// One colour channel of every live particle changed from a to b, and the texture id shift.
void SetParticleColourChannel(S_PARTICLE_ELEMENT* element, EffectChannel channel, uint32_t a,
                              uint32_t b);
void ShiftParticleTexture(S_PARTICLE_ELEMENT* element, int32_t delta);

// Parameter elements (types 10 and 11), column 2: every modifier reset and re-applied.
void ResetParameterElement(S_PARTICLE_ELEMENT* element);

// Helpers of the strip and colour code.
uint32_t LerpColour(uint32_t a, uint32_t b, float t);
Float4 ProjectOntoPlane(Float4 p, Float4 n);
Float4 SubtractScaled(Float4 p, Float4 v, float s);

// Strip orientation: a node's two edge vectors.
struct S_STRIP_STATE {
  Float4 fixedSide;
  Float4 side;
  Float4 previousSide;
  Float4 eye;
  const Float4* nodes = nullptr;  // node positions (x, y, z, w)
  const Float4* directions = nullptr;
  int32_t count = 0;
  int32_t cursor = 0;
  bool first = true;
};
void OrientStripNode(uint32_t mode, S_STRIP_STATE& state, Float4* edge0, Float4* edge1);

}  // namespace obgl
