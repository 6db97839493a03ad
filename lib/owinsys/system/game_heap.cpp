// The game heap over the engine's boundary-tag allocator, with per-thread caches of small
// freed blocks in front of its lock.
#include "lib/owinsys/system/game_heap.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "lib/owinsys/system/process_log.h"

#if defined(__SANITIZE_ADDRESS__)
#define HZ_GAME_HEAP_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HZ_GAME_HEAP_POISONS 1
#endif
#endif
#ifdef HZ_GAME_HEAP_POISONS
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Under AddressSanitizer the heap's blocks are poisoned but for the bytes of the requests
// they serve: a read or write past a request's end (into the rest of its block, the next
// block's header or free room) or into a freed block is reported as it would be on the
// system heap. The allocator and the block caches, which read and write the headers and the
// cached blocks' links, are built uninstrumented for it (engine/CMakeLists.txt).
#ifdef HZ_GAME_HEAP_POISONS
void PoisonHeapBytes(const void* p, size_t bytes) { __asan_poison_memory_region(p, bytes); }
void UnpoisonHeapBytes(const void* p, size_t bytes) { __asan_unpoison_memory_region(p, bytes); }
#else
void PoisonHeapBytes(const void*, size_t) {}
void UnpoisonHeapBytes(const void*, size_t) {}
#endif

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

  // The links live in the cached blocks, which are poisoned.
  [[gnu::no_sanitize_address]] void* Pop(uint32_t bin) {
    const uint8_t count = counts[bin].load(std::memory_order_relaxed);
    if (count == 0) return nullptr;
    void* p = bins[bin];
    bins[bin] = *static_cast<void**>(p);
    counts[bin].store(uint8_t(count - 1), std::memory_order_relaxed);
    return p;
  }
  [[gnu::no_sanitize_address]] bool Push(void* p, uint32_t bin) {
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
  void Drain(GameHeap& heap) {
    for (uint32_t bin = 0; bin < kHeapCacheBins; ++bin) {
      while (void* p = Pop(bin)) heap.AllocatorOf(p).Free(p);
    }
  }
  // Under the registry lock: drains into the bound heap and leaves its list.
  void UnbindLocked() {
    GameHeap* bound = heap.load(std::memory_order_relaxed);
    if (bound == nullptr) return;
    {
      std::lock_guard<GameHeap::Lock> hold(bound->lock_);
      Drain(*bound);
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
  static GameHeap* heap = new (storage) GameHeap(kBlockSize, kFurtherBlocks);
  return *heap;
}

GameHeap::GameHeap(size_t blockSize, int furtherBlocks)
    : furtherLimit_(std::clamp(furtherBlocks, 0, kFurtherBlocks)) {
  block_ = std::malloc(blockSize);
  if (block_ != nullptr &&
      !allocator_.Initialize(block_, blockSize, kAlignmentShift, kClassShift, kListCount)) {
    std::free(block_);
    block_ = nullptr;
  }
  blockSize_ = block_ != nullptr ? blockSize : 0;
  if (block_ != nullptr) largeCache_.Resize(allocator_.GetTotalSize());
  if (block_ != nullptr) PoisonHeapBytes(block_, blockSize_);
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
  UnpoisonHeapBytes(block_, blockSize_);
  std::free(block_);
  for (int i = 0; i < furtherCount_.load(std::memory_order_relaxed); ++i) {
    FurtherBlock& block = further_[size_t(i)];
    block.allocator.Clear();
    UnpoisonHeapBytes(block.memory, block.size);
    std::free(block.memory);
  }
}

const GameHeap::FurtherBlock* GameHeap::FurtherBlockOf(const void* pointer) const {
  const auto* p = static_cast<const unsigned char*>(pointer);
  const int count = furtherCount_.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    const FurtherBlock& block = further_[size_t(i)];
    const auto* start = static_cast<const unsigned char*>(block.memory);
    if (p >= start && p < start + block.size) return &block;
  }
  return nullptr;
}

obgl::CMemoryAllocator& GameHeap::AllocatorOf(const void* pointer) {
  if (InFirstBlock(pointer)) return allocator_;
  const FurtherBlock* block = FurtherBlockOf(pointer);
  return block != nullptr ? const_cast<FurtherBlock*>(block)->allocator : allocator_;
}

size_t GameHeap::TotalSize() const {
  size_t total = blockSize_;
  for (int i = 0; i < furtherCount_.load(std::memory_order_acquire); ++i)
    total += further_[size_t(i)].size;
  return total;
}

namespace {

void* AllocateFrom(obgl::CMemoryAllocator& allocator, uint32_t size, uint32_t alignment) {
  const obgl::S_ALLOCATION_TAG tag{GameHeap::kTag, 0};
  return alignment == 0 ? allocator.Allocate(size, tag)
                        : allocator.AllocateAligned(size, alignment, tag);
}

}  // namespace

void* GameHeap::AllocateLocked(uint32_t size, uint32_t alignment) {
  std::lock_guard<Lock> hold(lock_);
  if (void* p = AllocateFrom(allocator_, size, alignment)) return p;
  const int count = furtherCount_.load(std::memory_order_relaxed);
  if (count == 0) return nullptr;
  // The first block failed quietly: the further blocks are tried in turn.
  const obgl::CQuietAllocatorFailures quiet;
  for (int i = 0; i < count; ++i) {
    if (void* p = AllocateFrom(further_[size_t(i)].allocator, size, alignment)) {
      size_t used = allocator_.GetUsedSize();
      for (int j = 0; j < count; ++j) used += further_[size_t(j)].allocator.GetUsedSize();
      peak_ = std::max(peak_, used);
      return p;
    }
  }
  return nullptr;
}

void* GameHeap::GrowLocked(uint32_t size, uint32_t alignment) {
  const int count = furtherCount_.load(std::memory_order_relaxed);
  if (count >= furtherLimit_) return nullptr;
  // Room for the request with its header, the list heads and its alignment, rounded up to
  // whole mebibytes; at least the first block's size.
  constexpr size_t kMiB = size_t{1} << 20;
  const size_t need = (size_t(size) + alignment + kMiB) / kMiB * kMiB;
  const size_t bytes = std::max(blockSize_, need);
  FurtherBlock& block = further_[size_t(count)];
  block.memory = std::malloc(bytes);
  if (block.memory == nullptr ||
      !block.allocator.Initialize(block.memory, bytes, kAlignmentShift, kClassShift, kListCount)) {
    std::free(block.memory);
    block.memory = nullptr;
    return nullptr;
  }
  block.size = bytes;
  PoisonHeapBytes(block.memory, bytes);
  furtherCount_.store(count + 1, std::memory_order_release);
  void* p = AllocateFrom(block.allocator, size, alignment);
  size_t used = allocator_.GetUsedSize();
  for (int j = 0; j <= count; ++j) used += further_[size_t(j)].allocator.GetUsedSize();
  peak_ = std::max({peak_, size_t(allocator_.GetPeakUsedSize()), used});
  return p;
}

void* GameHeap::AllocateQuiet(uint32_t size, uint32_t alignment) {
  if (block_ == nullptr) return nullptr;
  void* p = nullptr;
  if (alignment <= kCacheUnit && size <= kCacheLargest &&
      tHeapCache.heap.load(std::memory_order_relaxed) == this) {
    const uint32_t bin = size == 0 ? 0 : (size - 1) / kCacheUnit;
    p = tHeapCache.Pop(bin);
  }
  if (p == nullptr) p = AllocateFromBlock(size, alignment);
  if (p != nullptr) UnpoisonHeapBytes(p, size);
  return p;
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
  if (p == nullptr && furtherLimit_ > 0) {
    std::size_t total = 0;
    {
      std::lock_guard<Lock> hold(lock_);
      p = GrowLocked(size, alignment);
      total = TotalSize();
    }
    // Outside the lock: the log allocates.
    if (p != nullptr)
      CProcessLog::Instance().Printf(
          "game heap: a request of %u bytes took a further block (%d "
          "blocks, %zu bytes)\n",
          size, BlockCount(), total);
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
  const size_t payload = AllocatorOf(pointer).GetBlockSize(pointer);
  PoisonHeapBytes(pointer, payload);
  if (payload <= kCacheLargest && cache.heap.load(std::memory_order_relaxed) == this &&
      cache.Push(pointer, uint32_t(payload / kCacheUnit) - 1)) {
    return;
  }
  FreeToBlock(pointer, payload);
}

void GameHeap::FreeToBlock(void* pointer, size_t payload) {
  // The large cache keeps blocks of the first block only, to which it gives them back.
  if (payload > kCacheLargest && InFirstBlock(pointer) && largeCache_.Engaged() &&
      largeCache_.Release(pointer))
    return;
  std::lock_guard<Lock> hold(lock_);
  AllocatorOf(pointer).Free(pointer);
}

void GameHeap::FlushThreadCache() {
  if (tHeapCache.heap.load(std::memory_order_relaxed) != this) return;
  std::lock_guard<Lock> hold(lock_);
  tHeapCache.Drain(*this);
}

int GameHeap::Validate() {
  if (largeCache_.Shared()) largeCache_.DrainAll();
  std::lock_guard<std::mutex> registry(HeapCacheRegistry());
  std::lock_guard<Lock> hold(lock_);
  int count = allocator_.Validate();
  if (count < 0) return count;
  for (int i = 0; i < furtherCount_.load(std::memory_order_relaxed); ++i) {
    const int more = further_[size_t(i)].allocator.Validate();
    if (more < 0) return -2;
    count += more;
  }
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
  size_t used = allocator_.GetUsedSize();
  for (int i = 0; i < furtherCount_.load(std::memory_order_relaxed); ++i)
    used += further_[size_t(i)].allocator.GetUsedSize();
  return used - bytes;
}

size_t GameHeap::PeakSize() {
  std::lock_guard<Lock> hold(lock_);
  return std::max(peak_, size_t(allocator_.GetPeakUsedSize()));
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
