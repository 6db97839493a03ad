// The game heap over the engine's boundary-tag allocator, with per-thread caches of small
// freed blocks in front of its lock.
#include "lib/owinsys/system/game_heap.h"

#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "lib/owinsys/system/process_log.h"

namespace {

constexpr int kAlignmentShift = 4;
constexpr int kClassShift = 4;
constexpr int kListCount = 16;
constexpr uint32_t kHeapCacheBins = GameHeap::kCacheLargest / GameHeap::kCacheUnit;

using FailureHook = int (*)(uint32_t size);
// Set at program load to the failure routine and never changed.
constexpr FailureHook kFailureHook = &GameHeapOutOfMemory;

// Tells the processor that the thread is spinning.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Guards binding caches to heaps and heaps' lists of caches; never destroyed, since threads
// end after the exit-time destructors ran.
std::mutex& HeapCacheRegistry() {
  static auto* lock = new std::mutex;
  return *lock;
}

}  // namespace

// One thread's cache: trivially destructible, so it stays usable while the thread's other
// exit-time destructors free memory; the reaper below gives its blocks back at thread end.
struct GameHeapThreadCache {
  std::atomic<GameHeap*> heap{nullptr};
  bool retired = false;  // the thread is ending: no more caching
  void* bins[kHeapCacheBins] = {};
  // Written by the owning thread only, read by the statistics of other threads.
  std::atomic<uint8_t> counts[kHeapCacheBins] = {};
  GameHeapThreadCache* prev = nullptr;
  GameHeapThreadCache* next = nullptr;

  void* Pop(uint32_t bin) {
    const uint8_t count = counts[bin].load(std::memory_order_relaxed);
    if (count == 0) return nullptr;
    void* p = bins[bin];
    bins[bin] = *static_cast<void**>(p);
    counts[bin].store(uint8_t(count - 1), std::memory_order_relaxed);
    return p;
  }
  bool Push(void* p, uint32_t bin) {
    const uint8_t count = counts[bin].load(std::memory_order_relaxed);
    if (count >= GameHeap::kCacheDepth) return false;
    *static_cast<void**>(p) = bins[bin];
    bins[bin] = p;
    counts[bin].store(uint8_t(count + 1), std::memory_order_relaxed);
    return true;
  }
  bool Empty() const {
    for (const auto& count : counts) {
      if (count.load(std::memory_order_relaxed) != 0) return false;
    }
    return true;
  }
  // Blocks and payload bytes waiting here (a block of class k holds (k + 1) x 16 bytes).
  void Count(int& blocks, size_t& bytes) const {
    for (uint32_t bin = 0; bin < kHeapCacheBins; ++bin) {
      const uint8_t count = counts[bin].load(std::memory_order_relaxed);
      blocks += count;
      bytes += size_t(count) * (bin + 1) * GameHeap::kCacheUnit;
    }
  }
  // Gives every block back to the heap; the caller holds the heap's lock.
  void Drain(obgl::CMemoryAllocator& allocator) {
    for (uint32_t bin = 0; bin < kHeapCacheBins; ++bin) {
      while (void* p = Pop(bin)) allocator.Free(p);
    }
  }
  // Under the registry lock: drains into the bound heap and leaves its list.
  void UnbindLocked() {
    GameHeap* bound = heap.load(std::memory_order_relaxed);
    if (bound == nullptr) return;
    {
      std::lock_guard<GameHeap::Lock> hold(bound->lock_);
      Drain(bound->allocator_);
    }
    if (prev != nullptr) prev->next = next;
    if (next != nullptr) next->prev = prev;
    if (bound->caches_ == this) bound->caches_ = next;
    prev = next = nullptr;
    heap.store(nullptr, std::memory_order_relaxed);
  }
  void Bind(GameHeap* target);
};

namespace {

constinit thread_local GameHeapThreadCache tHeapCache;

// Gives the thread's cached blocks back when the thread ends.
struct GameHeapCacheReaper {
  bool armed = false;
  ~GameHeapCacheReaper() {
    std::lock_guard<std::mutex> hold(HeapCacheRegistry());
    tHeapCache.UnbindLocked();
    tHeapCache.retired = true;
  }
};
thread_local GameHeapCacheReaper tHeapCacheReaper;

}  // namespace

