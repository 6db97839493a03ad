// Drawing never changes the game: a command phase played through the strategy screen (scene 6
// with the screen as its root, the end asked for once the phase waits for the player) leaves
// the world as the same phase does without a screen, run by scene 6's rows alone as the
// headless game runs it. Both runs start from identically built worlds.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/world/save_anatomy.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/scene_types.h"
#include "game/month/command_phase_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_screen_seams.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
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
};

class StrategyPhaseParityTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    game_view_test::TestSceneType() = scene_type::kStrategy;
    previousScreens_ = SetSceneScreenSeams(&screens_);
  }
  void TearDown() override {
    Scenes().Shutdown();
    SetSceneScreenSeams(previousScreens_);
    RestoreCommandPhaseHooks();
    CKaisenScene::Get().SetState(0);
    world_.reset();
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
    CKyoten* home = w.PlaceKyoten(10, player);
    corps->SetHeadquarters(home);
    w.GameState().PlayerGundan = corps;
    w.GameState().ElapsedTenDays = 3;
    // The draws start alike in both runs.
    SetRandomState(0x1562);
  }

  // Scene 6 from entry to its pop; with the screen the end is asked for once it waits.
  PhaseOutcome RunPhase(bool withScreen) {
    BuildWorld();
    const fixtures::WorldBodyImage built = fixtures::CaptureWorldBody();
    presentation_.Clear();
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
    for (const auto& list : presentation_.messageLists) outcome.messageLists.push_back(list.text);
    Scenes().Shutdown();
    ShutdownWidgets();
    return outcome;
  }

  std::unique_ptr<fixtures::TestWorld> world_;
  ParityScreens screens_;
  ISceneScreenSeams* previousScreens_ = nullptr;
};

TEST_F(StrategyPhaseParityTest, APhasePlayedOnTheScreenLeavesTheWorldAsTheHeadlessPhase) {
  const PhaseOutcome headless = RunPhase(false);
  const PhaseOutcome screen = RunPhase(true);
  const std::vector<std::string> differences =
      fixtures::DescribeBodyDifferences(headless.world, screen.world);
  EXPECT_TRUE(differences.empty())
      << fixtures::SummarizeBodyDifferences(headless.world, screen.world) << "\n"
      << testing::PrintToString(differences);
  EXPECT_FALSE(headless.messages.empty()) << "the greeting and the reports";
  // The corps' bookkeeping, the game state and the action log.
  EXPECT_FALSE(headless.changed.empty()) << "the phase changed the world";
  EXPECT_EQ(screen.changed, headless.changed);
  EXPECT_EQ(screen.messages, headless.messages);
  EXPECT_EQ(screen.messageLists, headless.messageLists);
}

}  // namespace
