// The demo quest in played games: the script loads only in its campaign scenario with the Aki
// clan (a game of "Demo Land" on the same data sees neither the event nor the envoy); there the
// first day plays the cinematic event and the envoy's proposal, accepted, allies the two
// clans. The event played through the event window in front of a window (clicked through) and
// played headless (the recorder notes it) save byte-identical worlds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/demo_quest.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/headless_game.h"
#include "game/map/view/event_scene.h"
#include "game/screens/event/event_window.h"
#include "game/ui/controls/continue_indicator.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/app/box_game_fixture.h"

namespace {

constexpr std::int64_t kDemoQuestFrameBudget = 2 * 360 * 12 + 5000;
// A run that does not end is closed after this many steps of the window's loop.
constexpr std::int32_t kEventStepLimit = 2000;

// The program's event scenes as the strategy map plays them: through the scene's host, whose
// event window runs modally in front of the window.
class WindowEventSceneHost final : public CEventSceneHost {
 public:
  void RunEventWindow(std::int32_t id) override {
    CH07EventWindow window(id);
    window.DoModal();
    ++windows;
  }
  std::int32_t windows = 0;
};
class EventScenePresentation final : public CForwardingPresentation {
 public:
  using CForwardingPresentation::CForwardingPresentation;
  void PlayEventScene(std::int32_t scene) override { ShowEventScene(scene); }
};

class DemoQuestGameTest : public box_game::BoxGameTest {
 protected:
  void SetUp() override {
    BoxGameTest::SetUp();
    if (HasFatalFailure()) return;
    // "Demo Land" as the demo data has it (an ordinary game, category 0), and the quest game.
    const fixtures::ScenarioFileDesc land = fixtures::DemoScenarioDescs()[0];
    fixtures::BuildPlayableWorld(world_, land);
    ASSERT_TRUE(fixtures::WriteWorldScenarioFile(
        fixtures::ScenarioFilePath(folder_.Path(), land.number), land));
    fixtures::BuildDemoQuestWorld(world_);
    const fixtures::ScenarioFileDesc desc = fixtures::DemoQuestScenarioDesc();
    ASSERT_TRUE(fixtures::WriteWorldScenarioFile(
        fixtures::ScenarioFilePath(folder_.Path(), desc.number), desc));
    ASSERT_TRUE(fixtures::WriteDemoQuestScript(folder_.Path()));
  }

  // A new game of the scenario with the player's clan, played until the day count and saved
  // into the slot. The recorder's script accepts every question.
  void Play(std::int32_t scenario, std::int32_t days, std::int32_t slot) {
    GetHeadlessPresentation().Clear();
    GetHeadlessPresentation().questionScript.clear();
    CHeadlessGame game;
    GetHeadlessPresentation().ScriptAnswer(CRecordingPresentation::kAnyQuestion, 1, 50);
    ASSERT_TRUE(game.StartFromScenario(scenario, fixtures::kDemoQuestPlayerClan))
        << game.GetError();
    CGameDate end;
    game.GetDate().AddHoursTo(end, days * CGameDate::kHoursPerMonth / 30);
    ASSERT_TRUE(game.RunUntilDate(end, kDemoQuestFrameBudget)) << game.GetError();
    ASSERT_TRUE(game.SaveSlot(slot)) << game.GetError();
    EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
  }
  static bool Asked(std::int32_t msgId) {
    const auto& questions = GetHeadlessPresentation().questions;
    return std::any_of(questions.begin(), questions.end(),
                       [msgId](const auto& q) { return q.msgId == msgId; });
  }
  static bool DemoQuestClansAllied() {
    const CSeiryoku* player = GetWorld()->GetSeiryoku(fixtures::kDemoQuestPlayerClan);
    const CSeiryoku* envoy = GetWorld()->GetSeiryoku(fixtures::kDemoQuestEnvoyClan);
    return player->GetDoumeiMonths(envoy) > 0 && envoy->GetDoumeiMonths(player) > 0;
  }
};

TEST_F(DemoQuestGameTest, TheQuestPlaysOnlyInItsScenario) {
  constexpr std::int32_t kAllianceQuestion = kGaikouReplyQuestionBase - 1;
  Play(fixtures::kDemoQuestScenario, fixtures::kDemoQuestProposalDay + 2, 1);
  EXPECT_EQ(GetHeadlessPresentation().eventScenes,
            std::vector<std::int32_t>{fixtures::kCinematicEvent});
  EXPECT_TRUE(Asked(kAllianceQuestion));
  EXPECT_TRUE(DemoQuestClansAllied());

  Play(1, fixtures::kDemoQuestProposalDay + 2, 2);
  EXPECT_TRUE(GetHeadlessPresentation().eventScenes.empty());
  EXPECT_FALSE(Asked(kAllianceQuestion));
}

TEST_F(DemoQuestGameTest, TheEventPlayedInItsWindowLeavesTheHeadlessWorld) {
  // Before the envoy: the first day's event alone.
  constexpr std::int32_t kDays = 1;
  Play(fixtures::kDemoQuestScenario, kDays, 1);
  ASSERT_EQ(GetHeadlessPresentation().eventScenes,
            std::vector<std::int32_t>{fixtures::kCinematicEvent});

  // The event files in the data archives the window reads.
  const std::filesystem::path data = std::filesystem::path(folder_.Path()) / "archives";
  std::filesystem::create_directories(data);
  ASSERT_TRUE(fixtures::WriteUiResourceArchives(data.string(), fixtures::EventWindowEventSet()));
  SetHostFolder(data.string());
  ASSERT_TRUE(CDataFileLoader::Init());
  WindowEventSceneHost sceneHost;
  CEventSceneHost* previousHost = SetEventSceneHost(&sceneHost);
  EventScenePresentation scenes(GetSimPresentation());
  ISimPresentation* previous = SetSimPresentation(&scenes);
  std::int32_t steps = 0, clicks = 0, clickedLine = -1;
  host_.onStep = [&] {
    auto* window = dynamic_cast<CH07EventWindow*>(GetTopModalWindow());
    if (window == nullptr) return;
    if (++steps > kEventStepLimit) window->SetSkipMode(true);
    const continue_indicator* cursor = window->GetCursor();
    if (cursor == nullptr || (cursor->state & widget_state::kHidden) != 0 ||
        window->GetCurrentLine() == clickedLine)
      return;
    clickedLine = window->GetCurrentLine();
    ++clicks;
    Click(640, 360);
  };
  Play(fixtures::kDemoQuestScenario, kDays, 2);
  host_.onStep = nullptr;
  SetSimPresentation(previous);
  SetEventSceneHost(previousHost);
  CDataFileLoader::Destroy();
  SetHostFolder("");
  EXPECT_EQ(sceneHost.windows, 1);
  // One click on each of the three speech lines, and the window ended by itself.
  EXPECT_EQ(clicks, 3);
  EXPECT_LE(steps, kEventStepLimit);
  EXPECT_TRUE(GetHeadlessPresentation().eventScenes.empty());
  ExpectSameWorld(1, 2);
}

}  // namespace
