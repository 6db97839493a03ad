// The battle camera: its close-up mode and the saved view, the follow glide by the
// follow-speed option, the continuous zoom level, and an update that lets direct changes
// run beside a move.
#include "game/map/view/battle_camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/save/system_config.h"
#include "tests/game/map/view/map_camera_test_support.h"

namespace {

using camera_test::CameraTest;

// Saves and restores the follow-speed option around each test, since it lives in a singleton that
// outlasts the fixture. The engine camera is the one the tests pass to Update.
class BattleCamera : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    savedSpeed_ = CSystemConfig::GetInstance().GetOptions().Get(3);
    engine = StageCamera();
  }
  void TearDown() override {
    CSystemConfig::GetInstance().GetOptions().Set(3, savedSpeed_);
    CameraTest::TearDown();
  }
  obgl::CCamera engine;

 private:
  std::int32_t savedSpeed_ = 0;
};

TEST_F(BattleCamera, TheTargetGlidesTowardTheFollowPoint) {
  struct Case {
    std::int32_t option;
    float expectedStep;  // toward a point 10 units away, in 50 ms
  };
  // Option 0 acts like 1, and 7 like 3. The step of 10 is the whole distance, so the fastest glide
  // lands on the point without overshooting.
  const Case cases[] = {{0, 4.0f}, {1, 4.0f}, {2, 8.0f}, {3, 10.0f}, {7, 10.0f}};
  for (const Case& c : cases) {
    CSystemConfig::GetInstance().GetOptions().Set(3, c.option);
    CKaisenCameraController camera;
    camera.SetTarget(Vector4{300.0f, 0.0f, 300.0f, 1.0f});
    camera.UpdateFollow();  // starts the follow clock
    // The point is 6 and 8 units away, which makes a distance of 10. The ratio 8 / 6 checked below
    // shows that the target moves in a straight line.
    camera.SetFollowPoint({306.0f, 0.0f, 308.0f, 1.0f});
    camera.SetFollowActive(true);
    Step(50);
    camera.UpdateFollow();
    const double moved = std::hypot(camera.GetTarget().x - 300.0, camera.GetTarget().z - 300.0);
    EXPECT_NEAR(moved, c.expectedStep, 1e-4) << c.option;
    EXPECT_NEAR((camera.GetTarget().z - 300.0) / (camera.GetTarget().x - 300.0), 8.0 / 6.0, 1e-5);
  }
}

TEST_F(BattleCamera, TheFollowWaitsForAMoveAndForItsSwitch) {
  CKaisenCameraController camera;
  camera.SetTarget(Vector4{300.0f, 0.0f, 300.0f, 1.0f});
  camera.SetFollowPoint({310.0f, 0.0f, 300.0f, 1.0f});
  camera.UpdateFollow();
  Step(50);
  camera.UpdateFollow();  // not active
  EXPECT_EQ(camera.GetTarget().x, 300.0);
  camera.SetFollowActive(true);
  // The zoom lasts 500 ms and only 50 pass, so the move is still running when the follow, now
  // switched on, is asked again.
  camera.StartZoom(500, 200.0f, false);
  Step(50);
  camera.UpdateFollow();  // a move runs
  EXPECT_EQ(camera.GetTarget().x, 300.0);
}

TEST_F(BattleCamera, CloseUpTwiceThenLeavingRestoresTheFirstView) {
  CKaisenCameraController camera;
  camera.SetTarget(Vector4{250.0f, 0.0f, 260.0f, 1.0f});
  camera.SetDistance(300.0);
  camera.SetYaw(0.75);
  MapCameraState before;
  // This separate copy is what the restored view is compared with; the camera keeps its own save
  // when it enters the close-up.
  camera.SaveState(&before);

  camera.EnterCloseUp();
  EXPECT_TRUE(camera.IsCloseUp());
  EXPECT_EQ(camera.GetZoomRow(), 1);
  EXPECT_EQ(camera.GetDistance(), 128.0);
  EXPECT_EQ(camera.State().minDistance, 5.0);
  EXPECT_NEAR(camera.GetPitch(), 0.89, 1e-7);
  EXPECT_EQ(camera.State().boundsMax.x, 440.0f);
  // Distance and target now differ from the first view, so a second entry that saved again would
  // bring back these values on leaving.
  camera.SetDistance(40.0);
  camera.SetTarget(Vector4{500.0f, 0.0f, 100.0f, 1.0f});
  EXPECT_EQ(camera.GetTarget().x, 440.0);  // the close-up's bounds
  EXPECT_EQ(camera.GetTarget().z, 200.0);
  camera.EnterCloseUp();  // keeps the first save
  camera.LeaveCloseUp();

  EXPECT_FALSE(camera.IsCloseUp());
  EXPECT_EQ(camera.GetTarget().x, before.target.x);
  EXPECT_EQ(camera.GetTarget().z, before.target.z);
  EXPECT_EQ(camera.GetDistance(), before.distance);
  EXPECT_EQ(camera.GetYaw(), before.yaw);
  EXPECT_EQ(camera.GetPitch(), before.pitch);
  EXPECT_EQ(camera.State().minDistance, before.minDistance);
  EXPECT_EQ(camera.State().maxPitch, before.maxPitch);
  EXPECT_EQ(camera.State().boundsMax.x, before.boundsMax.x);
}

