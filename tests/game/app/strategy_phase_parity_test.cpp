// Drawing never changes the game: a command phase played through the strategy screen (scene 6
// with the screen as its root, the end asked for once the phase waits for the player) leaves
// the world bytes, the action log among them, and what the player was told and asked as the
// same phase does without a screen, run by scene 6's rows alone as the headless game runs it.
// Both runs start from identically built worlds: a plain later phase, one whose start
// offers the emergency conscription and an alliance renewal, answered yes by script (the
// renewal's term through the presentation's term choice), and the phases of a tutorial game:
// its first, which opens the tutorial's first steps, and a later one whose end the tutorial
// takes as the step it waited for. And each of the four advices, on a world that meets its
// conditions, speaks in the first phase of its month and never again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/phase_advice_world.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/battle/kaisen_scene.h"
#include "game/command/phase/phase_start_events.h"
#include "game/core/param_table.h"
#include "game/core/scene_types.h"
#include "game/month/command_phase_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_requests.h"
#include "game/scenes/scene_screen_seams.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

// The strategy screen the program's seam makes, or none (the headless game's recorder).
class ParityScreens final : public ISceneScreenSeams {
 public:
  widget* CreateStrategyScreen() override {
    if (!withScreen) return nullptr;
    screen = new CStrategyScreen();
    screen->SetPhaseTurns(&UseStrategyScreenRows());
    SetRootWidget(screen);
    screen->Initialize();
    return screen;
  }
  widget* CreateStartupScreen() override { return nullptr; }
  widget* CreateProgressScreen() override { return nullptr; }
  widget* CreateKaisenScreen() override { return nullptr; }
  std::int32_t RunPlayRecordDialog() override { return scene_screen::kPlayRecordClosed; }
  IPhotoPage* CreatePhotoPage(std::int32_t, widget*, CPhotoPostScene&) override { return nullptr; }

  bool withScreen = false;
  CStrategyScreen* screen = nullptr;
};

// What a phase leaves: the world's saved body and what it told the player.
struct PhaseOutcome {
  fixtures::WorldBodyImage world;
  // The parts the phase changed.
  std::string changed;
  std::vector<std::int32_t> messages;
  std::vector<std::string> messageLists;
  std::vector<std::int32_t> questions;
  std::size_t termDialogs = 0;
  std::int32_t lordSoldiers = 0;
  std::int32_t allianceMonths = 0;
  std::vector<std::int32_t> eventScenes;
  std::vector<std::string> tutorialTexts;
  std::int32_t tutorialStep = CTutorial::kNoStep;
};

// The tutorial game the world is built for: none, its first phase, or a later phase with the
// tutorial waiting for the player to end it (step 3).
enum class ParityTutorial { kNone, kFirstPhase, kWaitingForTheEnd };

class StrategyPhaseParityTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    game_view_test::TestSceneType() = scene_type::kStrategy;
    previousScreens_ = SetSceneScreenSeams(&screens_);
    // The scene manager answers the simulation's scene questions, as in the program.
    InstallSimSceneRequests();
  }
  void TearDown() override {
    Scenes().Shutdown();
    RemoveSimSceneRequests();
    SetSceneScreenSeams(previousScreens_);
    RestoreCommandPhaseHooks();
    CKaisenScene::Get().SetState(0);
    world_.reset();
    adviceWorld_.reset();
    GameViewTest::TearDown();
  }
  static CSceneManager& Scenes() { return CSceneManager::Instance(); }

  // The same small world each time: the player's clan and a computer clan, each with its
  // castle and corps, in a later phase of spring 1562.
  void BuildWorld() {
    world_.reset();
    world_ = std::make_unique<fixtures::TestWorld>();
    fixtures::TestWorld& w = *world_;
    CGameDate today;
    today.Set(1562, 4, 1, 0);
    w.StartGame(today);
    CSeiryoku* player = &w.Seiryoku(3);
    w.MakeSeiryokuValid(player, &w.Bushou(10));
    // A computer clan beside it takes its turn within the phase.
    CSeiryoku* rival = &w.Seiryoku(4);
    w.MakeSeiryokuValid(rival, &w.Bushou(20));
    w.SetSeiryokuInPlay({player, rival});
    CGundan* rivalCorps = w.CorpsOf(rival);
    rival->AddGundan(rivalCorps, false);
    rivalCorps->SetHeadquarters(w.PlaceKyoten(11, rival));
    player->SetPlayer(true);
    CGundan* corps = w.CorpsOf(player);
    player->AddGundan(corps, false);
    CKyoten* home = offers_ ? w.PlaceKyotenAt(10, *player, {0, 0}) : w.PlaceKyoten(10, player);
    corps->SetHeadquarters(home);
    w.GameState().PlayerGundan = corps;
    w.GameState().ElapsedTenDays = tutorial_ == ParityTutorial::kFirstPhase ? 0 : 3;
    if (tutorial_ != ParityTutorial::kNone) {
      w.GameState().PlayMode = CTutorial::kTutorialPlayMode;
      CTutorial& steps = w.World().GetTutorial();
      steps.Reset();
      if (tutorial_ == ParityTutorial::kWaitingForTheEnd) {
        // Steps 1 and 2 done as the phases before would have them: step 3 asks for the end.
        steps.EnterStep(1);
        steps.EnterStep(2);
        steps.CompleteStep(2);
      }
    }
    if (offers_) {
      // Two bases near the lord's castle can give soldiers to it, and the alliance with the
      // computer clan has a month left.
      home->SetJinkou(100000);
      home->SetDevelopment(2, 5000);
      home->SetSoldiers(100);
      w.Bushou(10).SetLocationKyoten(home);
      for (const auto& [id, site] :
           {std::pair{12, MapPoint{10, 0}}, std::pair{13, MapPoint{20, 0}}}) {
        CKyoten* giver = w.PlaceKyotenAt(id, *player, site);
        giver->SetJinkou(100000);
        giver->SetDevelopment(2, 5000);
        giver->SetSoldiers(1000);
        giver->SetTamichuu(50);
      }
      SetAllianceBoth(rival, player, 1);
      SetFriendship(rival, player, 100);
    }
    // The draws start alike in both runs.
    SetRandomState(0x1562);
  }

  // A phase of a freshly built world.
  PhaseOutcome RunPhase(bool withScreen) {
    BuildWorld();
    return PlayPhase(withScreen, *world_);
  }

  // Scene 6 from entry to its pop on the world as it stands; with the screen the end is asked
  // for once it waits.
  PhaseOutcome PlayPhase(bool withScreen, fixtures::TestWorld& world) {
    const fixtures::WorldBodyImage built = fixtures::CaptureWorldBody();
    presentation_.Clear();
    if (offers_) {
      presentation_.ScriptAnswer(phase_event_msg::kConscriptionQuestion, 1);
      presentation_.ScriptAnswer(phase_event_msg::kRenewalQuestion, 1);
      presentation_.scriptedAllianceTerms.push_back(1);
    }
    screens_.withScreen = withScreen;
    screens_.screen = nullptr;
    RestoreCommandPhaseHooks();
    Scenes().ResetInputState();
    Scenes().ChangeScene(scene_type::kReserved21);
    Scenes().Update();
    Scenes().PushScene(scene_type::kStrategy);
    Scenes().Update();
    bool left = false;
    for (int frame = 0; frame < 2000 && !left; ++frame) {
      Frame();
      if (screens_.screen != nullptr && screens_.screen->IsPhaseStateRunning() &&
          !screens_.screen->IsEndRequested())
        screens_.screen->RequestEndCommandPhase();
      Scenes().Update();
      const CGameScene* current = Scenes().GetCurrentScene();
      left = current == nullptr || current->GetType() != scene_type::kStrategy;
    }
    EXPECT_TRUE(left) << "the phase ended";
    if (withScreen) {
      EXPECT_NE(screens_.screen, nullptr);
      if (screens_.screen != nullptr)
        EXPECT_GE(screens_.screen->GetPhaseState(), strategy_screen::kFinishedState - 1)
            << "the screen ends the phase";
    }
    PhaseOutcome outcome;
    outcome.world = fixtures::CaptureWorldBody();
    outcome.changed = fixtures::SummarizeBodyDifferences(built, outcome.world);
    for (const auto& message : presentation_.messages) outcome.messages.push_back(message.msgId);
    for (const auto& question : presentation_.questions)
      outcome.questions.push_back(question.msgId);
    outcome.termDialogs = presentation_.allianceTermDialogs.size();
    outcome.lordSoldiers = world.World().GetKyoten(10)->GetSoldiers();
    outcome.allianceMonths = world.Seiryoku(3).GetDoumeiMonths(&world.Seiryoku(4));
    for (const auto& list : presentation_.messageLists) outcome.messageLists.push_back(list.text);
    outcome.eventScenes = presentation_.eventScenes;
    outcome.tutorialTexts = presentation_.tutorialTexts;
    outcome.tutorialStep = world.World().GetTutorial().GetCurrentStep();
    Scenes().Shutdown();
    ShutdownWidgets();
    return outcome;
  }

  std::unique_ptr<fixtures::TestWorld> world_;
  std::unique_ptr<fixtures::PhaseAdviceWorld> adviceWorld_;
  // The start-of-phase offers: the emergency conscription and the alliance renewal, both
  // answered yes (the renewal for 12 months).
  bool offers_ = false;
  ParityTutorial tutorial_ = ParityTutorial::kNone;
  fixtures::ParamOverride params_;
  ParityScreens screens_;
  ISceneScreenSeams* previousScreens_ = nullptr;
};

