#include "lib/owinsys/movie/video_texture_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "fixtures/movie/movie_clip_builder.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/os/clock.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

TEST(MoviePlayerTables, TheLetterBoxKeepsThePicturesAspect) {
  struct Case {
    int32_t screen_w, screen_h, video_w, video_h;
    MovieRect expected;
  };
  const Case cases[] = {
      {1920, 1080, 640, 480, {240, 0, 1440, 1080}},
      {1280, 1024, 1280, 720, {0, 152, 1280, 720}},
      {1280, 720, 1280, 720, {0, 0, 1280, 720}},
      {1280, 720, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const MovieRect r = LetterBoxMovie(c.screen_w, c.screen_h, c.video_w, c.video_h);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

TEST(MoviePlayerTables, TheMusicVolumeGivesTheLevelAndTheLevelTheVolume) {
  EXPECT_EQ(MovieLevelOfMusicVolume(100), 11);
  EXPECT_EQ(MovieVolumeOfLevel(11), -200);
  EXPECT_EQ(MovieLevelOfMusicVolume(0), 0);
  EXPECT_EQ(MovieVolumeOfLevel(0), -10'000);
  EXPECT_EQ(MovieVolumeOfLevel(15), 0);
  EXPECT_EQ(MovieVolumeOfLevel(40), 0);
  EXPECT_EQ(MovieVolumeOfLevel(-3), -10'000);
}

// An application that counts the sound hook's calls.
class MovieApp : public od3d_app {
 public:
  int sound_updates = 0;
  void UpdateMovieSound() override { ++sound_updates; }
};

class MoviePlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app_.Create(nullptr, 0), 0);
    app_.m_active = true;
    app_.m_activated = true;
    fixtures::MovieClipDesc desc;
    desc.frames = 10;
    clip_ = (env_.Root() / "clip.wmv").string();
    ASSERT_TRUE(fixtures::WriteMovieClip(clip_, desc));
    app_test::DrainMessages();
  }
  void TearDown() override { app_.Destroy(); }
  gfx9::CallLog& Log() { return obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice()->Log(); }
  // Plays on a thread of its own while this one moves the manual test clock a millisecond
  // at a time, each step once the player and the graph's streaming thread both wait on it;
  // the clock time the movie took.
  std::uint64_t PlayStepped(const std::string& path, uint8_t* flag, bool* result) {
    std::atomic<bool> done{false};
    const std::uint64_t start = plat::os::TestClockNow();
    std::thread player([&] {
      *result = app_.PlayMovie(path.c_str(), flag, nullptr);
      done = true;
    });
    while (!done) {
      plat::os::WaitForTestClockSleepers(2, 200);
      plat::os::AdvanceTestClockMs(1);
    }
    player.join();
    return plat::os::TestClockNow() - start;
  }

  app_test::HeadlessEnvironment env_;
  MovieApp app_;
  std::string clip_;
};

TEST_F(MoviePlaybackTest, PlaysToTheEndOneRoundPerFrameTimeAndReturnsFalse) {
  plat::os::ScopedTestClock clock;
  Log().SetEnabled(true);
  const size_t mark = Log().Mark();
  uint8_t flag = 0;
  bool result = true;
  const std::uint64_t spent = PlayStepped(clip_, &flag, &result);
  EXPECT_FALSE(result);
  EXPECT_EQ(flag, 0);
  ASSERT_GE(app_.sound_updates, 1);
  // Every round waits out 1/29.97 s: no more rounds than the clock allows.
  EXPECT_LE(static_cast<std::uint64_t>(app_.sound_updates) * kMovieFrameTicks * 100, spent);
  EXPECT_GE(Log().CountSince(mark, gfx9::Op::kPresent), static_cast<size_t>(app_.sound_updates));
  EXPECT_FALSE(plat::win::ExecutionStateRequests().empty());
  Log().SetEnabled(false);
}

TEST_F(MoviePlaybackTest, AClickSkipsASkippableMovieOnly) {
  plat::os::ScopedTestClock clock;
  plat::win::PostMessage(app_.m_hwnd, plat::win::WM_LBUTTONDOWN, 0, 0);
  uint8_t flag = 1;
  bool result = true;
  PlayStepped(clip_, &flag, &result);
  EXPECT_FALSE(result);
  EXPECT_EQ(flag, 1);
  EXPECT_LE(app_.sound_updates, 2);

  plat::win::PostMessage(app_.m_hwnd, plat::win::WM_LBUTTONDOWN, 0, 0);
  flag = 0;
  PlayStepped(clip_, &flag, &result);
  EXPECT_FALSE(result);
  EXPECT_EQ(flag, 0);
  EXPECT_GE(app_.sound_updates, 1);
}

TEST_F(MoviePlaybackTest, AltsKeyDownIsDroppedAndItsKeyUpDispatched) {
  plat::os::ScopedTestClock clock;
  plat::win::PostMessage(app_.m_hwnd, plat::win::WM_SYSKEYDOWN, plat::win::VK_MENU, 0);
  plat::win::PostMessage(app_.m_hwnd, plat::win::WM_SYSKEYUP, plat::win::VK_MENU, 0);
  uint8_t flag = 0;
  bool result = true;
  PlayStepped(clip_, &flag, &result);
  EXPECT_FALSE(result);
  EXPECT_EQ(plat::win::PendingMessageCount(), 0u);
}

TEST_F(MoviePlaybackTest, WhatCannotBePlayedReturnsAtOnceWithTheFlagClear) {
  const std::string noise = (env_.Root() / "noise.wmv").string();
  ASSERT_TRUE(fixtures::WriteNoiseFile(noise, 4'096, 5));
  fixtures::MovieClipDesc sound_only;
  sound_only.video = false;
  sound_only.tone_hz = 440.0;
  const std::string audio = (env_.Root() / "audio.wmv").string();
  ASSERT_TRUE(fixtures::WriteMovieClip(audio, sound_only));
  const std::string long_path = "/" + std::string(600, 'a') + ".wmv";
  for (const std::string& path :
       {(env_.Root() / "missing.wmv").string(), noise, audio, long_path}) {
    uint8_t flag = 1;
    EXPECT_TRUE(app_.PlayMovie(path.c_str(), &flag, nullptr)) << path.substr(0, 80);
    EXPECT_EQ(flag, 0);
  }
  EXPECT_EQ(app_.sound_updates, 0);
}

TEST_F(MoviePlaybackTest, ACutClipPlaysWhatDecodesAndEnds) {
  plat::os::ScopedTestClock clock;
  const std::string cut = (env_.Root() / "cut.wmv").string();
  ASSERT_TRUE(fixtures::CutMovieFile(clip_, cut, std::filesystem::file_size(clip_) / 2));
  uint8_t flag = 0;
  bool result = true;
  PlayStepped(cut, &flag, &result);
  EXPECT_EQ(flag, 0);
}

}  // namespace
