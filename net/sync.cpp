/*
 * Wraps one os handle per object and turns every failed call into a log line and, for waits, a
 * WaitResult. A constructor that cannot get its handle only logs, and the object lives on with a
 * null handle_, which the destructors skip. Thread passes itself to Run, so the object has to
 * outlive the running procedure.
 */
#include "net/sync.h"

#include "platform/os/thread.h"

namespace bogsd {
namespace {

using namespace plat::os;

// The os layer reports no error codes for these calls; a failure is a general one.
constexpr uint32_t kGeneralFailure = static_cast<uint32_t>(SysError::GenFailure);

// format must take exactly one unsigned value, the general failure code.
void LogFailure(const char* where, const char* format) {
  Log(where, format, kGeneralFailure);
  LogSystemError(kGeneralFailure);
}

int32_t MapWait(DWORD result, const char* where, const char* call) {
  switch (result) {
    case WAIT_OBJECT_0:
      return kWaitSignalled;
    case WAIT_ABANDONED_0:
      return kWaitAbandoned;
    case WAIT_TIMEOUT:
      return kWaitTimeout;
    default:
      Log(where, "%s Error: %u\n", call, kGeneralFailure);
      LogSystemError(kGeneralFailure);
      return kWaitFailed;
  }
}

HANDLE MakeEvent(bool initial, const char* where) {
  HANDLE event = CreateEvent(true, initial);
  if (event == nullptr) LogFailure(where, "CreateEvent Error: %u\n");
  return event;
}

}  // namespace

SyncMutex::SyncMutex() : handle_(CreateMutex(false, nullptr, nullptr)) {
  if (handle_ == nullptr) LogFailure("bogsd::SyncMutex::SyncMutex", "CreateMutex Error: %u\n");
}

SyncMutex::~SyncMutex() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

int32_t SyncMutex::lock(uint32_t timeoutMs) {
  return MapWait(WaitForSingleObject(handle_, timeoutMs), "bogsd::SyncMutex::lock",
                 "WaitForSingleObject");
}

void SyncMutex::unlock() {
  if (!ReleaseMutex(handle_)) LogFailure("bogsd::SyncMutex::unlock", "ReleaseMutex Error: %u\n");
}

SyncCond::SyncCond() : handle_(MakeEvent(false, "bogsd::SyncCond::SyncCond")) {}

SyncCond::~SyncCond() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

void SyncCond::sig() {
  if (!SetEvent(handle_)) LogFailure("bogsd::SyncCond::sig", "SetEvent Error: %u\n");
}

// The event is reset while the caller still holds the mutex. A producer that needs the mutex for
// its change can signal that change only after the reset, so the reset cannot erase it.
int32_t SyncCond::wait(Ref<SyncMutex> mutex, uint32_t timeoutMs) {
  constexpr const char* kWhere = "bogsd::SyncCond::wait";
  if (!ResetEvent(handle_)) {
    LogFailure(kWhere, "ResetEvent Error: %u\n");
    return kWaitFailed;
  }
  return MapWait(
      SignalObjectAndWait(mutex != nullptr ? mutex->handle() : nullptr, handle_, timeoutMs, false),
      kWhere, "SignalObjectAndWait");
}

SyncEvent::SyncEvent(bool initiallySignalled)
    : handle_(MakeEvent(initiallySignalled, "bogsd::SyncEvent::SyncEvent")) {}

SyncEvent::~SyncEvent() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

bool SyncEvent::event(bool set) {
  if (set ? SetEvent(handle_) : ResetEvent(handle_)) return true;
  Log("bogsd::SyncEvent::event", "%s Error: %u\n", set ? "SetEvent" : "ResetEvent",
      kGeneralFailure);
  LogSystemError(kGeneralFailure);
  return false;
}

int32_t SyncEvent::wait(uint32_t timeoutMs) {
  return MapWait(WaitForSingleObject(handle_, timeoutMs), "bogsd::SyncEvent::wait",
                 "WaitForSingleObject");
}

// Joining first keeps procedure_ and argument_ alive for Run. The last reference must not be
// dropped on the thread itself, because join would then wait for its own end.
Thread::~Thread() {
  join();
  if (handle_ != nullptr) CloseHandle(handle_);
}

uint32_t Thread::Run(void* self) {
  auto* thread = static_cast<Thread*>(self);
  thread->procedure_(thread->argument_);
  return 0;
}

bool Thread::create(Procedure procedure, uint64_t argument) {
  constexpr const char* kWhere = "bogsd::Thread::create";
  if (handle_ != nullptr) {
    Log(kWhere, "Already created.\n");
    return false;
  }
  // Both fields are stored before CreateThread because Run may read them before that call returns.
  // A failed start leaves handle_ null, so create can be tried again.
  procedure_ = procedure;
  argument_ = argument;
  handle_ = CreateThread(kStackBytes, &Thread::Run, this, 0, nullptr);
  if (handle_ == nullptr) {
    LogFailure(kWhere, "CreateThread Error: %u\n");
    return false;
  }
  return true;
}

// The handle stays open after the wait, so join can be repeated, and create is refused even once
// the procedure has ended.
void Thread::join() {
  if (handle_ != nullptr) WaitForSingleObject(handle_, INFINITE);
}

}  // namespace bogsd
