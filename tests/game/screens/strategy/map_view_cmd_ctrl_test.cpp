// The strategy screen's idle command on the toolkit frame: the panel of command 0 and its
// click handler on a HUD screen of the command phase (scene 6) over a fixture world. Left
// clicks select the player's own bases and units into scene 6's context (39 for another
// clan's, unless the view has it selected); a right click folds the HUD's popups, with option
// 43 clears the target, and asks the screen's open report windows to close with 37 each;
// while the screen refuses map interaction (its phase overlay fading) nothing happens.
#include "game/screens/strategy/map_view_cmd_ctrl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/command/phase/command_phase_rules.h"
#include "game/core/scene_types.h"
#include "game/save/system_config.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/hud_shortcuts.h"
#include "game/screens/hud/log/log_widget.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/command/test_command_panel.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

namespace win = plat::win;
using game_view_test::TestSceneType;
using ReportWindow = IMapViewReportWindows::Window;

// The command phase's screen as the idle command meets it: a HUD screen of type 213 that
// holds the two report windows as flags and says whether its phase lets the map act.
class MapViewTestScreen final : public CMainHudScreen, public IMapViewReportWindows {
 public:
  // The type id the HUD looks for on the strategy screen. IsKindOf below has to agree with it and
  // still answer for the base class's ids, so that code asking for a plain HUD screen finds this
  // one too.
  int32_t GetTypeId() const override { return main_hud::kStrategyScreenType; }
  bool IsKindOf(int32_t id) const override {
    return id == main_hud::kStrategyScreenType || CMainHudScreen::IsKindOf(id);
  }
  // Read through a plain flag, so a test can switch the map off after the screen and panel are
  // built and on again later in the same test.
  bool IsMapInteractionAllowed() const override { return mapAllowed; }
  // The request is recorded before the flag is looked at, so a window that is already closed shows
  // up in asked as well. The result is the state from before the close: true for a window that was
  // open. The right-click cases expect one sound 37 for each such true and none for a false.
  bool RequestReportWindowClose(Window window) override {
    asked.push_back(window);
    bool& open = window == Window::kCommandReport ? reportOpen : situationOpen;
    const bool wasOpen = open;
    open = false;
    return wasOpen;
  }
  // Logs the key and does not call the base handler, so the game view's camera keys do nothing on
  // this screen. The scroll speed test therefore uses a plain CMainHudScreen instead.
  void OnKey(const input_event& event, bool repeat) override {
    keys.push_back(GetEventKeyCode(event));
    repeats.push_back(repeat);
  }

  bool mapAllowed = true;
  bool reportOpen = false;
  bool situationOpen = false;
  // In the order of the calls; the right-click test compares that order too.
  std::vector<Window> asked;
  std::vector<std::uint32_t> keys;
  std::vector<bool> repeats;
};

// The quest triggers the panel runs for a pending HUD refresh.
class QuestTriggerLog final : public ICommandPhaseWorld {
 public:
  // Puts itself in as the command phase's world and keeps the one it replaced, which the
  // destructor puts back. Instances must end in the reverse order of their making, as a local
  // variable does. Copying is deleted because a copy's destructor would put the old world back
  // while the first log is still in use.
  QuestTriggerLog() : previous_(SetCommandPhaseWorld(this)) {}
  ~QuestTriggerLog() { SetCommandPhaseWorld(previous_); }
  QuestTriggerLog(const QuestTriggerLog&) = delete;
  QuestTriggerLog& operator=(const QuestTriggerLog&) = delete;
  void RunQuestTriggers(std::int32_t flag) override { flags.push_back(flag); }

  std::vector<std::int32_t> flags;

 private:
  ICommandPhaseWorld* previous_;
};

