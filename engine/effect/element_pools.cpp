/*
 * Manages the life of an element's particles: pools are made, grown, trimmed and freed, and
 * records are acquired, spawned and released. A spawn takes a free record from the pool chain,
 * runs the init hook and then the type's update, while a release drops the record's outside
 * references before it goes back to its block. The pool cursor remembers the block of the latest
 * acquisition, and the runtime hooks and handle registry are shared by all elements. The group
 * functions apply the same operations to the group's own particles and pass them on to its child
 * elements, largely through the operation table. Owner links tie child particles to the group
 * particle that spawned them, so releasing a group particle is followed by a sweep for orphans
 * among the children.
 */
#include "engine/effect/element_pools.h"

#include <cstring>

#include "engine/effect/effect_curves.h"
#include "engine/effect/effect_message.h"
#include "engine/effect/effect_random.h"
#include "engine/effect/element_cells.h"
#include "engine/effect/element_evaluation.h"
#include "engine/effect/element_op_table.h"
#include "engine/effect/element_walk.h"
#include "engine/effect/particle/particle_vector.h"
#include "engine/effect/particle/property_animator.h"

namespace obgl {

namespace {

CEffectRuntimeHandles& Handles() { return CEffectRuntimeHandles::Instance(); }

// The group particle's own transform block: its owner link for the children it spawned.
uint32_t GroupBlockOffset(const S_PARTICLE_ELEMENT* group) {
  // The two group types keep this block at different offsets in the particle record. The same
  // offset is used on the element's template when a group is reset.
  return TypeOf(group) == ElementType::OwnParticleGroup ? kTemplateGroupTransformType8
                                                        : kTemplateGroupTransformType3;
}
uint16_t& LinkState(uint8_t* block) { return RecordField<uint16_t>(block, kTransformBlockState); }

// The attachment record (column 13) of the element's family.
void* Attachment(S_PARTICLE_ELEMENT* e) {
  return RelativeTarget(e, IsGroupElement(e) ? kGroupAttachment : kParticleAttachment);
}

// The owner link a spawned particle counts a reference on, or null.
uint8_t* OwnerLinkOf(S_PARTICLE_ELEMENT* e, uint8_t* particle) {
  // A negative field offset means this element's records lack the field. Null is therefore
  // returned both for that case and for a handle that no longer resolves, and callers that must
  // tell them apart test the offset first, as ReleaseOrphans does.
  const int32_t at = FieldOffset(e, kFieldOwnerReference);
  if (at < 0) return nullptr;
  return Handles().Find<uint8_t>(RecordField<EffectHandle>(particle, at),
                                 EffectRuntimeKind::OwnerLink);
}

// Zero in the field means no handle, so a second drop does nothing. The renderer forgets the
// handle before it is freed, which keeps it from holding a number that may be given out again.
void DropHandle(S_PARTICLE_ELEMENT* e, uint8_t* particle, IParticleRenderer* renderer) {
  const int32_t at = FieldOffset(e, kFieldRenderHandle);
  if (at < 0) return;
  uint32_t& handle = RecordField<uint32_t>(particle, at);
  if (handle == 0) return;
  renderer->RemoveHandle(handle);
  EffectElementRuntime& rt = ElementRuntime();
  if (rt.handles != nullptr) rt.handles->Free(handle);
  handle = 0;
}

// A type 8 group particle keeps a Particle handle from its birth to its release: the chain
// particles it spawns name it by that handle for as long as they draw.
bool KeepsParticleHandle(const S_PARTICLE_ELEMENT* e) {
  return TypeOf(e) == ElementType::OwnParticleGroup;
}
void AddParticleHandle(S_PARTICLE_ELEMENT* e, uint8_t* particle) {
  if (!KeepsParticleHandle(e)) return;
  // A record reused without a release still names its earlier life: that one ends here.
  Handles().Remove(Handles().HandleOf(particle, EffectRuntimeKind::Particle),
                   EffectRuntimeKind::Particle);
  Handles().Add(particle, EffectRuntimeKind::Particle);
}
void DropParticleHandle(S_PARTICLE_ELEMENT* e, uint8_t* particle) {
  if (!KeepsParticleHandle(e)) return;
  Handles().Remove(Handles().HandleOf(particle, EffectRuntimeKind::Particle),
                   EffectRuntimeKind::Particle);
}
// Before pool blocks are reset or freed with their particles still live.
void DropParticleHandles(S_PARTICLE_ELEMENT* e, ParticlePoolBlock* from) {
  // Has to run while the live lists are intact, since the lists are the way to find the particles
  // whose handles must go.
  if (!KeepsParticleHandle(e)) return;
  for (ParticlePoolBlock* b = from; b != nullptr; b = NextPool(b)) {
    uint32_t left = b->itemCount;  // as ForEachLiveParticle: the list may close a cycle
    for (uint8_t* p = FirstLive(b); p != nullptr && left > 0; p = NextLive(b, p), --left) {
      DropParticleHandle(e, p);
    }
  }
}

uint32_t PoolFactor(const S_PARTICLE_ELEMENT* e) { return e->poolFactorA * e->poolFactorB; }
bool Grows(const S_PARTICLE_ELEMENT* e) {
  return (e->flags & (kElementGrowthA | kElementGrowthB)) != 0;
}

// An element's chain grows to at most this many pools: every birth walks the chain for a free
// item, and pools of a particle or two each (a damaged pool factor) would make each birth of
// a full element walk thousands.
constexpr uint32_t kMaxElementPools = 64;

// The chain's last pool, and in *count the pools of the chain.
ParticlePoolBlock* LastPool(ParticlePoolBlock* first, uint32_t* count) {
  // The count includes the first block, so a chain of one gives 1. A null start gives null and 0.
  ParticlePoolBlock* last = first;
  *count = 0;
  for (ParticlePoolBlock* b = first; b != nullptr; b = NextPool(b)) {
    last = b;
    ++*count;
  }
  return last;
}

// A block of the work heap that holds `bytes` behind the 32-byte pool header, taken under
// the heap's lock unless the heap is a standalone pool.
ParticlePoolBlock* AllocateHeapBlock(S_EFFECT_BLOCK_NODE* heap, uint64_t bytes) {
  // The header is added to the payload before the order is chosen: 16 records of 100 bytes need
  // 1600 + 32 = 1632 bytes. Order 0 is treated as a size that cannot be served.
  const uint32_t order = BlockOrderFor(bytes + kPoolItemsOffset);
  if (order == 0) return nullptr;
  S_EFFECT_BLOCK_NODE* root = BlockRoot(heap);
  if (FreesWithHeap(root)) return reinterpret_cast<ParticlePoolBlock*>(AllocateBlock(root, order));
  CHeapLock lock(root);
  return reinterpret_cast<ParticlePoolBlock*>(AllocateBlock(root, order));
}

// A heap block laid out for the element: as many records as its head holds when the pool
// grows, else exactly A x B.
ParticlePoolBlock* NewHeapPool(S_PARTICLE_ELEMENT* e) {
  // The heap is looked up by the handle stored in the element, so PrepareElement or the parent
  // group must have set it before. An unresolved heap or a record size of zero ends in null.
  S_EFFECT_BLOCK_NODE* heap = FindWorkHeap(e->particleHeap);
  const uint32_t size = ElementParticleBytes(e);
  if (heap == nullptr || size == 0) return nullptr;
  // Widened to 64 bits before multiplying; in 32 bits, 65536 records of 65536 bytes would wrap to
  // 0 and a far too small block would be requested.
  ParticlePoolBlock* pool = AllocateHeapBlock(heap, static_cast<uint64_t>(size) * PoolFactor(e));
  if (pool == nullptr) return nullptr;
  const bool ok = Grows(e) ? InitPoolInBlock(pool, e) : InitPool(pool, e, PoolFactor(e), size);
  // The block is already taken from the heap here, so a failed layout has to hand it back before
  // returning null.
  if (!ok) {
    FreeBlock(&pool->node);
    return nullptr;
  }
  return pool;
}

// The hook is optional and so is the object; callers can pass an unresolved relative target
// without testing it.
void ResetSubObject(ElementSubObject kind, void* object, uint32_t value) {
  EffectElementRuntime& rt = ElementRuntime();
  if (object != nullptr && rt.resetSubObject != nullptr) {
    rt.resetSubObject(kind, object, value, rt.context);
  }
}

}  // namespace

IParticleRenderer* ElementRenderer(const S_PARTICLE_ELEMENT* e) {
  return Handles().Find<IParticleRenderer>(e->renderer, EffectRuntimeKind::Renderer);
}

// Relies on the cursor standing on the particle's own block, as it does right after
// AcquireParticle. Code that walks several blocks must use the overload that takes the block. With
// a null cursor the references are dropped but the record is not returned to a pool.
void ReleaseParticle(S_PARTICLE_ELEMENT* e, uint8_t* particle) {
  ReleaseParticle(e, particle, PoolCursor(e));
}

// The owner link, the render handle and the particle handle are all found through the record, so
// FreeItem comes last. A null block skips only that final step.
void ReleaseParticle(S_PARTICLE_ELEMENT* e, uint8_t* particle, ParticlePoolBlock* block) {
  if (uint8_t* owner = OwnerLinkOf(e, particle)) {
    --RecordField<int32_t>(owner, kTransformBlockReferences);
  }
  if (IParticleRenderer* renderer = ElementRenderer(e)) DropHandle(e, particle, renderer);
  DropParticleHandle(e, particle);
  if (block != nullptr) FreeItem(block, particle);
}

void KillParticle(S_PARTICLE_ELEMENT* e, uint8_t* particle, int32_t) {
  ReleaseParticle(e, particle);
}

// Needs the handle table, a resolvable renderer and a registered element; a key of -1 stands for
// not registered, and in that case nothing happens. With unregister false the key survives, which
// lets InitElement drop the handles of old particles and go on with the same registration.
void DropRenderHandles(S_PARTICLE_ELEMENT* e, bool unregister) {
  EffectElementRuntime& rt = ElementRuntime();
  IParticleRenderer* renderer = ElementRenderer(e);
  if (rt.handles == nullptr || renderer == nullptr || e->managerKey == -1) return;
  ForEachLiveParticle(e, [&](uint8_t* p, ParticlePoolBlock*) { DropHandle(e, p, renderer); });
  if (unregister) {
    if (rt.unregisterElement != nullptr) rt.unregisterElement(e->managerKey, rt.context);
    e->managerKey = -1;
  }
}

void SetRenderer(S_PARTICLE_ELEMENT* e, IParticleRenderer* renderer) {
  // Must run while the old renderer is still the element's renderer, because the handles are
  // removed from the one that ElementRenderer finds.
  DropRenderHandles(e, true);
  // The new reference first, so that setting the same renderer keeps it alive.
  if (renderer != nullptr) renderer->AddRef();
  if (IParticleRenderer* old = ElementRenderer(e)) {
    Handles().Remove(e->renderer, EffectRuntimeKind::Renderer);
    old->Release();
  }
  // A null renderer stores the empty handle, after which ElementRenderer finds nothing for this
  // element.
  e->renderer =
      renderer != nullptr ? Handles().Add(renderer, EffectRuntimeKind::Renderer) : kNoEffectHandle;
  EffectElementRuntime& rt = ElementRuntime();
  // Registration needs a renderer, an attachment and the hook. The key it gives is later copied
  // into the flags of particles that get a render handle.
  if (renderer != nullptr && Attachment(e) != nullptr && rt.registerElement != nullptr) {
    e->managerKey = rt.registerElement(e, rt.context);
  }
}

// Creates a handle when the particle has none, and in either case ends by updating it. A record
// whose handle is already set therefore skips creation, so calling this again does not register it
// twice.
void AttachRenderHandle(S_PARTICLE_ELEMENT* e, uint8_t* particle) {
  IParticleRenderer* renderer = ElementRenderer(e);
  const int32_t at = FieldOffset(e, kFieldRenderHandle);
  if (renderer == nullptr || at < 0) return;
  EffectElementRuntime& rt = ElementRuntime();
  uint32_t& handle = RecordField<uint32_t>(particle, at);
  if (handle == 0 && rt.handles != nullptr) {
    const void* attachment = Attachment(e);
    uint16_t& flags = ParticleFlags(particle);
    // Keeps the low byte of the flags and puts the low byte of the manager key in the high byte:
    // flags 0x4567 with key 0x123 become 0x2367. Only eight bits of the key fit.
    flags = static_cast<uint16_t>((flags & 0xFFu) |
                                  ((static_cast<uint32_t>(e->managerKey) & 0xFFu) << 8));
    handle = rt.handles->Create(e->renderParamA, e->renderParamB, particle);
    if (attachment != nullptr) {
      // Copies words from the attachment record into the particle, starting at byte 8 for the
      // first entry and 4 bytes further for each step in the field index. Entries the record
      // layout lacks are skipped.
      for (const int entry : {kFieldAttachWordC, kFieldAttachWordD}) {
        const int32_t field = FieldOffset(e, entry);
        if (field >= 0) {
          RecordField<uint32_t>(particle, field) =
              RecordU32(attachment, 8 + 4 * (entry - kFieldAttachWordC));
        }
      }
    }
    // A zero from Create means no handle was made, so the renderer is not told of it and a later
    // call can try again.
    if (handle != 0) renderer->AddHandle(handle);
  }
  UpdateRenderHandle(e, particle);
}

// Brings the element back to its start state. Render and particle handles go first, because
// ResetPools empties the lists they are found through. Registration with the manager is kept.
void InitElement(S_PARTICLE_ELEMENT* e) {
  DropRenderHandles(e, false);
  if (ParticlePoolBlock* first = FirstPoolBlock(e)) {
    DropParticleHandles(e, first);
    ResetPools(first, ElementParticleBytes(e));
    ParticlePoolBlock* kept = nullptr;
    for (ParticlePoolBlock* b = first; b != nullptr;) {
      // The link is read before the block is unlinked and freed, as it cannot be read afterwards.
      ParticlePoolBlock* next = NextPool(b);
      if (PoolIsFixed(b)) {
        // Fixed blocks stay and the first of them becomes the head of the chain; the others are
        // freed. With no fixed block the head becomes null, and the next AcquireParticle makes a
        // new heap pool.
        if (kept == nullptr) kept = b;
      } else {
        UnlinkPool(b);
        FreeBlock(&b->node);
      }
      b = next;
    }
    SetFirstPoolBlock(e, kept);
  }
  SetPoolCursor(e, nullptr);
  e->runtime376 = 0;
  // Runs after the pools are settled. For a group this cell calls InitElement on the children, so
  // a whole tree is reset from its top element.
  ElementOps(e).reset(e);
  // Set last; GroupRefreshRenderFlag does nothing until this flag is present.
  e->flags |= kElementInitialised;
}

// The heap handle is stored before the pools are made because a group copies it to its children
// inside its allocatePool cell.
bool PrepareElement(S_PARTICLE_ELEMENT* e, IMemoryAllocator* allocator, uint32_t option) {
  e->particleHeap = option;
  return ElementOps(e).allocatePool(e, allocator);
}

// Render handles are dropped while the particles still exist, and the heap handle is cleared after
// the pools that may come from that heap are gone.
void ShutdownElement(S_PARTICLE_ELEMENT* e, IMemoryAllocator* allocator) {
  DropRenderHandles(e, true);
  ElementOps(e).freePool(e, allocator);
  e->particleHeap = kNoEffectHandle;
}

// True means there is nothing left to do, not that a pool exists: an element with a pool, a zero
// pool factor or the no-pool flag succeeds at once. False is returned only when creating the pool
// fails.
bool AllocatePool(S_PARTICLE_ELEMENT* e, IMemoryAllocator* allocator) {
  if (FirstPoolBlock(e) != nullptr || PoolFactor(e) == 0 || (e->flags & kElementNoPool) != 0) {
    return true;
  }
  ParticlePoolBlock* pool = CreateStandalonePool(allocator, e, PoolFactor(e));
  if (pool == nullptr) return false;
  SetFirstPoolBlock(e, pool);
  return true;
}

// The allocator argument is ignored. Particle handles are removed before the memory they point to
// is freed, and both references are cleared even if there was no pool.
void FreePool(S_PARTICLE_ELEMENT* e, IMemoryAllocator*) {
  if (ParticlePoolBlock* first = FirstPoolBlock(e)) {
    DropParticleHandles(e, first);
    FreePools(first);
  }
  SetFirstPoolBlock(e, nullptr);
  SetPoolCursor(e, nullptr);
}

// Tries the existing chain first and adds a block only if the chain is full and the element may
// grow. Null means no record could be had, and the cursor is then left as it was.
uint8_t* AcquireParticle(S_PARTICLE_ELEMENT* e) {
  ParticlePoolBlock* first = FirstPoolBlock(e);
  if (first == nullptr) {
    first = NewHeapPool(e);
    if (first == nullptr) return nullptr;
    SetFirstPoolBlock(e, first);
  }
  ParticlePoolBlock* from = nullptr;
  uint8_t* item = AllocateItem(first, &from);
  // An element without a growth flag stops at its present capacity, so a full chain makes the
  // birth fail.
  if (item == nullptr && Grows(e)) {
    uint32_t pools = 0;
    ParticlePoolBlock* last = LastPool(first, &pools);
    if (pools >= kMaxElementPools) return nullptr;
    // One growth flag takes the new block from the work heap; otherwise it is a standalone pool
    // made with the allocator of the first block.
    ParticlePoolBlock* pool =
        (e->flags & kElementGrowthB) != 0
            ? NewHeapPool(e)
            : CreateStandalonePool(HeapHeader(&first->node)->allocator, e, PoolFactor(e));
    if (pool == nullptr) return nullptr;
    LinkPoolAfter(pool, last);
    item = AllocateItem(pool, &from);
  }
  if (item != nullptr) {
    // The record may come from a block anywhere in the chain. Recording it lets a release without
    // a block argument, such as KillParticle during the first update, return the record to the
    // right one.
    SetPoolCursor(e, from);
    AddParticleHandle(e, item);
  }
  return item;
}

// Returns null when no record is free and also when the particle ends within its first update, so
// a caller must not take null to mean that nothing ran.
uint8_t* SpawnParticle(S_PARTICLE_ELEMENT* e, const void* arguments, float timeOffset) {
  uint8_t* particle = AcquireParticle(e);
  if (particle == nullptr) return nullptr;
  // Kept because the init hook gets the element and may move the cursor; it is put back before the
  // update, which can release the new particle through it.
  ParticlePoolBlock* block = PoolCursor(e);
  EffectElementRuntime& rt = ElementRuntime();
  if (rt.initParticle != nullptr) rt.initParticle(e, particle, arguments, rt.context);
  const int32_t seed = FieldOffset(e, kFieldSeed);
  // The seed is zero during the first update and gets its real value only afterwards.
  if (seed >= 0) RecordField<uint32_t>(particle, seed) = 0;
  SetPoolCursor(e, block);
  ElementOps(e).updateParticle(e, particle, timeOffset);
  // The update may have released the record. Writing the seed then would touch a record that is
  // back in the pool.
  if (!ParticleInUse(particle)) return nullptr;
  if (seed >= 0) {
    const auto* start = reinterpret_cast<const uint8_t*>(FirstPoolBlock(e)) + kPoolItemsOffset;
    // The seed follows from the record's distance to the first record: with 200-byte records, one
    // 600 bytes on has k = 3. The mask repeats the sequence every 256 records, so k = 259 also
    // gives 3.
    const int64_t k = (particle - start) / static_cast<int64_t>(ElementParticleBytes(e));
    RecordField<uint32_t>(particle, seed) = EffectPermutation(static_cast<int32_t>(k & 255));
  }
  return particle;
}

// Adds to the totals without clearing them, which is what lets the recursion sum a group and its
// children into one count. The caller supplies the starting values.
void CountParticles(S_PARTICLE_ELEMENT* e, S_PARTICLE_COUNT* count) {
  for (ParticlePoolBlock* b = FirstPoolBlock(e); b != nullptr; b = NextPool(b)) {
    count->live += PoolUsed(b);
    count->capacity += PoolCapacity(b);
  }
  if (!IsGroupElement(e)) return;
  for (int32_t i = 0; S_PARTICLE_ELEMENT* child = GroupChild(e, i); ++i) {
    CountParticles(child, count);
  }
}

uint32_t CountLiveParticles(S_PARTICLE_ELEMENT* e) {
  S_PARTICLE_COUNT count;
  CountParticles(e, &count);
  return count.live;
}

// Fixed blocks at the front of the chain stay; everything from the first growth block to the end
// is freed. Group children are trimmed the same way.
void TrimPools(S_PARTICLE_ELEMENT* e) {
  ParticlePoolBlock* first = FirstPoolBlock(e);
  ParticlePoolBlock* b = first;
  while (b != nullptr && PoolIsFixed(b)) b = NextPool(b);
  // When the head itself is about to be freed, the element must let go of it first or it would
  // keep a reference to released memory.
  if (b != nullptr && b == first) SetFirstPoolBlock(e, nullptr);
  DropParticleHandles(e, b);
  while (b != nullptr) {
    ParticlePoolBlock* next = NextPool(b);
    UnlinkPool(b);
    FreeBlock(&b->node);
    b = next;
  }
  // The cursor may stand on one of the freed blocks, so it is cleared; the next acquisition sets
  // it again.
  SetPoolCursor(e, nullptr);
  if (!IsGroupElement(e)) return;
  for (int32_t i = 0; S_PARTICLE_ELEMENT* child = GroupChild(e, i); ++i) TrimPools(child);
}

bool HasLiveParticles(S_PARTICLE_ELEMENT* e) {
  for (ParticlePoolBlock* b = FirstPoolBlock(e); b != nullptr; b = NextPool(b)) {
    if (PoolUsed(b) != 0) return true;
  }
  return false;
}

// Runs the sub-emitter hook if asked, then goes through the live particles: those flagged to
// finish get another update of dt, and the rest are released at once. The block from the walk is
// passed on because the cursor need not match it.
void StopElement(S_PARTICLE_ELEMENT* e, float dt, int32_t alsoSubEmitters) {
  EffectElementRuntime& rt = ElementRuntime();
  void* set = RelativeTarget(e, kParticleSubEmitters);
  if (alsoSubEmitters != 0 && set != nullptr && rt.stopSubEmitters != nullptr) {
    rt.stopSubEmitters(set, dt, rt.context);
  }
  ForEachLiveParticle(e, [&](uint8_t* p, ParticlePoolBlock* b) {
    if ((ParticleFlags(p) & kParticleFinishesOnStop) != 0) {
      ElementOps(e).updateParticle(e, p, dt);
    } else {
      ReleaseParticle(e, p, b);
    }
  });
}

void ReleaseOrphans(S_PARTICLE_ELEMENT* e) {
  // Without an owner field a particle carries no owner state, so none is an orphan.
  if (FieldOffset(e, kFieldOwnerReference) < 0) return;
  ForEachLiveParticle(e, [&](uint8_t* p, ParticlePoolBlock* b) {
    uint8_t* owner = OwnerLinkOf(e, p);
    // An owner handle that no longer resolves and an owner in a state above 1 both make an orphan.
    // ReleaseGroupParticle writes 2 for this test; states 0 and 1 keep the particle.
    if (owner == nullptr || LinkState(owner) > 1) ReleaseParticle(e, p, b);
  });
}

// The group rows.

S_PARTICLE_ELEMENT* GroupChild(S_PARTICLE_ELEMENT* group, int32_t i) {
  // The null for an index past the count is also what ends the loops over children, so they need
  // no separate count.
  if (i < 0 || i >= ElementField<int32_t>(group, kGroupChildElementCount)) return nullptr;
  return reinterpret_cast<S_PARTICLE_ELEMENT*>(ArrayMember(group, kGroupChildElementArray, i));
}

namespace {

template <typename Fn>
void ForEachChild(S_PARTICLE_ELEMENT* group, Fn&& fn) {
  for (int32_t i = 0; S_PARTICLE_ELEMENT* child = GroupChild(group, i); ++i) fn(child);
}

// Type 8 children name the spawning particle at their byte 568 while it spawns.
void SetChildSpawnParent(S_PARTICLE_ELEMENT* group, EffectHandle parent) {
  ForEachChild(group, [&](S_PARTICLE_ELEMENT* child) {
    ElementField<EffectHandle>(child, kChainSpawnParent) = parent;
  });
}

// Lets every child emitter emit for one group particle. For type 8 the children first receive the
// particle's handle and lose it again afterwards, so a birth outside this call does not find a
// stale parent.
void SpawnForParticle(S_PARTICLE_ELEMENT* group, uint8_t* particle, float dt) {
  const int32_t emitters = ElementField<int32_t>(group, kGroupChildEmitterCount);
  if (emitters <= 0) return;
  const bool chain = TypeOf(group) == ElementType::OwnParticleGroup;
  if (chain) SetChildSpawnParent(group, Handles().HandleOf(particle, EffectRuntimeKind::Particle));
  for (int32_t i = 0; i < emitters; ++i) {
    if (uint8_t* emitter = ArrayMember(group, kGroupChildEmitterArray, i)) {
      EmitFromChildEmitter(emitter, particle, dt);
    }
  }
  if (chain) SetChildSpawnParent(group, kNoEffectHandle);
}

// Whether every child emitter of the group particle has nothing left to emit.
bool EmittersExhausted(S_PARTICLE_ELEMENT* group, const uint8_t* particle) {
  // Type 8 uses the single value at byte 372. The other group type holds one value per emitter, 12
  // bytes apart from byte 336, so emitter 2 is read at 336 + 24 = 360. With no emitters the loop
  // is skipped and the particle counts as exhausted.
  if (TypeOf(group) == ElementType::OwnParticleGroup) {
    return RecordFloat(particle, 372) <= kParticleFadeEpsilon;
  }
  const int32_t emitters = ElementField<int32_t>(group, kGroupChildEmitterCount);
  for (int32_t i = 0; i < emitters; ++i) {
    if (RecordFloat(particle, 336 + 12 * i) > kParticleFadeEpsilon) return false;
  }
  return true;
}

// Whether a modifier still animates the group particle.
bool ModifiersActive(S_PARTICLE_ELEMENT* group, const uint8_t* particle) {
  // One active modifier is enough; array entries that resolve to null are passed over.
  const int32_t count = ElementField<int32_t>(group, kGroupModifierCount);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* modifier = ArrayMember(group, kGroupModifierArray, i);
    if (modifier != nullptr && IsAnimatorActive(modifier, particle)) return true;
  }
  return false;
}

void ChildrenReleaseOrphans(S_PARTICLE_ELEMENT* group) {
  ForEachChild(group, [](S_PARTICLE_ELEMENT* child) { ElementOps(child).releaseOrphans(child); });
}

// State 2 marks the transform block as gone for the children that link to it. It does not release
// them itself: callers note the release and run ChildrenReleaseOrphans once after their walk.
void ReleaseGroupParticle(S_PARTICLE_ELEMENT* group, uint8_t* p, ParticlePoolBlock* b) {
  ReleaseParticle(group, p, b);
  LinkState(p + GroupBlockOffset(group)) = 2;
}

}  // namespace

