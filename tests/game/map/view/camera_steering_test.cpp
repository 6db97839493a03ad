// The map camera's steering: the wheel's smooth and stepwise zoom toward the ground under
// the cursor, the overview and far-view transitions with their saves, the focus locks,
// panning and rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/world/test_world.h"
#include "game/map/geometry/geometry_2d.h"
#include "game/map/terrain/base_display_rect.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/minimap_projector.h"
#include "game/world/bases/kyoten.h"
#include "tests/game/map/view/map_camera_test_support.h"

namespace {

using camera_test::CameraTest;
using camera_test::kMaxPitch;

class CameraSteering : public CameraTest {
 protected:
  // The hooks keep a pointer to this fixture's own engine camera, the one Settle updates. Cursor
  // work inside the controller and GroundUnderCursor therefore see the same view.
  void SetUp() override {
    CameraTest::SetUp();
    engine = StageCamera();
    hooks.stageCamera = &engine;
  }

  // 16 ms frames until the move ends.
  void Settle(CMapCameraController& camera) {
    // The first update runs before any time passes and is needed even when nothing moves, because
    // it writes the controller's settings into the engine camera. After that up to 200 frames of
    // 16 ms follow, so a move has 3,200 ms to end.
    camera.Update(engine);
    for (int frame = 0; frame < 200 && camera.IsMoving(); ++frame) {
      Step(16);
      camera.Update(engine);
    }
    // A fatal assertion in a helper leaves only the helper: the test that called Settle records
    // the failure and still runs on to its own clean-up.
    ASSERT_FALSE(camera.IsMoving());
  }

  // Where the ray through the cursor meets y = 0 in the current view.
  bool GroundUnderCursor(Vector4* hit) const {
    // The cursor is in pixels of a 1280 x 720 screen. The result is false when the ray does not
    // reach the plane, as with a cursor above the horizon, and callers must check it before using
    // the hit.
    Vector4 origin{}, direction{};
    ScreenPointToRay(engine, static_cast<float>(hooks.cursor.x), static_cast<float>(hooks.cursor.y),
                     1280.0f, 720.0f, &origin, &direction);
    return IntersectRayWithHeightPlane(hit, origin, direction, 0.0f);
  }

