// The engine system object (see system.h).
#include "engine/core/system.h"

#include <atomic>
#include <new>
#include <string>

#include "engine/fs/file_system.h"
#include "platform/fs/drives.h"
#include "platform/os/clock.h"
#include "platform/os/cpu.h"

namespace obgl {
namespace {

// Creates, shares and tears down the one engine system, published through an atomic pointer that
// Get reads. The creation functions add a reference when a system already exists; otherwise they
// build one, publish it and let Initialize probe the timers, set up the pool and, if asked, the
// file system. The last Release leads to Destroy, which takes these down and clears the pointer.
// The locks are function statics outside the object, so counting references needs no system.
std::atomic<CDX9System*> g_system{nullptr};
std::atomic<CDX9System::LogLockHook> g_logLockHook{nullptr};

void LogLockHookOfSystem(bool leave) {
  if (leave) {
    CDX9System::LogLock().Leave();
  } else {
    CDX9System::LogLock().Enter();
  }
}

// "C:\Games" becomes "/C\Games": the characters before the first colon move one place right
// over it and a slash goes in front. A path without a colon is left as it is.
std::string SlashRooted(const std::string& path) {
  const size_t colon = path.find(':');
  if (colon == std::string::npos) return path;
  std::string rooted;
  rooted.reserve(path.size() + 1);
  rooted.push_back('/');
  rooted.append(path, 0, colon);
  rooted.append(path, colon + 1, std::string::npos);
  return rooted;
}

}  // namespace

// ---- CSafeResource ----

int32_t CSafeResource::AddRef() {
  CDX9System::SystemLock().Enter();
  // The new count is copied while the lock is held; another thread may change the field as soon as
  // it is left.
  const int32_t count = ++refCount_;
  CDX9System::SystemLock().Leave();
  return count;
}

int32_t CSafeResource::Release() {
  CDX9System::SystemLock().Enter();
  const int32_t count = --refCount_;
  CDX9System::SystemLock().Leave();
  // Tests the copy, not the field, so only the caller that took the count to zero destroys the
  // object. With the lock already left, Destroy and the callbacks it runs do not hold up other
  // threads' counting.
  if (count == 0) Destroy();
  return count;
}

// ---- locks and process-wide state ----

plat::os::CriticalSection& CDX9System::SystemLock() {
  // Built on the first call, so even a static initialiser in another source file finds the lock
  // ready.
  static plat::os::CriticalSection lock;
  return lock;
}

plat::os::CriticalSection& CDX9System::AllocatorLock() {
  static plat::os::CriticalSection lock;
  return lock;
}

plat::os::CriticalSection& CDX9System::LogLock() {
  static plat::os::CriticalSection lock;
  return lock;
}

void CDX9System::SetLogLockHook(LogLockHook hook) { g_logLockHook.store(hook); }

CDX9System::LogLockHook CDX9System::GetLogLockHook() { return g_logLockHook.load(); }

// Pairs with the release store in Publish: a thread that gets the pointer also sees what was
// written before it was published.
CDX9System* CDX9System::Get() { return g_system.load(std::memory_order_acquire); }

int64_t GetEngineTicks() {
  const CDX9System* system = CDX9System::Get();
  return system != nullptr ? system->GetCounter() : 0;
}

// ---- creation ----

CDX9System* CDX9System::Publish(CDX9System* system) {
  g_system.store(system, std::memory_order_release);
  return system;
}

// Each successful creation call hands out one reference, so each is owed one Release.
CDX9System* CDX9System::Share(CDX9System* system) {
  system->AddRef();
  return system;
}

CDX9System* CDX9System::Create(IMemoryAllocator* allocator, const S_SYSTEM_PARAM* param) {
  // An existing system wins here and the arguments are ignored. CreateInPlace looks at the shared
  // system of its parameters first.
  if (CDX9System* existing = Get()) return Share(existing);
  if (param != nullptr && param->sharedSystem != nullptr) {
    return Share(Publish(param->sharedSystem));
  }
  // The system calls this allocator from any thread without a lock of its own.
  if (allocator == nullptr || !allocator->IsThreadSafe()) return nullptr;
  void* memory = allocator->Allocate(sizeof(CDX9System), kSystemTag);
  if (memory == nullptr) return nullptr;
  CDX9System* system = Publish(new (memory) CDX9System());
  system->defaultAllocator_ = allocator;
  return system->Initialize(nullptr, 0, param != nullptr ? *param : kDefaultSystemParam);
}

CDX9System* CDX9System::CreateInPlace(void* block, size_t blockSize, const S_SYSTEM_PARAM* param) {
  if (param != nullptr && param->sharedSystem != nullptr) {
    return Share(Publish(param->sharedSystem));
  }
  if (CDX9System* existing = Get()) return Share(existing);
  // Rounding the address down can move the object by up to its alignment less one, and the pool in
  // front of it needs room too.
  if (block == nullptr || blockSize <= sizeof(CDX9System) + alignof(CDX9System)) return nullptr;
  auto* start = static_cast<uint8_t*>(block);
  uintptr_t place = reinterpret_cast<uintptr_t>(start + blockSize - sizeof(CDX9System));
  // With an object of 400 bytes aligned to 8 and a block of 1000 bytes at 0x1004, the place 0x125C
  // is rounded down to 0x1258, which leaves 596 bytes for the pool.
  place &= ~static_cast<uintptr_t>(alignof(CDX9System) - 1);
  auto* object = reinterpret_cast<uint8_t*>(place);
  CDX9System* system = Publish(new (object) CDX9System());
  // Set before Initialize, whose failure path runs Destroy, and that must not free the caller's
  // block.
  system->inPlace_ = true;
  system->defaultAllocator_ = &system->systemAllocator_;
  return system->Initialize(block, static_cast<size_t>(object - start),
                            param != nullptr ? *param : kDefaultSystemParam);
}

CDX9System* CDX9System::Initialize(void* pool, size_t poolSize, const S_SYSTEM_PARAM& param) {
  cpuidAvailable_ = plat::os::HasCpuid();
  tscAvailable_ = cpuidAvailable_ && plat::os::HasTimeStampCounter();
  int64_t frequency = 0;
  if (tscAvailable_ && plat::os::QueryPerformanceFrequency(&frequency) && frequency > 0) {
    highResolutionCounter_ = true;
    counterFrequency_ = frequency;
  } else {
    highResolutionCounter_ = false;
    // Matches the millisecond ticks that GetCounter falls back to.
    counterFrequency_ = 1000;
  }
  // Has to come before the file system is set up: for a system built in place, this pool is the
  // default allocator. Create passes no pool.
  if (pool != nullptr && poolSize != 0) systemAllocator_.Initialize(pool, poolSize, 4, 4, 16);
  SetLogLockHook(&LogLockHookOfSystem);
  // The creator's reference. Taken before anything can fail, so that the Release on the failure
  // path reaches zero and runs Destroy.
  AddRef();
  const S_FS_SETUP& setup = param.fsSetup;
  if (setup.flags == 0) return this;

  const size_t required = CFileSystem::GetRequiredSize(setup);
  void* fsBlock = required != 0 ? defaultAllocator_->Allocate(required, kSystemTag) : nullptr;
  // Stands when no size was computed or the allocation failed.
  int32_t result = +FsError::BadArgument;
  if (fsBlock != nullptr)
    result = CFileSystem::CreateInBlock(&fileSystem_, setup, fsBlock, required);
  if (result == 0 && (setup.flags & +FsSetupFlag::MountCurrentDrive) != 0) {
    std::string current;
    if (plat::fs::GetCurrentDirectory(&current) == plat::os::SysError::Success) {
      // Cut before the slash form is made, which drops one character and adds one, so the limit
      // still holds afterwards.
      if (current.size() > 260) current.resize(260);
      if ((setup.flags & +FsSetupFlag::SlashStyle) != 0) current = SlashRooted(current);
      fileSystem_->SetCurrentDirectory(current.c_str());
    }
  }
  if (result == 0) return this;

  // The block goes back while the allocator still exists, and the pointer is cleared so that
  // Destroy does not take the file system down again. After Release the object is gone; Publish is
  // static and does not touch it.
  if (fsBlock != nullptr) defaultAllocator_->Free(fsBlock);
  fileSystem_ = nullptr;
  Release();
  Publish(nullptr);
  return nullptr;
}

// ---- teardown ----

void CDX9System::Destroy() {
  // Newest first, while the file system and allocators still work. The head is read afresh each
  // round and the entry is unlinked before it runs, so a callback may register another, which then
  // runs too.
  while (CSystemCallBack* callBack = shutdownCallBacks_) {
    shutdownCallBacks_ = callBack->next_;
    callBack->next_ = nullptr;
    callBack->Run();
  }
  if (fileSystem_ != nullptr) {
    void* block = CFileSystem::DestroyInBlock(fileSystem_);
    fileSystem_ = nullptr;
    // Must precede the Detach below, since in a system built in place this block lies in that
    // pool.
    defaultAllocator_->Free(block);
  }
  systemAllocator_.Detach();
  SetLogLockHook(nullptr);
  // Read before the destructor ends the members' lives. Null for a system built in place, whose
  // memory belongs to the caller.
  IMemoryAllocator* owner = inPlace_ ? nullptr : defaultAllocator_;
  this->~CDX9System();
  if (owner != nullptr) owner->Free(this);
  Publish(nullptr);
}

CSystemCallBack* CDX9System::RegisterCallBack(CSystemCallBack* callBack) {
  LockSystem();
  CSystemCallBack* previous = shutdownCallBacks_;
  // Null leaves the list alone and just returns the current head. The list does not own its
  // entries, so each must stay alive until it has run.
  if (callBack != nullptr) {
    callBack->next_ = previous;
    shutdownCallBacks_ = callBack;
  }
  UnlockSystem();
  return previous;
}

int64_t CDX9System::GetCounter() const {
  if (highResolutionCounter_) {
    int64_t count = 0;
    plat::os::QueryPerformanceCounter(&count);
    return count;
  }
  return static_cast<int64_t>(plat::os::GetTickCount64());
}

void CDX9System::Free(void* block) {
  if (block != nullptr && defaultAllocator_ != nullptr) defaultAllocator_->Free(block);
}

}  // namespace obgl