void GroupUpdateParticle(S_PARTICLE_ELEMENT* group, uint8_t* particle, float dt) {
  UpdateGroupParticle(group, particle, dt);
  // The update can release the particle, and a released one must not spawn children.
  if (!ParticleInUse(particle)) return;
  if ((ParticleFlags(particle) & kParticleRunning) != 0) SpawnForParticle(group, particle, dt);
}

int32_t GroupHandleMessage(S_PARTICLE_ELEMENT* group, uint32_t id, void* argument, int32_t) {
  // The low byte is the command and the next byte the kind: 0x9306 gives command 6 and kind 147,
  // which is the one kind that command ignores. Command 6 answers 0 in either case.
  const uint32_t command = id & 0xFFu;
  const uint32_t kind = (id >> 8) & 0xFFu;
  if (command == 6) {
    if (kind != 147 && argument != nullptr) {
      SetGroupParticleValue(group, static_cast<S_EFFECT_MESSAGE*>(argument));
    }
    return 0;
  }
  // The argument holds a whole inner command, which is unpacked and routed with its own id,
  // pointer and count. With a null argument this falls through to the generic handler.
  if (command == 7 && argument != nullptr) {
    const auto* nested = static_cast<const S_ELEMENT_COMMAND*>(argument);
    return RouteGroupMessage(group, nested->first, nested->pointer,
                             static_cast<int32_t>(nested->second));
  }
  // Type 8 exchanges its render parameters as the particle types do; type 3 leaves them to
  // the generic handler, where they change nothing.
  if ((command == 12 || command == 13) && TypeOf(group) == ElementType::OwnParticleGroup) {
    return ExchangeRenderParams(group, command, argument);
  }
  return HandleGenericElementMessage(group, id, argument);
}

