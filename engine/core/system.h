// The engine system object: one per process, reached through `CDX9System::Get`. It owns the
// system locks, the system pool and default allocator, the processor and timer capabilities,
// the engine file system, the shutdown callbacks, and makes engine threads and critical
// sections.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/critical_section.h"
#include "engine/core/resource.h"
#include "engine/core/safe_memory_allocator.h"
#include "engine/core/simple_thread.h"
#include "engine/fs/fs_types.h"

namespace obgl {

class CFileSystem;

struct S_SYSTEM_PARAM {
  S_FS_SETUP fsSetup;
  class CDX9System* sharedSystem = nullptr;  // an existing system to share; null normally
};

// Parameters used when none are given: all three devices, mount the current drive, 5 entries,
// no mounts, thread priority 1, no caches.
inline constexpr S_SYSTEM_PARAM kDefaultSystemParam{{0x20007, 5, 0, 1, 0, 0}, nullptr};

class CDX9System final : public CSafeResource {
 public:
  // Returns the existing system with a reference added, or makes one from the given
  // allocator, which must be thread-safe; null on failure.
  static CDX9System* Create(IMemoryAllocator* allocator, const S_SYSTEM_PARAM* param);
  // Returns the existing system with a reference added, or builds one in the last bytes of
  // the caller's block and manages the rest of the block as the system pool.
  static CDX9System* CreateInPlace(void* block, size_t blockSize, const S_SYSTEM_PARAM* param);
  // The process-wide system; null before creation and after destruction.
  static CDX9System* Get();

  void Destroy() override;

  // The counter: ticks of the high-resolution counter, or milliseconds without one.
  int64_t GetCounter() const;
  int64_t GetCounterFrequency() const { return counterFrequency_; }
  bool IsCpuidAvailable() const { return cpuidAvailable_; }
  bool IsTscAvailable() const { return tscAvailable_; }
  bool HasHighResolutionCounter() const { return highResolutionCounter_; }

  IMemoryAllocator* GetDefaultAllocator() const { return defaultAllocator_; }
  CSafeMemoryAllocator& GetSystemAllocator() { return systemAllocator_; }
  // Frees a block taken from the default allocator.
  void Free(void* block);
  CFileSystem* GetFileSystem() const { return fileSystem_; }

  // Pushes a callback at the head of the shutdown list; returns the previous head.
  CSystemCallBack* RegisterCallBack(CSystemCallBack* callBack);

  // The three locks of the engine. They live for the whole process, so that reference counts
  // and safe pools work before the system exists and after it has gone.
  static plat::os::CriticalSection& SystemLock();
  static plat::os::CriticalSection& AllocatorLock();
  static plat::os::CriticalSection& LogLock();
  void LockSystem() { SystemLock().Enter(); }
  void UnlockSystem() { SystemLock().Leave(); }
  void LockLog() { LogLock().Enter(); }
  void UnlockLog() { LogLock().Leave(); }
  void LockAllocator() { AllocatorLock().Enter(); }
  void UnlockAllocator() { AllocatorLock().Leave(); }

  // Hook the debug log calls around its output: false = enter, true = leave.
  using LogLockHook = void (*)(bool leave);
  static void SetLogLockHook(LogLockHook hook);
  static LogLockHook GetLogLockHook();

  // Threads: `priorityIndex` 0..6 picks idle, lowest, below normal, normal, above normal,
  // highest or time-critical; `reserved` is not read. The thread waits for `Start`.
  CDX9SimpleThread* CreateThread(ThreadProcedure procedure, void* argument, size_t stackSize,
                                 int priorityIndex, uint32_t reserved, const char* name);
  void CloseThread(CDX9SimpleThread* thread);
  CDX9CriticalSection* CreateCriticalSection();
  void DestroyCriticalSection(CDX9CriticalSection* section);

 private:
  CDX9System() = default;
  ~CDX9System() override = default;
  // Tag of every block the system object takes from an allocator.
  static constexpr S_ALLOCATION_TAG kSystemTag{2, 0};
  static CDX9System* Publish(CDX9System* system);
  static CDX9System* Share(CDX9System* system);
  CDX9System* Initialize(void* pool, size_t poolSize, const S_SYSTEM_PARAM& param);

  bool cpuidAvailable_ = false;
  bool tscAvailable_ = false;
  bool highResolutionCounter_ = false;
  int64_t counterFrequency_ = 0;
  IMemoryAllocator* defaultAllocator_ = nullptr;
  CSafeMemoryAllocator systemAllocator_;
  CFileSystem* fileSystem_ = nullptr;
  CSystemCallBack* shutdownCallBacks_ = nullptr;
  bool inPlace_ = false;
};

// The engine counter (0 without a system); with `GetCounterFrequency` ticks per second.
int64_t GetEngineTicks();

}  // namespace obgl
