// The command phase's screen on a small world: its command table and panels, the states a
// phase passes through (a later phase, a new game's first, a resumed one, the end), the first
// phase's camera flight and zoom, the map interaction each state allows, the overlay's fade on
// the manual clock, the watch-only and clan-less branches, and the keys.
#include "game/screens/strategy/strategy_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/scene_types.h"
#include "game/map/view/screen_base.h"
#include "game/save/system_config.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/strategy/kin_shuushi_dlg.h"
#include "game/screens/strategy/monthly_report_ctrl.h"
#include "game/screens/strategy/phase_overlay.h"
#include "game/screens/strategy/strategy_command_table.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/elements/image_element.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "lib/owinsys/system/random.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/os/clock.h"
#include "platform/win/window.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

namespace win = plat::win;
namespace ss = strategy_screen;
using game_view_test::TestSceneType;

// Seeds the random state before both runs in the save comparison; a different seed for either run
// could by itself make the two saved bodies differ.
constexpr std::uint32_t kPhaseSaveSeed = 1562;

// Reads the command numbers from the shared context in the order of its panel list, so comparing
// the result with RegisteredCommandsOfTable checks order as well as membership.
std::vector<std::int32_t> RegisteredStrategyCommands() {
  std::vector<std::int32_t> commands;
  for (const CStrategyCmdCtrl* panel : CStrategyCmdContext::Instance6().Panels())
    commands.push_back(panel->GetCommandNumber());
  return commands;
}

// The commands of the table's rows, in order.
std::vector<std::int32_t> RegisteredCommandsOfTable() {
  std::vector<std::int32_t> commands;
  for (const StrategyCommandRow& row : StrategyCommandRows()) commands.push_back(row.command);
  return commands;
}

// Tests set the world up first, then make a screen, then drive it with frames on the manual clock.
// What the screen finds while it is built decides its first state, so changes to elapsed time, the
// resume flag or the watch mode have to come before MakeScreen.
class StrategyScreenTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    // The base set-up can skip or fail the test; a return inside it does not leave this method, so
    // the check keeps the world from being built on a half-made fixture.
    if (IsSkipped() || HasFatalFailure()) return;
    TestSceneType() = scene_type::kStrategy;
    CSystemConfig& config = CSystemConfig::GetInstance();
    // A copy, taken before a test can change an option, from which TearDown puts the shared
    // configuration back.
    options_ = config.GetOptions();
    GetHeadlessSceneRequests().requests.clear();
    BuildPhaseWorld();
  }
  // A later phase of clan 3 (unless a test says otherwise) with its corps at base 10.
  void BuildPhaseWorld() {
    // The save comparison calls this a second time within one test, so whatever the first phase
    // changed in the world has to go before the clan, corps and base are set up again.
    world_.World().Clear();
    CGameDate today;
    today.Set(1562, 4, 1, 0);
    world_.StartGame(today);
    player_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(player_, &world_.Bushou(10));
    world_.SetSeiryokuInPlay({player_});
    player_->SetPlayer(true);
    // The fixture keeps the clan's corps over a clear: it is the clan's again.
    corps_ = world_.CorpsOf(player_);
    corps_->SetSeiryoku(player_);
    player_->AddGundan(corps_, false);
    home_ = world_.PlaceKyoten(10, player_);
    corps_->SetHeadquarters(home_);
    // The phase needs both the clan's player flag and this corps; the case without a player clan
    // clears the two together and finds the sequence already at its end, state 15.
    world_.GameState().PlayerGundan = corps_;
    // Any value but 0 here stands for a later phase: with 3 the screen starts in state 3, while 0
    // makes it a new game's first phase, starting in state 1.
    world_.GameState().ElapsedTenDays = 3;
  }
  void TearDown() override {
    // The battle state, the options and the recorded requests belong to shared objects that
    // outlive the test, so a value left behind would reach the next one.
    CKaisenScene::Get().SetState(0);
    CSystemConfig::GetInstance().GetOptions() = options_;
    GetHeadlessSceneRequests().requests.clear();
    GameViewTest::TearDown();
  }

  // Frames until the state is reached (or 15), each state met noted once.
  std::vector<std::int32_t> TraceUntil(CStrategyScreen& screen, std::int32_t last,
                                       std::int32_t ms = 16) {
    // The state before the first frame is the first entry, so a screen already in the wanted state
    // returns a single entry without running a frame. A trace from a fresh later phase reads 3, 4,
    // 5 and so on.
    std::vector<std::int32_t> states{screen.GetPhaseState()};
    // State 15 ends the sequence, so waiting on for another state would be pointless. The 2000
    // frames, 32 s at 16 ms each, stop a stuck phase; the trace then ends short of the wanted
    // state, which is why callers check its last entry.
    for (int frame = 0; frame < 2000 && states.back() != last && states.back() != 15; ++frame) {
      Frame(ms);
      // The state is sampled after a frame, so one entered and left within a single frame would
      // not appear in the trace.
      if (screen.GetPhaseState() != states.back()) states.push_back(screen.GetPhaseState());
    }
    return states;
  }
  // A notice of the month before the phase's, for the monthly report's Log list.
  void PostLastMonthNotice() {
    // The phase starts on the first day of month 4, so day 12 of month 3 falls in the month the
    // report covers.
    CGameDate march;
    march.Set(1562, 3, 12, 0);
    KoudouLogPost post;
    post.clan = player_;
    post.point = {380000, 190000};
    post.kind = 0;
    // A failure here returns from this helper alone; the test that called it runs on, already
    // marked as failed.
    ASSERT_TRUE(GetKoudouLog()->AddDated(march, "Last month's notice.", post));
  }
  // Searches the whole recorded list, so a request stays visible until the list is cleared. A test
  // that looks for a second request has to clear it in between.
  bool EndRequested() const {
    const auto& requests = GetHeadlessSceneRequests().requests;
    return std::any_of(requests.begin(), requests.end(), [](const auto& r) {
      return r.kind == CRecordingSceneRequests::Kind::EndCommandPhase;
    });
  }
  // Pump delivers the posted messages, but the phase state moves on in a frame, so callers run
  // Frame before they look at it.
  void PressKey(std::uint32_t key) {
    PostKey(win::WM_KEYDOWN, std::int32_t(key));
    PostKey(win::WM_KEYUP, std::int32_t(key));
    Pump();
  }

  fixtures::TestWorld world_;
  // These three point into world_ and are set again by BuildPhaseWorld; a pointer kept from before
  // a rebuild should not be used afterwards.
  CSeiryoku* player_ = nullptr;
  CGundan* corps_ = nullptr;
  CKyoten* home_ = nullptr;
  CSystemOptions options_;
};

