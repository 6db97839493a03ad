// The battle scene's states and outcome in the program's log, and the log's observer put over
// and taken off the one the scene had.
#include "game/battle/scene/kaisen_state_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/battle/kaisen_scene.h"
#include "lib/owinsys/system/process_log.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

class KaisenStateLogTest : public ::testing::Test {
 protected:
  // The lines earlier tests left pending go before the log is opened afresh.
  void SetUp() override {
    CProcessLog::Instance().Flush();
    CProcessLog::Instance().Open(LogPath());
  }
  void TearDown() override {
    RemoveKaisenStateLog();
    CKaisenScene::Get().SetStateObserver(nullptr);
    CProcessLog::Instance().Close();
  }
  std::string LogPath() const { return (dir_.Path() / "H07ERROR.TXT").string(); }
  std::string LogText() const {
    CProcessLog::Instance().Flush();
    std::ifstream in(LogPath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  owtest::TempDir dir_;
};

TEST(KaisenStateLogLines, NameTheStateAndTheOutcome) {
  EXPECT_EQ(KaisenStateLogLine(0), "field battle: state 0");
  EXPECT_EQ(KaisenStateLogLine(11), "field battle: state 11");
  struct Case {
    std::int32_t winnerSide;
    const char* line;
  };
  const Case cases[] = {
      {0, "field battle: outcome: side 0 wins"},
      {1, "field battle: outcome: side 1 wins"},
      {-1, "field battle: outcome: undecided"},
      {2, "field battle: outcome: undecided"},
  };
  for (const Case& c : cases) EXPECT_EQ(KaisenOutcomeLogLine(c.winnerSide), c.line) << c.line;
}

TEST_F(KaisenStateLogTest, EveryStateEnteredIsLoggedAndTheAftermathAddsTheOutcome) {
  std::vector<std::int32_t> told;
  CKaisenScene::Get().SetStateObserver([&told](std::int32_t state) { told.push_back(state); });
  InstallKaisenStateLog();
  InstallKaisenStateLog();  // a second install changes nothing
  ASSERT_TRUE(IsKaisenStateLogInstalled());

  // The scene tells its observer each state it enters; here the states of a whole battle.
  CKaisenScene::StateObserver installed = CKaisenScene::Get().SetStateObserver(nullptr);
  ASSERT_TRUE(installed);
  const std::vector<std::int32_t> states = {0, 1, 2, 3, 4, 11, 4, 5, 6, 7, 8, 9, 0};
  for (std::int32_t state : states) installed(state);
  CKaisenScene::Get().SetStateObserver(installed);

  std::string expected;
  for (std::int32_t state : states) {
    expected += KaisenStateLogLine(state) + "\n";
    // No battle was decided on the scene: the outcome is undecided.
    if (state == kKaisenAftermath) expected += KaisenOutcomeLogLine(-1) + "\n";
  }
  EXPECT_EQ(LogText(), expected);
  // The observer the scene had is still told every state.
  EXPECT_EQ(told, states);

  RemoveKaisenStateLog();
  EXPECT_FALSE(IsKaisenStateLogInstalled());
  told.clear();
  CKaisenScene::StateObserver restored = CKaisenScene::Get().SetStateObserver(nullptr);
  ASSERT_TRUE(restored);
  restored(4);
  EXPECT_EQ(told, std::vector<std::int32_t>{4});
  EXPECT_EQ(LogText(), expected);
}

}  // namespace
