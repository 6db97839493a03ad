// The game heap: one 170 MiB block managed by the engine's boundary-tag allocator under one
// lock. Every object of the game lives here; the global allocation operators of the game
// program forward to it (see game_heap_operators.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include <mutex>

#include "engine/core/memory_allocator.h"

class GameHeap {
 public:
  static constexpr size_t kBlockSize = 178257920;  // 0xAA00000, 170 MiB
  static constexpr uint32_t kTag = 43;

  // The heap of the program, created on first use; it lives until the process ends.
  static GameHeap& Instance();

  // A heap of its own block (the program's size by default); without a block every
  // allocation fails.
  explicit GameHeap(size_t blockSize = kBlockSize);
  ~GameHeap();
  GameHeap(const GameHeap&) = delete;
  GameHeap& operator=(const GameHeap&) = delete;

  // Allocates under the lock; on failure runs the failure routine with the size (after
  // leaving the lock) and returns null. Alignment 0 means the heap's own 16 bytes.
  void* Allocate(uint32_t size, uint32_t alignment);
  // Allocates without calling the failure routine.
  void* AllocateQuiet(uint32_t size, uint32_t alignment);
  // Releases under the lock; null is ignored.
  void Free(void* pointer);

  bool HasBlock() const { return block_ != nullptr; }
  // Checks the allocator's invariants under the lock: the allocated block count, -1 when
  // there is no block, -2 when an invariant is broken. The check allocates nothing, so
  // it also runs on the heap that the global new forwards to (game_heap_operators.h).
  int Validate();
  size_t UsedSize();

 private:
  // The heap lock spins briefly before it sleeps, as a critical section with a spin
  // count does: calls into the allocator are short and every thread allocates.
  class Lock {
   public:
    void lock();
    void unlock() { mutex_.unlock(); }

   private:
    std::mutex mutex_;
  };

  obgl::CMemoryAllocator allocator_;
  void* block_ = nullptr;
  Lock lock_;
};

// The heap's failure routine: logs "new error %d\n" with the size to the process log
// between two flushes; returns 0.
int GameHeapOutOfMemory(uint32_t size);

// The program heap's allocation and release.
void* GameHeapAlloc(uint32_t size, uint32_t alignment);
int GameHeapFree(void* pointer);
