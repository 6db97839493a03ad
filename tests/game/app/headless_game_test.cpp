// The headless runner on the demo scenario of the fixture builders: starting, the month
// cycle's phases, saves of two runs, a save and a load, and the question script.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/battle/scene/map_scene_managers.h"
#include "game/core/formula.h"
#include "game/core/scene_types.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/stage_map_view.h"
#include "game/month/command_phase_scene.h"
#include "game/month/delegated_phase_scene.h"
#include "game/month/main_game_callees.h"
#include "game/month/phase_select_scene.h"
#include "game/save/save_manager.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/scenes/scene_manager.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/units/presentation/figure_table_set.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/map_managers.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/turn/turn_predicates.h"
#include "platform/os/clock.h"

namespace {

// The month-end question of a field battle (the player's lord is asked to end it).
constexpr std::int32_t kMonthEndQuestion = 15779;
// The field battle's running state.
constexpr std::int32_t kKaisenRunningState = 4;

class HeadlessGameTest : public HeadlessScenarioTest {
 protected:
  void TearDown() override {
    HeadlessScenarioTest::TearDown();
    CKaisenScene::Get().SetState(0);
  }
  // A watch-mode run of the demo scenario for some frames, saved into the slot.
  void RunAndSave(std::int32_t frames, std::int32_t slot) {
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    ASSERT_TRUE(game.RunFrames(frames)) << game.GetError();
    ASSERT_TRUE(game.SaveSlot(slot)) << game.GetError();
  }
};

// The new game's last step asks the presentation once to register the downloadable faces'
// portraits; headless that is all it does.
TEST_F(HeadlessGameTest, ANewGameRegistersTheDownloadablePortraitsOnce) {
  GetHeadlessPresentation().Clear();
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  EXPECT_EQ(GetHeadlessPresentation().dlcFaceTextureRegistrations, 1);
  ASSERT_TRUE(game.RunFrames(4)) << game.GetError();
  EXPECT_EQ(GetHeadlessPresentation().dlcFaceTextureRegistrations, 1);
}

// Without a stage the runner brings the map's managers up in their headless form for its
// life: the relation cache, the formula store and the grid, with the program's scene
// managers but none of the steps that need the stage's files.
TEST_F(HeadlessGameTest, WithoutAStageTheMapsManagersComeUpHeadlessForTheRunnersLife) {
  ASSERT_FALSE(MapManagersAreUp());
  {
    CHeadlessGame game;
    EXPECT_TRUE(MapManagersAreUp());
    EXPECT_TRUE(GetMapObjectGrid().IsReady());
    EXPECT_EQ(GetFormulaStore().Size(), kFormulaStoreFormulas);
    EXPECT_EQ(MapLevelSceneManagers(), &GetMapSceneManagers());
    EXPECT_TRUE(GetObjectDisplay().IsInitialised());
    EXPECT_EQ(GetMotionKeyTables().Table(0).Rows(), 0);
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    ASSERT_TRUE(game.RunFrames(4)) << game.GetError();
  }
  EXPECT_FALSE(MapManagersAreUp());
  EXPECT_FALSE(GetMapObjectGrid().IsReady());
  EXPECT_EQ(MapLevelSceneManagers(), nullptr);
  // The program's scene managers went with the runner that installed them.
  IMapSceneManagers* installed = SetMapSceneManagers(nullptr);
  EXPECT_EQ(installed, nullptr);
}

TEST_F(HeadlessGameTest, AWatchModeStartRunsThePhasesOfTheMonthInTurn) {
  CHeadlessGame game;
  std::vector<std::int32_t> order;
  SetCommandPhaseHook(CommandPhaseStep::kUpkeep, [&] {
    order.push_back(scene_type::kStrategy);
    return true;
  });
  SetDelegatedPhaseHook(DelegatedPhaseStep::kSetUp, [&] {
    order.push_back(scene_type::kAiTurn);
    return true;
  });
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  EXPECT_TRUE(GetWorld()->GetGameState()->IsWatchMode());
  EXPECT_EQ(GetWorld()->GetGameState()->GetPlayerSeiryoku(), nullptr);
  std::vector<std::int32_t> seen;
  for (int i = 0; i < 16; ++i) {
    ASSERT_TRUE(game.RunFrame()) << game.GetError();
    const std::int32_t type = game.GetCurrentSceneType();
    if (type != scene_type::kPhaseSelect && (seen.empty() || seen.back() != type))
      seen.push_back(type);
  }
  // Phases 1 to 5: scene 4, the command phase, the delegated phase, scene 7, time running.
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(std::vector<std::int32_t>(seen.begin(), seen.begin() + 5),
            (std::vector<std::int32_t>{scene_type::kMonthPhase1, scene_type::kStrategy,
                                       scene_type::kAiTurn, scene_type::kMonthPhase4,
                                       scene_type::kMainGame}));
  EXPECT_EQ(order, (std::vector<std::int32_t>{scene_type::kStrategy, scene_type::kAiTurn}));
  EXPECT_EQ(game.GetFrameCount(), 16);
  EXPECT_EQ(game.GetDrawCount(), 16);
  EXPECT_EQ(plat::os::GetTickCount64(), 16u * CHeadlessGame::kFrameMs);
}

// A frame budget far beyond three months at the slowest game speed (12 frames a step).
constexpr std::int64_t kThreeMonthsOfFrames = 3 * 360 * 12 + 5000;

// Runs the month cycle until its command phase is entered for the fourth time: three full
// cycles (phases 1 to 6, the real-time month and the month-start turn among them) lie
// behind. The date then is exactly three months after the start.
void RunThreeMonthCycles(CHeadlessGame& game) {
  const CGameDate start = game.GetDate();
  const auto* command =
      static_cast<const CPhaseHookScene*>(game.Scenes().GetScene(scene_type::kStrategy));
  const std::int32_t entries = command->GetEntryCount();
  for (std::int64_t i = 0; i < kThreeMonthsOfFrames && command->GetEntryCount() < entries + 4; ++i)
    ASSERT_TRUE(game.RunFrame()) << game.GetError();
  ASSERT_EQ(command->GetEntryCount(), entries + 4);
  CGameDate expected;
  start.AddHoursTo(expected, 3 * CGameDate::kHoursPerMonth);
  EXPECT_EQ(game.GetDate().ToHours(), expected.ToHours());
}

TEST_F(HeadlessGameTest, ThreeWatchedMonthCyclesTwiceGiveTheSameSave) {
  for (std::int32_t slot : {1, 2}) {
    SCOPED_TRACE(slot);
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    RunThreeMonthCycles(game);
    ASSERT_TRUE(game.SaveSlot(slot)) << game.GetError();
  }
  ExpectSlotsOneAndTwoAlike();
}

// Drawing never decides the game: the headless runner makes no stage, and the map's questions
// go to the headless map view, as in every simulation test.
TEST_F(HeadlessGameTest, MonthCyclesRunWithoutAStageOnTheHeadlessMapView) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  RunThreeMonthCycles(game);
  EXPECT_EQ(GetStageRoot(), nullptr);
  EXPECT_FALSE(IsStageMapViewInstalled());
  EXPECT_EQ(dynamic_cast<CStageMapView*>(&GetSimMapView()), nullptr);
  EXPECT_EQ(GetMapCamera(), nullptr);
}

