// The element operation table: one row of 29 operations per element type, the record first
// in every call, so that a caller runs ElementOpTable[type].column(element, ...) without the
// records being objects with virtual functions. Many cells share one function; the rows
// encode three families: particle elements, group elements and parameter elements. Beside it,
// the particle family's roles that no column names (simulate, refresh, kill, ...) form a
// second per-type row.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/effect/particle_element.h"

namespace obgl {

struct ParticlePoolBlock;
class IEffectEngine;
class IParticleRenderer;

// Columns in table order; the number is the column of the design's table.
struct S_ELEMENT_OPS {
  void (*updateParticle)(S_PARTICLE_ELEMENT*, uint8_t* particle, float dt);                   // 0
  int32_t (*handleMessage)(S_PARTICLE_ELEMENT*, uint32_t id, void* argument, int32_t count);  // 1
  void (*reset)(S_PARTICLE_ELEMENT*);                                                         // 2
  void (*stop)(S_PARTICLE_ELEMENT*, float dt, int32_t alsoSubEmitters);                       // 3
  void (*submit)(S_PARTICLE_ELEMENT*, IEffectEngine* target, const void* view);               // 4
  void (*releaseOrphans)(S_PARTICLE_ELEMENT*);                                                // 5
  void (*refreshRenderFlag)(S_PARTICLE_ELEMENT*);                                             // 6
  void (*collect)(S_PARTICLE_ELEMENT*, void* target);                                         // 7
  void (*markParticle)(S_PARTICLE_ELEMENT*, uint8_t* particle);                               // 8
  bool (*hasLiveParticles)(S_PARTICLE_ELEMENT*);                                              // 9
  int32_t (*verticesPerParticle)(S_PARTICLE_ELEMENT*);                                        // 10
  uint8_t* (*renderStateOf)(S_PARTICLE_ELEMENT*, uint8_t* particleTemplate);                  // 11
  void* (*getSubEmitters)(S_PARTICLE_ELEMENT*);                                               // 12
  void* (*getAttachment)(S_PARTICLE_ELEMENT*);                                                // 13
  int32_t (*getAttachmentId)(S_PARTICLE_ELEMENT*);                                            // 14
  bool (*allocatePool)(S_PARTICLE_ELEMENT*, IMemoryAllocator* allocator);                     // 15
  void (*freePool)(S_PARTICLE_ELEMENT*, IMemoryAllocator* allocator);                         // 16
  void (*attachRenderCallback)(S_PARTICLE_ELEMENT*, ParticlePoolBlock* pool);                 // 17
  void (*resetSubEmitters)(S_PARTICLE_ELEMENT*, float dt);                                    // 18
  void (*setMeshContainer)(S_PARTICLE_ELEMENT*, void* container);                             // 19
  void (*clearRuntime)(S_PARTICLE_ELEMENT*);                                                  // 20
  void (*setRenderer)(S_PARTICLE_ELEMENT*, IParticleRenderer* renderer);                      // 21
  bool (*isRenderable)(S_PARTICLE_ELEMENT*);                                                  // 22
  void (*setRenderParamA)(S_PARTICLE_ELEMENT*, uint32_t value);                               // 23
  void (*setRenderParamB)(S_PARTICLE_ELEMENT*, uint32_t value);                               // 24
  bool (*queryExt25)(S_PARTICLE_ELEMENT*, void* a, void* b);                                  // 25
  bool (*queryExt26)(S_PARTICLE_ELEMENT*, void* a, void* b);                                  // 26
  void (*notifyExt27)(S_PARTICLE_ELEMENT*, void* a);                                          // 27
  void (*notifyExt28)(S_PARTICLE_ELEMENT*, void* a, void* b);                                 // 28
};
inline constexpr uint32_t kElementColumnCount = 29;
static_assert(sizeof(S_ELEMENT_OPS) == kElementColumnCount * sizeof(void*));

extern const std::array<S_ELEMENT_OPS, kElementTypeCount> ElementOpTable;

// The row of an element's type; callers verified the type when the block was loaded.
inline const S_ELEMENT_OPS& ElementOps(const S_PARTICLE_ELEMENT* element) {
  return ElementOpTable[element->type];
}

// The particle family's roles without a column.
struct S_PARTICLE_ELEMENT_ROLES {
  // One step of the element and its particles; final is 1 on the last step of a frame.
  void (*simulate)(S_PARTICLE_ELEMENT*, float dt, int32_t final);
  // One particle's refresh list.
  void (*refresh)(S_PARTICLE_ELEMENT*, uint8_t* particle);
  // Releases one particle (the reason is kept for the kill callbacks).
  void (*kill)(S_PARTICLE_ELEMENT*, uint8_t* particle, int32_t reason);
  // Whether the element has work for an effect channel's worker.
  bool (*needsWorker)(S_PARTICLE_ELEMENT*);
};

extern const std::array<S_PARTICLE_ELEMENT_ROLES, kElementTypeCount> ParticleElementRoles;

}  // namespace obgl
