// The grass wind: the level of a gust in its strength range, the amplitude and the sway
// phase it gives, the envelope form, the wrap at 2 pi and the two-phase sway.
#include "engine/scenery/grass/wind.h"

#include <gtest/gtest.h>

#include "engine/scenery/gust.h"
#include "fixtures/gfx/device_host.h"

namespace obgl::grass {
namespace {

// A state whose next draw is 1.0, and one whose next draw is 0.
constexpr uint32_t kWindDrawIsOne = 0xb31858fbu;
constexpr uint32_t kWindDrawIsZero = 0x5a1d58fbu;

class WindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gust_ = CGust::Create(&heap_);
    wind_ = CWind::Create(&heap_);
    ASSERT_NE(gust_, nullptr);
    ASSERT_NE(wind_, nullptr);
    // The shared draws start where no test before left them: the first countdown a whole 100
    // steps, so no gust starts in a test's first steps.
    CGustRandom::SetState(kWindDrawIsOne);
    // The map's values.
    gust_->SetPhaseSpeed(0.01f);
    gust_->SetStrengthRange(1.0f, 2.0f);
    gust_->SetHoldTime(3.0f);
    gust_->SetFrequency(1.0f);
    wind_->SetFrequencyRange(1.0f, 5.0f);
    wind_->SetAmplitudeRange(0.5f, 2.0f);
    wind_->SetAttributeValues(10.0f, 1.3f, 0.5f);
  }
  void TearDown() override {
    if (gust_ != nullptr) gust_->Release();
    if (wind_ != nullptr) wind_->Release();
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
  }
  // Steps the gust to the top of a gust whose peak the draw `state` gives.
  void StepToPeak(uint32_t state) {
    while (gust_->Countdown() - 1.0f >= 0.0f) gust_->Update(1.0f);
    CGustRandom::SetState(state);
    gust_->Update(1.0f);
    ASSERT_TRUE(gust_->IsGusting());
    while (gust_->Phase() <= 3.1415927f) gust_->Update(1.0f);
  }

  fixtures::HeapAllocator heap_;
  CGust* gust_ = nullptr;
  CWind* wind_ = nullptr;
};

TEST_F(WindTest, BetweenGustsTheAmplitudeIsTheMinimumAndThePhaseRunsSlowly) {
  gust_->Update(1.0f);
  ASSERT_FALSE(gust_->IsGusting());
  wind_->UpdateFromGust(*gust_);
  EXPECT_EQ(wind_->Amplitude(), 0.5f);
  EXPECT_FLOAT_EQ(wind_->Phase(), 1.0f / 30.0f);
  EXPECT_EQ(wind_->Attribute().x, 10.0f);
  EXPECT_EQ(wind_->Attribute().y, 1.3f);
  EXPECT_EQ(wind_->Attribute().w, 0.5f);
}

TEST_F(WindTest, AtAPeakOfTheMaximumStrengthTheLevelIsOne) {
  StepToPeak(kWindDrawIsOne);
  ASSERT_EQ(gust_->Peak(), 2.0f);
  wind_->SetPhase(0.0f);
  wind_->UpdateFromGust(*gust_);
  EXPECT_NEAR(wind_->Amplitude(), 2.0f, 1e-4f);
  EXPECT_NEAR(wind_->Phase(), 5.0f / 30.0f, 1e-5f);
  EXPECT_EQ(wind_->Strength(), gust_->Strength());
  EXPECT_EQ(wind_->Direction().x, gust_->Direction().x);
}

TEST_F(WindTest, APeakAtTheMinimumStrengthGivesLevelZero) {
  StepToPeak(kWindDrawIsZero);
  ASSERT_EQ(gust_->Peak(), 1.0f);
  wind_->UpdateFromGust(*gust_);
  EXPECT_EQ(wind_->Amplitude(), 0.5f);
}

TEST_F(WindTest, ThePhaseWrapsAtTwoPi) {
  gust_->Update(1.0f);
  wind_->SetFrequencyRange(6.0f, 6.0f);  // 0.2 a step
  wind_->SetPhase(6.2f);
  wind_->UpdateFromGust(*gust_);
  EXPECT_NEAR(wind_->Phase(), 0.1168f, 1e-4f);
  EXPECT_EQ(WrapSwayPhase(13.0f), 13.0f - 2 * 6.2831855f);
}

TEST_F(WindTest, TheEnvelopeGivesAmplitudeAndFrequencyByItsShareOfTheTop) {
  struct Case {
    float centre;
    float expectedAmplitude;
    float expectedPhase;
  };
  // One step to the top (rise time 1, spread 0): output = top = centre; g = max(o / 2, 1).
  const Case cases[] = {
      {1.0f, 2.0f, 5.0f},                // g 1
      {4.0f, 4.0f, 10.0f - 6.2831855f},  // g 2: twice the amplitude and the frequency
      {0.00005f, 0.0f, 0.0f},            // below the threshold both are 0
  };
  for (const Case& c : cases) {
    CGustEnvelope envelope;
    envelope.SetParameters({c.centre, 0.0f, 0.5f, 1.0f, 5.0f, 0.0f, 0.0f, 0.0f});
    envelope.Update(1.0f);  // calm ends
    envelope.Update(1.0f);  // the rise reaches the top
    ASSERT_EQ(envelope.GetState(), CGustEnvelope::State::Hold);
    wind_->SetPhase(0.0f);
    wind_->UpdateFromEnvelope(envelope);
    EXPECT_NEAR(wind_->Amplitude(), c.expectedAmplitude, 1e-4f) << c.centre;
    EXPECT_NEAR(wind_->Phase(), c.expectedPhase, 1e-4f) << c.centre;
  }
}

TEST(TwoPhaseSwayTest, EachPhaseAdvancesByItsFrequencyAndWraps) {
  CTwoPhaseSway sway;
  sway.SetScale(2.0f);
  sway.SetFrequencies(0.5f, 2.0f);
  struct Expect {
    float first, second;
  };
  const Expect steps[] = {{1.0f, 4.0f}, {2.0f, 8.0f - 6.2831855f}, {3.0f, 12.0f - 6.2831855f}};
  for (const Expect& e : steps) {
    sway.Update(1.0f);
    EXPECT_NEAR(sway.Phase(0), e.first, 1e-5f);
    EXPECT_NEAR(sway.Phase(1), e.second, 1e-5f);
  }
}

}  // namespace
}  // namespace obgl::grass