// The times the month-end question was asked of the headless presentation.
std::int32_t MonthEndQuestionsAsked() {
  std::int32_t asked = 0;
  for (const CRecordingPresentation::Question& q : GetHeadlessPresentation().questions)
    if (q.msgId == kMonthEndQuestion) ++asked;
  return asked;
}

// During a running field battle the program's callees ask the player's lord at the month's
// end whether to end the battle: a yes keeps it going.
TEST_F(HeadlessGameTest, TheMonthEndQuestionOfAPlayedMonthTakesItsScriptedAnswer) {
  for (bool scripted : {true, false}) {
    SCOPED_TRACE(scripted);
    GetHeadlessPresentation().Clear();
    {
      CHeadlessGame game;
      if (scripted) GetHeadlessPresentation().ScriptAnswer(kMonthEndQuestion, 1);
      ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
      CGameDate nextMonth;
      game.GetDate().AddHoursTo(nextMonth, CGameDate::kHoursPerMonth);
      // The field battle runs over the month's last steps (from day 30, hour 20).
      CGameDate lastSteps;
      game.GetDate().AddHoursTo(lastSteps, CGameDate::kHoursPerMonth - 4);
      ASSERT_TRUE(game.RunUntilDate(lastSteps, kThreeMonthsOfFrames)) << game.GetError();
      EXPECT_EQ(MonthEndQuestionsAsked(), 0);
      CKaisenScene::Get().SetState(kKaisenRunningState);
      const bool ran = game.RunUntilDate(nextMonth, kThreeMonthsOfFrames);
      CKaisenScene::Get().SetState(0);
      EXPECT_EQ(MonthEndQuestionsAsked(), 1);
      if (scripted) {
        EXPECT_TRUE(ran) << game.GetError();
      } else {
        EXPECT_FALSE(ran);
        EXPECT_EQ(game.GetError(), "question 15779: not scripted");
        // The run stops in the frame of the month's last step (day 30, hour 22), which
        // still moves the clock into the next month.
        EXPECT_EQ(game.GetDate().ToHours(), nextMonth.ToHours());
        EXPECT_FALSE(game.RunFrame());
      }
    }
  }
}

