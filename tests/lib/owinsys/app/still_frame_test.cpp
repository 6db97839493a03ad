// The main loop draws a paced frame only when its image may differ from the one the window
// shows; the game steps go on all the same.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/gfx9/device.h"
#include "platform/os/clock.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

using namespace app_test;
namespace win = plat::win;

// A toolkit that draws nothing.
struct SilentToolkit : WidgetFrameHooks {
  void DrawWidgets() override {}
  void UpdatePopupWindows() override {}
  void DrawPopupWindows() override {}
  win::POINT GetMousePos() override { return {}; }
};

// An application whose drawing tells when it changed, and whose steps are counted.
class StillApp : public od3d_app {
 public:
  int updates = 0;
  bool contentChanged = false;
  bool redraw = false;
  WidgetFrameHooks* toolkit = nullptr;
  void UpdateGame(double) override { ++updates; }
  bool HasFrameContentChanged() override { return std::exchange(contentChanged, false); }
  bool TakeRedrawRequest() override { return std::exchange(redraw, false); }
  WidgetFrameHooks* GetWidgetFrameHooks() override { return toolkit; }
};

class StillFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app_.Create(nullptr, 0), 0);
    app_.SetIdleSleep(false);
    app_.m_active = true;
    Log().SetEnabled(true);
    clock_ = std::make_unique<plat::os::ScopedTestClock>(plat::os::TestClockMode::Manual,
                                                         1000 * 1'000'000ull);
    app_.m_last_render_ms = Now();
    app_.Pacing().lastYieldMs = Now();
    Step(0);  // the first pass takes the start time and is too early
    // The first step draws the first frame.
    const size_t first = Log().Mark();
    Step(16);
    ASSERT_EQ(Log().CountSince(first, gfx9::Op::kPresent), 1u);
    ASSERT_EQ(app_.updates, 1);
  }
  void TearDown() override {
    win::SetKeyDown(win::VK_F9, false);
    Log().SetEnabled(false);
    app_.toolkit = nullptr;
    app_.Destroy();
    clock_.reset();
  }
  static uint32_t Now() { return uint32_t(GetTimeMs()); }
  gfx9::CallLog& Log() { return obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice()->Log(); }
  // One pass of the main loop after the clock moved on: the window's messages, then the step.
  void Step(uint64_t advanceMs) {
    plat::os::AdvanceTestClockMs(advanceMs);
    app_.RunFrame(app_.GetMessageRecord());
  }
  // The frames presented over that many sixteen-millisecond steps.
  size_t PresentsOver(int steps) {
    const size_t mark = Log().Mark();
    for (int i = 0; i < steps; ++i) Step(16);
    return Log().CountSince(mark, gfx9::Op::kPresent);
  }
  HeadlessEnvironment env_;
  StillApp app_;
  std::unique_ptr<plat::os::ScopedTestClock> clock_;
};

TEST_F(StillFrameTest, IdleLoopPresentsNothingAfterTheFirstFrameWhileTheStepsGoOn) {
  EXPECT_EQ(PresentsOver(30), 0u);
  EXPECT_EQ(app_.updates, 31);
}

TEST_F(StillFrameTest, FramesNotDrawnKeepTheStepsAtTheirPace) {
  // 320 ms without a drawn frame, beyond the frame bound.
  EXPECT_EQ(PresentsOver(20), 0u);
  ASSERT_EQ(app_.updates, 21);
  // The window is up to date, so an early pass still waits for its step.
  for (int i = 0; i < 10; ++i) Step(1);
  EXPECT_EQ(app_.updates, 21);
  Step(6);
  EXPECT_EQ(app_.updates, 22);
}

TEST_F(StillFrameTest, HeldScreenshotKeyDrawsEveryFrame) {
  app_.m_f9_enabled = true;
  win::SetKeyDown(win::VK_F9, true);
  EXPECT_EQ(PresentsOver(3), 3u);
  win::SetKeyDown(win::VK_F9, false);
  EXPECT_EQ(PresentsOver(3), 0u);
}

TEST_F(StillFrameTest, AToolkitIsDrawnEveryFrame) {
  SilentToolkit toolkit;
  app_.toolkit = &toolkit;
  EXPECT_EQ(PresentsOver(3), 3u);
  app_.toolkit = nullptr;
  EXPECT_EQ(PresentsOver(3), 0u);
}

