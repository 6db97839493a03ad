// CJobThread: a thread that runs one job function each time it is kicked (background
// loading and scanning behind a waiting screen).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/os/sync.h"

class CJobThread {
 public:
  using Job = void (*)();

  CJobThread() = default;
  ~CJobThread() { Stop(); }
  CJobThread(const CJobThread&) = delete;
  CJobThread& operator=(const CJobThread&) = delete;

  // Starts the thread, which waits for its first kick. priorityIndex is the engine's
  // seven-step index (3 = normal). False when the thread or its start event cannot be
  // made; the job thread then stays empty and every other call is harmless.
  bool Create(Job job, const char* name, int32_t ignored, int32_t priorityIndex, size_t stackSize);
  // Marks the job thread busy and lets it run the job once.
  void Kick();
  void Start() { Kick(); }
  // 1 while no run is pending or running, else 0.
  int32_t IsIdle();
  void SetIdle(int32_t value);
  // Sleeps 33 ms at a time (on the process clock) until the job thread is idle.
  void WaitIdle();
  // Waits until idle, asks the thread to end, lets it go and waits for it.
  void Stop();

 private:
  static plat::os::DWORD Procedure(void* self);

  plat::os::HANDLE thread_ = nullptr;
  plat::os::HANDLE startEvent_ = nullptr;
  std::mutex lock_;
  Job job_ = nullptr;
  int32_t idle_ = 1;
  std::atomic<int32_t> stop_{0};
};
