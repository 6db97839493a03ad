#include "game/sound_startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/core/sound/sound_manager.h"
#include "game/save/system_config.h"

namespace {

class SoundStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("sound_startup_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "BGM");
    // PlayBgm only needs the file; the stream player reads its content later.
    std::ofstream(folder_ / "BGM" / "BGM49.ovs", std::ios::binary) << "title music";
    CSystemConfig::GetInstance().ResetToDefaults();
  }
  void TearDown() override {
    StopGameSound();
    CSystemConfig::GetInstance().ResetToDefaults();
    CSystemConfig::GetInstance().ClearDirty();
    std::filesystem::remove_all(folder_);
  }
  void SetSoundFlags(bool on) {
    CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
    for (int flag : {option_flag::kBgm, option_flag::kSoundEffects, option_flag::kVoice}) {
      options.SetFlag(flag, on);
    }
  }

  std::filesystem::path folder_;
};

TEST_F(SoundStartupTest, TheSoundSettingsDecideWhatPlays) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "sound on" : "sound off");
    SetSoundFlags(on);
    ASSERT_TRUE(StartGameSound(folder_.string() + "/"));
    ASSERT_NE(GetSoundManager(), nullptr);
    EXPECT_EQ(PlayBgm(51, 2'000, 0), on ? 0 : -1);
    EXPECT_EQ(GetCurrentBgm(), on ? 51 : -1);
    // No effect bank in the folder: effects stay silent either way.
    EXPECT_EQ(PlaySe(12, 0, 3), -1);
    UpdateGameSound(10.0);
    SetGameSoundActive(false);
    SetGameSoundActive(true);
    StopGameSound();
    EXPECT_EQ(GetSoundManager(), nullptr);
  }
}

}  // namespace