// Without a field battle the month ends without a question.
TEST_F(HeadlessGameTest, APlayedMonthWithoutAFieldBattleAsksNothingAtItsEnd) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
  CGameDate nextMonth;
  game.GetDate().AddHoursTo(nextMonth, CGameDate::kHoursPerMonth);
  EXPECT_TRUE(game.RunUntilDate(nextMonth, kThreeMonthsOfFrames)) << game.GetError();
  EXPECT_EQ(MonthEndQuestionsAsked(), 0);
}

TEST_F(HeadlessGameTest, TwoRunsGiveByteIdenticalSaves) {
  RunAndSave(9, 1);
  RunAndSave(9, 2);
  const std::vector<std::uint8_t> first = SlotBytes(1);
  const std::vector<std::uint8_t> second = SlotBytes(2);
  ASSERT_GT(first.size(), 378u);
  EXPECT_EQ(first.size(), second.size());
  // The header's slot number and its save time (the wall clock's, bytes 230..245) may
  // differ; every other byte, the whole world body among them, is the same.
  std::vector<std::size_t> differences;
  for (std::size_t i = 0; i < first.size() && i < second.size(); ++i)
    if (first[i] != second[i] && !(i >= 230 && i < 246)) differences.push_back(i);
  EXPECT_EQ(differences, (std::vector<std::size_t>{248}));
}

TEST_F(HeadlessGameTest, ALoadedSaveGoesOnWhereTheSavedGameStood) {
  std::int32_t phase = 0;
  {
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    // Into the delegated phase, which waits on its corps turns.
    SetDelegatedPhaseHook(DelegatedPhaseStep::kCorpsTurns, [] { return false; });
    for (int i = 0; i < 40 && game.GetCurrentSceneType() != scene_type::kAiTurn; ++i)
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
    ASSERT_EQ(game.GetCurrentSceneType(), scene_type::kAiTurn);
    phase = static_cast<CPhaseSelectScene*>(game.Scenes().GetScene(scene_type::kPhaseSelect))
                ->GetPhase();
    ASSERT_TRUE(game.SaveSlot(3)) << game.GetError();
  }
  ClearDelegatedPhaseHooks();
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromSave(3)) << game.GetError();
  ASSERT_TRUE(game.RunFrame()) << game.GetError();
  EXPECT_EQ(game.Scenes().GetStackDepth(), 2);
  EXPECT_EQ(
      static_cast<CPhaseSelectScene*>(game.Scenes().GetScene(scene_type::kPhaseSelect))->GetPhase(),
      phase);
  // The delegated phase ends (no hook waits any more) and the next phase follows.
  for (int i = 0; i < 6 && game.GetCurrentSceneType() != scene_type::kMonthPhase4; ++i)
    ASSERT_TRUE(game.RunFrame()) << game.GetError();
  EXPECT_EQ(game.GetCurrentSceneType(), scene_type::kMonthPhase4);
}

