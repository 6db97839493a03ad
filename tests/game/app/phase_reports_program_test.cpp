// The command phase's two reports in the running program (drawing with OpenGL on EGL, the
// demo data, a new game of "Demo Land" from the start menu, on to the command phase's strategy
// screen): with the reports shown and the game's first ten days counted as passed, the
// income-and-expenses report shows at the phase's start (drawn over the map in the read-back
// frame) and closes with its reporter's words on a posted click; then the monthly report's
// window shows, keeps open on a click on its list and closes on a click beside it, and the
// phase goes on to its computer turns.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "game/core/scene_types.h"
#include "game/screens/strategy/kin_shuushi_dlg.h"
#include "game/screens/strategy/monthly_report_ctrl.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/ui/dialogs/message_box.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace ss = strategy_screen;

// Frames a report's window stays up before the test's click.
constexpr std::int32_t kPhaseReportCloseFrame = 20;

class PhaseReportsProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    if (host_) host_->onDrawn = nullptr;
    StartupProgram::TearDown();
  }
  static void PostClick(std::int32_t x, std::int32_t y) {
    const win::LPARAM at = win::LPARAM((std::uint32_t(y) << 16) | std::uint32_t(x));
    void* window = od3d_app::GetInstance()->GetWindow();
    win::PostMessage(window, win::WM_MOUSEMOVE, 0, at);
    win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
    win::PostMessage(window, win::WM_LBUTTONUP, 0, at);
  }
  // The pixels of the rectangle that differ between two frames of one size.
  static std::int32_t ChangedPixels(const fixtures::FrameImage& a, const fixtures::FrameImage& b,
                                    CRect rect) {
    std::int32_t changed = 0;
    for (std::int32_t py = rect.top; py < rect.bottom; py += 2)
      for (std::int32_t px = rect.left; px < rect.right; px += 2) {
        const std::size_t i = (std::size_t(py) * a.width + std::size_t(px)) * 4;
        const int d = std::abs(int(a.rgba[i]) - int(b.rgba[i])) +
                      std::abs(int(a.rgba[i + 1]) - int(b.rgba[i + 1])) +
                      std::abs(int(a.rgba[i + 2]) - int(b.rgba[i + 2]));
        changed += d > 24 ? 1 : 0;
      }
    return changed;
  }
};

TEST_F(PhaseReportsProgram, TheLedgerAndTheMonthlyReportShowAtThePhasesStartAndCloseOnClicks) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  ASSERT_TRUE(RunFramesUntil(*app_, 200, [] { return RootStrategyScreen() != nullptr; }))
      << Describe();
  CStrategyScreen* screen = RootStrategyScreen();
  ASSERT_LT(screen->GetPhaseState(), 7) << "the reports' states are still to come";
  // The reports as in a window, on a phase after the first ten days.
  screen->SetPhaseReportsShown(true);
  GetWorld()->GetGameState()->ElapsedTenDays = 1;
  CMonthlyReportCtrl* report = CMonthlyReportCtrl::GetInstance();
  ASSERT_NE(report, nullptr) << "the screen made the monthly report";

  // The ledger is read back on its first frame on top; its reporter's box is answered by the
  // host's click. The monthly report's window takes the host's click on its list and stays;
  // the test's click beside it closes it.
  const ScreenSizeRecord size = GetScreenSize();
  const CRect ledgerRect(kin_shuushi::PlacedX(size.width), kin_shuushi::PlacedY(size.height),
                         kin_shuushi::PlacedX(size.width) + kin_shuushi::kWidth,
                         kin_shuushi::PlacedY(size.height) + kin_shuushi::kHeight);
  bool ledgerSeen = false;
  std::int32_t ledgerChanged = -1;
  std::int32_t reportFrames = 0;
  std::int32_t reportChanged = -1;
  const CPoint origin = CMonthlyReportCtrl::WindowOrigin({size.width, size.height});
  const CRect reportRect(origin.x + 287, origin.y + 10, origin.x + 287 + 646, origin.y + 489);
  host_->onDrawn = [&] {
    modal_window* top = GetTopModalWindow();
    if (top == nullptr) return;
    if (dynamic_cast<CKinShuushiDlg*>(top) != nullptr && !ledgerSeen) {
      ledgerSeen = true;
      if (!drawn) return;
      const fixtures::FrameImage shown = ReadRootStageFrame(false, true);
      ledgerChanged = ChangedPixels(shown, ReadRootStageFrame(), ledgerRect);
      fixtures::WriteFramePng("phase_reports_ledger", shown);
      return;
    }
    if (report->Box() != top) return;
    if (++reportFrames == kPhaseReportCloseFrame) {
      if (drawn) {
        const fixtures::FrameImage shown = ReadRootStageFrame(false, true);
        reportChanged = ChangedPixels(shown, ReadRootStageFrame(), reportRect);
        fixtures::WriteFramePng("phase_reports_monthly", shown);
      }
      PostClick(4, 4);
    }
  };
  ASSERT_TRUE(
      RunFramesUntil(*app_, 600, [&] { return screen->GetPhaseState() > ss::kReportState; }))
      << "state " << screen->GetPhaseState() << " " << Describe();
  host_->onDrawn = nullptr;
  EXPECT_TRUE(ledgerSeen) << "the ledger showed at the phase's start";
  EXPECT_GT(reportFrames, kPhaseReportCloseFrame) << "the window stayed open until the click";
  EXPECT_EQ(report->GetState(), MonthlyReportState::kFinished);
  EXPECT_EQ(GetTopModalWindow(), nullptr);
  // The reporters' words: the ledger's, then the monthly report's.
  std::vector<std::string> words;
  for (const auto& speech : host_->speeches)
    for (const char* id : {"(16778)", "(16779)"})
      if (speech.text.find(id) != std::string::npos) words.emplace_back(id);
  EXPECT_EQ(words, (std::vector<std::string>{"(16778)", "(16779)"})) << Describe();
  if (!drawn) return;
  // Both drawn over the map: a good part of each rectangle differs from the map alone.
  const std::int32_t ledgerArea = (ledgerRect.Width() / 2) * (ledgerRect.Height() / 2);
  EXPECT_GT(ledgerChanged, ledgerArea / 4);
  const std::int32_t reportArea = (reportRect.Width() / 2) * (reportRect.Height() / 2);
  EXPECT_GT(reportChanged, reportArea / 4);
}

}  // namespace
}  // namespace app_test