// Resets the group's own parts through the hook, then its children. The pools are not touched
// here, as InitElement has dealt with them before it calls this cell.
void GroupReset(S_PARTICLE_ELEMENT* group) {
  if (uint8_t* d = ElementTemplate(group)) ResetTransformBlock(d + GroupBlockOffset(group));
  ResetSubObject(ElementSubObject::FirstSubObject, RelativeTarget(group, kGroupSubObject),
                 group->renderFlag != 0 ? 1u : 0u);
  ResetSubObject(ElementSubObject::Attachment, RelativeTarget(group, kGroupAttachment), 0);
  ResetSubObject(ElementSubObject::SubEmitterSet, RelativeTarget(group, kGroupSubEmitters),
                 ElementSourceValue(group));
  for (int32_t i = 0; i < ElementField<int32_t>(group, kGroupModifierCount); ++i) {
    ResetSubObject(ElementSubObject::Modifier, ArrayMember(group, kGroupModifierArray, i), 0);
  }
  for (int32_t i = 0; i < ElementField<int32_t>(group, kGroupChildEmitterCount); ++i) {
    if (uint8_t* emitter = ArrayMember(group, kGroupChildEmitterArray, i)) {
      // The bit is set before the reset hook runs, so the hook sees it on the emitter.
      RecordField<uint32_t>(emitter, 4) |= 0x8u;
      ResetSubObject(ElementSubObject::EmitterSource, emitter, 0);
    }
  }
  for (int32_t i = 0; i < ElementField<int32_t>(group, kGroupMemberBCount); ++i) {
    ResetSubObject(ElementSubObject::MemberB, ArrayMember(group, kGroupMemberBArray, i), 0);
  }
  for (int32_t i = 0; i < ElementField<int32_t>(group, kGroupMemberDCount); ++i) {
    ResetSubObject(ElementSubObject::MemberD, ArrayMember(group, kGroupMemberDArray, i), 0);
  }
  const bool chain = TypeOf(group) == ElementType::OwnParticleGroup;
  ForEachChild(group, [&](S_PARTICLE_ELEMENT* child) {
    if (chain) {
      // Stores the parent as a distance from the field itself: a group at 1000 and a field at 5000
      // give -4000. The link holds if the block moves as a whole, and it needs both within the
      // 32-bit range.
      uint8_t* field = ElementBytes(child) + kChainParentGroup;
      RecordField<int32_t>(field, 0) = static_cast<int32_t>(ElementBytes(group) - field);
    }
    // Follows the parent link, so the child's own reset can already use it. A child that is itself
    // a group repeats all of this for its children.
    InitElement(child);
  });
}

