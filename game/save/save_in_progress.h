// The save-in-progress flag: raised while the save window's thread writes the world, so that
// nothing on the main thread changes what the save reads. The game view skips its per-frame
// work while it is up, and in debug builds a game step or a command that starts under it
// stops the program (the save would write a world changing under it).
#pragma once

#include <cstdint>

std::int32_t GetSaveInProgress();
void SetSaveInProgress(std::int32_t on);

// Debug builds: stops the program with the name of what started while a save runs.
void AssertNoSaveInProgress(const char* what);
// Whether AssertNoSaveInProgress stops the program in this build.
bool SaveInProgressAssertionsEnabled();

// The world-load flag: raised while a worker thread loads a scenario into the world and the
// main thread pumps frames meanwhile. The game view reads nothing of the world while it is up
// (its plates, hover and panels would read records the load is rewriting).
std::int32_t GetWorldLoadInProgress();
class CWorldLoadScope {
 public:
  CWorldLoadScope();
  ~CWorldLoadScope();
  CWorldLoadScope(const CWorldLoadScope&) = delete;
  CWorldLoadScope& operator=(const CWorldLoadScope&) = delete;
};

// Marks the calling thread as the save window's thread while it lives. The records whose
// save changes them (the action log's new-entries mark) keep that change for the main thread
// to apply after the save when they are saved there.
class CSaveThreadScope {
 public:
  CSaveThreadScope();
  ~CSaveThreadScope();
  CSaveThreadScope(const CSaveThreadScope&) = delete;
  CSaveThreadScope& operator=(const CSaveThreadScope&) = delete;
};
bool IsOnSaveThread();
