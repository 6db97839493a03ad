// The positional emitters reach the sound manager's channels through the adapter.
#include "game/battle/scene/sound_manager_channels.h"

#include "fixtures/sound/stream_file_builder.h"
#include "fixtures/sound/wave_bank_builder.h"
#include "game/core/sound/sound_manager.h"
#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "sound/se/wave_bank.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// SetUp writes a small wave bank and installs an offline audio driver but does not start the sound
// manager, so a test can run the adapter with or without one.
class SoundManagerChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("sound_manager_channels_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    fixtures::WaveBankBuilder bank;
    for (int i = 0; i < 8; ++i) {
      fixtures::WaveTrackDesc track;
      track.data = fixtures::ConstantPcm16(480, 8'000);
      // A looping track does not run out by itself, so in the channel test a silent channel means
      // that the stop worked.
      track.flags = obsl::impl::se::kTrackLoops;
      fixtures::WaveEntryDesc entry;
      entry.tracks.push_back(track);
      bank.Entry(entry);
    }
    const fixtures::WaveBankImage image = bank.Build();
    EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "SE" / "SE_HEAD.owb", image.header));
    EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "SE" / "SE_DATA.owb", image.data));
    settings_.base_folder = folder_.string() + "/";
    settings_.program_folder = settings_.base_folder;
    // Music and voice stay off because the fixture writes sound effect files only.
    settings_.bgm = false;
    settings_.voice = false;
    plat::audio::InstallAudioDriver([this] {
      auto backend = std::make_unique<plat::audio::OfflineBackend>(2);
      // The caller of the factory owns the backend and sink_ merely observes it: null until the
      // factory runs, and not to be used once the backend is gone.
      sink_ = backend.get();
      return backend;
    });
  }
  void TearDown() override {
    // The manager goes down before the driver is removed and the bank files are deleted. The
    // factory captures this fixture, so it must not stay installed after it.
    ShutdownSoundManager();
    plat::audio::InstallAudioDriver(nullptr);
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  SSoundSettings settings_;
  plat::audio::OfflineBackend* sink_ = nullptr;
  CSoundManagerChannels channels_;
};

TEST_F(SoundManagerChannelsTest, WithoutASoundManagerNothingStartsAndEverythingIsAudible) {
  // Emitters then keep waiting for a channel rather than being dropped as out of hearing.
  EXPECT_TRUE(channels_.IsPositionAudible({1e6f, 0.0f, 0.0f, 1.0f}));
  EXPECT_FALSE(channels_.PlayOnChannel(8, 3, {0.0f, 0.0f, 0.0f, 1.0f}, false));
  EXPECT_FALSE(channels_.IsChannelPlaying(8));
  // Without a manager the listener is reported at the origin.
  const Vector4 listener = channels_.ListenerPosition();
  EXPECT_EQ(listener.x, 0.0f);
  EXPECT_EQ(listener.z, 0.0f);
}

TEST_F(SoundManagerChannelsTest, CallsReachTheManagersChannels) {
  ASSERT_TRUE(InitSoundManager(settings_));
  CSoundManager& manager = *GetSoundManager();
  manager.SetListenerPosition(10.0f, 0.0f, 20.0f);
  manager.SetDistanceScale(100.0f);

  const Vector4 listener = channels_.ListenerPosition();
  EXPECT_EQ(listener.x, 10.0f);
  EXPECT_EQ(listener.z, 20.0f);
  // The listener stands at z 20 with a distance scale of 100: z 60 is 40 away and heard, z 500 is
  // 480 away and not.
  EXPECT_TRUE(channels_.IsPositionAudible({10.0f, 0.0f, 60.0f, 1.0f}));
  EXPECT_FALSE(channels_.IsPositionAudible({10.0f, 0.0f, 500.0f, 1.0f}));

  ASSERT_TRUE(channels_.PlayOnChannel(8, 3, {10.0f, 0.0f, 25.0f, 1.0f}, true));
  EXPECT_TRUE(channels_.IsChannelPlaying(8));
  // Asking the sound manager directly shows that the adapter's answer matches the real channel.
  EXPECT_TRUE(IsSeChannelPlaying(8));
  EXPECT_FALSE(channels_.IsChannelPlaying(9));
  channels_.SetChannelPosition(8, {10.0f, 0.0f, 40.0f, 1.0f});
  channels_.StopChannel(8, 0);
  // The stop reaches the mixer within a game step and one pass.
  GetSoundManager()->Update(10.0);
  sink_->RunPasses(1);
  // The second update comes after the mixer pass, so the manager can take in that the channel has
  // ended.
  GetSoundManager()->Update(10.0);
  EXPECT_FALSE(channels_.IsChannelPlaying(8));
}

}  // namespace
