// Task memory: the allocator through which effects hand format and registration copies to
// their callers, who free them with CoTaskMemFree.
#pragma once

#include <cstddef>

namespace plat::audio {

// Null when the memory cannot be had (or a test made the next allocations fail).
void* CoTaskMemAlloc(std::size_t size);
// Accepts null.
void CoTaskMemFree(void* memory);

// Makes the next `count` task-memory allocations of the calling thread fail, for tests of
// the out-of-memory paths; restores the normal behaviour when it leaves its scope.
class ScopedTaskMemoryFailure {
 public:
  explicit ScopedTaskMemoryFailure(int count = 1);
  ~ScopedTaskMemoryFailure();
  ScopedTaskMemoryFailure(const ScopedTaskMemoryFailure&) = delete;
  ScopedTaskMemoryFailure& operator=(const ScopedTaskMemoryFailure&) = delete;

 private:
  int saved_;
};

}  // namespace plat::audio