TEST(StrategyCommandTable, ItsRowsStandInTheBuildOrderAndTheCommandsWithoutPanelsHaveNone) {
  const auto& order = kStrategyCommandOrder;
  std::vector<std::int32_t> sorted(order.begin(), order.end());
  std::sort(sorted.begin(), sorted.end());
  // Once sorted, equal commands stand side by side, so finding no adjacent pair proves that no
  // command is listed twice.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "listed twice";
  // The rows present are a subsequence of the order, each at its place, command 0 first.
  const auto rows = StrategyCommandRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().command, 0);
  // Places count from 1, so 0 lies below the first row's. Requiring each place to exceed the one
  // before it proves that the rows follow the order, with gaps allowed where a command has no row.
  std::int32_t previous = 0;
  for (const StrategyCommandRow& row : rows) {
    ASSERT_GE(row.order, 1);
    ASSERT_LE(row.order, std::int32_t(order.size()));
    EXPECT_EQ(order[std::size_t(row.order - 1)], row.command);
    EXPECT_GT(row.order, previous) << "command " << row.command;
    previous = row.order;
    // Compares addresses, not contents: the rows seen here and the row the lookup finds must be
    // the same object, so StrategyCommandRows has to give a view of the table and not a copy.
    EXPECT_EQ(FindStrategyCommandRow(row.command), &row);
    EXPECT_NE(row.construct, nullptr);
  }
  // Seven commands listed here and the eleven from 52 to 62 make 18 without a place in the order.
  std::vector<std::int32_t> never{1, 3, 11, 18, 19, 20, 68};
  for (std::int32_t command = 52; command <= 62; ++command) never.push_back(command);
  for (std::int32_t command : never) {
    EXPECT_EQ(std::count(order.begin(), order.end(), command), 0) << command;
    EXPECT_EQ(FindStrategyCommandRow(command), nullptr) << command;
  }
  // With 18 commands left out, the order must hold 51, as 51 + 18 = 69, the count of the numbers 0
  // to 68. The earlier checks for duplicates and for the left-out commands keep the sum from
  // coming right by accident.
  EXPECT_EQ(sorted.size() + never.size(), 69u) << "every other command has its place";
}

