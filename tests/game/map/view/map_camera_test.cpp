// The map camera controller: its start state, zoom levels, limits and timed eased moves,
// stepped on the manual clock in 16 ms frames.
#include "game/map/view/map_camera.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "tests/game/map/view/map_camera_test_support.h"

namespace {

using camera_test::CameraTest;
using camera_test::kFullTurn;

using MapCameraControl = CameraTest;

// Runs 16 ms frames until the move ends (at most `limit` frames); the number of frames.
int RunCameraMove(CMapCameraController& camera, obgl::CCamera& engine, int limit = 200) {
  int frames = 0;
  // At the default limit the loop covers 200 * 16 = 3,200 ms of clock time, so a move that does
  // not end leaves the loop and shows in the caller's checks instead of hanging the run.
  while (camera.IsMoving() && frames < limit) {
    plat::os::AdvanceTestClockMs(16);
    camera.Update(engine);
    ++frames;
  }
  return frames;
}

TEST_F(MapCameraControl, ANewControllerOrbitsAt362WithTheStartYawAndPitch) {
  const CMapCameraController camera;
  EXPECT_EQ(camera.GetDistance(), 362.0);
  EXPECT_NEAR(camera.GetYaw(), -0.6108652949, 1e-10);
  const double m = camera.GetMinPitch(362.0);
  // The start pitch of 0.3613 (20.7 degrees) holds only where the minimum for the distance lies
  // below it; otherwise the minimum wins. The fraction checked next is the pitch's place between
  // that minimum (0) and the 76 degree maximum (1).
  EXPECT_DOUBLE_EQ(camera.GetPitch(), std::max(m, 0.36128318309783936));
  EXPECT_NEAR(camera.GetPitchFraction(), (camera.GetPitch() - m) / (1.326450228691101 - m), 1e-12);
  EXPECT_EQ(camera.GetTarget().w, 1.0);
  EXPECT_EQ(camera.GetZoomLevel(), 3);
  EXPECT_FALSE(camera.IsMoving());
}

// The result of Update says whether the engine camera was written. The first call writes although
// nothing was set, the second finds nothing changed, and a setter makes the next one write again.
TEST_F(MapCameraControl, TheFirstUpdateWritesTheViewAndARestingOneDoesNot) {
  CMapCameraController camera;
  obgl::CCamera engine = StageCamera();
  EXPECT_TRUE(camera.Update(engine));
  EXPECT_FALSE(camera.Update(engine));
  camera.SetYaw(0.5);
  EXPECT_TRUE(camera.Update(engine));
}

// The top band's edge moves with the screen: 5377 is level 6 at 1920 x 1080 but still level 5 at
// 1024 x 768, where 5887 reaches 6. The lookup also takes distances beyond 5170, where SetDistance
// stops.
TEST_F(MapCameraControl, ZoomLevelsOfDistancesFollowTheBands) {
  struct Case {
    float distance;
    int width, height;
    std::int32_t level;
  };
  const Case cases[] = {
      {24.1f, 1920, 1080, 0},   {24.2f, 1920, 1080, 1},   {104.0f, 1920, 1080, 1},
      {104.5f, 1920, 1080, 2},  {542.0f, 1920, 1080, 3},  {1548.0f, 1920, 1080, 4},
      {5170.0f, 1920, 1080, 5}, {5377.0f, 1920, 1080, 6}, {5377.0f, 1024, 768, 5},
      {5887.0f, 1024, 768, 6},
  };
  for (const Case& c : cases) {
    // The size has to be set before the controller is made, since the constructor takes the screen
    // into account; hence a new controller for each row.
    SetScreen(c.width, c.height);
    const CMapCameraController camera;  // writes F for the screen
    EXPECT_EQ(camera.GetZoomLevelOfDistance(c.distance), c.level)
        << c.distance << " at " << c.width << "x" << c.height;
  }
  SetScreen(1920, 1080);
  const CMapCameraController camera;
  EXPECT_EQ(camera.GetZoomLevelDistance(5, 0), 4190.0f);
  EXPECT_EQ(camera.GetZoomLevelDistance(6, 0), 1.0f);
  EXPECT_EQ(camera.GetZoomLevelDistance(2, 1), 40.0f);
}

TEST_F(MapCameraControl, AMoveEasesOutAndEndsExactlyAtItsEndState) {
  CMapCameraController camera;
  obgl::CCamera engine = StageCamera();
  camera.SetTarget(Vector4{1000.0f, 0.0f, 500.0f, 1.0f});
  // Writes the target just set, so the move below starts from a view at rest with no direct change
  // pending.
  camera.Update(engine);
  const Vector4 to{1400.0f, 0.0f, 900.0f, 1.0f};
  EXPECT_EQ(camera.StartMove(500, to, 180.0f, 0.5f, 0.9f, false), 2);
  ASSERT_TRUE(camera.IsMoving());

  // Each frame shows the state of the milliseconds counted before it: the weight of the
  // start is (L - e)^2 / L^2, three quarters of the way after half the time.
  std::uint32_t counted = 0;
  for (int frame = 0; frame < 15; ++frame) {
    Step(16);
    camera.Update(engine);
    const double t = (500.0 - counted) * (500.0 - counted) / 250000.0;
    EXPECT_NEAR(camera.GetTarget().x, 1000.0 + 400.0 * (1.0 - t), 1e-9) << counted;
    counted += 16;
  }
  // Fifteen frames counted 240 ms, and these 10 make 250. The Update here still shows 240; the one
  // after it shows 250, with weight (250 / 500)^2 = 0.25, so x is 1300 and z 800.
  Step(10);  // 250 ms counted: the next frame shows them
  camera.Update(engine);
  Step(16);
  camera.Update(engine);
  EXPECT_NEAR(camera.GetTarget().x, 1000.0 + 400.0 * 0.75, 1e-9);
  EXPECT_NEAR(camera.GetTarget().z, 500.0 + 400.0 * 0.75, 1e-9);
  EXPECT_NEAR(camera.State().moveWeight, 0.25f, 1e-7f);

  RunCameraMove(camera, engine);
  // Compared without a tolerance: the finished move must hold the requested target and distance
  // themselves, with no rounding left over from the easing.
  EXPECT_EQ(camera.GetTarget().x, 1400.0);
  EXPECT_EQ(camera.GetTarget().z, 900.0);
  EXPECT_EQ(camera.GetDistance(), 180.0);
  EXPECT_DOUBLE_EQ(camera.GetYaw(), static_cast<double>(0.5f));
  EXPECT_NEAR(camera.GetPitch(), 0.9, 1e-6);
  EXPECT_EQ(camera.State().moveWeight, 0.0f);
  EXPECT_GT(hooks.zoomRefreshes, 0);  // the stop refreshed the scale label
  ASSERT_FALSE(hooks.blurCentres.empty());
  // The centre of the fixture's 1280 x 720 screen.
  EXPECT_EQ(hooks.blurCentres.back(), (std::array<float, 2>{640.0f, 360.0f}));
}

// A length of zero or less is stored as 1 ms. The weight divides by the square of the length, so a
// stored 0 would have no defined result; with 1, a single 16 ms frame is already past the end.
TEST_F(MapCameraControl, AMoveOfNoTimeEndsOnTheNextUpdate) {
  for (const std::int32_t ms : {0, -5}) {
    CMapCameraController camera;
    obgl::CCamera engine = StageCamera();
    camera.Update(engine);
    camera.StartMoveTo(ms, {300.0f, 0.0f, 200.0f, 1.0f}, 80.0f, false);
    EXPECT_EQ(camera.State().moveDuration, 1u) << ms;
    Step(16);
    camera.Update(engine);
    EXPECT_FALSE(camera.IsMoving()) << ms;
    EXPECT_EQ(camera.GetTarget().x, 300.0) << ms;
    EXPECT_EQ(camera.GetDistance(), 80.0) << ms;
  }
}

TEST_F(MapCameraControl, ADirectChangeDuringAMoveJumpsToItsEnd) {
  CMapCameraController camera;
  obgl::CCamera engine = StageCamera();
  camera.Update(engine);
  camera.StartMoveTo(500, {2000.0f, 0.0f, 1000.0f, 1.0f}, 1000.0f, false);
  Step(16);
  camera.Update(engine);  // first step: nothing counted yet
  Step(16);
  camera.Update(engine);
  ASSERT_TRUE(camera.IsMoving());
  // Only two frames of the 500 ms have run, so the end state found after the next Update comes
  // from this direct change and not from the time running out.
  camera.SetYaw(1.0);
  Step(16);
  camera.Update(engine);
  EXPECT_FALSE(camera.IsMoving());
  EXPECT_EQ(camera.GetTarget().x, 2000.0);
  EXPECT_EQ(camera.GetDistance(), 1000.0);
}

TEST_F(MapCameraControl, YawWrapsAndATurnAcrossTheBackSweepsThroughZero) {
  CMapCameraController camera;
  camera.SetYaw(4.0);
  // Yaw is kept in a half-open range of one turn: 4.0 becomes about -2.283, and the lower bound
  // -3.141592654 itself is moved to the upper one, so each direction has a single value.
  EXPECT_DOUBLE_EQ(camera.GetYaw(), 4.0 - kFullTurn);
  camera.SetYaw(-3.141592654);
  EXPECT_DOUBLE_EQ(camera.GetYaw(), -3.141592654 + kFullTurn);

  obgl::CCamera engine = StageCamera();
  camera.SetYaw(3.0);
  camera.Update(engine);
  // Across the back, 3.0 and -3.0 are only about 0.283 apart, but the move goes the long way, 6
  // radians down through zero. The yaw may therefore only fall from frame to frame.
  camera.StartOrbitKeepPitch(500, 0.0f, -3.0f, false);
  double previous = camera.GetYaw();
  bool nearZero = false;
  while (camera.IsMoving()) {
    Step(16);
    camera.Update(engine);
    EXPECT_LE(camera.GetYaw(), previous);  // no jump across the back
    // The window is 0.6 wide. With the weight traced in the easing test, the largest step is the
    // first, 6 * (1 - 0.937), about 0.38, so no frame sequence can jump over it.
    nearZero = nearZero || std::fabs(camera.GetYaw()) < 0.3;
    previous = camera.GetYaw();
  }
  EXPECT_TRUE(nearZero);
  EXPECT_NEAR(camera.GetYaw(), -3.0, 1e-6);
}

TEST_F(MapCameraControl, TheDefaultStateRecordLoadsWithItsYawWrapped) {
  CMapCameraController camera;
  camera.LoadState(MapCameraState::Default());
  EXPECT_GT(camera.GetYaw(), -3.141592654);
  EXPECT_LE(camera.GetYaw(), 3.141592654);
  // The record holds a yaw of 362, taken as radians: less 58 full turns it is about -2.425. The
  // remainder is near zero when the two differ by whole turns only.
  EXPECT_NEAR(std::remainder(camera.GetYaw() - 362.0, kFullTurn), 0.0, 1e-6);

  obgl::CCamera engine = StageCamera();
  EXPECT_TRUE(camera.Update(engine));
  const double m = camera.GetMinPitch(362.0);
  EXPECT_DOUBLE_EQ(camera.GetPitch(), m);  // fraction 0: the pitch 362 is recomputed

  const double start = camera.GetYaw();
  camera.StartOrbitKeepPitch(100, 0.0f, 0.0f, false);
  // With the wrapped yaw the way to 0 is about 2.4 radians. Had 362 been kept, the same orbit
  // would spin through more than 57 turns.
  EXPECT_LE(std::fabs(camera.State().toYaw - start), 3.141592654);
}

TEST_F(MapCameraControl, AnEyeAndTargetGiveDistancePitchAndYaw) {
  CMapCameraController camera;
  // The eye is 100 to the side and 100 up, so the distance is 100 * sqrt(2) = 141.42, the pitch
  // atan(100 / 100) = 45 degrees and the yaw a quarter turn.
  camera.SetFromEyeAndTarget({1100.0f, 100.0f, 600.0f, 1.0f}, {1000.0f, 0.0f, 600.0f, 1.0f});
  EXPECT_EQ(camera.GetTarget().x, 1000.0);
  EXPECT_NEAR(camera.GetDistance(), 141.42136, 1e-4);
  EXPECT_NEAR(camera.GetPitch(), 0.7853982, 1e-6);
  EXPECT_NEAR(camera.GetYaw(), 1.5707963, 1e-6);  // the eye on the +x side
  const double m = camera.GetMinPitch(camera.GetDistance());
  EXPECT_NEAR(camera.GetPitchFraction(), (camera.GetPitch() - m) / (1.326450228691101 - m), 1e-12);

  // Straight above the target, the pitch is a quarter turn, more than the 1.326 at which SetPitch
  // stops: this setter limits the distance but not the pitch. The yaw is not checked, as the eye
  // has no sideways direction here.
  camera.SetFromEyeAndTarget({1000.0f, 9000.0f, 600.0f, 1.0f}, {1000.0f, 0.0f, 600.0f, 1.0f});
  EXPECT_EQ(camera.GetDistance(), 5170.0);  // clamped; the pitch taken as it comes
  EXPECT_NEAR(camera.GetPitch(), 1.5707963, 1e-6);
}

// The values are exactly representable as float and as double, so the round trip can be compared
// exactly whichever width the record stores.
TEST_F(MapCameraControl, SavedStateComesBackWhole) {
  CMapCameraController camera;
  camera.SetTarget(Vector4{700.0f, 0.0f, 300.0f, 1.0f});
  camera.SetDistance(900.0);
  camera.SetYaw(1.25);
  camera.SetHoldPitch(true);
  MapCameraState saved;
  camera.SaveState(&saved);
  CMapCameraController other;
  other.LoadState(saved);
  EXPECT_EQ(other.GetTarget().x, 700.0);
  EXPECT_EQ(other.GetDistance(), 900.0);
  EXPECT_EQ(other.GetYaw(), 1.25);
  EXPECT_EQ(other.State().holdPitch, 1);
}

// The controller's limits, one case a row: each acts on a fresh controller and checks it.
TEST_F(MapCameraControl, LimitsHoldTheStateInItsRanges) {
  struct Case {
    std::string name;
    std::function<void(CMapCameraController&)> act;
    // Gets the state saved just before `act` ran on the same controller, so a row can tell what
    // was kept from what changed.
    std::function<void(const CMapCameraController&, const MapCameraState& before)> check;
  };
  const Case cases[] = {
      {"a distance below the minimum stops at it, the pitch fraction kept",
       [](CMapCameraController& c) { c.SetDistance(1.0); },
       [](const CMapCameraController& c, const MapCameraState& b) {
         EXPECT_EQ(c.GetDistance(), 2.0);
         // A distance change keeps the fraction, not the pitch: the pitch is worked out again from
         // the minimum at the new distance.
         EXPECT_EQ(c.GetPitchFraction(), b.pitchFraction);
       }},
      {"a distance beyond the maximum stops at it, the pitch at the maximum",
       [](CMapCameraController& c) { c.SetDistance(10000.0); },
       [](const CMapCameraController& c, const MapCameraState& b) {
         EXPECT_EQ(c.GetDistance(), 5170.0);
         EXPECT_EQ(c.GetPitchFraction(), b.pitchFraction);
         // At 5170 the minimum has risen to the maximum, so every fraction gives this same pitch.
         EXPECT_EQ(c.GetPitch(), 1.326450228691101);
       }},
      {"a target outside the bounds stands on the bound, on the ground",
       [](CMapCameraController& c) {
         // Only x and z are taken from the request, each held to its bound; the height of 200
         // gives way to the ground and w is set back to 1.
         c.SetTarget(Vector4{-5.0f, 200.0f, 2500.0f, 7.0f});
       },
       [](const CMapCameraController& c, const MapCameraState&) {
         EXPECT_EQ(c.GetTarget().x, 0.0);
         EXPECT_EQ(c.GetTarget().y, 0.0);  // no height grid: the ground lies at 0
         EXPECT_EQ(c.GetTarget().z, 1919.0);
         EXPECT_EQ(c.GetTarget().w, 1.0);
       }},
      {"a pitch above 76 degrees stops at the maximum",
       [](CMapCameraController& c) { c.SetPitch(3.0); },
       [](const CMapCameraController& c, const MapCameraState&) {
         EXPECT_EQ(c.GetPitch(), 1.326450228691101);
         EXPECT_EQ(c.GetPitchFraction(), 1.0);
       }},
      {"a pitch below the curve stops at the minimum for the distance",
       [](CMapCameraController& c) { c.SetPitch(-1.0); },
       [](const CMapCameraController& c, const MapCameraState&) {
         EXPECT_EQ(c.GetPitch(), c.GetMinPitch(362.0));
         EXPECT_EQ(c.GetPitchFraction(), 0.0);
       }},
      {"zooming in at level 0 does nothing",
       [](CMapCameraController& c) {
         c.SetDistance(24.0);
         c.ZoomStep(true);
       },
       [](const CMapCameraController& c, const MapCameraState&) {
         EXPECT_FALSE(c.IsMoving());
         EXPECT_EQ(c.GetDistance(), 24.0);
       }},
      {"zooming out at level 5 does nothing",
       [](CMapCameraController& c) {
         c.SetDistance(4190.0);
         c.ZoomStep(false);
       },
       [](const CMapCameraController& c, const MapCameraState&) { EXPECT_FALSE(c.IsMoving()); }},
      {"zooming out beyond the farthest level does not pull the camera in",
       [](CMapCameraController& c) {
         // 5170 is already past level 5's 4190, so a step to that level would bring the camera 980
         // nearer while zooming out.
         c.SetDistance(5170.0);
         c.ZoomStep(false);
       },
       [](const CMapCameraController& c, const MapCameraState&) { EXPECT_FALSE(c.IsMoving()); }},
      {"under a focus lock the distance stays",
       [](CMapCameraController& c) {
         c.SetFocusLock(true, {500.0f, 0.0f, 500.0f, 1.0f});
         // Ends any move the lock may have started, so the distance is changed with the camera at
         // rest and only the lock can hold it.
         c.StopMove();
         c.SetDistance(1000.0);
       },
       [](const CMapCameraController& c, const MapCameraState& b) {
         EXPECT_EQ(c.GetDistance(), b.distance);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMapCameraController camera;
    MapCameraState before;
    camera.SaveState(&before);
    c.act(camera);
    c.check(camera, before);
  }
}

TEST_F(MapCameraControl, ThePitchStaysBetweenTheCurveAndTheMaximumOverTheWholeRange) {
  CMapCameraController camera;
  for (const double fraction : {0.0, 0.3, 1.0}) {
    // The fraction is fixed at the nearest distance, where the pitch range is widest, and then
    // carried outward by the distance changes alone. The bounds are compared without a tolerance,
    // so rounding may not push the pitch past either one.
    camera.SetDistance(2.0);
    camera.SetPitch(camera.GetMinPitch(2.0) +
                    fraction * (1.326450228691101 - camera.GetMinPitch(2.0)));
    // Steps of 37 from 2 end at 5145, so the farthest distance is checked on its own below.
    for (double d = 2.0; d <= 5170.0; d += 37.0) {
      camera.SetDistance(d);
      const double m = camera.GetMinPitch(d);
      EXPECT_GE(camera.GetPitch(), m) << d;
      EXPECT_LE(camera.GetPitch(), 1.326450228691101) << d;
      EXPECT_GE(m, 0.19198623299598694) << d;
    }
  }
  // The curve rises with the distance and reaches the maximum before the farthest zoom.
  EXPECT_LT(camera.GetMinPitch(24.0), camera.GetMinPitch(362.0));
  EXPECT_EQ(camera.GetMinPitch(5170.0), 1.326450228691101);
}

TEST_F(MapCameraControl, TheFarPlaneSettingBendsThePitchCurve) {
  CMapCameraController camera;
  const double standard = camera.GetMinPitch(1000.0);
  // The same controller gives another minimum after this, so the far plane is read through the
  // hook at each call and not kept from construction.
  hooks.cameraFar = 6000.0f;  // a = 0.4: part of the square becomes a cube, flatter early on
  EXPECT_LT(camera.GetMinPitch(1000.0), standard);
  EXPECT_EQ(camera.GetMinPitch(2.0), 0.19198623299598694);  // held at the minimum
}

TEST_F(MapCameraControl, DistanceChangesWriteTheOverviewFade) {
  SetScreen(1920, 1080);
  CMapCameraController camera;
  // The fade is 0 up to 1186 and 128 from 4190 on, linear between: 2688 is (2688 - 1186) / (4190 -
  // 1186) = half the way, hence 64. Each call writes a value, even an unchanged one, and the
  // construction writes none, as the list has exactly five entries.
  for (const double d : {500.0, 1186.0, 2688.0, 4190.0, 5170.0}) camera.SetDistance(d);
  const std::vector<std::uint8_t> expected = {0, 0, 64, 128, 128};
  EXPECT_EQ(hooks.fades, expected);
}

}  // namespace
