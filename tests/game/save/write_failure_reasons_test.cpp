// Writes that fail on a full disk tell why: the save's error text and the configuration's save
// failure name the file and the system's reason, for the box the player sees and the log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/save/archive_services.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/world/world.h"
#include "platform/store/store.h"

namespace {

// Both the injected fault and the configuration singleton outlive a test, so TearDown resets them
// even when an assertion ends the test early. The game-save test relies on this, since it never
// clears its fault itself.
class WriteFailureReasons : public ::testing::Test {
 protected:
  void TearDown() override {
    plat::store::InjectFault(plat::store::Fault::None);
    CSystemConfig::GetInstance().ResetToDefaults();
  }
  // The reason a full disk gives.
  static std::string FullDisk() { return std::strerror(ENOSPC); }

  fixtures::CTempCloud cloud_;
};

TEST_F(WriteFailureReasons, TheSettingsSaveNamesItsFileAndTheReason) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  plat::store::InjectFault(plat::store::Fault::ShortWrite);
  EXPECT_FALSE(config.SystemSave());
  // The text is copied into a string of its own, because the second SystemSave below is expected
  // to empty it.
  const std::string failure = config.GetSaveFailure();
  EXPECT_NE(failure.find(cloud_.PathOf(kSystemConfigFileName)), std::string::npos) << failure;
  EXPECT_NE(failure.find(FullDisk()), std::string::npos) << failure;
  plat::store::InjectFault(plat::store::Fault::None);
  EXPECT_TRUE(config.SystemSave());
  EXPECT_TRUE(config.GetSaveFailure().empty());
}

TEST_F(WriteFailureReasons, AGamesSaveNamesItsFileAndTheReasonAfterItsMessage) {
  // Setting nullptr also hands back the factory in use. It must be fetched before the install
  // call, so that the end of the test can put it back.
  const SaveManagerFactory previous = SetSaveManagerFactory(nullptr);
  InstallWorldFileManager();
  fixtures::CTempFolder folder;
  fixtures::UseScenarioFolder(folder.Path());
  GetCarriedBlock() = {};
  {
    // The inner scope destroys the world before the factory and the scenario folder are put back.
    fixtures::TestWorld world;
    fixtures::BuildPlayableWorld(world, {});
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder.Path(), {}));
    ASSERT_TRUE(world.World().LoadScenario(1)) << world.World().GetLastErrorText();
    // The fault starts only after the scenario is written and loaded, so the save is the first
    // step to run under it.
    plat::store::InjectFault(plat::store::Fault::ShortWrite);
    CSaveManager* manager = world.World().SaveGame(3, nullptr, "", nullptr);
    ASSERT_NE(manager, nullptr);
    // Starting the save still yields a manager; the failure shows here, as a negative result.
    EXPECT_LT(world.World().FinishSave(manager), 0);
    const std::string text = world.World().GetLastErrorText();
    EXPECT_NE(text.find(cloud_.PathOf(GetSaveFileName(3))), std::string::npos) << text;
    EXPECT_NE(text.find(FullDisk()), std::string::npos) << text;
  }
  SetSaveManagerFactory(previous);
  SetScenarioFolder("");
  GetCarriedBlock() = {};
  GetResumeStore().Reset();
}

}  // namespace
