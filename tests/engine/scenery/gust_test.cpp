// The gust and the envelope gust: the shared generator's sequence, when gusts start, the
// timing of rise, hold and fall, the direction blend, and the memory they come from.
#include "engine/scenery/gust.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/gfx/device_host.h"

namespace obgl {
namespace {

// The integer draws (s >> 16) of the first ten steps from 12345.
constexpr uint32_t kGustGoldenDraws[10] = {13010, 58843, 15616, 24116, 25015,
                                           62398, 30354, 16105, 41693, 43526};
// States whose next draw is 65535 (1.0) and 0.
constexpr uint32_t kNextDrawIsOne = 0xb31858fbu;
constexpr uint32_t kNextDrawIsZero = 0x5a1d58fbu;

class GustTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (CGust* gust : gusts_) gust->Release();
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
  }
  CGust* Make() {
    CGust* gust = CGust::Create(&heap_);
    EXPECT_NE(gust, nullptr);
    if (gust != nullptr) gusts_.push_back(gust);
    return gust;
  }
  // The map's gust with frequency 1: a gust starts as soon as the countdown runs out.
  CGust* MapGust(float frequency) {
    CGust* gust = Make();
    gust->SetPhaseSpeed(0.01f);
    gust->SetTargetDirection(Vector4{1, 0, 1, 0});
    gust->SetBlendRate(0.1f);
    gust->SetStrengthRange(1.0f, 2.0f);
    gust->SetHoldTime(3.0f);
    gust->SetFrequency(frequency);
    return gust;
  }
  // Steps until a gust starts (at most `limit` steps); the steps taken.
  static int StepUntilGusting(CGust& gust, int limit) {
    for (int i = 1; i <= limit; ++i) {
      gust.Update(1.0f);
      if (gust.IsGusting()) return i;
    }
    return -1;
  }

  fixtures::HeapAllocator heap_;
  std::vector<CGust*> gusts_;
};

TEST_F(GustTest, TheSharedDrawsFollowTheGoldenSequenceAndASecondGustContinuesIt) {
  Make();
  CGustRandom::SetState(CGustRandom::kSeed);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CGustRandom::Draw(), kGustGoldenDraws[i] / 65535.0f);
  // A second gust does not seed again: the sequence goes on.
  Make();
  for (int i = 5; i < 10; ++i) EXPECT_EQ(CGustRandom::Draw(), kGustGoldenDraws[i] / 65535.0f);
}

TEST_F(GustTest, CreationZeroesTheStateAndUsesTheSceneryTag) {
  CGust* gust = Make();
  EXPECT_EQ(gust->GetRefCount(), 1);
  EXPECT_FLOAT_EQ(gust->Countdown(), 100.0f);
  EXPECT_FALSE(gust->IsGusting());
  EXPECT_EQ(gust->Frequency(), 0.0f);
  ASSERT_NE(heap_.GetBlockTag(gust), nullptr);
  EXPECT_EQ(heap_.GetBlockTag(gust)->word0, 27u);
  heap_.FailAfter(0);
  EXPECT_EQ(CGust::Create(&heap_), nullptr);
  heap_.FailAfter(-1);
}

TEST_F(GustTest, FrequencyZeroNeverGusts) {
  CGust* gust = MapGust(0.0f);
  EXPECT_FLOAT_EQ(gust->Countdown(), 1.0f);
  EXPECT_EQ(StepUntilGusting(*gust, 5000), -1);
  EXPECT_EQ(gust->Strength(), 0.0f);
}

TEST_F(GustTest, TheCountdownRestartsFromADrawOverTheFrequency) {
  CGust* gust = Make();
  CGustRandom::SetState(CGustRandom::kSeed);
  gust->SetFrequency(0.5f);
  EXPECT_FLOAT_EQ(gust->Countdown(), kGustGoldenDraws[0] / 65535.0f / 0.5f * 100.0f);
  // Words 0, 1, 2 and 4.
  const float words[5] = {2.0f, 0.25f, 0.75f, 9.0f, 0.3f};
  gust->SetParameters(words);
  EXPECT_EQ(gust->Frequency(), 2.0f);
  EXPECT_EQ(gust->MinimumStrength(), 0.25f);
  EXPECT_EQ(gust->MaximumStrength(), 0.75f);
  EXPECT_EQ(gust->BlendRate(), 0.3f);
  EXPECT_FLOAT_EQ(gust->Countdown(), kGustGoldenDraws[1] / 65535.0f / 2.0f * 100.0f);
}

TEST_F(GustTest, FrequencyOneStartsAtTheFirstUpdateAfterTheCountdown) {
  CGust* gust = MapGust(1.0f);
  const float countdown = gust->Countdown();
  const int started = StepUntilGusting(*gust, 200);
  // The countdown falls below 0 at step floor(countdown) + 1.
  EXPECT_EQ(started, static_cast<int>(std::floor(countdown)) + 1);
  EXPECT_GE(gust->Peak(), 1.0f);
  EXPECT_LE(gust->Peak(), 2.0f);
}

TEST_F(GustTest, RiseHoldAndFallTakeTheirSteps) {
  CGust* gust = MapGust(1.0f);
  ASSERT_GT(StepUntilGusting(*gust, 200), 0);
  // The starting step advanced the phase once.
  int rise = 1;
  while (gust->Phase() <= 3.1415927f) {
    gust->Update(1.0f);
    ++rise;
  }
  EXPECT_EQ(rise, 315);
  EXPECT_NEAR(gust->Strength(), gust->Peak(), 1e-3f);
  int hold = 0;
  float phase = gust->Phase();
  for (gust->Update(1.0f); gust->Phase() == phase; gust->Update(1.0f)) ++hold;
  EXPECT_NEAR(hold, 300, 1);
  int fall = 1;
  while (gust->IsGusting()) {
    gust->Update(1.0f);
    ++fall;
  }
  EXPECT_NEAR(fall, 627, 1);
  EXPECT_EQ(gust->Strength(), 0.0f);
  EXPECT_EQ(gust->Hold(), 0.0f);
}

