// The map managers' step clock: the interval estimate, the phase, the ring of frame deltas,
// the pause and the camera's heading sector.
#include "game/battle/map_manager_base.h"

#include "engine/scene/camera.h"
#include "game/battle/battle_vector_math.h"

#include <gtest/gtest.h>

namespace {

// Makes the base class's step clock testable alone: both update calls pass straight to it, and the
// remaining overrides do nothing, so no tick work can disturb the numbers.
class ClockOnlyManager final : public CMapManagerBase {
 public:
  std::uint32_t Update(std::uint32_t deltaMs, CStageRender*, std::int32_t) override {
    return Step(deltaMs);
  }
  std::uint32_t UpdateSeconds(float seconds, CStageRender*, std::int32_t) override {
    return StepSeconds(seconds);
  }
  void Tick() override {}
  void DrawHook() override {}
  void CollectBounds(std::vector<ManagerBoundsBox>&) override {}
  CMapObject* PickFocus() override { return nullptr; }
};

class MapManagerBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(manager_.Init(nullptr)); }
  // A step request, then a frame of `ms`.
  std::uint32_t StepAfter(std::uint32_t ms) {
    // A request lasts for one step only: Step uses it up, so it has to be made again before each
    // step a test wants.
    manager_.RequestStep();
    return manager_.Step(ms);
  }
  ClockOnlyManager manager_;
};

TEST_F(MapManagerBaseTest, ResetStateWaitsWithIntervalAndSinceStepOf100) {
  EXPECT_EQ(manager_.SinceStep(), 100u);
  EXPECT_EQ(manager_.StepInterval(), 100u);
  EXPECT_EQ(manager_.Phase(), 0u);
  for (std::uint32_t d : manager_.DeltaRing()) EXPECT_EQ(d, 100u);
  EXPECT_EQ(manager_.TickDelta(), 100u);
}

TEST_F(MapManagerBaseTest, FirstStepAfterResetInA100MsFrameGivesInterval108AndPhase100) {
  EXPECT_EQ(StepAfter(100), 1u);
  // The time since the last step is 100 + 100 = 200. Its average with the old interval is 150, but
  // growth is limited to 8 a step, giving 108.
  EXPECT_EQ(manager_.StepInterval(), 108u);
  EXPECT_EQ(manager_.Phase(), 100u);
  EXPECT_EQ(manager_.SinceStep(), 0u);
  EXPECT_EQ(manager_.StepCount(), 1u);
  EXPECT_EQ(manager_.Stepped(), 1u);
  EXPECT_EQ(manager_.StepRequest(), 0u);
}

TEST_F(MapManagerBaseTest, FrameWithoutRequestAdvancesThePhaseUpToTheInterval) {
  EXPECT_EQ(manager_.Step(60), 0u);
  EXPECT_EQ(manager_.Phase(), 60u);
  manager_.Step(60);
  // 60 + 60 = 120 is cut to the interval of 100, while SinceStep goes on uncut to 100 + 120 = 220.
  EXPECT_EQ(manager_.Phase(), 100u);
  EXPECT_EQ(manager_.SinceStep(), 220u);
  EXPECT_EQ(manager_.Elapsed(), 120u);
  EXPECT_EQ(manager_.Interpolate(0, 1000), 1000);
}

TEST_F(MapManagerBaseTest, ZeroDeltaStillAdvancesTheRingIndexAndStoresZero) {
  manager_.Step(0);
  EXPECT_EQ(manager_.RingIndex(), 1);
  EXPECT_EQ(manager_.DeltaRing()[1], 0u);
  for (int i = 0; i < 7; ++i) manager_.Step(0);
  // Eight steps bring the index back to 0, so the ring has eight entries and all of them now hold
  // 0. TickDelta still answers 1, its lower limit.
  EXPECT_EQ(manager_.RingIndex(), 0);
  EXPECT_EQ(manager_.TickDelta(), 1u);  // the ring's sum is below 16
}

