/*
 * Tests the sound manager through the game's free functions, with generated banks and streams and
 * an offline backend in place of a device. The fixture writes the files, a test adjusts the
 * settings and calls Start, and Step then advances the manager by 10 ms and the mixer by one pass.
 * Stream players decode on their own threads, so tests of music and voices wait with StepUntil
 * instead of counting steps. Each source has a known constant level, so the peak of the output
 * tells which one is playing. The last tests check placement, file splitting and music assignments
 * without a manager.
 */
#include "game/core/sound/sound_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "fixtures/sound/stream_file_builder.h"
#include "fixtures/sound/wave_bank_builder.h"
#include "game/core/sound/auto_bgm.h"
#include "game/resource/dlc_scrambler.h"
#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "sound/se/wave_bank.h"
#include "sound/stream/oovs_header.h"
#include "tests/game/core/sound/recording_sound_manager.h"

namespace {

// Effects 0 to 69 have sound. Higher ids up to 215 are accepted too, but have no entry in the
// bank.
constexpr std::int32_t kSoundTestBankEntries = 70;
constexpr std::int32_t kSoundTestTitleBgm = 51;  // file "BGM49.ovs"
constexpr std::int32_t kSoundTestOtherBgm = 1;   // file "BGM01.ovs"

// A stereo WAV of one constant level, long enough to play through a test.
std::vector<std::uint8_t> SoundTestWav(std::int16_t level, std::uint32_t frames = 48'000) {
  fixtures::WavDesc wav;
  // Two channels need two samples a frame; the default 48'000 frames last one second.
  wav.samples = fixtures::SampleBytes(std::vector<std::int16_t>(frames * 2, level));
  return fixtures::BuildWav(wav);
}

// Returns the largest absolute sample, or 0 when there are no samples.
float PeakOf(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

// Owns the folder, the settings and the borrowed backend pointer of one test. Files and settings
// can be changed until Start is called, as the manager takes them up when it starts.
class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("sound_manager_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    // Every effect loops at its own level until stopped.
    fixtures::WaveBankBuilder bank;
    for (std::int32_t i = 0; i < kSoundTestBankEntries; ++i) {
      fixtures::WaveTrackDesc track;
      // 480 samples are 10 ms, so an effect is heard for longer only because its track loops.
      track.data = fixtures::ConstantPcm16(480, 8'000);
      track.flags = obsl::impl::se::kTrackLoops;
      fixtures::WaveEntryDesc entry;
      entry.tracks.push_back(track);
      bank.Entry(entry);
    }
    const fixtures::WaveBankImage image = bank.Build();
    EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "SE" / "SE_HEAD.owb", image.header));
    EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "SE" / "SE_DATA.owb", image.data));
    EXPECT_TRUE(
        fixtures::WriteSoundFixtureFile(folder_ / "BGM" / "BGM49.ovs", SoundTestWav(12'000)));
    EXPECT_TRUE(
        fixtures::WriteSoundFixtureFile(folder_ / "BGM" / "BGM01.ovs", SoundTestWav(6'000)));
    EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "VOICE" / "BV05_080.wav",
                                                SoundTestWav(9'000, 9'600)));
    EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "VOICE" / "SEV_MES_003.wav",
                                                SoundTestWav(9'000, 9'600)));
    EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "VOICE_JP" / "BV05_081.wav",
                                                SoundTestWav(9'000, 9'600)));
    // The manager appends names such as BGM/BGM03.ovs directly, so the folder has to end in a
    // slash.
    settings_.base_folder = folder_.string() + "/";
    settings_.program_folder = settings_.base_folder;
    // The factory runs when the manager opens its output, so sink_ is null until Start. The
    // manager's side owns the backend, and the pointer must not be used after shutdown.
    plat::audio::InstallAudioDriver([this] {
      auto backend = std::make_unique<plat::audio::OfflineBackend>(2);
      sink_ = backend.get();
      return backend;
    });
  }
  void TearDown() override {
    ShutdownSoundManager();
    // The voice lookup and the effect hold live outside the manager and would carry over into the
    // next test.
    SetBushouVoiceTypeLookup(nullptr);
    SoundEffectHold.held = 0;
    plat::audio::InstallAudioDriver(nullptr);
    std::filesystem::remove_all(folder_);
  }

  // Records a failed start with EXPECT, because ASSERT can only be used in a function that returns
  // void.
  CSoundManager& Start() {
    EXPECT_TRUE(InitSoundManager(settings_));
    return *GetSoundManager();
  }
  // One game step of 10 ms and one mixer pass.
  void Step() {
    // The manager goes first so that what it changes in this step is already in the pass that
    // follows.
    GetSoundManager()->Update(10.0);
    sink_->RunPasses(1);
  }
  // Steps until `done` holds (the stream players decode on their own threads); false only
  // after a minute, a guard against a hang on however loaded a machine.
  bool StepUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      Step();
      // The condition is tested after the step, so at least one step is made even if it holds from
      // the start.
      if (done()) return true;
      // Gives the decoding threads time to run; without it the loop would spin through passes they
      // have not filled.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // The peak of the next `passes` passes.
  float PeakOfPasses(int passes) {
    // Drops what was mixed earlier, so the peak covers only the passes made here.
    sink_->TakeOutput();
    for (int i = 0; i < passes; ++i) Step();
    return PeakOf(sink_->TakeOutput());
  }
  bool HearsSound() {
    // Each check takes the output away, so it judges the newest pass alone. The threshold is far
    // below the levels used, such as 12'000 / 32'768, about 0.37.
    return StepUntil([this] { return PeakOf(sink_->TakeOutput()) > 0.01f; });
  }

  std::filesystem::path folder_;
  SSoundSettings settings_;
  plat::audio::OfflineBackend* sink_ = nullptr;
};

