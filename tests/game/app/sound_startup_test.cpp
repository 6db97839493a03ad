/*
 * Starts the game's sound on a small temporary folder and checks who answers each sound request:
 * the sound manager while one exists, the headless presentation's recorder otherwise. The fixture
 * supplies the folder with one music file and default settings. A test sets the sound flags,
 * starts the sound, plays through the free functions or the simulation's presentation, then reads
 * return values or the recorder's lists. Settings, audio driver and recorder are shared by the
 * whole process, so teardown resets them.
 */
#include "game/app/sound_startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixtures/sound/wave_bank_builder.h"
#include "game/app/sound_presentation.h"
#include "game/core/sound/sound_manager.h"
#include "game/save/system_config.h"
#include "game/world/sim_presentation.h"
#include "platform/audio/driver.h"

namespace {

class SoundStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart; tests within one process
    // reuse the path, which teardown empties.
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("sound_startup_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "BGM");
    // PlayBgm only needs the file; the stream player reads its content later.
    std::ofstream(folder_ / "BGM" / "BGM49.ovs", std::ios::binary) << "title music";
    CSystemConfig::GetInstance().ResetToDefaults();
  }
  void TearDown() override {
    // Also runs after a test that stopped the sound itself or never started it, so a second stop
    // must do no harm. It comes before the folder is deleted, while a failed test may still have
    // sound running.
    StopGameSound();
    plat::audio::InstallAudioDriver(nullptr);
    GetHeadlessPresentation().Clear();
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
  // The second pass starts the sound again after a full stop, so restarting within one process is
  // covered too.
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "sound on" : "sound off");
    SetSoundFlags(on);
    ASSERT_TRUE(StartGameSound(folder_.string() + "/"));
    ASSERT_NE(GetSoundManager(), nullptr);
    // The number passed is not the one in the file name: the folder holds only BGM49.ovs, yet 51
    // is expected to start.
    EXPECT_EQ(PlayBgm(51, 2'000, 0), on ? 0 : -1);
    EXPECT_EQ(GetCurrentBgm(), on ? 51 : -1);
    // No effect bank in the folder: effects stay silent either way.
    EXPECT_EQ(PlaySe(12, 0, 3), -1);
    // No result is checked here: updating and switching activity off and on must simply run
    // through, with music playing or without.
    UpdateGameSound(10.0);
    SetGameSoundActive(false);
    SetGameSoundActive(true);
    StopGameSound();
    EXPECT_EQ(GetSoundManager(), nullptr);
  }
}

void WriteStartupBank(const std::filesystem::path& folder) {
  fixtures::WaveBankBuilder bank;
  // The entries are all alike, so the tests do not depend on which one an effect number picks.
  for (int i = 0; i < 20; ++i) {
    fixtures::WaveTrackDesc track;
    track.data = fixtures::ConstantPcm16(4'800, 8'000);
    fixtures::WaveEntryDesc entry;
    entry.tracks.push_back(track);
    bank.Entry(entry);
  }
  const fixtures::WaveBankImage image = bank.Build();
  std::filesystem::create_directories(folder / "SE");
  for (const auto& [name, bytes] :
       {std::pair{"SE_HEAD.owb", &image.header}, std::pair{"SE_DATA.owb", &image.data}}) {
    std::ofstream out(folder / "SE" / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()),
              static_cast<std::streamsize>(bytes->size()));
  }
}

TEST_F(SoundStartupTest, TheSimulationsSoundsReachTheSoundManager) {
  WriteStartupBank(folder_);
  SetSoundFlags(true);
  CRecordingPresentation& recorder = GetHeadlessPresentation();
  recorder.Clear();
  ASSERT_TRUE(StartGameSound(folder_.string() + "/"));
  // The presentation is fetched anew for each call, because starting and stopping the sound
  // changes who answers.
  GetSimPresentation().PlaySe(12, 0, 3);
  EXPECT_TRUE(IsSeChannelPlaying(0));
  GetSimPresentation().PlaySystemVoice(0);  // no voice files: nothing, and no error
  EXPECT_TRUE(recorder.sounds.empty());
  EXPECT_TRUE(recorder.voices.empty());
  // Everything else still goes to the presentation that was there before.
  GetSimPresentation().PlayMapEffect(5, MapPoint{1, 2});
  EXPECT_EQ(recorder.effects.size(), 1u);
  StopGameSound();
  // Without a sound manager the recorder hears the sounds again.
  GetSimPresentation().PlaySe(12, 0, 3);
  // Exactly one: the earlier effect with the same id went to the sound manager and left no record.
  ASSERT_EQ(recorder.sounds.size(), 1u);
  EXPECT_EQ(recorder.sounds[0].id, 12);
}

// The sound layer answers only the sounds: every question and every other request reaches the
// presentation behind it, so the program and the headless runner play alike.
TEST_F(SoundStartupTest, TheSoundLayerPassesEveryQuestionToThePresentationBehindIt) {
  CRecordingPresentation& recorder = GetHeadlessPresentation();
  recorder.Clear();
  // Built directly on the recorder, without starting the sound, so forwarding is tested with no
  // sound manager.
  CSoundPresentation sound(recorder);
  recorder.acceptAnswers.push_back(false);
  EXPECT_FALSE(sound.AskAcceptQuest(7));
  EXPECT_EQ(recorder.acceptQuestions, std::vector<std::int32_t>{7});
  recorder.ScriptAnswer(16000, 1);
  EXPECT_EQ(sound.Ask(16000, {}, 2), 1);
  recorder.ScriptTextAnswer("Go on?", 0);
  EXPECT_FALSE(sound.AskTextYesNo("Go on?", nullptr));
  EXPECT_TRUE(sound.LastQuestionAnswered()) << "the scripted no was an answer";
  // An unscripted question returns false just like the scripted no; only LastQuestionAnswered
  // tells them apart.
  EXPECT_FALSE(sound.AskTextYesNo("Unscripted?", nullptr));
  EXPECT_FALSE(sound.LastQuestionAnswered());
  // Emptied so that the final check judges only the calls from here on.
  recorder.questionFailures.clear();
  recorder.scriptedNumbers.push_back(6);
  // 6 is none of the arguments, so it can only come from the script.
  EXPECT_EQ(sound.AskNumber(1, 9, 4), 6);
  sound.RefreshCommandMenu();
  EXPECT_EQ(recorder.commandMenuRefreshes, 1);
  EXPECT_TRUE(recorder.questionFailures.empty());
  recorder.Clear();
}

TEST_F(SoundStartupTest, WithoutASoundDeviceTheRecorderKeepsTheSounds) {
  // A factory that yields a null backend plays the machine without a sound device.
  plat::audio::InstallAudioDriver([] { return std::unique_ptr<plat::audio::Backend>(); });
  CRecordingPresentation& recorder = GetHeadlessPresentation();
  recorder.Clear();
  EXPECT_FALSE(StartGameSound(folder_.string() + "/"));
  EXPECT_EQ(GetSoundManager(), nullptr);
  GetSimPresentation().PlaySe(15, 0, 3);
  // A failed start must leave the presentation as it was, or this effect would be lost.
  ASSERT_EQ(recorder.sounds.size(), 1u);
  EXPECT_EQ(recorder.sounds[0].id, 15);
}

}  // namespace
