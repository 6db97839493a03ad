// Save and load are an identity on the full-size world played headless in watch mode on the
// hard level with every system real: a save loaded into the world and saved again at once
// gives the same bytes (the header's save time and slot aside), at month starts, in the
// command phase after the computer turns, mid-month and right after month-turn steps 20 and
// 45; and a game loaded at a month start or mid-month plays on to the same end save as the
// uninterrupted game. Every load is also checked for the world's consistency and every
// reference of the world (fixtures/world/reference_check.h), and so is every month-start
// turn of the soak.
//
// The default run round-trips at the starts of months 2 and 3; the soaks (label soak) round-
// trip at every point of three game years and continue games loaded at months 2, 12, mid-13,
// 23 and 35 to the end of year 3 (HZ_SOAK_YEARS sets another count of years).
#include "fixtures/game/full_size_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/world/reference_check.h"
#include "fixtures/world/save_anatomy.h"
#include "fixtures/world/world_consistency.h"
#include "game/headless_game.h"
#include "game/world/turn/game_date.h"

namespace {

using fixtures::GamePoint;

constexpr std::int32_t kSaveIdentitySlot = 1;
constexpr std::int32_t kSaveIdentityAgainSlot = 2;

// Saves into slot 1, loads it, saves into slot 2: the files must agree. A difference is
// described part by part (the world as played against the world as loaded).
void ExpectTheRoundTripIsAnIdentity(fixtures::FullSizeGameHost& host, CHeadlessGame& game,
                                    fixtures::GamePointRunner& runner, const std::string& where) {
  SCOPED_TRACE(where);
  const fixtures::WorldBodyImage played = fixtures::CaptureWorldBody();
  ASSERT_TRUE(game.SaveSlot(kSaveIdentitySlot)) << game.GetError();
  ASSERT_TRUE(game.StartFromSave(kSaveIdentitySlot)) << game.GetError();
  runner.Rebind();
  EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "") << "after the load";
  EXPECT_EQ(fixtures::FindBrokenReferences(), std::vector<std::string>{}) << "after the load";
  ASSERT_TRUE(game.SaveSlot(kSaveIdentityAgainSlot)) << game.GetError();
  const std::vector<std::uint8_t> saved = host.SaveBytes(host.SlotFileName(kSaveIdentitySlot));
  ASSERT_GT(saved.size(), 378u) << "no save in slot 1";
  const std::vector<std::int64_t> differences = fixtures::SaveFileDifferences(
      saved, host.SaveBytes(host.SlotFileName(kSaveIdentityAgainSlot)));
  if (differences.empty()) return;
  std::string parts;
  for (const std::string& line :
       fixtures::DescribeBodyDifferences(played, fixtures::CaptureWorldBody()))
    parts += "\n  " + line;
  ADD_FAILURE() << differences.size() << " bytes differ; the parts that changed:" << parts;
}

std::int32_t SaveIdentityYears() {
  const char* years = std::getenv("HZ_SOAK_YEARS");
  const std::int32_t n = years != nullptr ? std::atoi(years) : 0;
  return n > 0 ? n : 3;
}

// The date of a month of the game (1 is its first) at a day and hour.
CGameDate GameMonth(const CGameDate& start, std::int32_t month, std::int32_t day = 1,
                    std::int32_t hour = 0) {
  CGameDate date;
  start.AddHoursTo(
      date, (month - 1) * CGameDate::kHoursPerMonth + (day - 1) * CGameDate::kHoursPerDay + hour);
  return date;
}

// Every reference is sound at the start, after each month-start turn and after each load.
void ExpectNoBrokenReference(const std::string& where) {
  const std::vector<fixtures::CheckedReference> checked = fixtures::CheckReferences();
  EXPECT_EQ(fixtures::FindBrokenReferences(checked), std::vector<std::string>{}) << where;
  std::printf("%s: %s\n", where.c_str(), fixtures::CountReferences(checked).ToString().c_str());
}

TEST(FullSizeSaveIdentityTest, SavesLoadedAtTheStartsOfMonthsTwoAndThreeSaveAgainAlike) {
  fixtures::FullSizeGameHost host;
  ASSERT_TRUE(host.IsReady());
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  ExpectNoBrokenReference("at the start");
  fixtures::GamePointRunner runner(game);
  ASSERT_TRUE(runner.RunTo(GamePoint::kMonthStart)) << runner.GetError();
  for (std::int32_t month = 2; month <= 3; ++month) {
    ASSERT_TRUE(runner.RunTo(GamePoint::kMonthStart)) << runner.GetError();
    ExpectNoBrokenReference("after the month-start turn of month " + std::to_string(month));
    ASSERT_NO_FATAL_FAILURE(
        ExpectTheRoundTripIsAnIdentity(host, game, runner, "month " + std::to_string(month)));
  }
}