// Start is never called here. Calls that give a channel or a track answer -1, those that report
// success answer 0 or false, and those that give an object answer null.
TEST_F(SoundManagerTest, WithoutAManagerEveryCallIsHarmless) {
  EXPECT_EQ(GetSoundManager(), nullptr);
  EXPECT_EQ(PlaySe(12, 0, 3), -1);
  EXPECT_FALSE(IsSeChannelPlaying(0));
  EXPECT_EQ(SetSeVolume(50), 0);
  EXPECT_EQ(PlayBgm(kSoundTestTitleBgm, 2'000, 0), -1);
  EXPECT_EQ(GetCurrentBgm(), -1);
  EXPECT_EQ(PlayBushouVoice(1, 80), 0);
  EXPECT_EQ(PlaySystemVoice(0), 0);
  EXPECT_EQ(UpdateSoundEngine(0), -1);
  EXPECT_FALSE(PlaySe3D(8, 12, 0.0f, 0.0f, 0.0f, 1));
  EXPECT_EQ(PlaySePositional(12, 0.0f, 0.0f, 0.0f, 0, 3), -1);
  EXPECT_FALSE(IsPositionAudible(0.0f, 0.0f, 0.0f));
  // The sevens show that a failed call leaves the caller's variables as they were.
  float x = 7.0f, y = 7.0f, z = 7.0f;
  EXPECT_EQ(GetListenerPosition(&x, &y, &z), 0);
  EXPECT_EQ(x, 7.0f);
  EXPECT_EQ(PlayJingle(6), -1);
  EXPECT_EQ(SetSoundStreamsVolume(0), 0);
  EXPECT_EQ(obgl::GetSoundDevice(0), nullptr);
  EXPECT_EQ(GetCurrentBgmId(), -1);
  EXPECT_FALSE(IsBgmPlaying());
  // The calls from here on mostly return nothing, so the test is that they come back at all.
  StopSoundStreams();
  SetBgmParameter(70);
  EXPECT_FALSE(IsSeHandlePlaying(0));
  SetSeChannelPosition(8, 1.0f, 2.0f, 3.0f, 1);
  StopSeChannelsLow(0);
  StopSeChannelsHigh(0);
  StopSoundEffects();
  StopSeChannel(0, 0);
  StopAllSe();
  StopBgm(100);
  StopVoices(0);
  SetAmbientBed(0);
}

TEST_F(SoundManagerTest, StartUpMakesThePoolAndTheDevice) {
  CSoundManager& manager = Start();
  EXPECT_TRUE(manager.IsRunning());
  // Only the two files of the VOICE folder count; the one under VOICE_JP belongs to the other
  // language.
  EXPECT_EQ(manager.IndexedVoiceFiles(), 2u);
  EXPECT_EQ(UpdateSoundEngine(0), 0);
  ASSERT_NE(obgl::GetSoundDevice(0), nullptr);
  // The device the game sees wraps the manager's own one, and index 0 is the only one that exists.
  EXPECT_EQ(&obgl::GetSoundDevice(0)->Core(), &manager.Device());
  EXPECT_EQ(obgl::GetSoundDevice(1), nullptr);
  EXPECT_EQ(obgl::GetSoundDevice(-1), nullptr);
  SetBgmParameter(70);
  EXPECT_EQ(manager.BgmParameter(), 70);
  ShutdownSoundManager();
  EXPECT_EQ(GetSoundManager(), nullptr);
  EXPECT_EQ(obgl::GetSoundDevice(0), nullptr);
}

TEST_F(SoundManagerTest, WithTheSettingsOffNothingPlays) {
  // The settings have to change before Start; the manager still starts with everything off.
  settings_.bgm = settings_.se = settings_.voice = false;
  Start();
  EXPECT_EQ(PlayBgm(kSoundTestTitleBgm, 0, 0), -1);
  EXPECT_EQ(PlaySe(12, 0, 3), -1);
  SetBushouVoiceTypeLookup([](std::int32_t) { return 5; });
  EXPECT_EQ(PlayBushouVoice(7, 80), 0);
  EXPECT_EQ(PlaySystemVoice(3), 0);
  EXPECT_EQ(PeakOfPasses(30), 0.0f);
}

TEST_F(SoundManagerTest, TheTitleMusicIsHeard) {
  Start();
  ASSERT_EQ(PlayBgm(kSoundTestTitleBgm, 0, 0), 0);
  EXPECT_EQ(GetCurrentBgm(), kSoundTestTitleBgm);
  EXPECT_TRUE(GetSoundManager()->IsBgmPlaying());
  EXPECT_TRUE(HearsSound());
}

TEST_F(SoundManagerTest, AnEffectIsHeardAndItsChannelStopsWithinOnePass) {
  Start();
  const std::int32_t channel = PlaySe(12, 0, 3);
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(IsSeChannelPlaying(channel));
  EXPECT_TRUE(HearsSound());
  StopSeChannel(channel, 0);
  // This step carries the stop. Its output is thrown away, and the pass after it must be exactly
  // silent.
  Step();
  sink_->TakeOutput();
  sink_->RunPasses(1);
  EXPECT_EQ(PeakOf(sink_->TakeOutput()), 0.0f);
  EXPECT_FALSE(IsSeChannelPlaying(channel));
}

TEST_F(SoundManagerTest, APlacedEffectIsHeardAndTheVolumeScalesEffects) {
  Start();
  const std::int32_t channel = PlaySeEx(20, 0.0f, 0.0f, 0.5f, 0, 3);
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(HearsSound());
  // Taken at the unchanged volume; the check below only asks that the effect stays under full
  // scale.
  const float full = PeakOfPasses(5);
  EXPECT_EQ(SetSeVolume(0), 1);
  // The new volume reaches the voices within a frame and a pass.
  PeakOfPasses(2);
  EXPECT_EQ(PeakOfPasses(5), 0.0f);
  EXPECT_LT(full, 1.0f);
  StopSe();  // the newest effect
  Step();
  EXPECT_FALSE(IsSeChannelPlaying(channel));
}

TEST_F(SoundManagerTest, RepeatModes) {
  struct Case {
    std::int32_t id, mode;
    bool second_plays;  // a second start 100 ms after the first
    bool first_stops;   // the second start stops the first
  };
  // Effect 12 goes through all four modes. Mode 3 holds it back as mode 0 does, but lets 35 and 61
  // start again, so in that mode the answer depends on the id.
  const Case cases[] = {
      {12, 0, false, false}, {12, 1, true, false}, {12, 2, true, true},
      {12, 3, false, false}, {35, 3, true, false}, {61, 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "id " << c.id << " mode " << c.mode);
    // A new manager for each case, so that the repeat guard of the case before has no say.
    Start();
    const std::int32_t first = PlaySe(c.id, 0, c.mode);
    ASSERT_GE(first, 0);
    // Ten steps are 100 ms, still within the guard time.
    for (int i = 0; i < 10; ++i) Step();
    const std::int32_t second = PlaySe(c.id, 0, c.mode);
    EXPECT_EQ(second >= 0, c.second_plays);
    // A stop made by the second start shows on the first channel only after a step.
    Step();
    EXPECT_EQ(IsSeChannelPlaying(first), !c.first_stops);
    // After the guard time the same effect plays again in every mode.
    for (int i = 0; i < 30; ++i) Step();
    // By now 310 ms have passed since the second start and 410 ms since the first.
    EXPECT_GE(PlaySe(c.id, 0, c.mode), 0);
    ShutdownSoundManager();
  }
}

TEST_F(SoundManagerTest, EffectsRefusedOrMissingGiveMinusOne) {
  Start();
  EXPECT_EQ(PlaySe(-1, 0, 3), -1);
  // 216 is the first id past the range; 215 is still accepted.
  EXPECT_EQ(PlaySe(216, 0, 3), -1);
  GetSoundManager()->SetSeSuppressed(true);
  EXPECT_EQ(PlaySe(12, 0, 3), -1);
  GetSoundManager()->SetSeSuppressed(false);
  // An id beyond the bank's entries gets a channel that is released at the next step.
  const std::int32_t channel = PlaySe(100, 0, 1);
  ASSERT_GE(channel, 0);
  Step();
  EXPECT_FALSE(IsSeChannelPlaying(channel));
  // All eight game channels busy: the next effect has none, though 8..59 are free.
  for (std::int32_t i = 0; i < CSoundManager::kGameSeChannels; ++i) {
    // Mode 1 lets the same effect start eight times at once, filling channels 0 to 7.
    const std::int32_t taken = PlaySe(1, 0, 1);
    ASSERT_GE(taken, 0);
    EXPECT_LT(taken, CSoundManager::kGameSeChannels);
  }
  EXPECT_EQ(PlaySe(1, 0, 1), -1);
  EXPECT_FALSE(IsSeChannelPlaying(CSoundManager::kGameSeChannels));
  // The channels are free again at once, without a step in between, as the next two checks show.
  StopAllSe();
  EXPECT_FALSE(IsSeChannelPlaying(0));
  EXPECT_GE(PlaySe(1, 0, 1), 0);
  // Held effects do not start.
  SoundEffectHold.held = 1;
  EXPECT_EQ(PlaySe(2, 0, 1), -1);
  // The hold also stops an effect meant for a chosen channel, not only one that looks for a free
  // channel.
  EXPECT_FALSE(PlaySe3D(10, 2, 0.0f, 0.0f, 0.0f, 0));
  SoundEffectHold.held = 0;
  EXPECT_GE(PlaySe(2, 0, 1), 0);
}

TEST_F(SoundManagerTest, AWrongBankLeavesEffectsSilent) {
  // Four bytes are no bank header. The manager must start all the same and only refuse effects.
  EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "SE" / "SE_HEAD.owb", {1, 2, 3, 4}));
  Start();
  EXPECT_EQ(PlaySe(12, 0, 3), -1);
}

