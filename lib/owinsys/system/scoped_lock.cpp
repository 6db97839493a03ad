// Critical-section holder.
#include "lib/owinsys/system/scoped_lock.h"

#include <new>

#include "lib/owinsys/system/game_heap.h"

// Enters and leaves a critical section that may be null, in which case Enter, Leave and Delete do
// nothing. A holder built over a section leaves it in its destructor. One that made its section
// with CreateLazy still has entered_ false, so its destructor neither leaves nor frees it and the
// owner must call Delete.
CScopedLock::CScopedLock(plat::os::CriticalSection* section) : section_(section) {
  if (section_ != nullptr) {
    section_->Enter();
    entered_ = true;
  }
}

CScopedLock::CScopedLock(const CScopedLock& other) : CScopedLock(other.Get()) {}

CScopedLock::~CScopedLock() {
  if (entered_ && section_ != nullptr) section_->Leave();
}

bool CScopedLock::CreateLazy() {
  if (section_ != nullptr) return true;
  void* memory = GameHeapAlloc(sizeof(plat::os::CriticalSection), 0);
  if (memory == nullptr) return false;
  // Placement new builds the section in game-heap memory, so Delete has to run the destructor by
  // hand before freeing it.
  section_ = new (memory) plat::os::CriticalSection();
  return true;
}

void CScopedLock::Delete() {
  if (section_ == nullptr) return;
  section_->~CriticalSection();
  GameHeapFree(section_);
  section_ = nullptr;
}

void CScopedLock::Enter() {
  if (section_ != nullptr) section_->Enter();
}

void CScopedLock::Leave() {
  if (section_ != nullptr) section_->Leave();
}
