#include "platform/audio/task_memory.h"

#include <cstdlib>

namespace plat::audio {

namespace {
// Allocations of this thread still to refuse (set only by the test scope).
thread_local int task_memory_failures_left = 0;
}  // namespace

void* CoTaskMemAlloc(std::size_t size) {
  if (task_memory_failures_left > 0) {
    --task_memory_failures_left;
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}

void CoTaskMemFree(void* memory) { std::free(memory); }

ScopedTaskMemoryFailure::ScopedTaskMemoryFailure(int count) : saved_(task_memory_failures_left) {
  task_memory_failures_left = count;
}

ScopedTaskMemoryFailure::~ScopedTaskMemoryFailure() { task_memory_failures_left = saved_; }

}  // namespace plat::audio
