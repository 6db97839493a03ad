/*
 * Steps the linear and the curve ramp through made-up clock values, so no test waits for real
 * time. Start loads a ramp but leaves it held, Resume ties it to the clock, and Step moves the
 * current value and tells whether it was running. The tests cover stopping and resuming half-way,
 * zero durations, early finishes and a clock that wraps past 32 bits.
 */
#include "sound/ramp.h"

#include <gtest/gtest.h>

namespace obsl {
namespace {

TEST(LinearRamp, AStartTowardsTheCurrentValueStaysIdle) {
  SLinearRamp ramp;
  ramp.Set(0.5f);
  ramp.Start(1000, 0.5f);
  ramp.Resume(10);
  EXPECT_EQ(ramp.remaining, 0u);
  EXPECT_FALSE(ramp.Step(500));
  EXPECT_EQ(ramp.current, 0.5f);
}

TEST(LinearRamp, MovesInAStraightLineAfterResume) {
  SLinearRamp ramp;
  ramp.Set(0.0f);
  ramp.Start(1000, 1.0f);
  EXPECT_FALSE(ramp.Step(5000));  // held until resumed
  ramp.Resume(100);
  // 350 - 100 = 250 ms of 1000 have passed, giving 0.25.
  EXPECT_TRUE(ramp.Step(350));
  EXPECT_FLOAT_EQ(ramp.current, 0.25f);
  EXPECT_FLOAT_EQ(ramp.ValueAt(500), 0.5f);
  // The step that reaches the end still returns true; the one after it returns false.
  EXPECT_TRUE(ramp.Step(1100));
  EXPECT_EQ(ramp.current, 1.0f);
  EXPECT_EQ(ramp.remaining, 0u);
  EXPECT_FALSE(ramp.held);
  EXPECT_FALSE(ramp.Step(1200));
}

TEST(LinearRamp, AZeroDurationJumpsToTheTarget) {
  SLinearRamp ramp;
  ramp.Set(1.0f);
  ramp.Start(0, 0.2f);
  EXPECT_EQ(ramp.current, 0.2f);
  EXPECT_EQ(ramp.remaining, 0u);
}

TEST(LinearRamp, FrozenHalfWayAndResumedLaterFinishesOnTime) {
  SLinearRamp ramp;
  ramp.Set(1.0f);
  ramp.Start(1000, 0.0f);
  ramp.Resume(0);
  ramp.Step(500);
  // Freezing makes the value reached the new start and keeps the 500 ms left. After the resume at
  // 5500, the step at 5750 is half-way from 0.5 to 0.
  ramp.Freeze(500);
  EXPECT_TRUE(ramp.held);
  EXPECT_FLOAT_EQ(ramp.current, 0.5f);
  EXPECT_FLOAT_EQ(ramp.from, 0.5f);
  EXPECT_EQ(ramp.remaining, 500u);
  EXPECT_FALSE(ramp.Step(3000));  // frozen
  ramp.Resume(5500);
  ramp.Step(5750);
  EXPECT_FLOAT_EQ(ramp.current, 0.25f);
  ramp.Step(6000);
  EXPECT_EQ(ramp.current, 0.0f);
  EXPECT_EQ(ramp.remaining, 0u);
}

TEST(LinearRamp, FreezingAfterTheEndLandsOnTheTarget) {
  SLinearRamp ramp;
  ramp.Set(0.0f);
  ramp.Start(100, 1.0f);
  ramp.Resume(0);
  ramp.Freeze(400);
  EXPECT_EQ(ramp.current, 1.0f);
  EXPECT_EQ(ramp.remaining, 0u);
}

TEST(LinearRamp, FinishJumpsToTheTargetAndHolds) {
  SLinearRamp ramp;
  ramp.Set(0.0f);
  ramp.Start(100, 1.0f);
  ramp.Resume(0);
  ramp.Finish();
  EXPECT_EQ(ramp.current, 1.0f);
  EXPECT_EQ(ramp.remaining, 0u);
  EXPECT_TRUE(ramp.held);
}

TEST(LinearRamp, RunsAcrossTheClockWrap) {
  SLinearRamp ramp;
  ramp.Set(0.0f);
  ramp.Start(1000, 1.0f);
  // Elapsed time has to be an unsigned difference: 0 minus this start is 500, although the clock
  // value became smaller.
  const std::uint32_t start = 0xFFFFFFFFu - 499;  // 500 ms before the wrap
  ramp.Resume(start);
  ramp.Step(start + 500);  // wraps to 0
  EXPECT_FLOAT_EQ(ramp.current, 0.5f);
  ramp.Step(499);
  EXPECT_LT(ramp.current, 1.0f);
  ramp.Step(500);
  EXPECT_EQ(ramp.current, 1.0f);
  EXPECT_EQ(ramp.remaining, 0u);
}

TEST(CurveRamp, ADurationOfZeroIsIdleAtTheTarget) {
  SCurveRamp ramp;
  ramp.Start(0, 1.0f, 0.3f, 3);
  ramp.Resume(10);
  EXPECT_EQ(ramp.current, 0.3f);
  EXPECT_FALSE(ramp.Step(20));
}

TEST(CurveRamp, ShapesAtTheMiddleOfTheRamp) {
  struct ShapeCase {
    std::int32_t curve;
    float from;
    float to;
    float expected;
  };
  // At half time curve 2 gives sin(pi / 4) and curve 3 gives 0.5 * 0.5. Rising and falling ramps
  // agree at this point, so the direction needs a test of its own.
  const ShapeCase cases[] = {
      {1, 0.0f, 1.0f, 0.5f},        {1, 1.0f, 0.0f, 0.5f},
      {2, 0.0f, 1.0f, 0.70710677f}, {2, 1.0f, 0.0f, 0.70710677f},
      {3, 0.0f, 1.0f, 0.25f},       {3, 1.0f, 0.0f, 0.25f},
      {4, 0.0f, 1.0f, 0.5f},        {4, 1.0f, 0.0f, 0.5f},
      {9, 0.0f, 1.0f, 0.5f},  // unknown curves are linear
  };
  for (const ShapeCase& c : cases) {
    SCurveRamp ramp;
    ramp.Start(100, c.from, c.to, c.curve);
    ramp.Resume(1000);
    EXPECT_TRUE(ramp.Step(1050));
    EXPECT_NEAR(ramp.current, c.expected, 1e-6) << "curve " << c.curve << " from " << c.from;
  }
}

TEST(CurveRamp, FallingShapesAreEvaluatedBackwards) {
  SCurveRamp sine;
  sine.Start(100, 1.0f, 0.0f, 2);
  sine.Resume(0);
  sine.Step(10);
  // A sine fade-out starts slowly: after 10 % it has lost less than 2 %.
  EXPECT_GT(sine.current, 0.98f);
  SCurveRamp square;
  square.Start(100, 1.0f, 0.0f, 3);
  square.Resume(0);
  square.Step(10);
  // The falling curve is read from the far end: after 10 % the value is 0.9 * 0.9 = 0.81.
  EXPECT_NEAR(square.current, 0.81f, 1e-6);  // a square fade-out starts fast
}

TEST(CurveRamp, PauseAndResumeContinueFromTheElapsedTime) {
  SCurveRamp ramp;
  ramp.Start(1000, 0.0f, 1.0f, 1);
  ramp.Resume(0);
  ramp.Step(400);
  ramp.Pause();
  EXPECT_FALSE(ramp.Step(9000));
  ramp.Resume(9000);
  // The start is moved back by the time already used: 9000 - 400 = 8600, so the step at 9100 sees
  // 500 ms.
  EXPECT_EQ(ramp.start, 8600u);
  ramp.Step(9100);
  EXPECT_FLOAT_EQ(ramp.current, 0.5f);
  ramp.Step(9600);
  EXPECT_EQ(ramp.current, 1.0f);
  EXPECT_EQ(ramp.duration, 0.0f);
}

TEST(CurveRamp, TimeScaleTurnsUnitsIntoMilliseconds) {
  SCurveRamp ramp;
  ramp.SetTimeScale(44'100, true);
  // 1000 / 44'100 reduced by 100 gives 10 / 441, so 22'050 units make 500 ms.
  EXPECT_EQ(ramp.scale_numerator, 10u);
  EXPECT_EQ(ramp.scale_denominator, 441u);
  ramp.Start(1000, 0.0f, 1.0f, 1);
  ramp.Resume(0);
  ramp.Step(22'050);  // half a second of samples
  EXPECT_FLOAT_EQ(ramp.current, 0.5f);
  // The same argument moves the ramp on by another half, so with this time scale Step takes an
  // amount to add and not a clock reading.
  ramp.Step(22'050);
  EXPECT_EQ(ramp.current, 1.0f);
  ramp.SetTimeScale(0, false);  // refused
  EXPECT_EQ(ramp.scale_denominator, 441u);
}

TEST(CurveRamp, RunsAcrossTheClockWrap) {
  SCurveRamp ramp;
  ramp.Start(100, 0.0f, 1.0f, 3);
  ramp.Resume(0xFFFFFFFFu - 49);
  ramp.Step(0);  // 50 ms later, after the wrap
  // Half-way through a square curve, 0.5 * 0.5.
  EXPECT_NEAR(ramp.current, 0.25f, 1e-6);
  ramp.Step(50);
  EXPECT_EQ(ramp.current, 1.0f);
}

TEST(CurveRamp, FinishAndSet) {
  SCurveRamp ramp;
  ramp.Start(100, 0.0f, 1.0f, 1);
  ramp.Resume(0);
  ramp.Step(30);
  ramp.Finish();
  EXPECT_EQ(ramp.current, 1.0f);
  // Finishing early also clears the 30 ms already counted and holds the ramp at its target.
  EXPECT_EQ(ramp.elapsed, 0u);
  EXPECT_TRUE(ramp.held);
  ramp.Set(0.4f);
  EXPECT_EQ(ramp.from, 0.4f);
  EXPECT_EQ(ramp.to, 0.4f);
  EXPECT_EQ(ramp.duration, 0.0f);
}

}  // namespace
}  // namespace obsl
