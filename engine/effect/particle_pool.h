// Particle pools: blocks of the work heap (or standalone one-block heaps) whose head holds
// fixed-size items, the particle records of one element, chained block to block. Chain links
// are runtime handles and item links are byte offsets inside their block, so nothing that a
// particle field overlaps can send a walk outside its pool.
#pragma once

#include <cstdint>

#include "engine/effect/effect_runtime_handles.h"
#include "engine/effect/effect_work_heap.h"

namespace obgl {

struct S_PARTICLE_ELEMENT;

struct ParticlePoolBlock {
  S_EFFECT_BLOCK_NODE node;
  uint16_t itemCount;
  uint16_t inUse;
  EffectHandle previous;  // pools of the same chain (EffectRuntimeKind::PoolBlock)
  EffectHandle next;
  uint32_t freeHead;  // byte offset in this block of the first free item, 0 none
  uint32_t usedHead;  // byte offset of the first item in use, 0 none
};
static_assert(sizeof(ParticlePoolBlock) == 32);

inline constexpr uint32_t kPoolItemsOffset = 32;
// Item fields the pool uses: the in-use word (7 in use, 0 free) and the list links, each the
// first word of an 8-byte slot holding a byte offset inside the block (0 none).
inline constexpr uint32_t kItemStateOffset = 6;
inline constexpr uint16_t kItemInUse = 7;
inline constexpr uint32_t kItemPreviousOffset = 8;
inline constexpr uint32_t kItemNextOffset = 16;
inline constexpr uint32_t kItemTemplateBytes = 32;
inline constexpr uint32_t kStandaloneExtraBytes = 64;

// Lays out `count` items of `itemSize` bytes from the element's 32-byte item template (the
// first bytes of its particle template D), all free, no chain links; registers the pool's
// handle. False when the items do not fit the block's head or no handle is left.
bool InitPool(ParticlePoolBlock* pool, const S_PARTICLE_ELEMENT* element, uint32_t count,
              uint32_t itemSize);
// As many items of the element's record size as the head holds: (head - 32) / item size.
bool InitPoolInBlock(ParticlePoolBlock* pool, const S_PARTICLE_ELEMENT* element);
// A one-block heap of count x item size + 64 bytes (zero-filled, tag 9), its root flagged
// root, in use and free-with-heap, holding `count` items; null when it cannot be made.
ParticlePoolBlock* CreateStandalonePool(IMemoryAllocator* allocator,
                                        const S_PARTICLE_ELEMENT* element, uint32_t count);

// A free item of the first pool of the chain that has one (its pool in *outPool), or null
// when every pool is full.
uint8_t* AllocateItem(ParticlePoolBlock* first, ParticlePoolBlock** outPool);
void FreeItem(ParticlePoolBlock* pool, uint8_t* item);
// Every item of every pool of the chain free again.
void ResetPools(ParticlePoolBlock* first, uint32_t itemSize);
// Takes the pool out of its chain (its neighbours link to each other).
void UnlinkPool(ParticlePoolBlock* pool);
// Links `pool` into the chain right behind `after`.
void LinkPoolAfter(ParticlePoolBlock* pool, ParticlePoolBlock* after);
// Unlinks and releases (FreeBlock) every pool of the chain.
void FreePools(ParticlePoolBlock* first);
// Orders the chain behind the first pool (behind the first two when the first is a
// standalone pool) so that pools with more items in use come first.
void SortPools(ParticlePoolBlock* first);

// Handles and walks.
EffectHandle PoolHandle(const ParticlePoolBlock* pool);
ParticlePoolBlock* FindPool(EffectHandle handle);
inline ParticlePoolBlock* NextPool(const ParticlePoolBlock* pool) { return FindPool(pool->next); }
inline ParticlePoolBlock* PreviousPool(const ParticlePoolBlock* pool) {
  return FindPool(pool->previous);
}
inline uint16_t PoolCapacity(const ParticlePoolBlock* pool) { return pool->itemCount; }
inline uint16_t PoolUsed(const ParticlePoolBlock* pool) { return pool->inUse; }
// A standalone pool: fixed, it survives element initialisation and trimming.
inline bool PoolIsFixed(const ParticlePoolBlock* pool) { return FreesWithHeap(&pool->node); }
// The first item in use (null when none) and the one after `item` in its pool's used list.
uint8_t* FirstLive(ParticlePoolBlock* pool);
uint8_t* NextLive(ParticlePoolBlock* pool, const uint8_t* item);
// The first free item and the one after `item` on the free list.
uint8_t* FirstFree(ParticlePoolBlock* pool);
uint8_t* NextFree(ParticlePoolBlock* pool, const uint8_t* item);

}  // namespace obgl