TEST_F(StrategyScreenTest, BuildingRegistersTheTablesPanelsInOrderAndOpensCommandZero) {
  auto* screen = MakeScreen<CStrategyScreen>();
  EXPECT_TRUE(screen->IsKindOf(213));
  EXPECT_TRUE(screen->IsKindOf(29));
  EXPECT_TRUE(screen->IsKindOf(206));
  EXPECT_EQ(RegisteredStrategyCommands(), RegisteredCommandsOfTable());
  CStrategyCmdContext& context = CStrategyCmdContext::Instance6();
  ASSERT_NE(context.GetActivePanel(), nullptr);
  EXPECT_EQ(context.GetActivePanel()->GetCommandNumber(), 0);
  EXPECT_TRUE(context.GetActivePanel()->IsKindOf(map_view_cmd::kMapViewTypeId));
  EXPECT_EQ(context.GetActivePanel()->GetParent(), screen);
  // Commands without a panel open none (the context lets the open one go, as for any command
  // it has no panel of) and leave the panels as they are.
  for (std::int32_t command : {3, 60}) {
    EXPECT_EQ(context.FindPanel(command), nullptr);
    context.OpenCommand(command);
    EXPECT_EQ(context.GetActivePanel(), nullptr);
    EXPECT_EQ(RegisteredStrategyCommands(), RegisteredCommandsOfTable());
    // Opening command 0 again gives the next pass an open panel to lose; otherwise its null check
    // would hold before OpenCommand did anything.
    context.OpenCommand(0);
    ASSERT_NE(context.GetActivePanel(), nullptr);
  }
  EXPECT_NE(screen->GetOverlay(), nullptr);
  EXPECT_EQ(screen->GetPhaseState(), 3);
  // The context outlives the screen, so panels still listed after the shutdown would be pointers
  // to widgets that are gone.
  ShutdownWidgets();
  EXPECT_TRUE(context.Panels().empty()) << "the finalize forgot them";
}

