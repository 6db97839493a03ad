// The command phase's two reports in the running program (drawing with OpenGL on EGL, the
// demo data, a new game of "Demo Land" from the start menu, on to the command phase's strategy
// screen): with the reports shown and the game's first ten days counted as passed, the
// income-and-expenses report shows at the phase's start (drawn over the map in the read-back
// frame) and closes with its reporter's words on a posted click; then the monthly report's
// window shows, keeps open on a click on its list and closes on a click beside it, and the
// phase goes on to its computer turns. Then, once the phase waits for the player, a second
// corps of the clan is opened at one of its bases: U, the transport row, a click on that base,
// "Settings", a click on the headquarters, a slider step and OK (all posted) leave the corps'
// transport instruction written. With every officer of the lord's corps sent out of its bases,
// the monthly report is given by the scenario's herald, named on his plate and in his words.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/world/scenario_builder.h"
#include "game/command/military/quick_sortie.h"
#include "game/core/scene_types.h"
#include "game/map/view/map_camera.h"
#include "game/screens/command/panels/corps/yusou_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/strategy/kin_shuushi_dlg.h"
#include "game/screens/strategy/monthly_report_ctrl.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/ui/dialogs/message_box.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace ss = strategy_screen;

// The command menu's corps group (U).
constexpr std::int32_t kPhaseReportsCorpsGroup = 7;
// The camera's distance over a base to be clicked.
constexpr float kPhaseReportsBaseDistance = 300.0f;
// Frames a report's window stays up before the test's click.
constexpr std::int32_t kPhaseReportCloseFrame = 20;

class PhaseReportsProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    EndsCommandPhases() = true;
    if (host_) host_->onDrawn = nullptr;
    StartupProgram::TearDown();
  }
  // A posted click at the point, a few drawn frames on.
  void ClickAt(CPoint point) { ClickAndRunFrames(*app_, point, true); }
  // A new game of Demo Land to its strategy screen before the reports' states, the reports
  // shown as in a window on a phase after the first ten days; the screen, the monthly report
  // made; *drawn as StartDemoLandUntil leaves it.
  CStrategyScreen* OpenTheReportsAfterTheFirstTenDays(bool* drawn) {
    EXPECT_TRUE(StartDemoLandUntil(scene_type::kStrategy, drawn));
    EXPECT_TRUE(RunFramesUntil(*app_, 200, [] { return RootStrategyScreen() != nullptr; }))
        << Describe();
    CStrategyScreen* screen = RootStrategyScreen();
    if (screen == nullptr) {
      ADD_FAILURE() << "no strategy screen";
      return nullptr;
    }
    EXPECT_LT(screen->GetPhaseState(), 7) << "the reports' states are still to come";
    screen->SetPhaseReportsShown(true);
    GetWorld()->GetGameState()->ElapsedTenDays = 1;
    EXPECT_NE(CMonthlyReportCtrl::GetInstance(), nullptr) << "the screen made the monthly report";
    return screen;
  }
  // The camera over the base, then a posted click on it where the last frame drew it; true
  // when it was drawn there.
  bool ClickBase(CStrategyScreen& screen, const CKyoten& base, bool drawn) {
    CPoint at;
    if (!drawn) return false;
    CMapCameraController& camera = screen.OwnCamera();
    camera.StartMove(1, MapObjectToWorld(base), kPhaseReportsBaseDistance, float(camera.GetYaw()),
                     float(camera.State().maxPitch), false);
    RunRedrawnFrames(*app_, 3);
    if (!DrawnCastlePoint(base, &at)) return false;
    ClickAt(at);
    return true;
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

TEST_F(PhaseReportsProgram, TheReportsShowAtThePhasesStartAndATransportIsWrittenThroughThePanel) {
  bool drawn = false;
  CStrategyScreen* screen = OpenTheReportsAfterTheFirstTenDays(&drawn);
  ASSERT_NE(screen, nullptr);
  CMonthlyReportCtrl* report = CMonthlyReportCtrl::GetInstance();
  ASSERT_NE(report, nullptr);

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
  for (const auto& speech : host_->speeches) {
    std::string text = speech.text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    for (const char* said : {"here are last month's accounts", "report on last month"})
      if (text.find(said) != std::string::npos) words.emplace_back(said);
  }
  EXPECT_EQ(words,
            (std::vector<std::string>{"here are last month's accounts", "report on last month"}))
      << Describe();
  if (!drawn) return;
  // Both drawn over the map: a good part of each rectangle differs from the map alone.
  const std::int32_t ledgerArea = (ledgerRect.Width() / 2) * (ledgerRect.Height() / 2);
  EXPECT_GT(ledgerChanged, ledgerArea / 4);
  const std::int32_t reportArea = (reportRect.Width() / 2) * (reportRect.Height() / 2);
  EXPECT_GT(reportChanged, reportArea / 4);

  // ---- the transport instruction of a second corps
  EndsCommandPhases() = false;
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  CGundan* lordCorps = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(lordCorps, nullptr);
  CKyoten* headquarters = lordCorps->GetHeadquarters();
  // The demo clan holds one corps: a second one opens over another base of the clan, led by
  // an officer of the clan brought there.
  CKyoten* source = nullptr;
  CBushou* commander = nullptr;
  for (CKyoten* base : GetWorld()->GetKyotenList()) {
    if (!IsActiveMapObject(base) || base->GetSeiryoku() != lordCorps->GetSeiryoku()) continue;
    if (base != headquarters && source == nullptr) source = base;
    if (const GameList<CBushou*>* residents = base->Residents(0))
      for (CBushou* officer : *residents)
        if (officer != nullptr && !officer->IsDaimyou() && commander == nullptr)
          commander = officer;
  }
  ASSERT_NE(source, nullptr) << "the demo clan has a second base";
  ASSERT_NE(commander, nullptr) << "the demo clan has an officer beside its lord";
  CGundan* second =
      CreateGundanFromLordCorps(lordCorps->GetSeiryoku(), source, commander, {source});
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(source->GetGundan(), second);
  ASSERT_EQ(second->GetTransportPartner(), nullptr);

  auto* panel = dynamic_cast<CStrategyYusouCmdCtrl*>(
      CStrategyCmdContext::Instance6().FindPanel(yusou_panel::kCommand));
  ASSERT_NE(panel, nullptr) << "the strategy screen builds the transport panel";
  CMainCommandMenu* menu = GetMainHud().CommandMenu();
  ASSERT_NE(menu, nullptr);
  GetMainHud().RefreshCommandMenu(true);
  RunRedrawnFrames(*app_, 2);
  win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM('U'), 0);
  win::PostMessage(app_->GetWindow(), win::WM_KEYUP, win::WPARAM('U'), 0);
  RunRedrawnFrames(*app_, 1);
  plat::os::AdvanceTestClockMs(500);
  RunRedrawnFrames(*app_, 3);
  ASSERT_EQ(menu->OpenCategoryIndex(), kPhaseReportsCorpsGroup) << "U unfolds the corps group";
  const CCommandOptionWidget* row = nullptr;
  for (const CCommandOptionWidget* r : menu->Strip(kPhaseReportsCorpsGroup)->Rows())
    if (r->Command() == yusou_panel::kCommand) row = r;
  ASSERT_NE(row, nullptr) << "the group has the transport row";
  ClickAt(CentreOf(*row));
  Settle(*panel);
  ASSERT_FALSE(panel->IsUnavailable()) << panel->GetDisabledReason();

  // The source: a click on the second corps' base (its page opens beside the click); where no
  // castle of it is drawn, the panel's own operation stands in for the click. The destination
  // is the headquarters' castle, clicked where drawn.
  if (!ClickBase(*screen, *source, drawn)) panel->OnSourcePicked(source, 640, 500);
  Settle(*panel);
  ASSERT_NE(panel->SettingsPage(), nullptr) << "the source's page opened";
  ClickAt(CentreOf(*panel->SettingsPage()->Button(yusou_panel::kSettings)));
  Settle(*panel);
  ASSERT_EQ(panel->GetStep(), yusou_panel::kDestinationStep);
  const bool destinationClicked = ClickBase(*screen, *headquarters, drawn);
  if (!destinationClicked) panel->OnDestinationPicked(headquarters);
  EXPECT_EQ(destinationClicked, drawn) << "the headquarters is on the screen";
  Settle(*panel);
  CSelectYusouWidget* page = panel->SettingsPage();
  ASSERT_NE(page, nullptr) << "the page comes back with the destination";
  EXPECT_EQ(panel->Settings().destination, lordCorps);
  const CPoint knob = page->Slider(0)->GetAbsolutePosition();
  ClickAt({knob.x + level_slider::KnobOffset(2) + 5, knob.y + 10});
  ASSERT_EQ(page->Slider(0)->GetLevel(), 2);
  ClickAt(CentreOf(*page->Button(yusou_panel::kOk)));
  RunPacedFrames(1);
  // Read back from the corps record.
  EXPECT_EQ(second->GetTransportPartner(), lordCorps);
  EXPECT_EQ(second->GetTransportLevel(TransportGood::Gold), 2);
  EXPECT_EQ(second->GetTransportLevel(TransportGood::Supplies), 0);
}

