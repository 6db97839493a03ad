/*
 * Steps a gust by fixed amounts and checks its strength range, its turn towards the set direction
 * and its repeatability, then lets a wind follow it. The wind reads the gust's current state, so
 * Advance comes before Follow in a step.
 */
#include <gtest/gtest.h>

#include "game/map/stage/stage_wind.h"

namespace {

obgl::CGust BattleGust() {
  obgl::CGust gust;
  gust.phaseRate = 0.01f;
  gust.direction = Vector4{1.0f, 0.0f, 1.0f, 0.0f};
  gust.directionBlend = 0.1f;
  gust.gustChance = 0.6f;
  gust.strengthMin = 1.0f;
  gust.strengthMax = 2.0f;
  gust.hold = 3.0f;
  return gust;
}

TEST(StageWind, GustStaysInItsRangeAndTurnsTowardsItsDirection) {
  obgl::CGust gust = BattleGust();
  for (int i = 0; i < 1000; ++i) {
    gust.Advance(1.0f);
    ASSERT_GE(gust.Strength(), 1.0f);
    ASSERT_LE(gust.Strength(), 2.0f);
  }
  // The direction (1, 0, 1) is approached as a unit vector, 1 / sqrt(2) on both axes.
  EXPECT_NEAR(gust.CurrentDirection().x, 0.70710677f, 1e-4f);
  EXPECT_NEAR(gust.CurrentDirection().z, 0.70710677f, 1e-4f);
}

TEST(StageWind, TwoGustsAdvancedAlikeAgree) {
  obgl::CGust a = BattleGust();
  obgl::CGust b = BattleGust();
  // The two are stepped in turn, so random draws from one shared sequence would drive them apart.
  for (int i = 0; i < 37; ++i) {
    a.Advance(1.0f);
    b.Advance(1.0f);
  }
  EXPECT_EQ(a.Strength(), b.Strength());
  EXPECT_EQ(a.Phase(), b.Phase());
}

TEST(StageWind, WindTakesSpeedAndAmplitudeFromTheGustStrength) {
  obgl::CGust gust = BattleGust();
  std::unique_ptr<obgl::grass::CWind> wind = obgl::grass::CWind::Create();
  wind->speedMin = 1.0f;
  wind->speedMax = 5.0f;
  wind->amplitudeMin = 0.5f;
  wind->amplitudeMax = 2.0f;
  for (int i = 0; i < 200; ++i) {
    gust.Advance(1.0f);
    wind->Follow(gust);
    // Strength runs from 1 to 2, so subtracting 1 gives the share of the range: 1.5 means speed 3
    // and amplitude 1.25.
    const float t = gust.Strength() - 1.0f;
    ASSERT_NEAR(wind->Speed(), 1.0f + 4.0f * t, 1e-5f);
    ASSERT_NEAR(wind->Amplitude(), 0.5f + 1.5f * t, 1e-5f);
    ASSERT_GE(wind->Phase(), 0.0f);
    ASSERT_LT(wind->Phase(), 6.2831855f);
  }
  EXPECT_EQ(wind->GustValue(), gust.Strength());
  EXPECT_EQ(wind->Direction().x, gust.CurrentDirection().x);
}

}  // namespace