// The order is: release spent particles, stop sub-emitters, update or release the rest, sweep
// orphans, step the children, and spawn last. The sweep precedes the child step so that children
// of released particles are not stepped again.
void GroupStop(S_PARTICLE_ELEMENT* group, float dt, int32_t alsoSubEmitters) {
  EffectElementRuntime& rt = ElementRuntime();
  const uint8_t groupFlags = ElementField<uint8_t>(group, kGroupFlags);
  const uint32_t block = GroupBlockOffset(group);
  bool released = false;
  if ((groupFlags & kGroupReleaseExhausted) != 0) {
    ForEachLiveParticle(group, [&](uint8_t* p, ParticlePoolBlock* b) {
      // More than one reference keeps the particle: a count of 2 stays, while 1 goes on to the
      // emitter and modifier tests. The return leaves only this visit, not the walk.
      if (RecordField<int32_t>(p + block, kTransformBlockReferences) > 1) return;
      if (!EmittersExhausted(group, p) || ModifiersActive(group, p)) return;
      ReleaseGroupParticle(group, p, b);
      released = true;
    });
  }
  void* set = RelativeTarget(group, kGroupSubEmitters);
  if (alsoSubEmitters != 0 && set != nullptr && rt.stopSubEmitters != nullptr) {
    rt.stopSubEmitters(set, dt, rt.context);
  }
  ForEachLiveParticle(group, [&](uint8_t* p, ParticlePoolBlock* b) {
    if ((ParticleFlags(p) & kParticleFinishesOnStop) != 0) {
      // Calls the plain update and not GroupUpdateParticle, because that one would spawn at once;
      // here spawning waits for the final walk.
      UpdateGroupParticle(group, p, dt);
    } else {
      ReleaseGroupParticle(group, p, b);
      released = true;
    }
  });
  if (released) ChildrenReleaseOrphans(group);
  ForEachChild(group,
               [&](S_PARTICLE_ELEMENT* child) { UpdateElement(child, dt, alsoSubEmitters); });
  // Comes after the children have had their step, so particles born here are not stepped a second
  // time in the same call.
  ForEachLiveParticle(group, [&](uint8_t* p, ParticlePoolBlock*) {
    if ((ParticleFlags(p) & kParticleRunning) != 0) SpawnForParticle(group, p, dt);
  });
}

