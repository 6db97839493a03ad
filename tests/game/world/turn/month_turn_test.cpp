// The month-start turn's driver: which steps the date flags open, a step that waits or asks
// to end the frame, the turn's seed, the saved part with the resume at a saved step, the
// refused save with working entries, and the end of the turn at step 54.
#include "game/world/turn/month_turn.h"

#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/month_turn_services.h"
#include "game/world/turn/month_turn_steps.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

// What the recorded step table did and what its steps are told to do.
struct MonthStepScript {
  // Step numbers in call order, repeats included. A step that returns false is listed too, because
  // it records itself before its scripted outcome is looked up.
  std::vector<std::int32_t> ran;
  std::set<std::int32_t> waitOnce;   // return false the first time they run
  std::set<std::int32_t> stopAfter;  // set stopRequested and return true
};

// A recorded step is handed only the turn, so it finds the running test's script through this
// pointer. It is null outside SetUp and TearDown, and a recorded step run then would dereference
// null.
MonthStepScript* gMonthStepScript = nullptr;

// The template argument is how a step knows its own number; each table slot gets its own
// instantiation.
template <std::size_t N>
bool RecordedMonthStep(MonthTurn& turn) {
  MonthStepScript& script = *gMonthStepScript;
  const auto index = static_cast<std::int32_t>(N);
  script.ran.push_back(index);
  // erase returns 1 the first time and removes the entry, so the step waits once and passes when
  // it is run again. With waitOnce = {7}, the first call of step 7 returns false and the second
  // goes on.
  if (script.waitOnce.erase(index) != 0) return false;
  // Unlike a wait, the entry stays in the set and the step still returns true: it counts as done
  // and the turn only ends its frame.
  if (script.stopAfter.count(index) != 0) turn.stopRequested = 1;
  return true;
}

// The pack expands in ascending order, so slot n of the table holds RecordedMonthStep<n>.
template <std::size_t... I>
constexpr MonthTurn::StepTable MakeRecordedMonthSteps(std::index_sequence<I...>) {
  return {RecordedMonthStep<I>...};
}

// The sequence is as long as kStepCount, so the recorded table keeps the length of the real one.
constexpr MonthTurn::StepTable kRecordedMonthSteps =
    MakeRecordedMonthSteps(std::make_index_sequence<MonthTurn::kStepCount>{});

// Returns only the bytes written and hands back the result of Serialize in ok. Check ok first: a
// refused save leaves the position at 0 and so gives an empty vector.
std::vector<std::uint8_t> SaveMonthTurnPart(MonthTurn& turn, bool& ok) {
  std::vector<std::uint8_t> data(256);
  CArchive archive;
  archive.OpenFixedBuffer(data.data(), static_cast<std::int32_t>(data.size()), CArchive::kModeSave,
                          false);
  ok = turn.Serialize(archive);
  // Trimming to the archive's position lets callers compare size and content exactly; of the 256
  // bytes, 14 remain after a good save.
  data.resize(static_cast<std::size_t>(archive.GetPosition()));
  return data;
}

// The bytes are taken by value because the archive wants a writable buffer. It is opened at their
// exact size, so a short record runs out instead of reading padding.
bool LoadMonthTurnPart(MonthTurn& turn, std::vector<std::uint8_t> data) {
  CArchive archive;
  archive.OpenFixedBuffer(data.data(), static_cast<std::int32_t>(data.size()), CArchive::kModeLoad,
                          false);
  return turn.Serialize(archive);
}

