// The program tests' frames wait for the program's worker jobs instead of running beside them.
// While a worker loads the world (the data-load scene's loader, the start-up scene's scenario
// load, the editor's map job) or writes the editor's store, the program's frames only wait for
// it; how many of them would run meanwhile, each moving the manual clock on, depends on the
// machine's speed and load. The clock then told another time to what reads it (a new game's
// random key is the clock's reading), another number of frames to the waits that count them,
// and another moment of the game to the clicks posted after. So a frame runs only once no job
// is at work: the frames, and the clock they move, are the same on any machine.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/core/worker_jobs.h"

namespace app_test {

// Waits in real time, running no frame, until no worker job of the program is at work; a
// failure when one still is after a minute (a hang: the frames go on then, for the test to end).
inline void WaitForProgramWorkers() {
  if (!IsWorkerJobAtWork()) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (IsWorkerJobAtWork()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "a worker job of the program was at work for a minute";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace app_test
