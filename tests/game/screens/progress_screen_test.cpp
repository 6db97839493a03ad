// The time-running screen on the toolkit frame: its panels in their order, the first-time
// help, the space key's proceed / pause action, picking on the map and the right release,
// with the game view, HUD, panels and scene 10 answered by a recorder.
#include "game/screens/progress_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/screens/game_view_seams.h"
#include "game/screens/hud_actions.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/turn_predicates.h"
#include "platform/os/clock.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;

// One recorder stands behind all four seams, so its journal keeps their calls in a single order
// that tests can compare as a whole.
class ProgressScreenTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    seams_.run_scene_current = true;
    seams_.make_panels = true;
    SetGameViewSeams(&seams_);
    SetHudSeams(&seams_);
    SetPanelFactorySeams(&seams_);
    SetRunSceneSeams(&seams_);
    CSystemConfig& config = CSystemConfig::GetInstance();
    // The configuration is shared by the whole process, so both option records are copied here and
    // put back in TearDown.
    active_ = config.GetOptions();
    stored_ = config.GetStoredOptions();
  }
  void TearDown() override {
    // The base is torn down with the seams still installed. They are cleared afterwards, before
    // the recorder dies with the fixture, so no global pointer outlives it.
    ToolkitFrameTest::TearDown();
    SetGameViewSeams(nullptr);
    SetHudSeams(nullptr);
    SetPanelFactorySeams(nullptr);
    SetRunSceneSeams(nullptr);
    CKaisenScene::Get().SetState(0);
    // The first-time help marks its pages in both option records.
    CSystemConfig& config = CSystemConfig::GetInstance();
    config.GetOptions() = active_;
    config.GetStoredOptions() = stored_;
  }
  CProgressScreen* MakeScreen() {
    // No test deletes the screen; one that needs a second screen calls ShutdownWidgets first.
    auto* screen = new CProgressScreen();
    SetRootWidget(screen);
    screen->Initialize();
    return screen;
  }
  // The screen with its default panel shown: its map input is the view's active panel.
  CProgressScreen* MakeRunningScreen() {
    CProgressScreen* screen = MakeScreen();
    // The default panel starts hidden, so it is shown here. Clearing the journal afterwards keeps
    // the calls made during setup out of the tests' comparisons.
    screen->GetDefaultPanel()->SetHidden(false);
    seams_.journal.clear();
    return screen;
  }
  // Finds an exact entry anywhere in the journal, whatever its position or number; tests that care
  // about order compare the whole journal.
  bool Noted(const std::string& what) const {
    return std::find(seams_.journal.begin(), seams_.journal.end(), what) != seams_.journal.end();
  }

  CGameViewSeamRecorder seams_;
  CSystemOptions active_;
  CSystemOptions stored_;
};

TEST_F(ProgressScreenTest, PanelsRegisterDefaultFirstThenTheCommandsInTheirOrder) {
  CProgressScreen* screen = MakeScreen();
  EXPECT_EQ(seams_.registered, (std::vector<int32_t>{-1, 23, 24, 63, 64, 65, 66, 67, 25, 26}));
  // Kind 206 is shared with CMapViewScreen, while 342 and 348 tell the two screens apart.
  EXPECT_TRUE(screen->IsKindOf(342));
  EXPECT_TRUE(screen->IsKindOf(206));
  EXPECT_FALSE(screen->IsKindOf(348));
  EXPECT_TRUE(screen->GetDefaultPanel()->IsKindOf(219));
  EXPECT_EQ(screen->GetDefaultPanel()->GetTypeId(), -1);
  EXPECT_TRUE(screen->GetDefaultPanel()->HasState(widget_state::kHidden));
  // Without a panel for a command only the default one registers.
  ShutdownWidgets();
  // Cleared after the shutdown and before the second screen is made, so the list holds only that
  // screen's panels.
  seams_.registered.clear();
  seams_.make_panels = false;
  MakeScreen();
  EXPECT_EQ(seams_.registered, std::vector<int32_t>{-1});
}

