// The particle classes' operations that the element code reaches through the element
// runtime. An element's custom update object (element byte 516; a group's byte 512) is the
// root of its motion graph: the element applies it to every live particle each step, after
// the modifiers, unless the particle suppresses it. The type drivers of the sprite and mesh
// types are the frame animation controller at element byte 512: it advances the particle's
// frame state and writes the frame's rectangle into the draw command. Both are checked when
// their block is loaded, and the graph is bound before the element first runs.
#pragma once

#include <cstdint>

#include "engine/effect/particle/effect_block.h"
#include "engine/effect/particle/particle_attributes.h"

namespace obgl {

struct S_PARTICLE_ELEMENT;
struct EffectElementRuntime;

// The element's root mover (null when it links none or its type keeps no particles).
void* ElementRootMover(S_PARTICLE_ELEMENT* element);
// The element read as the motion code reads it, for a particle of the element's pool block
// that holds `particle` (the pool start serves the particle's pool index).
ParticleElementView ParticleElementViewOf(S_PARTICLE_ELEMENT* element, const uint8_t* particle);

// Load check of the element at `elementOffset`: a linked root mover is a sound graph over the
// element's particle records with every attribute it reads or writes present, and a sprite
// or mesh element's frame animation controller is a sound record.
bool VerifyElementMotion(const S_EFFECT_BLOCK& image, uint32_t elementOffset);
// Binds the element's root mover (and everything it reaches) to the motion tables.
void BindElementMotion(S_PARTICLE_ELEMENT* element);

// Installs the root mover as the custom update and the frame animation as the type drivers.
void InstallParticleMotionOperations(EffectElementRuntime& runtime);

}  // namespace obgl
