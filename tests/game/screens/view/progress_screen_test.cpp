// The time-running screen on the toolkit frame: its panels in their order on scene 10's
// context, the first-time help, the space key's proceed / pause action, picking on the map,
// the right release, the start of the run and the HUD command it runs once the month stops.
#include "game/screens/view/progress_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fixtures/world/map/route_overlay_world.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/scene_types.h"
#include "game/map/route/route_overlay.h"
#include "game/save/system_config.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/hud/hud_ui_answers.h"
#include "game/screens/strategy/strategy_command_table.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/hover_panels.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

using namespace toolkit_test;
using game_view_test::TestSceneType;

std::vector<std::int32_t> RegisteredCommands() {
  std::vector<std::int32_t> commands;
  for (const CStrategyCmdCtrl* panel : CStrategyCmdContext::Instance10().Panels())
    commands.push_back(panel->GetCommandNumber());
  return commands;
}

class ProgressScreenTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    run_.run_scene_current = true;
    TestSceneType() = scene_type::kMainGame;
    CSystemConfig& config = CSystemConfig::GetInstance();
    active_ = config.GetOptions();
    stored_ = config.GetStoredOptions();
  }
  void TearDown() override {
    GameViewTest::TearDown();
    CKaisenScene::Get().SetState(0);
    CSystemConfig& config = CSystemConfig::GetInstance();
    config.GetOptions() = active_;
    config.GetStoredOptions() = stored_;
  }
  // The screen running its default panel: the map input is the view's active sub-panel.
  CProgressScreen* MakeRunningScreen() {
    auto* screen = MakeScreen<CProgressScreen>();
    EXPECT_EQ(screen->GetActivePanel(), screen->GetDefaultPanel()->GetMapInput());
    host_.sounds.clear();
    return screen;
  }

  // The first-time help marks its pages in both option records.
  CSystemOptions active_;
  CSystemOptions stored_;
};

TEST_F(ProgressScreenTest, PanelsRegisterDefaultFirstThenTheCommandTablesPanelsInTheirOrder) {
  CProgressScreen* screen = MakeScreen<CProgressScreen>();
  // The table's panels of the screen's commands follow the default panel in kPanelCommands
  // order; a command without a row has no panel.
  std::vector<int32_t> expected{0};
  for (int32_t command : CProgressScreen::kPanelCommands)
    if (FindStrategyCommandRow(command) != nullptr) expected.push_back(command);
  EXPECT_EQ(RegisteredCommands(), expected);
  EXPECT_TRUE(screen->IsKindOf(342));
  EXPECT_TRUE(screen->IsKindOf(29));
  EXPECT_TRUE(screen->IsKindOf(206));
  EXPECT_FALSE(screen->IsKindOf(348));
  EXPECT_TRUE(screen->GetDefaultPanel()->IsKindOf(219));
  EXPECT_EQ(screen->GetDefaultPanel()->GetTypeId(), -1);
  // The screen's own OpenCommandInCurrentScene(0) shows its default panel, with the map input.
  EXPECT_EQ(CStrategyCmdContext::Instance10().GetActivePanel(), screen->GetDefaultPanel());
  EXPECT_FALSE(screen->GetDefaultPanel()->HasState(widget_state::kHidden));
  ShutdownWidgets();
  EXPECT_TRUE(CStrategyCmdContext::Instance10().Panels().empty()) << "the finalize forgot them";
}

TEST_F(ProgressScreenTest, HelpPage25ShowsOnceNeverInABattleNorWhenPages16And25WereSeen) {
  // The first-time help asks for the page of a game with a player clan.
  fixtures::TestWorld world;
  world.Seiryoku(3).SetPlayer(true);
  world.GameState().SetPlayerGundan(world.CorpsOf(&world.Seiryoku(3)));
  CSystemConfig& config = CSystemConfig::GetInstance();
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
    config.GetOptions().SetHelpSeen(16, c.seen16);
    config.GetOptions().SetHelpSeen(25, c.seen25);
    presentation_.helpPages.clear();
    run_.help_shown = c.sceneShown;
    MakeScreen<CProgressScreen>();
    UpdateWidgets(0);
    UpdateWidgets(0);
    // A page already read is asked for but not shown (the rule answers 0).
    EXPECT_EQ(presentation_.helpPages, std::vector<int32_t>(c.shown, 25));
    EXPECT_EQ(run_.help_shown, c.remembered) << "the scene remembers that it asked";
    if (c.shown != 0) EXPECT_TRUE(config.IsHelpSeen(25));
    ShutdownWidgets();
  }
}