void GroupReleaseOrphans(S_PARTICLE_ELEMENT* group) {
  // Without an owner field a particle carries no owner state, so none is an orphan.
  if (FieldOffset(group, kFieldOwnerReference) < 0) return;
  bool released = false;
  ForEachLiveParticle(group, [&](uint8_t* p, ParticlePoolBlock* b) {
    uint8_t* owner = OwnerLinkOf(group, p);
    // A live owner in state 0 or 1 keeps the particle. The children are swept only if at least one
    // group particle went, since nothing else here can orphan them.
    if (owner != nullptr && LinkState(owner) <= 1) return;
    ReleaseGroupParticle(group, p, b);
    released = true;
  });
  if (released) ChildrenReleaseOrphans(group);
}

void GroupRefreshRenderFlag(S_PARTICLE_ELEMENT* group) {
  if ((group->flags & kElementInitialised) == 0) return;
  ResetSubObject(ElementSubObject::FirstSubObject, RelativeTarget(group, kGroupSubObject),
                 group->renderFlag != 0 ? 1u : 0u);
}

void GroupCollect(S_PARTICLE_ELEMENT* group, void* target) {
  auto* mode = static_cast<int32_t*>(target);
  if (mode != nullptr) *mode = kCollectChildren;
  ChildrenReleaseOrphans(group);
  if (mode != nullptr) *mode = 1;
  // Uses the particle row directly; going through the group's own row would call this function
  // again without end.
  ElementOpTable[0].collect(group, target);
}

