// The save-in-progress and world-load flags.
#include "game/save/save_in_progress.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// The function-local static is set up by the first call, so a caller that runs during another
// file's static initialisation still finds the flag at 0.
std::atomic<std::int32_t>& SaveInProgressFlag() {
  static std::atomic<std::int32_t> flag{0};
  return flag;
}

std::atomic<std::int32_t>& WorldLoadFlag() {
  static std::atomic<std::int32_t> flag{0};
  return flag;
}

}  // namespace

std::int32_t GetSaveInProgress() { return SaveInProgressFlag().load(); }

void SetSaveInProgress(std::int32_t on) { SaveInProgressFlag().store(on); }

void AssertNoSaveInProgress(const char* what) {
  if (!SaveInProgressAssertionsEnabled() || GetSaveInProgress() == 0) return;
  std::fprintf(stderr, "%s started while the save thread writes the world\n", what);
  std::abort();
}

std::int32_t GetWorldLoadInProgress() { return WorldLoadFlag().load(); }
// Counts rather than sets, so overlapping scopes keep the flag up until the last one ends: two
// scopes give 2, then 1, then 0.
CWorldLoadScope::CWorldLoadScope() { ++WorldLoadFlag(); }
CWorldLoadScope::~CWorldLoadScope() { --WorldLoadFlag(); }

bool SaveInProgressAssertionsEnabled() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

namespace {
// One copy per thread: a scope on the save thread leaves the main thread's answer false, and no
// locking is needed.
thread_local bool tOnSaveThread = false;
}  // namespace

CSaveThreadScope::CSaveThreadScope() { tOnSaveThread = true; }
CSaveThreadScope::~CSaveThreadScope() { tOnSaveThread = false; }

bool IsOnSaveThread() { return tOnSaveThread; }