TEST_F(SoundManagerTest, AnotherTrackReplacesTheMusic) {
  Start();
  ASSERT_EQ(PlayBgm(kSoundTestTitleBgm, 0, 0), 0);
  ASSERT_TRUE(HearsSound());
  ASSERT_EQ(PlayBgm(kSoundTestOtherBgm, 200, 0), 0);
  // The new track is reported at once, while the old one is still fading.
  EXPECT_EQ(GetCurrentBgm(), kSoundTestOtherBgm);
  // The first track fades out over 100 ms, then the second starts at its own lower level.
  const float title_peak = 12'000.0f / 32'768.0f;
  // The second track peaks at 6'000 / 32'768, about 0.18, under the limit of 0.37 × 0.6 = 0.22
  // that the title music at full level exceeds.
  EXPECT_TRUE(StepUntil([&] {
    const float peak = PeakOf(sink_->TakeOutput());
    return peak > 0.01f && peak < title_peak * 0.6f;
  }));
  StopBgm(0);
  EXPECT_EQ(GetCurrentBgm(), -1);
  // The player stops on its own thread, so silence is checked only once it reports the end.
  EXPECT_TRUE(StepUntil([] { return !GetSoundManager()->IsBgmPlaying(); }));
  EXPECT_EQ(PeakOfPasses(3), 0.0f);
}

TEST_F(SoundManagerTest, TheStreamsTogether) {
  Start();
  ASSERT_EQ(PlayBgm(kSoundTestTitleBgm, 0, 0), 0);
  SetBushouVoiceTypeLookup([](std::int32_t) { return 5; });
  ASSERT_EQ(PlayBushouVoice(7, 80), 1);
  ASSERT_TRUE(HearsSound());
  // The streams' volume covers music and voices together and runs from 0 to 100.
  EXPECT_EQ(SetSoundStreamsVolume(0), 1);
  EXPECT_TRUE(StepUntil([this] { return PeakOf(sink_->TakeOutput()) == 0.0f; }));
  EXPECT_TRUE(IsBgmPlaying());  // silent, not stopped
  EXPECT_EQ(SetSoundStreamsVolume(100), 1);
  EXPECT_TRUE(HearsSound());
  StopSoundStreams();
  EXPECT_EQ(GetCurrentBgm(), -1);
  // Each stream's player stops on its own thread (a silent pass alone proves nothing: a
  // player starved of time by a loaded machine leaves passes silent and plays on after):
  // once both have stopped, they stay silent.
  EXPECT_TRUE(StepUntil([] { return !IsBgmPlaying() && !GetSoundManager()->IsVoicePlaying(); }));
  EXPECT_EQ(PeakOfPasses(3), 0.0f);
}

TEST_F(SoundManagerTest, AJingleIsAnEffectPlayedEveryTime) {
  Start();
  const std::int32_t first = PlayJingle(8);
  ASSERT_GE(first, 0);
  const std::int32_t second = PlayJingle(8);  // no repeat guard
  ASSERT_GE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_TRUE(HearsSound());
}

TEST_F(SoundManagerTest, AnInactiveApplicationIsSilent) {
  CSoundManager& manager = Start();
  ASSERT_EQ(PlayBgm(kSoundTestTitleBgm, 0, 0), 0);
  ASSERT_GE(PlaySe(12, 0, 3), 0);
  ASSERT_TRUE(HearsSound());
  manager.SetAppActive(false);
  // The effect is stopped for good when the application goes inactive; the music is only silenced
  // and stays the current track.
  EXPECT_FALSE(IsSeChannelPlaying(0));
  EXPECT_EQ(PlaySe(13, 0, 3), -1);
  EXPECT_TRUE(StepUntil([this] { return PeakOf(sink_->TakeOutput()) == 0.0f; }));
  EXPECT_EQ(GetCurrentBgm(), kSoundTestTitleBgm);
  manager.SetAppActive(true);
  // The effect was stopped above, so what is heard now is the music coming back.
  EXPECT_TRUE(HearsSound());
  EXPECT_GE(PlaySe(13, 0, 3), 0);
}

TEST_F(SoundManagerTest, MissingMusicIsRefused) {
  Start();
  EXPECT_EQ(PlayBgm(2, 0, 0), -1);   // its file is absent
  EXPECT_EQ(PlayBgm(76, 0, 0), -1);  // no such situation
  EXPECT_EQ(GetCurrentBgm(), -1);
}

TEST_F(SoundManagerTest, AnAssignmentChoosesTheFile) {
  CSoundManager& manager = Start();
  // Kind 0 means a built-in track, here 51, whose file exists in the folder.
  ASSERT_TRUE(manager.Assignments().Set(3, 0, kSoundTestTitleBgm));
  ASSERT_EQ(PlayBgm(4, 0, 0), 0);  // a variant of situation 3
  // The situation asked for is reported, not the track that its assignment chose.
  EXPECT_EQ(GetCurrentBgm(), 4);
  EXPECT_TRUE(HearsSound());
}

