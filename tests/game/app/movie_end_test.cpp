// A stop of the running program (the frame limit, a stop signal) ends a movie in progress
// played through PlayMovieById on the headless program's sound sink; the close follows.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "fixtures/movie/movie_clip_builder.h"
#include "game/app/app_movies.h"
#include "game/app/hazu07app.h"
#include "game/save/system_config.h"
#include "game/ui/dialogs/movie_dialog.h"
#include "platform/audio/driver.h"
#include "platform/audio/paced_backend.h"
#include "platform/os/stop_signals.h"
#include "tests/game/app/game_start_fixture.h"

namespace {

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
  // Plays the opening movie, skippable and without fades; the flag it gives back.
  uint8_t PlayOpening() {
    uint8_t flag = 1;
    PlayMovieById(kOpeningMovie, &flag, false);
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
  // Interrupted: a movie played out gives 0.
  EXPECT_EQ(PlayOpening(), 1);
  // The frame after the movie is the dialog's own.
  EXPECT_GE(app_->DrawnFrames(), limit);
  EXPECT_LE(app_->DrawnFrames(), limit + 2);
  EXPECT_TRUE(app_->IsClosePending());
  EXPECT_EQ(app_->MainLoop(), 0);
}

// A movie's frame counts toward the frame limit.
TEST_F(MovieEnd, AMovieFrameCountsTowardTheFrameLimit) {
  Start();
  const uint32_t drawn = app_->DrawnFrames();
  app_->SetQuitAfterFrames(drawn + 2);
  EXPECT_FALSE(app_->OnMovieFrame());
  EXPECT_TRUE(app_->OnMovieFrame());
  EXPECT_EQ(app_->DrawnFrames(), drawn + 2);
}

// The movie's frames are the program's frame step: a stop signal that comes during the movie
// is taken there as between the main loop's frames, ends the movie as an interruption and
// closes the program once the movie's dialog has ended.
TEST_F(MovieEnd, AStopSignalDuringAMovieIsTakenByItsFrameStepAndEndsIt) {
  fixtures::MovieClipDesc clip;
  clip.frames = 300;
  WriteOpeningMovie(clip);
  Start();
  plat::os::InstallStopSignalHandlers();
  plat::os::ResetStopSignalsForTesting();  // an earlier test's stop would make this one fatal
  // The signal comes as the player starts, after the dialog's own frames.
  struct SignalAtPlay final : CApplicationMovieServices {
    std::string GetMoviePath(int32_t movieId) override { return ::GetMoviePath(movieId); }
    bool PlayMovie(const char* path, uint8_t* flag, const plat::win::RECT* rect) override {
      EXPECT_EQ(raise(SIGTERM), 0);
      return CApplicationMovieServices::PlayMovie(path, flag, rect);
    }
  } services;
  IMovieDialogServices* previous = SetMovieDialogServices(&services);
  // Interrupted: a movie played out gives 0.
  EXPECT_EQ(PlayOpening(), 1);
  SetMovieDialogServices(previous);
  EXPECT_NE(Log().find("SIGTERM: closing\n"), std::string::npos);
  EXPECT_TRUE(app_->IsClosePending());
  EXPECT_EQ(app_->MainLoop(), 0);
}

}  // namespace
