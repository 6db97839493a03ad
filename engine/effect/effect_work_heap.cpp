/*
 * Carves power-of-two blocks out of one allocation that holds a 32-byte header followed by the
 * root block. The tree stores no links: child and parent addresses are computed from a node's
 * order and split count. AllocateBlock splits free heads on the way down and FreeBlock merges on
 * the way up, and both keep freeBytes current in the enclosing blocks. A block reaches its heap's
 * lock, allocator and handle by walking up to the root, which the header directly precedes.
 */
#include "engine/effect/effect_work_heap.h"

#include <new>
#include <thread>

#include "engine/effect/effect_runtime_handles.h"
#include "engine/effect/particle/effect_data_image.h"

namespace obgl {
namespace {

constexpr uint32_t Pow2(uint32_t order) { return uint32_t{1} << order; }

uint8_t* NodeBytes(S_EFFECT_BLOCK_NODE* node) { return reinterpret_cast<uint8_t*>(node); }

// A token for the calling thread: the address of one of its thread-local bytes (never 0).
uintptr_t ThreadToken() {
  thread_local uint8_t token = 0;
  return reinterpret_cast<uintptr_t>(&token);
}

// Absorbs the node's trailing children while the last one is free and unsplit.
void AbsorbFreeChildren(S_EFFECT_BLOCK_NODE* node) {
  while (node->splits > 0 && IsFreeUnsplit(BlockChild(node, node->splits))) --node->splits;
}

S_EFFECT_HEAP_HEADER* WriteHeap(void* memory, IMemoryAllocator* allocator, bool locked) {
  auto* header = new (memory) S_EFFECT_HEAP_HEADER{};
  header->allocator = allocator;
  header->lockFlag = locked ? 1u : 0u;
  return header;
}

}  // namespace

// Requests under 1024 bytes, even 0, get order 10; 1500 bytes give order 11.
uint32_t BlockOrderFor(uint64_t bytes) {
  for (uint32_t n = kMinBlockOrder; n <= kMaxBlockOrder; ++n) {
    if ((uint64_t{1} << n) >= bytes) return n;
  }
  return 0;
}

// Child j has order (order - j) and lies 2^(order - j) bytes into its parent. An order 12 block
// split twice has its head in bytes 0 to 1023, child 2 at 1024 and child 1 at 2048.
S_EFFECT_BLOCK_NODE* BlockChild(S_EFFECT_BLOCK_NODE* node, uint32_t j) {
  return reinterpret_cast<S_EFFECT_BLOCK_NODE*>(NodeBytes(node) + Pow2(node->order - j));
}

// A child's offset in its parent equals its own span, so subtracting 2^order lands on the parent.
// Must not be called on a root.
S_EFFECT_BLOCK_NODE* BlockParent(S_EFFECT_BLOCK_NODE* node) {
  return reinterpret_cast<S_EFFECT_BLOCK_NODE*>(NodeBytes(node) - Pow2(node->order));
}

S_EFFECT_BLOCK_NODE* BlockRoot(S_EFFECT_BLOCK_NODE* node) {
  while (!IsRootBlock(node)) node = BlockParent(node);
  return node;
}

S_EFFECT_HEAP_HEADER* HeapHeader(S_EFFECT_BLOCK_NODE* anyBlock) {
  return reinterpret_cast<S_EFFECT_HEAP_HEADER*>(NodeBytes(BlockRoot(anyBlock)) -
                                                 sizeof(S_EFFECT_HEAP_HEADER));
}

void InitBlockNode(S_EFFECT_BLOCK_NODE* node, uint32_t order) {
  *node = S_EFFECT_BLOCK_NODE{static_cast<uint8_t>(order), 0, 0, Pow2(order), Pow2(order)};
}

void EnterHeapLock(S_EFFECT_HEAP_HEADER* header) {
  if (header->lockFlag != 1) return;
  const uintptr_t self = ThreadToken();
  // A relaxed load is enough: only the calling thread ever stores its own token, so a match can't
  // be stale.
  if (header->owner.load(std::memory_order_relaxed) == self) {
    ++header->depth;
    return;
  }
  uintptr_t expected = 0;
  while (!header->owner.compare_exchange_weak(expected, self, std::memory_order_acquire,
                                              std::memory_order_relaxed)) {
    // A failed exchange writes the current owner into expected. Without this reset the next try
    // would match that owner and take a lock still held.
    expected = 0;
    std::this_thread::yield();
  }
  header->depth = 1;
}

void LeaveHeapLock(S_EFFECT_HEAP_HEADER* header) {
  if (header->lockFlag != 1) return;
  // Only the owner may get here, since depth is a plain counter guarded by the lock. The release
  // store pairs with the acquire in EnterHeapLock, so the next owner sees this one's changes to
  // the tree.
  if (--header->depth == 0) header->owner.store(0, std::memory_order_release);
}

CHeapLock::CHeapLock(S_EFFECT_BLOCK_NODE* anyBlock) : header_(HeapHeader(anyBlock)) {
  EnterHeapLock(header_);
}

CHeapLock::~CHeapLock() { LeaveHeapLock(header_); }

S_EFFECT_BLOCK_NODE* CreateWorkHeap(IMemoryAllocator* allocator, uint32_t size) {
  const uint32_t order = BlockOrderFor(size);
  if (allocator == nullptr || order == 0) return nullptr;
  void* memory =
      allocator->AllocateZeroed(size_t{Pow2(order)} + sizeof(S_EFFECT_HEAP_HEADER), kEffectDataTag);
  if (memory == nullptr) return nullptr;
  S_EFFECT_HEAP_HEADER* header = WriteHeap(memory, allocator, true);
  auto* root = reinterpret_cast<S_EFFECT_BLOCK_NODE*>(header + 1);
  InitBlockNode(root, order);
  // InitBlockNode clears the flags, so the root bit is set after it; BlockRoot relies on this bit
  // to stop.
  root->flags = kBlockRoot;
  header->handle = CEffectRuntimeHandles::Instance().Add(root, EffectRuntimeKind::WorkHeap);
  if (header->handle == kNoEffectHandle) {
    allocator->Free(memory);
    return nullptr;
  }
  return root;
}

S_EFFECT_BLOCK_NODE* CreateStandaloneHeap(IMemoryAllocator* allocator, uint32_t usableBytes) {
  const uint32_t order = BlockOrderFor(usableBytes);
  if (allocator == nullptr || order == 0) return nullptr;
  void* memory = allocator->AllocateZeroed(size_t{usableBytes} + 2 * sizeof(S_EFFECT_HEAP_HEADER),
                                           kEffectDataTag);
  if (memory == nullptr) return nullptr;
  S_EFFECT_HEAP_HEADER* header = WriteHeap(memory, allocator, false);
  auto* root = reinterpret_cast<S_EFFECT_BLOCK_NODE*>(header + 1);
  *root = S_EFFECT_BLOCK_NODE{static_cast<uint8_t>(order), 0,
                              kBlockRoot | kBlockHeadInUse | kBlockFreeWithHeap, 0,
                              usableBytes + static_cast<uint32_t>(sizeof(S_EFFECT_HEAP_HEADER))};
  return root;
}

// Takes the head when it can be brought to the wanted size, else searches the children. For an
// order 10 request on a free order 12 block, i is 2: two splits make children of orders 11 and 10,
// and freeBytes falls from 4096 to 3072. A second such request finds the head in use and takes
// child 2.
S_EFFECT_BLOCK_NODE* AllocateBlock(S_EFFECT_BLOCK_NODE* block, uint32_t order) {
  if (order < kMinBlockOrder || order > block->order) return nullptr;
  const uint32_t bytes = Pow2(order);
  if (block->freeBytes < bytes) return nullptr;
  uint32_t i = block->order - order;
  if (block->splits == i && !IsHeadInUse(block)) {
    block->flags |= kBlockHeadInUse;
    block->freeBytes -= bytes;
    return block;
  }
  if (block->splits < i) {
    if (IsHeadInUse(block)) {
      // A head in use can't be split further, so just the existing children, all larger than the
      // request, are searched.
      i = block->splits;
    } else {
      while (block->splits < i) {
        ++block->splits;
        InitBlockNode(BlockChild(block, block->splits), block->order - block->splits);
      }
      block->flags |= kBlockHeadInUse;
      block->freeBytes -= bytes;
      return block;
    }
  }
  // Starts at the smallest child that can hold the request, which spares the larger blocks.
  // freeBytes changes only after a child succeeds.
  for (uint32_t j = i; j >= 1; --j) {
    if (S_EFFECT_BLOCK_NODE* found = AllocateBlock(BlockChild(block, j), order)) {
      block->freeBytes -= bytes;
      return found;
    }
  }
  return nullptr;
}

void FreeBlock(S_EFFECT_BLOCK_NODE* node) {
  S_EFFECT_HEAP_HEADER* header = HeapHeader(node);
  EnterHeapLock(header);
  CEffectRuntimeHandles& handles = CEffectRuntimeHandles::Instance();
  handles.Remove(handles.HandleOf(node, EffectRuntimeKind::PoolBlock),
                 EffectRuntimeKind::PoolBlock);
  node->flags &= static_cast<uint16_t>(~kBlockHeadInUse);
  // Read before AbsorbFreeChildren lowers splits, which would make the head look larger. Bytes of
  // free children are already counted in freeBytes.
  const uint32_t released = BlockHeadBytes(node);
  node->freeBytes += released;
  AbsorbFreeChildren(node);
  if (IsRootBlock(node)) {
    if (FreesWithHeap(node)) {
      // The lock lives in the memory that DestroyHeap returns, so it must be left first.
      LeaveHeapLock(header);
      DestroyHeap(node);
      return;
    }
    LeaveHeapLock(header);
    return;
  }
  // Merge upwards while the merged block is its parent's last child and the parent's head
  // is free; the first block that does not merge whole, and every block above it, gains the
  // released bytes.
  S_EFFECT_BLOCK_NODE* merged = node;
  if (merged->splits == 0) {
    for (;;) {
      S_EFFECT_BLOCK_NODE* parent = BlockParent(merged);
      // The orders match only when merged is the last child: in an order 12 parent split twice,
      // that is the child of order 10.
      if (parent->order != merged->order + parent->splits || IsHeadInUse(parent)) break;
      AbsorbFreeChildren(parent);
      if (parent->splits != 0 || IsRootBlock(parent)) break;
      // A parent merged whole is entirely free. Setting its count here and starting the loop below
      // above it keeps the released bytes from being added twice.
      parent->freeBytes = parent->size;
      merged = parent;
    }
  }
  for (S_EFFECT_BLOCK_NODE* up = merged; !IsRootBlock(up);) {
    up = BlockParent(up);
    up->freeBytes += released;
  }
  LeaveHeapLock(header);
}

void DestroyHeap(S_EFFECT_BLOCK_NODE* anyBlock) {
  S_EFFECT_HEAP_HEADER* header = HeapHeader(anyBlock);
  CEffectRuntimeHandles::Instance().Remove(header->handle, EffectRuntimeKind::WorkHeap);
  // Copied out because the header itself lies in the memory about to be freed.
  IMemoryAllocator* allocator = header->allocator;
  header->~S_EFFECT_HEAP_HEADER();
  allocator->Free(header);
}

EffectHandle WorkHeapHandle(const S_EFFECT_BLOCK_NODE* anyBlock) {
  if (anyBlock == nullptr) return kNoEffectHandle;
  return HeapHeader(const_cast<S_EFFECT_BLOCK_NODE*>(anyBlock))->handle;
}

S_EFFECT_BLOCK_NODE* FindWorkHeap(EffectHandle handle) {
  return CEffectRuntimeHandles::Instance().Find<S_EFFECT_BLOCK_NODE>(handle,
                                                                     EffectRuntimeKind::WorkHeap);
}

uint32_t CountFreeBlockBytes(S_EFFECT_BLOCK_NODE* node) {
  uint32_t free = IsHeadInUse(node) ? 0 : BlockHeadBytes(node);
  for (uint32_t j = 1; j <= node->splits; ++j) free += CountFreeBlockBytes(BlockChild(node, j));
  return free;
}

uint32_t CountBlockNodes(S_EFFECT_BLOCK_NODE* node) {
  uint32_t count = 1;
  for (uint32_t j = 1; j <= node->splits; ++j) count += CountBlockNodes(BlockChild(node, j));
  return count;
}

bool IsValidBlock(S_EFFECT_BLOCK_NODE* node) {
  if (node->order < kMinBlockOrder || node->order > kMaxBlockOrder) return false;
  if (node->splits > node->order - kMinBlockOrder) return false;
  const uint64_t whole = uint64_t{1} << node->order;
  if (node->size <= whole / 2 || node->size > whole) return false;
  if (node->freeBytes != CountFreeBlockBytes(node)) return false;
  for (uint32_t j = 1; j <= node->splits; ++j) {
    if (!IsValidBlock(BlockChild(node, j))) return false;
  }
  return true;
}

bool IsValidHeap(S_EFFECT_BLOCK_NODE* anyBlock) {
  CHeapLock lock(anyBlock);
  return IsValidBlock(BlockRoot(anyBlock));
}

}  // namespace obgl