TEST_F(SoundManagerTest, TwoPartTracksPlayTheirOwnPart) {
  std::vector<std::uint8_t> two_part = SoundTestWav(4'000);
  const std::vector<std::uint8_t> second = SoundTestWav(10'000);
  // Two complete WAVs stand back to back. The length in the first one's header is what tells where
  // the second begins.
  two_part.insert(two_part.end(), second.begin(), second.end());
  EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "BGM" / "BGM44.atslw", two_part));
  // An Ogg page start carries no length of the whole stream, so this file gives no place to split.
  EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "BGM" / "BGM45.atslw",
                                              {'O', 'g', 'g', 'S', 0, 0, 0, 0}));
  Start();
  struct Case {
    std::int32_t track;
    float low, high;  // the peak heard
  };
  // The bands enclose the two levels: 4'000 / 32'768 is about 0.12 and 10'000 / 32'768 about 0.31.
  // Hearing the wrong part would miss its band and run into the time limit.
  const Case cases[] = {{44, 0.10f, 0.14f}, {45, 0.28f, 0.32f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    ASSERT_EQ(PlayBgm(c.track, 0, 0), 0);
    EXPECT_TRUE(StepUntil([&] {
      const float peak = PeakOf(sink_->TakeOutput());
      return peak > c.low && peak < c.high;
    }));
  }
  // A file whose first part has no length of its own cannot be split.
  EXPECT_EQ(PlayBgm(46, 0, 0), -1);
  EXPECT_EQ(PlayBgm(47, 0, 0), -1);
  // The refused requests leave the track that was playing as the current one.
  EXPECT_EQ(GetCurrentBgm(), 45);
}

TEST_F(SoundManagerTest, TheMusicStreamAsTheMusicRoomDrivesIt) {
  // The stream belongs to the manager, so there is none before Start.
  EXPECT_EQ(GetBgmStream(), nullptr);
  std::vector<std::uint8_t> two_part = SoundTestWav(4'000);
  const std::vector<std::uint8_t> second = SoundTestWav(10'000);
  two_part.insert(two_part.end(), second.begin(), second.end());
  const std::string path = (folder_ / "BGM" / "BGM44.atslw").string();
  EXPECT_TRUE(fixtures::WriteSoundFixtureFile(path, two_part));
  Start();
  CBgmStream* stream = GetBgmStream();
  ASSERT_NE(stream, nullptr);
  struct Case {
    std::int32_t mode;
    SStreamVolume volume;
    float low, high;  // the peak heard
  };
  // The levels tell the parts apart as in the test above; at half volume the second part gives
  // about 0.15.
  const Case cases[] = {
      {CBgmStream::kModeSecondPart, {1.0f, 1.0f}, 0.28f, 0.32f},
      {CBgmStream::kModeFirstPart, {1.0f, 1.0f}, 0.10f, 0.14f},
      {CBgmStream::kModeSecondPart, {0.5f, 0.5f}, 0.13f, 0.17f},
      {CBgmStream::kModeWhole, {1.0f, 1.0f}, 0.10f, 0.14f},  // the reader stops at the RIFF's end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Stops the case before and sets the mode before queueing, as the mode decides which part the
    // queued file plays.
    stream->Stop(0);
    stream->SetPlayMode(c.mode);
    ASSERT_EQ(stream->QueueFile(path, c.volume, 1, 0, 0), 1);
    EXPECT_TRUE(StepUntil([&] {
      const float peak = PeakOf(sink_->TakeOutput());
      return peak > c.low && peak < c.high;
    }));
  }
  EXPECT_EQ(stream->QueueFile((folder_ / "BGM" / "NONE.ovs").string(), {}, 1, 0, 0), 0);
  stream->SetPlayMode(CBgmStream::kModeFirstPart);
  // A single WAV is its own first part, so it is accepted in this mode, while the three bytes of
  // ODD.ovs below have no header to measure.
  EXPECT_EQ(stream->QueueFile((folder_ / "BGM" / "BGM01.ovs").string(), {}, 1, 0, 0), 1);
  EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "BGM" / "ODD.ovs", {1, 2, 3}));
  EXPECT_EQ(stream->QueueFile((folder_ / "BGM" / "ODD.ovs").string(), {}, 1, 0, 0), 0);
  stream->Stop(0);
  EXPECT_TRUE(StepUntil([] { return !IsBgmPlaying(); }));
}

TEST_F(SoundManagerTest, MusicThatRepeatsStartsAgainWhenItEnds) {
  // 50 ms files: track 51 does not repeat, track 1 does.
  EXPECT_TRUE(
      fixtures::WriteSoundFixtureFile(folder_ / "BGM" / "BGM49.ovs", SoundTestWav(12'000, 2'400)));
  EXPECT_TRUE(
      fixtures::WriteSoundFixtureFile(folder_ / "BGM" / "BGM01.ovs", SoundTestWav(6'000, 2'400)));
  Start();
  ASSERT_EQ(PlayBgm(kSoundTestTitleBgm, 0, 0), 0);
  ASSERT_TRUE(HearsSound());
  // Nothing stops the track here; it must end by itself.
  EXPECT_TRUE(StepUntil([] { return !IsBgmPlaying(); }));
  ASSERT_EQ(PlayBgm(kSoundTestOtherBgm, 0, 0), 0);
  ASSERT_TRUE(HearsSound());
  // Long after its 50 ms it still plays, heard again and again.
  for (int i = 0; i < 50; ++i) Step();
  // Fifty steps are 500 ms, ten times the length of the file.
  EXPECT_TRUE(IsBgmPlaying());
  EXPECT_TRUE(HearsSound());
  StopBgm(0);
  EXPECT_TRUE(StepUntil([] { return !IsBgmPlaying(); }));
  // 200 ms would be long enough for a repeat of the 50 ms file to show after the stop.
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_FALSE(IsBgmPlaying());
  // With music off nothing is queued.
  ShutdownSoundManager();
  // The manager is shut down first because it takes the settings only when it starts.
  settings_.bgm = false;
  Start();
  EXPECT_EQ(GetBgmStream()->QueueFile((folder_ / "BGM" / "BGM01.ovs").string(), {}, 1, 0, 0), 0);
}