void GroupMarkParticle(S_PARTICLE_ELEMENT*, uint8_t* particle) {
  ParticleFlags(particle) |= kParticleRunning;
}

bool GroupHasLiveParticles(S_PARTICLE_ELEMENT* group) {
  // If the source exists and its value at byte 52 is below the epsilon, the group's own particles
  // do not count as live. The children are still asked, so the answer can be true all the same.
  const void* source = RelativeTarget(group, 24);
  const bool levelled = source == nullptr || RecordFloat(source, 52) >= kParticleFadeEpsilon;
  if (levelled && HasLiveParticles(group)) return true;
  bool any = false;
  ForEachChild(group, [&](S_PARTICLE_ELEMENT* child) {
    any = any || ElementOps(child).hasLiveParticles(child);
  });
  return any;
}

uint8_t* GroupRenderStateOf(S_PARTICLE_ELEMENT* group, uint8_t* particleTemplate) {
  if (TypeOf(group) != ElementType::OwnParticleGroup || particleTemplate == nullptr) return nullptr;
  return particleTemplate + kTemplateColour;
}

void* GroupGetSubEmitters(S_PARTICLE_ELEMENT* group) {
  // Gives the address of the field inside the element, not the target it leads to, so the result
  // is not null even when no set is attached.
  return ElementBytes(group) + kGroupSubEmitters;
}