TEST_F(ProgressScreenTest, TheSpaceKeyRunsTheProceedActionWithSound61) {
  CProgressScreen* screen = MakeRunningScreen();
  GetMainHud().SetPendingCommand(23, 0, nullptr, nullptr);
  PostKey(win::WM_KEYUP, 32);
  Pump();
  EXPECT_EQ(run_.proceeds, 1);
  EXPECT_EQ(host_.sounds, std::vector<int32_t>{hud_action::kProceedSound});
  EXPECT_FALSE(GetMainHud().HasPendingCommand()) << "the HUD's command is none";
  EXPECT_TRUE(screen->IsRelayoutRequested()) << "the key marks the view dirty";
  // Stopped or locked: nothing proceeds.
  const auto blocked = [&](auto set) {
    host_.sounds.clear();
    const int32_t before = run_.proceeds;
    set(true);
    PostKey(win::WM_KEYUP, 32);
    Pump();
    set(false);
    return host_.sounds.empty() && run_.proceeds == before;
  };
  EXPECT_TRUE(blocked([&](bool on) { run_.stopped = on; }));
  EXPECT_TRUE(blocked([&](bool on) { screen->SetSelectionLock(on); }));
  EXPECT_TRUE(blocked([&](bool on) { run_.run_scene_current = !on; }));
}

TEST_F(ProgressScreenTest, ClickingAnEnemyBasePlays39AndLeavesTheTargetClear) {
  // The running month: the information panels are hidden, so a click selects nothing.
  fixtures::TestWorld world;
  CSeiryoku& player = world.Seiryoku(3);
  CSeiryoku& enemy = world.Seiryoku(4);
  world.MakeSeiryokuValid(&player);
  world.MakeSeiryokuValid(&enemy);
  player.SetPlayer(true);
  CKyoten* own = world.PlaceKyoten(10, &player);
  player.AddGundan(own->GetGundan(), false);
  CKyoten* foreign = world.PlaceKyoten(11, &enemy);
  ASSERT_TRUE(own->IsPlayerDirectBase());
  CProgressScreen* screen = MakeRunningScreen();
  screen->StartRunning();
  const struct {
    CKyoten* base;
    bool mapTarget;
    std::vector<int32_t> sounds;
    CKyoten* target;
  } cases[] = {
      {foreign, false, {CProgressMapInput::kPickSound}, nullptr},
      {foreign, true, {}, nullptr},  // already what the view has selected
      {own, true, {}, own},
      // The own base becomes the target; that it is not the view's selection plays 39.
      {own, false, {strategy_cmd::kElsewhereSound}, own},
  };
  CStrategyCmdContext& context = CStrategyCmdContext::Instance10();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base->GetIndex());
    host_.sounds.clear();
    context.SetBaseTarget(own);
    host_.sounds.clear();
    stage_.facility = c.base->GetMainBuilding();
    screen->Tracker().SetPickedObject(c.mapTarget ? c.base : nullptr);
    Click(400, 300);
    EXPECT_EQ(host_.sounds, c.sounds);
    EXPECT_EQ(context.GetBaseTarget(), c.target);
  }
}

