// PlayMovieById over the movie dialog, and the movie paths.
#include "game/app/app_movies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/app/app_dialog_seams.h"
#include "game/app/app_fades.h"
#include "game/save/system_config.h"
#include "game/ui/dialogs/movie_dialog.h"
#include "lib/owinsys/app/config.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"

namespace {

// The player and the device steps as a recorder; the sound calls do nothing.
class MoviePlayerRecorder final : public IMovieDialogServices {
 public:
  // One call of PlayMovie with its arguments held by value, so a test can read them after the
  // dialog and its pointers are gone.
  struct Play {
    std::string path;
    int32_t flag;
    plat::win::RECT rect;
  };
  std::string GetMoviePath(int32_t movieId) override { return "movie " + std::to_string(movieId); }
  void ReleaseDeviceResources() override {}
  bool ResetDevice(bool) override { return true; }
  void RestoreDeviceResources(bool) override {}
  bool PlayMovie(const char* path, uint8_t* flag, const plat::win::RECT* rect) override {
    // The flag is copied before it is overwritten below, so the entry keeps what the caller passed
    // in.
    plays.push_back({path, int32_t(*flag), *rect});
    // Sampled during the call, because by the time the dialog returns a faded movie has uncovered
    // the screen again.
    coveredWhilePlaying = od3d_app::GetInstance()->m_fader.IsCovered();
    *flag = flagAfter;
    return false;
  }
  void RequestRedraw() override {}
  // The leading :: reaches the game's function; without it the method would call itself without
  // end. The faded test reads the result through GetFadeBackFlag.
  void SetFadeBackFlag() override { ::SetFadeBackFlag(); }
  void SuspendAutoBgm() override {}
  void ResumeAutoBgm() override {}
  int32_t GetCurrentBgm() override { return -1; }
  void StopBgm(int32_t) override {}
  void StopAllSe() override {}
  void StopVoices(int32_t) override {}
  void PlayBgm(int32_t, int32_t, int32_t) override {}

  std::vector<Play> plays;
  // What the player writes back through the flag: the cases below use 1 for a skipped movie and 0
  // for one played to its end.
  uint8_t flagAfter = 0;
  bool coveredWhilePlaying = false;
};

class AppMoviesTest : public dialog_test::DialogFrameTest {
 protected:
  void InstallGraphicsDriver() override {
    od3d_config::Instance().width = 1600;
    od3d_config::Instance().height = 900;
  }
  void SetUp() override {
    DialogFrameTest::SetUp();
    // The services before are kept for TearDown, which must put them back because player_ dies
    // with the fixture.
    previous_ = SetMovieDialogServices(&player_);
    MakeRoot(1600, 900);
    // The modal loop is ended by force should the dialog never end.
    host_.onStep = [](int32_t step) { ASSERT_LT(step, 100); };
  }
  void TearDown() override {
    SetMovieDialogServices(previous_);
    DialogFrameTest::TearDown();
  }

  MoviePlayerRecorder player_;

 private:
  IMovieDialogServices* previous_ = nullptr;
};

// Each row gives the flag passed in, the flag the player writes and the flag the caller must end
// up with. Without a play the flag stays as it was; a flag passed in as 0 comes back as 0 even
// though the player writes 1.
TEST_F(AppMoviesTest, AMoviePlaysForItsIdWhenMoviesAreOnAndTheWindowIsShown) {
  struct Case {
    const char* name;
    int32_t id;
    bool moviesOn;
    bool minimised;
    uint8_t flagIn;
    uint8_t playerFlag;
    bool plays;
    uint8_t flagOut;
  };
  const Case cases[] = {
      {"negative id", -1, true, false, 1, 1, false, 1},
      {"past the table", 34, true, false, 1, 1, false, 1},
      {"movies off", 5, false, false, 1, 1, false, 1},
      {"minimised", 5, true, true, 1, 1, false, 1},
      {"skipped by the player", 5, true, false, 1, 1, true, 1},
      {"played to its end", 5, true, false, 1, 0, true, 0},
      {"not skippable", 5, true, false, 0, 1, true, 0},
      {"last row", 33, true, false, 1, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The player is shared by all rows, so its plays are cleared for the count to belong to this
    // row alone.
    player_.plays.clear();
    player_.flagAfter = c.playerFlag;
    CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kMovies, c.moviesOn);
    seams_.minimised = c.minimised;
    uint8_t flag = c.flagIn;
    PlayMovieById(c.id, &flag, false);
    ASSERT_EQ(player_.plays.size(), c.plays ? 1u : 0u);
    EXPECT_EQ(flag, c.flagOut);
    // A row without a play has no entry 0 to look at.
    if (!c.plays) continue;
    EXPECT_EQ(player_.plays[0].path, "movie " + std::to_string(c.id));
    EXPECT_EQ(player_.plays[0].flag, c.flagIn);
  }
}

// On the 1600 by 900 screen the margins are (1600 - 1280) / 2 = 160 and (900 - 720) / 2 = 90,
// which puts the right edge at 160 + 1280 = 1440 and the bottom at 90 + 720 = 810.
TEST_F(AppMoviesTest, TheMovieRectangleIs1280By720CentredOnTheScreen) {
  CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kMovies, true);
  uint8_t flag = 0;
  PlayMovieDialog(kOpeningMovie, &flag, false);
  ASSERT_EQ(player_.plays.size(), 1u);
  const plat::win::RECT& r = player_.plays[0].rect;
  EXPECT_EQ(r.left, 160);
  EXPECT_EQ(r.top, 90);
  EXPECT_EQ(r.right, 1440);
  EXPECT_EQ(r.bottom, 810);
}

