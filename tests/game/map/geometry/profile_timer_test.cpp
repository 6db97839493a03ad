/*
 * Feeds a timer explicit tick values, two intervals of 250 and 50, so that its statistics and unit
 * conversions can be checked without a real clock.
 */
#include "game/map/geometry/profile_timer.h"

#include <gtest/gtest.h>

namespace {

TEST(ProfileTimer, KeepsTotalLongestLastAndCountInEveryUnit) {
  ProfileTimer timer(1000);  // a counter of 1000 ticks a second
  // Nothing has been timed yet, so the average must not divide by a count of 0.
  EXPECT_EQ(timer.AverageMilliseconds(), 0.0f);
  timer.StartAt(100);
  timer.StopAt(350);
  timer.StartAt(400);
  timer.StopAt(450);
  EXPECT_EQ(timer.Count(), 2u);
  EXPECT_EQ(timer.Total(), 300u);
  EXPECT_EQ(timer.Longest(), 250u);
  EXPECT_EQ(timer.Last(), 50u);
  EXPECT_FLOAT_EQ(timer.LastMilliseconds(), 50.0f);
  EXPECT_FLOAT_EQ(timer.TotalSeconds(), 0.3f);
  EXPECT_FLOAT_EQ(timer.AverageMilliseconds(), 150.0f);
  EXPECT_FLOAT_EQ(timer.AverageMicroseconds(), 150000.0f);
  EXPECT_FLOAT_EQ(timer.LastSeconds(), 0.05f);
  EXPECT_EQ(ProfileTimer(0).TotalMilliseconds(), 0.0f);  // no counter frequency
}

}  // namespace
