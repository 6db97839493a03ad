// The count of the program's worker jobs at work.
#include "game/core/worker_jobs.h"

#include <atomic>
#include <cstdint>

namespace {

std::atomic<std::int32_t>& WorkerJobsAtWork() {
  static std::atomic<std::int32_t> count{0};
  return count;
}

}  // namespace

void BeginWorkerJob() { WorkerJobsAtWork().fetch_add(1, std::memory_order_acq_rel); }

void EndWorkerJob() { WorkerJobsAtWork().fetch_sub(1, std::memory_order_acq_rel); }

bool IsWorkerJobAtWork() { return WorkerJobsAtWork().load(std::memory_order_acquire) > 0; }
