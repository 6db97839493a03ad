// The generator's sequence, the keyed forms with and without a loaded game, and the
// small integer routines.
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include "lib/owinsys/system/int_routines.h"

namespace {

RandomGameValues g_values{};
bool g_loaded = false;
bool FakeGame(RandomGameValues& v) {
  v = g_values;
  return g_loaded;
}

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GetRandomState();
    SetRandomState(1);
    SetRandomGameValuesSource(&FakeGame);
    g_loaded = false;
  }
  void TearDown() override {
    SetRandomGameValuesSource(nullptr);
    SetRandomState(saved_);
  }
  uint32_t saved_ = 0;
};

TEST_F(RandomTest, SequenceFromStateOne) {
  EXPECT_EQ(RandomNext(), 849989210);
  EXPECT_EQ(RandomNext(), 549825217);
  EXPECT_EQ(RandomNext(), 2004352930);
  EXPECT_EQ(RandomNext(), 668885193);
}

TEST_F(RandomTest, KeyedStepOnZero) {
  uint32_t s = 0;
  EXPECT_EQ(RandomNextKeyed(&s), 1688985932);
  EXPECT_EQ(KeyedRandom(0), 1688985932);
}

TEST_F(RandomTest, RandomIntStepsOnlyForTwoOrMore) {
  EXPECT_EQ(RandomInt(1), 0);
  EXPECT_EQ(RandomInt(0), 0);
  EXPECT_EQ(GetRandomState(), 1u);
  EXPECT_EQ(RandomInt(10), 0);
  EXPECT_EQ(GetRandomState() & 0x7FFFFFFFu, 849989210u);
}

TEST_F(RandomTest, PercentBoundsAlwaysStep) {
  for (int i = 0; i < 50; ++i) {
    uint32_t before = GetRandomState();
    EXPECT_FALSE(RandomPercent(0));
    EXPECT_TRUE(RandomPercent(100));
    EXPECT_NE(GetRandomState(), before);
  }
}

TEST_F(RandomTest, KeyedFormsDoNotTouchTheGameState) {
  EXPECT_EQ(RandomKeyed(1000, 1, 0, 0, 0, 0), 1688985932 % 1000);
  EXPECT_EQ(RandomIntKeyed(97, 0), 1688985932 % 97);
  EXPECT_EQ(RandomIntSalted(97, 0), 1688985932 % 97);
  EXPECT_EQ(RandomKeyed(1, 5, 1, 2, 3, 4), 0);
  EXPECT_EQ(GetRandomState(), 1u);
}

TEST_F(RandomTest, KeyedFormsMixInTheLoadedGame) {
  g_loaded = true;
  g_values = {100, 71, 9};
  // RandomKeyed: keys + seed + days / period.
  EXPECT_EQ(RandomKeyed(1000, 7, 1, 2, 3, 4), KeyedRandom(10 + 100 + 71 / 7) % 1000);
  EXPECT_EQ(RandomKeyed(1000, 0, 1, 2, 3, 4), KeyedRandom(10 + 100 + 71) % 1000);
  // The same period bucket gives the same value; the next bucket may differ.
  int32_t a = RandomKeyed(7, 72000, 5, 0, 0, 0);
  g_values.elapsedDays = 71999;
  EXPECT_EQ(RandomKeyed(7, 72000, 5, 0, 0, 0), a);
  // Salted forms: key + game random state + ten-day counter.
  SetRandomState(500);
  EXPECT_EQ(RandomIntSalted(1000, 3), KeyedRandom(3 + 500 + 9) % 1000);
  EXPECT_EQ(RandomPercentSalted(100, 3), true);
  EXPECT_EQ(GetRandomState(), 500u);
}

TEST(IntRoutines, Table) {
  const struct {
    int32_t in, out;
  } roots[] = {{0, 0},
               {1, 1},
               {3, 1},
               {15, 3},
               {16, 4},
               {99, 9},
               {1000000, 1000},
               {2147483647, 46340},
               {-17, -4},
               {-100, -10},
               {INT32_MIN, -46340}};
  for (auto c : roots) EXPECT_EQ(IntSqrt(c.in), c.out) << c.in;
  EXPECT_EQ(SharePercent(1, 199), 1);
  EXPECT_EQ(SharePercent(5, 5), 50);
  EXPECT_EQ(SharePercent(0, 0), 50);
  EXPECT_EQ(SharePercent(3, 1), 75);
  EXPECT_EQ(SharePercent(-5, 3), 100);
  EXPECT_EQ(WeightedAverage(10, 0, 20, 0), 0);
  EXPECT_EQ(WeightedAverage(10, 1, 20, 3), 17);
  EXPECT_EQ(WeightedAverage(-10, 1, 0, 2), -3);
  EXPECT_TRUE(LessInt(-1, 0));
  EXPECT_FALSE(LessInt(2, 2));
}

}  // namespace
