// The event log in the running program (drawing with OpenGL on EGL, the demo data, a new game
// from the start menu): in the time-running month the notices posted at the player's castle
// fill the log under the mini map, and a click on a row's icon flies the camera to the
// castle in 500 ms and opens the landmark popup with the entry's title (a PNG of the frame);
// where the compact log's rows show no entry, the map under them takes the wheel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "fixtures/gfx/png/frame_png.h"
#include "game/map/view/screen_base.h"
#include "game/screens/hud/log/log_landmarks.h"
#include "game/screens/hud/log/log_widget.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/records/action_log.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

class LogProgram : public StartupProgram {
 protected:
  void SetUp() override {
    CScreenBase::ClearSavedCameraState();
    StartupProgram::SetUp();
  }
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  // A new game of "Demo Land" played on until time runs (frames run through the month's start
  // wait: the log's first fill follows the month's own frames) and the HUD's log has faded in;
  // false with the failure recorded.
  bool StartUntilTheLogShows(bool* drawn) {
    view_ = StartDemoLandUntilTimeRuns(drawn, false);
    if (view_ == nullptr) return false;
    log_ = GetLogWidget();
    if (log_ == nullptr) {
      ADD_FAILURE() << "no log";
      return false;
    }
    RunPacedFrames(40);  // the log's fade-in
    return true;
  }

  CProgressScreen* view_ = nullptr;
  CLogWidget* log_ = nullptr;
};

// The icon button of the compact row that shows the entry; null when none does.
image_button* CompactRowIcon(const CLogWidget& log, const KoudouLogEntry* entry) {
  for (CLogListRow* row : log.CompactList()->Rows())
    if (row->Entry() == entry)
      for (widget* w = row->FirstChild(); w != nullptr; w = w->NextSibling())
        if (auto* button = dynamic_cast<image_button*>(w)) return button;
  return nullptr;
}

TEST_F(LogProgram, PostedNoticesFillTheLogAndARowClickFliesToTheLandmarkAndOpensItsPopup) {
  bool drawn = false;
  ASSERT_TRUE(StartUntilTheLogShows(&drawn));
  CProgressScreen* view = view_;
  CLogWidget* log = log_;
  ASSERT_FALSE(log->HasState(widget_state::kHidden));

  // The month's notices at the player's castle.
  CKyoten* own = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(own, nullptr);
  const MapPoint place = own->GetPosition();
  PostActionLogNotice(&place, 0, 0, "Rice was stored at the castle.", nullptr, "Rice stored");
  PostActionLogNotice(&place, 3, 0, "Scouts came back to the castle.", nullptr, "Scouts back");
  RunPacedFrames(2);
  const std::vector<KoudouLogEntry*>* listed = GetLogEntries();
  ASSERT_NE(listed, nullptr);
  ASSERT_GE(listed->size(), 2u);
  KoudouLogEntry* scouts = listed->back();
  ASSERT_EQ(std::string(scouts->text), "Scouts came back to the castle.");
  EXPECT_EQ(std::string((*listed)[listed->size() - 2]->text), "Rice was stored at the castle.");

  // A click on its row's icon: the camera flies to the castle, then the popup opens.
  image_button* icon = CompactRowIcon(*log, scouts);
  ASSERT_NE(icon, nullptr);
  RunPacedFrames(20);  // the row's slide in
  PostClickAtCentre(*icon);
  RunPacedFrames(2);
  CLogLandmarkManager* landmarks = GetLogLandmarks();
  ASSERT_NE(landmarks, nullptr);
  EXPECT_EQ(landmarks->CurrentEntry(), scouts);
  EXPECT_EQ(landmarks->State(), LandmarkState::kMoving);
  RunPacedFrames(40);  // 500 ms of the move and the popup's frame
  ASSERT_EQ(landmarks->State(), LandmarkState::kPopup);
  const Vector4 target = LandmarkWorldPoint(*scouts);
  const MapCameraPoint& at = view->GetActiveCamera().GetTarget();
  EXPECT_NEAR(at.x, target.x, 1.0);
  EXPECT_NEAR(at.z, target.z, 1.0);
  EXPECT_EQ(landmarks->Popup()->PopupState(), LandmarkPopupState::kShowing);
  EXPECT_TRUE(landmarks->IsPopupShown()) << "the castle is on the screen after the move";
  EXPECT_TRUE(log_entry_bits::IsViewed(*scouts));
  if (drawn) fixtures::WriteFramePng("log_landmark_popup", ReadRootStageFrame(false, true));
}

// The compact log lies over the map without a frame: where its rows show no entry, the map
// under them takes the wheel (and a click), as the player sees nothing there.
TEST_F(LogProgram, TheMapUnderTheCompactLogsEmptyRowsTakesTheWheel) {
  bool drawn = false;
  ASSERT_TRUE(StartUntilTheLogShows(&drawn));
  CProgressScreen* view = view_;
  CLogWidget* log = log_;
  CKyoten* own = GetWorld()->GetGameState()->GetPlayerKyoten();
  const MapPoint place = own->GetPosition();
  PostActionLogNotice(&place, 0, 0, "Rice was stored at the castle.", nullptr, "Rice stored");
  RunPacedFrames(20);  // the row's slide in

  // The newest entry stands in the lowest row; the top row shows none.
  const CLogListWidget& compact = *log->CompactList();
  const CPoint corner = compact.GetAbsolutePosition();
  const CPoint empty(corner.x + compact.width / 2, corner.y + 10);
  const CPoint shown(corner.x + compact.width / 2, corner.y + compact.height - 10);
  widget* root = GetInputTop();
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->HitTest(shown), nullptr) << "the row with the entry takes the mouse";
  const widget* under = root->HitTest(empty);
  EXPECT_TRUE(under == nullptr || !under->IsKindOf(log_list::kTypeId))
      << "the empty row's place is the log's";

  void* window = app_->GetWindow();
  const double before = view->GetActiveCamera().GetDistance();
  plat::win::PostMessage(
      window, plat::win::WM_MOUSEMOVE, 0,
      plat::win::LPARAM((std::uint32_t(empty.y) << 16) | std::uint32_t(empty.x)));
  RunPacedFrames(2);
  plat::win::PostMessage(window, plat::win::WM_MOUSEWHEEL,
                         plat::win::WPARAM(std::uint32_t(std::uint16_t(std::int16_t(-120))) << 16),
                         0);
  RunPacedFrames(30);
  EXPECT_GT(view->GetActiveCamera().GetDistance(), before) << "the wheel over the empty row";
}

}  // namespace
}  // namespace app_test