// The recorders are global and outlive a test, so they are cleared both before and after each one.
// script_ needs no clearing at the start, since every test gets a new fixture object.
class MonthTurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gMonthStepScript = &script_;
    GetHeadlessMonthTurnServices().Clear();
    GetHeadlessSceneRequests().requests.clear();
    GetHeadlessPresentation().Clear();
    // On this date only the month-start flag is set; the saved bytes checked further down show the
    // other flags as 0.
    Today(1560, 4, 1);
  }
  void TearDown() override {
    gMonthStepScript = nullptr;
    GetHeadlessMonthTurnServices().Clear();
    GetHeadlessSceneRequests().requests.clear();
    GetHeadlessPresentation().Clear();
  }

  // Call this before building a turn: the turn takes its flags from the date when it is
  // constructed or reset, not while it runs.
  void Today(std::int32_t year, std::int32_t month, std::int32_t day) {
    CGameDate today;
    today.Set(year, month, day, 0);
    world_.StartGame(today);
  }
  bool Ran(std::int32_t step) const {
    return std::find(script_.ran.begin(), script_.ran.end(), step) != script_.ran.end();
  }
  // Counts the pop requests alone, so scene requests of another kind do not disturb the result.
  std::int32_t Pops() const {
    const auto& requests = GetHeadlessSceneRequests().requests;
    return static_cast<std::int32_t>(
        std::count_if(requests.begin(), requests.end(),
                      [](const auto& r) { return r.kind == CRecordingSceneRequests::Kind::Pop; }));
  }

  fixtures::TestWorld world_;
  MonthStepScript script_;
};

TEST_F(MonthTurnTest, DateFlagsOpenTheirSteps) {
  struct Case {
    std::int32_t month, day, elapsedMonths;
    // Both lists are partial: a step named in neither is not checked for that date.
    std::vector<std::int32_t> run, skipped;
  };
  // Neighbouring rows separate the conditions. From 1 to 2 March steps 3 and 5 drop out while 1
  // and 6 stay, and from 1 January to 1 February steps 0, 17, 38 and 42 drop out while 9 and 53
  // stay.
  const Case cases[] = {
      {1, 1, 5, {0, 17, 38, 42, 9, 53}, {1, 3, 5, 14}},
      {2, 1, 5, {9, 53}, {0, 17, 38, 42, 1, 3, 5, 14}},
      {3, 1, 5, {1, 3, 5, 6}, {0, 14}},
      {3, 2, 5, {1, 6}, {3, 5}},
      {9, 1, 5, {1, 14}, {0, 3, 5}},
      {9, 10, 20, {1, 14}, {3}},
      {6, 1, 20, {1}, {14}},
      {12, 4, 20, {1, 4}, {0, 14}},
  };
  for (const Case& c : cases) {
    Today(1560, c.month, c.day);
    world_.GameState().ElapsedMonths = c.elapsedMonths;
    script_.ran.clear();
    // Each row needs a new turn, built after the date and the elapsed months are in place.
    MonthTurn turn(kRecordedMonthSteps);
    turn.Run();
    for (std::int32_t step : c.run)
      EXPECT_TRUE(Ran(step)) << c.month << "/" << c.day << " " << step;
    for (std::int32_t step : c.skipped) {
      EXPECT_FALSE(Ran(step)) << c.month << "/" << c.day << " " << step;
    }
    // Skipped steps still advance the counter, so the turn reaches the end whatever the date
    // closed.
    EXPECT_EQ(turn.step, MonthTurn::kStepCount);
  }
}

TEST_F(MonthTurnTest, LaterInTheMonthOnlyTheUngatedStepsRun) {
  Today(1560, 3, 11);
  MonthTurn turn(kRecordedMonthSteps);
  turn.Run();
  // The whole list is compared, so one extra step, a repeat or another order fails here.
  EXPECT_EQ(script_.ran, (std::vector<std::int32_t>{2, 53}));
}

