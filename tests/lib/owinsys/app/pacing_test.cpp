#include <gtest/gtest.h>

#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/os/clock.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

using namespace app_test;

// An application whose updates and frames are only counted.
class CountingApp : public od3d_app {
 public:
  int updates = 0;
  int frames = 0;
  bool redraw = false;
  void UpdateGame(double) override { ++updates; }
  bool TakeRedrawRequest() override {
    bool r = redraw;
    redraw = false;
    return r;
  }
  HRESULT Render() override {
    ClampFrameTime();
    ++frames;
    return 0;
  }
};

class PacingTest : public ::testing::Test {
 protected:
  void Start(uint64_t startMs) {
    clock_ = std::make_unique<plat::os::ScopedTestClock>(plat::os::TestClockMode::Manual,
                                                         startMs * 1'000'000ull);
    app_ = std::make_unique<CountingApp>();
    app_->m_ready = true;
    app_->SetIdleSleep(false);
    app_->m_last_render_ms = Now();
    app_->Pacing().lastYieldMs = Now();
    app_->Run_sub_render();  // the first pass takes the start time and is too early
  }
  void TearDown() override {
    app_->Destroy();
    app_.reset();
    clock_.reset();
  }
  static uint32_t Now() { return uint32_t(GetTimeMs()); }
  void Pass(uint64_t advanceMs) {
    plat::os::AdvanceTestClockMs(advanceMs);
    app_->Run_sub_render();
  }
  HeadlessEnvironment env_;
  std::unique_ptr<plat::os::ScopedTestClock> clock_;
  std::unique_ptr<CountingApp> app_;
};

TEST_F(PacingTest, FirstPassIsTooEarlyThenStepsUpdateAndDraw) {
  Start(1000);
  EXPECT_EQ(app_->updates, 0);
  EXPECT_EQ(app_->frames, 0);
  Pass(16);
  EXPECT_EQ(app_->updates, 1);
  EXPECT_EQ(app_->frames, 1);
  Pass(8);
  EXPECT_EQ(app_->updates, 1);  // still ahead
}

TEST_F(PacingTest, StallUpdatesWithoutDrawingUntilTheBound) {
  Start(1000);
  Pass(16);
  ASSERT_EQ(app_->frames, 1);
  Pass(1000);
  EXPECT_DOUBLE_EQ(app_->Pacing().lagMs, -200.0);
  EXPECT_EQ(app_->frames, 2);  // 200 ms since the last frame
  int updates = app_->updates;
  for (int i = 0; i < 12; ++i) Pass(16);  // 192 ms since the last frame
  EXPECT_EQ(app_->updates, updates + 12);
  EXPECT_EQ(app_->frames, 2);
  Pass(16);
  EXPECT_EQ(app_->frames, 3);  // 208 ms since the last frame
  for (int i = 0; i < 5; ++i) Pass(16);
  EXPECT_EQ(app_->frames, 3);
  app_->redraw = true;
  Pass(16);
  EXPECT_EQ(app_->frames, 4);  // a redraw request draws while behind
}

TEST_F(PacingTest, DrawHoldDrawsEveryUpdate) {
  Start(1000);
  Pass(16);
  Pass(1000);
  app_->m_draw_hold = 1;
  int frames = app_->frames;
  for (int i = 0; i < 5; ++i) Pass(16);
  EXPECT_EQ(app_->frames, frames + 5);
}

TEST_F(PacingTest, FrameTimeIsClamped) {
  Start(1000);
  app_->m_last_render_ms = Now() - 2;
  app_->ClampFrameTime();
  EXPECT_EQ(app_->m_frame_ms, 5);
  app_->m_last_render_ms = Now() - 250;
  app_->ClampFrameTime();
  EXPECT_EQ(app_->m_frame_ms, 100);
  EXPECT_EQ(app_->m_last_render_ms, Now());
}

TEST_F(PacingTest, MillisecondCounterWrapKeepsSixteenMillisecondUpdates) {
  Start((1ull << 32) - 100);
  for (int i = 0; i < 20; ++i) Pass(16);  // crosses 2^32 ms after about six passes
  EXPECT_EQ(app_->updates, 20);
  EXPECT_EQ(app_->frames, 20);
  EXPECT_LT(Now(), 1000u);
}

}  // namespace
