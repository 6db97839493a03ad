// The game view's camera input on the toolkit frame: messages posted through the null window
// driver to a small map screen at 1,280 x 720, the manual clock, and a stage host that holds
// the stage's camera and records what the view asks of the stage.
#include "game/map/view/screen_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/scene/camera.h"
#include "game/map/view/map_camera.h"
#include "game/save/system_config.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/widget_input.h"
#include "lib/owinsys/app/config.h"
#include "platform/os/clock.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;

// Stands in for the stage: setters and steps only count or store, so a test can tell what one
// frame caused. The ground is flat at height 0, which keeps terrain out of the expected camera
// numbers.
class RecordingStageHost final : public CScreenStageHost {
 public:
  RecordingStageHost() {
    camera.SetAspect(1280.0f / 720.0f);
    camera.SetNearFar(1.0f, 3500.0f);
  }
  obgl::CCamera* StageCamera() override { return &camera; }
  void UpdateSeason() override { ++seasonUpdates; }
  // One entry is kept for each call, so back() tells whether the latest refresh saw a changed
  // view.
  void UpdateRenderer(bool viewChanged, bool) override { rendererUpdates.push_back(viewChanged); }
  void UpdateEnvironment(double seconds) override { environment.push_back(seconds); }
  void RenderFrame() override { ++stageFrames; }
  void StepEffects(double, std::int32_t) override { ++effectSteps; }
  void DrawEffects() override { ++effectDraws; }
  void SetClearColour(std::uint32_t argb) override { clearColour = argb; }
  std::int32_t FrameTimeMs() override { return frameMs; }
  bool IsWindowActive() override { return windowActive; }
  float GroundHeight(double, double) override { return 0.0f; }

  obgl::CCamera camera;
  std::int32_t frameMs = 16;
  bool windowActive = true;
  std::int32_t seasonUpdates = 0;
  std::vector<bool> rendererUpdates;
  std::vector<double> environment;
  std::int32_t stageFrames = 0;
  std::int32_t effectSteps = 0;
  std::int32_t effectDraws = 0;
  std::uint32_t clearColour = 0;
};

class ScreenBaseTest : public ToolkitFrameTest {
 protected:
  // The screen size is written before the toolkit fixture starts, so that everything set up from
  // there on sees 1,280 x 720. The stage host must be in place before the screen is initialized,
  // because the screen works on its camera.
  void SetUp() override {
    savedWidth_ = od3d_config::Instance().width;
    savedHeight_ = od3d_config::Instance().height;
    od3d_config::Instance().width = 1280;
    od3d_config::Instance().height = 720;
    ToolkitFrameTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before the toolkit is used.
    if (IsSkipped() || HasFatalFailure()) return;
    previousHost_ = SetScreenStageHost(&host_);
    // The saved camera state is static and would otherwise carry the previous test's view into
    // this one.
    CScreenBase::ClearSavedCameraState();
    // The user's option is read before it is overwritten, so that TearDown can put it back.
    option_ = CSystemConfig::GetInstance().GetOptions().Get(screen_base::kScrollSpeedOption);
    SetScrollOption(0);
    // The cursor rests in the middle: no edge scroll unless a test moves it there.
    PostMouse(win::WM_MOUSEMOVE, 640, 360);
    Pump();
    screen_ = new CGameViewScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
    Frame(16);
  }
  // The recording host stays installed while the toolkit is torn down, as widgets may still call
  // it. It is withdrawn afterwards because it is a member and dies with the fixture.
  void TearDown() override {
    SetScrollOption(option_);
    CScreenBase::ClearSavedCameraState();
    ToolkitFrameTest::TearDown();
    SetScreenStageHost(previousHost_);
    od3d_config::Instance().width = savedWidth_;
    od3d_config::Instance().height = savedHeight_;
  }
  static void SetScrollOption(std::int32_t value) {
    CSystemConfig::GetInstance().GetOptions().Set(screen_base::kScrollSpeedOption, value);
  }
  // One frame of ms milliseconds: the waiting messages, then the widgets' update.
  void Frame(std::int32_t ms) {
    plat::os::AdvanceTestClockMs(std::uint64_t(ms));
    host_.frameMs = ms;
    Pump();
    UpdateWidgets(0);
  }
  // Handles the move at once, with no time passing and no widget update, so a change seen right
  // after it comes from the message handler alone.
  void Move(std::int32_t x, std::int32_t y, win::WPARAM bits) {
    PostMouse(win::WM_MOUSEMOVE, x, y, bits);
    Pump();
  }
  void Wheel(std::int32_t delta) {
    // The wheel delta travels in the high word. Casting to unsigned first keeps the sign bits
    // intact through the shift: -120 becomes 0xFF880000.
    win::PostMessage(app_->GetWindow(), win::WM_MOUSEWHEEL, win::WPARAM(std::uint32_t(delta) << 16),
                     PackPoint(640, 360));
    Pump();
  }
  MapCameraPoint Target() const { return screen_->OwnCamera().GetTarget(); }
  // Measures eye to target in the stage's camera. That camera receives the view during a frame, so
  // it can lag behind the screen's own camera until then.
  double StageDistance() const {
    const Vector4& e = host_.camera.eye;
    const Vector4& t = host_.camera.target;
    return std::sqrt((e.x - t.x) * (e.x - t.x) + (e.y - t.y) * (e.y - t.y) +
                     (e.z - t.z) * (e.z - t.z));
  }

