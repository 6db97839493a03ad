// The particle classes' operations that the element code reaches through the element
// runtime. An element's custom update object (element byte 516; a group's byte 512) is the
// root of its motion graph: the element applies it to every live particle each step, after
// the modifiers, unless the particle suppresses it. The type drivers of the sprite and mesh
// types are the frame animation controller at element byte 512: it advances the particle's
// frame state and writes the frame's rectangle into the draw command. Both are checked when
// their block is loaded, and the graph is bound before the element first runs. A group's
// members of kind B are particle generators and those of kind D force field objects, as in
// the block's own member lists: the group resets them and routes messages 146 and 148 to them.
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
// element's particle records with every attribute it reads or writes present, a sprite or
// mesh element's frame animation controller is a sound record, and a group's members of
// kinds B and D are sound generators and force field objects.
bool VerifyElementRuntimeRecords(const S_EFFECT_BLOCK& image, uint32_t elementOffset);
// Binds the element's root mover (and everything it reaches) to the motion tables.
void BindElementMotion(S_PARTICLE_ELEMENT* element);

// Installs the root mover as the custom update, the frame animation as the type drivers, the
// resets and messages of a group's generator and force field members, and the emission of a
// group particle's child emitters through their generators.
void InstallParticleMotionOperations(EffectElementRuntime& runtime);

}  // namespace obgl
