// The scenes' worker thread.
#include "game/scenes/scene_worker.h"

#include "game/core/worker_jobs.h"
#include "platform/os/sync.h"
#include "platform/os/thread.h"

namespace os = plat::os;

// A job that has ended still makes Start return false until Join clears thread_.
bool CSceneWorker::Start(std::function<bool()> job, int priority) {
  if (thread_ != nullptr) return false;
  job_ = std::move(job);
  result_ = false;
  done_.store(false, std::memory_order_release);
  // Counted before the thread exists: a failed creation ends it below, a started one ends it in
  // Run.
  BeginWorkerJob();
  // Created suspended, so the job cannot begin before its priority is set.
  thread_ = os::CreateThread(0, &CSceneWorker::Run, this, os::CREATE_SUSPENDED, nullptr);
  if (thread_ == nullptr) {
    EndWorkerJob();
    return false;
  }
  os::SetThreadPriority(thread_, priority);
  priority_ = os::GetThreadPriority(thread_);
  os::ResumeThread(thread_);
  return true;
}

std::uint32_t CSceneWorker::Run(void* self) {
  auto* worker = static_cast<CSceneWorker*>(self);
  worker->result_ = worker->job_();
  // Stored after result_, so whoever sees IsDone true also sees the result.
  worker->done_.store(true, std::memory_order_release);
  EndWorkerJob();
  return 0;
}

bool CSceneWorker::Join() {
  if (thread_ == nullptr) return result_;
  os::WaitForSingleObject(thread_, os::INFINITE);
  os::CloseHandle(thread_);
  thread_ = nullptr;
  job_ = nullptr;
  return result_;
}