TEST_F(MonthTurnTest, FlagsFollowTheDate) {
  Today(1561, 9, 1);
  // 13 and 12 are the two sides of the limit: on the same 1 September, 13 elapsed months set the
  // two autumn bytes, and 12 clear the one checked again below.
  world_.GameState().ElapsedMonths = 13;
  MonthTurn autumn(kRecordedMonthSteps);
  EXPECT_EQ(autumn.isAutumnStart, 1);
  EXPECT_EQ(autumn.autumnAfterFirstYear[0], 1);
  EXPECT_EQ(autumn.autumnAfterFirstYear[1], 1);
  EXPECT_EQ(autumn.isWinterFirst, 0);

  world_.GameState().ElapsedMonths = 12;
  // Without the reset the turn would keep the flags worked out from 13 months.
  autumn.Reset();
  EXPECT_EQ(autumn.autumnAfterFirstYear[0], 0);

  Today(1561, 2, 1);
  MonthTurn winter(kRecordedMonthSteps);
  EXPECT_EQ(winter.isWinterFirst, 1);
  EXPECT_EQ(winter.isSeasonStart, 0);
  EXPECT_EQ(winter.isNewYear, 0);
}

TEST_F(MonthTurnTest, AWaitingStepRunsAgainNextFrameWithoutEarlierSteps) {
  script_.waitOnce = {7};
  MonthTurn turn(kRecordedMonthSteps);
  turn.Run();
  ASSERT_FALSE(script_.ran.empty());
  EXPECT_EQ(script_.ran.back(), 7);
  // A step that returned false is not done, so the counter stays on it and the next Run enters
  // there.
  EXPECT_EQ(turn.step, 7);

  script_.ran.clear();
  turn.Run();
  ASSERT_FALSE(script_.ran.empty());
  EXPECT_EQ(script_.ran.front(), 7);
  // Once it passes, step 7 is not run a second time in the same frame; the minimum below shows
  // that no earlier step is repeated.
  EXPECT_EQ(std::count(script_.ran.begin(), script_.ran.end(), 7), 1);
  EXPECT_EQ(*std::min_element(script_.ran.begin(), script_.ran.end()), 7);
  EXPECT_EQ(turn.step, MonthTurn::kStepCount);
}

TEST_F(MonthTurnTest, AStopRequestEndsTheFrameAfterItsStep) {
  // Two neighbouring steps ask to stop, so the second frame must consist of step 6 alone.
  script_.stopAfter = {5, 6};
  Today(1560, 3, 1);
  MonthTurn turn(kRecordedMonthSteps);
  turn.Run();
  EXPECT_EQ(script_.ran.back(), 5);
  // The counter has moved past step 5, whereas a waiting step would have kept it at 5.
  EXPECT_EQ(turn.step, 6);
  // Run clears the request before it returns; left set, it would carry over into the next frame.
  EXPECT_EQ(turn.stopRequested, 0);

  script_.ran.clear();
  turn.Run();
  EXPECT_EQ(script_.ran, (std::vector<std::int32_t>{6}));

  script_.ran.clear();
  turn.Run();
  EXPECT_EQ(script_.ran.front(), 7);
  EXPECT_EQ(turn.step, MonthTurn::kStepCount);
}

TEST_F(MonthTurnTest, EveryStepIsEnabled) {
  for (std::int32_t step = 0; step < MonthTurn::kStepCount; ++step) {
    EXPECT_TRUE(IsMonthTurnStepEnabled(step)) << step;
  }
}

TEST_F(MonthTurnTest, TheTurnSeedsFromTheDateAndPutsTheSeedBack) {
  world_.GameState().SetGameRandomKey(777);
  // The turn's seed is the game's random key plus the day number of the date, added as unsigned
  // values so that a large sum wraps.
  const std::uint32_t seedInTurn =
      777u + static_cast<std::uint32_t>(world_.GameState().GetCurrentDate().ToDays());
  MonthTurn probe(kRecordedMonthSteps);
  SetRandomSeed(99u);
  // The step keeps the generator's current seed, 99, in savedSeed before it sets the turn's own.
  ASSERT_TRUE(MonthStepSeedRandom(probe));
  EXPECT_EQ(probe.savedSeed, 99);
  EXPECT_EQ(GetRandomSeed(), seedInTurn);
  probe.savedSeed = 0;  // nothing to restore: the seed stays

  SetRandomSeed(123456u);
  {
    // Built without a table, this turn runs the game's own steps; the recorded ones never touch
    // the generator.
    MonthTurn turn;
    turn.Run();
    EXPECT_EQ(turn.step, MonthTurn::kStepCount);
    EXPECT_EQ(turn.savedSeed, 123456);
  }
  // Read after the block has closed, when the turn is already destroyed. savedSeed still held
  // 123456 after Run, so reaching the end does not clear it.
  EXPECT_EQ(GetRandomSeed(), 123456u);
}

