// The save step over the scripted save managers: the configuration written before the save
// when it has changes, the result without a save object and of a failing finish.
#include "game/save/save_step.h"

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/doubles/save_manager_double.h"
#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "platform/store/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A configuration that logs its write into the save managers' call log.
class LoggingSaveStepConfig final : public ISaveStepConfig {
 public:
  // The log is held by reference, so the vector must outlive this object. The tests pass
  // saves_.calls, which puts the write in one sequence with the managers' calls.
  LoggingSaveStepConfig(std::vector<std::string>& log, bool changed, bool writes)
      : log_(log), changed_(changed), writes_(writes) {}
  bool HasUnsavedChanges() const override { return changed_; }
  bool Save() override {
    log_.push_back("configuration");
    // A write that reports failure leaves the changes pending, so HasUnsavedChanges still answers
    // true after Save returned false.
    if (writes_) changed_ = false;
    return writes_;
  }

 private:
  std::vector<std::string>& log_;
  bool changed_;
  bool writes_;
};

class SaveStepTest : public ::testing::Test {
 protected:
  fixtures::TestWorld world_;
  fixtures::SaveManagerScript saves_;
};

TEST_F(SaveStepTest, ChangedConfigurationIsWrittenBeforeTheSave) {
  LoggingSaveStepConfig config(saves_.calls, true, true);
  EXPECT_EQ(RunSaveStep(world_.World(), "slot file", config), 0);
  // The whole vector is compared, so order and number of the calls both count: a second write, or
  // a manager reset ahead of the configuration, would fail here.
  EXPECT_EQ(saves_.calls, (std::vector<std::string>{"configuration", "reset header", "file name ",
                                                    "save 0", "finish", "cleanup"}));
  EXPECT_EQ(saves_.live, 0);
  EXPECT_EQ(world_.World().GetLastErrorText(), "");
}

TEST_F(SaveStepTest, UnchangedConfigurationIsNotWritten) {
  LoggingSaveStepConfig config(saves_.calls, false, true);
  EXPECT_EQ(RunSaveStep(world_.World(), "slot file", config), 0);
  EXPECT_EQ(std::count(saves_.calls.begin(), saves_.calls.end(), "configuration"), 0);
  EXPECT_EQ(std::count(saves_.calls.begin(), saves_.calls.end(), "finish"), 1);
}

// The false from Save neither stops the step nor shows in its result: the step still gives 0 and
// the finish is still reached.
TEST_F(SaveStepTest, AFailedConfigurationWriteStillSavesTheGame) {
  LoggingSaveStepConfig config(saves_.calls, true, false);
  EXPECT_EQ(RunSaveStep(world_.World(), "slot file", config), 0);
  EXPECT_EQ(saves_.calls.front(), "configuration");
  EXPECT_EQ(std::count(saves_.calls.begin(), saves_.calls.end(), "finish"), 1);
}

TEST_F(SaveStepTest, NoSaveObjectGivesMinusThree) {
  // The -4 goes into the message text, while the step's own result is kSaveStepNotStarted.
  saves_.save = -4;
  LoggingSaveStepConfig config(saves_.calls, false, true);
  EXPECT_EQ(RunSaveStep(world_.World(), "slot file", config), kSaveStepNotStarted);
  EXPECT_EQ(std::count(saves_.calls.begin(), saves_.calls.end(), "finish"), 0);
  EXPECT_EQ(saves_.live, 0);
  EXPECT_EQ(world_.World().GetLastErrorText(), "msg 19491 -4");
}

TEST_F(SaveStepTest, AFailingFinishReturnsItsCodeAndLeavesTheSaveMessage) {
  // The code passes through unchanged, so -7 gives the result -7 and the text "msg 19491 -7". The
  // rounds share one fixture, so a manager left over from one round would still be counted in live
  // in the next.
  for (const std::int32_t code : {-1, -2, -7}) {
    saves_.finish = code;
    LoggingSaveStepConfig config(saves_.calls, false, true);
    EXPECT_EQ(RunSaveStep(world_.World(), "slot file", config), code);
    EXPECT_EQ(world_.World().GetLastErrorText(), "msg 19491 " + std::to_string(code));
    EXPECT_EQ(saves_.live, 0) << "the finished manager is deleted";
  }
}

TEST_F(SaveStepTest, TheSystemConfigurationIsWrittenAndLeftClean) {
  fixtures::CTempUserStores stores;
  CSystemConfig config;
  config.SetSelectedSlot(5);
  // Without a pending change the step skips the write and the checks below would prove nothing
  // about it.
  ASSERT_TRUE(config.HasUnsavedChanges());
  SystemSaveStepConfig step(config);
  EXPECT_EQ(RunSaveStep(world_.World(), "slot file", step), 0);
  EXPECT_FALSE(config.HasUnsavedChanges());
  EXPECT_GT(plat::store::GetFileSize(kSystemConfigFileName), 0);
}

}  // namespace