// While the keeper is on, a track that ended is started again; off, or after a stop, not.
TEST_F(SoundManagerTest, TheMusicKeeperStartsTheLastTrackAgain) {
  // A 50 ms title track ends by itself, which gives the keeper something to start again.
  EXPECT_TRUE(
      fixtures::WriteSoundFixtureFile(folder_ / "BGM" / "BGM49.ovs", SoundTestWav(12'000, 2'400)));
  Start();
  for (const bool keeper : {false, true}) {
    SCOPED_TRACE(keeper ? "keeper on" : "keeper off");
    SetBgmKeeper(keeper);
    ASSERT_EQ(PlayBgm(kSoundTestTitleBgm, 0, 0), 0);
    ASSERT_TRUE(HearsSound());
    ASSERT_TRUE(StepUntil([] { return !IsBgmPlaying(); }));
    // The restart happens in this call, so a track that ended stays silent until it is made.
    KeepBgmPlaying();
    EXPECT_EQ(IsBgmPlaying(), keeper);
    if (keeper) {
      EXPECT_TRUE(HearsSound());
    }
  }
  StopBgm(0);
  ASSERT_TRUE(StepUntil([] { return !IsBgmPlaying(); }));
  // The keeper is still on here, but StopBgm has left it no track to start again.
  KeepBgmPlaying();
  EXPECT_FALSE(IsBgmPlaying());
  // The other names switch the same keeper.
  const struct {
    void (*turn)();
    bool on;
  } names[] = {{&SuspendAutoBgm, false},
               {&ResumeAutoBgm, true},
               {&DisableSceneBgm, false},
               {&EnableSceneBgm, true}};
  for (const auto& name : names) {
    // Off and on alternate in the table, so each call has to change the state to pass.
    name.turn();
    EXPECT_EQ(IsAutoBgmAllowed(), name.on);
  }
  SetSceneFlowMusicFlag(false);
  EXPECT_FALSE(IsAutoBgmAllowed());
  SetSceneFlowMusicFlag(true);
  EXPECT_TRUE(IsAutoBgmAllowed());
}

TEST_F(SoundManagerTest, BlockingSoundsAreTheEventMusicAndTheCheckedEffects) {
  Start();
  EXPECT_FALSE(IsBlockingSoundPlaying());
  // Asking the manager for the path keeps the test free of the file name. A path is given although
  // the file does not exist yet.
  const std::string music = BgmFilePath(55);
  ASSERT_FALSE(music.empty());
  ASSERT_TRUE(fixtures::WriteSoundFixtureFile(music, SoundTestWav(12'000)));
  ASSERT_EQ(PlayBgm(55, 0, 0), 0);
  EXPECT_TRUE(IsBlockingSoundPlaying());
  StopBgm(0);
  ASSERT_TRUE(StepUntil([] { return !IsBgmPlaying(); }));
  // Plain title music playing must not count, which shows that the track matters and not just that
  // music plays.
  ASSERT_EQ(PlayBgm(kSoundTestTitleBgm, 0, 0), 0);
  EXPECT_FALSE(IsBlockingSoundPlaying());
  StopBgm(0);
  // The effects hold their channel until the next step.
  const struct {
    std::int32_t id;
    bool blocking;
  } effects[] = {{12, false}, {203, true}, {8, true}, {30, false}, {215, true}};
  for (const auto& effect : effects) {
    SCOPED_TRACE(effect.id);
    // Effects 203 and 215 have no entry in the bank and would lose their channel at the next step,
    // so no step is made in this loop.
    ASSERT_GE(PlaySe(effect.id, 0, 1), 0);
    EXPECT_EQ(IsBlockingSoundPlaying(), effect.blocking);
    StopAllSe();
    EXPECT_FALSE(IsBlockingSoundPlaying());
  }
}

TEST_F(SoundManagerTest, DownloadableMusicIsReadWithItsKey) {
  constexpr std::uint32_t kMusicKey = 0x51C0FFEEu;
  std::vector<std::uint8_t> scrambled = SoundTestWav(12'000);
  // Scrambles the whole file from offset 0; the manager has to undo this with the key it gets from
  // the lookup below.
  dlc::DlcKeystream(kMusicKey).Apply(0, scrambled.data(), scrambled.size());
  const std::filesystem::path content = folder_ / "DLC_ZV" / "bgm_017.h07";
  EXPECT_TRUE(fixtures::WriteSoundFixtureFile(content, scrambled));
  // Stands for the installed content: item 17 has a file and a key, everything else is missing.
  settings_.music_content = [&](std::int32_t item) -> std::optional<dlc::ContentFile> {
    if (item != 17) return std::nullopt;
    return dlc::ContentFile{content.string(), kMusicKey};
  };
  CSoundManager& manager = Start();
  ASSERT_TRUE(manager.Assignments().Set(9, 1, 17));
  // The assignment itself is accepted; the missing content shows only when the situation is
  // played.
  ASSERT_TRUE(manager.Assignments().Set(12, 1, 18));  // not installed
  EXPECT_EQ(PlayBgm(12, 0, 0), -1);
  ASSERT_EQ(PlayBgm(10, 0, 0), 0);  // a variant of situation 9
  EXPECT_EQ(GetCurrentBgm(), 10);
  EXPECT_TRUE(HearsSound());
}

TEST_F(SoundManagerTest, OfficerVoicesFromTheIndexedFiles) {
  Start();
  // Officer 7 has voice type 5, which matches the BV05 files; -1 stands for no voice.
  SetBushouVoiceTypeLookup([](std::int32_t officer) { return officer == 7 ? 5 : -1; });
  EXPECT_EQ(PlayBushouVoice(7, 81), 0);  // no file for the line: skipped
  EXPECT_EQ(PlayBushouVoice(8, 80), 0);  // unknown officer
  // The folder holds system voice 3 only.
  EXPECT_EQ(PlaySystemVoice(36), 0);
  EXPECT_EQ(PlaySystemVoice2(0), 0);
  ASSERT_EQ(PlayBushouVoice(7, 80), 1);
  EXPECT_TRUE(HearsSound());
  StopVoices(0);
  // Waits for the first voice to fall silent, so that the next check hears the placed one.
  EXPECT_TRUE(StepUntil([this] { return PeakOf(sink_->TakeOutput()) == 0.0f; }));
  // The same line heard from a map position.
  const obsl::SVector4 position{0.0f, 0.0f, 2.0f, 0.0f};
  ASSERT_EQ(PlayBushouVoice(7, 80, &position), 1);
  EXPECT_TRUE(HearsSound());
  EXPECT_EQ(PlaySystemVoice(3), 1);
  // The Japanese folder has the other line only.
  ReloadVoiceLanguage(true);
  EXPECT_EQ(PlayBushouVoice(7, 80), 0);
  EXPECT_EQ(PlayBushouVoice(7, 81), 1);
}

TEST_F(SoundManagerTest, VoicesUnderTheCallersOtherNames) {
  EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "VOICE" / "BV06_080.wav",
                                              SoundTestWav(9'000, 4'800)));
  EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "VOICE" / "BV06_081.wav",
                                              SoundTestWav(9'000, 4'800)));
  Start();
  // Officer 3 gets type 6, and all others type 5.
  SetBushouVoiceTypeLookup([](std::int32_t officer) { return officer == 3 ? 6 : 5; });
  // Either greeting line exists for voice type 6; only line 80 for type 5.
  EXPECT_EQ(PlayBushouVoice(3, 80), 1);
  EXPECT_EQ(PlayBushouVoice(3, 81), 1);
  EXPECT_EQ(PlayVoiceSample(5, 80), 1);
  EXPECT_EQ(PlayVoiceSample(5, 81), 0);
  // This call takes the line first and the voice second; with the two swapped, as on the next
  // line, nothing is found.
  EXPECT_EQ(PlayVoiceClip(80, 5), 1);
  EXPECT_EQ(PlayVoiceClip(5, 80), 0);
  const obsl::SVector4 position{0.0f, 0.0f, 1.0f, 0.0f};
  EXPECT_EQ(PlayBushouVoiceAt(4, 80, &position, nullptr), 1);
  EXPECT_EQ(PlayVoiceAt(4, 81, &position, nullptr), 0);
  EXPECT_TRUE(HearsSound());
}

