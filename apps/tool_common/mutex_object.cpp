// The tools' single-instance marks.
#include "apps/tool_common/mutex_object.h"

namespace h07tool {

// Maps a lock attempt to two answers: true only for Acquired, while anotherHolds_ separates
// AlreadyHeld from other failures, which also return false.
bool CMutexObject::Create(const std::string& name) {
  const plat::shell::InstanceLock::Result result = lock_.Acquire(name);
  anotherHolds_ = result == plat::shell::InstanceLock::Result::AlreadyHeld;
  return result == plat::shell::InstanceLock::Result::Acquired;
}

bool FindRunningInstance(const std::string& mutexName, const char* /*windowClass*/) {
  return plat::shell::IsLockHeld(mutexName);
}

}  // namespace h07tool
