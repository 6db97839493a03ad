// The game heap: one 170 MiB block managed by the engine's boundary-tag allocator under one
// lock. Every object of the game lives here; the global allocation operators of the game
// program forward to it (see game_heap_operators.h).
//
// Small blocks a thread frees wait in that thread's cache (a few per 16-byte size class) and
// serve its next requests of the same class without the lock; they stay allocated in the
// block, with the heap's tag, and the statistics leave them out. Once a second thread uses the
// heap, blocks of up to 8 KiB above that range are cached per thread too
// (engine/core/thread_block_cache.h); the statistics give those back before they count.
#pragma once

#include <cstddef>
#include <cstdint>

#include <atomic>
#include <mutex>

#include "engine/core/memory_allocator.h"
#include "engine/core/thread_block_cache.h"

struct GameHeapThreadCache;

class GameHeap final : private obgl::IThreadCachedPool {
 public:
  static constexpr size_t kBlockSize = 178257920;  // 0xAA00000, 170 MiB
  static constexpr uint32_t kTag = 43;
  // Payloads a thread cache keeps: 16-byte classes up to this size, this many per class.
  static constexpr uint32_t kCacheUnit = 16;
  static constexpr uint32_t kCacheLargest = 512;
  static constexpr uint32_t kCacheDepth = 8;

  // The heap of the program, created on first use; it lives until the process ends.
  static GameHeap& Instance();

  // A heap of its own block (the program's size by default); without a block every
  // allocation fails.
  explicit GameHeap(size_t blockSize = kBlockSize);
  ~GameHeap();
  GameHeap(const GameHeap&) = delete;
  GameHeap& operator=(const GameHeap&) = delete;

  // Allocates from the thread's cache or under the lock; when the block has no room the
  // thread's cache is given back and the request tried again, and only then the failure
  // routine runs with the size (outside the lock) and null is returned. Alignment 0 means
  // the heap's own 16 bytes.
  void* Allocate(uint32_t size, uint32_t alignment);
  // Allocates without calling the failure routine.
  void* AllocateQuiet(uint32_t size, uint32_t alignment);
  // Releases into the thread's cache or under the lock; null is ignored.
  void Free(void* pointer);
  // Gives the calling thread's cached blocks back to the block.
  void FlushThreadCache();

  bool HasBlock() const { return block_ != nullptr; }
  // Whether the pointer lies in the heap's block (null and any other pointer do not).
  bool Owns(const void* pointer) const {
    const auto* p = static_cast<const unsigned char*>(pointer);
    const auto* block = static_cast<const unsigned char*>(block_);
    return block != nullptr && p >= block && p < block + blockSize_;
  }
  // Checks the allocator's invariants under the lock: the allocated block count (blocks
  // waiting in thread caches left out), -1 when there is no block, -2 when an invariant is
  // broken. The check allocates nothing, so it also runs on the heap that the global new
  // forwards to (game_heap_operators.h).
  int Validate();
  // Bytes of the blocks in use, blocks waiting in thread caches left out.
  size_t UsedSize();

 private:
  friend struct GameHeapThreadCache;

  // The heap lock: taking it is one atomic exchange and releasing it one store. A thread
  // that finds it held spins briefly, then yields, then sleeps between tries.
  class Lock {
   public:
    void lock() {
      if (!held_.exchange(true, std::memory_order_acquire)) return;
      Wait();
    }
    void unlock() { held_.store(false, std::memory_order_release); }

   private:
    void Wait();
    std::atomic<bool> held_{false};
  };

  void* AllocateLocked(uint32_t size, uint32_t alignment);
  // The requests the small caches do not serve, kept apart from their fast paths.
  [[gnu::noinline]] void* AllocateFromBlock(uint32_t size, uint32_t alignment);
  [[gnu::noinline]] void FreeToBlock(void* pointer, size_t payload);
  void LockPool() override { lock_.lock(); }
  void UnlockPool() override { lock_.unlock(); }

  obgl::CMemoryAllocator allocator_;
  void* block_ = nullptr;
  size_t blockSize_ = 0;
  Lock lock_;
  // Thread caches bound to this heap, under the cache registry's lock.
  GameHeapThreadCache* caches_ = nullptr;
  // Blocks above the small caches' range, cached once the heap is shared.
  obgl::CThreadBlockCache largeCache_{*this, allocator_, kCacheLargest + kCacheUnit};
};

// The heap's failure routine: logs "new error %d\n" with the size to the process log
// between two flushes; returns 0.
int GameHeapOutOfMemory(uint32_t size);

// The program heap's allocation and release.
void* GameHeapAlloc(uint32_t size, uint32_t alignment);
int GameHeapFree(void* pointer);

// Whether the machine code at `address` is the program's own: the executable's text, between
// the linker's __executable_start and etext. The global operators of the game program
// (game_heap_operators.h) serve the program's code from the game heap and the code of shared
// libraries (the graphics driver's shader compiler, the C++ runtime's own functions) from the
// system heap, as a library kept its own heap on the original platform: the game heap's
// budget is the game's alone.
bool IsProgramCode(const void* address);
// The release behind the game program's operator delete: a pointer of the program heap's
// block goes back to it, any other (the system heap's) to the system.
void GameHeapRelease(void* pointer);
