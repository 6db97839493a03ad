// The game ending: the ending mark and movie by how the game was won, the special ending's
// conditions, nothing recorded in the tutorial, the game over for a computer winner, the
// closing scene, and a second decision in the same game doing nothing.
#include "game/world/rules/clans/game_ending.h"

#include "fixtures/world/test_world.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs RunGameEnding for a winning clan and checks what it records, shows and requests. Clan 4 is
// the player and clan 5 a computer rival; the winner passed in, the player's innovation, house and
// lord, the play mode and the earlier clear decide the outcome. Movies and messages land in the
// headless presentation, scene changes in the headless scene requests, and marks in the system
// configuration. These recorders and the configuration are reached through global accessors, so
// they are reset between games and after each test.
class GameEndingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.World().Clear();
    CGameDate today;
    today.Set(1582, 6, 1, 0);
    world_.StartGame(today);
    // Mode 2 records achievements; the tutorial test switches to 1, where nothing is recorded.
    world_.GameState().PlayMode = 2;
    player_ = &world_.Seiryoku(4);
    rival_ = &world_.Seiryoku(5);
    world_.SetSeiryokuInPlay({player_, rival_});
    player_->SetPlayer(true);
    world_.GameState().PlayerGundan = world_.CorpsOf(player_);
    ResetConfig();
    ui().Clear();
    scenes().requests.clear();
  }
  // The configuration outlives the fixture, so marks left here would reach later tests.
  void TearDown() override { ResetConfig(); }
  // The next game on the same world: nothing recorded, no ending played yet.
  void NextGame() {
    ResetConfig();
    ui().Clear();
    scenes().requests.clear();
    // Both flags have to drop, or the next RunGameEnding in a loop could be taken for a second
    // decision in the same game and do nothing.
    world_.GameState().SetEndingRunning(false);
    world_.GameState().SetCleared(false);
  }
  static void ResetConfig() {
    CSystemConfig& config = CSystemConfig::GetInstance();
    config.GetAchievements().Reset();
    // The ending byte tells whether the game was cleared before. Zero means a first clear, which
    // is one way into the special ending.
    config.GetOptions().SetEndingByte(0);
    config.GetOptions().SetSpareByte(0);
  }
  static CRecordingPresentation& ui() { return GetHeadlessPresentation(); }
  static CRecordingSceneRequests& scenes() { return GetHeadlessSceneRequests(); }
  static CAchievementRecord& record() { return CSystemConfig::GetInstance().GetAchievements(); }
  // Returns all five marks in order, so that comparing the whole list also catches a mark set by
  // mistake. Index 0 belongs to the special ending.
  static std::vector<bool> EndingMarks() {
    std::vector<bool> marks;
    for (std::int32_t i = 0; i < 5; ++i) marks.push_back(record().HasEnding(i));
    return marks;
  }

  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* rival_ = nullptr;
};

TEST_F(GameEndingTest, ThePlayersInnovationChoosesTheEndingWhenTheRealmIsNotWhole) {
  struct Case {
    std::int32_t innovation;
    std::int32_t mark;
    std::int32_t movie;
  };
  // 700 already counts as the top band, 650 falls in the middle one and 299 in the lowest, each
  // with its own mark and movie.
  for (const Case& c : {Case{650, 3, 402}, Case{700, 2, 401}, Case{299, 4, 403}}) {
    SCOPED_TRACE(c.innovation);
    NextGame();
    player_->SetInnovation(c.innovation);
    RunGameEnding(player_);
    std::vector<bool> expected(5, false);
    expected[static_cast<std::size_t>(c.mark)] = true;
    EXPECT_EQ(EndingMarks(), expected);
    EXPECT_EQ(ui().movies, std::vector<std::int32_t>{c.movie});
    ASSERT_EQ(ui().eventMessages.size(), 1u);
    EXPECT_EQ(ui().eventMessages[0].picture, 14153);
    ASSERT_EQ(scenes().requests.size(), 1u);
    EXPECT_EQ(scenes().requests[0].kind, CRecordingSceneRequests::Kind::Change);
    EXPECT_EQ(scenes().requests[0].type, 18);
    // The winner's id, 4, as a four-byte value with the low byte first.
    EXPECT_EQ(scenes().requests[0].arguments, (std::vector<std::uint8_t>{4, 0, 0, 0}));
    EXPECT_TRUE(world_.GameState().IsCleared());
    EXPECT_EQ(CSystemConfig::GetInstance().GetOptions().GetEndingByte(), 1);
    EXPECT_TRUE(record().IsUnlocked(9));
    EXPECT_NE(record().HasScenario(2), 0u);
  }
}

