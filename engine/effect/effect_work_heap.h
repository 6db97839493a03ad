// The effect work heap: a power-of-two block allocator over one zero-filled allocation, from
// which effect elements take the blocks of their particle pools. A block of order n spans
// 2^n bytes; halving its head ("splitting") makes children of the orders below, so a request
// takes the smallest block that fits and a freed block merges back with its free buddies.
// A standalone pool is a one-block heap of its own, taken from an ordinary allocator.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/effect/effect_reference_table.h"

namespace obgl {

// The node at the start of every block (12 bytes).
struct S_EFFECT_BLOCK_NODE {
  uint8_t order;       // the block spans 2^order bytes
  uint8_t splits;      // how many times the head has been halved
  uint16_t flags;      // kBlock* bits
  uint32_t freeBytes;  // free bytes in the block and all its children
  uint32_t size;       // 2^order; the usable byte count for a root
};
static_assert(sizeof(S_EFFECT_BLOCK_NODE) == 12);

inline constexpr uint16_t kBlockRoot = 0x1;
inline constexpr uint16_t kBlockHeadInUse = 0x2;
// Releasing the root's head destroys the whole heap (a standalone pool).
inline constexpr uint16_t kBlockFreeWithHeap = 0x4;

inline constexpr uint32_t kMinBlockOrder = 10;
inline constexpr uint32_t kMaxBlockOrder = 31;

// The 32 bytes in front of the root block. The lock is a recursive spin lock that yields
// while it waits; it is taken only when lockFlag is 1 (the work heap, not standalone pools).
struct S_EFFECT_HEAP_HEADER {
  IMemoryAllocator* allocator;
  uint32_t lockFlag;
  EffectHandle handle;  // the heap's runtime handle (EffectRuntimeKind::WorkHeap)
  std::atomic<uintptr_t> owner;
  uint32_t depth;
  uint32_t reserved;
};
static_assert(sizeof(S_EFFECT_HEAP_HEADER) == 32);

// The smallest order n >= 10 with 2^n >= bytes; 0 when none up to order 31 holds them.
uint32_t BlockOrderFor(uint64_t bytes);

// A heap of the smallest order that holds `size` bytes (2^n + 32 bytes zero-filled from the
// allocator, tag 9), locked, with a runtime handle; null when the allocation fails.
S_EFFECT_BLOCK_NODE* CreateWorkHeap(IMemoryAllocator* allocator, uint32_t size);
// A one-block heap without lock for `usableBytes` bytes of items: usableBytes + 64 bytes
// (zero-filled, tag 9), its root of the smallest order holding usableBytes, flagged root,
// head in use and free-with-heap, size usableBytes + 32 and free 0; null when not made.
S_EFFECT_BLOCK_NODE* CreateStandaloneHeap(IMemoryAllocator* allocator, uint32_t usableBytes);
// A node of `block`'s tree whose head of 2^order bytes is now in use, or null. Takes no lock:
// callers hold the heap's lock (CHeapLock).
S_EFFECT_BLOCK_NODE* AllocateBlock(S_EFFECT_BLOCK_NODE* block, uint32_t order);
// Releases the node's head, merges free buddies back and, for a standalone pool's root,
// destroys the heap. Takes the heap's lock. Drops the node's pool handle, if any.
void FreeBlock(S_EFFECT_BLOCK_NODE* node);
// Returns the whole heap of any of its blocks to its allocator.
void DestroyHeap(S_EFFECT_BLOCK_NODE* anyBlock);

// The runtime handle of a heap (its root) and the heap a handle names (null when none).
EffectHandle WorkHeapHandle(const S_EFFECT_BLOCK_NODE* anyBlock);
S_EFFECT_BLOCK_NODE* FindWorkHeap(EffectHandle handle);

// Node arithmetic.
inline uint32_t BlockHeadBytes(const S_EFFECT_BLOCK_NODE* node) {
  return node->size >> node->splits;
}
S_EFFECT_BLOCK_NODE* BlockChild(S_EFFECT_BLOCK_NODE* node, uint32_t j);
S_EFFECT_BLOCK_NODE* BlockParent(S_EFFECT_BLOCK_NODE* node);
S_EFFECT_BLOCK_NODE* BlockRoot(S_EFFECT_BLOCK_NODE* node);
S_EFFECT_HEAP_HEADER* HeapHeader(S_EFFECT_BLOCK_NODE* anyBlock);
void InitBlockNode(S_EFFECT_BLOCK_NODE* node, uint32_t order);
inline bool IsRootBlock(const S_EFFECT_BLOCK_NODE* node) { return (node->flags & kBlockRoot) != 0; }
inline bool IsHeadInUse(const S_EFFECT_BLOCK_NODE* node) {
  return (node->flags & kBlockHeadInUse) != 0;
}
inline bool FreesWithHeap(const S_EFFECT_BLOCK_NODE* node) {
  return (node->flags & kBlockFreeWithHeap) != 0;
}
inline bool IsFreeUnsplit(const S_EFFECT_BLOCK_NODE* node) {
  return !IsHeadInUse(node) && node->splits == 0;
}

// Enters the heap's lock for its lifetime when the heap was created with locking.
class CHeapLock {
 public:
  explicit CHeapLock(S_EFFECT_BLOCK_NODE* anyBlock);
  ~CHeapLock();
  CHeapLock(const CHeapLock&) = delete;
  CHeapLock& operator=(const CHeapLock&) = delete;

 private:
  S_EFFECT_HEAP_HEADER* header_;
};
void EnterHeapLock(S_EFFECT_HEAP_HEADER* header);
void LeaveHeapLock(S_EFFECT_HEAP_HEADER* header);

// Debugging checks: free bytes of a tree (the sum of its free heads), its node count, and the
// validity test (order 10..31, splits <= order - 10, 2^(order-1) < size <= 2^order, free bytes
// equal to the free heads counted, every child valid); the last also under the heap's lock.
uint32_t CountFreeBlockBytes(S_EFFECT_BLOCK_NODE* node);
uint32_t CountBlockNodes(S_EFFECT_BLOCK_NODE* node);
bool IsValidBlock(S_EFFECT_BLOCK_NODE* node);
bool IsValidHeap(S_EFFECT_BLOCK_NODE* anyBlock);

}  // namespace obgl
