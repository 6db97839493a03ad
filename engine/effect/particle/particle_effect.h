// The particle effect: the effect kind that carries a whole particle system. It owns one
// relocatable instance block (emitters, generators, elements and force field objects, with
// the fade state) that lies directly behind the object in the same allocation, runs its
// per-frame phases in a fixed order, routes messages to its members by kind and index, and
// fades the system out on request.
#pragma once

#include <cstdint>

#include "engine/effect/effect_base.h"
#include "engine/effect/effect_reference_table.h"
#include "engine/effect/particle/emission_shape.h"
#include "engine/effect/particle/transform_tracker.h"

namespace obgl {

struct S_PARTICLE_ELEMENT;
struct S_PARTICLE_EMITTER;
struct S_PARTICLE_GENERATOR;

// Receiver kinds in byte 1 of a message id; byte 3 is the member index, 255 all of them.
inline constexpr uint32_t kMemberKindEmitter = 145;
inline constexpr uint32_t kMemberKindGenerator = 146;
inline constexpr uint32_t kMemberKindElements = 147;
inline constexpr uint32_t kMemberKindField = 148;
inline constexpr uint32_t kMemberKindParticleElements = 149;
inline constexpr uint32_t kMemberIndexAll = 255;

// Fade modes of the block (16-bit at the fade mode offset).
inline constexpr int16_t kFadeNone = 0;
inline constexpr int16_t kFadeLinear = 1;

// Below this fade level a system without live particles counts as dead.
inline constexpr float kFadeDeadLevel = 0.0011920929f;
// Below this level a running fade ends.
inline constexpr float kFadeEndLevel = 1.1920929e-5f;

// The largest block a stream may ask for when it cannot tell its own length.
inline constexpr uint32_t kMaxParticleBlockBytes = 16u * 1024u * 1024u;

// The scene nodes of the effect's owner by id, which emitter and field trackers follow.
using EffectNodeLookup = EffectHandle (*)(void* user, int32_t id);

class CParticleEffect final : public CEffect, public IEffectOwnerLinks {
 public:
  // The header at *cursor, then the block (its size word first), all before `end`. The block
  // is checked before anything of it runs. On success *cursor moves past the block.
  static CParticleEffect* CreateFromMemory(const uint8_t** cursor, const uint8_t* end,
                                           IMemoryAllocator* allocator, int32_t option,
                                           uint32_t elementOption);
  // The header, the 4-byte block size and the rest of the block from the stream; the size
  // is bounded by what the stream still holds.
  static CParticleEffect* CreateFromStream(IInputStream& stream, IMemoryAllocator* allocator,
                                           int32_t option, uint32_t elementOption);

  ~CParticleEffect() override;

  void Reset() override;
  void UpdateFixedSteps() override;
  void SetMeshContainer(CEffectMeshContainer* container) override;
  void Release() override;
  void Update(float dt) override;
  void Submit(IEffectEngine* target, const void* view) override;
  void CountParticles(int32_t* live, int32_t* capacity) override;
  int32_t HandleMessage(uint32_t id, void* argument, int32_t count) override;
  void AdvanceEmitters(float amount) override;
  // The argument is an S_GENERATOR_BURST for every generator.
  void Emit(void* valueRecord) override;
  void BeginFadeOut() override;
  void SetFadeLevel(float level) override;
  bool IsAlive() override;
  // Column 22 of every element (a group answers for its children too).
  bool HasRenderableElement() const override;
  CEffect* Clone(int32_t kind, IMemoryAllocator* allocator, uint32_t elementOption) override;

  // The effect channel's halves of one update: fade, emitter tracking and force fields on the
  // submitting thread; element simulation and emission on the worker.
  void StepFront(float dt);
  void StepBack(float dt, int32_t final);
  // Every element's broadcast (its render flag refresh).
  void Broadcast();
  // Lets every element add its extent to the two running bounds.
  void CollectBounds(void* bounds);

  // IEffectOwnerLinks: the owner's nodes (none without a lookup) and the fade level.
  EffectHandle FindNode(int32_t id) const override;
  float Level() const override;
  void SetNodeLookup(EffectNodeLookup lookup, void* user) {
    nodeLookup_ = lookup;
    nodeUser_ = user;
  }
  void SetImageResources(const EffectImageResources& images) { images_ = images; }
  // The placement its container gives it (a Matrix44, the container's world): emitters
  // attached to no node follow the effect's own matrix times it. Null leaves them alone.
  void SetMatrix(void* argument) override;
  // Where an emitter attached to nothing stands; null before any placement.
  const Matrix44* Placement() const { return placed_ ? &placement_ : nullptr; }

