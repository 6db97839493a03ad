// The game's print-screen key: a JPEG, the screenshot sound once and a white flash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fixtures/sound/demo_sound.h"
#include "game/app/app_folders.h"
#include "game/app/hazu07app.h"
#include "game/core/sound/sound_manager.h"
#include "platform/os/clock.h"
#include "platform/win/window.h"
#include "tests/game/app/game_start_fixture.h"

namespace {

using app_test::GameStart;
namespace win = plat::win;

constexpr int32_t kScreenshotSound = 49;

int32_t ChannelsPlaying(int32_t effect) {
  const CSoundManager* sound = GetSoundManager();
  int32_t count = 0;
  for (int32_t channel = 0; sound != nullptr && channel < CSoundManager::kSeChannels; ++channel)
    count += sound->PlayingSeId(channel) == effect ? 1 : 0;
  return count;
}

// HAZU07_BASE_DATA for one test.
struct BaseDataEnvironment {
  explicit BaseDataEnvironment(const std::filesystem::path& folder) {
    setenv(kBaseDataEnvironment, folder.c_str(), 1);
  }
  ~BaseDataEnvironment() { unsetenv(kBaseDataEnvironment); }
};

TEST_F(GameStart, PrintScreenSavesAJpegPlaysItsSoundOnceAndWhitensTheNextFrame) {
  // The data folder is the base data folder too: the sound bank lies there.
  const std::filesystem::path data = root_ / "data";
  std::filesystem::create_directories(data / "RES");
  std::ofstream(data / "RES" / "res_else.bin") << "marker";
  ASSERT_TRUE(fixtures::WriteDemoSound(data.string()));
  const BaseDataEnvironment environment(data);
  // Frames 16 ms apart on the manual clock: the flash's fade-out must not depend on the load.
  const plat::os::ScopedTestClock clock{plat::os::TestClockMode::Manual, 5'000'000'000};
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  app.m_active = true;
  ASSERT_EQ(ChannelsPlaying(kScreenshotSound), 0);
  win::SetKeyDown(win::VK_SNAPSHOT, true);
  ASSERT_EQ(app.Render(), 0);
  win::SetKeyDown(win::VK_SNAPSHOT, false);
  const std::filesystem::path shot =
      root_ / "home" / "Documents" / "BelduOrva" / "HAZU07ZV_EN" / "SCREENSHOT" / app.m_jpeg_name;
  EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
  EXPECT_EQ(ChannelsPlaying(kScreenshotSound), 1);
  plat::os::AdvanceTestClockMs(16);
  ASSERT_EQ(app.Render(), 0);
  EXPECT_EQ(app.m_fader.Colour() & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_GE(app.m_fader.Colour() >> 24, 200u) << "white over the next frame";
  EXPECT_EQ(ChannelsPlaying(kScreenshotSound), 1) << "once";
  app.Destroy();
}

}  // namespace