  RecordingStageHost host_;
  CScreenStageHost* previousHost_ = nullptr;
  CGameViewScreen* screen_ = nullptr;
  std::int32_t option_ = 0;
  std::int32_t savedWidth_ = 0;
  std::int32_t savedHeight_ = 0;
};

TEST_F(ScreenBaseTest, FirstViewLooksAtTheMapCentreAtTheStartDistance) {
  EXPECT_TRUE(screen_->IsActive());
  // Initialization and the first frame together update the season once, not once each.
  EXPECT_EQ(host_.seasonUpdates, 1);
  EXPECT_NEAR(Target().x, screen_base::kResetTargetX, 1e-9);
  EXPECT_NEAR(Target().z, screen_base::kResetTargetZ, 1e-9);
  EXPECT_DOUBLE_EQ(screen_->OwnCamera().GetDistance(), 362.0);
  EXPECT_NEAR(host_.camera.fovY, 35.0 * std::numbers::pi / 180.0, 1e-6);
  // The first frame pushed the view into the stage's camera and refreshed the stage for it.
  ASSERT_FALSE(host_.rendererUpdates.empty());
  EXPECT_TRUE(host_.rendererUpdates.front());
  EXPECT_EQ(host_.clearColour, screen_base::kMapClearColour);
}

// The first 20 pixels only start the drag; the 100 after it are measured. At distance 362 with a
// 35-degree view, 720 pixels span 2 * 362 * tan(17.5 degrees) = 228.3 units, so 100 pixels are
// 31.7.
TEST_F(ScreenBaseTest, PanDragMovesTheGroundUnderTheCursorWithIt) {
  const double yaw = screen_->OwnCamera().GetYaw();
  PostMouse(win::WM_LBUTTONDOWN, 640, 360, win::MK_LBUTTON);
  Move(660, 360, win::MK_LBUTTON);
  EXPECT_TRUE(screen_->IsPanDragging());
  Frame(16);
  ASSERT_NEAR(StageDistance(), 362.0, 0.5);
  const MapCameraPoint before = Target();
  Move(760, 360, win::MK_LBUTTON);
  const MapCameraPoint after = Target();
  // Against the camera's right vector (cos yaw, -sin yaw) on the ground.
  const double dx = after.x - before.x;
  const double dz = after.z - before.z;
  const double alongRight = dx * std::cos(yaw) - dz * std::sin(yaw);
  // Negative, since the target moves left when the cursor drags the ground to the right. The equal
  // total length below rules out any drift in depth.
  EXPECT_NEAR(alongRight, -31.7, 0.1);
  EXPECT_NEAR(std::hypot(dx, dz), 31.7, 0.1);
}

