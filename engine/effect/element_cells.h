// The cells of the element operation table that the element records answer themselves:
// messages 6, 12 and 13, resets, vertex counts and render-state slots, the sub-emitter and
// attachment lookups, the pool of the particle family, the run-time words and the render
// parameters. Pools, spawning, renderers, the group cells and evaluation live beside them.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/effect/particle_element.h"

namespace obgl {

struct ParticlePoolBlock;
class IEffectEngine;
struct S_EFFECT_MESSAGE;

// Message commands (the id's low byte) and member kinds (byte 1).
inline constexpr uint32_t kElementCommandSetValue = 6;
inline constexpr uint32_t kElementCommandRouteToMembers = 7;
inline constexpr uint32_t kElementCommandSetRenderParams = 12;
inline constexpr uint32_t kElementCommandGetRenderParams = 13;
inline constexpr uint32_t kMemberKindElement = 147;
inline constexpr uint32_t kMemberKindParticles = 149;
inline constexpr uint32_t MessageCommand(uint32_t id) { return id & 0xFFu; }
inline constexpr uint32_t MessageKind(uint32_t id) { return (id >> 8) & 0xFFu; }

// Vertex builders of the custom draws, by number in the draw builder's table.
enum class VertexBuilder : uint32_t {
  SegmentTrail = 4,
  LineTrail = 5,
  RibbonTrail = 6,
  ChainStrip = 9,
};

// Column 4: the per-type visibility test and submission, which live with the display lists;
// until one is installed, elements submit nothing.
using ElementSubmitter = void (*)(S_PARTICLE_ELEMENT* element, IEffectEngine* target,
                                  const void* view);
void SetElementSubmitter(ElementSubmitter submitter);

// The value handed to sub-emitter resets: the word at byte 12 of the record that the source
// record's word 56 names (0 when either is missing).
uint32_t ElementSourceValue(const S_PARTICLE_ELEMENT* element);

// Commands 12 and 13 (the argument an S_ELEMENT_COMMAND whose pointer is the caller's record
// R): the type's words between R and the particle template, and for every type but 9, 10 and
// 11 the 16-byte colour conversion of the type's draw command template.
int32_t ExchangeRenderParams(S_PARTICLE_ELEMENT* e, uint32_t command, void* argument);

// Command 6 addressed to the element (kind 147): values 11..16 change the colour channels,
// the colour or the texture of the type's draw command template.
void SetElementDrawValue(S_PARTICLE_ELEMENT* e, S_EFFECT_MESSAGE* value);

// Column 1.
int32_t HandleParticleElementMessage(S_PARTICLE_ELEMENT* e, uint32_t id, void* argument,
                                     int32_t count);
int32_t HandleParameterElementMessage(S_PARTICLE_ELEMENT* e, uint32_t id, void* argument,
                                      int32_t count);
// Column 2.
void ResetParticleElement(S_PARTICLE_ELEMENT* e);
void ResetCustomDrawElement(S_PARTICLE_ELEMENT* e);
// Columns 4, 6, 7, 8.
void SubmitParticleElement(S_PARTICLE_ELEMENT* e, IEffectEngine* target, const void* view);
void RefreshElementRenderFlag(S_PARTICLE_ELEMENT* e);
void CollectParticleElement(S_PARTICLE_ELEMENT* e, void* target);
// Roles of the second row: one particle's refresh list, and one step of the element.
void RefreshParticle(S_PARTICLE_ELEMENT* e, uint8_t* particle);
void SimulateElement(S_PARTICLE_ELEMENT* e, float dt, int32_t final);
void MarkElementParticle(S_PARTICLE_ELEMENT* e, uint8_t* particle);
// Column 10.
int32_t QuadVertices(S_PARTICLE_ELEMENT* e);
int32_t TwoVertices(S_PARTICLE_ELEMENT* e);
int32_t NoVertices(S_PARTICLE_ELEMENT* e);
int32_t SegmentTrailVertices(S_PARTICLE_ELEMENT* e);
int32_t LineTrailVertices(S_PARTICLE_ELEMENT* e);
// Column 11.
uint8_t* RenderStateAt48(S_PARTICLE_ELEMENT* e, uint8_t* d);
uint8_t* RenderStateAt84(S_PARTICLE_ELEMENT* e, uint8_t* d);
uint8_t* RenderStateAt132(S_PARTICLE_ELEMENT* e, uint8_t* d);
uint8_t* NoRenderState(S_PARTICLE_ELEMENT* e, uint8_t* d);
// Columns 12, 13, 14.
void* GetElementSubEmitters(S_PARTICLE_ELEMENT* e);
void* GetElementAttachment(S_PARTICLE_ELEMENT* e);
int32_t GetElementAttachmentId(S_PARTICLE_ELEMENT* e);
// Columns 16 and 17 of the custom draws (types 4, 5, 6, 9): the pool's release also drops the
// handle that the builders' datum names.
void FreeCustomDrawPool(S_PARTICLE_ELEMENT* e, IMemoryAllocator* allocator);
void AttachCustomDrawCallback(S_PARTICLE_ELEMENT* e, ParticlePoolBlock* pool);
// Columns 18, 19, 20.
void ResetElementSubEmitters(S_PARTICLE_ELEMENT* e, float dt);
void KeepMeshContainer(S_PARTICLE_ELEMENT* e, void* container);
CResource* ElementMeshContainer(const S_PARTICLE_ELEMENT* e);
void ClearMeshElementRuntime(S_PARTICLE_ELEMENT* e);
// Columns 22, 23, 24.
bool IsElementRenderable(S_PARTICLE_ELEMENT* e);
void SetElementRenderParamA(S_PARTICLE_ELEMENT* e, uint32_t value);
void SetElementRenderParamB(S_PARTICLE_ELEMENT* e, uint32_t value);

// Cells that do nothing, or answer a constant, in the table's shapes.
void NoParticleUpdate(S_PARTICLE_ELEMENT* e, uint8_t* particle, float dt);
void NoElementStep(S_PARTICLE_ELEMENT* e);
void NoElementStop(S_PARTICLE_ELEMENT* e, float dt, int32_t alsoSubEmitters);
void NoElementSubmit(S_PARTICLE_ELEMENT* e, IEffectEngine* target, const void* view);
void NoElementCollect(S_PARTICLE_ELEMENT* e, void* target);
bool NoLiveParticles(S_PARTICLE_ELEMENT* e);
void* NoElementObject(S_PARTICLE_ELEMENT* e);
int32_t NoAttachmentId(S_PARTICLE_ELEMENT* e);
bool NoPoolNeeded(S_PARTICLE_ELEMENT* e, IMemoryAllocator* allocator);
void NoRenderCallback(S_PARTICLE_ELEMENT* e, ParticlePoolBlock* pool);
void NoSubEmitterReset(S_PARTICLE_ELEMENT* e, float dt);
void NoMeshContainer(S_PARTICLE_ELEMENT* e, void* container);
bool NoElementQuery(S_PARTICLE_ELEMENT* e, void* a, void* b);
void NoElementNotify(S_PARTICLE_ELEMENT* e, void* a);
void NoElementNotify2(S_PARTICLE_ELEMENT* e, void* a, void* b);

}  // namespace obgl
