// Engine threads and critical sections made by the system object.
#include "engine/core/simple_thread.h"

#include <cstring>
#include <new>

#include "engine/core/system.h"
#include "platform/os/thread.h"

namespace obgl {
namespace {

// Priority index → operating-system thread priority.
constexpr int kPriorityTable[] = {
    plat::os::THREAD_PRIORITY_IDLE,          plat::os::THREAD_PRIORITY_LOWEST,
    plat::os::THREAD_PRIORITY_BELOW_NORMAL,  plat::os::THREAD_PRIORITY_NORMAL,
    plat::os::THREAD_PRIORITY_ABOVE_NORMAL,  plat::os::THREAD_PRIORITY_HIGHEST,
    plat::os::THREAD_PRIORITY_TIME_CRITICAL,
};
constexpr int kPriorityCount = static_cast<int>(std::size(kPriorityTable));

}  // namespace

// ---- CDX9SimpleThread ----

const char* CDX9SimpleThread::GetName() const {
  // The name sits right behind the object, where CreateThread copied it, and lives exactly as
  // long. An empty name still counts as a name and gives an empty string, not null.
  return hasName_ != 0 ? reinterpret_cast<const char*>(this + 1) : nullptr;
}

// May come before the new thread reaches its wait: the event stays signalled until that wait takes
// it.
void CDX9SimpleThread::Start() { plat::os::SetEvent(startEvent_); }

int32_t CDX9SimpleThread::WaitForExit() {
  plat::os::WaitForSingleObject(threadHandle_, plat::os::INFINITE);
  plat::os::DWORD code = plat::os::STILL_ACTIVE;
  // Set again in case the failed call wrote to it.
  if (!plat::os::GetExitCodeThread(threadHandle_, &code)) code = plat::os::STILL_ACTIVE;
  return static_cast<int32_t>(code);
}

void CDX9SimpleThread::RequestStop() { plat::os::RequestThreadStop(threadHandle_); }

bool CDX9SimpleThread::StopRequested() { return plat::os::ThreadStopRequested(); }

plat::os::DWORD CDX9SimpleThread::Entry(void* self) {
  auto* thread = static_cast<CDX9SimpleThread*>(self);
  thread->AddRef();
  // Uses the handle and the name, both stored by CreateThread before it resumed this thread.
  if (thread->hasName_ != 0) plat::os::SetThreadName(thread->threadHandle_, thread->GetName());
  plat::os::WaitForSingleObject(thread->startEvent_, plat::os::INFINITE);
  const int32_t code = thread->procedure_(thread, thread->argument_);
  // The object may be gone after this release; nothing of it is touched afterwards.
  thread->Release();
  return static_cast<plat::os::DWORD>(code);
}

void CDX9SimpleThread::Destroy() {
  CDX9System* system = CDX9System::Get();
  // Runs on whichever thread drops the last reference, which can be the engine thread itself on
  // its way out of Entry.
  if (system != nullptr) system->CloseThread(this);
}

// ---- CDX9CriticalSection ----

void CDX9CriticalSection::Destroy() {
  CDX9System* system = CDX9System::Get();
  if (system != nullptr) system->DestroyCriticalSection(this);
}

// ---- factories of the system object ----

CDX9SimpleThread* CDX9System::CreateThread(ThreadProcedure procedure, void* argument,
                                           size_t stackSize, int priorityIndex,
                                           uint32_t /*reserved*/, const char* name) {
  // Indexes 0 to 6 are valid; 7 is refused here, before the table is read.
  if (procedure == nullptr || priorityIndex < 0 || priorityIndex >= kPriorityCount ||
      defaultAllocator_ == nullptr) {
    return nullptr;
  }
  // Object and name share one allocation: "Audio" adds 6 bytes with its terminator, a null name
  // adds none.
  const size_t nameBytes = name != nullptr ? std::strlen(name) + 1 : 0;
  void* memory =
      defaultAllocator_->AllocateZeroed(sizeof(CDX9SimpleThread) + nameBytes, kSystemTag);
  if (memory == nullptr) return nullptr;
  auto* thread = new (memory) CDX9SimpleThread();
  thread->argument_ = argument;
  thread->procedure_ = procedure;
  thread->startEvent_ = plat::os::CreateEvent(false, false);
  // From here on each failure undoes the earlier steps by hand, the memory last, because the count
  // that would lead to Destroy is not set yet.
  if (thread->startEvent_ == nullptr) {
    thread->~CDX9SimpleThread();
    defaultAllocator_->Free(memory);
    return nullptr;
  }
  plat::os::DWORD threadId = 0;
  // Created suspended because Entry uses the count, the name and the handle, which are stored only
  // after this call returns.
  plat::os::HANDLE handle = plat::os::CreateThread(stackSize, &CDX9SimpleThread::Entry, thread,
                                                   plat::os::CREATE_SUSPENDED, &threadId);
  if (handle == nullptr) {
    plat::os::CloseHandle(thread->startEvent_);
    thread->~CDX9SimpleThread();
    defaultAllocator_->Free(memory);
    return nullptr;
  }
  // Set while the thread is suspended, so the procedure runs at this priority from its first
  // instruction.
  plat::os::SetThreadPriority(handle, kPriorityTable[priorityIndex]);
  if (name != nullptr)
    std::memcpy(static_cast<uint8_t*>(memory) + sizeof(CDX9SimpleThread), name, nameBytes);
  thread->threadHandle_ = handle;
  // The caller's reference. It must be stored before ResumeThread: Entry adds its own on top, and
  // a later store of 1 would wipe that out.
  thread->refCount_ = 1;
  thread->hasName_ = name != nullptr ? 1 : 0;
  thread->threadId_ = threadId;
  plat::os::ResumeThread(handle);
  return thread;
}

// Does not look at the count; the last Release gets here through Destroy. Closing the thread
// handle does not end the thread, which may still be returning from Entry.
void CDX9System::CloseThread(CDX9SimpleThread* thread) {
  if (thread == nullptr) return;
  plat::os::CloseHandle(thread->startEvent_);
  plat::os::CloseHandle(thread->threadHandle_);
  // The object was built by placement new, so its destructor is called by hand before the memory
  // goes back.
  thread->~CDX9SimpleThread();
  defaultAllocator_->Free(thread);
}

CDX9CriticalSection* CDX9System::CreateCriticalSection() {
  if (defaultAllocator_ == nullptr) return nullptr;
  void* memory = defaultAllocator_->AllocateZeroed(sizeof(CDX9CriticalSection), kSystemTag);
  if (memory == nullptr) return nullptr;
  auto* section = new (memory) CDX9CriticalSection();
  // This reference belongs to the caller. An exclusive allocator given the section adds its own,
  // making 2, so the section lasts until both are released.
  section->refCount_ = 1;
  return section;
}

void CDX9System::DestroyCriticalSection(CDX9CriticalSection* section) {
  if (section == nullptr) return;
  section->~CDX9CriticalSection();
  defaultAllocator_->Free(section);
}

}  // namespace obgl
