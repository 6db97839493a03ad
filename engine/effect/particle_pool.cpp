/*
 * Moves items between two doubly linked lists, free and in use, that live inside each pool block,
 * and keeps the blocks themselves in a chain of handles. A pool has to pass InitPool first, since
 * that gives it its handle, item count and lists. AllocateItem searches the chain from the pool it
 * is given, FreeItem puts an item back into its own pool, and SortPools reorders the chain by the
 * inUse count those two maintain.
 */
#include "engine/effect/particle_pool.h"

#include <cstring>

#include "engine/effect/particle_element.h"

namespace obgl {
namespace {

uint8_t* PoolBytes(ParticlePoolBlock* pool) { return reinterpret_cast<uint8_t*>(pool); }

uint32_t& ItemLink(uint8_t* item, uint32_t field) {
  return *reinterpret_cast<uint32_t*>(item + field);
}
uint32_t ItemLink(const uint8_t* item, uint32_t field) {
  return *reinterpret_cast<const uint32_t*>(item + field);
}
uint16_t& ItemState(uint8_t* item) { return *reinterpret_cast<uint16_t*>(item + kItemStateOffset); }

// The item at a stored in-block offset, or null when the offset is 0 or would leave the head:
// a link that a particle field overwrote stays inside the pool.
uint8_t* ItemAt(ParticlePoolBlock* pool, uint32_t offset) {
  if (offset < kPoolItemsOffset) return nullptr;
  const uint32_t head = BlockHeadBytes(&pool->node);
  // Testing offset > head first keeps the unsigned subtraction from wrapping. With a head of 160,
  // offset 128 passes with exactly 32 bytes left, while 132 gives null.
  if (offset > head || head - offset < kItemTemplateBytes) return nullptr;
  return PoolBytes(pool) + offset;
}

uint32_t OffsetOf(ParticlePoolBlock* pool, const uint8_t* item) {
  return item == nullptr ? 0 : static_cast<uint32_t>(item - PoolBytes(pool));
}

// Overwrites both links, so an item in use must be off the used list before it comes here.
void PushFree(ParticlePoolBlock* pool, uint8_t* item) {
  ItemLink(item, kItemPreviousOffset) = 0;
  ItemLink(item, kItemNextOffset) = pool->freeHead;
  if (uint8_t* head = ItemAt(pool, pool->freeHead)) {
    ItemLink(head, kItemPreviousOffset) = OffsetOf(pool, item);
  }
  pool->freeHead = OffsetOf(pool, item);
}

// All `count` items free, in address order.
void LayOutFreeItems(ParticlePoolBlock* pool, uint32_t itemSize) {
  pool->inUse = 0;
  pool->usedHead = 0;
  pool->freeHead = 0;
  // Pushing from the last item down leaves the lowest address in front. Three items of 48 bytes
  // are pushed at 128, 80 and 32, so freeHead ends at 32.
  for (uint32_t k = pool->itemCount; k-- > 0;) {
    uint8_t* item = PoolBytes(pool) + kPoolItemsOffset + k * itemSize;
    ItemState(item) = 0;
    PushFree(pool, item);
  }
}

// The first pool of the region that SortPools orders, or null.
ParticlePoolBlock* SortAnchor(ParticlePoolBlock* first) {
  return PoolIsFixed(first) ? NextPool(first) : first;
}

}  // namespace

EffectHandle PoolHandle(const ParticlePoolBlock* pool) {
  return CEffectRuntimeHandles::Instance().HandleOf(pool, EffectRuntimeKind::PoolBlock);
}

ParticlePoolBlock* FindPool(EffectHandle handle) {
  return CEffectRuntimeHandles::Instance().Find<ParticlePoolBlock>(handle,
                                                                   EffectRuntimeKind::PoolBlock);
}

bool InitPool(ParticlePoolBlock* pool, const S_PARTICLE_ELEMENT* element, uint32_t count,
              uint32_t itemSize) {
  // itemCount holds 16 bits, and a size divisible by 4 keeps the 32-bit links of every item
  // aligned.
  if (count == 0 || count > 0xFFFFu || itemSize < kItemTemplateBytes || itemSize % 4 != 0) {
    return false;
  }
  const uint64_t bytes = kPoolItemsOffset + uint64_t{count} * itemSize;
  if (bytes > BlockHeadBytes(&pool->node)) return false;
  if (PoolHandle(pool) == kNoEffectHandle &&
      CEffectRuntimeHandles::Instance().Add(pool, EffectRuntimeKind::PoolBlock) ==
          kNoEffectHandle) {
    return false;
  }
  uint8_t itemTemplate[kItemTemplateBytes] = {};
  if (const uint8_t* d = element != nullptr ? ElementTemplate(element) : nullptr) {
    std::memcpy(itemTemplate, d, kItemTemplateBytes);
  }
  // The 32 template bytes cover the state word and both links, so the copies must come before
  // LayOutFreeItems, which writes those fields afresh.
  for (uint32_t k = 0; k < count; ++k) {
    std::memcpy(PoolBytes(pool) + kPoolItemsOffset + k * itemSize, itemTemplate,
                kItemTemplateBytes);
  }
  pool->itemCount = static_cast<uint16_t>(count);
  pool->previous = kNoEffectHandle;
  pool->next = kNoEffectHandle;
  LayOutFreeItems(pool, itemSize);
  return true;
}

bool InitPoolInBlock(ParticlePoolBlock* pool, const S_PARTICLE_ELEMENT* element) {
  const uint32_t itemSize = ElementParticleBytes(element);
  const uint32_t head = BlockHeadBytes(&pool->node);
  // A head below 32 would wrap the subtraction on the next line. The division there rounds down: a
  // head of 1056 and items of 80 bytes give 1024 / 80 = 12 items.
  if (itemSize == 0 || head < kPoolItemsOffset) return false;
  return InitPool(pool, element, (head - kPoolItemsOffset) / itemSize, itemSize);
}

ParticlePoolBlock* CreateStandalonePool(IMemoryAllocator* allocator,
                                        const S_PARTICLE_ELEMENT* element, uint32_t count) {
  const uint64_t itemBytes = uint64_t{count} * ElementParticleBytes(element);
  if (count == 0 || count > 0xFFFFu || itemBytes == 0 || itemBytes > (1u << 30)) return nullptr;
  S_EFFECT_BLOCK_NODE* root = CreateStandaloneHeap(allocator, static_cast<uint32_t>(itemBytes));
  if (root == nullptr) return nullptr;
  auto* pool = reinterpret_cast<ParticlePoolBlock*>(root);
  if (!InitPool(pool, element, count, ElementParticleBytes(element))) {
    DestroyHeap(root);
    return nullptr;
  }
  return pool;
}

uint8_t* AllocateItem(ParticlePoolBlock* first, ParticlePoolBlock** outPool) {
  for (ParticlePoolBlock* pool = first; pool != nullptr; pool = NextPool(pool)) {
    uint8_t* item = ItemAt(pool, pool->freeHead);
    if (item == nullptr) continue;
    pool->freeHead = ItemLink(item, kItemNextOffset);
    if (uint8_t* head = ItemAt(pool, pool->freeHead)) ItemLink(head, kItemPreviousOffset) = 0;
    ItemLink(item, kItemPreviousOffset) = 0;
    ItemLink(item, kItemNextOffset) = pool->usedHead;
    if (uint8_t* head = ItemAt(pool, pool->usedHead)) {
      ItemLink(head, kItemPreviousOffset) = OffsetOf(pool, item);
    }
    pool->usedHead = OffsetOf(pool, item);
    // Only the state word and the links are set here. The template is not copied again, so a
    // reused item still holds the bytes of its last use.
    ItemState(item) = kItemInUse;
    ++pool->inUse;
    if (outPool != nullptr) *outPool = pool;
    return item;
  }
  return nullptr;
}

// The item must be on this pool's used list, because a null previous link is read as "this is the
// head". The freed item goes to the front of the free list and is the next one AllocateItem takes
// from this pool.
void FreeItem(ParticlePoolBlock* pool, uint8_t* item) {
  uint8_t* previous = ItemAt(pool, ItemLink(item, kItemPreviousOffset));
  uint8_t* next = ItemAt(pool, ItemLink(item, kItemNextOffset));
  if (previous != nullptr) {
    ItemLink(previous, kItemNextOffset) = OffsetOf(pool, next);
  } else {
    pool->usedHead = OffsetOf(pool, next);
  }
  if (next != nullptr) ItemLink(next, kItemPreviousOffset) = OffsetOf(pool, previous);
  ItemState(item) = 0;
  PushFree(pool, item);
  if (pool->inUse > 0) --pool->inUse;
}

// itemSize must be the stride the pools were laid out with, as the lists are rebuilt from it. A
// pool whose items would not fit at that size is skipped and keeps its lists.
void ResetPools(ParticlePoolBlock* first, uint32_t itemSize) {
  if (itemSize < kItemTemplateBytes) return;
  for (ParticlePoolBlock* pool = first; pool != nullptr; pool = NextPool(pool)) {
    if (kPoolItemsOffset + uint64_t{pool->itemCount} * itemSize > BlockHeadBytes(&pool->node)) {
      continue;
    }
    LayOutFreeItems(pool, itemSize);
  }
}

void UnlinkPool(ParticlePoolBlock* pool) {
  ParticlePoolBlock* previous = PreviousPool(pool);
  ParticlePoolBlock* next = NextPool(pool);
  if (previous != nullptr) previous->next = pool->next;
  if (next != nullptr) next->previous = pool->previous;
  pool->previous = kNoEffectHandle;
  pool->next = kNoEffectHandle;
}

void LinkPoolAfter(ParticlePoolBlock* pool, ParticlePoolBlock* after) {
  const EffectHandle self = PoolHandle(pool);
  pool->previous = PoolHandle(after);
  pool->next = after->next;
  // The old successor has to be found before after->next changes; afterwards NextPool(after) would
  // return `pool` itself.
  if (ParticlePoolBlock* next = NextPool(after)) next->previous = self;
  after->next = self;
}

void FreePools(ParticlePoolBlock* first) {
  for (ParticlePoolBlock* pool = first; pool != nullptr;) {
    // Fetched first, since UnlinkPool clears the link and FreeBlock then gives the block up.
    ParticlePoolBlock* next = NextPool(pool);
    UnlinkPool(pool);
    FreeBlock(&pool->node);
    pool = next;
  }
}

// An insertion sort that leaves the anchor in place and keeps equal pools in their order. In-use
// counts of 3, 5, 5, 1 behind the anchor become 5, 5, 3, 1. AllocateItem walks the same chain, so
// it then tries the fuller pools first.
void SortPools(ParticlePoolBlock* first) {
  ParticlePoolBlock* anchor = SortAnchor(first);
  if (anchor == nullptr) return;
  for (ParticlePoolBlock* pool = NextPool(anchor); pool != nullptr;) {
    ParticlePoolBlock* next = NextPool(pool);
    ParticlePoolBlock* ahead = PreviousPool(pool);
    // The pool ahead having fewer items in use is also what ends the search below: it stops at
    // `ahead` at the latest.
    if (ahead != anchor && ahead != nullptr && pool->inUse > ahead->inUse) {
      ParticlePoolBlock* before = NextPool(anchor);
      while (before->inUse >= pool->inUse) before = NextPool(before);
      UnlinkPool(pool);
      LinkPoolAfter(pool, PreviousPool(before));
    }
    pool = next;
  }
}

uint8_t* FirstLive(ParticlePoolBlock* pool) { return ItemAt(pool, pool->usedHead); }

// A walk that frees items must fetch the next one before calling FreeItem, which reuses this link
// for the free list.
uint8_t* NextLive(ParticlePoolBlock* pool, const uint8_t* item) {
  return ItemAt(pool, ItemLink(item, kItemNextOffset));
}

uint8_t* FirstFree(ParticlePoolBlock* pool) { return ItemAt(pool, pool->freeHead); }

uint8_t* NextFree(ParticlePoolBlock* pool, const uint8_t* item) {
  return ItemAt(pool, ItemLink(item, kItemNextOffset));
}

}  // namespace obgl
