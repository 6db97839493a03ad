// The full-screen displays' headless fixture: the toolkit's frame fixture (null window driver,
// recording device, manual clock) on a screen of the test's size, with the UI resource
// archives (and the test's own entries) written and catalogued, so that pictures have their
// sizes.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures/ui/ui_resource_archives.h"
#include "game/screens/displays/loading_tip_screen.h"
#include "game/ui/resources/image_catalogue.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/os/clock.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace loading_test {

class LoadingDisplayFixture : public toolkit_test::ToolkitFrameTest {
 protected:
  // The screen the display lays itself out on.
  virtual CSize ScreenSize() const { return {1280, 720}; }
  // Archive entries the test adds or replaces (global id -> bytes).
  virtual std::map<uint32_t, std::vector<uint8_t>> ArchiveEntries() const { return {}; }

  void InstallGraphicsDriver() override {
    od3d_config::Instance().width = ScreenSize().cx;
    od3d_config::Instance().height = ScreenSize().cy;
  }
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_loading_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    ASSERT_TRUE(fixtures::WriteUiResourceArchives(folder_.string(), ArchiveEntries()));
    SetHostFolder(folder_.string());
    ASSERT_TRUE(CDataFileLoader::Init());
    SetImageCatalogue(&catalogue_);
    ASSERT_TRUE(catalogue_.Build());
  }
  void TearDown() override {
    while (CLoadingTipScreen::GetReferenceCount() > 0) CLoadingTipScreen::Release();
    CLoadingTipScreen::ResetAnimation();
    ShutdownWidgets();
    SetImageCatalogue(nullptr);
    catalogue_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    ToolkitFrameTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // One frame of the display 31 ms after the last: exactly one animation tick.
  static void TickOnce(CLoadingTipScreen& display) {
    plat::os::AdvanceTestClockMs(31);
    display.Update();
  }

  std::filesystem::path folder_;
  image_catalogue catalogue_;
};

}  // namespace loading_test