  obgl::CCamera engine;
};

// Four cursors times two directions give eight cases, each with a new controller so that no target
// or distance carries over. From 180 the step in ends at 80 and the step out at 362.
TEST_F(CameraSteering, AZoomStepKeepsTheGroundUnderTheCursor) {
  const CPoint kCursors[] = {{900, 450}, {200, 600}, {640, 360}, {1100, 700}};
  for (const CPoint cursor : kCursors) {
    for (const bool in : {true, false}) {
      CMapCameraController camera;
      camera.SetTarget(Vector4{1500.0f, 0.0f, 900.0f, 1.0f});
      camera.SetYaw(0.4);
      camera.SetDistance(180.0);
      camera.SetPitch(0.5);
      Settle(camera);
      hooks.cursor = cursor;
      Vector4 before{}, after{};
      // Must be read after Settle, since the ray is cast through the engine camera and that holds
      // the new view only once an update has written it.
      ASSERT_TRUE(GroundUnderCursor(&before));
      camera.ZoomStep(in);
      ASSERT_TRUE(camera.IsMoving());
      Settle(camera);
      EXPECT_EQ(camera.GetDistance(), in ? 80.0 : 362.0);
      ASSERT_TRUE(GroundUnderCursor(&after));
      // The target shifts during the zoom so that the ground point stays put. Half a world unit of
      // drift in the x-z plane is tolerated.
      EXPECT_LT(std::hypot(after.x - before.x, after.z - before.z), 0.5f)
          << cursor.x << "," << cursor.y << (in ? " in" : " out");
      ASSERT_FALSE(hooks.blurCentres.empty());
      EXPECT_EQ(camera.State().levelChanged, 0);  // cleared when the move stopped
    }
  }
}

TEST_F(CameraSteering, AboveTheHorizonAZoomStepOnlyChangesTheDistance) {
  CMapCameraController camera;
  camera.SetTarget(Vector4{1500.0f, 0.0f, 900.0f, 1.0f});
  camera.SetDistance(180.0);
  camera.SetPitch(0.0);  // low: the top of the screen shows the sky
  Settle(camera);
  hooks.cursor = {640, 0};
  Vector4 sky{};
  // Guards the set-up: if this ray met the ground, the test would exercise the ordinary zoom
  // toward the cursor instead.
  ASSERT_FALSE(GroundUnderCursor(&sky));
  camera.ZoomStep(true);
  Settle(camera);
  EXPECT_EQ(camera.GetDistance(), 80.0);
  // With no ground point to hold, the target must not shift at all, hence the exact comparison,
  // while the distance still goes from 180 to 80.
  EXPECT_EQ(camera.GetTarget().x, 1500.0);
  EXPECT_EQ(camera.GetTarget().z, 900.0);
}

TEST_F(CameraSteering, APinnedObjectOffScreenGroundLeavesThePlannedPosition) {
  CMapCameraController camera;
  camera.SetTarget(Vector4{1500.0f, 0.0f, 900.0f, 1.0f});
  camera.SetDistance(180.0);
  Settle(camera);
  // The cursor itself is over ground in the lower half of the screen, so an unchanged position
  // shows that the pinned object's screen point was used in its place.
  hooks.cursor = {640, 500};
  hooks.pinned = true;
  // Far ahead and high up: its screen point lies above the horizon.
  hooks.pinnedPosition = {3220.0f, 3000.0f, -1560.0f, 1.0f};
  const std::size_t blurs = hooks.blurCentres.size();
  Vector4 position{1500.0f, 0.0f, 900.0f, 1.0f};
  // Called directly rather than through ZoomStep: the planned position goes in by pointer and is
  // adjusted in place. When the ray misses the ground it stays as passed in, and no blur centre is
  // reported either.
  camera.ZoomTowardCursor(&position, 80.0f, camera.GetYaw(), camera.GetPitch());
  EXPECT_EQ(position.x, 1500.0f);
  EXPECT_EQ(position.z, 900.0f);
  EXPECT_EQ(hooks.blurCentres.size(), blurs);
}

// Two saves are nested here. Entering level 4 saves the pitch and entering level 5 saves the
// target; going back, level 4 uses up the target save and level 3 the pitch save. Each valid flag
// must drop when its save is used.
TEST_F(CameraSteering, TheOverviewRoundTripSavesAndRestoresTargetAndPitch) {
  CMapCameraController camera;
  camera.SetTarget(Vector4{1000.0f, 0.0f, 500.0f, 1.0f});
  camera.SetYaw(0.5);
  camera.SetDistance(362.0);
  camera.SetPitch(0.6);
  Settle(camera);
  const float kPitch3 = 0.6f;

  camera.StartZoomToLevel(500, 4);
  Settle(camera);
  EXPECT_EQ(camera.GetZoomLevel(), 4);
  EXPECT_EQ(camera.GetYaw(), 0.0);
  EXPECT_NEAR(camera.GetPitch(), 1.3, 1e-6);
  EXPECT_EQ(camera.State().pitchSaveValid, 1);
  // The saved value is 0.6 rounded to float and widened again, about 0.60000002, so an exact
  // comparison with the double 0.6 would fail.
  EXPECT_EQ(camera.State().savedPitch, static_cast<double>(kPitch3));
  EXPECT_EQ(camera.GetTarget().x, 1000.0);

  camera.StartZoomToLevel(500, 5);
  Settle(camera);
  EXPECT_EQ(camera.GetZoomLevel(), 5);
  // The overview moves to a fixed centre, whatever the target was. Level 4 before it left the
  // target at x 1000.
  EXPECT_EQ(camera.GetTarget().x, 1812.5);
  EXPECT_EQ(camera.GetTarget().z, 960.0);
  EXPECT_EQ(camera.GetYaw(), 0.0);
  EXPECT_TRUE(camera.IsOverviewActive());
  EXPECT_TRUE(camera.IsOverviewOrLocked());
  EXPECT_EQ(camera.State().overviewSaveValid, 1);
  // The hooks log each call, so comparing the whole list also proves that the step to level 4 sent
  // none and that level 5 sent just one.
  EXPECT_EQ(hooks.overviewHud, std::vector<bool>{true});
  EXPECT_EQ(hooks.sceneFlags, std::vector<bool>{true});

  camera.StartZoomToLevel(500, 4);
  Settle(camera);
  EXPECT_EQ(camera.GetTarget().x, 1000.0);
  EXPECT_EQ(camera.GetTarget().z, 500.0);
  // Leaving the overview restores the target only. The pitch stays at the far view's 1.3 until
  // level 3, and the yaw stays 0 rather than going back to 0.5.
  EXPECT_NEAR(camera.GetPitch(), 1.3, 1e-6);
  EXPECT_EQ(camera.GetYaw(), 0.0);
  EXPECT_FALSE(camera.IsOverviewActive());
  EXPECT_EQ(camera.State().overviewSaveValid, 0);
  EXPECT_EQ(hooks.overviewHud, (std::vector<bool>{true, false}));
  EXPECT_EQ(hooks.sceneFlags, (std::vector<bool>{true, false}));
  EXPECT_EQ(hooks.selectionClears, 2);

  camera.StartZoomToLevel(500, 3);
  Settle(camera);
  EXPECT_EQ(camera.GetZoomLevel(), 3);
  EXPECT_NEAR(camera.GetPitch(), kPitch3, 1e-6);
  EXPECT_EQ(camera.State().pitchSaveValid, 0);
}

TEST_F(CameraSteering, HoldPitchKeepsTheFarViewFromSavingThePitch) {
  CMapCameraController camera;
  camera.SetHoldPitch(true);
  camera.StartZoomToLevel(500, 4);
  Settle(camera);
  EXPECT_EQ(camera.State().pitchSaveValid, 0);
  camera.StartZoomToLevel(500, 3);
  Settle(camera);
  EXPECT_NEAR(camera.GetPitch(), 1.3, 1e-6);  // nothing to restore
}

TEST_F(CameraSteering, TheWheelZoomsSmoothlyAndSnapsOntoLevels) {
  struct Case {
    const char* name;
    double from;
    double deltas[2];
    double end;
  };
  // One unit of wheel delta moves the distance by 15 * (d - 2) / 5168 + 5. From 100 a delta of
  // -3.6 gives 100 - 3.6 * 5.284 = 80.98, which is within 2 % of 80 and snaps to it. From 10 a
  // delta of -10 would pass below zero and is held at 2.
  const Case cases[] = {
      {"stops exactly at the minimum", 10.0, {-10.0, 0.0}, 2.0},
      {"lands on a level within 2 %", 100.0, {-3.6, 0.0}, 80.0},
      {"two quick steps add up",
       300.0,
       {2.0, 2.0},
       300.0 + 2.0 * (15.0 * 298.0 / 5168.0 + 5.0) * 2.0},
  };
  for (const Case& c : cases) {
    CMapCameraController camera;
    camera.SetDistance(c.from);
    Settle(camera);
    // Both deltas arrive with no update between them, so the second also uses the rate at 300: 300
    // + 2 * 5.865 * 2 = 323.46. Taking the rate at the first step's goal would give about 323.53,
    // outside the tolerance. A zero marks an unused slot.
    for (const double delta : c.deltas)
      if (delta != 0.0) camera.ZoomBy(delta);
    Settle(camera);
    EXPECT_NEAR(camera.GetDistance(), c.end, 1e-3) << c.name;
  }
}

TEST_F(CameraSteering, AnOpenCommandPanelKeepsTheWheelOutOfTheOverview) {
  // Each pass sets just one of the two blocks: first the open panel without the zoom-out limit,
  // then the limit without the panel. Either alone must stop the step from 1186; the part after
  // the loop has neither and reaches level 5.
  for (const bool panel : {true, false}) {
    CMapCameraController camera;
    camera.SetDistance(1186.0);
    Settle(camera);
    hooks.commandPanel = panel;
    camera.SetZoomOutLimit(!panel);
    camera.ZoomStep(false);
    EXPECT_FALSE(camera.IsMoving()) << panel;  // already at level 4
  }
  CMapCameraController camera;
  camera.SetDistance(1186.0);
  Settle(camera);
  hooks.commandPanel = false;
  camera.ZoomStep(false);
  Settle(camera);
  EXPECT_EQ(camera.GetZoomLevel(), 5);
}

TEST_F(CameraSteering, AFocusLockFliesToThePointAndHoldsTheCamera) {
  CMapCameraController camera;
  Settle(camera);
  camera.SetFocusLock(true, {600.0f, 0.0f, 400.0f, 1.0f});
  EXPECT_TRUE(camera.IsRotationLocked());
  // Comes while the flight to the point is still under way, so the lock must hold from the moment
  // it is set. The yaw of 0 below shows that the turn was dropped, not delayed.
  camera.AddYaw(1.0);  // refused
  Settle(camera);
  EXPECT_EQ(camera.GetTarget().x, 600.0);
  EXPECT_EQ(camera.GetTarget().z, 400.0);
  EXPECT_EQ(camera.GetDistance(), 80.0);
  EXPECT_EQ(camera.GetYaw(), 0.0);
  EXPECT_NEAR(camera.GetPitch(), kMaxPitch, 1e-9);
  camera.ZoomBy(5.0);
  camera.ZoomStep(true);
  EXPECT_FALSE(camera.IsMoving());
  // Releasing the lock ignores the point passed with it: no flight to the origin starts.
  camera.SetFocusLock(false, {});
  EXPECT_FALSE(camera.IsMoving());
  EXPECT_FALSE(camera.IsRotationLocked());

  camera.SetFarViewLock(true);
  Settle(camera);
  EXPECT_EQ(camera.GetDistance(), 1186.0);
  EXPECT_EQ(camera.GetYaw(), 0.0);
  camera.SetFarViewLock(false);

  camera.FocusOnBase(true, nullptr);  // no base: the current target
  Settle(camera);
  EXPECT_EQ(camera.GetTarget().x, 600.0);
  EXPECT_EQ(camera.GetDistance(), 80.0);
}

// The castle town of every base spans x 100..300 and z 200..400.
bool TownOfEveryBase(const CKyoten&, Rect2* out) {
  *out = {100.0f, 200.0f, 300.0f, 400.0f};
  return true;
}
// False means that the base has no rectangle; the output is left unwritten and must not be read.
bool NoTownForAnyBase(const CKyoten&, Rect2*) { return false; }

TEST_F(CameraSteering, FocusingOnABaseFliesToTheMiddleOfItsTown) {
  fixtures::TestWorld world;
  // A base without a hand-placed focus point.
  const CKyoten* base = world.PlaceKyoten(30, nullptr);
  // The query is shared by the whole process, so the previous one is kept and put back at the end
  // for the tests that follow.
  const BaseDisplayRectQuery previous = SetBaseDisplayRectQuery(&TownOfEveryBase);
  CMapCameraController camera;
  camera.SetTarget(Vector4{900.0f, 0.0f, 900.0f, 1.0f});
  camera.FocusOnBase(true, base);
  Settle(camera);
  // The middle of the town: x (100 + 300) / 2 = 200 and z (200 + 400) / 2 = 300.
  EXPECT_EQ(camera.GetTarget().x, 200.0);
  EXPECT_EQ(camera.GetTarget().z, 300.0);
  EXPECT_EQ(camera.GetDistance(), 80.0);
  camera.FocusOnBase(false, base);

  SetBaseDisplayRectQuery(&NoTownForAnyBase);  // no rectangle: the camera stays over its target
  camera.FocusOnBase(true, base);
  Settle(camera);
  EXPECT_EQ(camera.GetTarget().x, 200.0);
  SetBaseDisplayRectQuery(previous);
}

// The map's five castles have hand-placed points, which win over their towns.
TEST_F(CameraSteering, FocusingOnACastleWithAFocusPointFliesToIt) {
  fixtures::TestWorld world;
  const CKyoten* base = world.PlaceKyoten(3, nullptr);
  const BaseDisplayRectQuery previous = SetBaseDisplayRectQuery(&TownOfEveryBase);
  CMapCameraController camera;
  camera.FocusOnBase(true, base);
  Settle(camera);
  // The town query is installed here as well, so a controller that preferred the town would end at
  // 200, 300 instead.
  EXPECT_FLOAT_EQ(float(camera.GetTarget().x), 781.25f);
  EXPECT_FLOAT_EQ(float(camera.GetTarget().z), 1171.875f);
  camera.FocusOnBase(false, base);
  SetBaseDisplayRectQuery(previous);
}

TEST_F(CameraSteering, PanningMovesRelativeToTheView) {
  struct Case {
    double yaw, forward, right;
    double dx, dz;
  };
  // Forward moves x by -sin(yaw) and z by -cos(yaw) times the amount. At yaw 0 that is 10 toward
  // -z, and at a quarter turn 10 toward -x.
  const Case cases[] = {
      {0.0, 10.0, 0.0, 0.0, -10.0},
      {0.0, 0.0, 10.0, 10.0, 0.0},
      {1.5707963267948966, 10.0, 0.0, -10.0, 0.0},
  };
  for (const Case& c : cases) {
    CMapCameraController camera;
    camera.SetTarget(Vector4{1000.0f, 0.0f, 1000.0f, 1.0f});
    camera.SetYaw(c.yaw);
    camera.PanRelative(c.forward, c.right);
    EXPECT_NEAR(camera.GetTarget().x, 1000.0 + c.dx, 1e-9);
    EXPECT_NEAR(camera.GetTarget().z, 1000.0 + c.dz, 1e-9);
  }
  CMapCameraController locked;
  locked.SetTarget(Vector4{1000.0f, 0.0f, 1000.0f, 1.0f});
  locked.SetLocked(true);
  locked.PanRelative(10.0, 10.0);
  EXPECT_EQ(locked.GetTarget().x, 1000.0);
}

TEST_F(CameraSteering, TiltAndTurnRespectTheLimitsAndLocks) {
  CMapCameraController camera;
  camera.AddPitch(5.0);
  EXPECT_EQ(camera.GetPitch(), kMaxPitch);
  camera.AddYaw(3.0);
  EXPECT_NEAR(camera.GetYaw(), -0.6108652949 + 3.0, 1e-9);
  camera.AddYaw(3.0);
  // The yaw is kept within half a turn either way: -0.611 + 6 = 5.389 exceeds pi, so a full turn
  // comes off and -0.894 remains.
  EXPECT_NEAR(camera.GetYaw(), -0.6108652949 + 6.0 - 6.283185308, 1e-9);
  camera.StartResetYaw(300);
  EXPECT_TRUE(camera.IsRotationLocked());  // the reset holds input
  Settle(camera);
  EXPECT_EQ(camera.GetYaw(), 0.0);
  // No update is needed in between: the rotation block goes by the distance just set.
  camera.SetDistance(1186.0);  // the far view blocks rotation
  camera.AddYaw(1.0);
  EXPECT_EQ(camera.GetYaw(), 0.0);
}

TEST_F(CameraSteering, OnAMiniMapTurnedAroundTheYawResetsToTheSouth) {
  // The projector is shared by the process. It must exist and be turned before the reset starts,
  // and it is destroyed at the end so that later tests get the usual yaw of 0.
  ASSERT_TRUE(CreateMiniMapProjector());
  GetMiniMapProjector()->SetRotated(true);
  CMapCameraController camera;
  camera.StartResetYaw(300);
  Settle(camera);
  EXPECT_NEAR(camera.GetYaw(), 3.1415927, 1e-6);  // -180 degrees, wrapped to +180
  DestroyMiniMapProjector();
}

}  // namespace
