// The pool side of particle elements: releasing a particle, renderers and their per-particle
// handles, element initialisation, preparation and shut-down, spawning (taking a record,
// growing the pool chain, running the birth list and the first update), counting and the
// freeing of spare pool blocks; and the cells of the group rows (types 3 and 8), whose
// particles drive child elements and child emitters.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/effect/element_runtime.h"

namespace obgl {

struct S_PARTICLE_ELEMENT;
struct ParticlePoolBlock;

// Releases one particle to the block of the element's pool cursor (or the given block).
void ReleaseParticle(S_PARTICLE_ELEMENT* element, uint8_t* particle);
void ReleaseParticle(S_PARTICLE_ELEMENT* element, uint8_t* particle, ParticlePoolBlock* block);
// The kill role: the release, whatever the reason.
void KillParticle(S_PARTICLE_ELEMENT* element, uint8_t* particle, int32_t reason);

// Column 21: the element's renderer (null for none); references follow the object's count.
void SetRenderer(S_PARTICLE_ELEMENT* element, IParticleRenderer* renderer);
IParticleRenderer* ElementRenderer(const S_PARTICLE_ELEMENT* element);
void DropRenderHandles(S_PARTICLE_ELEMENT* element, bool unregister);
void AttachRenderHandle(S_PARTICLE_ELEMENT* element, uint8_t* particle);

// Run for every element of an instance block: at its creation, when pools are prepared
// (`option` is the work heap's handle) and at its end.
void InitElement(S_PARTICLE_ELEMENT* element);
bool PrepareElement(S_PARTICLE_ELEMENT* element, IMemoryAllocator* allocator, uint32_t option);
void ShutdownElement(S_PARTICLE_ELEMENT* element, IMemoryAllocator* allocator);

// A free particle record (the pool grows by the element's growth flag), or null.
uint8_t* AcquireParticle(S_PARTICLE_ELEMENT* element);
// A new particle from the emission arguments, updated once by the time offset; null when
// the pool has no room or the particle ended in that first update.
uint8_t* SpawnParticle(S_PARTICLE_ELEMENT* element, const void* arguments, float timeOffset);

struct S_PARTICLE_COUNT {
  uint32_t live = 0;
  uint32_t capacity = 0;
};
// Live particles and record capacity of every pool block, through groups recursively.
void CountParticles(S_PARTICLE_ELEMENT* element, S_PARTICLE_COUNT* count);
uint32_t CountLiveParticles(S_PARTICLE_ELEMENT* element);
// Frees the chain from the first block that is not a standalone pool to its end.
void TrimPools(S_PARTICLE_ELEMENT* element);

// Cells of the particle family.
void StopElement(S_PARTICLE_ELEMENT* element, float dt, int32_t alsoSubEmitters);
void ReleaseOrphans(S_PARTICLE_ELEMENT* element);
bool HasLiveParticles(S_PARTICLE_ELEMENT* element);
bool AllocatePool(S_PARTICLE_ELEMENT* element, IMemoryAllocator* allocator);
void FreePool(S_PARTICLE_ELEMENT* element, IMemoryAllocator* allocator);

// The group rows (types 3 and 8 alike; the cells branch on the type).
void GroupUpdateParticle(S_PARTICLE_ELEMENT* group, uint8_t* particle, float dt);
int32_t GroupHandleMessage(S_PARTICLE_ELEMENT* group, uint32_t id, void* argument, int32_t count);
void GroupReset(S_PARTICLE_ELEMENT* group);
void GroupStop(S_PARTICLE_ELEMENT* group, float dt, int32_t alsoSubEmitters);
void GroupReleaseOrphans(S_PARTICLE_ELEMENT* group);
void GroupRefreshRenderFlag(S_PARTICLE_ELEMENT* group);
void GroupCollect(S_PARTICLE_ELEMENT* group, void* target);
void GroupMarkParticle(S_PARTICLE_ELEMENT* group, uint8_t* particle);
bool GroupHasLiveParticles(S_PARTICLE_ELEMENT* group);
uint8_t* GroupRenderStateOf(S_PARTICLE_ELEMENT* group, uint8_t* particleTemplate);
void* GroupGetSubEmitters(S_PARTICLE_ELEMENT* group);
void* GroupGetAttachment(S_PARTICLE_ELEMENT* group);
int32_t GroupGetAttachmentId(S_PARTICLE_ELEMENT* group);
bool GroupAllocatePool(S_PARTICLE_ELEMENT* group, IMemoryAllocator* allocator);
void GroupFreePool(S_PARTICLE_ELEMENT* group, IMemoryAllocator* allocator);
void GroupResetSubEmitters(S_PARTICLE_ELEMENT* group, float dt);
void GroupSetMeshContainer(S_PARTICLE_ELEMENT* group, void* container);
void GroupClearRuntime(S_PARTICLE_ELEMENT* group);
void GroupSetRenderer(S_PARTICLE_ELEMENT* group, IParticleRenderer* renderer);
bool GroupIsRenderable(S_PARTICLE_ELEMENT* group);
void GroupSetRenderParamA(S_PARTICLE_ELEMENT* group, uint32_t value);
void GroupSetRenderParamB(S_PARTICLE_ELEMENT* group, uint32_t value);

// A group's child element i (null outside its count).
S_PARTICLE_ELEMENT* GroupChild(S_PARTICLE_ELEMENT* group, int32_t i);
// The mode word of a collect target (its first word): 2 while a group collects its children.
inline constexpr int32_t kCollectChildren = 2;

}  // namespace obgl
