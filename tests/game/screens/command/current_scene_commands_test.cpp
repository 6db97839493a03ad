// The current-scene command helpers and the HUD's actions: the context of scene types 6, 8 and
// 10 and nothing elsewhere, command 0 outside them closing all three contexts' panels, the
// game speed option in both option sets, the HUD commands' gate, the trait icons and the
// placement of a label over a world point.
#include "game/screens/command/current_scene_commands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/world/test_world.h"
#include "game/core/scene_types.h"
#include "game/map/view/map_projection.h"
#include "game/save/system_config.h"
#include "game/screens/command/hud_actions.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/tokusei.h"
#include "lib/owinsys/system/worker_thread.h"
#include "tests/game/screens/command/test_command_panel.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

using command_test::TestCommandPanel;
using game_view_test::TestSceneType;

// Scene requests that say whether one waits.
class QueuedSceneRequests final : public ISimSceneRequests {
 public:
  void PushScene(std::int32_t, std::span<const std::uint8_t>) override {}
  void PopScene() override {}
  void ChangeScene(std::int32_t, std::span<const std::uint8_t>) override {}
  void EndCommandPhase() override {}
  bool SerializeSceneSection(CArchive&) override { return true; }
  bool HasQueuedRequests() override { return queued; }
  bool queued = false;
};

class CurrentSceneCommandsTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot();
    const std::int32_t commands[] = {5, 7, 9};
    CStrategyCmdContext* contexts[] = {&CStrategyCmdContext::Instance6(),
                                       &CStrategyCmdContext::Instance8(),
                                       &CStrategyCmdContext::Instance10()};
    for (std::size_t i = 0; i < 3; ++i) {
      panels_[i] = new TestCommandPanel(root_, commands[i], std::to_string(i), nullptr);
      panels_[i]->Initialize();
      contexts[i]->RegisterPanel(panels_[i]);
      contexts[i]->OpenCommand(commands[i]);
    }
  }

  widget* root_ = nullptr;
  TestCommandPanel* panels_[3] = {};
};