TEST_F(StrategyPhaseParityTest, APhasePlayedOnTheScreenLeavesTheWorldAsTheHeadlessPhase) {
  // The conscription's reach and what its bases need.
  params_.Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_KYORI_0, 1600)
      .Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_CHOUHEIKYOTEN_HEISUU_0, 600)
      .Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_CHOUHEIKYOTEN_TAMICHUU_0, 20)
      .Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_DAIMYOUKYOTEN_HEISUU_0, 0)
      .Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_DAIMYOUKYOTEN_HEISUU_1, 1000000)
      .Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_DAIMYOUKYOTEN_HEISUUWARIAI_0, 100);
  for (const bool offers : {false, true}) {
    SCOPED_TRACE(offers ? "the start-of-phase offers answered yes" : "a plain later phase");
    offers_ = offers;
    const PhaseOutcome headless = RunPhase(false);
    const PhaseOutcome screen = RunPhase(true);
    const std::vector<std::string> differences =
        fixtures::DescribeBodyDifferences(headless.world, screen.world);
    EXPECT_TRUE(differences.empty())
        << fixtures::SummarizeBodyDifferences(headless.world, screen.world) << "\n"
        << testing::PrintToString(differences);
    EXPECT_FALSE(headless.messages.empty()) << "the greeting and the reports";
    // The corps' bookkeeping, the game state and the action log at least.
    EXPECT_FALSE(headless.changed.empty()) << "the phase changed the world";
    EXPECT_EQ(screen.changed, headless.changed);
    EXPECT_EQ(screen.messages, headless.messages);
    EXPECT_EQ(screen.messageLists, headless.messageLists);
    EXPECT_EQ(screen.questions, headless.questions);
    EXPECT_EQ(screen.lordSoldiers, headless.lordSoldiers);
    EXPECT_EQ(screen.allianceMonths, headless.allianceMonths);
    EXPECT_EQ(screen.termDialogs, headless.termDialogs);
    if (!offers) continue;
    EXPECT_EQ(screen.questions, (std::vector<std::int32_t>{phase_event_msg::kConscriptionQuestion,
                                                           phase_event_msg::kRenewalQuestion}));
    // Two bases give 500 soldiers each.
    EXPECT_EQ(screen.lordSoldiers, 100 + 2 * kConscriptionPerBase);
    EXPECT_EQ(screen.termDialogs, 1u) << "the term comes from the presentation";
    EXPECT_EQ(screen.allianceMonths, 13);
  }
}

}  // namespace

namespace {

TEST_F(StrategyPhaseParityTest, ATutorialGamesPhasesTellTheTutorialAsTheHeadlessPhasesDo) {
  const struct {
    ParityTutorial tutorial;
    const char* what;
    std::vector<std::int32_t> events;
    std::int32_t step;
  } cases[] = {
      // Step 1 when the first phase starts, step 2 once its reports are through.
      {ParityTutorial::kFirstPhase, "the first phase", {700, 701}, 2},
      // The end completes step 3 and shows step 4.
      {ParityTutorial::kWaitingForTheEnd, "the end awaited", {708}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tutorial_ = c.tutorial;
    const PhaseOutcome headless = RunPhase(false);
    const PhaseOutcome screen = RunPhase(true);
    EXPECT_TRUE(fixtures::DescribeBodyDifferences(headless.world, screen.world).empty())
        << fixtures::SummarizeBodyDifferences(headless.world, screen.world);
    EXPECT_EQ(headless.eventScenes, c.events);
    EXPECT_EQ(headless.tutorialStep, c.step);
    EXPECT_FALSE(headless.tutorialTexts.empty()) << "the step's instruction";
    EXPECT_EQ(screen.eventScenes, headless.eventScenes);
    EXPECT_EQ(screen.tutorialTexts, headless.tutorialTexts);
    EXPECT_EQ(screen.tutorialStep, headless.tutorialStep);
    EXPECT_EQ(screen.messages, headless.messages);
  }
}

}  // namespace

namespace {

TEST_F(StrategyPhaseParityTest, EachAdviceSpeaksInTheFirstPhaseOfItsMonthAndOnlyThen) {
  // On the strategy screen, whose boxes the player meets; the headless phase runs the same
  // world step.
  for (const PhaseAdvice advice : {PhaseAdvice::kConstruction, PhaseAdvice::kPolicy,
                                   PhaseAdvice::kRenovation, PhaseAdvice::kNationalPower}) {
    const std::int32_t first = fixtures::PhaseAdviceWorld::FirstMonth(advice);
    const std::int32_t line = fixtures::PhaseAdviceWorld::OpeningLine(advice);
    SCOPED_TRACE(testing::Message() << "the advice of month " << first);
    adviceWorld_.reset();
    adviceWorld_ = std::make_unique<fixtures::PhaseAdviceWorld>(advice);
    // The month before its own, its own, and the one after.
    std::vector<std::int32_t> spoken;
    for (std::int32_t month = first - 1; month <= first + 1; ++month) {
      adviceWorld_->GameState().ElapsedMonths = month;
      const PhaseOutcome phase = PlayPhase(true, adviceWorld_->Test());
      spoken.push_back(
          std::int32_t(std::count(phase.messages.begin(), phase.messages.end(), line)));
    }
    EXPECT_EQ(spoken, (std::vector<std::int32_t>{0, 1, 0}));
    EXPECT_TRUE(IsAdviceGiven(adviceWorld_->GameState(), advice));
  }
}

}  // namespace