TEST_F(StrategyScreenTest, APhaseTracesItsStatesByTheKindOfPhase) {
  const struct {
    const char* what;
    std::int32_t tenDays;
    bool resumed;
    std::vector<std::int32_t> states;
    bool greeted;
  } cases[] = {
      {"a later phase", 3, false, {3, 4, 5, 6, 7, 8, 9, 10, 11}, true},
      {"a new game's first phase", 0, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, true},
      {"a resumed phase", 3, true, {3, 11}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both values are set before the screen is made, since its first state, 1 or 3, already
    // depends on them.
    world_.GameState().ElapsedTenDays = c.tenDays;
    world_.GameState().SetResumed(c.resumed);
    // Drops the messages of the case before; the greeting of a later phase would otherwise count
    // as one in the resumed phase, which has none.
    presentation_.Clear();
    auto* screen = MakeScreen<CStrategyScreen>();
    EXPECT_EQ(TraceUntil(*screen, 11), c.states);
    EXPECT_EQ(screen->IsResumedPhase(), c.resumed);
    EXPECT_FALSE(world_.GameState().IsResumed()) << "the resume is spent";
    EXPECT_EQ(!presentation_.messages.empty(), c.greeted);
    EXPECT_FALSE(EndRequested());
    ShutdownWidgets();
  }
}

TEST_F(StrategyScreenTest, ANewGamesFirstPhaseFliesCloseInAtItsHeadingAndZoomsOutToGreet) {
  // A castle inland, away from the map's edges that bound the camera's target.
  home_ = world_.PlaceKyotenAt(12, *player_, {300 * 64, 150 * 64});
  corps_->SetHeadquarters(home_);
  ASSERT_TRUE(IsActiveMapObject(home_));
  const Vector4 castle = MapObjectToWorld(*home_);
  // The first phase runs first and moves the camera; the later phase then has a camera position
  // left over that it must not touch.
  for (const std::int32_t tenDays : {0, 3}) {
    const bool first = tenDays == 0;
    SCOPED_TRACE(first ? "a new game's first phase" : "a later phase");
    world_.GameState().ElapsedTenDays = tenDays;
    auto* screen = MakeScreen<CStrategyScreen>();
    // The cursor off the window's edges, which would scroll the map.
    PostMouse(win::WM_MOUSEMOVE, 640, 360);
    Pump();
    const CMapCameraController& camera = screen->OwnCamera();
    // Taken before any frame of the phase, as the values that the later phase is held to at the
    // end.
    const MapCameraPoint before = camera.GetTarget();
    const double distanceBefore = camera.GetDistance();
    const double yawBefore = camera.GetYaw();
    // A later phase is in state 3 already, so this returns at once; for the first phase it runs
    // the flight through states 1 and 2.
    ASSERT_EQ(TraceUntil(*screen, 3).back(), 3);
    if (first) {
      // The flight ends over the castle, close in, heading as the game opens.
      EXPECT_NEAR(camera.GetTarget().x, castle.x, 1e-3);
      EXPECT_NEAR(camera.GetTarget().z, castle.z, 1e-3);
      EXPECT_EQ(camera.GetZoomLevel(), ss::kFlightZoomLevel);
      EXPECT_NEAR(camera.GetYaw(), ss::kFlightYaw, 1e-6);
    }
    // The greeting's state, then the zoom's time.
    ASSERT_EQ(TraceUntil(*screen, 6).back(), 6);
    // Counting from 0 up to and including the duration runs one frame more than the whole steps
    // that fit, so the zoom has its full time even when the duration is no multiple of 16.
    for (std::int32_t ms = 0; ms <= ss::kGreetingZoomMs; ms += 16) Frame();
    EXPECT_FALSE(camera.IsMoving());
    if (first) {
      EXPECT_EQ(camera.GetZoomLevel(), ss::kGreetingZoomLevel);
      EXPECT_FLOAT_EQ(float(camera.GetDistance()), camera.GetZoomLevelDistance(1));
      EXPECT_NEAR(camera.GetYaw(), ss::kFlightYaw, 1e-6) << "the zoom keeps the heading";
      EXPECT_NEAR(camera.GetTarget().x, castle.x, 1e-3) << "and the castle";
    } else {
      // No flight: the camera stays where the last phase left it.
      EXPECT_DOUBLE_EQ(camera.GetTarget().x, before.x);
      EXPECT_DOUBLE_EQ(camera.GetTarget().z, before.z);
      EXPECT_DOUBLE_EQ(camera.GetDistance(), distanceBefore);
      EXPECT_DOUBLE_EQ(camera.GetYaw(), yawBefore);
    }
    ShutdownWidgets();
  }
}

TEST_F(StrategyScreenTest, TheLedgerReportShowsTheMonthBeforeTheUpkeepClearsIt) {
  GetKinLedger().Clear();
  // The amount the report's first income label must show as text; the upkeep has to leave 0 in its
  // place afterwards.
  GetKinLedger().SetTotal(0, 777);
  auto* screen = MakeScreen<CStrategyScreen>();
  EXPECT_FALSE(screen->ArePhaseReportsShown()) << "headless the phase runs without it";
  screen->SetPhaseReportsShown(true);
  std::string income;
  // Not a value the test expects, so a report that never opened fails the check below.
  std::int32_t ledgerWhileShown = -1;
  // Stands in for the player while a modal window is up: it moves the manual clock on and closes
  // the window on top, so that the phase can continue.
  host_.onStep = [&](std::int32_t) {
    plat::os::AdvanceTestClockMs(50);
    modal_window* top = GetTopModalWindow();
    // The cast gives null for another kind of window and for no window at all, so the branch below
    // has to check top itself.
    if (auto* report = dynamic_cast<CKinShuushiDlg*>(top)) {
      income = report->Label(kin_shuushi::kFirstIncome)->GetText();
      ledgerWhileShown = GetKinLedger().GetTotal(0);
      report->EndDialog();
    } else if (top != nullptr) {
      // The qualified name calls the base class's version directly, whatever the window's own
      // class may override, so any kind of window can be ended the same way.
      top->modal_window::EndModal();
    }
  };
  TraceUntil(*screen, 11);
  // The callback holds references to locals of this test and must not be called once they are
  // gone.
  host_.onStep = nullptr;
  EXPECT_EQ(income, "777");
  EXPECT_EQ(ledgerWhileShown, 777);
  EXPECT_EQ(GetKinLedger().GetTotal(0), 0) << "the upkeep cleared the ledger after the report";
  ShutdownWidgets();
  // The ledger is shared by the whole program and is not reset by the fixture's TearDown.
  GetKinLedger().Clear();
}

TEST_F(StrategyScreenTest, TheMonthlyReportRunsInStateEightWhenTheReportsAreShown) {
  using Window = IMapViewReportWindows::Window;
  auto* screen = MakeScreen<CStrategyScreen>();
  screen->SetPhaseReportsShown(true);
  CMonthlyReportCtrl* report = screen->GetMonthlyReport();
  ASSERT_NE(report, nullptr);
  EXPECT_FALSE(screen->RequestReportWindowClose(Window::kCommandReport)) << "not running yet";
  // Differs from every phase state, so the check against the report state fails if the window
  // never came up.
  std::int32_t stateWhileShown = -1;
  bool backActionTaken = false;
  host_.onStep = [&](std::int32_t) {
    plat::os::AdvanceTestClockMs(50);
    modal_window* top = GetTopModalWindow();
    if (top == nullptr) return;
    if (report->Box() != nullptr && top == report->Box()) {
      stateWhileShown = screen->GetPhaseState();
      // Asked from within the step, while the window is open; the same request is refused before
      // the report starts and after it has finished.
      backActionTaken = screen->RequestReportWindowClose(Window::kCommandReport);
      EXPECT_FALSE(screen->IsMapInteractionAllowed()) << "the window covers the map";
    }
    top->modal_window::EndModal();
  };
  TraceUntil(*screen, 11);
  host_.onStep = nullptr;
  EXPECT_EQ(stateWhileShown, ss::kReportState);
  EXPECT_TRUE(backActionTaken) << "the back action answers while the report runs";
  EXPECT_EQ(report->GetState(), MonthlyReportState::kFinished);
  EXPECT_EQ(screen->GetPhaseState(), ss::kRunningState);
  EXPECT_FALSE(screen->RequestReportWindowClose(Window::kCommandReport));
  ShutdownWidgets();
}

TEST_F(StrategyScreenTest, OnTheMonthlyReportsMapTheMapTakesClicksAndTheBackActionReturns) {
  using Window = IMapViewReportWindows::Window;
  PostLastMonthNotice();
  auto* screen = MakeScreen<CStrategyScreen>();
  screen->SetPhaseReportsShown(true);
  CMonthlyReportCtrl* report = screen->GetMonthlyReport();
  // The first window: the notice chosen; the second (after the return): closed.
  std::int32_t windows = 0;
  // The first step with the report's box on top picks the notice and returns without closing
  // anything, as the choice itself leads to the map. Later windows are simply ended.
  host_.onStep = [&](std::int32_t) {
    plat::os::AdvanceTestClockMs(50);
    modal_window* top = GetTopModalWindow();
    if (top == nullptr) return;
    // The count goes up only when the box is on top, because the first half of the condition
    // decides whether the second is evaluated. A total of 2 therefore means one step for each of
    // the two windows.
    if (top == report->Box() && windows++ == 0) {
      ASSERT_FALSE(report->LogList()->Entries().empty());
      report->LogList()->Select(report->LogList()->Entries().front());
      return;
    }
    top->modal_window::EndModal();
  };
  for (int frame = 0; frame < 400 && report->GetState() != MonthlyReportState::kOnMap; ++frame)
    Frame(16);
  ASSERT_EQ(report->GetState(), MonthlyReportState::kOnMap);
  EXPECT_EQ(screen->GetPhaseState(), ss::kReportState);
  EXPECT_FALSE(screen->IsMapInteractionAllowed()) << "the shade still fades out";
  // The report is on the map before the shade is gone, and a busy overlay still blocks clicks. The
  // limit of 100 frames is a guard; an 800 ms fade needs no more than 16 steps of 50 ms.
  for (int frame = 0; frame < 100 && screen->GetOverlay()->IsBusy(); ++frame) Frame(50);
  EXPECT_TRUE(screen->IsMapInteractionAllowed()) << "the map is looked at";
  // The phase is still in the report state here, so the map is open to clicks because of the
  // report's own state, and this request leads back to the window.
  EXPECT_TRUE(screen->RequestReportWindowClose(Window::kCommandReport));
  EXPECT_EQ(report->TabToOpen(), monthly_report::kLogTab);
  EXPECT_EQ(TraceUntil(*screen, 11).back(), ss::kRunningState);
  host_.onStep = nullptr;
  EXPECT_EQ(windows, 2) << "the back action brought the window back";
  EXPECT_EQ(report->GetState(), MonthlyReportState::kFinished);
  ShutdownWidgets();
}

TEST_F(StrategyScreenTest, HeadlessThePhaseGoesOnWithoutTheMonthlyReport) {
  auto* screen = MakeScreen<CStrategyScreen>();
  ASSERT_FALSE(screen->ArePhaseReportsShown());
  bool boxSeen = false;
  // Still closes any modal window, so a report that did open would show up as a failed check and
  // not hold the phase up.
  host_.onStep = [&](std::int32_t) {
    plat::os::AdvanceTestClockMs(50);
    if (screen->GetMonthlyReport()->Box() != nullptr) boxSeen = true;
    if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
  };
  EXPECT_EQ(TraceUntil(*screen, 11).back(), ss::kRunningState);
  host_.onStep = nullptr;
  EXPECT_FALSE(boxSeen);
  // The phase passes through the report state all the same; the report's own state shows that it
  // was never started there.
  EXPECT_EQ(screen->GetMonthlyReport()->GetState(), MonthlyReportState::kNotStarted);
  ShutdownWidgets();
}

TEST_F(StrategyScreenTest, APhaseWithTheReportsShownLeavesTheSaveOfTheHeadlessPhase) {
  // The same world twice, with last month's entries and a ledger for the reports: the phase
  // played headless, then with both reports shown and closed.
  std::vector<fixtures::WorldBodyImage> saves;
  // The headless run comes first, so saves[0] is its body and saves[1] that of the run with the
  // reports.
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "headless");
    BuildPhaseWorld();
    // The game's random state is saved: both phases begin from the same one.
    SetRandomSeed(kPhaseSaveSeed);
    GetKinLedger().Clear();
    GetKinLedger().SetTotal(0, 500);
    PostLastMonthNotice();
    auto* screen = MakeScreen<CStrategyScreen>();
    screen->SetPhaseReportsShown(shown);
    std::int32_t reportBoxes = 0;
    // Counts steps, not windows, so a report open for several steps adds more than one; the check
    // below asks just whether there were any.
    host_.onStep = [&](std::int32_t) {
      plat::os::AdvanceTestClockMs(50);
      modal_window* top = GetTopModalWindow();
      if (top == nullptr) return;
      if (screen->GetMonthlyReport()->Box() == top || dynamic_cast<CKinShuushiDlg*>(top))
        ++reportBoxes;
      top->modal_window::EndModal();
    };
    ASSERT_EQ(TraceUntil(*screen, 11).back(), ss::kRunningState);
    host_.onStep = nullptr;
    // Without this the comparison could pass because the second run showed no reports either.
    EXPECT_EQ(reportBoxes > 0, shown);
    // Captured while the screen is still up, so that nothing the shutdown does can enter the
    // comparison.
    saves.push_back(fixtures::CaptureWorldBody());
    ShutdownWidgets();
  }
  GetKinLedger().Clear();
  // Two empty bodies would compare equal and prove nothing.
  ASSERT_FALSE(saves[0].bytes.empty());
  EXPECT_TRUE(saves[0].bytes == saves[1].bytes)
      << ::testing::PrintToString(fixtures::DescribeBodyDifferences(saves[0], saves[1]));
}

