// The region weather: the table by season and region, the keyed draws, the saturating
// rain and snow counts and the spring reset.
#include "game/world/turn/weather.h"

#include "fixtures/world/test_world.h"
#include "game/world/bases/chihou.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Tests the weather in two layers: first the pure table that turns a season, a region and a draw
// into a state, then the monthly update that stores states and counts in the twelve regions. The
// update tests hold no fixed random results; ExpectedState repeats the keyed draw and sends it
// through the table, so the prediction and UpdateWeather must use the same key. State 2 adds to a
// region's rain count and state 3 to its snow count.
TEST(WeatherTable, DrawsPickTheFirstStateWhoseSumExceedsThem) {
  struct DrawCase {
    std::int32_t season, region, draw, state;
  };
  // In season 0, region 0 changes state at 50 and 80, so 49 gives 0, 50 and 79 give 1, and 80
  // gives 2. Seasons -1 and 4 and region 12 lie outside the table and give -1.
  const DrawCase cases[] = {
      {0, 0, 0, 0},   {0, 0, 49, 0}, {0, 0, 50, 1},  {0, 0, 79, 1},  {0, 0, 80, 2}, {0, 11, 99, 2},
      {1, 0, 40, 1},  {1, 3, 59, 1}, {1, 3, 60, 2},  {2, 5, 69, 1},  {2, 6, 69, 1}, {2, 6, 70, 2},
      {3, 0, 59, 2},  {3, 0, 60, 3}, {3, 4, 99, 3},  {3, 7, 89, 2},  {3, 7, 90, 3}, {3, 8, 99, 2},
      {3, 11, 99, 2}, {4, 0, 0, -1}, {0, 12, 0, -1}, {-1, 0, 0, -1},
  };
  for (const DrawCase& c : cases)
    EXPECT_EQ(WeatherStateForDraw(c.season, c.region, c.draw), c.state)
        << c.season << "/" << c.region << "/" << c.draw;
}

TEST(WeatherTable, OnlyWinterSnowsAndNeverInTheMildRegions) {
  for (std::int32_t season = 0; season < 4; ++season) {
    for (std::int32_t region = 0; region < 12; ++region) {
      bool snows = false;
      // Trying every draw from 0 to 99 makes a missing snow state a proof and not a matter of
      // luck.
      for (std::int32_t draw = 0; draw < 100; ++draw)
        snows = snows || WeatherStateForDraw(season, region, draw) == 3;
      EXPECT_EQ(snows, season == 3 && region < 8) << season << "/" << region;
    }
  }
}

class WeatherTest : public ::testing::Test {
 protected:
  // The date and the elapsed days are set separately: the month decides the season, while the
  // saturation test moves the elapsed days alone to reach other draws.
  void StartOn(int month, int day) {
    state_.CurrentDate.Set(1570, month, day, 0);
    state_.ElapsedDays = 400 + day;
  }
  CChihou& Region(std::int32_t id) { return *world_.World().GetChihou(id); }
  std::int32_t ExpectedState(std::int32_t id) {
    return WeatherStateForDraw(state_.GetSeason(), id, RandomKeyed(100, 30, id, 0, 0, 0));
  }

  fixtures::TestWorld world_;
  CGameState& state_ = world_.GameState();
};

TEST_F(WeatherTest, AMonthsCallsDrawFromItsSeasonAndCountTheWetDraws) {
  const int months[] = {4, 7, 10, 1};
  for (int month : months) {
    for (std::int32_t id = 0; id < 12; ++id) {
      Region(id).SetRainCount(0);
      Region(id).SetSnowCount(0);
    }
    std::vector<std::int32_t> rain(12, 0);
    std::vector<std::int32_t> snow(12, 0);
    for (int day : {10, 20, 30}) {
      StartOn(month, day);
      // The date does not move between the two calls, so both expect the same state, yet each wet
      // call counts. A month gives at most six, below both count limits.
      for (int call = 0; call < 2; ++call) {  // hours 0 and 10
        UpdateWeather();
        for (std::int32_t id = 0; id < 12; ++id) {
          const std::int32_t expected = ExpectedState(id);
          EXPECT_EQ(Region(id).GetWeather(), expected) << month << "/" << day << " " << id;
          rain[id] += expected == 2 ? 1 : 0;
          snow[id] += expected == 3 ? 1 : 0;
        }
      }
    }
    for (std::int32_t id = 0; id < 12; ++id) {
      EXPECT_EQ(Region(id).GetRainCount(), rain[id]) << month << " " << id;
      EXPECT_EQ(Region(id).GetSnowCount(), snow[id]) << month << " " << id;
    }
  }
}

TEST_F(WeatherTest, CountsSaturateAtNineAndThirtySix) {
  // Winter: over enough keyed windows some region draws rain and some draws snow.
  StartOn(1, 10);
  // The limits are only exercised if a wet draw really happens, so the loop goes on until both
  // kinds were seen and the checks at the end confirm it.
  bool sawRain = false;
  bool sawSnow = false;
  for (std::int32_t window = 0; window < 40 && !(sawRain && sawSnow); ++window) {
    state_.ElapsedDays = 30 * window;
    for (std::int32_t id = 0; id < 12; ++id) {
      // Both counts start at their limits, so one further rain or snow draw would show as 10 or 37
      // if the count were not held.
      Region(id).SetRainCount(9);
      Region(id).SetSnowCount(36);
    }
    UpdateWeather();
    for (std::int32_t id = 0; id < 12; ++id) {
      sawRain = sawRain || Region(id).GetWeather() == 2;
      sawSnow = sawSnow || Region(id).GetWeather() == 3;
      EXPECT_EQ(Region(id).GetRainCount(), 9);
      EXPECT_EQ(Region(id).GetSnowCount(), 36);
    }
  }
  EXPECT_TRUE(sawRain);
  EXPECT_TRUE(sawSnow);
}

TEST_F(WeatherTest, TheSpringResetClearsTheCountsAndKeepsTheStates) {
  StartOn(3, 1);
  for (std::int32_t id = 0; id < 12; ++id) {
    // The remainder by 4 spreads all four states over the regions, so a reset that also touched
    // the state would be noticed.
    Region(id).SetWeather(id % 4);
    Region(id).SetRainCount(id % 10);
    Region(id).SetSnowCount(3 * id);
  }
  ResetWeather();
  for (std::int32_t id = 0; id < 12; ++id) {
    EXPECT_EQ(Region(id).GetWeather(), id % 4);
    EXPECT_EQ(Region(id).GetRainCount(), 0);
    EXPECT_EQ(Region(id).GetSnowCount(), 0);
  }
}

// Uses no fixture, because WeatherTest would create a world; returning normally from both calls is
// the whole expectation.
TEST(WeatherWithoutAGame, ChangesNothing) {
  UpdateWeather();
  ResetWeather();
  SUCCEED();
}

}  // namespace
