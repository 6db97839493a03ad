// Reference-counted critical section made by the system object, and the scoped lock that
// enters a critical section when asked to.
#pragma once

#include "engine/core/resource.h"
#include "platform/os/critical_section.h"

namespace obgl {

// A recursive critical section with a count changed under the system lock; the last
// `Release` deletes it through the system's default allocator.
class CDX9CriticalSection final : public CSafeResource {
 public:
  void Enter() { section_.Enter(); }
  void Leave() { section_.Leave(); }
  plat::os::CriticalSection& Section() { return section_; }
  void Destroy() override;

 private:
  friend class CDX9System;
  CDX9CriticalSection() = default;
  ~CDX9CriticalSection() override = default;

  plat::os::CriticalSection section_;
};

// Enters the critical section at construction when `enable` is set; leaves it at
// destruction when it was entered.
class CScopedLock {
 public:
  CScopedLock(bool enable, plat::os::CriticalSection* section)
      : section_(enable ? section : nullptr) {
    if (section_ != nullptr) section_->Enter();
  }
  CScopedLock(bool enable, CDX9CriticalSection* section)
      : CScopedLock(enable, section != nullptr ? &section->Section() : nullptr) {}
  ~CScopedLock() {
    if (section_ != nullptr) section_->Leave();
  }
  CScopedLock(const CScopedLock&) = delete;
  CScopedLock& operator=(const CScopedLock&) = delete;

 private:
  plat::os::CriticalSection* section_;
};

}  // namespace obgl
