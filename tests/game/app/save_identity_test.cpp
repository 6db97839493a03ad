// Save and load are an identity on the full-size world played headless in watch mode on the
// hard level with every system real: a save loaded into the world and saved again at once
// gives the same bytes (the header's save time and slot aside), at month starts, in the
// command phase after the computer turns, mid-month and right after month-turn steps 20 and
// 45; and a game loaded in place (the game's clock running on, as a player's would) at a
// month start or mid-month, also while the computer turns of a later month run, plays on to
// the uninterrupted game's save at every month start. Every load is also checked for the
// world's consistency and every reference of the world (fixtures/world/checks/reference_check.h),
// and so is every month-start turn of the soak; before every save of a round trip each unit's
// route must be as a load of the save reads it back.
//
// The default run round-trips at the starts of months 2 and 3 and continues games loaded at
// month 2 to month 4; the soaks (label soak) round-trip at every point of three game years
// and continue games loaded at months 2, 12, mid-13 (during the computer turns), 23 and 35 to
// the end of year 3 (HZ_SOAK_YEARS sets another count of years), and a game loaded at month
// 20 to month 21.
#include "fixtures/game/full_size_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "fixtures/world/checks/reference_check.h"
#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/checks/world_consistency.h"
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
  // A game loaded from the save would march on unlike this one otherwise.
  EXPECT_EQ(fixtures::FindRoutesUnlikeTheirSavedForm(), std::vector<std::string>{});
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

// A moment a game is loaded from: the save made at a month's start (or at day 15 hour 10 of
// the month), loaded while the computer turns of a later month are under way or not.
struct LoadMoment {
  std::int32_t month;
  bool midMonth;
  bool duringTurns;
};

std::string DescribeLoadMoment(const LoadMoment& moment) {
  return "loaded at month " + std::to_string(moment.month) +
         (moment.midMonth ? ", mid-month" : "") +
         (moment.duringTurns ? ", during the computer turns" : "");
}