TEST_F(CurrentSceneCommandsTest, OnlyScenes6And8And10HaveAContextAndOutsideThemEverythingIsNone) {
  const struct {
    std::int32_t scene;
    CStrategyCmdContext* context;
    std::int32_t active;
  } cases[] = {
      {-1, nullptr, 69},
      {scene_type::kStartup, nullptr, 69},
      {scene_type::kStrategy, &CStrategyCmdContext::Instance6(), 5},
      {scene_type::kFieldBattle, &CStrategyCmdContext::Instance8(), 7},
      {scene_type::kMonthTurn, nullptr, 69},
      {scene_type::kMainGame, &CStrategyCmdContext::Instance10(), 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    TestSceneType() = c.scene;
    EXPECT_EQ(GetCmdContextInCurrentScene(), c.context);
    EXPECT_EQ(GetActiveCommandInCurrentScene(), c.active);
    EXPECT_TRUE(IsActiveCommandInCurrentScene(c.active));
    EXPECT_EQ(HasActivePanelInCurrentScene(false), c.context != nullptr);
    EXPECT_EQ(FindPanelInCurrentScene(c.active) != nullptr, c.context != nullptr);
    EXPECT_EQ(SetBaseTargetInCurrentScene(nullptr), c.context != nullptr ? 1 : 0);
    EXPECT_EQ(GetMapObjectTargetInCurrentScene(), nullptr);
    EXPECT_EQ(IsCurrentScene9(), c.scene == scene_type::kMonthTurn);
  }
}

TEST_F(CurrentSceneCommandsTest, CommandZeroOutsideTheCommandScenesClosesAllThreePanels) {
  TestSceneType() = scene_type::kStartup;
  OpenCommandInCurrentScene(9);
  for (TestCommandPanel* panel : panels_) EXPECT_FALSE(panel->HasState(widget_state::kHidden));
  OpenCommandInCurrentScene(0);
  for (TestCommandPanel* panel : panels_) EXPECT_TRUE(panel->HasState(widget_state::kHidden));
  for (CStrategyCmdContext* context :
       {&CStrategyCmdContext::Instance6(), &CStrategyCmdContext::Instance8(),
        &CStrategyCmdContext::Instance10()})
    EXPECT_EQ(context->GetActivePanel(), nullptr);
}

TEST_F(CurrentSceneCommandsTest, AnUnavailableOrUnreadyPanelIsNotReady) {
  TestSceneType() = scene_type::kMainGame;
  EXPECT_FALSE(IsActivePanelReadyInCurrentScene());
  panels_[2]->SetReady(true);
  EXPECT_TRUE(IsActivePanelReadyInCurrentScene());
  panels_[2]->available = false;
  panels_[2]->SetDisabled(false);
  EXPECT_FALSE(HasActivePanelInCurrentScene(false));
  EXPECT_TRUE(HasActivePanelInCurrentScene(true));
}

TEST_F(CurrentSceneCommandsTest, TheGameSpeedGoesToTheActiveAndTheStoredOptionsOnce) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  const std::int32_t active = config.GetOptions().Get(option_number::kGameSpeed);
  const std::int32_t stored = config.GetStoredOptions().Get(option_number::kGameSpeed);
  SetGameSpeedOption(1);
  EXPECT_EQ(SetGameSpeed2(), 1);
  EXPECT_EQ(config.GetOptions().Get(option_number::kGameSpeed), 2);
  EXPECT_EQ(config.GetStoredOptions().Get(option_number::kGameSpeed), 2);
  EXPECT_EQ(SetGameSpeedOption(2), 0);
  CSystemOptions restored = config.GetOptions();
  restored.Set(option_number::kGameSpeed, active);
  config.SetOptions(restored);
  CSystemOptions restoredStored = config.GetStoredOptions();
  restoredStored.Set(option_number::kGameSpeed, stored);
  config.SetStoredOptions(restoredStored);
}

TEST_F(CurrentSceneCommandsTest, HudCommandsWaitForAQueuedSceneAndSceneTensCommandHalt) {
  QueuedSceneRequests requests;
  ISimSceneRequests* previous = SetSimSceneRequests(&requests);
  const struct {
    std::int32_t scene;
    bool queued;
    bool halt;
    bool usable;
  } cases[] = {
      {scene_type::kStrategy, false, false, true},   {scene_type::kMainGame, false, false, true},
      {scene_type::kMainGame, true, false, false},   {scene_type::kMainGame, false, true, false},
      {scene_type::kMonthTurn, false, false, false}, {scene_type::kFieldBattle, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scene << c.queued << c.halt);
    TestSceneType() = c.scene;
    requests.queued = c.queued;
    run_.halt[2] = c.halt;
    EXPECT_EQ(CanUseHudCommands(), c.usable);
  }
  SetSimSceneRequests(previous);
}

TEST_F(CurrentSceneCommandsTest, OutsideSceneTenAHudCommandOpensAtOnceWithoutATarget) {
  fixtures::TestWorld world;
  CSeiryoku* clan = &world.Seiryoku(1);
  world.MakeSeiryokuValid(clan);
  CKyoten* base = world.PlaceKyoten(5, clan);
  TestSceneType() = scene_type::kStrategy;
  CStrategyCmdContext& context = CStrategyCmdContext::Instance6();
  auto* panel = new TestCommandPanel(root_, 23, "23", nullptr);
  panel->Initialize();
  context.RegisterPanel(panel);
  context.SetBaseTarget(base);
  OpenCommand23FromHud();
  EXPECT_EQ(context.GetActivePanel(), panel);
  EXPECT_EQ(context.GetBaseTarget(), nullptr);
  EXPECT_FALSE(GetMainHud().HasPendingCommand());
  EXPECT_EQ(StopRunningMonth(), 0) << "no running month to stop";
  EXPECT_EQ(EndCommandPhase(), 0) << "no strategy screen to end";
}