TEST_F(BattleCamera, TheContinuousZoomLevelInterpolatesTheRow) {
  CKaisenCameraController camera;
  camera.EnterCloseUp();
  // The close-up levels 0 to 3 lie at 5, 12, 40 and 128. Distance 26 is halfway from 12 to 40,
  // giving 1.5, and 200 is held at 3. Below 5 the level falls linearly to -1 at zero, so 2.5 gives
  // -0.5.
  const std::pair<float, float> cases[] = {{26.0f, 1.5f}, {200.0f, 3.0f}, {128.0f, 3.0f},
                                           {5.0f, 0.0f},  {0.0f, -1.0f},  {2.5f, -0.5f}};
  for (const auto& [distance, level] : cases)
    EXPECT_FLOAT_EQ(camera.GetZoomLevelFraction(distance), level) << distance;
  // Entering the close-up sets the distance to 128, which is level 3.
  EXPECT_FLOAT_EQ(camera.GetZoomLevelFractionNow(), 3.0f);
}

TEST_F(BattleCamera, TheCloseUpWheelStepsOnlyBetweenTheMiddleLevels) {
  CKaisenCameraController camera;
  camera.EnterCloseUp();
  const double kOut[] = {40.0, 128.0};
  for (int i = 0; i < 3; ++i) {  // 128 -> 40 -> 12, and no further
    camera.ZoomStep(true);
    camera.Update(engine);
    // The move ends only through Update with the clock advanced, so each pass needs both the step
    // and the call.
    while (camera.IsMoving()) {
      Step(16);
      camera.Update(engine);
    }
  }
  // The third step inward changes nothing: level 0 at distance 5 exists but the wheel does not
  // reach it.
  EXPECT_EQ(camera.GetDistance(), 12.0);
  for (const double expected : kOut) {
    camera.ZoomStep(false);
    while (camera.IsMoving()) {
      Step(16);
      camera.Update(engine);
    }
    EXPECT_EQ(camera.GetDistance(), expected);
  }
  // The view is back at 128, the outermost level, so a further step out must not even start a
  // move.
  camera.ZoomStep(false);
  EXPECT_FALSE(camera.IsMoving());
}

TEST_F(BattleCamera, ADirectChangeDoesNotEndAMoveAndTheEffectCountsDown) {
  CKaisenCameraController camera;
  camera.Update(engine);
  camera.StartMoveTo(500, {400.0f, 0.0f, 400.0f, 1.0f}, 200.0f, false);
  Step(16);
  camera.Update(engine);
  Step(16);
  camera.Update(engine);
  // By the update after this change 48 of the move's 500 ms have passed, so the move must still
  // run and the target must be short of 400.
  camera.SetYaw(1.0);
  Step(16);
  camera.Update(engine);
  EXPECT_TRUE(camera.IsMoving());
  EXPECT_LT(camera.GetTarget().x, 400.0);

  camera.SetEffectCountdown(100);
  // The countdown is in milliseconds and drops by the time since the last update: 100 - 40 = 60.
  Step(40);
  EXPECT_TRUE(camera.Update(engine));
  EXPECT_EQ(camera.GetEffectCountdown(), 60);
}

TEST_F(BattleCamera, ItHasFourLevelsAndNoFarView) {
  CKaisenCameraController camera;
  EXPECT_EQ(camera.GetZoomLevelCount(), 4);
  // Valid levels are 0 to 3. Level 4 answers a distance of 1, and a distance of 1000 answers 4,
  // the count itself, so that result cannot serve as a level index unchecked.
  EXPECT_EQ(camera.GetZoomLevelDistance(4), 1.0f);
  EXPECT_EQ(camera.GetZoomLevelOfDistance(1000.0f), 4);
  // A copy asks questions without touching the camera.
  const CKaisenCameraController copy = camera;
  EXPECT_EQ(copy.GetZoomLevel(), camera.GetZoomLevel());
}

}  // namespace