TEST_F(SoundManagerTest, AssignmentsAndFilePathsThroughTheGameCalls) {
  std::int32_t kind = 9, id = 9;
  // Without a manager the calls fail and the path is empty.
  EXPECT_FALSE(GetBgmAssignment(&kind, &id, 3));
  EXPECT_FALSE(SetBgmAssignment(3, 0, 1));
  EXPECT_EQ(BgmFilePath(3), "");
  // A program folder apart from the base folder shows which of the two a path comes from.
  settings_.program_folder = folder_.string() + "/program/";
  settings_.music_content = [](std::int32_t item) -> std::optional<dlc::ContentFile> {
    if (item != 7) return std::nullopt;
    return dlc::ContentFile{"/content/bgm_007.h07", 1234};
  };
  Start();
  EXPECT_EQ(BgmFilePath(3), settings_.base_folder + "BGM/BGM03.ovs");
  // Situation 57 comes from the program folder's BGM_ZV, and its file number is not its own
  // number.
  EXPECT_EQ(BgmFilePath(57), settings_.program_folder + "BGM_ZV/BGM58.ovs");
  EXPECT_EQ(BgmFilePath(76), "");
  ASSERT_TRUE(SetBgmAssignment(3, 1, 7));
  ASSERT_TRUE(GetBgmAssignment(&kind, &id, 5));  // a variant of 3
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(id, 7);
  // The lookup's path is passed on as it is; nothing exists there, so a path does not prove that
  // the file can be played.
  EXPECT_EQ(BgmFilePath(5), "/content/bgm_007.h07");
  const std::optional<SBgmFile> file = GetSoundManager()->BgmFile(4);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->key, 1234u);
  // A part of -1 means the file is not split; situation 45 below plays part 1, the second of its
  // file.
  EXPECT_EQ(file->part, -1);
  EXPECT_EQ(GetSoundManager()->BgmFile(45)->part, 1);
  ASSERT_TRUE(SetBgmAssignment(6, 1, 8));  // not installed
  EXPECT_EQ(BgmFilePath(6), "");
  EXPECT_FALSE(SetBgmAssignment(6, 0, 76));
  // The nines show that a refused query writes nothing.
  kind = id = 9;
  EXPECT_FALSE(GetBgmAssignment(&kind, &id, -1));
  EXPECT_EQ(kind, 9);
}

TEST_F(SoundManagerTest, TheAmbientBedKeepsOneChannel) {
  CSoundManager& manager = Start();
  SetAmbientBed(0);
  Step();
  std::vector<std::int32_t> playing;
  // The bed picks its own channel, so the test looks through all of them and expects exactly one
  // in use.
  for (std::int32_t c = 0; c < CSoundManager::kSeChannels; ++c) {
    if (manager.IsSeChannelPlaying(c)) playing.push_back(c);
  }
  ASSERT_EQ(playing.size(), 1u);
  SetAmbientBed(0);  // the same kind still playing: nothing changes
  Step();
  EXPECT_TRUE(manager.IsSeChannelPlaying(playing[0]));
  StopAmbientBed();
  Step();
  EXPECT_FALSE(manager.IsSeChannelPlaying(playing[0]));
}

TEST_F(SoundManagerTest, ARecorderHearsEveryEffectCallWithTheManagersAnswer) {
  CSoundManager& manager = Start();
  sound_test::CSoundCallLog log;
  manager.SetCallRecorder(&log);
  const std::int32_t plain = PlaySe(12, 1, 3);
  const std::int32_t placed = PlaySePositional(13, 1.0f, 2.0f, 3.0f, 1, 3);
  const std::int32_t at = PlaySeAt(14, 4.0f, 5.0f, 6.0f, 0, 1);
  // kSeIds is the first id out of range. The refused call must be recorded as well, with channel
  // -1.
  const std::int32_t refused = PlaySe(CSoundManager::kSeIds, 0, 1);
  StopSeChannel(plain, 200);
  SetAmbientBed(1);
  StopAmbientBed();
  ASSERT_GE(plain, 0);
  ASSERT_GE(placed, 0);
  ASSERT_GE(at, 0);
  EXPECT_EQ(refused, -1);
  // The bed's call comes before the stop and the start it makes; its stop before the
  // channel's.
  const std::vector<ESoundCall> kinds = {ESoundCall::kPlaySe,         ESoundCall::kPlaySePositional,
                                         ESoundCall::kPlaySeAt,       ESoundCall::kPlaySe,
                                         ESoundCall::kStopSeChannel,  ESoundCall::kSetAmbientBed,
                                         ESoundCall::kStopSeChannel,  ESoundCall::kPlaySe,
                                         ESoundCall::kStopAmbientBed, ESoundCall::kStopSeChannel};
  // The count is asserted first because the checks below index the calls by position.
  ASSERT_EQ(log.calls.size(), kinds.size()) << log.Describe();
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(log.calls[i].call, kinds[i]) << i;
  const std::vector<SSoundCall>& c = log.calls;
  EXPECT_EQ(c[0].id, 12);
  EXPECT_EQ(c[0].parameter, 1);
  EXPECT_EQ(c[0].mode, 3);
  EXPECT_EQ(c[0].channel, plain);
  EXPECT_EQ(c[1].id, 13);
  // The positional call was given 1 and is recorded as looping; the PlaySeAt call was given 0 and
  // is not.
  EXPECT_TRUE(c[1].loop);
  EXPECT_EQ(c[1].channel, placed);
  EXPECT_EQ(c[1].position.x, 1.0f);
  EXPECT_EQ(c[1].position.y, 2.0f);
  EXPECT_EQ(c[1].position.z, 3.0f);
  EXPECT_EQ(c[2].id, 14);
  EXPECT_FALSE(c[2].loop);
  EXPECT_EQ(c[2].position.z, 6.0f);
  EXPECT_EQ(c[2].channel, at);
  EXPECT_EQ(c[3].channel, -1);
  EXPECT_EQ(c[4].channel, plain);
  EXPECT_EQ(c[4].fade_ms, 200);
  EXPECT_EQ(c[5].id, 1);
  // The bed's call carries the kind, 1, while the effect started for it is 54.
  EXPECT_EQ(c[7].id, 54);
  EXPECT_EQ(c[7].parameter, 0);
  // The channel comes from the start that the bed made, and both stops must name the same one.
  const std::int32_t bed = c[7].channel;
  ASSERT_GE(bed, 0);
  EXPECT_EQ(c[8].channel, bed);
  EXPECT_EQ(c[9].channel, bed);
  EXPECT_EQ(c[9].fade_ms, 0);
  // Taken back, it hears nothing more.
  manager.SetCallRecorder(nullptr);
  // This effect is played after the recorder was removed, so the count must stay the same.
  PlaySe(15, 0, 1);
  EXPECT_EQ(log.calls.size(), kinds.size());
}

