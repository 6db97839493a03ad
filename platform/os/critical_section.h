// Recursive critical section: one thread may enter it several times and must leave it as
// many times before another thread gets in.
#pragma once

#include <mutex>

namespace plat::os {

class CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  // Blocks until the calling thread holds the section (again).
  void Enter() { mutex_.lock(); }
  // Enters when that is possible without blocking.
  bool TryEnter() { return mutex_.try_lock(); }
  // Leaves one level; only the owning thread may call it.
  void Leave() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

inline void EnterCriticalSection(CriticalSection* section) { section->Enter(); }
inline bool TryEnterCriticalSection(CriticalSection* section) { return section->TryEnter(); }
inline void LeaveCriticalSection(CriticalSection* section) { section->Leave(); }

}  // namespace plat::os
