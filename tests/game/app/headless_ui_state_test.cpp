// The shared UI state across a game's restarts: a new game and a load set every enable bit
// of the screen-effect task manager again and finish its running tasks.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/ui/shared/screen_effect_task_manager.h"

namespace {

// Puts a screen-effect task manager under each test: ClearSomeBits spoils its state, a game start
// or load follows, and EveryBitSetAndNoTask checks the result.
class HeadlessUiStateTest : public HeadlessScenarioTest {
 protected:
  void SetUp() override {
    HeadlessScenarioTest::SetUp();
    ASSERT_TRUE(CreateScreenEffectTaskManager());
  }
  void TearDown() override {
    DestroyScreenEffectTaskManager();
    HeadlessScenarioTest::TearDown();
  }
  // Clears bits in both sets, bit 0 in each among them, and adds one task, so EveryBitSetAndNoTask
  // fails until something resets the manager.
  static void ClearSomeBits() {
    screen_effect_task_manager* manager = GetScreenEffectTaskManager();
    for (std::int32_t bit : {0, 9, 20}) manager->SetEnabledA(bit, false);
    for (std::int32_t bit : {0, 22, 47, 53}) manager->SetEnabledB(bit, false);
    manager->AddTask(new screen_effect_task);
  }
  // Walks each set to its own bound, so bits ClearSomeBits left alone count too.
  static bool EveryBitSetAndNoTask() {
    const screen_effect_task_manager* manager = GetScreenEffectTaskManager();
    for (std::int32_t bit = 0; bit < screen_effect_task_manager::kEnableBitsA; ++bit)
      if (!manager->IsEnabledA(bit)) return false;
    for (std::int32_t bit = 0; bit < screen_effect_task_manager::kEnableBitsB; ++bit)
      if (!manager->IsEnabledB(bit)) return false;
    return manager->GetTaskCount() == 0;
  }
};

TEST_F(HeadlessUiStateTest, ANewGameAndALoadSetEveryEnableBitAgain) {
  {
    ClearSomeBits();
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    EXPECT_TRUE(EveryBitSetAndNoTask());
    ASSERT_TRUE(game.RunFrames(4)) << game.GetError();
    // The save lies in the fixture's cloud folder, so it outlasts this block's game and the second
    // one can load it.
    ASSERT_TRUE(game.SaveSlot(4)) << game.GetError();
  }
  // The new game has already set the bits; without spoiling them again the check after the load
  // would prove nothing.
  ClearSomeBits();
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromSave(4)) << game.GetError();
  EXPECT_TRUE(EveryBitSetAndNoTask());
}

}  // namespace