void* GroupGetAttachment(S_PARTICLE_ELEMENT* group) { return Attachment(group); }

// The id is the word at byte 4 of the attachment, and -1 stands for no attachment.
int32_t GroupGetAttachmentId(S_PARTICLE_ELEMENT* group) {
  const void* attachment = Attachment(group);
  return attachment != nullptr ? RecordI32(attachment, 4) : -1;
}

// Stops at the first child that fails and leaves the pools made so far in place, where
// GroupFreePool can release them.
bool GroupAllocatePool(S_PARTICLE_ELEMENT* group, IMemoryAllocator* allocator) {
  if (!AllocatePool(group, allocator)) return false;
  for (int32_t i = 0; S_PARTICLE_ELEMENT* child = GroupChild(group, i); ++i) {
    // Must come before the child's allocation: a nested group passes it further down, and later
    // heap growth of the child looks it up.
    child->particleHeap = group->particleHeap;
    if (!ElementOps(child).allocatePool(child, allocator)) return false;
  }
  return true;
}

void GroupFreePool(S_PARTICLE_ELEMENT* group, IMemoryAllocator* allocator) {
  FreePool(group, allocator);
  ForEachChild(group, [&](S_PARTICLE_ELEMENT* child) {
    // Children do not pass through ShutdownElement, so its steps are repeated here in the same
    // order: render handles while the particles exist, then pools, then the heap handle.
    DropRenderHandles(child, true);
    ElementOps(child).freePool(child, allocator);
    child->particleHeap = kNoEffectHandle;
  });
}