TEST_F(ProgressScreenTest, ARightReleaseWithCtrlAloneClearsTheTargetEvenOverTheBasePanel) {
  CSystemConfig::GetInstance().GetOptions().Set(CProgressMapInput::kRightReleaseOption, 1);
  // The map's hover manager with its base panel open, attached to the screen it serves.
  CSystemConfig::GetInstance().GetOptions().Set(44, 0);
  fixtures::TestWorld world;
  CSeiryoku* clan = &world.Seiryoku(1);
  world.MakeSeiryokuValid(clan);
  clan->SetPlayer(true);
  CKyoten* base = world.PlaceKyoten(1, clan);
  CMapUiSeamRecorder& map = GetMapUiSeamRecorder();
  map.scene_type = 10;
  map.hud_top_bar_bottom = 40;
  map.hud_command_menu_top = 680;
  map.plates[base] = CRect(1000, 100, 1080, 120);
  map.hovered_base = base;
  ASSERT_TRUE(CreateHoverManager());
  CProgressScreen* screen = MakeRunningScreen();
  UpdateWidgets(0);
  GetHoverManager()->ShowBase(base);
  for (int32_t i = 0; i < 20; ++i) {
    plat::os::AdvanceTestClockMs(16);
    UpdateWidgets(0);
  }
  ASSERT_TRUE(GetHoverManager()->IsBasePanelLive());
  CStrategyCmdContext& context = CStrategyCmdContext::Instance10();
  const struct {
    win::WPARAM keys;
    bool clears;
  } cases[] = {{win::MK_CONTROL, true}, {0, false}, {win::MK_CONTROL | win::MK_SHIFT, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    context.SetBaseTarget(base);
    ASSERT_EQ(context.GetBaseTarget(), base);
    PostMouse(win::WM_MOUSEMOVE, 400, 300);
    PostMouse(win::WM_RBUTTONDOWN, 400, 300, win::MK_RBUTTON);
    Pump();
    EXPECT_TRUE(screen->GetDefaultPanel()->GetMapInput()->IsHolding());
    PostMouse(win::WM_RBUTTONUP, 400, 300, c.keys);
    Pump();
    EXPECT_FALSE(screen->GetDefaultPanel()->GetMapInput()->IsHolding());
    EXPECT_EQ(context.GetBaseTarget() == nullptr, c.clears);
  }
  // Off the map a press sets no hold.
  stage_.mapCellValid = false;
  PostMouse(win::WM_RBUTTONDOWN, 400, 300, win::MK_RBUTTON);
  Pump();
  EXPECT_FALSE(screen->GetDefaultPanel()->GetMapInput()->IsHolding());
  ShutdownWidgets();
  DestroyHoverManager();
  map = CMapUiSeamRecorder{};
}

// While the month runs the information panels are hidden and the mouse alone hovers nothing:
// the hover manager's unit is scene 10's command target, so a click on the player's army
// opens the army panel for it; a click on open ground releases the target and the panel goes.
TEST_F(ProgressScreenTest, AClickOnTheOwnArmyWhileTheMonthRunsOpensItsArmyPanel) {
  CSystemConfig::GetInstance().GetOptions().Set(44, 0);
  fixtures::TestWorld world;
  CSeiryoku* clan = &world.Seiryoku(1);
  world.MakeSeiryokuValid(clan);
  clan->SetPlayer(true);
  world.GameState().SetPlayerGundan(world.CorpsOf(clan));
  CButai* army = world.PlaceButai(3, clan);
  army->Officers() = {&world.Bushou(100)};
  army->SetSoldiers(1000);
  ASSERT_TRUE(IsActiveMapObject(army));
  CMapUiSeamRecorder& map = GetMapUiSeamRecorder();
  map.scene_type = scene_type::kMainGame;
  map.hud_top_bar_bottom = 40;
  map.hud_command_menu_top = 680;
  CGameViewMapUiSeams answers(map);
  SetMapUiSeams(&answers);
  ASSERT_TRUE(CreateHoverManager());
  CProgressScreen* screen = MakeRunningScreen();
  screen->StartRunning();
  ASSERT_FALSE(screen->AreInfoPanelsEnabled());
  const auto frames = [&](int32_t n) {
    for (int32_t i = 0; i < n; ++i) Frame();
  };
  army_hover_panel* panel = GetHoverManager()->GetArmyPanel();
  ASSERT_NE(panel, nullptr);
  // The pointer over the army selects nothing by itself.
  stage_.units = {army};
  PostMouse(win::WM_MOUSEMOVE, 400, 300);
  frames(10);
  EXPECT_EQ(GetHoveredUnit(), nullptr);
  EXPECT_FALSE(GetHoverManager()->IsUnitPanelLive());
  // The click makes it the target; the manager shows its panel.
  Click(400, 300);
  frames(10);
  EXPECT_EQ(CStrategyCmdContext::Instance10().GetUnitTarget(), army);
  EXPECT_EQ(GetHoveredUnit(), army);
  EXPECT_TRUE(GetHoverManager()->IsUnitPanelLive());
  EXPECT_EQ(panel->GetUnit(), army);
  // A click on open ground: no target, the panel slides out.
  stage_.units.clear();
  Click(400, 500);
  frames(20);
  EXPECT_EQ(GetHoveredUnit(), nullptr);
  EXPECT_FALSE(GetHoverManager()->IsUnitPanelLive());
  // Clearing the hover targets releases the scene's target.
  CStrategyCmdContext::Instance10().SetKind4Target(army);
  GetMapUiSeams().ClearHoverTargets();
  EXPECT_EQ(CStrategyCmdContext::Instance10().GetUnitTarget(), nullptr);
  ShutdownWidgets();
  DestroyHoverManager();
  SetMapUiSeams(nullptr);
  map = CMapUiSeamRecorder{};
}

// A closed base panel opens only through a click on the base's name plate, once the base is
// the scene's target and the hover manager waits on it: the clicked castle first, then its
// plate; a click on the plate of a base that is not the target does nothing.
TEST_F(ProgressScreenTest, TheClickedCastlesNamePlateOpensItsBasePanel) {
  CSystemConfig::GetInstance().GetOptions().Set(44, 0);
  fixtures::TestWorld world;
  CSeiryoku* clan = &world.Seiryoku(3);
  world.MakeSeiryokuValid(clan);
  clan->SetPlayer(true);
  CKyoten* own = world.PlaceKyoten(10, clan);
  clan->AddGundan(own->GetGundan(), false);
  ASSERT_TRUE(own->IsPlayerDirectBase());
  CMapUiSeamRecorder& map = GetMapUiSeamRecorder();
  map.scene_type = scene_type::kMainGame;
  map.hud_top_bar_bottom = 40;
  map.hud_command_menu_top = 680;
  map.plates[own] = CRect(360, 240, 440, 262);
  InstallGameViewUiAnswers();
  ASSERT_TRUE(CreateHoverManager());
  CProgressScreen* screen = MakeRunningScreen();
  screen->StartRunning();
  const auto frames = [&](int32_t n) {
    for (int32_t i = 0; i < n; ++i) Frame();
  };
  hover_manager& hover = *GetHoverManager();
  // The plate of a castle that is not the target.
  Click(400, 250);
  frames(5);
  EXPECT_FALSE(ClickMapNamePlate({400, 250}));
  EXPECT_FALSE(hover.IsBasePanelLive());
  // The castle clicked: the target, but the panel stays closed.
  stage_.facility = own->GetMainBuilding();
  Click(400, 300);
  frames(5);
  ASSERT_EQ(CStrategyCmdContext::Instance10().GetBaseTarget(), own);
  EXPECT_EQ(GetHoveredBase(), own);
  EXPECT_FALSE(hover.IsBasePanelLive());
  // Beside the plate nothing opens; on it the panel opens for the castle.
  stage_.facility = nullptr;
  EXPECT_FALSE(ClickMapNamePlate({300, 250}));
  Click(400, 250);
  frames(20);
  EXPECT_TRUE(hover.IsBasePanelLive());
  EXPECT_EQ(hover.GetBasePanel()->GetBase(), own);
  EXPECT_EQ(CStrategyCmdContext::Instance10().GetBaseTarget(), own)
      << "the map under the plate took no click";
  ShutdownWidgets();
  DestroyHoverManager();
  RemoveGameViewUiAnswers();
  map = CMapUiSeamRecorder{};
}

// An army that has just left its castle stands on the castle's point, where the castle covers
// it: a click there takes the castle. A click on the own castle that is the target already
// takes the player's army standing on it; the next click the castle again. Another castle
// clicked twice takes no army that does not stand on it.
TEST_F(ProgressScreenTest, ASecondClickOnTheOwnCastleTakesThePlayersArmyStandingOnIt) {
  fixtures::TestWorld world;
  CSeiryoku* clan = &world.Seiryoku(3);
  world.MakeSeiryokuValid(clan);
  clan->SetPlayer(true);
  CKyoten* own = world.PlaceKyotenAt(10, *clan, {20000, 20000});
  clan->AddGundan(own->GetGundan(), false);
  CKyoten* other = world.PlaceKyotenAt(11, *clan, {60000, 20000});
  clan->AddGundan(other->GetGundan(), false);
  world.GameState().SetPlayerGundan(own->GetGundan());
  ASSERT_TRUE(own->IsPlayerDirectBase());
  ASSERT_TRUE(other->IsPlayerDirectBase());
  CButai* army = world.PlaceButai(3, clan);
  army->Officers() = {&world.Bushou(100)};
  army->SetSoldiers(1000);
  army->SetPosition(own->GetPosition());
  ASSERT_TRUE(IsActiveMapObject(army));
  ASSERT_TRUE(army->IsPlayerClan());
  CProgressScreen* screen = MakeRunningScreen();
  screen->StartRunning();
  CStrategyCmdContext& context = CStrategyCmdContext::Instance10();
  // Only the castle's building lies under the mouse.
  const auto clickOn = [&](CKyoten* base) {
    stage_.facility = base->GetMainBuilding();
    Click(400, 300);
  };
  clickOn(own);
  EXPECT_EQ(context.GetBaseTarget(), own);
  EXPECT_EQ(context.GetUnitTarget(), nullptr);
  clickOn(own);
  EXPECT_EQ(context.GetUnitTarget(), army) << "the second click takes the army on the castle";
  EXPECT_EQ(context.GetBaseTarget(), nullptr);
  clickOn(own);
  EXPECT_EQ(context.GetBaseTarget(), own) << "the next click the castle again";
  clickOn(other);
  clickOn(other);
  EXPECT_EQ(context.GetBaseTarget(), other);
  EXPECT_EQ(context.GetUnitTarget(), nullptr);
}

// The host's picks with the ground under the mouse and a map-network element near it.
class NodePicks final : public IInfoPanelPicks {
 public:
  bool CursorPoint(CPoint, Vector4* out) override {
    *out = {0.0f, 0.0f, 0.0f, 1.0f};
    return onGround;
  }
  CShisetsuObj* FacilityAt(CPoint) override { return nullptr; }
  CMapGraphElement* NetworkElementNear(const Vector4&) override { return node; }
  CKaidou* RoadAt(const Vector4&) override { return nullptr; }
  CKukaku* DistrictPartAt(CPoint, const Vector4&) override { return nullptr; }
  CKukaku* DistrictAt(CPoint, const Vector4&) override { return nullptr; }
  CMapObject* MapObjectAt(CPoint) override { return nullptr; }

  CMapGraphElement* node = nullptr;
  bool onGround = true;
};

// The running month hides the information panels, whose pick names the road node under the
// mouse elsewhere: the view follows the node under the mouse itself, so that the move order's
// destination click on a road node without a base takes that node, and on a base's node its
// base. Off the ground the click finds nothing and the pick ends. Outside a pick a click on an
// own base's node selects the base even where the map draws no building for it (a fort).
TEST_F(ProgressScreenTest, WhileTheMonthRunsTheMoveOrdersDestinationClickTakesTheClickedNode) {
  using Site = fixtures::RouteOverlayWorld::Site;
  fixtures::TestWorld world;
  fixtures::RouteOverlayWorld roads(world);
  CButai* unit = roads.AddIdleUnit(Site::kA);
  NodePicks picks;
  CProgressScreen* screen = MakeRunningScreen();
  screen->Host().SetPicks(&picks);
  screen->StartRunning();
  ASSERT_FALSE(screen->AreInfoPanelsEnabled());
  CRouteOverlay& overlay = *CRouteOverlay::Instance();
  const auto pick = [&](CMapGraphElement* node, bool onGround, CPoint at) {
    picks.node = node;
    picks.onGround = onGround;
    overlay.BeginPick(unit, 0);
    Frame();
    EXPECT_EQ(overlay.Mode(), RouteOverlayMode::kPicking);
    PostMouse(win::WM_MOUSEMOVE, at.x, at.y);
    Frame();
    Click(at.x, at.y);
    CEntityRef destination;
    std::array<CEntityRef, route_overlay::kMaxStops> stops;
    std::int32_t count = 0;
    overlay.GetPickStops(destination, stops, count);
    return destination;
  };
  CMapGraphElement* road = roads.Element(Site::kLongEnd0);
  ASSERT_EQ(road->GetKyoten(), nullptr);
  const CEntityRef toRoad = pick(road, true, {400, 300});
  EXPECT_EQ(screen->Tracker().Hovered().GetNetworkElement(), road);
  EXPECT_EQ(overlay.Mode(), RouteOverlayMode::kConfirmed);
  EXPECT_EQ(toRoad.GetNetworkElement(), road);
  overlay.EndPick();
  const CEntityRef toBase = pick(roads.Element(Site::kB), true, {420, 300});
  EXPECT_EQ(overlay.Mode(), RouteOverlayMode::kConfirmed);
  EXPECT_EQ(toBase.GetKyotenRaw(), roads.Base(Site::kB));
  overlay.EndPick();
  pick(road, false, {440, 300});
  EXPECT_EQ(screen->Tracker().Hovered().GetNetworkElement(), nullptr);
  EXPECT_EQ(overlay.Mode(), RouteOverlayMode::kIdle) << "a click on nothing ends the pick";
  // Without a pick, a click on an own base's node takes the base, whose building the map does
  // not draw.
  ASSERT_TRUE(roads.Base(Site::kB)->IsPlayerDirectBase());
  picks.node = roads.Element(Site::kB);
  picks.onGround = true;
  Click(460, 300);
  EXPECT_EQ(CStrategyCmdContext::Instance10().GetBaseTarget(), roads.Base(Site::kB));
  screen->Host().SetPicks(nullptr);
}

TEST_F(ProgressScreenTest, StartingTheRunLimitsTheZoomAndHidesTheInfoPanels) {
  CProgressScreen* screen = MakeRunningScreen();
  screen->OwnCamera().SetZoomOutLimit(false);
  screen->StartRunning();
  EXPECT_TRUE(screen->IsTransitionPending());
  EXPECT_NE(screen->OwnCamera().State().zoomOutLimit, 0);
  EXPECT_FALSE(screen->AreInfoPanelsEnabled());
  // Once running without a hold or a focus object, the next update lifts the limit.
  UpdateWidgets(0);
  EXPECT_EQ(screen->OwnCamera().State().zoomOutLimit, 0);
  EXPECT_FALSE(screen->IsTransitionPending());
}

TEST_F(ProgressScreenTest, AHudCommandOpensOnSceneTensContextOnceTheMonthHasStopped) {
  CProgressScreen* screen = MakeRunningScreen();
  // A panel of command 24, as its panel issue's table row will make it.
  auto* panel = new CStrategyCmdCtrl(screen, 24, -1);
  panel->Initialize();
  CStrategyCmdContext::Instance10().RegisterPanel(panel);
  OpenCommandFromHud(24);
  const HudPendingCommand& pending = GetMainHud().PendingCommand();
  EXPECT_EQ(pending.command, 24);
  EXPECT_EQ(pending.arg, 0);
  EXPECT_EQ(pending.unit, nullptr);
  EXPECT_EQ(pending.base, nullptr);
  EXPECT_TRUE(run_.halt[0]) << "the running month stopped";
  EXPECT_NE(CStrategyCmdContext::Instance10().GetActivePanel()->GetCommandNumber(), 24)
      << "not at once";
  UpdateWidgets(0);
  ASSERT_NE(CStrategyCmdContext::Instance10().GetActivePanel(), nullptr);
  EXPECT_EQ(CStrategyCmdContext::Instance10().GetActivePanel()->GetCommandNumber(), 24);
  EXPECT_FALSE(GetMainHud().HasPendingCommand());
  EXPECT_EQ(GetMainHud().TakePendingResult(), 1);
  EXPECT_EQ(GetMainHud().TakePendingResult(), 0);
  EXPECT_EQ(screen->QueryActivePanel(), 0);
}

TEST_F(ProgressScreenTest, TheMapViewScreenIsAGameViewWithoutPanels) {
  auto* screen = MakeScreen<CMapViewScreen>();
  EXPECT_TRUE(screen->IsKindOf(348));
  EXPECT_TRUE(screen->IsKindOf(206));
  EXPECT_FALSE(screen->IsKindOf(342));
  EXPECT_TRUE(CStrategyCmdContext::Instance10().Panels().empty());
}

}  // namespace
