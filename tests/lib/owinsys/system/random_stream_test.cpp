// The stage's random stream: the game's numbers from its own state, the game's state untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lib/owinsys/system/random.h"

namespace {

class RandomStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = GetRandomState(); }
  void TearDown() override { SetRandomState(saved_); }
  uint32_t saved_ = 0;
};

constexpr uint32_t kStreamSeeds[] = {0u, 1u, 15u, 16u, 0x12345678u, 0xFFFFFFFFu};
constexpr int32_t kStreamRanges[] = {0, 1, 2, 3, 7, 100, 1000, 0x7FFFFFFF};

TEST_F(RandomStreamTest, IntGivesTheGameNumbersFromTheSeedState) {
  for (uint32_t seed : kStreamSeeds) {
    SetRandomState(seed);
    std::vector<int32_t> game;
    for (int round = 0; round < 3; ++round)
      for (int32_t n : kStreamRanges) game.push_back(RandomInt(n));
    CRandomStream stream(seed);
    SetRandomState(0xC0FFEEu);
    std::vector<int32_t> drawn;
    for (int round = 0; round < 3; ++round)
      for (int32_t n : kStreamRanges) drawn.push_back(stream.Int(n));
    EXPECT_EQ(drawn, game) << "seed " << seed;
    EXPECT_EQ(GetRandomState(), 0xC0FFEEu) << "seed " << seed;
  }
}

TEST_F(RandomStreamTest, PercentGivesTheGameAnswersAndAlwaysSteps) {
  constexpr int32_t kPercents[] = {-5, 0, 1, 50, 99, 100, 150};
  for (uint32_t seed : kStreamSeeds) {
    SetRandomState(seed);
    std::vector<bool> game;
    for (int32_t p : kPercents) game.push_back(RandomPercent(p));
    const uint32_t gameAfter = GetRandomState();
    SetRandomState(7u);
    CRandomStream stream;
    stream.Seed(seed);
    std::vector<bool> drawn;
    for (int32_t p : kPercents) drawn.push_back(stream.Percent(p));
    EXPECT_EQ(drawn, game) << "seed " << seed;
    EXPECT_EQ(stream.State(), gameAfter) << "seed " << seed;
    EXPECT_EQ(GetRandomState(), 7u) << "seed " << seed;
  }
}

TEST_F(RandomStreamTest, SmallRangesTakeNoStep) {
  CRandomStream stream(42u);
  EXPECT_EQ(stream.Int(1), 0);
  EXPECT_EQ(stream.Int(-3), 0);
  EXPECT_EQ(stream.State(), 42u);
  uint32_t expected = 42u;
  EXPECT_EQ(stream.Int(10), RandomNextKeyed(&expected) % 10);
  EXPECT_EQ(stream.State(), expected);
}

TEST_F(RandomStreamTest, ReseedingRepeatsTheSequence) {
  CRandomStream stream(99u);
  const int32_t first = stream.Int(1000);
  const int32_t second = stream.Int(1000);
  stream.Seed(99u);
  EXPECT_EQ(stream.Int(1000), first);
  EXPECT_EQ(stream.Int(1000), second);
}

}  // namespace