void GameHeapThreadCache::Bind(GameHeap* target) {
  if (retired) return;
  tHeapCacheReaper.armed = true;  // registers the reaper for this thread
  std::lock_guard<std::mutex> hold(HeapCacheRegistry());
  UnbindLocked();
  next = target->caches_;
  if (next != nullptr) next->prev = this;
  target->caches_ = this;
  heap.store(target, std::memory_order_relaxed);
}

void GameHeap::Lock::Wait() {
  constexpr int kSpins = 128;
  constexpr int kYields = 64;
  for (int attempt = 0;; ++attempt) {
    while (held_.load(std::memory_order_relaxed)) {
      if (attempt < kSpins) {
        CpuRelax();
      } else if (attempt < kSpins + kYields) {
        std::this_thread::yield();
      } else {
        // A holder that lost its processor: give it time instead of taking the processor.
        std::this_thread::sleep_for(std::chrono::microseconds(20));
      }
      ++attempt;
    }
    if (!held_.exchange(true, std::memory_order_acquire)) return;
  }
}

// The program heap is never destroyed: objects of other statics may be released into it
// by destructors that run after any exit-time destructor of the heap would have.
GameHeap& GameHeap::Instance() {
  alignas(GameHeap) static unsigned char storage[sizeof(GameHeap)];
  static GameHeap* heap = new (storage) GameHeap();
  return *heap;
}

GameHeap::GameHeap(size_t blockSize) {
  block_ = std::malloc(blockSize);
  if (block_ != nullptr &&
      !allocator_.Initialize(block_, blockSize, kAlignmentShift, kClassShift, kListCount)) {
    std::free(block_);
    block_ = nullptr;
  }
  blockSize_ = block_ != nullptr ? blockSize : 0;
  if (block_ != nullptr) largeCache_.Resize(allocator_.GetTotalSize());
}

GameHeap::~GameHeap() {
  {
    // Caches still bound forget their blocks: the whole block goes now.
    std::lock_guard<std::mutex> hold(HeapCacheRegistry());
    for (GameHeapThreadCache* c = caches_; c != nullptr;) {
      GameHeapThreadCache* next = c->next;
      for (uint32_t bin = 0; bin < kHeapCacheBins; ++bin) {
        c->bins[bin] = nullptr;
        c->counts[bin].store(0, std::memory_order_relaxed);
      }
      c->prev = c->next = nullptr;
      c->heap.store(nullptr, std::memory_order_relaxed);
      c = next;
    }
    caches_ = nullptr;
  }
  largeCache_.ForgetAll();
  largeCache_.Resize(0);
  allocator_.Clear();
  std::free(block_);
}

void* GameHeap::AllocateLocked(uint32_t size, uint32_t alignment) {
  obgl::S_ALLOCATION_TAG tag{kTag, 0};
  std::lock_guard<Lock> hold(lock_);
  return alignment == 0 ? allocator_.Allocate(size, tag)
                        : allocator_.AllocateAligned(size, alignment, tag);
}

void* GameHeap::AllocateQuiet(uint32_t size, uint32_t alignment) {
  if (block_ == nullptr) return nullptr;
  if (alignment <= kCacheUnit && size <= kCacheLargest &&
      tHeapCache.heap.load(std::memory_order_relaxed) == this) {
    const uint32_t bin = size == 0 ? 0 : (size - 1) / kCacheUnit;
    if (void* p = tHeapCache.Pop(bin)) return p;
  }
  return AllocateFromBlock(size, alignment);
}

