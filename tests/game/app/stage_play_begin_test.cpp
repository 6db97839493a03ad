// The play-begin steps of a game with a screen.
#include "game/scenes/stage_play_begin.h"

#include <gtest/gtest.h>

#include "game/map/stage/stage_root.h"

namespace {

// Without a stage root (a test, a start that failed) every step journals in the recorder as
// before, the stage's reload among them.
TEST(StagePlayBeginSteps, WithoutAStageEveryStepJournalsInTheRecorder) {
  DestroyStageRoot();
  CStagePlayBeginSteps steps;
  IPlayBeginSteps* previous = SetPlayBeginSteps(&steps);
  GetPlayBeginRecorder().journal.clear();
  GetPlayBeginSteps().LayOutTowns();
  RunPlayBeginMapSteps();
  EXPECT_EQ(GetPlayBeginRecorder().journal, "towns stage rebuild focus hud ");
  SetPlayBeginSteps(previous);
  GetPlayBeginRecorder().journal.clear();
}

}  // namespace
