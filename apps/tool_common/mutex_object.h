// The tools' single-instance marks: a holder of a named lock with which a program says it is
// running, and the look for a running program by its lock (plat::shell's instance locks).
#pragma once

#include <string>

#include "platform/shell/shell.h"

namespace h07tool {

// The portrait editor's own pair, and the game's pair that the tools look for.
inline constexpr char kFaceToolMutexName[] = "Global\\OB_HAZUMIRA_07ZV_FACETOOL_MUTEX";
inline constexpr char kFaceToolWindowClass[] = "OB_HAZUMIRA_07ZV_FACETOOL_WINDOW";
inline constexpr char kGameMutexName[] = "Global\\OB_HAZUMIRAZV_07ZV_MUTEX";
inline constexpr char kGameWindowClass[] = "OB_HAZUMIRA_07ZV_WINDOW";

class CMutexObject {
 public:
  CMutexObject() = default;
  virtual ~CMutexObject() { Close(); }
  CMutexObject(const CMutexObject&) = delete;
  CMutexObject& operator=(const CMutexObject&) = delete;

  // Takes the named lock and keeps it until Close or destruction: true when it is held. The
  // lock is taken at once, so of two programs started together only one holds it; the other
  // sees AnotherHolds. A lock that cannot be made (no folder, another user's file) leaves the
  // holder empty, which the tools do not treat as an error.
  bool Create(const std::string& name);
  bool Held() const { return lock_.Held(); }
  // The last Create met another holder of the name.
  bool AnotherHolds() const { return anotherHolds_; }
  void Close() { lock_.Release(); }

 private:
  plat::shell::InstanceLock lock_;
  bool anotherHolds_ = false;
};

// Whether a program holds the named lock. Bringing its window to the front (the window class)
// is not done: there is no portable way to raise another program's window.
bool FindRunningInstance(const std::string& mutexName, const char* windowClass);

}  // namespace h07tool
