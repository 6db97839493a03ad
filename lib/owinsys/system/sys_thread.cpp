// CSysThread over the platform's threads.
#include "lib/owinsys/system/sys_thread.h"

#include "lib/owinsys/system/process_log.h"
#include "platform/os/sync.h"

namespace os = plat::os;

bool CSysThread::Create(os::ThreadProc procedure, void* argument) {
  // Without this, the assignment to handle_ below would leak the handle of an earlier thread.
  Close();
  os::DWORD id = 0;
  handle_ = os::CreateThread(0, procedure, argument, os::CREATE_SUSPENDED, &id);
  if (handle_ == nullptr) {
    id_ = 0;
    return false;
  }
  // The platform publishes the kernel id once the thread runs; until then the holder
  // keeps a non-zero id so that the thread counts as registered.
  id_ = id != 0 ? id : 1;
  if (!os::SetThreadPriority(handle_, os::THREAD_PRIORITY_NORMAL))
    CProcessLog::Instance().Write("Thread Priority Set Failed!!\n");
  return true;
}

int32_t CSysThread::Resume() {
  if (handle_ == nullptr || id_ == 0) return -1;
  return int32_t(os::ResumeThread(handle_));
}

int32_t CSysThread::Suspend() {
  if (handle_ == nullptr || id_ == 0) return -1;
  return int32_t(os::SuspendThread(handle_));
}

void CSysThread::Terminate() {
  if (handle_ == nullptr || id_ == 0) return;
  os::RequestThreadStop(handle_);
  // Only the id is cleared. The thread can then no longer be resumed, suspended or given a
  // priority through this holder, while GetExitCode and WaitForExit test the handle alone and
  // still work.
  id_ = 0;
}

int32_t CSysThread::GetPriority() const {
  if (handle_ == nullptr || id_ == 0) return 0x7FFFFFFF;
  return os::GetThreadPriority(handle_);
}

bool CSysThread::SetPriority(int32_t priority) {
  if (handle_ == nullptr || id_ == 0) return false;
  return os::SetThreadPriority(handle_, priority);
}

bool CSysThread::GetExitCode(os::DWORD* code) const {
  if (handle_ == nullptr || code == nullptr) return false;
  return os::GetExitCodeThread(handle_, code);
}

bool CSysThread::IsRunning() const {
  os::DWORD code = 0;
  // A thread procedure must not return STILL_ACTIVE itself, or it would count as running after its
  // end.
  return GetExitCode(&code) && code == os::STILL_ACTIVE;
}

bool CSysThread::WaitForExit(os::DWORD milliseconds) const {
  return handle_ != nullptr && os::WaitForSingleObject(handle_, milliseconds) == os::WAIT_OBJECT_0;
}

int32_t CSysThread::Close() {
  if (handle_ != nullptr) {
    // Closing does not wait for the thread, so an owner whose objects the thread uses must call
    // WaitForExit first, as WorkerThread::Stop does. A second Close finds no handle and does
    // nothing, which lets the destructor follow an explicit Close.
    if (id_ != 0) Terminate();
    os::CloseHandle(handle_);
    handle_ = nullptr;
  }
  return result_;
}
