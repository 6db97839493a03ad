// The web-service library's thin counted system primitives: a condition, an event, a mutex
// and a thread, each over one kernel object of the os layer. Every object owns its own
// unnamed kernel object, so one request's completion never wakes another's wait.
#pragma once

#include <cstdint>

#include "net/shared_pointer.h"
#include "platform/os/sync.h"

namespace bogsd {

// Wait results: the system's wait codes.
enum WaitResult : int32_t {
  kWaitSignalled = 0,
  kWaitAbandoned = 128,
  kWaitTimeout = 258,
  kWaitFailed = -1,
};

class SyncMutex final : public SharedPointer {
 public:
  SyncMutex();
  ~SyncMutex() override;
  int32_t lock(uint32_t timeoutMs);
  void unlock();
  plat::os::HANDLE handle() const { return handle_; }

  BOGSD_COUNTED(SyncMutex)

 private:
  plat::os::HANDLE handle_ = nullptr;
};

// Wakes only threads already waiting: wait resets the event before it waits, so a sig
// given while nobody waits is lost. The producer locks, changes, unlocks and signals.
class SyncCond final : public SharedPointer {
 public:
  SyncCond();
  ~SyncCond() override;
  void sig();
  // Releases the mutex the caller holds and waits in one step; the mutex is not taken again.
  int32_t wait(Ref<SyncMutex> mutex, uint32_t timeoutMs);

  BOGSD_COUNTED(SyncCond)

 private:
  plat::os::HANDLE handle_ = nullptr;
};

class SyncEvent final : public SharedPointer {
 public:
  explicit SyncEvent(bool initiallySignalled);
  ~SyncEvent() override;
  // Sets the event when true, resets it when false.
  bool event(bool set);
  int32_t wait(uint32_t timeoutMs);

  BOGSD_COUNTED(SyncEvent)

 private:
  plat::os::HANDLE handle_ = nullptr;
};

class Thread final : public SharedPointer {
 public:
  using Procedure = void (*)(uint64_t argument);
  // TLS and the sanitizers need more than a small worker stack.
  static constexpr size_t kStackBytes = 256 * 1024;

  Thread() = default;
  // Joins a thread that still runs (its owner must have stopped it), then closes it.
  ~Thread() override;
  // Starts the procedure once; a second call is refused.
  bool create(Procedure procedure, uint64_t argument);
  void join();

  BOGSD_COUNTED(Thread)

 private:
  static uint32_t Run(void* self);

  Procedure procedure_ = nullptr;
  uint64_t argument_ = 0;
  plat::os::HANDLE handle_ = nullptr;
};

}  // namespace bogsd
