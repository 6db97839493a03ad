// The start-up scene: its step table, the menu steps, the zoom of the start-up screen, the
// set-up hooks around the clan choice, the scenario records, the start menu's panel and the
// new-game and load paths its reports begin.
#include "game/scenes/startup_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/save/new_game_rules.h"
#include "game/save/save_in_progress.h"
#include "game/save/system_config.h"
#include "game/scenes/data_load_scene.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/startup_flow_test_fixture.h"

namespace {

namespace step = startup_step;

TEST(StartupSceneSteps, TheTableGivesEachPathsStepsByPosition) {
  const std::vector<std::int32_t> newGame = {31, 9, 10, 32, 11, 12, 13, 14, 27, 0};
  for (std::int32_t position = 0; position < 10; ++position)
    EXPECT_EQ(CStartupScene::NextStepOf(step::kNewGamePath, position),
              newGame[std::size_t(position)])
        << position;
  struct Case {
    std::int32_t key;
    std::int32_t position;
    std::int32_t next;
  };
  const Case cases[] = {
      {step::kNewGamePath, 10, 28}, {step::kNewGamePath, -1, 28}, {3, 1, 28},
      {step::kLoadPath, 1, 7},      {step::kLoadPath, 2, 28},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CStartupScene::NextStepOf(c.key, c.position), c.next) << c.key << "/" << c.position;
}

class StartupSceneTest : public StartupFlowTest {
 protected:
  // Frames until the condition holds, at most 40.
  template <class Done>
  bool RunUntil(Done done) {
    for (int frame = 0; frame < 40 && !done(); ++frame)
      if (!game_->RunFrame()) return false;
    return done();
  }
};

TEST_F(StartupSceneTest, StepTwentyNineGoesForwardUnlessTheClanChoiceRedirectsAndThirtyGoesBack) {
  CStartupScene& startup = EnterStartup(step::kIdle);
  startup.SetWorldCalls({[] {}, [] {}, [] {}, [] {}});
  struct Case {
    bool shuffle;
    bool newDaimyou;
    std::int32_t next;
  };
  const Case cases[] = {{true, false, step::kShuffle},
                        {false, true, step::kNewDaimyou},
                        {true, true, step::kShuffle},
                        {false, false, 32}};
  for (const Case& c : cases) {
    startup.SetPath(step::kNewGamePath, 2);
    startup.SetShuffleRequested(c.shuffle);
    startup.SetNewDaimyouRequested(c.newDaimyou);
    startup.SetStep(step::kForward);
    startup.RunStep();
    EXPECT_EQ(startup.GetStep(), c.next);
    EXPECT_EQ(startup.GetPosition(), 3);
  }
  startup.SetStep(step::kBack);
  startup.RunStep();
  EXPECT_EQ(startup.GetPosition(), 2);
  EXPECT_EQ(startup.GetStep(), step::kClanChoice);
  // The position stops at 9.
  startup.SetPath(step::kNewGamePath, 9);
  startup.SetStep(step::kForward);
  startup.RunStep();
  EXPECT_EQ(startup.GetPosition(), 9);
  EXPECT_EQ(startup.GetStep(), 0);
}

TEST_F(StartupSceneTest, TheMenuStepsPushTheirScenesAndQuitEndsTheProgram) {
  const std::int32_t scenes[] = {scene_type::kEditMode,        scene_type::kSettingMenu,
                                 scene_type::kPlayRecord,      scene_type::kHistEdit,
                                 scene_type::kBushouDirectory, scene_type::kPhotoPost};
  for (std::int32_t i = 0; i < 6; ++i) {
    CStartupScene& startup = EnterStartup(step::kEditorItem + i);
    startup.RunStep();
    ASSERT_EQ(Scenes().GetPendingRequestCount(), 1) << i;
    EXPECT_EQ(Scenes().GetPendingRequests().front().op, SceneRequestOp::Push);
    EXPECT_EQ(Scenes().GetPendingRequests().front().scene->GetType(), scenes[i]);
    // The start menu comes back when the scene ends.
    EXPECT_EQ(startup.GetStep(), step::kMenu);
  }
  // Without a window, Quit queues the close scene.
  CStartupScene& startup = EnterStartup(step::kQuit);
  startup.RunStep();
  ASSERT_EQ(Scenes().GetPendingRequestCount(), 1);
  EXPECT_EQ(Scenes().GetPendingRequests().front().scene->GetType(), scene_type::kClose);
}

TEST_F(StartupSceneTest, StepsSetTheStartupScreensZoomOnlyWhenAScreenExists) {
  CStartupScene& startup = EnterStartup(step::kIdle);
  startup.SetStep(6);
  EXPECT_TRUE(Flow().journal.empty());
  Flow().startup_screen = true;
  struct Case {
    std::int32_t step;
    float zoom;
  };
  const Case cases[] = {{6, 0.8f},  {5, 1.0f},  {16, 0.8f}, {5, 1.0f},
                        {22, 0.8f}, {23, 0.8f}, {5, 1.0f},  {9, 1.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(startup.SetStep(c.step), c.step);
    EXPECT_FLOAT_EQ(Flow().startup_zoom, c.zoom) << c.step;
  }
}

TEST_F(StartupSceneTest, EnteringTheClanChoiceOutsidePlayModeOneAppliesTheEditsOnce) {
  static std::vector<std::string> calls;
  calls.clear();
  CStartupScene& startup = EnterStartup(step::kIdle);
  startup.SetWorldCalls({[] { calls.push_back("portraits"); }, [] { calls.push_back("hist"); },
                         [] { calls.push_back("release"); }, [] { calls.push_back("load"); }});
  ASSERT_TRUE(GetWorld()->LoadScenario(1));
  GetWorld()->GetGameState()->PlayMode = 0;
  startup.SetStep(step::kClanChoice);
  startup.SetStep(step::kClanChoice);
  EXPECT_EQ(calls, (std::vector<std::string>{"portraits", "hist"}));
  startup.SetStep(step::kShuffle);
  EXPECT_EQ(calls.size(), 4u);
  calls.clear();
  startup.SetStep(step::kIdle);
  GetWorld()->GetGameState()->PlayMode = 1;
  startup.SetStep(step::kClanChoice);
  startup.SetStep(step::kShuffle);
  EXPECT_TRUE(calls.empty());
  // A change away from the scene releases the historical store once.
  Scenes().ChangeScene(scene_type::kReserved14);
  Scenes().Update();
  EXPECT_EQ(calls, (std::vector<std::string>{"release"}));
  startup.SetWorldCalls(CStartupScene::kRealWorldCalls);
}

TEST_F(StartupSceneTest, TheClanFlagsAreTheClanColumnsOverrideWhileTheSceneIsCurrent) {
  CStartupScene& startup = EnterStartup(step::kIdle);
  ASSERT_TRUE(GetWorld()->LoadScenario(1));
  const CSeiryoku* marked = GetWorld()->GetSeiryoku(fixtures::kPlayableClanHostile);
  const CSeiryoku* other = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPact);
  StartupSetupRecord& setup = startup.GetSetupRecord();
  setup.clanFlags[marked] = 1;
  setup.clanFlags[other] = 0;
  EXPECT_EQ(ActiveClanSetupOverride(), nullptr);
  setup.overrideFlag = 1;
  ASSERT_EQ(ActiveClanSetupOverride(), &startup);
  EXPECT_EQ(startup.GetOverrideValue(marked), 1);
  EXPECT_EQ(startup.GetOverrideValue(other), 0);
  EXPECT_EQ(startup.GetOverrideValue(nullptr), 0);
  Scenes().ChangeScene(scene_type::kReserved14);
  Scenes().Update();
  EXPECT_EQ(ActiveClanSetupOverride(), nullptr);
}

TEST_F(StartupSceneTest, TheScenarioRecordsFindTheirNumberOrGiveTheFirst) {
  CStartupScene& startup = EnterStartup(step::kIdle);
  ASSERT_EQ(startup.GetScenarioRecords().size(), 1u);
  CScenarioHeader second = startup.GetScenarioRecords().front();
  second.scenarioNumber = 2;
  std::snprintf(second.title, sizeof second.title, "%s", "Demo Winter");
  startup.GetScenarioRecords().push_back(second);
  CScenarioHeader found;
  ASSERT_TRUE(startup.FindScenarioInfo(found, 2));
  EXPECT_STREQ(found.title, "Demo Winter");
  ASSERT_TRUE(startup.FindScenarioInfo(found, 9));
  EXPECT_STREQ(found.title, "Demo Land");
  EXPECT_EQ(startup.FindScenarioEntry(9), &startup.GetScenarioRecords().front());
  startup.GetScenarioRecords().clear();
  EXPECT_EQ(startup.FindScenarioEntry(1), nullptr);
  EXPECT_FALSE(startup.FindScenarioInfo(found, 1));
}

TEST_F(StartupSceneTest, TheStartMenuShowsOnTheStartupScreenAndItsReportsChooseThePath) {
  CStartupScene& startup = EnterStartup(step::kMenu);
  // Step 0 makes the start-up root and shows the start menu with its entrance, then waits.
  ASSERT_TRUE(RunUntil([&] { return startup.GetStep() == step::kPanelShown; }));
  EXPECT_EQ(Flow().journal, (std::vector<std::string>{"startup-root", "show:start-menu"}));
  EXPECT_TRUE(Flow().menu_entrance);
  Scenes().Update();
  EXPECT_EQ(Flow().journal.size(), 2u);
  EXPECT_EQ(startup.GetStep(), step::kPanelShown);
  // The menu's load item reports 6: the load path's first step.
  startup.SetStep(step::kLoadPath);
  ASSERT_TRUE(RunUntil([&] { return startup.GetStep() == step::kLoadPanel; }));
  EXPECT_EQ(startup.GetPathKey(), step::kLoadPath);
  // Step 5 shows the menu again without the entrance, on the screen there is.
  Flow().journal.clear();
  Flow().startup_screen = true;
  startup.SetStep(step::kStartMenu);
  ASSERT_TRUE(RunUntil([&] { return startup.GetStep() == step::kPanelShown; }));
  EXPECT_EQ(Flow().journal, (std::vector<std::string>{"zoom-reset", "show:start-menu"}));
  EXPECT_FALSE(Flow().menu_entrance);
  // New game (8) begins a new set-up on the new-game path at its scenario choice.
  startup.GetSetupRecord().scenario = 5;
  startup.SetStep(step::kNewGame);
  ASSERT_TRUE(RunUntil([&] { return startup.GetStep() == step::kScenarioChoice; }));
  EXPECT_EQ(startup.GetPathKey(), step::kNewGamePath);
  EXPECT_EQ(startup.GetPosition(), 1);
  EXPECT_EQ(startup.GetSetupRecord().scenario, 0);
}

TEST_F(StartupSceneTest, TheNewGamePanelsReportsLoadTheScenarioChooseTheClanAndQueueTheLoad) {
  CStartupScene& startup = EnterStartup(step::kMenu);
  const auto panelShows = [&](const char* panel) {
    return RunUntil([&] {
      return startup.GetStep() == step::kPanelShown && !Flow().journal.empty() &&
             Flow().journal.back() == std::string("show:") + panel;
    });
  };
  ASSERT_TRUE(panelShows("start-menu"));
  startup.SetStep(step::kNewGame);
  // The scenario list fills the set-up's scenario and reports 24: the scene loads it and the
  // clan choice shows on its map.
  ASSERT_TRUE(panelShows("scenarios"));
  startup.GetSetupRecord().scenario = 1;
  startup.SetStep(step::kLoadChosenScenario);
  ASSERT_TRUE(panelShows("clans")) << startup.GetStep();
  // Every frame pumped while the worker loaded found the world-load flag up (the game view
  // reads nothing of the world then), and the flag is down after.
  EXPECT_EQ(Flow().pumped_frames_while_loading, Flow().pumped_frames);
  EXPECT_EQ(GetWorldLoadInProgress(), 0);
  ASSERT_NE(GetWorld(), nullptr);
  CSeiryoku* second = nullptr;
  std::int32_t valid = 0;
  for (CSeiryoku* clan : GetWorld()->GetSeiryokuList())
    if (clan->IsValid() && ++valid == 2) second = clan;
  ASSERT_NE(second, nullptr);
  // The clan choice reports 29 with the clan and its lord.
  StartupSetupRecord& setup = startup.GetSetupRecord();
  setup.clan = second;
  setup.lord = setup.startLord = second->GetDaimyou();
  setup.clanChosen = true;
  startup.SetStep(step::kForward);
  // The game settings page (information panel B), then the difficulty page (A); back from
  // the difficulty shows the settings again. Their confirms report 29.
  ASSERT_TRUE(panelShows("info-b")) << startup.GetStep();
  startup.SetStep(step::kForward);
  ASSERT_TRUE(panelShows("info-a")) << startup.GetStep();
  startup.SetStep(step::kBack);
  ASSERT_TRUE(panelShows("info-b")) << startup.GetStep();
  startup.SetStep(step::kForward);
  ASSERT_TRUE(panelShows("info-a")) << startup.GetStep();
  startup.SetStep(step::kForward);
  // The option check has no panel yet: it passes on.
  ASSERT_TRUE(panelShows("confirmation")) << startup.GetStep();
  // Back (30) goes to the option check, which passes on: the confirmation shows again.
  Flow().journal.clear();
  startup.SetStep(step::kBack);
  ASSERT_TRUE(panelShows("confirmation")) << startup.GetStep();
  startup.SetStep(step::kForward);
  ASSERT_TRUE(RunUntilScene(scene_type::kDataLoad, 40)) << game_->GetError();
  CDataLoadScene* loading = GetDataLoadScene();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->GetMode(), DataLoadMode::kScenario);
  EXPECT_EQ(GetStartupScene()->GetSetupRecord().scenario, 1);
  EXPECT_EQ(GetStartupScene()->GetSetupRecord().clan, second);
  // The rules the pages put in force travel to the game's start as data.
  ASSERT_TRUE(loading->GetNewGameRules().has_value());
  EXPECT_EQ(*loading->GetNewGameRules(),
            ReadNewGameRules(CSystemConfig::GetInstance().GetOptions()));
}

TEST_F(StartupSceneTest, BackFromTheScenarioListAndFromTheLoadScreenShowsTheMenuAgain) {
  // New game, back from the scenarios; load, back; load, and the screen's confirmed load
  // (28) leaves the scene waiting for the data-load scene.
  CStartupScene& startup = EnterStartup(step::kMenu);
  for (const std::int32_t reported :
       {step::kNewGame, step::kBack, step::kLoadPath, step::kBack, step::kLoadPath, step::kIdle}) {
    ASSERT_TRUE(RunUntil([&] { return startup.GetStep() == step::kPanelShown; }))
        << startup.GetStep();
    startup.SetStep(reported);
  }
  for (std::int32_t i = 0; i < 5; ++i) Scenes().Update();
  const auto shown = [&](const char* entry) {
    return std::count(Flow().journal.begin(), Flow().journal.end(), std::string(entry));
  };
  EXPECT_EQ(shown("show:start-menu"), 3);
  EXPECT_EQ(shown("show:scenarios"), 1);
  EXPECT_EQ(shown("show:load"), 2);
  EXPECT_EQ(startup.GetStep(), step::kIdle);
}

}  // namespace