TEST_F(StrategyScreenTest, AnEndRequestRunsTheEndStatesAndEndsThePhaseWithCommandZero) {
  auto* screen = MakeScreen<CStrategyScreen>();
  ASSERT_EQ(TraceUntil(*screen, 11).back(), 11);
  Frame();
  EXPECT_EQ(screen->GetPhaseState(), 11) << "it waits for the player";
  screen->RequestEndCommandPhase();
  // The camera's limit is set by the request itself, before a frame has run, whereas the state is
  // still 11 and heads the trace below.
  EXPECT_NE(screen->OwnCamera().State().zoomOutLimit, 0);
  EXPECT_EQ(TraceUntil(*screen, 15), (std::vector<std::int32_t>{11, 12, 13, 14, 15}));
  EXPECT_TRUE(EndRequested());
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel()->GetCommandNumber(), 0);
  // The finished sequence does nothing more.
  GetHeadlessSceneRequests().requests.clear();
  Frame();
  EXPECT_EQ(screen->GetPhaseState(), 15);
  EXPECT_FALSE(EndRequested());
}

TEST_F(StrategyScreenTest, TheMapTakesClicksOnlyWhileThePhaseRunsAndNoFadeIsOn) {
  // Starts the phase at state 1, so the loop passes the flight's states too and not just those
  // from 3 on.
  world_.GameState().ElapsedTenDays = 0;
  auto* screen = MakeScreen<CStrategyScreen>();
  std::vector<std::int32_t> allowedIn;
  bool allowedWhileFading = false;
  for (int frame = 0; frame < 2000 && screen->GetPhaseState() != 15; ++frame) {
    // Looked at before the end is requested below, so the running state is seen as the player
    // finds it. A state is noted again only if another came between.
    if (screen->IsMapInteractionAllowed()) {
      if (allowedIn.empty() || allowedIn.back() != screen->GetPhaseState())
        allowedIn.push_back(screen->GetPhaseState());
      allowedWhileFading = allowedWhileFading || screen->GetOverlay()->IsBusy();
    }
    if (screen->IsPhaseStateRunning()) screen->RequestEndCommandPhase();
    Frame();
  }
  EXPECT_EQ(allowedIn, std::vector<std::int32_t>{11});
  EXPECT_FALSE(allowedWhileFading);
  EXPECT_FALSE(screen->IsMapInteractionAllowed()) << "state 15";
}

