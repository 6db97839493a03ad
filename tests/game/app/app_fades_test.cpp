// The game's fades on the application's fader, run frame by frame on the manual test clock.
#include "game/app/app_fades.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "game/app/nested_frames.h"
#include "game/scenes/scene_manager.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/os/clock.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

constexpr int32_t kBlack = 34;

// A nested frame of 16 ms: the clock moves on and the fader advances and draws, as the
// render body does.
class FadeFrameHost final : public INestedFrameHost {
 public:
  explicit FadeFrameHost(od3d_app& app) : app_(app) {}
  CSceneManager& Scenes() override { return CSceneManager::Instance(); }
  void DrawFrame() override {
    ++frames;
    if (onFrame) onFrame(frames);
    if (advanceClock) plat::os::AdvanceTestClockMs(16);
    app_.m_fader.Update(0.016f);
    app_.m_fader.Draw(nullptr);
  }
  std::uint64_t NowMs() override { return plat::os::GetTickCount64(); }

  int32_t frames = 0;
  bool advanceClock = true;
  std::function<void(int32_t)> onFrame;

 private:
  od3d_app& app_;
};

class AppFadesTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetNestedFrameHost(&host_); }
  void TearDown() override { SetNestedFrameHost(previous_); }

  plat::os::ScopedTestClock clock_{plat::os::TestClockMode::Manual, 3'000'000'000};
  app_test::HeadlessEnvironment env_;
  od3d_app app_;
  FadeFrameHost host_{app_};
  INestedFrameHost* previous_ = nullptr;
};

TEST_F(AppFadesTest, AWaitedFadeReturnsAfterItsFramesAndASecondFadeMeanwhileIsBusy) {
  int32_t meanwhile = -1;
  host_.onFrame = [&](int32_t frame) {
    if (frame == 10) meanwhile = StartFade(kBlack, 0.75f, false);
  };
  EXPECT_EQ(StartFade(kBlack, 0.75f, true), 0);
  EXPECT_EQ(host_.frames, 47) << "0.75 s of 16 ms frames";
  EXPECT_EQ(meanwhile, kFadeBusy);
  EXPECT_FALSE(IsFadeBusy());
  EXPECT_TRUE(app_.m_fader.IsCovered());
  // A covered screen is not faded out again.
  EXPECT_EQ(FadeScreen(kBlack, 0.75f, true), 0);
  EXPECT_EQ(host_.frames, 47);
}

TEST_F(AppFadesTest, AWaitEndsAtTenSecondsWhateverTheFadeLasts) {
  const std::uint64_t start = plat::os::GetTickCount64();
  EXPECT_EQ(StartFade(kBlack, 20.0f, true), 0);
  EXPECT_EQ(plat::os::GetTickCount64() - start, kFadeWaitLimitMs);
  EXPECT_EQ(host_.frames, 625);
  EXPECT_TRUE(IsFadeBusy()) << "the fade itself goes on";
  EXPECT_EQ(StartFade(kBlack, 1.0f, false), kFadeBusy);
  // A wait of its own tells that it ran out.
  app_.m_fader.FadeOut(0, 30.0f);
  EXPECT_FALSE(FadeWait());
  EXPECT_EQ(host_.frames, 1250);
}

// On a stopped clock (as the tests run an application that does not sleep when early) the
// wait ends on the fade's frames alone: it keeps no pace of its own.
TEST_F(AppFadesTest, AWaitOnAStoppedClockEndsOnTheFadesFrames) {
  app_.SetIdleSleep(false);
  host_.advanceClock = false;
  EXPECT_EQ(StartFade(kBlack, 0.05f, true), 0);
  EXPECT_EQ(host_.frames, 4);
  EXPECT_FALSE(IsFadeBusy());
}

TEST_F(AppFadesTest, AFadeInActsOnACoveredScreenOnly) {
  EXPECT_EQ(StartFadeIn(kBlack, 0.5f, true), 0);
  EXPECT_FALSE(IsFadeBusy());
  EXPECT_EQ(host_.frames, 0) << "nothing to fade back in";
  StartFade(kBlack, 0.01f, true);
  EXPECT_EQ(host_.frames, 1);
  EXPECT_EQ(StartFadeIn(kBlack, 0.5f, true), 0);
  EXPECT_EQ(host_.frames, 1 + 32);
  EXPECT_FALSE(app_.m_fader.IsCovered());
}

TEST_F(AppFadesTest, SetFadeRunsBetweenItsColoursOverGameSteps) {
  SetFade(0x000000, 0.0f, 0x000000, 1.0f, 1);
  EXPECT_TRUE(IsFadeBusy());
  EXPECT_TRUE(app_.m_fader.IsCovered());
  EXPECT_FLOAT_EQ(app_.m_fader.GetDuration(), 0.016f);
  EXPECT_TRUE(FadeWait());
  EXPECT_EQ(host_.frames, 2) << "it ends on the update past its one step";
  EXPECT_EQ(app_.m_fader.Colour(), 0xFF000000u);
  SetFade(0x102030, 1.0f, 0x102030, 0.0f, 3);
  EXPECT_EQ(app_.m_fader.GetMode(), CScreenFader::kFadeIn);
  EXPECT_TRUE(FadeWait());
  EXPECT_FALSE(app_.m_fader.IsCovered());
  EXPECT_EQ(app_.m_fader.Colour(), 0x00302010u) << "engine order: red in the lowest byte";
}

TEST_F(AppFadesTest, APointFadeWithoutACapturedFrameEndsOnItsFirstFrame) {
  StartPointFade(1.5f);
  EXPECT_EQ(host_.frames, 1);
  EXPECT_FALSE(IsFadeBusy());
}

TEST_F(AppFadesTest, TheFrameStateIsTheApplications) {
  app_.ClampFrameTime();
  EXPECT_EQ(GetFrameTimeMs(), uint32_t(app_.FrameTimeMs()));
  EXPECT_FALSE(GetFadeSwitch());
  SetFadeSwitch(true);
  EXPECT_TRUE(app_.m_fade_switch);
  EXPECT_FALSE(IsFaderPrepareRequested());
  RequestFaderPrepare();
  EXPECT_TRUE(IsFaderPrepareRequested());
  EXPECT_TRUE(app_.m_capture_request) << "the next frame is captured for the point fade";
  EXPECT_FALSE(GetFadeBackFlag());
  SetFadeBackFlag();
  EXPECT_TRUE(GetFadeBackFlag());
  CSceneManager::Instance().TakeRedrawRequest();
  RequestRedraw();
  EXPECT_TRUE(CSceneManager::Instance().TakeRedrawRequest());
}

}  // namespace