// The time step is used only by the children's cells; the group's own set is reset with its source
// value.
void GroupResetSubEmitters(S_PARTICLE_ELEMENT* group, float dt) {
  ResetSubObject(ElementSubObject::SubEmitterSet, RelativeTarget(group, kGroupSubEmitters),
                 ElementSourceValue(group));
  ForEachChild(group,
               [&](S_PARTICLE_ELEMENT* child) { ElementOps(child).resetSubEmitters(child, dt); });
}

// Type 3 hands the container to its children, while type 8 ignores the call.
void GroupSetMeshContainer(S_PARTICLE_ELEMENT* group, void* container) {
  if (TypeOf(group) != ElementType::ParticleGroup) return;
  ForEachChild(group, [&](S_PARTICLE_ELEMENT* child) {
    ElementOps(child).setMeshContainer(child, container);
  });
}

// Only forgets the references and frees nothing, so it is meant for records that own no pools at
// that moment; FreePool or ShutdownElement is the way to release real ones.
void GroupClearRuntime(S_PARTICLE_ELEMENT* group) {
  group->particleHeap = kNoEffectHandle;
  group->firstPool = kNoEffectHandle;
  group->poolCursor = kNoEffectHandle;
  group->runtime376 = 0;
  std::memset(group->runtime440, 0, sizeof(group->runtime440));
  std::memset(group->runtime448, 0, sizeof(group->runtime448));
  std::memset(group->runtime456, 0, sizeof(group->runtime456));
  std::memset(group->runtime480, 0, sizeof(group->runtime480));
  ForEachChild(group, [](S_PARTICLE_ELEMENT* child) { ElementOps(child).clearRuntime(child); });
}

void GroupSetRenderer(S_PARTICLE_ELEMENT* group, IParticleRenderer* renderer) {
  // The group's own renderer is exchanged first, then each child repeats the whole exchange and
  // takes its own reference and registration.
  SetRenderer(group, renderer);
  ForEachChild(group,
               [&](S_PARTICLE_ELEMENT* child) { ElementOps(child).setRenderer(child, renderer); });
}

bool GroupIsRenderable(S_PARTICLE_ELEMENT* group) {
  // A group that draws nothing itself still counts as renderable when one child does. Once the
  // answer is true, the remaining children are visited but not asked.
  bool any = ElementRenderer(group) != nullptr && Attachment(group) != nullptr;
  ForEachChild(group, [&](S_PARTICLE_ELEMENT* child) {
    any = any || ElementOps(child).isRenderable(child);
  });
  return any;
}

void GroupSetRenderParamA(S_PARTICLE_ELEMENT* group, uint32_t value) {
  // The value is handed to the handle table when a render handle is created, so this assignment
  // alone does not alter handles that already exist.
  group->renderParamA = value;
  ForEachChild(group,
               [&](S_PARTICLE_ELEMENT* child) { ElementOps(child).setRenderParamA(child, value); });
}

void GroupSetRenderParamB(S_PARTICLE_ELEMENT* group, uint32_t value) {
  group->renderParamB = value;
  ForEachChild(group,
               [&](S_PARTICLE_ELEMENT* child) { ElementOps(child).setRenderParamB(child, value); });
}

}  // namespace obgl