TEST_F(StrategyScreenTest, TheOverlayFadesOnItsOwnClockAtMost67MsAFrame) {
  CPhaseOverlay overlay;
  overlay.Build(1280, 720);
  ASSERT_NE(overlay.Picture(), nullptr);
  EXPECT_TRUE(overlay.Picture()->IsHidden());
  std::uint32_t now = 5000;
  // Gives the overlay a clock reading before the fade begins, from which the next tick's step is
  // measured.
  overlay.Tick(now);
  overlay.SetState(CPhaseOverlay::kFadingIn);
  EXPECT_TRUE(overlay.IsBusy());
  EXPECT_EQ(overlay.Picture()->GetAlpha(), 0);
  const auto tickFor = [&](std::int32_t ms) {
    // 400 ms is 25 ticks of 16 ms exactly, so half of the 800 ms fade has passed and the alpha is
    // 400 * 128 / 800 = 64; another 25 ticks reach 128 and end the fade.
    for (std::int32_t t = 0; t < ms; t += 16) overlay.Tick(now += 16);
  };
  tickFor(400);
  EXPECT_EQ(overlay.Picture()->GetAlpha(), 64);
  tickFor(400);
  EXPECT_EQ(overlay.Picture()->GetAlpha(), 128);
  EXPECT_EQ(overlay.GetState(), CPhaseOverlay::kShown);
  EXPECT_FALSE(overlay.IsBusy());
  // A 2 s frame moves a fade by 67 ms.
  overlay.SetState(CPhaseOverlay::kFadingOut);
  // The step is cut from 2000 to 67 ms, which leaves 733 ms and an alpha of 733 * 128 / 800 = 117
  // in whole numbers.
  overlay.Tick(now += 2000);
  EXPECT_EQ(overlay.GetTimeLeft(), 800 - 67);
  EXPECT_EQ(overlay.Picture()->GetAlpha(), (800 - 67) * 128 / 800);
  // Eleven more steps take 737 ms, just over the 733 left; after ten there would still be 63 ms to
  // go. The whole fade thus needs twelve such frames.
  for (int frame = 0; frame < 11; ++frame) overlay.Tick(now += 2000);
  EXPECT_EQ(overlay.GetState(), CPhaseOverlay::kHidden);
  EXPECT_TRUE(overlay.Picture()->IsHidden());
}