TEST_F(ProgressScreenTest, HelpPage25ShowsOnceNeverInABattleNorWhenPages16And25WereSeen) {
  // The first-time help asks for the page of a game with a player clan.
  fixtures::TestWorld world;
  world.Seiryoku(3).SetPlayer(true);
  world.GameState().SetPlayerGundan(world.CorpsOf(&world.Seiryoku(3)));
  CSystemConfig& config = CSystemConfig::GetInstance();
  // The last three fields are the scene's mark before the screen opens, how often page 25 is
  // shown, and the mark afterwards. With only page 25 seen, the screen asks and sets the mark to 1
  // although nothing shows; with 16 and 25 both seen it does not ask, and the mark stays 0.
  const struct {
    bool battle;
    bool seen16;
    bool seen25;
    int32_t sceneShown;
    size_t shown;
    int32_t remembered;
  } cases[] = {
      {false, false, false, 0, 1, 1}, {true, false, false, 0, 0, 0}, {false, true, true, 0, 0, 0},
      {false, true, false, 0, 1, 1},  {false, false, true, 0, 0, 1}, {false, false, false, 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.battle << c.seen16 << c.seen25 << c.sceneShown);
    CKaisenScene::Get().SetState(c.battle ? 1 : 0);
    // Showing the page marks it as seen, so each case sets both flags again instead of relying on
    // the case before.
    config.GetOptions().SetHelpSeen(16, c.seen16);
    config.GetOptions().SetHelpSeen(25, c.seen25);
    GetHeadlessPresentation().helpPages.clear();
    seams_.help_shown = c.sceneShown;
    MakeScreen();
    // The second update would add another page if the screen asked again, so one entry in the list
    // proves it asks once.
    UpdateWidgets(0);
    UpdateWidgets(0);
    // A page already read is asked for but not shown (the rule answers 0).
    EXPECT_EQ(GetHeadlessPresentation().helpPages, std::vector<int32_t>(c.shown, 25));
    EXPECT_EQ(seams_.help_shown, c.remembered) << "the scene remembers that it asked";
    if (c.shown != 0) EXPECT_TRUE(config.IsHelpSeen(25));
    ShutdownWidgets();
  }
}

TEST_F(ProgressScreenTest, TheSpaceKeyRunsTheProceedActionWithSound61) {
  CProgressScreen* screen = MakeRunningScreen();
  PostKey(win::WM_KEYDOWN, 32);
  Pump();
  // The view receives the key last, even when the key has already run the action.
  EXPECT_EQ(seams_.journal,
            (std::vector<std::string>{"hud command none", "proceed or pause", "view key 32"}));
  EXPECT_EQ(host_.sounds, std::vector<int32_t>{kHudProceedSound});
  EXPECT_EQ(seams_.dirty_marks, 1);
  // Stopped, locked or dragging: the key goes to the view only.
  const auto blocked = [&](auto set) {
    seams_.journal.clear();
    host_.sounds.clear();
    set(true);
    PostKey(win::WM_KEYDOWN, 32);
    Pump();
    set(false);
    return host_.sounds.empty() && !Noted("proceed or pause") && Noted("view key 32");
  };
  EXPECT_TRUE(blocked([&](bool on) { seams_.stopped = on; }));
  EXPECT_TRUE(blocked([&](bool on) { screen->SetSelectionLock(on); }));
  EXPECT_TRUE(blocked([&](bool on) { seams_.map_dragging = on; }));
  // Outside scene 10 the screen takes no key.
  seams_.journal.clear();
  seams_.run_scene_current = false;
  PostKey(win::WM_KEYDOWN, 32);
  Pump();
  EXPECT_TRUE(seams_.journal.empty());
}

TEST_F(ProgressScreenTest, ClickingAnEnemyBasePlays39AndLeavesTheTargetClear) {
  fixtures::TestWorld world;
  CSeiryoku& player = world.Seiryoku(3);
  CSeiryoku& enemy = world.Seiryoku(4);
  player.SetPlayer(true);
  CKyoten* own = world.PlaceKyoten(10, &player);
  player.AddGundan(own->GetGundan(), false);
  CKyoten* foreign = world.PlaceKyoten(11, &enemy);
  // Without this the own-base case would be testing a base that does not count as the player's.
  ASSERT_TRUE(own->IsPlayerDirectBase());
  MakeRunningScreen();
  const struct {
    CKyoten* base;
    bool current;
    std::vector<int32_t> sounds;
    CKyoten* target;
  } cases[] = {
      {foreign, false, {CProgressMapInput::kPickSound}, nullptr},
      {foreign, true, {}, nullptr},  // already the view's current object
      {own, false, {}, own},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base->GetIndex());
    host_.sounds.clear();
    // The target starts on the player's own base in each case, so null afterwards proves it was
    // cleared. The foreign base clears it even when it is already the current object; only the
    // sound is left out then.
    seams_.base_target = own;
    seams_.under_cursor = {MapPickKind::kBase, c.base};
    seams_.current_object = c.current ? seams_.under_cursor : MapPick{};
    Click(400, 300);
    Pump();
    EXPECT_EQ(host_.sounds, c.sounds);
    EXPECT_EQ(seams_.base_target, c.target);
  }
}

