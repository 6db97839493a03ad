// The title and the first-boot settings: a first boot through scene 22 and back, the
// opening's fade, movie and music, the replay, and the scenes' lookups.
#include "game/scenes/title_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/app/startup_flow_test_fixture.h"

namespace {

// Walks the scene manager through the boot, first-boot settings and title scenes and checks which
// requests they make and in what order. The requests land in the journal of Flow(), which also
// feeds answers back, such as how long a fade stays busy or whether the title asks for a replay.
// Options and answers that steer a boot are therefore set before Boot(), and frames are run after
// it.
class TitleSceneTest : public StartupFlowTest {
 protected:
  CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }
  void Boot() {
    // The change is only queued here; the Update makes the boot scene current, so the frames that
    // follow start inside it.
    Scenes().ChangeScene(scene_type::kBoot);
    Scenes().Update();
  }
};

// The opening's requests in order, then the title dialog.
const std::vector<std::string> kOpening = {
    "fade:34/0.75", "movie:1", "keeper:0", "music:51", "keeper:1", "fade-in:34/0.75", "title"};

TEST_F(TitleSceneTest, AFirstBootRunsTheSettingsSetsOptionFortyOneAndComesBackToTheTitle) {
  Options().SetFlag(option_flag::kFirstBoot, false);
  Boot();
  ASSERT_TRUE(RunUntilScene(scene_type::kFirstBootSetting, 3));
  EXPECT_EQ(GetSceneOfType22(), Scenes().GetCurrentScene());
  EXPECT_EQ(GetSceneOfType25(), nullptr);
  // By the return to the boot scene the flag cleared above is set, so this second pass goes on to
  // the opening instead of the settings.
  ASSERT_TRUE(RunUntilScene(scene_type::kBoot, 3));
  EXPECT_TRUE(Options().GetFlag(option_flag::kFirstBoot));
  EXPECT_EQ(Flow().journal, std::vector<std::string>{"first-boot-settings"});
  ASSERT_TRUE(RunUntilScene(scene_type::kStartup, 6));
  std::vector<std::string> expected = {"first-boot-settings"};
  expected.insert(expected.end(), kOpening.begin(), kOpening.end());
  EXPECT_EQ(Flow().journal, expected);
  EXPECT_EQ(GetStartupScene()->GetStep(), startup_step::kMenu);
}

TEST_F(TitleSceneTest, ALaterBootRunsTheOpeningAtOnceAndWaitsForItsFade) {
  Flow().fade_busy_updates = 5;
  Boot();
  ASSERT_TRUE(game_->RunFrame());
  EXPECT_EQ(Flow().journal, std::vector<std::string>{"fade:34/0.75"});
  // While the fade is busy the boot scene stays current and requests nothing more: the journal
  // still holds one entry after these five frames.
  ASSERT_TRUE(game_->RunFrames(5));
  EXPECT_EQ(Flow().journal.size(), 1u);
  EXPECT_EQ(Current(), scene_type::kBoot);
  ASSERT_TRUE(RunUntilScene(scene_type::kStartup, 3));
  EXPECT_EQ(Flow().journal, kOpening);
}

TEST_F(TitleSceneTest, TheOpeningMovieBecomesSkippableOnceItHasPlayed) {
  Options().SetMovieViewed(startup_flow::kOpeningMovie, false);
  Flow().title_replays = {true};
  Boot();
  ASSERT_TRUE(RunUntilScene(scene_type::kStartup, 10));
  // One replay means two plays: the first is not skippable, and having played marks the movie as
  // viewed, so the second is.
  const std::vector<std::pair<std::int32_t, bool>> movies = {{1, false}, {1, true}};
  EXPECT_EQ(Flow().movies, movies);
  EXPECT_TRUE(Options().IsMovieViewed(startup_flow::kOpeningMovie));
}

TEST_F(TitleSceneTest, AReplayStopsTheMusicAndRunsTheOpeningOnceMore) {
  Flow().title_replays = {true};
  Boot();
  ASSERT_TRUE(RunUntilScene(scene_type::kStartup, 10));
  // The journal comes to 7 + 1 + 7 = 15 entries, with the music stopped once between the two
  // openings.
  std::vector<std::string> expected = kOpening;
  expected.emplace_back("stop-music");
  expected.insert(expected.end(), kOpening.begin(), kOpening.end());
  EXPECT_EQ(Flow().journal, expected);
  EXPECT_EQ(GetStartupScene()->GetStep(), startup_step::kMenu);
}

TEST_F(TitleSceneTest, TheTitleWaitsWhileASceneChangeIsQueued) {
  Boot();
  Scenes().ChangeScene(scene_type::kClose);
  // The queued change wins over the boot scene's own work, so not even the first fade is
  // requested.
  ASSERT_TRUE(game_->RunFrame());
  EXPECT_TRUE(Flow().journal.empty());
  EXPECT_EQ(Current(), scene_type::kClose);
}

TEST_F(TitleSceneTest, TheStartupScreenIsCancelledOnlyOnAScreenOfItsScene) {
  Scenes().ChangeScene(scene_type::kBushouDirectory);
  Scenes().Update();
  CGameScene* directory = GetSceneOfType25();
  ASSERT_NE(directory, nullptr);
  CancelCurrentStartupScreen(directory);
  EXPECT_TRUE(Flow().journal.empty());
  Flow().startup_screen = true;
  CancelCurrentStartupScreen(nullptr);
  // Of the three calls just one may reach the journal: the first finds no startup screen, the
  // second has no scene.
  CancelCurrentStartupScreen(directory);
  EXPECT_EQ(Flow().journal, std::vector<std::string>{"cancel-screen"});
}

}  // namespace