TEST_F(HeadlessGameTest, AScriptedQuestionTakesItsAnswerAndAnUnscriptedOneFailsTheRun) {
  struct Case {
    const char* name;
    bool scripted;
    std::int32_t answer;
  };
  for (const Case& c : {Case{"scripted no", true, 0}, Case{"scripted yes", true, 1},
                        Case{"unscripted", false, 0}}) {
    SCOPED_TRACE(c.name);
    CHeadlessGame game;
    if (c.scripted) GetHeadlessPresentation().ScriptAnswer(kMonthEndQuestion, c.answer);
    std::vector<std::int32_t> answers;
    SetCommandPhaseHook(CommandPhaseStep::kPlayerScript, [&] {
      const std::array<MsgArg, 1> args = {MsgArg::Number(0)};
      answers.push_back(GetSimPresentation().Ask(kMonthEndQuestion, args, 0));
      return true;
    });
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    const bool ran = game.RunFrames(12);
    EXPECT_EQ(answers.size(), 1u);
    if (c.scripted) {
      EXPECT_TRUE(ran) << game.GetError();
      ASSERT_FALSE(answers.empty());
      EXPECT_EQ(answers.front(), c.answer);
    } else {
      EXPECT_FALSE(ran);
      EXPECT_EQ(game.GetError(), "question 15779: not scripted");
      // A failed run stays failed.
      EXPECT_FALSE(game.RunFrame());
      EXPECT_FALSE(game.SaveSlot(1));
    }
  }
}

TEST_F(HeadlessGameTest, AWaitInsideAPhaseRunsOnTheRunnersClock) {
  CHeadlessGame game;
  std::uint64_t waited = 0;
  std::int64_t drawsDuringWait = 0;
  SetCommandPhaseHook(CommandPhaseStep::kSetUp, [&] {
    const std::uint64_t start = plat::os::GetTickCount64();
    const std::int64_t draws = game.GetDrawCount();
    ModalPause(0.5f, 0);
    waited = plat::os::GetTickCount64() - start;
    drawsDuringWait = game.GetDrawCount() - draws;
    return true;
  });
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  ASSERT_TRUE(game.RunFrames(8)) << game.GetError();
  EXPECT_EQ(waited, 512u);  // 32 frames of 16 ms
  EXPECT_EQ(drawsDuringWait, 32);
  EXPECT_EQ(game.GetFrameCount(), 8);
}