// The glide runs on the clock, so the release itself ends the drag without finishing the movement.
// 100 ms later the target is still travelling.
TEST_F(ScreenBaseTest, ReleasingAPanDragGlidesForHalfASecond) {
  PostMouse(win::WM_LBUTTONDOWN, 640, 360, win::MK_LBUTTON);
  Move(660, 360, win::MK_LBUTTON);
  Frame(16);
  Move(700, 360, win::MK_LBUTTON);
  PostMouse(win::WM_LBUTTONUP, 720, 360);
  Pump();
  EXPECT_FALSE(screen_->IsPanDragging());
  EXPECT_TRUE(screen_->IsPanGliding());
  const MapCameraPoint released = Target();
  Frame(100);
  const MapCameraPoint gliding = Target();
  EXPECT_GT(std::hypot(gliding.x - released.x, gliding.z - released.z), 0.0);
  // This brings the time since release to 600 ms, past the end of the glide, so one more frame
  // must leave the target exactly where it is.
  Frame(500);
  const MapCameraPoint ended = Target();
  Frame(16);
  EXPECT_EQ(Target().x, ended.x);
  EXPECT_EQ(Target().z, ended.z);
}

// Five pixels on each axis still count as a click, while the drag tests use 20 to get past the
// threshold. The two frames after the release would expose a glide started by mistake.
TEST_F(ScreenBaseTest, PressAndReleaseWithinTheThresholdChangeNothing) {
  const MapCameraPoint before = Target();
  PostMouse(win::WM_LBUTTONDOWN, 640, 360, win::MK_LBUTTON);
  Move(645, 365, win::MK_LBUTTON);
  PostMouse(win::WM_LBUTTONUP, 645, 365);
  Pump();
  Frame(16);
  Frame(16);
  EXPECT_FALSE(screen_->IsPanDragging());
  EXPECT_FALSE(screen_->IsPanGliding());
  // (-1, -1) means that no left press is pending.
  EXPECT_EQ(screen_->LeftPress(), CPoint(-1, -1));
  EXPECT_EQ(Target().x, before.x);
  EXPECT_EQ(Target().z, before.z);
}

TEST_F(ScreenBaseTest, RightDragAcrossHalfTheWidthTurnsAQuarter) {
  const double yaw = screen_->OwnCamera().GetYaw();
  PostMouse(win::WM_RBUTTONDOWN, 320, 360, win::MK_RBUTTON);
  Move(340, 360, win::MK_RBUTTON);
  EXPECT_TRUE(screen_->IsRotating());
  EXPECT_EQ(GetUiHost().GetCursorKind(), screen_base::kCursorRotate);
  Frame(16);
  // From 340 to 980 is 640 pixels, half the width. The 20 pixels that started the rotation do not
  // turn the view; if they did, the angle would be about 92.8 degrees instead of 90.
  Move(980, 360, win::MK_RBUTTON);
  // The expected yaw is wrapped like the camera's own, because subtracting a quarter turn may
  // leave the range in which yaw is kept.
  EXPECT_NEAR(screen_->OwnCamera().GetYaw(), WrapCameraYaw(yaw - std::numbers::pi / 2.0), 1e-6);
  PostMouse(win::WM_RBUTTONUP, 980, 360);
  Pump();
  EXPECT_FALSE(screen_->IsRotating());
  EXPECT_EQ(GetUiHost().GetCursorKind(), screen_base::kCursorNormal);
}

// A wheel turn sets the goal distance at once and the camera then travels there over time. Goals
// are therefore checked right after the wheel message, and the distance reached only after a 600
// ms frame.
TEST_F(ScreenBaseTest, WheelStepsALevelAndShiftZoomsContinuouslyBelowLevelThree) {
  CMapCameraController& camera = screen_->OwnCamera();
  const float level2 = camera.GetZoomLevelDistance(2);
  Wheel(120);
  EXPECT_TRUE(camera.IsMoving());
  EXPECT_FLOAT_EQ(float(camera.State().toDistance), level2);
  Frame(600);
  ASSERT_NEAR(camera.GetDistance(), level2, 1e-3);

  // Back at 362 (level 3) with Shift: a turn in zooms by a wheel step, not a level.
  camera.SetDistance(362.0);
  PostKey(win::WM_KEYDOWN, win::VK_SHIFT);
  Pump();
  Wheel(120);
  // Strictly between level 2 and 362: the camera zooms in, but by less than a whole level.
  EXPECT_LT(camera.State().toDistance, 362.0);
  EXPECT_GT(camera.State().toDistance, level2);
  Frame(600);
  // Out from there with Shift: the level-3 distance is not above the new one, a level step.
  Wheel(-120);
  EXPECT_FLOAT_EQ(float(camera.State().toDistance), camera.GetZoomLevelDistance(3));
  PostKey(win::WM_KEYUP, win::VK_SHIFT);
  Pump();
}

