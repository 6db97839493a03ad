// The field-battle, time and record predicates as tables over their inputs.
#include "game/world/turn/turn_predicates.h"

#include "fixtures/world/test_world.h"
#include "game/command/order_frame.h"
#include "game/save/archive.h"
#include "game/save/system_config.h"
#include "game/world/corps/gundan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the predicates that decide whether strategy time runs, whether records may change and
// where a report goes, mostly by putting global state into each row's condition and comparing the
// answers. Battle rows go through the CKaisenScene singleton, record rows through the game state
// of a TestWorld, and report rows through the scene-type function given to SetSceneTypeSource, for
// which the two functions here supply a command-phase and a time-phase answer. The singleton and
// the function pointer outlive a single test, so the fixture puts both back when it is destroyed.
std::int32_t PredicateTestCommandPhase() { return kCommandPhaseScene; }
std::int32_t PredicateTestTimePhase() { return 10; }

class TurnPredicatesTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT leaves a test early. The state table ends on state 11, which counts
  // as active, so without this reset the request test's expectation of no battle would fail.
  ~TurnPredicatesTest() override {
    CKaisenScene::Get().SetState(0);
    CKaisenScene::Get().SetRequestFlag(0);
    SetSceneTypeSource(nullptr);
  }
};

TEST_F(TurnPredicatesTest, FieldBattleStatesDecideWhetherTimeRuns) {
  struct KaisenCase {
    std::int32_t state;
    bool active;
    bool running;
    bool timeRuns;
  };
  // The three answers narrow differently: states 1 to 11 are all active, only 3 to 6, 10 and 11
  // are running, and time runs only in 0 and 4. State 4 is therefore the one battle state that
  // lets time pass.
  const KaisenCase cases[] = {
      {0, false, false, true}, {1, true, false, false}, {2, true, false, false},
      {3, true, true, false},  {4, true, true, true},   {5, true, true, false},
      {6, true, true, false},  {7, true, false, false}, {8, true, false, false},
      {9, true, false, false}, {10, true, true, false}, {11, true, true, false},
  };
  for (const KaisenCase& c : cases) {
    CKaisenScene::Get().SetState(c.state);
    EXPECT_EQ(IsKaisenActive(), c.active) << c.state;
    EXPECT_EQ(IsKaisenRunning(), c.running) << c.state;
    EXPECT_EQ(IsStrategyTimeRunning(), c.timeRuns) << c.state;
    EXPECT_EQ(CKaisenScene::IsTimeRunningState(CKaisenScene::Get()), c.timeRuns) << c.state;
  }
}

TEST_F(TurnPredicatesTest, TheRequestFlagIsReportedAsItStands) {
  EXPECT_EQ(IsKaisenRequested(), 0u);
  CKaisenScene::Get().SetRequestFlag(1);
  EXPECT_EQ(IsKaisenRequested(), 1u);
  EXPECT_FALSE(IsKaisenActive()) << "a request alone is no battle";
}

TEST_F(TurnPredicatesTest, RecordsMayChangeOnlyWithEveryGateOpen) {
  // The world is local to the test and not a fixture member, because the last record test needs
  // the predicates to run with no game at all.
  fixtures::TestWorld world;
  CGameState& state = world.GameState();
  struct GateCase {
    const char* what;
    bool blocked;
    std::int32_t playMode;
    std::int32_t editedStart;
    std::int32_t inGameEdit;
    bool allowed;
  };
  // Each blocking row differs from "all clear" in one input, so a failure names its gate. Play
  // mode 5 passes while 1 blocks, so that gate is not a plain non-zero test; the edit word blocks
  // at 2 as well as at 1.
  const GateCase cases[] = {
      {"all clear", false, 0, 0, 0, true},
      {"a scenario play mode", false, 5, 0, 0, true},
      {"tutorial", false, 1, 0, 0, false},
      {"handed over", true, 0, 0, 0, false},
      {"edited-data start", false, 0, 1, 0, false},
      {"edited in play", false, 0, 0, 1, false},
      {"any non-zero edit word", false, 0, 0, 2, false},
  };
  for (const GateCase& c : cases) {
    // All four inputs are written for every row, since a gate left closed by the row before would
    // hide whether this row's own gate works.
    state.SetRecordBlocked(c.blocked);
    state.PlayMode = c.playMode;
    state.SetEditedDataStartFlag(c.editedStart);
    state.SetInGameEditFlag(c.inGameEdit);
    EXPECT_EQ(CanUpdateRecords(), c.allowed) << c.what;
    EXPECT_EQ(IsRecordBlocked(), c.blocked) << c.what;
    // The edit word comes back as stored: 2 is reported as 2, not as true.
    EXPECT_EQ(IsInGameEdited(), c.inGameEdit) << c.what;
  }
}