TEST(FullSizeSaveIdentitySoak, SavesRoundTripAtEveryPointOfThreeYears) {
  fixtures::FullSizeGameHost host;
  ASSERT_TRUE(host.IsReady());
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  const CGameDate start = game.GetDate();
  fixtures::GamePointRunner runner(game);
  // A month's points in the order the month cycle reaches them; the game starts in the
  // command phase, after the month-start turn.
  constexpr GamePoint kMonthPoints[] = {GamePoint::kAfterMonthStep20, GamePoint::kAfterMonthStep45,
                                        GamePoint::kMonthStart, GamePoint::kAfterComputerTurns,
                                        GamePoint::kMidMonth};
  const std::int32_t months = 12 * SaveIdentityYears();
  for (std::int32_t month = 1; month <= months; ++month) {
    SCOPED_TRACE("month " + std::to_string(month));
    for (const GamePoint point : kMonthPoints) {
      // A loaded month-start turn runs the game's own steps, without the hold: a month holds
      // after step 20 or after step 45, in turn. The first month starts after its turn.
      const bool turnPoint =
          point == GamePoint::kAfterMonthStep20 || point == GamePoint::kAfterMonthStep45;
      if (turnPoint && (month == 1 || (point == GamePoint::kAfterMonthStep20) != (month % 2 == 0)))
        continue;
      ASSERT_TRUE(runner.RunTo(point)) << runner.GetError();
      const CGameDate now = game.GetDate();
      if (point == GamePoint::kMonthStart) {
        EXPECT_EQ(fixtures::FindBrokenReferences(), std::vector<std::string>{})
            << "after the month-start turn of " << now.Format();
      }
      ASSERT_NO_FATAL_FAILURE(ExpectTheRoundTripIsAnIdentity(
          host, game, runner, std::string(fixtures::GamePointName(point)) + " of " + now.Format()));
    }
    ASSERT_EQ(game.GetDate().ToHours(), GameMonth(start, month, 15, 10).ToHours());
  }
}

// Where a loaded game starts: a month start, or day 15 hour 10 of the month.
struct ContinuationRow {
  std::int32_t month;
  bool midMonth;
};
constexpr ContinuationRow kContinuationRows[] = {
    {2, false}, {12, false}, {13, true}, {23, false}, {35, false}};

TEST(FullSizeSaveIdentitySoak, GamesLoadedAtFiveMomentsEndAsTheUninterruptedGame) {
  fixtures::FullSizeGameHost host;
  ASSERT_TRUE(host.IsReady());
  const std::int32_t lastMonth = 12 * SaveIdentityYears();
  constexpr std::int32_t kEndSlot = 8;
  constexpr std::int32_t kContinuedSlot = 9;
  fixtures::WorldBodyImage uninterrupted;
  CGameDate start;
  {
    // The uninterrupted game, saving at each moment (a save leaves the game as it is).
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    start = game.GetDate();
    fixtures::GamePointRunner runner(game);
    std::int32_t slot = 1;
    for (const ContinuationRow& row : kContinuationRows) {
      if (row.month > lastMonth) break;
      if (row.midMonth) {
        ASSERT_TRUE(runner.RunUntil(GameMonth(start, row.month, 15, 10))) << runner.GetError();
      } else {
        while (game.GetDate() < GameMonth(start, row.month))
          ASSERT_TRUE(runner.RunTo(GamePoint::kMonthStart)) << runner.GetError();
      }
      ASSERT_TRUE(game.SaveSlot(slot++)) << game.GetError();
    }
    while (game.GetDate() < GameMonth(start, lastMonth + 1))
      ASSERT_TRUE(runner.RunTo(GamePoint::kMonthStart)) << runner.GetError();
    ASSERT_TRUE(game.SaveSlot(kEndSlot)) << game.GetError();
    uninterrupted = fixtures::CaptureWorldBody();
  }
  const std::vector<std::uint8_t> end = host.SaveBytes(host.SlotFileName(kEndSlot));
  ASSERT_GT(end.size(), 378u) << "no end save";
  std::int32_t slot = 1;
  for (const ContinuationRow& row : kContinuationRows) {
    if (row.month > lastMonth) break;
    SCOPED_TRACE("loaded at month " + std::to_string(row.month) +
                 (row.midMonth ? ", mid-month" : ""));
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromSave(slot++)) << game.GetError();
    fixtures::GamePointRunner runner(game);
    runner.Rebind();
    while (game.GetDate() < GameMonth(start, lastMonth + 1))
      ASSERT_TRUE(runner.RunTo(GamePoint::kMonthStart)) << runner.GetError();
    ASSERT_TRUE(game.SaveSlot(kContinuedSlot)) << game.GetError();
    const std::vector<std::int64_t> differences =
        fixtures::SaveFileDifferences(end, host.SaveBytes(host.SlotFileName(kContinuedSlot)));
    if (differences.empty()) continue;
    std::string parts;
    for (const std::string& line :
         fixtures::DescribeBodyDifferences(uninterrupted, fixtures::CaptureWorldBody()))
      parts += "\n  " + line;
    ADD_FAILURE() << differences.size() << " bytes of the end save differ:" << parts;
  }
}

}  // namespace
