// Critical-section holder: enters a borrowed critical section for its lifetime, or owns
// one created on first use from the game heap (CLazyCriticalSection).
#pragma once

#include "platform/os/critical_section.h"

class CScopedLock {
 public:
  CScopedLock() = default;
  // Enters the section when it is not null.
  explicit CScopedLock(plat::os::CriticalSection* section);
  // Takes the other holder's section and enters it when not null.
  explicit CScopedLock(const CScopedLock& other);
  virtual ~CScopedLock();
  CScopedLock& operator=(const CScopedLock&) = delete;

  // Creates the owned section from the game heap when there is none; false when the
  // heap had no room.
  bool CreateLazy();
  // Deletes the owned section and returns its memory to the game heap.
  void Delete();
  plat::os::CriticalSection* Get() const { return section_; }
  void Enter();
  void Leave();

 private:
  plat::os::CriticalSection* section_ = nullptr;
  bool entered_ = false;  // this holder entered the section in its constructor
};

using CLazyCriticalSection = CScopedLock;
