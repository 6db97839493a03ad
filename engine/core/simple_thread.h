// Engine thread made by the system object: created behind a start event, optionally named for
// the debugger, running a plain procedure whose result is the exit code.
#pragma once

#include <cstdint>

#include "engine/core/resource.h"
#include "platform/os/sync.h"

namespace obgl {

class CDX9SimpleThread;
using ThreadProcedure = int32_t (*)(CDX9SimpleThread* thread, void* argument);

// The thread holds a reference on its own object while its procedure runs, so the object
// outlives whichever of the thread and its holder finishes last.
class CDX9SimpleThread final : public CSafeResource {
 public:
  // Lets the procedure run (signals the start event).
  void Start();
  // Waits without limit for the thread to end; its exit code, or 259 (still active) when the
  // code cannot be read.
  int32_t WaitForExit();
  // Cooperative stop: raises the thread's stop flag; the procedure polls `StopRequested`.
  void RequestStop();
  static bool StopRequested();

  uint32_t GetThreadId() const { return threadId_; }
  // The stored name, null when the thread was made without one.
  const char* GetName() const;
  void Destroy() override;

 private:
  friend class CDX9System;
  CDX9SimpleThread() = default;
  ~CDX9SimpleThread() override = default;
  static plat::os::DWORD Entry(void* self);

  uint32_t threadId_ = 0;
  plat::os::HANDLE threadHandle_ = nullptr;
  plat::os::HANDLE startEvent_ = nullptr;
  int32_t hasName_ = 0;
  void* argument_ = nullptr;
  ThreadProcedure procedure_ = nullptr;
  // The name follows the object in the same allocation.
};

}  // namespace obgl