// Fixture of a two-clan world: clan 3 is the player's and clan 4 the enemy's, each with one base
// and one unit. Building the screen is left to MakeCommandScreen, because some tests need the HUD
// there first and others need it absent.
class MapViewCmdCtrlTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    // A skip or fatal failure in the base SetUp ends only that function, so it has to be tested
    // here before the world is filled.
    if (IsSkipped() || HasFatalFailure()) return;
    TestSceneType() = scene_type::kStrategy;
    // A copy of the options as they were. The configuration is a singleton shared by the tests of
    // the process, and several tests here set options 43 and 44; TearDown writes the copy back.
    options_ = CSystemConfig::GetInstance().GetOptions();
    player_ = &world_.Seiryoku(3);
    enemy_ = &world_.Seiryoku(4);
    world_.MakeSeiryokuValid(player_);
    world_.MakeSeiryokuValid(enemy_);
    player_->SetPlayer(true);
    // The player's corps has to be set before the checks at the end of SetUp: a null corps counts
    // as having no player clan.
    world_.GameState().PlayerGundan = world_.CorpsOf(player_);
    own_ = world_.PlaceKyotenAt(10, *player_, {100, 100});
    foreign_ = world_.PlaceKyotenAt(11, *enemy_, {500, 100});
    ownUnit_ = world_.PlaceButai(30, player_);
    foreignUnit_ = world_.PlaceButai(31, enemy_);
    // The click cases rest on these three answers. If the fixture stopped making the base and unit
    // the player's direct ones, the cases would fail for a reason that has nothing to do with the
    // panel.
    ASSERT_TRUE(own_->IsPlayerDirectBase());
    ASSERT_TRUE(ownUnit_->IsPlayerDirect());
    ASSERT_FALSE(foreignUnit_->IsPlayerDirect());
  }
  void TearDown() override {
    GameViewTest::TearDown();
    CSystemConfig::GetInstance().GetOptions() = options_;
  }
  // The screen made the root (the HUD built first when asked: it brings the hover manager),
  // the panel under it registered on scene 6's context and command 0 opened.
  void MakeCommandScreen(bool withHud) {
    if (withHud) ASSERT_TRUE(GetMainHud().Build());
    // The order matters from here on. The screen is the panel's parent, Initialize makes the click
    // handler, and the panel must be registered under command 0 before OpenCommand can show it and
    // install that handler on the screen.
    screen_ = MakeScreen<MapViewTestScreen>();
    panel_ = new CStrategyMapViewCmdCtrl(screen_);
    panel_->Initialize();
    Context().RegisterPanel(panel_);
    Context().OpenCommand(0);
    ASSERT_EQ(screen_->GetActivePanel(), panel_->GetClickHandler());
    // Sounds played while the screen was being set up must not count in a test's expectations.
    host_.sounds.clear();
  }
  static CStrategyCmdContext& Context() { return CStrategyCmdContext::Instance6(); }
  // The mouse over what the stage shows at (400, 300); with a frame the view's hover (and so
  // the selection a click takes) catches up with it.
  void Hover(CShisetsuObj* facility, std::vector<CButai*> units, bool frame) {
    // The stage is changed before the mouse message is posted, so that whatever handles the move
    // finds the new contents. Without the frame the view keeps its former hover, which is how the
    // tests get a click on something the view has not selected yet.
    stage_.facility = facility;
    stage_.units = std::move(units);
    PostMouse(win::WM_MOUSEMOVE, 400, 300);
    if (frame) Frame();
  }
  // The bits travel with the button's release only; the press carries the plain right-button bit.
  // The tests pass the held Ctrl and Shift keys this way, and the value on the release is what
  // decides about the target.
  void RightClick(win::WPARAM bits = 0) {
    PostMouse(win::WM_MOUSEMOVE, 400, 300);
    PostMouse(win::WM_RBUTTONDOWN, 400, 300, win::MK_RBUTTON);
    PostMouse(win::WM_RBUTTONUP, 400, 300, bits);
    Pump();
  }

  fixtures::TestWorld world_;
  CSystemOptions options_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  CKyoten* own_ = nullptr;
  CKyoten* foreign_ = nullptr;
  CButai* ownUnit_ = nullptr;
  CButai* foreignUnit_ = nullptr;
  MapViewTestScreen* screen_ = nullptr;
  CStrategyMapViewCmdCtrl* panel_ = nullptr;
};