TEST_F(ProgressScreenTest, ARightReleaseWithCtrlAloneClearsTheTargetEvenOverTheBasePanel) {
  CSystemConfig::GetInstance().GetOptions().Set(CProgressMapInput::kRightReleaseOption, 1);
  // The map's hover manager with its base panel open, attached to the screen it serves.
  const int32_t hoverPause = CSystemConfig::GetInstance().GetOptions().Get(44);
  CSystemConfig::GetInstance().GetOptions().Set(44, 0);
  fixtures::TestWorld world;
  CSeiryoku* clan = &world.Seiryoku(1);
  world.MakeSeiryokuValid(clan);
  CKyoten* base = world.PlaceKyoten(1, clan);
  CMapUiSeamRecorder& map = GetMapUiSeamRecorder();
  map.scene_type = 10;
  // The mouse events at (400, 300) fall between the top bar's bottom at 40 and the command menu's
  // top at 680, and away from the base's plate, so they land on the open map.
  map.hud_top_bar_bottom = 40;
  map.hud_command_menu_top = 680;
  map.plates[base] = CRect(1000, 100, 1080, 120);
  map.hovered_base = base;
  ASSERT_TRUE(CreateHoverManager());
  CProgressScreen* screen = MakeRunningScreen();
  UpdateWidgets(0);
  GetHoverManager()->ShowBase(base);
  // Twenty frames of 16 ms give the panel 320 ms on the test clock to open. The assertion after
  // them makes sure that the releases below really happen with the panel live.
  for (int32_t i = 0; i < 20; ++i) {
    plat::os::AdvanceTestClockMs(16);
    UpdateWidgets(0);
  }
  ASSERT_TRUE(GetHoverManager()->IsBasePanelLive());
  const struct {
    win::WPARAM keys;
    bool clears;
  } cases[] = {{win::MK_CONTROL, true}, {0, false}, {win::MK_CONTROL | win::MK_SHIFT, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    seams_.journal.clear();
    PostMouse(win::WM_MOUSEMOVE, 400, 300);
    // The press carries no modifier, so the keys sent with the release alone decide whether the
    // target is cleared. The hold ends in all three cases.
    PostMouse(win::WM_RBUTTONDOWN, 400, 300, win::MK_RBUTTON);
    Pump();
    EXPECT_TRUE(screen->GetDefaultPanel()->GetMapInput()->IsHolding());
    PostMouse(win::WM_RBUTTONUP, 400, 300, c.keys);
    Pump();
    EXPECT_FALSE(screen->GetDefaultPanel()->GetMapInput()->IsHolding());
    EXPECT_EQ(Noted("target clear"), c.clears);
  }
  // Off the map a press sets no hold.
  seams_.map_cell_valid = false;
  PostMouse(win::WM_RBUTTONDOWN, 400, 300, win::MK_RBUTTON);
  Pump();
  EXPECT_FALSE(screen->GetDefaultPanel()->GetMapInput()->IsHolding());
  // The manager goes first, then the recorder it was set up with. The recorder outlives this test,
  // and resetting it drops its pointers to a base of the local world.
  DestroyHoverManager();
  map = CMapUiSeamRecorder{};
  CSystemConfig::GetInstance().GetOptions().Set(44, hoverPause);
}

TEST_F(ProgressScreenTest, StartingTheRunLimitsTheZoomAndHidesTheInfoPanels) {
  CProgressScreen* screen = MakeRunningScreen();
  // Starts from false, so the limit seen below can only come from StartRunning.
  seams_.zoom_out_limited = false;
  screen->StartRunning();
  EXPECT_TRUE(screen->IsTransitionPending());
  EXPECT_TRUE(seams_.zoom_out_limited);
  EXPECT_FALSE(seams_.info_panels_visible);
  EXPECT_TRUE(Noted("hud refresh 255"));
  EXPECT_TRUE(Noted("target clear"));
  // Once running without a hold or a focus object, the next update lifts the limit.
  UpdateWidgets(0);
  EXPECT_FALSE(seams_.zoom_out_limited);
  EXPECT_FALSE(screen->IsTransitionPending());
}

TEST_F(ProgressScreenTest, TheMapViewScreenIsAGameViewWithTheStageCamera) {
  auto* screen = new CMapViewScreen();
  SetRootWidget(screen);
  screen->Initialize();
  EXPECT_TRUE(screen->IsKindOf(348));
  EXPECT_TRUE(screen->IsKindOf(206));
  EXPECT_FALSE(screen->IsKindOf(342));
  // The screen is initialized without MakeRunningScreen, so the journal still holds what
  // Initialize did: the default camera first, then the preset. No panel registers, although the
  // recorder would make them.
  EXPECT_EQ(seams_.journal, (std::vector<std::string>{"camera default", "camera preset"}));
  EXPECT_TRUE(seams_.registered.empty());
}

}  // namespace