void WriteSlotBytes(const fixtures::FullSizeGameHost& host, std::int32_t slot,
                    const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(host.SaveFolder() + "/" + host.SlotFileName(slot), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// One headless game whose clock is never reset, in watch mode: it plays uninterrupted to the
// start of the month after lastMonth, saving at each moment (given in the order of the game)
// and at every month start after the first moment; then each moment's save is loaded in
// place in turn (once the next computer turns are under way when the moment says so) and
// played on to the same month, and every month start's save must be the uninterrupted
// game's. The first month that differs is described part by part (the uninterrupted save
// loaded against the continued game).
void ExpectGamesLoadedInPlacePlayOnAsTheUninterruptedOne(std::span<const LoadMoment> moments,
                                                         std::int32_t lastMonth) {
  constexpr std::int32_t kFirstMomentSlot = 1;
  constexpr std::int32_t kMonthSlot = 8;
  constexpr std::int32_t kReferenceSlot = 9;
  fixtures::FullSizeGameHost host;
  ASSERT_TRUE(host.IsReady());
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  const CGameDate start = game.GetDate();
  fixtures::GamePointRunner runner(game);
  // The game's first command phase is the start of month 1.
  ASSERT_TRUE(runner.RunTo(GamePoint::kMonthStart)) << runner.GetError();
  const std::int32_t firstCompared = moments.front().month + 1;
  std::map<std::int32_t, std::vector<std::uint8_t>> uninterrupted;
  for (std::int32_t month = 2; month <= lastMonth + 1; ++month) {
    for (std::size_t i = 0; i < moments.size(); ++i) {
      if (!moments[i].midMonth || moments[i].month != month - 1) continue;
      ASSERT_TRUE(runner.RunUntil(GameMonth(start, month - 1, 15, 10))) << runner.GetError();
      ASSERT_TRUE(game.SaveSlot(kFirstMomentSlot + static_cast<std::int32_t>(i)))
          << game.GetError();
    }
    ASSERT_TRUE(runner.RunTo(GamePoint::kMonthStart)) << runner.GetError();
    ASSERT_EQ(game.GetDate().ToHours(), GameMonth(start, month).ToHours());
    for (std::size_t i = 0; i < moments.size(); ++i) {
      if (moments[i].midMonth || moments[i].month != month) continue;
      ASSERT_TRUE(game.SaveSlot(kFirstMomentSlot + static_cast<std::int32_t>(i)))
          << game.GetError();
    }
    if (month < firstCompared) continue;
    ASSERT_TRUE(game.SaveSlot(kMonthSlot)) << game.GetError();
    uninterrupted[month] = host.SaveBytes(host.SlotFileName(kMonthSlot));
    ASSERT_GT(uninterrupted[month].size(), 378u) << "no save of month " << month;
  }
  for (std::size_t i = 0; i < moments.size(); ++i) {
    const LoadMoment& moment = moments[i];
    SCOPED_TRACE(DescribeLoadMoment(moment));
    if (moment.duringTurns) {
      ASSERT_TRUE(runner.RunTo(GamePoint::kDuringComputerTurns)) << runner.GetError();
    }
    ASSERT_TRUE(game.StartFromSave(kFirstMomentSlot + static_cast<std::int32_t>(i)))
        << game.GetError();
    runner.Rebind();
    for (std::int32_t month = moment.month + 1; month <= lastMonth + 1; ++month) {
      ASSERT_TRUE(runner.RunTo(GamePoint::kMonthStart)) << runner.GetError();
      ASSERT_EQ(game.GetDate().ToHours(), GameMonth(start, month).ToHours());
      ASSERT_TRUE(game.SaveSlot(kMonthSlot)) << game.GetError();
      const std::vector<std::int64_t> differences = fixtures::SaveFileDifferences(
          uninterrupted[month], host.SaveBytes(host.SlotFileName(kMonthSlot)));
      if (differences.empty()) continue;
      const fixtures::WorldBodyImage continued = fixtures::CaptureWorldBody();
      WriteSlotBytes(host, kReferenceSlot, uninterrupted[month]);
      ASSERT_TRUE(game.StartFromSave(kReferenceSlot)) << game.GetError();
      std::string parts;
      for (const std::string& line :
           fixtures::DescribeBodyDifferences(fixtures::CaptureWorldBody(), continued))
        parts += "\n  " + line;
      ADD_FAILURE() << "the save of month " << month << " differs in " << differences.size()
                    << " bytes from the uninterrupted game's; the parts that differ:" << parts;
      runner.Rebind();
      break;
    }
  }
}

// The cheap cases: a game loaded at month 2's start, and one loaded (from day 15 of month 2)
// while the computer turns of month 4 run, both played on to month 4.
TEST(FullSizeSaveIdentityTest, GamesLoadedInPlaceAtMonthTwoAndDuringTheComputerTurnsPlayOn) {
  constexpr LoadMoment kMoments[] = {{2, false, false}, {2, true, true}};
  ExpectGamesLoadedInPlacePlayOnAsTheUninterruptedOne(kMoments, 3);
}

// A game loaded at month 20 once played on unlike the uninterrupted one: a unit removed with
// its clan's last base had left its march trail running, and the load took that trail for
// the next unit its commander led.
TEST(FullSizeSaveIdentitySoak, AGameLoadedAtMonthTwentyPlaysOnAsTheUninterruptedGame) {
  constexpr LoadMoment kMoments[] = {{20, false, false}};
  ExpectGamesLoadedInPlacePlayOnAsTheUninterruptedOne(kMoments, 21);
}

TEST(FullSizeSaveIdentitySoak, GamesLoadedInPlaceAtFiveMomentsPlayOnAsTheUninterruptedGame) {
  constexpr LoadMoment kMoments[] = {{2, false, false},
                                     {12, false, false},
                                     {13, true, true},
                                     {23, false, false},
                                     {35, false, false}};
  const std::int32_t lastMonth = 12 * SaveIdentityYears();
  std::vector<LoadMoment> moments;
  for (const LoadMoment& moment : kMoments)
    if (moment.month < lastMonth) moments.push_back(moment);
  ExpectGamesLoadedInPlacePlayOnAsTheUninterruptedOne(moments, lastMonth);
}

}  // namespace