TEST_F(HeadlessGameTest, StartsThatCannotHappenFailWithAReason) {
  struct Case {
    const char* name;
    std::int32_t scenario;
    std::int32_t clan;
    const char* error;
  };
  const Case cases[] = {
      {"missing scenario", 9, CHeadlessGame::kWatchMode, "scenario 9: "},
      {"clan outside the scenario", 1, 3, "clan 3 is not in the scenario"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHeadlessGame game;
    EXPECT_FALSE(game.StartFromScenario(c.scenario, c.clan));
    EXPECT_EQ(game.GetError().rfind(c.error, 0), 0u) << game.GetError();
  }
  CHeadlessGame game;
  EXPECT_FALSE(game.StartFromSave(7));
  EXPECT_EQ(game.GetError().rfind("slot 7: ", 0), 0u) << game.GetError();
}

// A save of a later version (its data version or its header version above this program's)
// is refused after its header, with a message that names the version and the file; the same
// save at this program's versions loads.
TEST_F(HeadlessGameTest, ASaveOfALaterVersionIsRefusedWithItsVersion) {
  RunAndSave(3, 4);
  const std::vector<std::uint8_t> saved = SlotBytes(4);
  ASSERT_GT(saved.size(), 374u);
  const auto writeSlot = [this](const std::vector<std::uint8_t>& bytes) {
    std::ofstream(cloud_.PathOf("savedaZVEN04.h07"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  struct Case {
    const char* name;
    std::int32_t dataVersion;
    const char* text;
    std::uint8_t headerVersion;
    const char* told;
  };
  const Case cases[] = {
      {"data version 99", 99, "HZ07ZVVERSION99", 34,
       "(data version 99, header version 34, \"HZ07ZVVERSION99\")"},
      {"header version 35", 34, "HZ07ZVVERSION00", 35,
       "(data version 34, header version 35, \"HZ07ZVVERSION00\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> later = saved;
    for (int i = 0; i < 4; ++i) later[std::size_t(i)] = std::uint8_t(c.dataVersion >> (8 * i));
    std::memcpy(later.data() + 4, c.text, 16);
    later[254] = c.headerVersion;
    writeSlot(later);
    CHeadlessGame game;
    EXPECT_FALSE(game.StartFromSave(4));
    const std::string& error = game.GetError();
    EXPECT_EQ(error.rfind("slot 4: msg 19497 -6\n" + cloud_.PathOf("savedaZVEN04.h07") +
                              ": a save of a later version of the game " + c.told,
                          0),
              0u)
        << error;
    EXPECT_NE(error.find("this version reads saves of data version 34"), std::string::npos)
        << error;
  }
  writeSlot(saved);
  CHeadlessGame game;
  EXPECT_TRUE(game.StartFromSave(4)) << game.GetError();
}

TEST_F(HeadlessGameTest, APlayersClanOrNone) {
  struct Case {
    std::int32_t clan;
    bool watch;
  };
  // The player's clan, then none, then the clan again in a fresh start.
  for (const Case& c :
       {Case{fixtures::kPlayableClanPlayer, false}, Case{CHeadlessGame::kWatchMode, true},
        Case{fixtures::kPlayableClanPlayer, false}}) {
    SCOPED_TRACE(c.clan);
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, c.clan)) << game.GetError();
    const CGameState& state = *GetWorld()->GetGameState();
    EXPECT_EQ(state.IsWatchMode(), c.watch);
    EXPECT_EQ(state.GetPlayerSeiryoku(), c.watch ? nullptr : GetWorld()->GetSeiryoku(c.clan));
    std::int32_t players = 0;
    for (CSeiryoku* clan : GetWorld()->GetSeiryokuList()) players += clan->IsPlayer() ? 1 : 0;
    EXPECT_EQ(players, c.watch ? 0 : 1);
  }
}

TEST_F(HeadlessGameTest, AGameStartTurnsTheOverlayOffAndTheMarkersDown) {
  CHeadlessGame game;
  CMapDisplayMode* display = GetMapDisplayMode();
  ASSERT_NE(display, nullptr);
  display->SetOverlayOn(true);
  display->SetMarkersBuilt(true);
  display->SetMode(9);
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  EXPECT_FALSE(display->IsOverlayOn());
  EXPECT_FALSE(display->AreMarkersBuilt());
  EXPECT_EQ(display->GetMode(), 9);
}

}  // namespace

TEST(HeadlessGameDisplayModeTest, TheDisplayModeLivesAsLongAsTheHeadlessGame) {
  ASSERT_EQ(GetMapDisplayMode(), nullptr);
  {
    CHeadlessGame game;
    ASSERT_NE(GetMapDisplayMode(), nullptr);
    EXPECT_EQ(GetMapDisplayMode()->GetMode(), 0);
  }
  EXPECT_EQ(GetMapDisplayMode(), nullptr);
}