void* GameHeap::AllocateFromBlock(uint32_t size, uint32_t alignment) {
  if (alignment <= kCacheUnit && size > kCacheLargest && largeCache_.Shared()) {
    if (void* p = largeCache_.Acquire(size, obgl::S_ALLOCATION_TAG{kTag, 0})) return p;
  }
  void* p = AllocateLocked(size, alignment);
  if (p == nullptr) {
    const bool small =
        tHeapCache.heap.load(std::memory_order_relaxed) == this && !tHeapCache.Empty();
    if (small) FlushThreadCache();
    const bool large = largeCache_.Shared();
    if (large) largeCache_.DrainAll();
    if (small || large) p = AllocateLocked(size, alignment);
  }
  return p;
}

void* GameHeap::Allocate(uint32_t size, uint32_t alignment) {
  void* p = AllocateQuiet(size, alignment);
  if (p == nullptr) kFailureHook(size);
  return p;
}

void GameHeap::Free(void* pointer) {
  if (pointer == nullptr || block_ == nullptr) return;
  GameHeapThreadCache& cache = tHeapCache;
  if (cache.heap.load(std::memory_order_relaxed) != this) cache.Bind(this);
  // The block's own header, which only its holder changes while it is allocated.
  const size_t payload = allocator_.GetBlockSize(pointer);
  if (payload <= kCacheLargest && cache.heap.load(std::memory_order_relaxed) == this &&
      cache.Push(pointer, uint32_t(payload / kCacheUnit) - 1)) {
    return;
  }
  FreeToBlock(pointer, payload);
}

void GameHeap::FreeToBlock(void* pointer, size_t payload) {
  if (payload > kCacheLargest && largeCache_.Engaged() && largeCache_.Release(pointer)) return;
  std::lock_guard<Lock> hold(lock_);
  allocator_.Free(pointer);
}

void GameHeap::FlushThreadCache() {
  if (tHeapCache.heap.load(std::memory_order_relaxed) != this) return;
  std::lock_guard<Lock> hold(lock_);
  tHeapCache.Drain(allocator_);
}

int GameHeap::Validate() {
  if (largeCache_.Shared()) largeCache_.DrainAll();
  std::lock_guard<std::mutex> registry(HeapCacheRegistry());
  std::lock_guard<Lock> hold(lock_);
  const int count = allocator_.Validate();
  if (count < 0) return count;
  int cached = 0;
  size_t bytes = 0;
  for (const GameHeapThreadCache* c = caches_; c != nullptr; c = c->next) c->Count(cached, bytes);
  return count - cached;
}

size_t GameHeap::UsedSize() {
  if (largeCache_.Shared()) largeCache_.DrainAll();
  std::lock_guard<std::mutex> registry(HeapCacheRegistry());
  std::lock_guard<Lock> hold(lock_);
  int cached = 0;
  size_t bytes = 0;
  for (const GameHeapThreadCache* c = caches_; c != nullptr; c = c->next) c->Count(cached, bytes);
  return allocator_.GetUsedSize() - bytes;
}

int GameHeapOutOfMemory(uint32_t size) {
  // Logging needs memory of its own: a failure while logging one is not logged again,
  // and an allocation failure inside the log loses the line instead of leaving here.
  thread_local bool reporting = false;
  if (reporting) return 0;
  reporting = true;
  try {
    CProcessLog& log = CProcessLog::Instance();
    log.Flush();
    log.Printf("new error %d\n", int(size));
    log.Flush();
  } catch (...) {}
  reporting = false;
  return 0;
}

void* GameHeapAlloc(uint32_t size, uint32_t alignment) {
  return GameHeap::Instance().Allocate(size, alignment);
}

int GameHeapFree(void* pointer) {
  if (pointer != nullptr) GameHeap::Instance().Free(pointer);
  return 0;
}

// The GNU linker's bounds of the executable's image and of its text.
extern "C" const char __executable_start[];
extern "C" const char etext[];

bool IsProgramCode(const void* address) {
  const auto* a = static_cast<const char*>(address);
  return a >= __executable_start && a < etext;
}

void GameHeapRelease(void* pointer) {
  if (pointer == nullptr) return;
  GameHeap& heap = GameHeap::Instance();
  if (heap.Owns(pointer))
    heap.Free(pointer);
  else
    std::free(pointer);
}