TEST_F(MonthTurnTest, SavedPartIsFourteenBytesAndTheTurnResumesAtItsStep) {
  script_.stopAfter = {20};
  MonthTurn turn(kRecordedMonthSteps);
  turn.Run();
  ASSERT_EQ(turn.step, 21);

  bool ok = false;
  const std::vector<std::uint8_t> bytes = SaveMonthTurnPart(turn, ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(bytes.size(), MonthTurn::kSavedSize);
  // step 21, then month start, season start, new year, autumn start, the two autumn
  // bytes, winter first, the reserved byte, March first, stop request.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{21, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  Today(1560, 5, 20);  // the reloaded turn takes the saved flags, not today's
  // A date this late opens few steps, as the 11 March test shows, so the long list expected below
  // can come only from the loaded flags.
  MonthTurn resumed(kRecordedMonthSteps);
  ASSERT_TRUE(LoadMonthTurnPart(resumed, bytes));
  EXPECT_EQ(resumed.step, 21);
  EXPECT_EQ(resumed.isMonthStart, 1);
  script_.ran.clear();
  resumed.Run();
  // 21..53 but the new-year steps 38 and 42.
  std::vector<std::int32_t> expected;
  for (std::int32_t step = 21; step < MonthTurn::kStepCount; ++step) {
    if (step != 38 && step != 42) expected.push_back(step);
  }
  EXPECT_EQ(script_.ran, expected);
}

TEST_F(MonthTurnTest, TheFlagsTravelInTheirSavedOrder) {
  MonthTurn turn(kRecordedMonthSteps);
  // Every field gets its own value, so two swapped fields would show. The step is written low byte
  // first as 4, 3, 2, 1; saving accepts it although it lies far outside the table, as only a load
  // checks the range. The value 12 is left out for the reserved byte, which is saved as 0.
  turn.step = 0x01020304;
  turn.isMonthStart = 5;
  turn.isSeasonStart = 6;
  turn.isNewYear = 7;
  turn.isAutumnStart = 8;
  turn.autumnAfterFirstYear[0] = 9;
  turn.autumnAfterFirstYear[1] = 10;
  turn.isWinterFirst = 11;
  turn.isMarchFirst = 13;
  turn.stopRequested = 14;
  bool ok = false;
  const std::vector<std::uint8_t> bytes = SaveMonthTurnPart(turn, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{4, 3, 2, 1, 5, 6, 7, 8, 9, 10, 11, 0, 13, 14}));
}