TEST_F(MapManagerBaseTest, IntervalHalvesTowardRealStepsButNeverFallsBelowOne) {
  // Steps in frames of 0 ms: 100, 50, 25, 12, 6, 3, 1, then held at 1.
  const std::uint32_t expected[] = {100, 50, 25, 12, 6, 3, 1, 1};
  // The first step averages 100 and 100. After it SinceStep is 0, so each step halves the interval
  // and drops the fraction, as in 25 to 12; the last would give 0 and is held at 1.
  for (std::uint32_t interval : expected) {
    StepAfter(0);
    EXPECT_EQ(manager_.StepInterval(), interval);
  }
  // A step 1 ms after the previous one with interval 1 keeps 1.
  StepAfter(1);
  EXPECT_EQ(manager_.StepInterval(), 1u);
  EXPECT_EQ(manager_.Phase(), 0u);
}

TEST_F(MapManagerBaseTest, IntervalGrowsByAtMost8PerStep) {
  StepAfter(100);  // 108
  manager_.Step(400);
  StepAfter(100);  // since 700: min((700 + 108) / 2, 108 + 8)
  // The limit of 108 + 8 wins over the average, so one long gap cannot stretch the interval at
  // once.
  EXPECT_EQ(manager_.StepInterval(), 116u);
}

TEST_F(MapManagerBaseTest, PauseTakesTheDeltaBackOutOfElapsed) {
  manager_.SetPaused(true);
  manager_.Step(40);
  EXPECT_EQ(manager_.Elapsed(), 0u);
  EXPECT_EQ(manager_.LastDelta(), 0u);
  // The pause holds back Elapsed only; the time since the last step still grows, 100 + 40.
  EXPECT_EQ(manager_.SinceStep(), 140u);
  manager_.SetPaused(false);
  manager_.Step(40);
  EXPECT_EQ(manager_.Elapsed(), 40u);
}

TEST_F(MapManagerBaseTest, InterpolationMultipliesFirstAndTruncates) {
  StepAfter(100);  // phase 100 of 108
  EXPECT_EQ(manager_.Interpolate(0, 108), 100);
  // -10 * 100 / 108 is -9.26, cut toward zero to -9. Dividing first would give 100 / 108 = 0 and
  // no movement at all.
  EXPECT_EQ(manager_.Interpolate(0, -10), -9);
  EXPECT_EQ(manager_.Interpolate(50, 50), 50);
}

TEST_F(MapManagerBaseTest, BeginRenderStoresTheCameraSectorAndClearsStepped) {
  struct Case {
    Vector4 target;
    std::uint32_t sector;
  };
  // The heading uses x and z only, so a camera looking straight up has no direction and gets
  // sector 0.
  const Case cases[] = {{{1, 0, 0, 1}, 0},  {{0, 0, 1, 1}, 3}, {{-1, 0, 0, 1}, 6},
                        {{0, 0, -1, 1}, 9}, {{1, 0, 1, 1}, 2}, {{0, 5, 0, 1}, 0}};
  for (const Case& c : cases) {
    // Stepping first sets Stepped to 1, so the 0 below shows that BeginRender cleared it.
    StepAfter(10);
    obgl::S_CAMERA camera;
    camera.eye = {0, 0, 0, 1};
    camera.target = c.target;
    manager_.BeginRender(camera);
    EXPECT_EQ(manager_.CameraHeading(), c.sector);
    EXPECT_EQ(manager_.Stepped(), 0u);
  }
}

TEST(DirectionIndex12Test, SectorsOf30DegreesAroundTheCircle) {
  using battle_math::DirectionIndex12;
  EXPECT_EQ(DirectionIndex12({0, 0}), 0);
  // Sector 0 is centred on the x axis and ends at 15 degrees, whose tangent is about 0.26795: 267
  // in 1000 lies just below it, 268 just above. A direction exactly on a border, such as 45
  // degrees, belongs to the higher sector, here 2.
  EXPECT_EQ(DirectionIndex12({1000, 267}), 0);
  EXPECT_EQ(DirectionIndex12({1000, 268}), 1);
  EXPECT_EQ(DirectionIndex12({1000, 1000}), 2);
  EXPECT_EQ(DirectionIndex12({0, 5}), 3);
  EXPECT_EQ(DirectionIndex12({-1000, 0}), 6);
  EXPECT_EQ(DirectionIndex12({-1000, -1000}), 8);
  EXPECT_EQ(DirectionIndex12({0, -5}), 9);
  EXPECT_EQ(DirectionIndex12({1000, -300}), 11);
}

}  // namespace
