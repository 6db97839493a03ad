// The data the stage frame's tests start the stage root on: the stage's fixture data set
// (environment tables 602 and 603, 602 the demo table or the one whose words tell where
// they lie, and the material libraries) in a folder of the test program's own.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "fixtures/map/stage_fixture_data.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace stagetest {

// The archives exist and the data-file loader reads them while this lives. Each kind of
// data set is written once for the test program (its folder goes at exit).
class StageFrameData {
 public:
  explicit StageFrameData(bool encoded602 = false) {
    SetHostFolder(Folder(encoded602).Path().string());
    EXPECT_TRUE(CDataFileLoader::Init());
  }
  ~StageFrameData() {
    CDataFileLoader::Destroy();
    SetHostFolder("");
  }
  StageFrameData(const StageFrameData&) = delete;
  StageFrameData& operator=(const StageFrameData&) = delete;

 private:
  static const owtest::TempDir& Folder(bool encoded602) {
    static std::unique_ptr<owtest::TempDir> folders[2];
    std::unique_ptr<owtest::TempDir>& folder = folders[encoded602 ? 1 : 0];
    if (folder) return *folder;
    folder = std::make_unique<owtest::TempDir>();
    fixtures::StageFixtureOptions options;
    options.encodedTable602 = encoded602;
    EXPECT_TRUE(fixtures::WriteStageFixtureData(folder->Path().string(), options));
    return *folder;
  }
};

// The render options made anew as the stage's pixel tests draw with them: the device's
// capabilities taken as checked, no fog.
inline CRenderOptions* MakeTestRenderOptions() {
  ResetRenderOptionsForTest();
  CRenderOptions* options = CreateRenderOptions();
  options->capabilitiesChecked = 1;
  options->fogType = 0;
  return options;
}

// The root set up and started at once on the current device with the given device list;
// its environment tables loaded from 602 and 603.
inline CStageRoot* StartStageRoot(CDeviceObjectRegistry* registry) {
  CStageRoot* root = SetUpStageRoot();
  root->SetDeviceRegistry(registry);
  const int32_t result = root->Start(false);
  EXPECT_EQ(result, 0) << "failed at step " << root->FailedStep();
  EXPECT_TRUE(root->EnvironmentTable(0).Load(602));
  EXPECT_TRUE(root->EnvironmentTable(1).Load(603));
  return result == 0 ? root : nullptr;
}

}  // namespace stagetest