  // The block and its members.
  uint8_t* Block() const { return block_; }
  uint32_t BlockSize() const;
  EffectHandle Handle() const { return handle_; }
  uint32_t EmitterCount() const;
  S_PARTICLE_EMITTER* Emitter(uint32_t index) const;
  uint32_t GeneratorCount() const;
  S_PARTICLE_GENERATOR* Generator(uint32_t index) const;
  uint32_t ElementCount() const;
  S_PARTICLE_ELEMENT* Element(uint32_t index) const;
  uint32_t FieldCount() const;
  void* FieldObject(uint32_t index) const;
  bool Fading() const;
  float FadeLevel() const;

 private:
  explicit CParticleEffect(int32_t option);
  CParticleEffect(const CParticleEffect& header, uint8_t* block);

  // Allocates the object and a block of `blockSize` bytes behind it, copy-constructed from
  // `header`; null when the allocation fails.
  static CParticleEffect* Allocate(const CParticleEffect& header, IMemoryAllocator* allocator,
                                   uint32_t blockSize);
  // Checks the copied block, links the owner, resets and binds; destroys the effect and
  // returns null when the block is refused or an element does not bind.
  static CParticleEffect* Finish(CParticleEffect* effect, uint32_t elementOption);
  void Free();
  bool Bind(uint32_t elementOption);
  void Unbind();
  void ResetBlock();
  void FadeStep(float dt);
  void RunPhases(float dt);
  int32_t RouteMessage(uint32_t id, void* argument, int32_t count);

  uint8_t* block_ = nullptr;
  EffectHandle handle_ = kNoEffectHandle;
  EffectNodeLookup nodeLookup_ = nullptr;
  void* nodeUser_ = nullptr;
  EffectImageResources images_{};
  Matrix44 placement_{};
  bool placed_ = false;
};

class CEffectCollisionHandler;
class CEffectParticleManagerTable;
struct CCollisionBpPair;
struct S_CE_BNP_INPUT;
struct S_CE_BNP_OUTPUT;

// The two members of the effect system's collision handler that particle collision handling
// calls late: the contacts of a broad-phase pair, and a broad-phase query.
struct S_PARTICLE_COLLISION_CALLS {
  uint32_t (*pairContacts)(CEffectCollisionHandler* handler, CCollisionBpPair* pair,
                           CEffectParticleManagerTable* table) = nullptr;
  uint32_t (*broadphase)(CEffectCollisionHandler* handler, S_CE_BNP_INPUT* input,
                         S_CE_BNP_OUTPUT* output, CEffectParticleManagerTable* table) = nullptr;
};
// The effect system installs the calls when it is made and clears them when it goes; no
// static initialiser does it, since a static library's unreferenced objects may be left out
// of the program.
void RegisterParticleCollisionCalls(const S_PARTICLE_COLLISION_CALLS& calls);
void ClearParticleCollisionCalls();
bool ParticleCollisionCallsRegistered();

// Deferred calls: each keeps the handler and the arguments and makes the registered call
// when invoked; 0 while none is registered.
class CDeferredPairContacts {
 public:
  CDeferredPairContacts(CEffectCollisionHandler* handler, CCollisionBpPair* pair,
                        CEffectParticleManagerTable* table)
      : handler_(handler), pair_(pair), table_(table) {}
  uint32_t operator()() const;

 private:
  CEffectCollisionHandler* handler_;
  CCollisionBpPair* pair_;
  CEffectParticleManagerTable* table_;
};
class CDeferredBroadphase {
 public:
  CDeferredBroadphase(CEffectCollisionHandler* handler, S_CE_BNP_INPUT* input,
                      S_CE_BNP_OUTPUT* output, CEffectParticleManagerTable* table)
      : handler_(handler), input_(input), output_(output), table_(table) {}
  uint32_t operator()() const;

 private:
  CEffectCollisionHandler* handler_;
  S_CE_BNP_INPUT* input_;
  S_CE_BNP_OUTPUT* output_;
  CEffectParticleManagerTable* table_;
};

// Whether the block of `size` bytes at `block` is sound: the element layout, and every
// emitter, generator and force field object verified.
bool VerifyParticleEffectBlock(const uint8_t* block, uint32_t size);

}  // namespace obgl
