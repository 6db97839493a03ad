// Story scenes: which ids play a movie and which the event window, what pauses around them
// and how the configuration records them.
#include "game/map/view/event_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "game/save/system_config.h"

namespace {

// The options' numbers of the music and effects volumes.
constexpr std::int32_t kMusicVolumeOption = 10;
constexpr std::int32_t kEffectsVolumeOption = 11;

// Stands in for the program's scene host. Most callbacks append a word ending in a space to one
// string, so a single comparison checks both which calls came and in what order. The sound flag's
// getter and setter leave no entry; the two scene calls sample the flag instead.
class RecordingSceneHost final : public CEventSceneHost {
 public:
  void InterruptFieldBattle(bool picture) override {
    journal += picture ? "battle(picture) " : "battle(movie) ";
  }
  void PlayMovie(std::int32_t movie, bool seen) override {
    journal += "movie " + std::to_string(movie) + (seen ? " seen " : " new ");
    // Sampled inside the call because the flag has its old value again once ShowEventScene
    // returns.
    flagDuringScene = flag;
  }
  void RunEventWindow(std::int32_t id) override {
    journal += "window " + std::to_string(id) + " ";
    flagDuringScene = flag;
  }
  void RefreshHud() override { journal += "hud "; }
  std::int32_t SoundEventFlag() override { return flag; }
  void SetSoundEventFlag(std::int32_t value) override { flag = value; }
  void FadeMusic(std::int32_t volume, std::int32_t ms) override {
    journal += "music " + std::to_string(volume) + "/" + std::to_string(ms) + " ";
  }
  void SetEffectsVolume(std::int32_t volume) override {
    journal += "effects " + std::to_string(volume) + " ";
  }

  std::string journal;
  // Starts at neither 0 nor 1, so putting the old value back can be told from merely clearing the
  // flag.
  std::int32_t flag = 7;
  std::int32_t flagDuringScene = -1;
};

class EventSceneTest : public testing::Test {
 protected:
  // The configuration is a singleton shared with other tests, so both option sets are saved here
  // and put back in TearDown. The live and the stored set start equal, with the ids and movies
  // used below unmarked.
  void SetUp() override {
    previous_ = SetEventSceneHost(&host_);
    CSystemConfig& config = CSystemConfig::GetInstance();
    saved_ = config.GetOptions();
    savedStored_ = config.GetStoredOptions();
    CSystemOptions options = config.GetOptions();
    options.Set(kMusicVolumeOption, 80);
    options.Set(kEffectsVolumeOption, 60);
    for (std::int32_t id : {800, 824, 894, 895, 900}) options.SetScenePlayed(id, false);
    for (std::int32_t movie : {8, 9, 33}) options.SetMovieViewed(movie, false);
    config.SetOptions(options);
    config.SetStoredOptions(options);
    // Comes after both setters, so a dirty flag seen later can only come from the scene under
    // test.
    config.ClearDirty();
  }
  void TearDown() override {
    SetEventSceneHost(previous_);
    CSystemConfig& config = CSystemConfig::GetInstance();
    config.SetOptions(saved_);
    config.SetStoredOptions(savedStored_);
    config.ClearDirty();
  }

  RecordingSceneHost host_;
  CEventSceneHost* previous_ = nullptr;
  CSystemOptions saved_;
  CSystemOptions savedStored_;
};

TEST_F(EventSceneTest, AMovieIdPlaysItsMovieUnderFadedMusic) {
  ShowEventScene(894);
  EXPECT_EQ(host_.journal,
            "battle(movie) music 0/1000 effects 0 movie 8 new effects 60 music 80/1000 hud ");
  EXPECT_EQ(host_.flagDuringScene, 1);
  EXPECT_EQ(host_.flag, 7);
  const CSystemConfig& config = CSystemConfig::GetInstance();
  EXPECT_TRUE(config.IsMovieWatched(8));
  EXPECT_TRUE(config.IsEventSeen(894));
}

TEST_F(EventSceneTest, EveryOtherIdRunsTheEventWindow) {
  ShowEventScene(895);
  // The exact match also shows that the window path leaves the music and effects volumes alone.
  EXPECT_EQ(host_.journal, "battle(picture) window 895 hud ");
  EXPECT_EQ(host_.flagDuringScene, 1);
  EXPECT_TRUE(CSystemConfig::GetInstance().IsEventSeen(895));
}

TEST_F(EventSceneTest, IdsPastTheTableDoNothing) {
  // 1024 is the first id past the end, and -1 covers the negative side.
  for (std::int32_t id : {1024, 5000, -1}) ShowEventScene(id);
  EXPECT_EQ(host_.journal, "");
  EXPECT_FALSE(CSystemConfig::GetInstance().IsDirty());
}

TEST(EventSceneMovies, TheTwoMovieRangesMapToTheirMovies) {
  struct Case {
    std::int32_t id, movie;
  };
  // Both ends of each range and their outer neighbours. 890 to 894 give id - 886, so 894 is movie
  // 8; 800 to 824 give id - 791, so 824 is movie 33.
  constexpr Case kCases[] = {{889, -1}, {890, 4},  {894, 8},  {895, -1}, {799, -1},
                             {800, 9},  {824, 33}, {825, -1}, {0, -1},   {1023, -1}};
  for (const Case& c : kCases) EXPECT_EQ(EventSceneMovie(c.id), c.movie) << c.id;
}

TEST_F(EventSceneTest, TheGalleryMoviesPlayTheirNumbersAndASeenMovieSaysSo) {
  ShowEventScene(800);
  ShowEventScene(824);
  // The first showing of 824 marks movie 33 as viewed, so this one reports it as seen.
  ShowEventScene(824);
  EXPECT_NE(host_.journal.find("movie 9 new"), std::string::npos);
  EXPECT_NE(host_.journal.find("movie 33 new"), std::string::npos);
  EXPECT_NE(host_.journal.find("movie 33 seen"), std::string::npos);
}

// The stored options change once: the second showing finds the flag set and leaves the
// configuration clean.
TEST_F(EventSceneTest, ShowingASceneTwiceMarksTheConfigurationDirtyOnce) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  ShowEventScene(900);
  EXPECT_TRUE(config.IsDirty());
  EXPECT_TRUE(config.GetStoredOptions().IsScenePlayed(900));
  // Without this the flag left by the first showing would hide whether the second one sets it.
  config.ClearDirty();
  ShowEventScene(900);
  EXPECT_FALSE(config.IsDirty());
}

}  // namespace