TEST(HudLookups, TraitIconsFollowCategoryAndTierAndNumberedImagesStayInRange) {
  CTokusei trait;
  const struct {
    std::int8_t category;
    std::int8_t tier;
    bool alternative;
    std::int32_t icon;
  } cases[] = {{6, 0, true, 29840},  {6, 5, false, 29841}, {7, 2, true, 29820},
               {7, 4, false, 29824}, {3, 0, false, 29633}, {1, 5, true, 29634},
               {6, 6, false, -1},    {2, -1, false, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.category) << " " << int(c.tier));
    trait.category = c.category;
    trait.tier = c.tier;
    EXPECT_EQ(GetTokuseiIconId(&trait, c.alternative), c.icon);
  }
  EXPECT_EQ(GetTokuseiIconId(nullptr, false), -1);
  EXPECT_EQ(GetNumberedImageId(3), 29372);
  EXPECT_EQ(GetNumberedImageId(8), 29369);
  EXPECT_EQ(GetNumberedImageId(-1), 29369);
}

TEST(HudLabelPlacement, ALabelIsRefusedBehindTheCameraAndOffTheScreen) {
  obgl::CCamera camera;
  camera.Setup({0, 50, -100, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 0.6108653f, 1.0f, 3500.0f,
               1280.0f / 720.0f, 0.0f);
  const MapScreenView view = MakeMapScreenView(camera, {1280, 720, 0, 0, 0.0f, 1.0f});
  const CSize size(40, 20), margins(10, 10), screen(1280, 720);
  CPoint at(-1, -1);
  // Ahead of the camera: centred on the point's projection.
  ASSERT_TRUE(PlaceLabelOverWorld(camera, view, &at, {0, 0, 0, 1}, size, margins, screen));
  const gfx9::POINT centre = WorldToScreen(view, {0, 0, 0, 1});
  EXPECT_EQ(at, CPoint(centre.x - 20, centre.y - 10));
  // Exactly 90 degrees off the heading, and behind: refused with (0, 0).
  EXPECT_FALSE(PlaceLabelOverWorld(camera, view, &at, {100, 0, -100, 1}, size, margins, screen));
  EXPECT_EQ(at, CPoint(0, 0));
  EXPECT_FALSE(PlaceLabelOverWorld(camera, view, &at, {0, 0, -200, 1}, size, margins, screen));
  // Ahead but left of the screen's margin.
  EXPECT_FALSE(PlaceLabelOverWorld(camera, view, &at, {-400, 0, 10, 1}, size, margins, screen));
}

// A save that takes its time to write.
class SlowSaveFinisher final : public ISaveFinisher {
 public:
  std::int32_t FinishSave(CSaveManager*) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ++finished;
    return 0;
  }
  void SetSaveError(std::int32_t) override {}
  std::atomic<int> finished{0};
};

TEST(QuitGame, TheWaitOnTheSaveWriterKeepsWaitingAndIsToldOnceItTakesLong) {
  WorkerThread writer;
  // Without a request nothing is waited for and nothing told.
  EXPECT_FALSE(WaitForSaveWriter(writer, 0));
  SlowSaveFinisher finisher;
  writer.SetFinisher(&finisher);
  writer.Start();
  // Any request will do: the finisher never reads it.
  alignas(8) static char request[8];
  writer.Post(WorkerThread::kAutoSaveKey, reinterpret_cast<CSaveManager*>(request));
  EXPECT_TRUE(WaitForSaveWriter(writer, 10)) << "a wait past its report time is told";
  EXPECT_EQ(finisher.finished.load(), 1) << "the wait lasted until the save was written";
  EXPECT_TRUE(writer.IsIdle(WorkerThread::kAutoSaveKey));
  writer.Stop();
}

}  // namespace