TEST_F(StrategyScreenTest, TheOverlayShowsFromTheFadeInUntilTheFadeOutEnds) {
  auto* screen = MakeScreen<CStrategyScreen>();
  std::vector<std::int32_t> shownIn;
  for (int frame = 0; frame < 2000 && !screen->IsPhaseStateRunning(); ++frame) {
    // Sampled ahead of each frame, so the state noted is the one in which the overlay was found
    // shown. The loop stops at the running state, which the check after it covers.
    if (screen->IsPhaseOverlayShown() &&
        (shownIn.empty() || shownIn.back() != screen->GetPhaseState()))
      shownIn.push_back(screen->GetPhaseState());
    Frame();
  }
  EXPECT_EQ(shownIn, (std::vector<std::int32_t>{5, 6, 7, 8, 9, 10}));
  EXPECT_FALSE(screen->IsPhaseOverlayShown());
}

TEST_F(StrategyScreenTest, WatchedABattleOrNoPlayerClanEndTheSequenceAtOnce) {
  const struct {
    const char* what;
    bool watched;
    bool battle;
    bool playerClan;
    std::vector<std::int32_t> panels;
    bool overlay;
  } cases[] = {
      {"watched", true, false, false, {0}, false},
      {"a field battle", false, true, true, {0}, false},
      {"no player clan", false, false, false, RegisteredCommandsOfTable(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All conditions are set anew for each case, since the world and the battle scene keep them
    // from one screen to the next.
    world_.GameState().SetWatchMode(c.watched);
    CKaisenScene::Get().SetState(c.battle ? 1 : 0);
    player_->SetPlayer(c.playerClan);
    world_.GameState().PlayerGundan = c.playerClan ? corps_ : nullptr;
    auto* screen = MakeScreen<CStrategyScreen>();
    // No frame has run yet: the sequence is at its end as soon as the screen is built.
    EXPECT_EQ(screen->GetPhaseState(), 15);
    EXPECT_EQ(RegisteredStrategyCommands(), c.panels);
    EXPECT_EQ(screen->GetOverlay() != nullptr, c.overlay);
    EXPECT_TRUE(screen->AreInfoPanelsEnabled());
    ShutdownWidgets();
  }
}

TEST_F(StrategyScreenTest, SpaceOrTabWithOption54EndsThePhaseWhileItRuns) {
  const struct {
    std::int32_t option54;
    std::uint32_t key;
    bool ends;
  } cases[] = {
      {0, ss::kSpaceKey, true},
      {0, ss::kTabKey, false},
      {1, ss::kTabKey, true},
      {1, ss::kSpaceKey, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "option 54 = " << c.option54 << ", key " << c.key);
    // The option picks one of the two keys, space for 0 and tab for 1; the other key must then
    // leave the phase running.
    CSystemConfig::GetInstance().GetOptions().Set(ss::kEndKeyOption, c.option54);
    auto* screen = MakeScreen<CStrategyScreen>();
    ASSERT_EQ(TraceUntil(*screen, 11).back(), 11);
    PressKey(c.key);
    Frame();
    EXPECT_EQ(screen->GetPhaseState() == 12, c.ends);
    ShutdownWidgets();
  }
}

TEST_F(StrategyScreenTest, TheEndKeyDoesNothingWhileRecordsAreBlockedOrOutsideSceneSix) {
  auto* screen = MakeScreen<CStrategyScreen>();
  ASSERT_EQ(TraceUntil(*screen, 11).back(), 11);
  world_.GameState().SetRecordBlocked(true);
  PressKey(ss::kSpaceKey);
  Frame();
  EXPECT_EQ(screen->GetPhaseState(), 11);
  // Lifted before the next attempt, so that the scene type is the one thing left that can stop the
  // key.
  world_.GameState().SetRecordBlocked(false);
  TestSceneType() = scene_type::kMainGame;
  PressKey(ss::kSpaceKey);
  Frame();
  EXPECT_EQ(screen->GetPhaseState(), 11);
  EXPECT_EQ(EndCommandPhaseIfStrategyScreen(), 0);
  TestSceneType() = scene_type::kStrategy;
  // Back in the strategy scene the same screen does end its phase, which shows that the earlier
  // attempts were refused by their conditions and not by a sequence that had stopped.
  EXPECT_EQ(EndCommandPhaseIfStrategyScreen(), 1);
  Frame();
  EXPECT_EQ(screen->GetPhaseState(), 12);
}

}  // namespace