// Each turn gets 600 ms to finish before the next. Ten turns are enough to reach the limit, after
// which another turn must not change the distance by even a rounding error.
TEST_F(ScreenBaseTest, WheelingOutPastTheLastLevelKeepsTheFarthestDistance) {
  CMapCameraController& camera = screen_->OwnCamera();
  for (int turn = 0; turn < 10; ++turn) {
    Wheel(-120);
    Frame(600);
  }
  const double farthest = camera.GetDistance();
  EXPECT_LE(farthest, 5170.0);
  Wheel(-120);
  Frame(600);
  EXPECT_EQ(camera.GetDistance(), farthest);
}

// Rebuilds the pan frame by frame: 45 units a second, scaled from 1 at distance 125 up to 10 at
// 625, and halved early in the hold. At 362 the factor is 5.266, so a full 16 ms step is about
// 3.79 units and the 62 frames add up to roughly 207.
TEST_F(ScreenBaseTest, HoldingWPansByTheSumOfThePerFrameSteps) {
  CMapCameraController& camera = screen_->OwnCamera();
  const MapCameraPoint start = Target();
  PostKey(win::WM_KEYDOWN, 'W');
  Pump();
  double expected = 0.0;
  std::int32_t held = 0;
  for (int frame = 0; frame < 62; ++frame) {
    // Read before the frame runs, because the step is computed from the distance the view had when
    // the frame began.
    const double d = std::clamp(StageDistance(), 125.0, 625.0);
    const double speed = 45.0 * 0.016 * ((d - 125.0) * 9.0 / 500.0 + 1.0);
    expected += held < 250 ? speed * 0.5 : speed;
    Frame(16);
    // The hold time grows by 17 for each 16 ms frame. The sum reaches 255 after 15 frames, so 15
    // steps are halved and 47 are full; counting 16 would halve a sixteenth step and miss the
    // tolerance.
    held += 17;
  }
  PostKey(win::WM_KEYUP, 'W');
  Pump();
  EXPECT_NEAR(std::hypot(Target().x - start.x, Target().z - start.z), expected, 1e-3);
  // Forward: against the view's depth axis (-sin yaw, -cos yaw) on the ground.
  const double yaw = camera.GetYaw();
  const double forward =
      -(Target().x - start.x) * std::sin(yaw) - (Target().z - start.z) * std::cos(yaw);
  EXPECT_NEAR(forward, expected, 1e-3);
}

// Options 0, 1 and 2 scroll at the screen border and option 3 turns that off. Two pixels from the
// top still counts as the border, and the middle never scrolls. All cases share one screen, so
// each compares with its own starting target.
TEST_F(ScreenBaseTest, EdgeScrollFollowsTheScrollOption) {
  struct Case {
    std::int32_t option;
    CPoint cursor;
    bool scrolls;
  };
  const Case cases[] = {{0, {0, 360}, true},    {3, {0, 360}, false},   {1, {1279, 360}, true},
                        {3, {640, 719}, false}, {0, {640, 360}, false}, {2, {640, 2}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "option " << c.option << " at " << c.cursor.x << "," << c.cursor.y);
    SetScrollOption(c.option);
    Move(c.cursor.x, c.cursor.y, 0);
    const MapCameraPoint before = Target();
    Frame(16);
    Frame(16);
    const bool moved = Target().x != before.x || Target().z != before.z;
    EXPECT_EQ(moved, c.scrolls);
  }
}

// Until a mouse move places the pointer (headless none comes) the toolkit's mouse position is
// not the pointer's: the view does not scroll by itself towards the corner, also after the
// button release the program posts at (0, 0) when it starts. A move to the corner scrolls.
TEST_F(ScreenBaseTest, APointerNoMouseMovePlacedScrollsNothing) {
  // SetUp has already placed the pointer, so that knowledge must be dropped first to get back to
  // the state before any mouse move.
  ResetWidgetRouting();
  PostMouse(win::WM_LBUTTONUP, 0, 0);
  Pump();
  ASSERT_FALSE(IsMousePositionKnown());
  ASSERT_EQ(GetMousePosition(), CPoint(0, 0));
  const MapCameraPoint before = Target();
  for (std::int32_t i = 0; i < 4; ++i) Frame(16);
  EXPECT_EQ(Target().x, before.x);
  EXPECT_EQ(Target().z, before.z);
  Move(1, 1, 0);
  EXPECT_TRUE(IsMousePositionKnown());
  Frame(16);
  Frame(16);
  EXPECT_TRUE(Target().x != before.x || Target().z != before.z);
}