TEST_F(GustTest, TheDirectionBlendsTowardsTheTargetAndStaysZeroWithoutOne) {
  CGust* still = Make();
  still->SetBlendRate(0.5f);
  still->Update(1.0f);
  EXPECT_EQ(still->Direction().x, 0.0f);
  EXPECT_EQ(still->Direction().z, 0.0f);

  CGust* gust = MapGust(0.0f);
  gust->Update(1.0f);
  // A tenth of the way, normalised.
  EXPECT_FLOAT_EQ(gust->Direction().x, 0.70710677f);
  EXPECT_FLOAT_EQ(gust->Direction().z, 0.70710677f);
  gust->SetTargetDirection(Vector4{0, 0, -1, 0});
  gust->SetBlendRate(2.0f);  // clamped to the whole way
  gust->Update(1.0f);
  EXPECT_FLOAT_EQ(gust->Direction().z, -1.0f);
  EXPECT_EQ(gust->LastStep(), 1.0f);
}

TEST_F(GustTest, ThePeakLiesInTheStrengthRangeByTheDraw) {
  struct Case {
    uint32_t state;
    float peak;
  };
  const Case cases[] = {{kNextDrawIsOne, 2.0f}, {kNextDrawIsZero, 1.0f}};
  for (const Case& c : cases) {
    CGust* gust = MapGust(1.0f);
    while (gust->Countdown() - 1.0f >= 0.0f) gust->Update(1.0f);
    CGustRandom::SetState(c.state);
    gust->Update(1.0f);
    ASSERT_TRUE(gust->IsGusting());
    EXPECT_EQ(gust->Peak(), c.peak);
  }
}

TEST(GustEnvelopeTest, TheBaseLevelIsKeptBelowTheLowestGust) {
  struct Case {
    float centre, spread, base, kept;
  };
  const Case cases[] = {
      {1.0f, 0.5f, 2.0f, 0.75f}, {1.0f, 0.5f, 0.5f, 0.5f}, {0.2f, 1.0f, 0.1f, 0.0f}};
  for (const Case& c : cases) {
    CGustEnvelope envelope;
    envelope.SetParameters({c.centre, c.spread, 1, 1, 1, c.base, 0, 0});
    EXPECT_EQ(envelope.Parameters().baseLevel, c.kept) << c.centre << " " << c.base;
  }
}

TEST(GustEnvelopeTest, ItRisesHoldsFallsAndRestsAgain) {
  CGustEnvelope envelope;
  // Centre 2 without spread: every gust reaches 2. Rise 2.5, hold 1, fall 4.5, pause 3.
  envelope.SetParameters({2.0f, 0.0f, 2.5f, 4.5f, 1.0f, 0.5f, 3.0f, 0.0f});
  using State = CGustEnvelope::State;
  struct Step {
    State state;
    float output;
  };
  // Calm leaves at the first step (no pause yet); the rise ends on the target, the fall on
  // the base level.
  const Step steps[] = {
      {State::Rise, 0.5f},   {State::Rise, 1.0182f}, {State::Rise, 1.8568f}, {State::Hold, 2.0f},
      {State::Hold, 2.0f},   {State::Fall, 2.0f},    {State::Fall, 1.8245f}, {State::Fall, 1.3802f},
      {State::Fall, 0.875f}, {State::Fall, 0.5452f}, {State::Calm, 0.5f},    {State::Calm, 0.5f},
      {State::Calm, 0.5f},   {State::Calm, 0.5f},    {State::Rise, 0.5f},
  };
  for (const Step& step : steps) {
    envelope.Update(1.0f);
    SCOPED_TRACE(envelope.TotalTime());
    EXPECT_EQ(envelope.GetState(), step.state);
    EXPECT_NEAR(envelope.Output(), step.output, 1e-3f);
  }
  EXPECT_EQ(envelope.PauseLength(), 3.0f);
}

TEST(GustEnvelopeTest, ZeroTimesFinishAtOnceAndTheOutputStaysFinite) {
  CGustEnvelope envelope;
  envelope.SetParameters({1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  for (int i = 0; i < 8; ++i) {
    envelope.Update(1.0f);
    EXPECT_TRUE(std::isfinite(envelope.Output()));
    EXPECT_GE(envelope.Output(), 0.0f);
  }
}

TEST(GustEnvelopeTest, TheDirectionJumpsOrBlendsOverItsTime) {
  CGustEnvelope envelope;
  envelope.SetDirection(Vector4{2, 0, 0, 0}, 0.0f);
  EXPECT_EQ(envelope.Direction().x, 1.0f);
  envelope.SetDirection(Vector4{0, 0, 3, 0}, 2.0f);
  envelope.Update(1.0f);
  // Half way, normalised.
  EXPECT_FLOAT_EQ(envelope.Direction().x, 0.70710677f);
  EXPECT_FLOAT_EQ(envelope.Direction().z, 0.70710677f);
  envelope.Update(1.0f);
  EXPECT_FLOAT_EQ(envelope.Direction().z, 1.0f);
  envelope.Update(1.0f);
  EXPECT_FLOAT_EQ(envelope.Direction().z, 1.0f);
}

}  // namespace
}  // namespace obgl