TEST_F(SoundManagerTest, AnEffectOnAChosenChannelFollowsItsPosition) {
  CSoundManager& manager = Start();
  manager.SetListenerPosition(0.0f, 0.0f, 0.0f);
  // The scale of 100 is also the hearing range here: 90 is heard and 150 is refused.
  manager.SetDistanceScale(100.0f);
  ASSERT_TRUE(PlaySe3D(20, 14, 0.0f, 0.0f, 4.0f, 0));
  EXPECT_TRUE(IsSeChannelPlaying(20));
  // The same id again on the channel is refused; another id replaces it.
  EXPECT_FALSE(PlaySe3D(20, 14, 0.0f, 0.0f, 4.0f, 0));
  ASSERT_TRUE(HearsSound());
  // Measured at distance 4, as the reference for the level further away.
  const float near = PeakOfPasses(5);
  // Moved far away (but within hearing), it gets quieter.
  SetSeChannelPosition(20, 0.0f, 0.0f, 90.0f, 1);
  // Lets the move reach the mixer before the level is measured.
  PeakOfPasses(2);
  const float far = PeakOfPasses(5);
  EXPECT_GT(far, 0.0f);
  EXPECT_LT(far, near * 0.8f);
  EXPECT_TRUE(PlaySe3D(20, 15, 0.0f, 0.0f, 4.0f, 0));
  EXPECT_TRUE(IsSeChannelPlaying(20));
  // Bad channels and positions beyond hearing are refused.
  EXPECT_FALSE(PlaySe3D(-1, 14, 0.0f, 0.0f, 0.0f, 0));
  EXPECT_FALSE(PlaySe3D(CSoundManager::kSeChannels, 14, 0.0f, 0.0f, 0.0f, 0));
  EXPECT_FALSE(PlaySe3D(21, 14, 0.0f, 0.0f, 150.0f, 0));
  // A refused start must leave the chosen channel unused.
  EXPECT_FALSE(IsSeChannelPlaying(21));
  // Channels 8..59 stop together, leaving 0..7.
  const std::int32_t low = PlaySe(16, 0, 1);
  ASSERT_GE(low, 0);
  // Channel 20 is in the upper group and must stop, while the plain effect sits below 8 and plays
  // on.
  StopSeChannelsHigh(0);
  EXPECT_FALSE(IsSeChannelPlaying(20));
  EXPECT_TRUE(IsSeChannelPlaying(low));
  StopSeChannelsLow(0);
  EXPECT_FALSE(IsSeChannelPlaying(low));
}

TEST_F(SoundManagerTest, ALoopingChannelStartsAgainUntilStopped) {
  // Effect 3 plays once for 20 ms.
  fixtures::WaveBankBuilder bank;
  for (std::int32_t i = 0; i < 4; ++i) {
    fixtures::WaveTrackDesc track;
    // 960 samples are 20 ms, and the track is not marked as looping, so any repeat comes from the
    // channel.
    track.data = fixtures::ConstantPcm16(960, 8'000);
    fixtures::WaveEntryDesc entry;
    entry.tracks.push_back(track);
    bank.Entry(entry);
  }
  const fixtures::WaveBankImage image = bank.Build();
  EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "SE" / "SE_HEAD.owb", image.header));
  EXPECT_TRUE(fixtures::WriteSoundFixtureFile(folder_ / "SE" / "SE_DATA.owb", image.data));
  Start();
  // The same effect goes to two channels, and only the last argument differs: 1 loops, 0 plays
  // once.
  ASSERT_TRUE(PlaySe3D(30, 3, 0.0f, 0.0f, 0.0f, 1));
  ASSERT_TRUE(PlaySe3D(31, 3, 0.0f, 0.0f, 0.0f, 0));
  // 200 ms are ten times the length of the effect.
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_TRUE(IsSeChannelPlaying(30));
  EXPECT_FALSE(IsSeChannelPlaying(31));
  EXPECT_GT(PeakOfPasses(3), 0.0f);
  StopSeChannel(30, 0);
  // Gives a channel that would start again the chance to do so.
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_FALSE(IsSeChannelPlaying(30));
}

TEST_F(SoundManagerTest, TheListenerAndTheHearingRange) {
  CSoundManager& manager = Start();
  manager.SetListenerPosition(10.0f, 20.0f, 30.0f);
  float x = 0.0f, y = 0.0f, z = 0.0f;
  ASSERT_EQ(GetListenerPosition(&x, &y, &z), 1);
  EXPECT_EQ(x, 10.0f);
  EXPECT_EQ(y, 20.0f);
  EXPECT_EQ(z, 30.0f);
  // The position must reach the mixing device as well, not only the manager's own record.
  EXPECT_EQ(manager.Device().Listener().position.y, 20.0f);
  // Without a distance scale only the largest distance bounds hearing.
  EXPECT_TRUE(IsPositionAudible(1e6f, 0.0f, 0.0f));
  manager.SetDistanceScale(50.0f);
  // The range includes its limit: 80 - 30 is exactly 50 and is heard, 80.5 is not.
  EXPECT_TRUE(IsPositionAudible(10.0f, 20.0f, 80.0f));
  EXPECT_FALSE(IsPositionAudible(10.0f, 20.0f, 80.5f));
  manager.SetMaxDistance(10.0f);
  // The listener is 11 away, within the scale of 50 but beyond the new largest distance of 10. At
  // 39 the distance is 9 and the effect starts.
  EXPECT_FALSE(IsPositionAudible(10.0f, 20.0f, 41.0f));
  EXPECT_EQ(PlaySeAt(12, 10.0f, 20.0f, 41.0f, 0, 1), -1);
  const std::int32_t placed = PlaySeAt(12, 10.0f, 20.0f, 39.0f, 0, 1);
  EXPECT_GE(placed, 0);
  // While an event scene runs nothing in the world is heard; what plays goes on.
  manager.SetEventFlag(1);
  EXPECT_FALSE(IsPositionAudible(10.0f, 20.0f, 30.0f));
  EXPECT_EQ(PlaySeAt(13, 10.0f, 20.0f, 30.0f, 0, 1), -1);
  EXPECT_FALSE(PlaySe3D(40, 13, 10.0f, 20.0f, 30.0f, 0));
  // An effect without a place in the world still starts during an event.
  EXPECT_GE(PlaySe(14, 0, 1), 0);
  EXPECT_TRUE(IsSeChannelPlaying(placed));
  manager.SetEventFlag(0);
  EXPECT_TRUE(IsPositionAudible(10.0f, 20.0f, 30.0f));
  EXPECT_TRUE(PlaySe3D(40, 13, 10.0f, 20.0f, 30.0f, 0));
}