// Thirty long drags in each of four directions push far more than a map's width. The limits are
// inclusive and lie one unit short of the map size, 3839 and 1919.
TEST_F(ScreenBaseTest, DraggingPastTheMapEdgeKeepsTheTargetOnTheMap) {
  struct Drag {
    CPoint from, to;
  };
  const Drag drags[] = {{{1200, 360}, {40, 360}},
                        {{40, 360}, {1200, 360}},
                        {{640, 700}, {640, 20}},
                        {{640, 20}, {640, 700}}};
  for (const Drag& drag : drags) {
    for (int repeat = 0; repeat < 30; ++repeat) {
      PostMouse(win::WM_LBUTTONDOWN, drag.from.x, drag.from.y, win::MK_LBUTTON);
      // A 20-pixel nudge starts the drag before the long move. For the vertical drags both x
      // values are equal, so the nudge goes to the left.
      Move(drag.from.x + (drag.to.x > drag.from.x ? 20 : -20), drag.from.y, win::MK_LBUTTON);
      Frame(16);
      Move(drag.to.x, drag.to.y, win::MK_LBUTTON);
      PostMouse(win::WM_LBUTTONUP, drag.to.x, drag.to.y);
      Pump();
      // Three frames of 200 ms outlast the half-second glide, so the target is checked at rest and
      // nothing carries over into the next repeat.
      for (int frame = 0; frame < 3; ++frame) Frame(200);
      const MapCameraPoint t = Target();
      ASSERT_GE(t.x, 0.0);
      ASSERT_LE(t.x, 3839.0);
      ASSERT_GE(t.z, 0.0);
      ASSERT_LE(t.z, 1919.0);
    }
  }
  // The last drags ran into the edges: the target stands on one of them.
  const MapCameraPoint t = Target();
  // Exact comparison is intended: the target is held at the limit itself, not merely near it.
  EXPECT_TRUE(t.x == 0.0 || t.x == 3839.0 || t.z == 0.0 || t.z == 1919.0);
}

TEST_F(ScreenBaseTest, InactiveViewDrawsNoStageAndTheRootViewDrawsIt) {
  EXPECT_EQ(GetRootScreenBase(), screen_);
  screen_->RenderStage();
  screen_->Draw();
  EXPECT_EQ(host_.stageFrames, 1);
  EXPECT_EQ(host_.effectDraws, 1);
  // Finalizing makes the view inactive but leaves the object alive, so it can still be asked to
  // draw and must then pass nothing on to the stage.
  screen_->Finalize();
  EXPECT_EQ(host_.clearColour, screen_base::kFinalClearColour);
  screen_->RenderStage();
  screen_->Draw();
  EXPECT_EQ(host_.stageFrames, 1);
  EXPECT_EQ(host_.effectDraws, 1);
}

// The toolkit's test whether its drawing changed draws the widgets dry: the map's effects are
// neither stepped nor drawn by it, only by the frame that is drawn.
TEST_F(ScreenBaseTest, ADryDrawingNeitherStepsNorDrawsTheStagesEffects) {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  // Earlier frames may have counted already, so only differences from here are compared.
  const std::int32_t steps = host_.effectSteps, draws = host_.effectDraws;
  device->BeginDrawDigest(true);
  screen_->Draw();
  device->EndDrawDigest();
  EXPECT_EQ(host_.effectSteps, steps);
  EXPECT_EQ(host_.effectDraws, draws);
  screen_->Draw();
  EXPECT_EQ(host_.effectSteps, steps + 1);
  EXPECT_EQ(host_.effectDraws, draws + 1);
}

// The first frame lets the view settle, so the true that follows can only come from the
// invalidation. The request is used up by one frame.
TEST_F(ScreenBaseTest, AnInvalidatedCameraPushesItsViewAtTheNextFrame) {
  Frame(16);
  ASSERT_FALSE(host_.rendererUpdates.back());
  CScreenBase::InvalidateCamera();
  Frame(16);
  EXPECT_TRUE(host_.rendererUpdates.back());
  Frame(16);
  EXPECT_FALSE(host_.rendererUpdates.back());
}

