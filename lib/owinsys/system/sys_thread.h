// CSysThread: holder of one operating-system thread created suspended.
//
// Threads here cannot be ended from outside: where the holder would end a thread by force
// (Terminate, Close of a registered thread) it asks the thread to stop instead, which a
// thread procedure sees through plat::os::ThreadStopRequested, and lets it go.
#pragma once

#include <cstdint>

#include "platform/os/thread.h"

class CSysThread {
 public:
  CSysThread() = default;
  ~CSysThread() { Close(); }
  CSysThread(const CSysThread&) = delete;
  CSysThread& operator=(const CSysThread&) = delete;

  // Lets go of a thread still held (as Close), then creates a suspended thread with the
  // default stack and normal priority. False (id 0) when the thread cannot be created; a
  // priority failure is logged "Thread Priority Set Failed!!\n" and still gives true.
  bool Create(plat::os::ThreadProc procedure, void* argument);
  // Previous suspend count; -1 without a thread.
  int32_t Resume();
  int32_t Suspend();
  // Asks the thread to stop and forgets its id.
  void Terminate();
  // The thread's priority; 0x7FFFFFFF without a thread.
  int32_t GetPriority() const;
  bool SetPriority(int32_t priority);
  bool GetExitCode(plat::os::DWORD* code) const;
  // Handle present and the thread still active (exit code 259).
  bool IsRunning() const;
  // Waits for the thread to end; false on time-out or without a thread.
  bool WaitForExit(plat::os::DWORD milliseconds) const;
  // Asks a registered thread to stop, closes the handle; returns the result field (0).
  int32_t Close();

  bool HasThread() const { return handle_ != nullptr; }

 private:
  int32_t result_ = 0;
  plat::os::HANDLE handle_ = nullptr;
  plat::os::DWORD id_ = 0;
};