TEST(SePlacementTest, GainAndPanFromTheListener) {
  SSeListener listener;  // at the origin, facing +z, up +y: right is +x
  const SSe3DSettings settings;
  struct Case {
    obsl::SVector4 position;
    float gain, pan;
  };
  // For the last case the formula gives 5 / (5 + 0.025 × 4995), about 0.04, and the floor lifts it
  // to 0.3.
  const Case cases[] = {
      {{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},    // at the listener
      {{0.0f, 0.0f, 5.0f, 1.0f}, 1.0f, 0.0f},    // within the smallest distance
      {{205.0f, 0.0f, 0.0f, 1.0f}, 0.5f, 0.7f},  // 5 / (5 + 0.025 × 200), to the right
      {{-205.0f, 0.0f, 0.0f, 1.0f}, 0.5f, -0.7f},
      {{0.0f, 0.0f, -5000.0f, 1.0f}, 0.3f, 0.0f},  // the floor, behind
  };
  for (const Case& c : cases) {
    // A largest distance of 0 sets no limit, so even the position 5000 away is audible.
    const SSePlacement placed = PlaceSe(listener, settings, 0.0f, c.position);
    EXPECT_TRUE(placed.audible);
    EXPECT_NEAR(placed.gain, c.gain, 1e-4f);
    EXPECT_NEAR(placed.pan, c.pan, 1e-4f);
  }
  SSe3DSettings quiet = settings;
  quiet.volume = 0.5f;
  quiet.falloff_limit = 105.0f;  // the gain stops falling at 105: 5 / (5 + 2.5)
  // At 105 the gain is 5 / 7.5, about 0.667; the volume of 0.5 halves it to 0.333.
  EXPECT_NEAR(PlaceSe(listener, quiet, 0.0f, {0.0f, 0.0f, 1000.0f, 1.0f}).gain, 0.5f / 1.5f, 1e-4f);
  // With a limit of 100, a position at 101 is inaudible and its gain is 0, not the floor.
  const SSePlacement beyond = PlaceSe(listener, settings, 100.0f, {0.0f, 0.0f, 101.0f, 1.0f});
  EXPECT_FALSE(beyond.audible);
  EXPECT_EQ(beyond.gain, 0.0f);
}

TEST(SoundFileSourceTest, TheFirstStreamOfATwoPartFile) {
  obsl::SOovsHeader oovs;
  oovs.payload_size = 100;
  std::uint8_t oovs_bytes[obsl::kOovsHeaderBytes];
  obsl::WriteOovsHeader(oovs, oovs_bytes);
  std::vector<std::uint8_t> oovs_file(oovs_bytes, oovs_bytes + sizeof oovs_bytes);
  oovs_file.resize(oovs_file.size() + 150, 7);  // its payload and 50 bytes of the next part
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t first;
  };
  // A RIFF size leaves out the first 8 bytes: 4 + 8 = 12, and an odd 3 is padded to 4 and gives 12
  // too. A size beyond the data is cut to the 9 bytes present. The OOVS file gives its header plus
  // the 100 bytes of payload, and 0 means that no length is known.
  const Case cases[] = {
      {"RIFF", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E', 1, 2}, 12},
      {"RIFF odd size padded", {'R', 'I', 'F', 'F', 3, 0, 0, 0, 'A', 'B', 'C', 0, 9}, 12},
      {"RIFF cut short", {'R', 'I', 'F', 'F', 200, 0, 0, 0, 'W'}, 9},
      {"OOVS", oovs_file, 132},
      {"Ogg without a length", {'O', 'g', 'g', 'S', 0, 0, 0, 0}, 0},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FirstStreamLength(c.bytes), c.first);
  }
}

TEST(BgmAssignmentsTest, SetRefusesBadValuesAndFillsVariants) {
  CBgmAssignments map;
  // Each call breaks one rule: a built-in id past the end, a downloadable id of 400, an unknown
  // kind and a situation past the end.
  EXPECT_FALSE(map.Set(3, 0, 76));
  EXPECT_FALSE(map.Set(3, 1, 400));
  EXPECT_FALSE(map.Set(3, 2, 0));
  EXPECT_FALSE(map.Set(76, 0, 1));
  ASSERT_TRUE(map.Set(2, 1, 17));
  // Situations 52 and 53 follow 2, so setting 2 alone must change all three.
  for (std::int32_t situation : {2, 52, 53}) {
    // Starts from the opposite kind, so the check passes only if Get writes it.
    BgmKind kind = BgmKind::kBuiltIn;
    std::int32_t id = -1;
    ASSERT_TRUE(map.Get(&kind, &id, situation));
    EXPECT_EQ(kind, BgmKind::kDownloadable);
    EXPECT_EQ(id, 17);
  }
  BgmKind kind = BgmKind::kDownloadable;
  std::int32_t id = 99;
  EXPECT_FALSE(map.Get(&kind, &id, -1));
  EXPECT_EQ(id, 99);
}

TEST(BgmAssignmentsTest, TheSaveFormRoundTrips) {
  CBgmAssignments map;
  ASSERT_TRUE(map.Set(6, 0, 30));
  ASSERT_TRUE(map.Set(40, 1, 12));
  const CBgmAssignments::SaveForm saved = map.ToSaveForm();
  // Built-in tracks are saved as 400 plus their id and downloadable ones as the bare id: 400 is
  // track 0, 430 is track 30 and 12 is content 12. Situation 7 shows 430 because it follows 6.
  EXPECT_EQ(saved[0], 400);
  EXPECT_EQ(saved[7], 430);
  EXPECT_EQ(saved[40], 12);

  CBgmAssignments reloaded;
  // Content 12 has to count as installed, or its entry would be skipped on reloading.
  reloaded.Reload(saved, [](std::int32_t content) { return content == 12; });
  EXPECT_EQ(reloaded.ToSaveForm(), saved);
  // Content that is not installed and values out of range are skipped.
  CBgmAssignments::SaveForm odd = CBgmAssignments().ToSaveForm();
  // 5 is content that the lookup below denies, -1 is below the range, and 476 would be built-in
  // track 76, one past the last.
  odd[1] = 5;
  odd[9] = -1;
  odd[10] = 476;
  CBgmAssignments skipped;
  skipped.Reload(odd, [](std::int32_t) { return false; });
  // Each skipped entry keeps its default, so the result equals that of a new map.
  EXPECT_EQ(skipped.ToSaveForm(), CBgmAssignments().ToSaveForm());
}

}  // namespace