TEST_F(MapViewCmdCtrlTest, ThePanelIsAHiddenCommandZeroThatHandsItsMouseToTheScreen) {
  auto* screen = MakeScreen<MapViewTestScreen>();
  auto* panel = new CStrategyMapViewCmdCtrl(screen);
  EXPECT_EQ(panel->GetTypeId(), map_view_cmd::kMapViewTypeId);
  for (const std::int32_t type : {34, 214, 219, 391}) EXPECT_TRUE(panel->IsKindOf(type)) << type;
  EXPECT_EQ(panel->GetCommandNumber(), 0);
  EXPECT_EQ(panel->GetWindowId(), -1) << "a fixed panel";
  EXPECT_TRUE(panel->HasState(widget_state::kHidden));
  EXPECT_TRUE(panel->HasState(widget_state::kPassToParent));
  // The checks up to here hold for a panel that has only been constructed; the click handler is
  // the one part that waits for Initialize.
  EXPECT_TRUE(panel->GetPanelFlag());
  EXPECT_TRUE(panel->GetFirstText().empty());
  EXPECT_TRUE(panel->GetSecondText().empty());
  EXPECT_EQ(panel->GetClickHandler(), nullptr) << "until Initialize";
  panel->Initialize();
  EXPECT_NE(panel->GetClickHandler(), nullptr);

  // The simple panel for contrast: it shares kind 214 and starts hidden, but it is not of kind 34,
  // keeps its mouse input to itself and takes the window id it is given, 40, where the map view
  // has -1.
  const auto* simple = new CStrategySimpleCmdCtrl(screen, 12, 40);
  EXPECT_EQ(simple->GetTypeId(), map_view_cmd::kSimpleTypeId);
  EXPECT_TRUE(simple->IsKindOf(214));
  EXPECT_FALSE(simple->IsKindOf(34));
  EXPECT_TRUE(simple->HasState(widget_state::kHidden));
  EXPECT_FALSE(simple->HasState(widget_state::kPassToParent));
  EXPECT_EQ(simple->GetWindowId(), 40);
}

TEST_F(MapViewCmdCtrlTest, ShowingCommandZeroInstallsTheHandlerEveryTimeAndFinalizeTakesItBack) {
  MakeCommandScreen(false);
  auto* other = new command_test::TestCommandPanel(screen_, 4, "4", nullptr);
  other->Initialize();
  Context().RegisterPanel(other);
  // Opening command 4 hides the panel of command 0, so the later OpenCommand(0) is a real change
  // of panel and shows it again.
  Context().OpenCommand(4);
  EXPECT_TRUE(panel_->HasState(widget_state::kHidden));
  // Another command's panel puts its own map input in; command 0 takes the map back.
  screen_->SetActivePanel(nullptr);
  Context().OpenCommand(0);
  EXPECT_FALSE(panel_->HasState(widget_state::kHidden));
  EXPECT_EQ(screen_->GetActivePanel(), panel_->GetClickHandler());
  // Shown again: nothing more changes.
  panel_->OnShown();
  EXPECT_EQ(screen_->GetActivePanel(), panel_->GetClickHandler());
  EXPECT_TRUE(host_.sounds.empty());
  // The screen holds a pointer to the panel's handler. Finalize has to take it off the screen as
  // well as drop it, or the next mouse message would go to a handler that no longer exists.
  panel_->Finalize();
  EXPECT_EQ(panel_->GetClickHandler(), nullptr);
  EXPECT_TRUE(screen_->IsDefaultPanelActive()) << "the screen keeps no handler that went";
}