TEST_F(TurnPredicatesTest, BlockedRecordsKeepTheAchievementsAsTheyAre) {
  fixtures::TestWorld world;
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  // The achievements belong to the CSystemConfig singleton and not to the test's world, so entry
  // 12 is locked before the test and again at its end.
  record.Unlock(12, false);
  world.GameState().PlayMode = 1;
  record.Unlock(12);
  EXPECT_FALSE(record.IsUnlocked(12)) << "the tutorial records nothing";
  world.GameState().PlayMode = 0;
  record.Unlock(12);
  EXPECT_TRUE(record.IsUnlocked(12));
  record.Unlock(12, false);
}

TEST_F(TurnPredicatesTest, TheRecordGatesTravelWithTheSave) {
  fixtures::TestWorld world;
  CGameState& state = world.GameState();
  state.SetRecordBlocked(true);
  state.SetHandedOver(true);
  state.SetInGameEditFlag(1);
  state.SetEditedDataStartFlag(1);
  state.SetCastleLessStartFlag(1);
  std::vector<std::uint8_t> bytes(64 * 1024);
  CArchive out;
  out.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()), CArchive::kModeSave,
                      false);
  out.SetVersion(static_cast<std::int32_t>(GameStateVersion::Current));
  ASSERT_TRUE(state.Serialize(out));

  // Resetting first, and checking that the records are open again, proves that the values read
  // below come from the archive and not from the setters above.
  state.Reset();
  EXPECT_TRUE(CanUpdateRecords());
  CArchive in;
  // The load is limited to the bytes actually written, and both archives carry the same version so
  // that they agree on the layout.
  in.OpenFixedBuffer(bytes.data(), out.GetPosition(), CArchive::kModeLoad, false);
  in.SetVersion(static_cast<std::int32_t>(GameStateVersion::Current));
  ASSERT_TRUE(state.Serialize(in));
  EXPECT_TRUE(IsRecordBlocked());
  EXPECT_TRUE(state.IsHandedOver());
  EXPECT_EQ(IsInGameEdited(), 1);
  EXPECT_EQ(state.GetEditedDataStartFlag(), 1);
  EXPECT_EQ(state.GetCastleLessStartFlag(), 1);
  EXPECT_FALSE(CanUpdateRecords());
}

TEST_F(TurnPredicatesTest, WithoutAGameNothingBlocksTheRecords) {
  // No TestWorld is alive here, so every predicate has to answer without a game state: updates
  // allowed, nothing blocked, nothing edited, nothing pending.
  EXPECT_TRUE(CanUpdateRecords());
  EXPECT_FALSE(IsRecordBlocked());
  EXPECT_EQ(IsInGameEdited(), 0);
  EXPECT_EQ(CountPendingRefresh(), 0);
}

TEST_F(TurnPredicatesTest, ReportsOfThePlayersOwnCommandsShowAtOnceInTheCommandPhase) {
  fixtures::TestWorld world;
  CSeiryoku& player = world.Seiryoku(1);
  CSeiryoku& computer = world.Seiryoku(2);
  world.MakeSeiryokuValid(&player);
  world.MakeSeiryokuValid(&computer);
  player.SetPlayer(true);
  CGundan* lordCorps = world.CorpsOf(&player);
  player.AddGundan(lordCorps, false);
  CGundan* computerCorps = world.CorpsOf(&computer);
  computer.AddGundan(computerCorps, false);
  // These guards keep the table honest: if the setup did not yield a real lord corps and a valid
  // computer corps, the rows would test something else.
  ASSERT_TRUE(lordCorps->IsPlayerLordCorps());
  ASSERT_TRUE(IsValidRecord(computerCorps));

  struct ReportCase {
    const char* what;
    const CGundan* corps;
    bool commandPhase;
    bool toLog;
  };
  // A true result means the report goes to the log. Only the command phase turns it false, and
  // then only for no corps or the player's lord corps; a computer corps is logged in both phases.
  const ReportCase cases[] = {
      {"no corps, time phase", nullptr, false, true},
      {"no corps, command phase", nullptr, true, false},
      {"player's lord corps, time phase", lordCorps, false, true},
      {"player's lord corps, command phase", lordCorps, true, false},
      {"computer corps, time phase", computerCorps, false, true},
      {"computer corps, command phase", computerCorps, true, true},
  };
  for (const ReportCase& c : cases) {
    SetSceneTypeSource(c.commandPhase ? &PredicateTestCommandPhase : &PredicateTestTimePhase);
    EXPECT_EQ(IsReportShown(c.corps), c.toLog) << c.what;
  }
  SetSceneTypeSource(nullptr);
  EXPECT_TRUE(IsReportShown(nullptr)) << "no scene at all: to the log";
}

}  // namespace
