// The play configuration closed over the time-running screen: the screen's corps report rows,
// its province information, follow option 64 as the dialog closes, before the screen's next
// update; the refresh acts only in the running month (scene 10) with that screen as the root.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "fixtures/save/temp_cloud.h"
#include "game/core/scene_types.h"
#include "game/save/system_config.h"
#include "game/screens/guide/gundan_houkoku_widget.h"
#include "game/screens/startup/play_config_dlg.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "platform/os/clock.h"
#include "tests/game/screens/guide/report_rows_in_use.h"
#include "tests/game/screens/startup/play_config_host.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

namespace gh = gundan_houkoku;

// The corps that reports is placed and option 64 is on before the screen is made, so each test
// starts with the player's corps bound to the first report row. The tests then change the option
// or the scene and read that row again through FirstRowCorps.
class PlayConfigRowsTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    // SetUp goes on after a skip or a fatal failure in the base unless it is stopped here; what
    // follows needs the base's set-up.
    if (IsSkipped() || HasFatalFailure()) return;
    CSystemConfig& config = CSystemConfig::GetInstance();
    config.ResetToDefaults();
    config.GetOptions().Set(gh::kShowOption, 1);
    // The stored options get the same values, so a later difference between the two sets comes
    // from the test itself.
    config.SetStoredOptions(config.GetOptions());
    rowsInUse_.emplace();
    player_ = guide_test::ReportRowsInUse::PlaceReportingPlayerCorps(world_);
    screen_ = MakeScreen<CProgressScreen>();
    game_view_test::TestSceneType() = scene_type::kMainGame;
  }
  void TearDown() override {
    host_.onStep = nullptr;
    rowsInUse_.reset();
    CSystemConfig::GetInstance().ResetToDefaults();
    GameViewTest::TearDown();
  }
  const CGundan* FirstRowCorps() const {
    return GetGundanHoukokuRowCorps(screen_->GetReportRows(), 0);
  }

  // The dialog over the screen, decided with option 64 at the value; its boxes answered yes.
  void DecideWithOption64(std::int32_t value) {
    CSystemOptions working = CSystemConfig::GetInstance().GetOptions();
    CPlayConfigDlg dialog(&working, 1, &config_);
    bool decided = false;
    // The hook runs at each step of the modal loop and looks at the topmost window first: a box
    // over the dialog has to be answered before the dialog can go on.
    host_.onStep = [&](std::int32_t step) {
      plat::os::AdvanceTestClockMs(16);
      modal_window* top = GetTopModalWindow();
      if (auto* box = dynamic_cast<message_box*>(top)) {
        // A box can be on top for several steps. It is answered only while its own loop runs and
        // it is not yet closing, so it gets one choice.
        if ((box->state & widget_state::kModalRunning) != 0 && !box->IsClosing())
          box->OnChoice(message_result::kYes);
        return;
      }
      // At 16 ms a step the limit is 3000 * 16 = 48,000 ms of test clock, with no real waiting.
      if (step > 3000 && top == &dialog) {
        ADD_FAILURE() << "the dialog did not close";
        dialog.EndModal(-1);
        return;
      }
      CPlayConfigCtrl* control = dialog.Control();
      if (decided || top != &dialog || control == nullptr ||
          control->GetState() != startup_state::kShown)
        return;
      // Set before OnDecide, because a box opened by the decide runs this hook again before
      // OnDecide returns.
      decided = true;
      working.Set(gh::kShowOption, value);
      control->OnDecide();
    };
    EXPECT_EQ(dialog.DoModal(), 1);
    // The hook refers to locals of this function, so it must be gone before they are.
    host_.onStep = nullptr;
  }

  fixtures::TestWorld world_;
  fixtures::CTempCloud cloud_;
  fixtures::PlayerCorps player_;
  startup_test::RecordingConfigHost config_;
  CProgressScreen* screen_ = nullptr;
  std::optional<guide_test::ReportRowsInUse> rowsInUse_;
};

// Off unbinds the row and on binds it again. No update of the screen is called in between, so the
// change has to come from the dialog's close.
TEST_F(PlayConfigRowsTest, TheRowsFollowOption64AsTheDialogCloses) {
  const CGundan* own = player_.base->GetGundan();
  ASSERT_EQ(FirstRowCorps(), own);
  DecideWithOption64(0);
  EXPECT_EQ(FirstRowCorps(), nullptr);
  DecideWithOption64(1);
  EXPECT_EQ(FirstRowCorps(), own);
}

TEST_F(PlayConfigRowsTest, TheRefreshActsOnlyInTheRunningMonth) {
  const CGundan* own = player_.base->GetGundan();
  // The option is written straight to the active options, without a dialog. RefreshProvinceInfo is
  // then the one step that can unbind the row, and the scene type alone decides whether it does.
  CSystemConfig::GetInstance().GetOptions().Set(gh::kShowOption, 0);
  game_view_test::TestSceneType() = scene_type::kStrategy;
  RefreshProvinceInfo();
  EXPECT_EQ(FirstRowCorps(), own) << "outside scene 10 the screen's update rebinds them";
  game_view_test::TestSceneType() = scene_type::kMainGame;
  RefreshProvinceInfo();
  EXPECT_EQ(FirstRowCorps(), nullptr);
}

}  // namespace
