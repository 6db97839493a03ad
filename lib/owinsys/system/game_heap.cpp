// The game heap over the engine's boundary-tag allocator.
#include "lib/owinsys/system/game_heap.h"

#include <cstdlib>
#include <new>

#include "lib/owinsys/system/process_log.h"

namespace {

constexpr int kAlignmentShift = 4;
constexpr int kClassShift = 4;
constexpr int kListCount = 16;

using FailureHook = int (*)(uint32_t size);
// Set at program load to the failure routine and never changed.
constexpr FailureHook kFailureHook = &GameHeapOutOfMemory;

}  // namespace

namespace {

// Tells the processor that the thread is spinning.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

void GameHeap::Lock::lock() {
  constexpr int kSpins = 200;
  for (int i = 0; i < kSpins; ++i) {
    if (mutex_.try_lock()) return;
    CpuRelax();
  }
  mutex_.lock();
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
}

GameHeap::~GameHeap() {
  allocator_.Clear();
  std::free(block_);
}

void* GameHeap::AllocateQuiet(uint32_t size, uint32_t alignment) {
  if (block_ == nullptr) return nullptr;
  obgl::S_ALLOCATION_TAG tag{kTag, 0};
  std::lock_guard<Lock> hold(lock_);
  return alignment == 0 ? allocator_.Allocate(size, tag)
                        : allocator_.AllocateAligned(size, alignment, tag);
}

void* GameHeap::Allocate(uint32_t size, uint32_t alignment) {
  void* p = AllocateQuiet(size, alignment);
  if (p == nullptr) kFailureHook(size);
  return p;
}

void GameHeap::Free(void* pointer) {
  if (pointer == nullptr || block_ == nullptr) return;
  std::lock_guard<Lock> hold(lock_);
  allocator_.Free(pointer);
}

int GameHeap::Validate() {
  std::lock_guard<Lock> hold(lock_);
  return allocator_.Validate();
}

size_t GameHeap::UsedSize() {
  std::lock_guard<Lock> hold(lock_);
  return allocator_.GetUsedSize();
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
