// The month-start autosave: the rules that skip it, and the save it starts through the
// world's save manager.
#include "game/world/turn/world_bookkeeping.h"

#include "fixtures/world/save_manager_double.h"
#include "fixtures/world/test_world.h"
#include "game/command/base_candidates.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/world/turn/month_turn_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool gAutosaveTutorialRuns = false;
bool AutosaveTutorialRuns() { return gAutosaveTutorialRuns; }

class RunAutosaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetHeadlessMonthTurnServices().Clear();
    CGameDate today;
    today.Set(1560, 4, 1, 0);
    world_.StartGame(today);
    Options().Set(kOptionAutosave, 1);
    previousTutorial_ = SetTutorialRunningSource(&AutosaveTutorialRuns);
  }
  void TearDown() override {
    world_.World().CollectAutosave();
    Options().Set(kOptionAutosave, optionBefore_);
    SetTutorialRunningSource(previousTutorial_);
    gAutosaveTutorialRuns = false;
    GetHeadlessMonthTurnServices().Clear();
  }
  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }

  fixtures::TestWorld world_;
  fixtures::SaveManagerScript saves_;
  std::int32_t optionBefore_ = Options().Get(kOptionAutosave);
  TutorialRunningSource previousTutorial_ = nullptr;
};

TEST_F(RunAutosaveTest, TheRulesThatSkipTheAutosave) {
  enum class Block { Tutorial, OptionOff, JustLoaded, RecordsBlocked };
  for (const Block block :
       {Block::Tutorial, Block::OptionOff, Block::JustLoaded, Block::RecordsBlocked}) {
    CGameState& state = world_.GameState();
    gAutosaveTutorialRuns = block == Block::Tutorial;
    Options().Set(kOptionAutosave, block == Block::OptionOff ? 0 : 1);
    state.SetJustLoaded(block == Block::JustLoaded);
    state.SetStateFlag(2, block == Block::RecordsBlocked);
    EXPECT_EQ(RunAutosave(), kAutosaveSkipped) << static_cast<int>(block);
    EXPECT_TRUE(saves_.calls.empty()) << static_cast<int>(block);
    EXPECT_EQ(world_.World().GetPendingSave(), nullptr);
    EXPECT_TRUE(GetHeadlessMonthTurnServices().calls.empty());
  }
}

TEST_F(RunAutosaveTest, TheAutosaveIsWrittenThroughTheSaveManager) {
  EXPECT_EQ(RunAutosave(), 0);
  EXPECT_EQ(saves_.calls,
            (std::vector<std::string>{"reset header", "file name autosavedaZVEN", "save 255"}));
  EXPECT_NE(world_.World().GetPendingSave(), nullptr);
  EXPECT_EQ(GetHeadlessMonthTurnServices().calls,
            std::vector<std::string>{"store view settings"});
}

TEST_F(RunAutosaveTest, AFailedStartGivesTheSaveFailure) {
  saves_.save = kSaveResultSaveFailed;
  EXPECT_EQ(RunAutosave(), kSaveResultSaveFailed);
  EXPECT_EQ(world_.World().GetPendingSave(), nullptr);
  EXPECT_EQ(world_.World().GetLastErrorText(), "msg 19491 -3");
}

}  // namespace