TEST_F(StillFrameTest, DrawHoldDrawsEveryFrame) {
  app_.m_draw_hold = 1;
  EXPECT_EQ(PresentsOver(3), 3u);
  app_.m_draw_hold = 0;
  EXPECT_EQ(PresentsOver(3), 0u);
}

// A body that draws in areas and wants frames for its steps alone: each such frame is drawn
// (its drawing steps what it must), in an empty area, and no frame once it wants none.
class SteppingApp : public StillApp {
 public:
  bool steps = false;
  int renders = 0;
  int emptyAreas = 0;
  bool DrawsFrameAreas() const override { return true; }
  bool WantsFrameForSteps() override { return steps; }
  HRESULT OnRender() override {
    ++renders;
    if (const gfx9::RectSet* area = DrawArea(); area != nullptr && area->Empty()) ++emptyAreas;
    return 0;
  }
};

TEST(StillFrameStepsTest, AFrameWantedForTheStepsAloneIsDrawnInAnEmptyArea) {
  HeadlessEnvironment env;
  SteppingApp app;
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  app.SetIdleSleep(false);
  app.m_active = true;
  plat::os::ScopedTestClock clock(plat::os::TestClockMode::Manual, 1000 * 1'000'000ull);
  app.m_last_render_ms = uint32_t(GetTimeMs());
  app.Pacing().lastYieldMs = uint32_t(GetTimeMs());
  const auto step = [&app] {
    plat::os::AdvanceTestClockMs(16);
    app.RunFrame(app.GetMessageRecord());
  };
  for (int i = 0; i < 4; ++i) step();
  const int before = app.renders;
  app.steps = true;
  for (int i = 0; i < 3; ++i) step();
  EXPECT_EQ(app.renders - before, 3) << "a frame wanted for the steps was not drawn";
  EXPECT_EQ(app.emptyAreas, 3) << "a frame wanted for the steps was drawn in an area";
  app.steps = false;
  for (int i = 0; i < 3; ++i) step();
  EXPECT_EQ(app.renders - before, 3) << "frames drawn once the steps want none";
  app.Destroy();
}

// What changes the window's image, and the frames presented after it (those of the change
// itself included) before the loop is idle again.
struct FrameCause {
  const char* name;
  std::function<void(StillApp&)> cause;
  size_t presents;
};

class StillFrameCauseTest : public StillFrameTest,
                            public ::testing::WithParamInterface<FrameCause> {};

TEST_P(StillFrameCauseTest, DrawsTheChangedImageOnceThenIdlesAgain) {
  EXPECT_EQ(PresentsOver(3), 0u);
  GetParam().cause(app_);
  EXPECT_EQ(PresentsOver(3), GetParam().presents);
  EXPECT_EQ(PresentsOver(3), 0u);
  EXPECT_EQ(app_.updates, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, StillFrameCauseTest,
    ::testing::Values(
        FrameCause{"Expose", [](StillApp& a) { win::PostMessage(a.m_hwnd, win::WM_PAINT, 0, 0); },
                   1},
        FrameCause{"KeyPress",
                   [](StillApp& a) { win::PostMessage(a.m_hwnd, win::WM_KEYDOWN, 'A', 0); }, 1},
        // The two black frames of the activation, then the frame over them.
        FrameCause{"Activation",
                   [](StillApp& a) { win::PostMessage(a.m_hwnd, win::WM_ACTIVATEAPP, 1, 0); }, 3},
        FrameCause{"ContentChange", [](StillApp& a) { a.contentChanged = true; }, 1},
        FrameCause{"RedrawRequest", [](StillApp& a) { a.redraw = true; }, 1},
        FrameCause{"CaptureRequest", [](StillApp& a) { a.m_capture_request = true; }, 1},
        FrameCause{"ClearRequest", [](StillApp& a) { a.m_clear_request = true; }, 1},
        FrameCause{"DeviceReset", [](StillApp& a) { ASSERT_TRUE(a.ResetDevice(false)); }, 1}),
    [](const ::testing::TestParamInfo<FrameCause>& info) { return std::string(info.param.name); });

}  // namespace