TEST_F(MapViewCmdCtrlTest, OnShownGivesTheMenuTheScenesModeHidingAMenuShownInAnother) {
  ASSERT_TRUE(GetMainHud().Build());
  MakeCommandScreen(false);
  CMainHud& hud = GetMainHud();
  CMainCommandMenu* menu = hud.CommandMenu();
  ASSERT_NE(menu, nullptr);
  const struct {
    const char* what;
    bool shown;
    std::int32_t mode;
    bool playerClan;
    bool shownAfter;
    std::int32_t modeAfter;
  } cases[] = {
      {"shown in mode 0 stays", true, command_menu::kFullMode, true, true, command_menu::kFullMode},
      {"shown in another mode is hidden", true, command_menu::kInitialMode, true, false,
       command_menu::kFullMode},
      {"hidden takes the mode only", false, command_menu::kInitialMode, true, false,
       command_menu::kFullMode},
      {"without a player clan mode 3", false, command_menu::kFullMode, false, false,
       command_menu::kInitialMode},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A null corps is how the case without a player clan is made; the menu's mode is then expected
    // to be the initial one instead of the full one.
    world_.GameState().PlayerGundan = c.playerClan ? world_.CorpsOf(player_) : nullptr;
    // The mode is set before the menu is shown or hidden, so OnShown meets the pair the case
    // describes. In the second case a visible menu in the initial mode ends hidden and in the full
    // mode; in the third it was hidden already and just the mode changes.
    menu->SetMode(c.mode);
    // Bit 0 of the mask stands for the command menu, the part whose hidden state is checked below.
    hud.SetPartsVisible(c.shown, 1u << 0);
    panel_->OnShown();
    EXPECT_EQ(!menu->HasState(widget_state::kHidden), c.shownAfter);
    EXPECT_EQ(menu->Mode(), c.modeAfter);
  }
}

TEST_F(MapViewCmdCtrlTest, OnShownRunsAPendingHudRefreshOnceWithTheQuestTriggersWithoutReset) {
  // Installed before the screen is made, so the first check for an empty list also covers the
  // opening of command 0.
  QuestTriggerLog quests;
  MakeCommandScreen(false);
  // The forced menu refresh of scene 6 drops the cached state of command 35's panel.
  auto* cached = new command_test::TestCommandPanel(screen_, 35, "35", nullptr);
  cached->Initialize();
  Context().RegisterPanel(cached);
  // Any value but 0 would do: the forced menu refresh sets it to 0, so a 7 that is still there
  // proves that no refresh ran.
  cached->SetSpare(7);
  panel_->OnShown();
  EXPECT_TRUE(quests.flags.empty()) << "no refresh was asked for";
  EXPECT_EQ(cached->GetSpare(), 7);
  // The request stays pending until the panel is shown. That showing runs the triggers once with
  // flag 1 and takes the request back, so the third OnShown below leaves the list at its single
  // entry.
  GetMainHud().RequestRefresh();
  panel_->OnShown();
  EXPECT_EQ(quests.flags, std::vector<std::int32_t>{1});
  EXPECT_EQ(cached->GetSpare(), 0);
  EXPECT_FALSE(GetMainHud().IsRefreshRequested());
  panel_->OnShown();
  EXPECT_EQ(quests.flags, std::vector<std::int32_t>{1});
}

