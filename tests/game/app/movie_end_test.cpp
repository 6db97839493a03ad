// A stop of the running program (the frame limit, a stop signal) ends a movie in progress
// played through PlayMovieById on the headless program's sound sink; the close follows.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "fixtures/movie/movie_clip_builder.h"
#include "game/app/app_movies.h"
#include "game/app/hazu07app.h"
#include "game/save/system_config.h"
#include "platform/audio/driver.h"
#include "platform/audio/paced_backend.h"
#include "platform/os/stop_signals.h"
#include "tests/game/app/game_start_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

class MovieEnd : public app_test::GameStart {
 protected:
  void SetUp() override {
    GameStart::SetUp();
    // The sink the headless program plays its sound into.
    plat::audio::InstallAudioDriver([] { return plat::audio::CreatePacedBackend(); });
  }
  void TearDown() override {
    if (app_) {
      app_->Destroy();
      app_.reset();
    }
    plat::audio::InstallAudioDriver(nullptr);
    GameStart::TearDown();
  }
  // The opening movie's files (of either movie table) hold the clip.
  void WriteOpeningMovie(const fixtures::MovieClipDesc& clip) {
    std::filesystem::create_directories(root_ / "data" / "MOVIE");
    for (const char* file :
         {kMovieTable[kOpeningMovie].file, kSingleProcessorMovieTable[kOpeningMovie].file}) {
      ASSERT_TRUE(fixtures::WriteMovieClip((root_ / "data" / "MOVIE" / file).string(), clip));
    }
  }
  void Start() {
    app_ = std::make_unique<hazu07app>();
    app_->SetDataFolder(DataFolder());
    app_->SetBaseDataFolder(DataFolder());
    app_->SetIdleSleep(false);
    ASSERT_EQ(app_->Create(nullptr, 0), 0);
    CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kMovies, true);
    app_->m_active = true;
    app_->m_activated = true;
    app_->SetSoundActive(true);
  }
  // Plays the opening movie, skippable and without fades; the flag it gives back, the real
  // time it took in `seconds`.
  uint8_t PlayOpening(double* seconds) {
    uint8_t flag = 1;
    const Clock::time_point start = Clock::now();
    PlayMovieById(kOpeningMovie, &flag, false);
    *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return flag;
  }

  std::unique_ptr<hazu07app> app_;
};

// The frame limit falls in the ten-second clip: the movie ends at it, interrupted, with the
// close pending, and the main loop then closes at once.
TEST_F(MovieEnd, TheFrameLimitEndsAMovieInProgressAndTheCloseFollows) {
  fixtures::MovieClipDesc clip;
  clip.frames = 300;
  clip.tone_hz = 440.0;
  WriteOpeningMovie(clip);
  Start();
  const uint32_t limit = app_->DrawnFrames() + 20;
  app_->SetQuitAfterFrames(limit);
  double seconds = 0.0;
  EXPECT_EQ(PlayOpening(&seconds), 1);
  EXPECT_LT(seconds, 5.0);
  // The frame after the movie is the dialog's own.
  EXPECT_GE(app_->DrawnFrames(), limit);
  EXPECT_LE(app_->DrawnFrames(), limit + 2);
  EXPECT_TRUE(app_->IsClosePending());
  EXPECT_EQ(app_->MainLoop(), 0);
}

// A movie's frame counts toward the frame limit and takes a stop signal as a frame of the
// main loop does.
TEST_F(MovieEnd, AMovieFrameCountsTowardTheFrameLimitAndTakesAStopSignal) {
  Start();
  const uint32_t drawn = app_->DrawnFrames();
  app_->SetQuitAfterFrames(drawn + 2);
  EXPECT_FALSE(app_->OnMovieFrame());
  EXPECT_TRUE(app_->OnMovieFrame());
  EXPECT_EQ(app_->DrawnFrames(), drawn + 2);
  app_->Destroy();
  app_.reset();

  Start();
  EXPECT_FALSE(app_->OnMovieFrame());
  plat::os::InstallStopSignalHandlers();
  plat::os::ResetStopSignalsForTesting();  // an earlier test's stop would make this one fatal
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_TRUE(app_->OnMovieFrame());
  EXPECT_NE(Log().find("SIGTERM: closing\n"), std::string::npos);
  EXPECT_EQ(app_->MainLoop(), 0);
}

}  // namespace
