// The settings menu's scene and the scenes after a game's end: the game-over scene's reset and
// follow-on flags, the territory history's records and the way back to the start menu.
#include "game/scenes/ending_scenes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/save/archive.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/world.h"
#include "lib/owinsys/system/system_clock.h"
#include "tests/game/app/startup_flow_test_fixture.h"

namespace {

// Each test scripts the answers in Flow(), makes a scene current, runs frames and compares
// Flow().journal, where the screens leave their entries in order. A PushScene or ChangeScene is
// followed by Scenes().Update() or by a run frame before the scene is looked at. The journal is
// not cleared within a test, so its sizes and indices count from the test's start.
class EndingScenesTest : public StartupFlowTest {};

std::int32_t ValidClans() {
  std::int32_t count = 0;
  for (const CSeiryoku* clan : GetWorld()->GetSeiryokuList()) count += clan->IsValid();
  return count;
}

TEST_F(EndingScenesTest, TheSettingsMenuRunsAgainAtOnceOnZeroNextUpdateOnOthersAndGoesBackOnOne) {
  EnterStartup(startup_step::kIdle);
  Scenes().PushScene(scene_type::kSettingMenu);
  Scenes().Update();
  // One answer is used up per settings entry. The first frame takes 0, 0 and 7, which gives three
  // entries, and the 7 ends that frame with the menu still current. The second frame takes the 1,
  // adds the fifth entry and returns to the start menu.
  Flow().settings_results = {0, 0, 7, 1};
  Flow().display_changed = true;
  ASSERT_TRUE(game_->RunFrame());
  EXPECT_EQ(Flow().journal,
            (std::vector<std::string>{"settings", "startup-root", "settings", "settings"}));
  EXPECT_EQ(Current(), scene_type::kSettingMenu);
  ASSERT_TRUE(game_->RunFrame());
  EXPECT_EQ(Flow().journal.size(), 5u);
  EXPECT_EQ(Current(), scene_type::kStartup);
}

TEST_F(EndingScenesTest, TheGameOverSceneResetsTheWorldOnItsFirstFrameThenReachesTheStartMenu) {
  ASSERT_TRUE(game_->StartFromScenario(1, CHeadlessGame::kWatchMode)) << game_->GetError();
  ASSERT_TRUE(RunUntilScene(scene_type::kMainGame)) << game_->GetError();
  // Without valid clans here, the count of zero after the reset would prove nothing.
  ASSERT_GT(ValidClans(), 0);
  const std::array<std::uint8_t, 2> flags = {1, 0};
  Scenes().PushScene(scene_type::kGameOver, flags);
  // This frame enters the pushed scene and journals only the blank window; the emptied world and
  // the next scene are checked after the second frame.
  ASSERT_TRUE(game_->RunFrame());
  EXPECT_EQ(Current(), scene_type::kGameOver);
  EXPECT_EQ(Flow().journal, std::vector<std::string>{"blank-window"});
  ASSERT_TRUE(game_->RunFrame());
  EXPECT_EQ(ValidClans(), 0);
  EXPECT_EQ(Current(), scene_type::kAfterGameOver);
  ASSERT_TRUE(RunUntilScene(scene_type::kStartup, 3));
  // The game-over scene was pushed over the running game, so a depth of 1 shows that neither is
  // left under the start menu.
  EXPECT_EQ(Scenes().GetStackDepth(), 1);
  EXPECT_EQ(GetStartupScene()->GetStep(), startup_step::kMenu);
}

TEST_F(EndingScenesTest, TheGameOverSceneKeepsItsSecondFlagInItsRecord) {
  const std::array<std::uint8_t, 2> flags = {1, 1};
  Scenes().PushScene(scene_type::kGameOver, flags);
  Scenes().Update();
  auto& gameOver = *static_cast<CGameOverScene*>(Scenes().GetScene(scene_type::kGameOver));
  EXPECT_TRUE(gameOver.ContinuesToScene17());
  std::vector<std::uint8_t> bytes(64);
  CArchive out(kWorldDataVersion);
  ASSERT_TRUE(out.OpenFixedBuffer(bytes.data(), 64, CArchive::kModeSave, true));
  ASSERT_TRUE(gameOver.Serialize(out));
  CGameOverScene read;
  CArchive in(kWorldDataVersion);
  ASSERT_TRUE(in.OpenFixedBuffer(bytes.data(), 64, CArchive::kModeLoad, true));
  ASSERT_TRUE(read.Serialize(in));
  // Entered without flags, the loaded scene must keep the second flag it read from the archive.
  read.OnEnter();
  EXPECT_EQ(read.GetSecondFlag(), 1);
  EXPECT_TRUE(read.ContinuesToScene17());
}

TEST_F(EndingScenesTest, TheHistoryShowsARecordEveryFiveSecondsAtMostTwelveThenSceneNineteen) {
  Flow().history_records = 20;
  const std::array<std::uint8_t, 4> winner = {2, 0, 0, 0};
  Scenes().ChangeScene(scene_type::kHistoryReplay, winner);
  Scenes().Update();
  std::vector<std::uint64_t> times;
  for (std::int32_t i = 0; i < 5000 && Current() == scene_type::kHistoryReplay; ++i) {
    const std::size_t before = Flow().journal.size();
    // The time is taken before the frame runs, so each stamp is the clock at the start of the
    // frame that added the record.
    const std::uint64_t now = GetTimeMs();
    ASSERT_TRUE(game_->RunFrame());
    if (Flow().journal.size() > before && Flow().journal.back().rfind("record:", 0) == 0)
      times.push_back(now);
  }
  EXPECT_EQ(Flow().journal.front(), "history:2");
  ASSERT_EQ(times.size(), 12u);
  // 5008 is 313 steps of 16 ms, the first multiple of 16 past 5000.
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 5008u) << i;
  EXPECT_EQ(Flow().journal.back(), "history-closed");
  // Entry 0 is the opening "history:2", so record n stands at index n + 1 and the twelfth, record
  // 11, at 12.
  EXPECT_EQ(Flow().journal[12], "record:11");
  ASSERT_TRUE(RunUntilScene(scene_type::kStartup, 3));
}

TEST_F(EndingScenesTest, TheHistoryStopsAfterTheFinalRecord) {
  Flow().history_records = 20;
  // The value 3 ends the run after records 0, 1 and 2, well before the limit of twelve.
  Flow().final_history_record = 3;
  const std::array<std::uint8_t, 4> winner = {1, 0, 0, 0};
  Scenes().ChangeScene(scene_type::kHistoryReplay, winner);
  ASSERT_TRUE(RunUntilScene(scene_type::kAfterReplay, 2000));
  const std::vector<std::string> expected = {"history:1", "record:0", "record:1", "record:2",
                                             "history-closed"};
  EXPECT_EQ(Flow().journal, expected);
}

}  // namespace
