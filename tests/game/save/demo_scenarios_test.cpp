// The demo data's scenario files: the scenario list over both, and each loads into a world.
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/scenario_header.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/world/world.h"
#include "lib/owinsys/system/diag_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

class DemoScenariosTest : public ::testing::Test {
 protected:
  // The demo set is written (and proved by loading each scenario) once for the suite; the
  // tests only read it.
  static void SetUpTestSuite() {
    demoCloud_ = std::make_unique<fixtures::CTempCloud>();
    demoFolder_ = std::make_unique<fixtures::CTempFolder>();
    CSystemConfig::GetInstance().ResetToDefaults();
    demoWritten_ = fixtures::WriteDemoScenarioFiles(demoFolder_->Path());
  }
  static void TearDownTestSuite() {
    demoFolder_.reset();
    demoCloud_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(demoWritten_);
    CSystemConfig::GetInstance().ResetToDefaults();
    fixtures::UseScenarioFolder(demoFolder_->Path());
    logPath_ = logFolder_.Path() + "/diag.txt";
    std::ofstream(logPath_).close();
    log_.OpenPath(logPath_);
  }
  void TearDown() override {
    SetScenarioFolder("");
    GetCarriedBlock() = {};
  }

  std::string LogText() const {
    std::ifstream in(logPath_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static inline std::unique_ptr<fixtures::CTempCloud> demoCloud_;
  static inline std::unique_ptr<fixtures::CTempFolder> demoFolder_;
  static inline bool demoWritten_ = false;
  fixtures::CTempFolder logFolder_;
  std::string logPath_;
  DiagLog log_;
};

TEST_F(DemoScenariosTest, TheListHoldsBothDemoScenariosInNumberOrder) {
  std::vector<CScenarioHeader> list;
  ScanScenarioHeaders(list, {0, 2, 4, 5, 6}, 1, 20, &log_);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].GetScenarioNumber(), 1);
  EXPECT_EQ(list[1].GetScenarioNumber(), 2);
  EXPECT_EQ(GetScenarioEntryText(list[0]), "4/1560 Demo Land   ");
  EXPECT_EQ(GetScenarioEntryText(list[1]), "11/1565 Demo Winter ");
  EXPECT_EQ(list[0].category, 0);
  EXPECT_EQ(list[1].category, 2);
  // Scenarios 3..19 have no file but 7, the editors' reference scenario, which stays out of
  // the list without its play record.
  std::string expected;
  for (int n = 3; n < 20; ++n) expected += n == 7 ? "error: PlayRecord\n" : "error: Open\n";
  EXPECT_EQ(LogText(), expected);
}

TEST_F(DemoScenariosTest, TheCategoryFilterKeepsOneOfThem) {
  std::vector<CScenarioHeader> list;
  ScanScenarioHeaders(list, {2}, 1, 3, &log_);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].GetScenarioNumber(), 2);
  EXPECT_EQ(LogText(), "error: filter not found\n");
}

TEST_F(DemoScenariosTest, EachDemoScenarioLoadsIntoAWorld) {
  const SaveManagerFactory previous = SetSaveManagerFactory(nullptr);
  InstallWorldFileManager();
  {
    // Read as the program reads them, with its order manager.
    fixtures::TestWorld world(fixtures::TestOrderRegistry::kProgram);
    for (const fixtures::ScenarioFileDesc& desc : fixtures::DemoScenarioDescs()) {
      SCOPED_TRACE(desc.number);
      ASSERT_TRUE(world.World().LoadScenario(desc.number)) << world.World().GetLastErrorText();
      EXPECT_EQ(world.World().GetScenarioNo(), desc.number);
      EXPECT_STREQ(world.World().GetBushou(0)->GetFamilyNameText(), "Aki");
      EXPECT_TRUE(world.World().GetKyoten(fixtures::kPlayableBases.back())->IsValid());
    }
  }
  SetSaveManagerFactory(previous);
}

}  // namespace
