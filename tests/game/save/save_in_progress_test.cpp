// The save-in-progress flag: a game step or a command that starts while a save writes the
// world stops the program in debug builds.
#include "game/save/save_in_progress.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveInProgressTest, AStepUnderARunningSaveStopsTheProgramInDebugBuilds) {
  if (!SaveInProgressAssertionsEnabled()) GTEST_SKIP() << "a release build";
  SetSaveInProgress(0);
  AssertNoSaveInProgress("a game step");  // no save: nothing happens
  EXPECT_DEATH(
      {
        SetSaveInProgress(1);
        AssertNoSaveInProgress("a game step");
      },
      "a game step started while the save thread writes the world");
  SetSaveInProgress(0);
}

}  // namespace