// With the fader's seams the dialog fades the screen out on the application's fader before
// the movie and back in after it, waiting for each fade on its frames.
TEST_F(AppMoviesTest, AFadedMovieCoversTheScreenWhileItPlaysAndUncoversItAfter) {
  InstallFaderDialogSeams();
  CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kMovies, true);
  int32_t busyFrames = 0;
  // This replaces the step set in SetUp, so it brings its own limit, and it must advance the fader
  // itself for the dialog's waits to end. Busy is counted before the update, so the frame that
  // finishes a fade counts too.
  host_.onStep = [&](int32_t step) {
    ASSERT_LT(step, 200);
    if (IsFadeBusy()) ++busyFrames;
    app_->m_fader.Update(0.1f);
  };
  uint8_t flag = 0;
  PlayMovieById(kOpeningMovie, &flag, true);
  // Removed ahead of the first ASSERT in the test body, which returns on failure and would leave
  // the fader seams installed.
  RemoveFaderDialogSeams();
  ASSERT_EQ(player_.plays.size(), 1u);
  EXPECT_TRUE(player_.coveredWhilePlaying);
  EXPECT_FALSE(app_->m_fader.IsCovered());
  EXPECT_FALSE(IsFadeBusy());
  EXPECT_GE(busyFrames, 2 * 10) << "two fades of a second at 0.1 s a frame";
  EXPECT_TRUE(GetFadeBackFlag());
  EXPECT_EQ(&GetDialogSeams(), &seams_) << "the fixture's seams are back";
}

// Without services of its own the call plays on the game's movie table (the framework's
// player finds no file here) and leaves nothing installed behind.
TEST_F(AppMoviesTest, WithoutInstalledServicesTheGameTableServesForTheCallOnly) {
  // Takes out the recorder that SetUp installed, so the call starts with no services.
  SetMovieDialogServices(nullptr);
  CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kMovies, true);
  uint8_t flag = 1;
  PlayMovieById(3, &flag, false);
  // The setter returns what was installed until now, so null shows that the call left nothing
  // behind.
  EXPECT_EQ(SetMovieDialogServices(&player_), nullptr);
}

// The file name after the last separator, and the folder before it.
std::string Tail(const std::string& path, int32_t level) {
  size_t end = path.size();
  // Each level moves the end back to the separator before it. For C:\MOVIE\op.wmv, level 0 gives
  // op.wmv; level 1 sets end to 8 and begin to 3, which gives MOVIE.
  for (int32_t i = 0; i < level; ++i) end = path.rfind('\\', end - 1);
  // Without a separator rfind gives npos, and adding 1 wraps to 0, so the part starts at the
  // beginning of the path.
  const size_t begin = path.rfind('\\', end - 1) + 1;
  return path.substr(begin, end - begin);
}

TEST_F(AppMoviesTest, MoviePathsFollowTheVoiceLanguageUnlessTheRowHasItsOwn) {
  struct Case {
    int32_t id;
    bool japanese;
    const char* folder;
  };
  // Rows 0 and 33 stay in MOVIE even with Japanese voices, while rows 1 and 5 follow the language.
  const Case cases[] = {{5, false, "MOVIE"},
                        {5, true, "MOVIE_JP"},
                        {0, true, "MOVIE"},
                        {33, true, "MOVIE"},
                        {1, true, "MOVIE_JP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CSystemConfig::GetInstance().GetOptions().Set(68, c.japanese ? 1 : 0);
    const std::string path = GetMoviePath(c.id);
    EXPECT_EQ(Tail(path, 1), c.folder);
    const std::string file = Tail(path, 0);
    // Either table's name is accepted, so the test does not depend on which table GetMoviePath
    // picks.
    EXPECT_TRUE(file == kMovieTable[size_t(c.id)].file ||
                file == kSingleProcessorMovieTable[size_t(c.id)].file)
        << file;
  }
  // The ids just outside both ends of the table give an empty path.
  EXPECT_EQ(GetMoviePath(-1), "");
  EXPECT_EQ(GetMoviePath(kMovieCount), "");
}

}  // namespace
