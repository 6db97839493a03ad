// The fixture of the top bar's tests on the toolkit frame at 1,280 x 720: the fixture UI
// packs catalogued (pictures keep their ids and buttons are hit on their pictures), a test
// world dated March 1560, the time-running screen as the root (a game view, so the scenes 6,
// 8 and 10 the test sets all find their screen), the HUD built on it with its top bar; the
// game speed options and the field battle's state put back after.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_scene.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/hud/top_bar/top_bar_info.h"
#include "game/screens/hud/top_bar/top_bar_speed.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/resources/image_catalogue.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace top_bar_test {

class TopBarTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CSystemConfig& config = CSystemConfig::GetInstance();
    active_ = config.GetOptions();
    stored_ = config.GetStoredOptions();
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_topbar_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(fixtures::WriteUiResourceArchives(folder_.string()));
    SetHostFolder(folder_.string());
    ASSERT_TRUE(CDataFileLoader::Init());
    SetImageCatalogue(&catalogue_);
    ASSERT_TRUE(catalogue_.Build());
    SetSpeed(1);
    world_.GameState().SetCurrentDate(CGameDate().Set(1560, 3, 1, 0));
    run_.run_scene_current = true;
    game_view_test::TestSceneType() = 6;
    screen_ = MakeScreen<CProgressScreen>();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(screen_);
    bar_ = GetMainHud().TopBar();
    ASSERT_NE(bar_, nullptr);
  }
  void TearDown() override {
    // The widgets give their pictures back while the catalogue holds them.
    GetMainHud().Teardown();
    ShutdownWidgets();
    SetImageCatalogue(nullptr);
    catalogue_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    GameViewTest::TearDown();
    CKaisenScene::Get().SetState(0);
    CSystemConfig& config = CSystemConfig::GetInstance();
    config.GetOptions() = active_;
    config.GetStoredOptions() = stored_;
  }
  static void SetSpeed(std::int32_t speed) {
    CSystemConfig::GetInstance().GetOptions().Set(option_number::kGameSpeed, speed);
  }
  // A frame of the bar in the scene: its update, then the HUD screen's refresh of it.
  void BarFrame(std::int32_t scene, std::int32_t ms = 16) {
    game_view_test::TestSceneType() = scene;
    Frame(ms);
    bar_->RefreshIfShown();
  }
  std::int32_t PlateImage(std::int32_t part) const {
    const draw_element* element = bar_->Plate()->Parts()->GetPart(part);
    return element != nullptr ? element->GetImageId() : -1;
  }
  bool PlatePartShown(std::int32_t part) const {
    return bar_->Plate()->Parts()->IsPartVisible(part);
  }

  std::filesystem::path folder_;
  image_catalogue catalogue_;
  fixtures::TestWorld world_;
  CProgressScreen* screen_ = nullptr;
  CTopBar* bar_ = nullptr;
  CSystemOptions active_;
  CSystemOptions stored_;
};

}  // namespace top_bar_test
