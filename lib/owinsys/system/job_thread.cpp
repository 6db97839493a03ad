// CJobThread over the platform's threads and events.
#include "lib/owinsys/system/job_thread.h"

#include <array>

#include "platform/os/thread.h"

namespace os = plat::os;

namespace {

// The engine's seven-step priority table.
constexpr std::array<int, 7> kPriorities = {
    os::THREAD_PRIORITY_IDLE,         os::THREAD_PRIORITY_LOWEST,
    os::THREAD_PRIORITY_BELOW_NORMAL, os::THREAD_PRIORITY_NORMAL,
    os::THREAD_PRIORITY_ABOVE_NORMAL, os::THREAD_PRIORITY_HIGHEST,
    os::THREAD_PRIORITY_TIME_CRITICAL};

constexpr os::DWORD kIdlePollMs = 33;

}  // namespace

bool CJobThread::Create(Job job, const char* name, int32_t, int32_t priorityIndex,
                        size_t stackSize) {
  // Ends a thread left by an earlier Create before the fields it reads are overwritten.
  Stop();
  idle_ = 1;
  stop_ = 0;
  job_ = job;
  // The event must exist before the thread does, because Procedure waits on it at once.
  startEvent_ = os::CreateEvent(false, false);
  if (startEvent_ == nullptr) return false;
  thread_ = os::CreateThread(stackSize, &CJobThread::Procedure, this, 0, nullptr);
  if (thread_ == nullptr) {
    os::CloseHandle(startEvent_);
    startEvent_ = nullptr;
    return false;
  }
  // An index outside 0 to 6 leaves the thread at the priority it was created with.
  if (priorityIndex >= 0 && priorityIndex < int32_t(kPriorities.size()))
    os::SetThreadPriority(thread_, kPriorities[size_t(priorityIndex)]);
  if (name != nullptr) os::SetThreadName(thread_, name);
  return true;
}

os::DWORD CJobThread::Procedure(void* argument) {
  auto* self = static_cast<CJobThread*>(argument);
  os::WaitForSingleObject(self->startEvent_, os::INFINITE);
  // Tested after each wake-up, so the wake-up sent by Stop ends the loop without another run of
  // the job.
  while (self->stop_ == 0) {
    if (self->job_ != nullptr) self->job_();
    self->SetIdle(1);
    os::WaitForSingleObject(self->startEvent_, os::INFINITE);
  }
  self->SetIdle(1);
  return 0;
}

void CJobThread::Kick() {
  if (thread_ == nullptr) return;
  // Busy is marked before the event is set. The other way round, a short job could finish and mark
  // itself idle first, and this store would then leave WaitIdle looping for ever.
  SetIdle(0);
  os::SetEvent(startEvent_);
}

int32_t CJobThread::IsIdle() {
  std::lock_guard<std::mutex> hold(lock_);
  return idle_;
}

void CJobThread::SetIdle(int32_t value) {
  std::lock_guard<std::mutex> hold(lock_);
  idle_ = value;
}

void CJobThread::WaitIdle() {
  while (IsIdle() == 0) os::Sleep(kIdlePollMs);
}

void CJobThread::Stop() {
  if (thread_ != nullptr) {
    // The job itself must not call Stop: idle_ stays 0 until the job returns, so this wait would
    // not end.
    WaitIdle();
    stop_ = 1;
    os::SetEvent(startEvent_);
    os::WaitForSingleObject(thread_, os::INFINITE);
    os::CloseHandle(thread_);
    thread_ = nullptr;
  }
  if (startEvent_ != nullptr) {
    os::CloseHandle(startEvent_);
    startEvent_ = nullptr;
  }
}
