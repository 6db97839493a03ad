// Per-thread caches of freed blocks in front of a locked pool, so that threads sharing one
// pool stop queueing on its lock for every request.
//
// A pool only one thread has used is left exactly as it would be without caches: nothing is
// cached until a second thread gives a block back, so a single thread sees the same blocks, the
// same statistics and the same block layout as from the bare allocator. From then on each
// thread keeps blocks it frees (still allocated in the pool, with their header and tag) by
// size class and hands them out again to its own requests of that class without the lock;
// a class that runs empty takes several blocks in one trip to the lock, and one that runs
// full gives half back in one. Owners give every cached block back before they report on the
// pool, before a request fails and when they reset it, so the counts, used bytes and block
// layout they report at a quiet moment are those of the blocks really in use.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/core/memory_allocator.h"

namespace obgl {

struct SThreadBlockBins;

// The lock of the pool behind a cache.
class IThreadCachedPool {
 public:
  virtual void LockPool() = 0;
  virtual void UnlockPool() = 0;

 protected:
  ~IThreadCachedPool() = default;
};

class CThreadBlockCache {
 public:
  // Size classes of the cached payloads: 16-byte steps up to 128, then four a doubling. A
  // request served through the cache gets a block of its class's bound (at most a quarter
  // more than it asked for).
  static constexpr int kBinCount = 32;
  static constexpr size_t kLargestPayload = 8192;
  // Blocks one trip to the pool's lock takes for a class whose cache ran empty.
  static constexpr int kRefill = 8;
  // The bytes one thread keeps for one pool at most.
  static constexpr size_t kThreadBytes = 1u << 20;

  // Caches payloads of at least `smallest` bytes of the pool's allocator (smaller ones are
  // the owner's business). Nothing is cached before the first Resize.
  CThreadBlockCache(IThreadCachedPool& pool, CMemoryAllocator& allocator, size_t smallest = 0);
  // Every thread forgets its blocks of this pool (the pool goes with its block).
  ~CThreadBlockCache();
  CThreadBlockCache(const CThreadBlockCache&) = delete;
  CThreadBlockCache& operator=(const CThreadBlockCache&) = delete;

  // Whether a block the calling thread gives back may be cached: true once a second thread
  // has given one back. Requests use the caches only when Shared.
  bool Engaged() {
    if (shared_.load(std::memory_order_relaxed)) return true;
    const uintptr_t me = CurrentThread();
    return firstUser_.load(std::memory_order_relaxed) != me && NoteUser(me);
  }
  // Whether any thread may hold cached blocks.
  bool Shared() const { return shared_.load(std::memory_order_relaxed); }

  // A block whose payload holds `size` bytes, with the tag: from the calling thread's cache,
  // or else from the pool under its lock together with a few more of its size for the cache.
  // Null when the size is not one to cache or the pool has no room (no callback hears of it).
  void* Acquire(size_t size, const S_ALLOCATION_TAG& tag);
  // Keeps a freed block in the calling thread's cache; when its class is full, half of the
  // class goes back to the pool under the lock. False when the block is not one to cache and
  // the caller frees it to the pool.
  bool Release(void* pointer);
  // Gives every thread's cached blocks back to the pool; takes the pool's lock, so the
  // caller must not hold it.
  void DrainAll();
  // Every thread forgets its cached blocks without freeing them: the pool is being reset.
  void ForgetAll();
  // The pool's usable bytes (0 when detached), which bound what one thread keeps.
  void Resize(size_t poolBytes);

  // Thread end: gives the thread's blocks of every pool back.
  static void ReleaseThread();

 private:
  friend struct SThreadBlockBins;

  // Identifies the calling thread among the threads alive.
  static uintptr_t CurrentThread() {
    static constinit thread_local char token = 0;
    return reinterpret_cast<uintptr_t>(&token);
  }
  bool NoteUser(uintptr_t me);
  SThreadBlockBins* BinsOfThread(bool bind);

  IThreadCachedPool& pool_;
  CMemoryAllocator& allocator_;
  size_t smallest_;
  std::atomic<size_t> threadBudget_{0};
  std::atomic<bool> shared_{false};
  std::atomic<uintptr_t> firstUser_{0};
  // Thread bins bound to this cache, under the registry lock.
  SThreadBlockBins* bound_ = nullptr;
};

}  // namespace obgl