TEST_F(MapViewCmdCtrlTest,
       AClickTakesTheLordCorpsBaseOrUnitAndPlays39ForAnotherClansUnlessSelected) {
  MakeCommandScreen(false);
  const std::vector<std::int32_t> none;
  const std::vector<std::int32_t> elsewhere = {strategy_cmd::kElsewhereSound};
  const struct {
    const char* what;
    CKyoten* castle;
    CButai* unit;
    // The view's hover caught up before the click: the click selects it in the view.
    bool hovered;
    CKyoten* baseTarget;
    CButai* unitTarget;
    const std::vector<std::int32_t>& sounds;
  } cases[] = {
      {"the own castle", own_, nullptr, true, own_, nullptr, none},
      // The context's own rule: a target the view has not selected is announced.
      {"the own castle before the hover", own_, nullptr, false, own_, nullptr, elsewhere},
      {"another clan's castle", foreign_, nullptr, false, nullptr, nullptr, elsewhere},
      {"another clan's castle the view has selected", foreign_, nullptr, true, nullptr, nullptr,
       none},
      {"the own unit", nullptr, ownUnit_, true, nullptr, ownUnit_, none},
      {"another clan's unit", nullptr, foreignUnit_, false, nullptr, nullptr, elsewhere},
      {"another clan's unit the view has selected", nullptr, foreignUnit_, true, nullptr, nullptr,
       none},
      {"the empty map", nullptr, nullptr, true, nullptr, nullptr, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty hover with a frame clears what the previous case left selected in the view. Without
    // it, a case that is not hovered could find its target selected already and play no sound.
    Hover(nullptr, {}, true);
    // Starts from a base target, so a null result proves that the click cleared it. This is also
    // why the unit cases expect no base: taking a unit replaces the base target.
    Context().SetBaseTarget(own_);
    std::vector<CButai*> units;
    if (c.unit != nullptr) units.push_back(c.unit);
    Hover(c.castle != nullptr ? c.castle->GetMainBuilding() : nullptr, units, c.hovered);
    // Cleared after the hover, so that only the click's own sounds are compared.
    host_.sounds.clear();
    Click(400, 300);
    EXPECT_EQ(Context().GetBaseTarget(), c.baseTarget);
    EXPECT_EQ(Context().GetUnitTarget(), c.unitTarget);
    EXPECT_EQ(host_.sounds, c.sounds);
    EXPECT_FALSE(panel_->GetClickHandler()->IsLeftPressed());
  }
}

TEST_F(MapViewCmdCtrlTest,
       ARightClickAsksEachOpenReportWindowToCloseWith37AndOption43ClearsTheTarget) {
  // The HUD is needed here because option 43 clears the target only when there is a hover manager
  // to ask about its base panel.
  MakeCommandScreen(true);
  const std::vector<std::int32_t> none;
  const std::vector<std::int32_t> one = {map_view_cmd::kCloseWindowSound};
  const std::vector<std::int32_t> two = {map_view_cmd::kCloseWindowSound,
                                         map_view_cmd::kCloseWindowSound};
  const struct {
    const char* what;
    bool option43;
    bool reportOpen;
    bool situationOpen;
    bool clears;
    const std::vector<std::int32_t>& sounds;
  } cases[] = {
      {"option 43 off, the report window open", false, true, false, false, one},
      {"option 43 off, both windows open", false, true, true, false, two},
      {"option 43 off, the situation window open", false, false, true, false, one},
      {"option 43 on, no window open", true, false, false, true, none},
      {"option 43 on, the report window open", true, true, false, true, one},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CSystemConfig::GetInstance().GetOptions().Set(43, c.option43 ? 1 : 0);
    Context().SetBaseTarget(own_);
    host_.sounds.clear();
    screen_->asked.clear();
    // Set anew for each case, since the previous right click has closed both windows.
    screen_->reportOpen = c.reportOpen;
    screen_->situationOpen = c.situationOpen;
    RightClick();
    EXPECT_EQ(host_.sounds, c.sounds);
    // Both windows are asked in each case, the command report first, whether they are open or not;
    // the sounds alone tell which of them was open. With both open the list holds 37 twice.
    EXPECT_EQ(screen_->asked, (std::vector<ReportWindow>{ReportWindow::kCommandReport,
                                                         ReportWindow::kTacticalSituation}));
    EXPECT_FALSE(screen_->reportOpen);
    EXPECT_FALSE(screen_->situationOpen);
    EXPECT_EQ(Context().GetBaseTarget() == nullptr, c.clears);
    EXPECT_FALSE(panel_->GetClickHandler()->IsRightPressed());
  }
}

TEST_F(MapViewCmdCtrlTest, WithoutTheHoverPanelOption43LeavesTheTarget) {
  // No HUD: no hover manager, so nothing tells whether its base panel shows.
  MakeCommandScreen(false);
  CSystemConfig::GetInstance().GetOptions().Set(43, 1);
  Context().SetBaseTarget(own_);
  // The release carries the very code that clears the target over an open base panel, so the
  // target can stay only because the hover manager is missing.
  RightClick(map_view_cmd::kClearTargetKeyCode);
  EXPECT_EQ(Context().GetBaseTarget(), own_);
}

TEST_F(MapViewCmdCtrlTest, OverTheOpenBasePanelOption43ClearsTheTargetOnlyForCode8) {
  CSystemConfig::GetInstance().GetOptions().Set(43, 1);
  // The hover manager's base panel open over the base (no hover pause).
  CSystemConfig::GetInstance().GetOptions().Set(44, 0);
  // The recorder is shared beyond this test. It is filled before the HUD is built, and the test
  // puts a fresh one in its place at the end.
  CMapUiSeamRecorder& map = GetMapUiSeamRecorder();
  map.scene_type = scene_type::kStrategy;
  // Together with the menu's top at 680 this leaves rows 40 to 680 for the map. The base's plate
  // at (1000, 100) lies in that band, well away from the right click at (400, 300).
  map.hud_top_bar_bottom = 40;
  map.hud_command_menu_top = 680;
  map.plates[own_] = CRect(1000, 100, 1080, 120);
  map.hovered_base = own_;
  MakeCommandScreen(true);
  ASSERT_NE(GetHoverManager(), nullptr);
  Frame();
  GetHoverManager()->ShowBase(own_);
  // The panel does not count as live at once after ShowBase; these frames let it get there, and
  // the assertion below makes sure that it did.
  for (std::int32_t i = 0; i < 20; ++i) Frame();
  ASSERT_TRUE(GetHoverManager()->IsBasePanelLive());
  // The code is compared as a whole and not tested for a bit: Ctrl alone is 8 and clears, no key
  // is 0 and does not, and Ctrl with Shift is 8 + 4 = 12 and does not either, although the Ctrl
  // bit is set in it.
  const struct {
    win::WPARAM bits;
    bool clears;
  } cases[] = {{0, false}, {win::MK_CONTROL, true}, {win::MK_CONTROL | win::MK_SHIFT, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    Context().SetBaseTarget(own_);
    RightClick(c.bits);
    EXPECT_EQ(Context().GetBaseTarget() == nullptr, c.clears);
  }
  // The widgets go first, while the recorder still holds the values they were built with; only
  // then is it reset for the tests that follow.
  ShutdownWidgets();
  map = CMapUiSeamRecorder{};
}

TEST_F(MapViewCmdCtrlTest, WhileTheScreenRefusesTheMapClicksAndRightClicksDoNothing) {
  MakeCommandScreen(true);
  CSystemConfig::GetInstance().GetOptions().Set(43, 1);
  // Refused after the screen is set up, with everything a click could act on in place: another
  // clan's base under the mouse, a target to clear, option 43 on and a report window open.
  screen_->mapAllowed = false;
  screen_->reportOpen = true;
  Hover(foreign_->GetMainBuilding(), {}, false);
  Context().SetBaseTarget(own_);
  host_.sounds.clear();
  Click(400, 300);
  RightClick();
  EXPECT_EQ(Context().GetBaseTarget(), own_);
  EXPECT_TRUE(host_.sounds.empty());
  // The windows are not even asked, so the refusal comes before the right click's first step and
  // the open flag below stays true.
  EXPECT_TRUE(screen_->asked.empty());
  EXPECT_TRUE(screen_->reportOpen);
  // Once the phase allows the map again the same click acts.
  screen_->mapAllowed = true;
  Click(400, 300);
  // The click on another clan's base clears the own target and plays 39, because the view had no
  // frame to select that base before the refused clicks. This proves that the silence above came
  // from the refusal and not from the setup.
  EXPECT_EQ(Context().GetBaseTarget(), nullptr);
  EXPECT_EQ(host_.sounds, std::vector<std::int32_t>{strategy_cmd::kElsewhereSound});
}

TEST_F(MapViewCmdCtrlTest, AClickOnTheMapFoldsTheNotificationTrayAndARightClickWithOption43) {
  MakeCommandScreen(true);
  CLogWidget* tray = GetHudNotificationTray();
  ASSERT_NE(tray, nullptr);
  tray->SetShown(true);
  // Ends the tray's sliding at once, so the toggle button is at its final place when its position
  // is read.
  tray->FinishTransition();
  // Clicks the middle of the toggle button through the normal mouse path and reports whether the
  // tray is open afterwards. The button toggles, so this must be called on a folded tray.
  const auto expand = [&] {
    const widget& toggle = *tray->ToggleButton();
    const CPoint at = toggle.GetAbsolutePosition() + CPoint(toggle.width / 2, toggle.height / 2);
    Click(at.x, at.y);
    return tray->IsExpanded();
  };
  ASSERT_TRUE(expand());
  Click(400, 300);
  EXPECT_FALSE(tray->IsExpanded());
  ASSERT_TRUE(expand());
  CSystemConfig::GetInstance().GetOptions().Set(43, 0);
  // The tray is still open after this click, so the second right click needs no new expand;
  // between the two only option 43 differs.
  RightClick();
  EXPECT_TRUE(tray->IsExpanded()) << "option 43 off";
  CSystemConfig::GetInstance().GetOptions().Set(43, 1);
  RightClick();
  EXPECT_FALSE(tray->IsExpanded());
}

TEST_F(MapViewCmdCtrlTest, ARightPressStaysOnlyWhileTheCursorStaysOverTheMap) {
  MakeCommandScreen(false);
  CMapViewClickHandler& handler = *panel_->GetClickHandler();
  PostMouse(win::WM_MOUSEMOVE, 400, 300);
  PostMouse(win::WM_RBUTTONDOWN, 400, 300, win::MK_RBUTTON);
  Pump();
  // The button is down and no release is posted, so the flag can go only through the frames' own
  // check of the cursor below.
  ASSERT_TRUE(handler.IsRightPressed());
  EXPECT_EQ(handler.GetPressedCell(), CPoint(stage_.cell.x, stage_.cell.y));
  Frame();
  EXPECT_TRUE(handler.IsRightPressed()) << "still over a map cell of the screen";
  // The mouse itself does not move: the stage just stops reporting a map cell under it, and the
  // next frame drops the press.
  stage_.mapCellValid = false;
  Frame();
  EXPECT_FALSE(handler.IsRightPressed()) << "the cursor left the map";
  // Off the map a press sets no flag.
  PostMouse(win::WM_RBUTTONDOWN, 400, 300, win::MK_RBUTTON);
  Pump();
  EXPECT_FALSE(handler.IsRightPressed());
}

TEST_F(MapViewCmdCtrlTest, AKeyGoesToTheScreensShortcutKeysAsNoRepeat) {
  MakeCommandScreen(false);
  // The key reaches the screen through the active click handler, which passes it on with repeat
  // false.
  PostKey(win::WM_KEYDOWN, 'N');
  Pump();
  EXPECT_EQ(screen_->keys, std::vector<std::uint32_t>{'N'});
  EXPECT_EQ(screen_->repeats, std::vector<bool>{false});
}

TEST_F(MapViewCmdCtrlTest, ShiftLThroughTheScreensKeyHandlerHalvesTheScrollSpeedOnce) {
  // A HUD screen whose key handler runs the game view's camera keys.
  auto* screen = MakeScreen<CMainHudScreen>();
  auto* panel = new CStrategyMapViewCmdCtrl(screen);
  panel->Initialize();
  Context().RegisterPanel(panel);
  Context().OpenCommand(0);
  ASSERT_EQ(screen->GetActivePanel(), panel->GetClickHandler());
  // The scroll factor lives outside the screen, so its starting value is checked before the keys
  // are sent.
  ASSERT_DOUBLE_EQ(GetScrollFactor(), 1.0);
  PostKey(win::WM_KEYDOWN, win::VK_SHIFT);
  PostKey(win::WM_KEYDOWN, 'L');
  PostKey(win::WM_KEYUP, 'L');
  Pump();
  EXPECT_DOUBLE_EQ(GetScrollFactor(), 0.5);
  // Shift is still down here, as its release comes after R's. Shift and R double the factor from
  // 0.5 back to 1.0, which also leaves it as later tests expect to find it.
  PostKey(win::WM_KEYDOWN, 'R');
  PostKey(win::WM_KEYUP, 'R');
  PostKey(win::WM_KEYUP, win::VK_SHIFT);
  Pump();
  EXPECT_DOUBLE_EQ(GetScrollFactor(), 1.0);
  while (GetScrollFactor() < 1.0) SetScrollFactorStep(false);
}

}  // namespace
