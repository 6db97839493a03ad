// CSceneWorker: one job of a scene on its own thread (the loading scene's loader, the
// editor's save, the start-up scene's scenario load). The scene polls IsDone while frames
// go on and joins the thread with Join; the destructor joins a thread still running, so a
// scene that leaves (a close request) never leaves its thread behind the world or the store.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace plat::os {
struct KernelObject;
}

class CSceneWorker {
 public:
  CSceneWorker() = default;
  ~CSceneWorker() { Join(); }
  CSceneWorker(const CSceneWorker&) = delete;
  CSceneWorker& operator=(const CSceneWorker&) = delete;

  // Runs the job on a new thread of the priority (a THREAD_PRIORITY_ value); false when no
  // thread could be started or one still runs.
  bool Start(std::function<bool()> job, int priority);
  bool IsRunning() const { return thread_ != nullptr; }
  // The job has ended (its thread may not be joined yet).
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  // Waits for the thread; the job's result (false without a job).
  bool Join();
  // The priority the last thread ran at.
  int GetPriority() const { return priority_; }

 private:
  static std::uint32_t Run(void* self);

  std::function<bool()> job_;
  plat::os::KernelObject* thread_ = nullptr;
  std::atomic<bool> done_{false};
  bool result_ = false;
  int priority_ = 0;
};