TEST_F(MonthTurnTest, ALoadRefusesAStepOutsideTheTableAndAShortRecord) {
  // One past the accepted end, then a step that reads as -1, then a record that breaks off among
  // the flags after 7 of 14 bytes.
  const std::vector<std::vector<std::uint8_t>> bad = {
      {55, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {3, 0, 0, 0, 1, 0, 0},
  };
  for (const auto& bytes : bad) {
    MonthTurn turn(kRecordedMonthSteps);
    EXPECT_FALSE(LoadMonthTurnPart(turn, bytes));
    // Even after a refused load the counter lies within 0 to 54.
    EXPECT_GE(turn.step, 0);
    EXPECT_LE(turn.step, MonthTurn::kStepCount);
  }
  MonthTurn ended(kRecordedMonthSteps);
  // 54 is no step of the table but the mark of a finished turn, so it must load.
  EXPECT_TRUE(LoadMonthTurnPart(ended, {54, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ended.step, 54);
}

TEST_F(MonthTurnTest, ASaveWithWorkingEntriesIsRefused) {
  CSeiryoku& clan = world_.Seiryoku(3);
  CBushou& officer = world_.Bushou(10);
  // Fills exactly one list per round, which shows that each of the four is enough to refuse the
  // save.
  const auto fill = [&](MonthTurn& turn, std::int32_t which) {
    if (which == 0) turn.comeOfAge.push_back(&officer);
    if (which == 1) turn.newMaidens.push_back(&officer);
    if (which == 2) turn.firearmClans.push_back(&clan);
    if (which == 3) turn.christianClans.push_back(&clan);
  };
  for (std::int32_t which = 0; which < 4; ++which) {
    MonthTurn turn(kRecordedMonthSteps);
    fill(turn, which);
    // The archive is opened here rather than through the helper because its error count and
    // position are checked afterwards.
    std::vector<std::uint8_t> data(256);
    CArchive archive;
    archive.OpenFixedBuffer(data.data(), static_cast<std::int32_t>(data.size()),
                            CArchive::kModeSave, false);
    EXPECT_FALSE(turn.Serialize(archive)) << which;
    EXPECT_GT(archive.GetErrorCount(), 0) << which;
    // Nothing was written, so the refusal comes before the first byte and leaves no partial
    // record.
    EXPECT_EQ(archive.GetPosition(), 0) << which;
    turn.Reset();
    EXPECT_FALSE(turn.HasWorkingEntries());
  }
}

TEST_F(MonthTurnTest, TheLastStepPopsOnceAndLeavesTheTableExhausted) {
  // Set beforehand so that the check after the run can see the turn clear it.
  world_.GameState().SetJustLoaded(true);
  MonthTurn turn;
  turn.Run();
  EXPECT_EQ(turn.step, MonthTurn::kStepCount);
  EXPECT_EQ(Pops(), 1);
  EXPECT_FALSE(world_.GameState().IsJustLoaded());
  CRecordingMonthTurnServices& services = GetHeadlessMonthTurnServices();
  EXPECT_EQ(services.Count("display mode 0"), 1);

  // Frames before the pop takes effect run nothing.
  const std::size_t calls = services.calls.size();
  turn.Run();
  turn.Run();
  EXPECT_EQ(Pops(), 1);
  EXPECT_EQ(services.calls.size(), calls);

  // Nor does a turn reloaded from a save taken then.
  bool ok = false;
  const std::vector<std::uint8_t> bytes = SaveMonthTurnPart(turn, ok);
  ASSERT_TRUE(ok);
  // The first turn ran the real steps, so script_.ran is still empty and a single step run by the
  // reloaded turn would show.
  MonthTurn reloaded(kRecordedMonthSteps);
  ASSERT_TRUE(LoadMonthTurnPart(reloaded, bytes));
  reloaded.Run();
  EXPECT_TRUE(script_.ran.empty());
  EXPECT_EQ(Pops(), 1);
}

// The month's step 4 clears the monthly entrusted flags of the investigation and the patrol,
// so that the player's lord corps may entrust each once a month.
TEST_F(MonthTurnTest, TheMonthStartClearsTheMonthlyEntrustedFlags) {
  CGameState& state = world_.GameState();
  state.SetTeisatsuEntrusted(true);
  state.SetJunsatsuEntrusted(true);
  MonthTurn turn(kRecordedMonthSteps);
  // The step is called directly; the recorded table of this turn would only note its number.
  ASSERT_TRUE(MonthStepLogMonth(turn));
  EXPECT_FALSE(state.IsTeisatsuEntrusted());
  EXPECT_FALSE(state.IsJunsatsuEntrusted());
}

}  // namespace