TEST_F(GameEndingTest, TheSpecialEndingNeedsItsHouseAndLordAndOneOfItsConditions) {
  struct Case {
    const char* what;
    std::int32_t house, lord;
    bool clearedBefore;
    std::int32_t innovation;
    std::int32_t movie;
  };
  // House 44 and lord 338 are both required, plus either a first clear or an innovation of 700.
  // When that fails, innovation chooses as usual: 699 gives movie 402 and 100 gives 403.
  const Case cases[] = {
      {"first clear", 44, 338, false, 100, 894},        {"innovation 700", 44, 338, true, 700, 894},
      {"cleared before, 699", 44, 338, true, 699, 402}, {"another house", 45, 338, false, 100, 403},
      {"another lord", 44, 339, false, 100, 403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NextGame();
    world_.MakeSeiryokuValid(player_, &world_.Bushou(c.lord));
    player_->SetHouseCode(c.house);
    player_->SetInnovation(c.innovation);
    // Has to follow NextGame, which sets this byte back to 0 and would turn every row into a first
    // clear.
    CSystemConfig::GetInstance().GetOptions().SetEndingByte(c.clearedBefore ? 1 : 0);
    RunGameEnding(player_);
    EXPECT_EQ(ui().movies, std::vector<std::int32_t>{c.movie});
    EXPECT_EQ(record().HasEnding(0), c.movie == 894);
  }
}

TEST_F(GameEndingTest, TheTutorialPlaysTheEndingButRecordsNothing) {
  world_.GameState().PlayMode = 1;
  // The same innovation as a row of the normal game, so the movie is again 402 and only the
  // recording differs.
  player_->SetInnovation(650);
  RunGameEnding(player_);
  EXPECT_EQ(ui().movies, std::vector<std::int32_t>{402});
  EXPECT_EQ(EndingMarks(), std::vector<bool>(5, false));
  EXPECT_FALSE(record().IsUnlocked(9));
  ASSERT_EQ(scenes().requests.size(), 1u);
  EXPECT_EQ(scenes().requests[0].type, 18);
}

TEST_F(GameEndingTest, AComputerWinnerEndsTheGameForThePlayer) {
  RunGameEnding(rival_);
  EXPECT_TRUE(ui().movies.empty());
  ASSERT_EQ(scenes().requests.size(), 1u);
  // The game over is pushed as scene 16, whereas a win by the player changes to scene 18.
  EXPECT_EQ(scenes().requests[0].kind, CRecordingSceneRequests::Kind::Push);
  EXPECT_EQ(scenes().requests[0].type, 16);
  EXPECT_FALSE(world_.GameState().IsCleared());
}

TEST_F(GameEndingTest, ASecondDecisionInTheSameGameDoesNothing) {
  RunGameEnding(player_);
  const std::size_t messages = ui().eventMessages.size();
  RunGameEnding(player_);
  // A rival's win would normally push scene 16, so a request count still at one shows that this
  // call was ignored too.
  RunGameEnding(rival_);
  EXPECT_EQ(ui().eventMessages.size(), messages);
  EXPECT_EQ(scenes().requests.size(), 1u);
}

}  // namespace
