// The game heap: blocks managed by the engine's boundary-tag allocator under one lock. Every
// object of the game lives here; the global allocation operators of the game program forward
// to it (see game_heap_operators.h). The program's heap starts with one block of 256 MiB; when
// a request finds no room there, it takes further blocks from the system, each at least as
// large (and as the request, in whole mebibytes), and says so in the process log. Only when the
// system has no more memory (or the last further block is taken) does a request fail.
//
// Small blocks a thread frees wait in that thread's cache (a few per 16-byte size class) and
// serve its next requests of the same class without the lock; they stay allocated in the
// block, with the heap's tag, and the statistics leave them out. Once a second thread uses the
// heap, blocks of up to 8 KiB above that range are cached per thread too
// (engine/core/thread_block_cache.h); the statistics give those back before they count.
#pragma once

#include <cstddef>
#include <cstdint>

#include <array>
#include <atomic>
#include <mutex>

#include "engine/core/memory_allocator.h"
#include "engine/core/thread_block_cache.h"

struct GameHeapThreadCache;

class GameHeap final : private obgl::IThreadCachedPool {
 public:
  // The first block. The game's own records are larger than the 32-bit program's (pointers,
  // the standard containers): a game of "Demo Battle" with its field battle, the map and the
  // HUD drawn peaks at 173 MiB, over the old block of 170 MiB.
  static constexpr size_t kBlockSize = size_t{256} << 20;
  // The further blocks the program's heap may take.
  static constexpr int kFurtherBlocks = 15;
  static constexpr uint32_t kTag = 43;
  // Payloads a thread cache keeps: 16-byte classes up to this size, this many per class.
  static constexpr uint32_t kCacheUnit = 16;
  static constexpr uint32_t kCacheLargest = 512;
  static constexpr uint32_t kCacheDepth = 8;

  // The heap of the program, created on first use; it lives until the process ends.
  static GameHeap& Instance();

  // A heap of its own first block (the program's size by default) that takes up to
  // `furtherBlocks` more when it is full; without a first block every allocation fails.
  explicit GameHeap(size_t blockSize = kBlockSize, int furtherBlocks = 0);
  ~GameHeap();
  GameHeap(const GameHeap&) = delete;
  GameHeap& operator=(const GameHeap&) = delete;

  // Allocates from the thread's cache or under the lock; when no block has room the thread's
  // cache is given back and the request tried again, then a further block is taken, and only
  // then the failure routine runs with the size (outside the lock) and null is returned.
  // Alignment 0 means the heap's own 16 bytes.
  void* Allocate(uint32_t size, uint32_t alignment);
  // Allocates without calling the failure routine.
  void* AllocateQuiet(uint32_t size, uint32_t alignment);
  // Releases into the thread's cache or under the lock; null is ignored.
  void Free(void* pointer);
  // Gives the calling thread's cached blocks back to the block.
  void FlushThreadCache();

  bool HasBlock() const { return block_ != nullptr; }
  // Whether the game program's global operators serve its own code from this heap
  // (game_heap_operators.h): from the start in the game, while a test runs the game in its
  // own process.
  bool ServesProgramCode() const { return servesProgramCode_.load(std::memory_order_relaxed); }
  void SetServesProgramCode(bool on) { servesProgramCode_.store(on, std::memory_order_relaxed); }
  // Whether the pointer lies in one of the heap's blocks (null and any other pointer do not).
  bool Owns(const void* pointer) const {
    return InFirstBlock(pointer) || (furtherCount_.load(std::memory_order_acquire) > 0 &&
                                     FurtherBlockOf(pointer) != nullptr);
  }
  // The blocks the heap holds and their bytes.
  int BlockCount() const {
    return block_ == nullptr ? 0 : 1 + furtherCount_.load(std::memory_order_acquire);
  }
  size_t TotalSize() const;
  // Checks the allocator's invariants under the lock: the allocated block count (blocks
  // waiting in thread caches left out), -1 when there is no block, -2 when an invariant is
  // broken. The check allocates nothing, so it also runs on the heap that the global new
  // forwards to (game_heap_operators.h).
  int Validate();
  // Bytes of the blocks in use, blocks waiting in thread caches left out.
  size_t UsedSize();
  // The most bytes that blocks in use (with those waiting in thread caches) ever held.
  size_t PeakSize();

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

  // A further block: its memory and the allocator over it.
  struct FurtherBlock {
    void* memory = nullptr;
    size_t size = 0;
    obgl::CMemoryAllocator allocator;
  };

  bool InFirstBlock(const void* pointer) const {
    const auto* p = static_cast<const unsigned char*>(pointer);
    const auto* block = static_cast<const unsigned char*>(block_);
    return block != nullptr && p >= block && p < block + blockSize_;
  }
  const FurtherBlock* FurtherBlockOf(const void* pointer) const;
  // The allocator of the block the pointer lies in (the first block's for any other).
  obgl::CMemoryAllocator& AllocatorOf(const void* pointer);
  void* AllocateLocked(uint32_t size, uint32_t alignment);
  // Under the lock: a further block with room for the request, allocated from; null when
  // none can be had.
  void* GrowLocked(uint32_t size, uint32_t alignment);
  // The requests the small caches do not serve, kept apart from their fast paths.
  [[gnu::noinline]] void* AllocateFromBlock(uint32_t size, uint32_t alignment);
  [[gnu::noinline]] void FreeToBlock(void* pointer, size_t payload);
  void LockPool() override { lock_.lock(); }
  void UnlockPool() override { lock_.unlock(); }

  obgl::CMemoryAllocator allocator_;
  void* block_ = nullptr;
  size_t blockSize_ = 0;
  int furtherLimit_ = 0;
  // Written under the lock; a block is complete before the count that shows it.
  std::array<FurtherBlock, kFurtherBlocks> further_{};
  std::atomic<int> furtherCount_{0};
  // The most bytes in use once there are further blocks (the first block's allocator keeps
  // its own peak before).
  size_t peak_ = 0;
  Lock lock_;
  std::atomic<bool> servesProgramCode_{true};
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