TEST_F(PhaseReportsProgram, TheHeraldGivesTheMonthlyReportOfACorpsWhoseOfficersAreAllOut) {
  bool drawn = false;
  CStrategyScreen* screen = OpenTheReportsAfterTheFirstTenDays(&drawn);
  ASSERT_NE(screen, nullptr);
  CMonthlyReportCtrl* report = CMonthlyReportCtrl::GetInstance();
  ASSERT_NE(report, nullptr);

  // Every officer of the lord's corps but the lord leads an army out of his base, as the base
  // panel's order sends one.
  CGundan* lordCorps = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(lordCorps, nullptr);
  for (CKyoten* base : lordCorps->MemberBases()) {
    std::vector<CBushou*> officers;
    if (const GameList<CBushou*>* residents = base != nullptr ? base->Residents(0) : nullptr)
      for (CBushou* officer : *residents)
        if (officer != nullptr && !officer->IsDaimyou()) officers.push_back(officer);
    for (CBushou* officer : officers) {
      std::vector<CBushou*> leader = {officer};
      ExecuteSortieMenuItem(base, leader, 0);
    }
  }
  CBushou* herald = PickBestOfficer(lordCorps, nullptr);
  ASSERT_EQ(herald, GetWorld()->GetBushou(kFallbackBushouId)) << "an officer stayed to report";

  std::int32_t reportFrames = 0;
  host_->onDrawn = [&] {
    if (GetTopModalWindow() != nullptr && report->Box() == GetTopModalWindow() &&
        ++reportFrames == kPhaseReportCloseFrame)
      PostClick(4, 4);
  };
  ASSERT_TRUE(
      RunFramesUntil(*app_, 600, [&] { return screen->GetPhaseState() > ss::kReportState; }))
      << "state " << screen->GetPhaseState() << " " << Describe();
  host_->onDrawn = nullptr;
  const auto said =
      std::find_if(host_->speeches.begin(), host_->speeches.end(), [](const auto& speech) {
        return speech.text.find("report") != std::string::npos &&
               speech.text.find("last month") != std::string::npos;
      });
  ASSERT_NE(said, host_->speeches.end()) << "no monthly report was spoken: " << Describe();
  std::string words = said->text;
  std::replace(words.begin(), words.end(), '\n', ' ');
  EXPECT_EQ(said->speaker, fixtures::kPlayableHeraldName);
  // The line reads for any speaker: every tag filled.
  EXPECT_EQ(words.find('{'), std::string::npos) << words;
}

}  // namespace
}  // namespace app_test