// The camera passes between the screens through the static saved state, so the old screen is
// finalized before the new one is initialized. The new root is set first, so the old screen is no
// longer in use when it is deleted.
TEST_F(ScreenBaseTest, TheNextViewStartsWhereTheLastOneLeftTheCamera) {
  screen_->LookAtWorld({1000.0f, 0.0f, 500.0f, 1.0f});
  Frame(16);
  auto* next = new CGameViewScreen();
  SetRootWidget(next);
  screen_->Finalize();
  delete screen_;
  // Target() and the remaining fixture code go through this pointer, which would otherwise dangle.
  screen_ = next;
  next->Initialize();
  EXPECT_NEAR(Target().x, 1000.0, 1e-3);
  EXPECT_NEAR(Target().z, 500.0, 1e-3);
}

TEST(ScreenBaseGeometry, FullScreenPicturesCoverTheScreenCentred) {
  const double savedW = od3d_config::Instance().width;
  const double savedH = od3d_config::Instance().height;
  od3d_config::Instance().width = 1280;
  od3d_config::Instance().height = 720;
  struct Case {
    std::int32_t w, h;
    CRect expected;
  };
  // The larger of the two scales wins, so the picture covers the screen and its excess is split
  // evenly. 640 x 480 doubles to 1280 x 960, and the 240 surplus rows leave 120 above and 120
  // below.
  const Case cases[] = {{640, 480, CRect(0, -120, 1280, 840)},
                        {1920, 720, CRect(-320, 0, 1600, 720)},
                        {1280, 720, CRect(0, 0, 1280, 720)}};
  for (const Case& c : cases) EXPECT_EQ(CScreenBase::FitElementToScreen(c.w, c.h), c.expected);
  od3d_config::Instance().width = std::int32_t(savedW);
  od3d_config::Instance().height = std::int32_t(savedH);
}

TEST(ScreenBaseGeometry, OrthoProjectionFollowsTheDepthConvention) {
  // Width and height give 2 / 200 and 2 / 100. With near 1 and far 11, depth uses 1 / (near - far)
  // = -0.1, and the offset is near times that.
  const Matrix44 zeroToOne = BuildOrthoProjection(200.0f, 100.0f, 1.0f, 11.0f, 2u, 1.0f);
  EXPECT_FLOAT_EQ(zeroToOne(0, 0), 0.01f);
  EXPECT_FLOAT_EQ(zeroToOne(1, 1), 0.02f);
  EXPECT_FLOAT_EQ(zeroToOne(2, 2), -0.1f);
  EXPECT_FLOAT_EQ(zeroToOne(3, 2), -0.1f);
  EXPECT_FLOAT_EQ(zeroToOne(3, 3), 1.0f);
  // The other convention uses near + far and 2 * near * far, and both terms are also divided by
  // the far distance of 11. The last argument enters as its reciprocal: 4 gives 0.25.
  const Matrix44 symmetric = BuildOrthoProjection(200.0f, 100.0f, 1.0f, 11.0f, 0u, 4.0f);
  EXPECT_FLOAT_EQ(symmetric(2, 2), 12.0f / (-10.0f * 11.0f));
  EXPECT_FLOAT_EQ(symmetric(3, 2), 22.0f / (-10.0f * 11.0f));
  EXPECT_FLOAT_EQ(symmetric(3, 3), 0.25f);
}

// The factor is global, so the test first asserts that it starts at 1 and ends by restoring it.
// Two halvings give 0.25; of the three doublings, the last is held at 1.
TEST(ScreenBaseGeometry, ScrollFactorHalvesAndDoublesUpToOne) {
  ASSERT_DOUBLE_EQ(GetScrollFactor(), 1.0);
  SetScrollFactorStep(true);
  SetScrollFactorStep(true);
  EXPECT_DOUBLE_EQ(GetScrollFactor(), 0.25);
  SetScrollFactorStep(false);
  SetScrollFactorStep(false);
  SetScrollFactorStep(false);
  EXPECT_DOUBLE_EQ(GetScrollFactor(), 1.0);
}

}  // namespace
