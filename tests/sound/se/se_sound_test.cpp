/*
 * Follows single sounds over time and compares what is heard, or what the engine has applied, with
 * values worked out by hand. Most tests register a one-entry bank, play it, advance the audio
 * clock with RunFrames, and then read either the sink's output or the voice's applied volume,
 * pitch, filter and output matrix. Timing tests use counting tracks, whose sample values tell
 * which track frame is being heard. Taking the sink's output also empties it, so tests that
 * measure positions do so just before the frames of interest.
 */
#include "sound/se/se_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "sound/filter_design.h"
#include "tests/sound/se/se_test_rig.h"

namespace obsl::impl::se {
namespace {

using fixtures::WaveBankBuilder;
using fixtures::WaveEntryDesc;
using fixtures::WaveTrackDesc;
using testing::CentredLevel;
using testing::CountingTrack;
using testing::EntryWith;
using testing::LoopingTrack;
using testing::SeManagerRig;

// A pass lasts 10 ms: twenty make up the 200 ms waited below, and at 48 kHz that is 480 frames
// each.
constexpr std::uint32_t kFramesPerPass = plat::audio::kPassFrames;

class SeSoundTest : public SeManagerRig {
 protected:
  // The first frame at which the left output is not silent, or -1.
  static long FirstSound(const std::vector<float>& left) {
    for (std::size_t i = 0; i < left.size(); ++i) {
      if (left[i] != 0.0f) return static_cast<long>(i);
    }
    return -1;
  }
  // The track frame a counting track's sample stands for, on the left output.
  static long CountingFrameOf(float sample) {
    // Frame n of a counting track holds the value n + 1, so even frame 0 is audible to FirstSound.
    // Undoing the centred level and the 16-bit scale and subtracting 1 gives n back. This holds
    // for a centred voice at full volume and unshifted pitch.
    return std::lround(sample / CentredLevel(1.0f) * 32'768.0f) - 1;
  }
  // The voice's filter is the first effect of its chain, and its parameter block is read back from
  // the engine.
  SBiquadParameters FilterOf(const SSeSound* sound) {
    SBiquadParameters block{};
    FirstVoiceOf(sound)->GetEffectParameters(0, &block, sizeof(block));
    return block;
  }
};

TEST_F(SeSoundTest, ADelayLongerThanTheOffsetWaitsAndStartsAtTheBeginning) {
  WaveTrackDesc track = CountingTrack(48'000);
  track.delay = 300;
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({track}))), 0);
  SSeRequest request = RequestFor(0);
  // The offset is taken off the delay first: 300 - 100 leaves 200 ms of silence, and nothing of
  // the track is skipped.
  request.start_offset = 100;
  ASSERT_EQ(manager_.Play(request, false), 0);
  rig_.sink->TakeOutput();
  RunFrames(25);
  const std::vector<float> left = TakeLeft();
  ASSERT_EQ(FirstSound(left), 20 * static_cast<long>(kFramesPerPass));  // 200 ms later
  EXPECT_EQ(CountingFrameOf(left[20 * kFramesPerPass]), 0);
  EXPECT_EQ(CountingFrameOf(left[20 * kFramesPerPass + 1]), 1);
}

TEST_F(SeSoundTest, AnOffsetLongerThanTheDelayStartsAtOnceIntoTheTrack) {
  WaveTrackDesc track = CountingTrack(24'000);
  // Here the delay is used up and the remaining 300 - 100 = 200 ms are skipped in the track, so
  // playback starts at frame 9'600.
  track.delay = 100;
  WaveEntryDesc whole = EntryWith({track});
  WaveEntryDesc short_entry = whole;
  // The 200 ms to skip already exceed this play length of 150 ms, so nothing is left to be heard.
  short_entry.play_length = 150;
  ASSERT_EQ(Register(WaveBankBuilder().Entry(whole).Entry(short_entry)), 0);
  SSeRequest request = RequestFor(0);
  request.start_offset = 300;
  ASSERT_EQ(manager_.Play(request, false), 0);
  rig_.sink->TakeOutput();
  RunFrames(2);
  const std::vector<float> left = TakeLeft();
  ASSERT_EQ(FirstSound(left), 0);
  EXPECT_EQ(CountingFrameOf(left[0]), 9'600);  // 200 ms at 48 kHz
  EXPECT_EQ(CountingFrameOf(left[kFramesPerPass]), 9'600 + static_cast<long>(kFramesPerPass));

  // The first sound has to be gone, or its output would hide the silence expected from the second.
  manager_.StopBank(0, 0);
  SSeRequest short_request = RequestFor(1, 2);
  short_request.start_offset = 300;
  ASSERT_EQ(manager_.Play(short_request, false), 0);  // nothing to play is no error
  rig_.sink->TakeOutput();
  RunFrames(3);
  EXPECT_EQ(FirstSound(TakeLeft()), -1);
  EXPECT_EQ(manager_.ActiveSounds(), 0u);
}

TEST_F(SeSoundTest, NotesShiftThePitchWithinTwoOctaves) {
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({LoopingTrack()}))), 0);
  struct NoteCase {
    std::uint8_t note;
    float ratio;
  };
  // The ratio is 2^((note - 60) / 12). Note 96 would give 8 and note 0 would give 1/32, so both
  // are held at the limits of 4 and 0.25.
  for (const NoteCase c : {NoteCase{60, 1.0f}, NoteCase{72, 2.0f}, NoteCase{48, 0.5f},
                           NoteCase{96, 4.0f}, NoteCase{0, 0.25f}}) {
    SSeRequest request = RequestFor(0);
    request.note = c.note;
    ASSERT_EQ(manager_.Play(request, false), 0);
    FrameAndPasses();
    EXPECT_NEAR(plat::audio::GetAppliedFrequencyRatio(FirstVoiceOf(NewestSound())), c.ratio,
                c.ratio * 1e-4f)
        << int(c.note);
    manager_.StopBank(0, 0);
  }
  // Note 72 consumes the track twice as fast.
  SSeRequest octave = RequestFor(0);
  octave.note = 72;
  ASSERT_EQ(manager_.Play(octave, false), 0);
  RunFrames(10);
  plat::audio::XAUDIO2_VOICE_STATE state{};
  FirstVoiceOf(NewestSound())->GetState(&state);
  // Ten passes of 480 frames at double speed consume 9'600 track frames; the tolerance leaves room
  // for resampling at the edges.
  EXPECT_NEAR(static_cast<double>(state.SamplesPlayed), 2.0 * 10 * kFramesPerPass, 2.0);
}

TEST_F(SeSoundTest, OneRandomFactorScalesVolumeAndPitchTogether) {
  WaveTrackDesc shared = LoopingTrack();
  shared.flags |= kTrackSharedRandom;
  // With a random r from 0 to 1, the volume becomes 0.5 + 0.2 * r, times the bank's 0.5, and the
  // pitch ratio 2^(0.5 * r). For r = 0.5 that is 0.3 and about 1.19.
  shared.volume = 0.5f;
  shared.volume_range = 0.2f;
  shared.pitch_range = 0.5f;
  ASSERT_EQ(Register(WaveBankBuilder().Volume(0.5f).Entry(EntryWith({shared}))), 0);
  for (std::uint32_t id = 1; id <= 5; ++id) {
    ASSERT_EQ(manager_.Play(RequestFor(0, id), false), 0);
    const CSeVoice* voice = NewestSound()->voices;
    // Both formulas are solved for r. Equal results show that one draw served volume and pitch.
    const float r_volume = (voice->Volume() / 0.5f - 0.5f) / 0.2f;  // bank volume 0.5
    const float r_pitch = std::log2(voice->PitchRatio()) / 0.5f;
    EXPECT_NEAR(r_volume, r_pitch, 1e-4f);
    EXPECT_GE(r_volume, 0.0f);
    EXPECT_LE(r_volume, 1.0f);
  }
}

TEST_F(SeSoundTest, The2DLowPassIsTheLowestCutOffSet) {
  WaveTrackDesc track = LoopingTrack();
  track.cutoff = 2'000;
  WaveTrackDesc open = LoopingTrack();
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({track})).Entry(EntryWith({open}))), 0);
  struct CutoffCase {
    std::uint8_t entry;
    std::int32_t request;
    std::uint32_t hz;
  };
  // The lower of the track's and the request's cutoff wins, and 0 means that none is set: 2'000
  // with 3'000 stays 2'000, and 0 on both sides leaves the filter off.
  for (const CutoffCase c : {CutoffCase{0, 0, 2'000}, CutoffCase{0, 1'000, 1'000},
                             CutoffCase{0, 3'000, 2'000}, CutoffCase{1, 0, 0}}) {
    SSeRequest request = RequestFor(c.entry);
    request.cutoff = c.request;
    ASSERT_EQ(manager_.Play(request, false), 0);
    FrameAndPasses();
    const SBiquadParameters block = FilterOf(NewestSound());
    SBiquadParameters expected = kBiquadOff;
    if (c.hz != 0) {
      // The cutoff is passed as a fraction of the 48 kHz sample rate. Designing the expected block
      // with the same function allows an exact comparison.
      ASSERT_TRUE(DesignLowPass(c.hz / 48'000.0f, 0.70710677f, &expected));
    }
    EXPECT_EQ(block, expected) << c.request;
    manager_.StopBank(0, 0);
  }
}

TEST_F(SeSoundTest, AnOffsetPastTheEndOfALoopWrapsIntoTheLoop) {
  WaveTrackDesc track = CountingTrack(480);
  track.flags = kTrackLoops;
  // The loop runs from frame 100 to the end at 480, so one round is 380 frames.
  track.loop_start = 100;
  WaveTrackDesc once = CountingTrack(480);
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({track})).Entry(EntryWith({once}))), 0);
  SSeRequest request = RequestFor(0);
  request.start_offset = 20;  // 960 frames: 100 + (960 - 100) mod 380 = 200
  ASSERT_EQ(manager_.Play(request, false), 0);
  rig_.sink->TakeOutput();
  RunFrames(1);
  const std::vector<float> left = TakeLeft();
  EXPECT_EQ(CountingFrameOf(left[0]), 200);
  // Playback began at frame 200, so the end at 480 is reached after 280 frames.
  EXPECT_EQ(CountingFrameOf(left[280]), 100);  // back at the loop start after the end
  manager_.StopBank(0, 0);
  SSeRequest past = RequestFor(1);
  past.start_offset = 20;  // past the end of a track that does not loop: silence, no error
  ASSERT_EQ(manager_.Play(past, false), 0);
  RunFrames(2);
  EXPECT_EQ(manager_.ActiveSounds(), 0u);
}

TEST_F(SeSoundTest, FadesPauseAndResumeOnTheAudioClock) {
  WaveEntryDesc entry = EntryWith({LoopingTrack(16'384)});
  entry.fade_in = 100;
  entry.release = 1'000;
  ASSERT_EQ(Register(WaveBankBuilder().Entry(entry)), 0);
  ASSERT_EQ(manager_.Play(RequestFor(0), false), 0);
  // A frame without a pass leaves the clock where it is. The first of the six frames that follow
  // therefore still falls on the start, and the sixth on 50 ms, half of the fade-in.
  manager_.Frame();
  CSeVoice* voice = NewestSound()->voices;
  EXPECT_EQ(plat::audio::GetAppliedVolume(voice->Output().Voice()), 0.0f);  // the fade-in starts
  RunFrames(6);  // now 50 ms after the start
  EXPECT_NEAR(voice->FadeValue(), 0.5f, 1e-6f);
  RunFrames(10);
  EXPECT_EQ(voice->FadeValue(), 1.0f);

  ASSERT_EQ(manager_.Stop(RequestFor(0), 0, 0), 0);  // the entry's release: 1 s
  // The first of these frames begins the release and the other fifty take it 500 ms further, to
  // about a half.
  RunFrames(51);
  ASSERT_EQ(manager_.Update(RequestFor(0), kActionPause), 0);
  RunFrames(1);
  const float paused_at = voice->FadeValue();
  // The release loses 0.01 per frame, so the tolerance allows for one frame more or less.
  EXPECT_NEAR(paused_at, 0.5f, 0.011f);
  RunFrames(200);  // 2 s paused
  EXPECT_TRUE(voice->Paused());
  EXPECT_FALSE(plat::audio::IsVoiceRunning(voice->Output().Voice()));
  // The audio clock ran on for two seconds, but paused time must not count towards the fade, so
  // the value is exactly the same.
  EXPECT_EQ(voice->FadeValue(), paused_at);
  ASSERT_EQ(manager_.Update(RequestFor(0), kActionResume), 0);
  // The first frame resumes the voice and the next twenty-five carry the fade on by 0.25.
  RunFrames(26);
  EXPECT_FALSE(voice->Paused());
  EXPECT_NEAR(voice->FadeValue(), paused_at - 0.25f, 0.011f);
  // About a quarter of the release is left, some 25 frames, so thirty are enough to finish it.
  RunFrames(30);
  EXPECT_EQ(manager_.ActiveSounds(), 0u);  // faded out and freed
}

TEST_F(SeSoundTest, APlayLengthEndsTheSound) {
  WaveEntryDesc entry = EntryWith({LoopingTrack()});
  entry.play_length = 100;
  ASSERT_EQ(Register(WaveBankBuilder().Entry(entry)), 0);
  ASSERT_EQ(manager_.Play(RequestFor(0), false), 0);
  // Ten frames reach 90 ms, still short of the play length. The next two pass 100 ms and the
  // looping track is cut off.
  RunFrames(10);
  EXPECT_EQ(manager_.ActiveSounds(), 1u);
  RunFrames(2);
  EXPECT_EQ(manager_.ActiveSounds(), 0u);
  rig_.sink->TakeOutput();
  RunFrames(1);
  EXPECT_EQ(FirstSound(TakeLeft()), -1);
}

TEST_F(SeSoundTest, AnAdpcmTrackPlays) {
  WaveTrackDesc track;
  track.codec = 1;
  track.adpcm_block_size = 64;
  track.adpcm_samples_per_block = fixtures::AdpcmFramesPerBlock(64);
  // The constant 8'192 is a quarter of the 16-bit full scale, hence the expected level of 0.25.
  track.data = fixtures::ConstantAdpcm(20, 64, 8'192);
  track.flags = kTrackLoops;
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({track}))), 0);
  ASSERT_EQ(manager_.Play(RequestFor(0), false), 0);
  rig_.sink->TakeOutput();
  RunFrames(3);
  EXPECT_NEAR(TakeLeft().back(), CentredLevel(0.25f), 1e-5f);
}

TEST_F(SeSoundTest, MuteHoldsTheMasterVolumeBack) {
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({LoopingTrack()}))), 0);
  ASSERT_EQ(manager_.Play(RequestFor(0), false), 0);
  RunFrames(2);
  plat::audio::IXAudio2SourceVoice* voice = FirstVoiceOf(NewestSound());
  EXPECT_EQ(plat::audio::GetAppliedVolume(voice), 1.0f);
  // Muting reaches the engine within the call, without waiting for a frame.
  ASSERT_EQ(manager_.SetMute(true), 0);
  EXPECT_EQ(plat::audio::GetAppliedVolume(voice), 0.0f);  // at once
  // While muted, the new master volume is stored but not applied; unmuting then brings in 0.5
  // instead of the earlier 1.0.
  ASSERT_EQ(manager_.SetMasterVolume(0.5f, 0), 0);
  RunFrames(3);
  EXPECT_EQ(plat::audio::GetAppliedVolume(voice), 0.0f);
  ASSERT_EQ(manager_.SetMute(false), 0);
  EXPECT_EQ(plat::audio::GetAppliedVolume(voice), 0.5f);
  // A master ramp moves every category over its time.
  ASSERT_EQ(manager_.SetMasterVolume(0.0f, 100), 0);
  // The first frame starts the ramp and the sixth stands at 50 of 100 ms, halfway from 0.5 to 0.
  RunFrames(6);
  EXPECT_NEAR(plat::audio::GetAppliedVolume(voice), 0.25f, 1e-6f);
  RunFrames(6);
  EXPECT_EQ(plat::audio::GetAppliedVolume(voice), 0.0f);
}

TEST_F(SeSoundTest, ACategoryVolumeReachesItsSounds) {
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({LoopingTrack()}))), 0);
  // The first bank index is the category, so this bank's sound follows the settings of category 1
  // and the other one keeps its volume.
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({LoopingTrack()})), 1), 0);
  ASSERT_EQ(manager_.Play(RequestFor(0, 1), false), 0);
  ASSERT_EQ(manager_.Play(RequestFor(0, 2, 1), false), 0);
  RunFrames(1);
  SSeCategorySettings settings;
  settings.volume = 0.25f;
  ASSERT_EQ(manager_.SetCategory(1, settings, kCategoryVolume), 0);
  RunFrames(1);
  const SSeSound* first = manager_.FirstActiveSound();
  EXPECT_EQ(plat::audio::GetAppliedVolume(FirstVoiceOf(first)), 1.0f);
  EXPECT_EQ(plat::audio::GetAppliedVolume(FirstVoiceOf(first->next)), 0.25f);
}

TEST_F(SeSoundTest, A3DSoundTakesItsPlaceFromTheListener) {
  WaveTrackDesc track = LoopingTrack();
  track.volume = 0.5f;
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({track}))), 0);
  SSeRequest request = RequestFor(0);
  request.flags = kRequestDistances;
  request.position = {20.0f, 0.0f, 0.0f, 0.0f};  // to the right
  // At distance 20 the volume factor is (110 - 20) / (110 - 10) = 0.9, which multiplies the
  // track's 0.5.
  request.inner_distance = 10.0f;
  request.outer_distance = 110.0f;
  ASSERT_EQ(manager_.Play(request, true), 0);
  RunFrames(1);
  plat::audio::IXAudio2SourceVoice* voice = FirstVoiceOf(NewestSound());
  EXPECT_NEAR(plat::audio::GetAppliedVolume(voice), 0.5f * 0.9f, 1e-6f);
  const std::vector<float> main =
      plat::audio::GetAppliedOutputMatrix(voice, rig_.device.MainOutput());
  // The sound lies exactly to the right, so two right-hand channels share it. Two gains of 0.7071
  // have squares that add up to 1, which keeps the power constant.
  const std::vector<float> expected = {0, 0.70710677f, 0, 0, 0, 0, 0, 0.70710677f};
  ASSERT_EQ(main.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(main[i], expected[i], 1e-6f) << i;

  // Moving towards the listener raises the pitch; moving out of range silences it.
  request.velocity = {-34.3f, 0.0f, 0.0f, 0.0f};
  ASSERT_EQ(manager_.Update(request, kActionVelocity), 0);
  RunFrames(1);
  EXPECT_NEAR(plat::audio::GetAppliedFrequencyRatio(voice), 343.0f / (343.0f - 34.3f), 1e-5f);
  // At distance 200 the sound is beyond the outer distance of 110, so its volume is exactly 0.
  request.position = {0.0f, 0.0f, 200.0f, 0.0f};
  ASSERT_EQ(manager_.Update(request, kActionPosition), 0);
  RunFrames(1);
  EXPECT_EQ(plat::audio::GetAppliedVolume(voice), 0.0f);

  // Without 3D pan the voice keeps its own pan whatever the position.
  manager_.StopBank(0, 0);
  request.flags |= kRequestNo3DPan;
  request.position = {20.0f, 0.0f, 0.0f, 0.0f};
  ASSERT_EQ(manager_.Play(request, true), 0);
  RunFrames(1);
  const std::vector<float> own =
      plat::audio::GetAppliedOutputMatrix(FirstVoiceOf(NewestSound()), rig_.device.MainOutput());
  // The position is again to the right, yet left and right get equal gains, as from a centred
  // voice.
  EXPECT_NEAR(own[0], own[1], 1e-6f);
}

TEST_F(SeSoundTest, TheSendLevelScalesTheAuxiliarySend) {
  WaveTrackDesc track = LoopingTrack();
  // The track's 50 percent and the request's 0.5 multiply to 0.25, on top of the 0.7071 that a
  // centred mono voice sends to each of the two auxiliary channels. Raising the request's level to
  // 1 doubles the result.
  track.send_percent = 50;
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({track}))), 0);
  SSeRequest request = RequestFor(0);
  request.flags = kRequestSendLevel;
  request.send_level = 0.5f;
  ASSERT_EQ(manager_.Play(request, false), 0);
  RunFrames(1);
  const std::vector<float> aux =
      plat::audio::GetAppliedOutputMatrix(FirstVoiceOf(NewestSound()), rig_.device.AuxOutput());
  ASSERT_EQ(aux.size(), 2u);
  EXPECT_NEAR(aux[0], 0.70710677f * 0.25f, 1e-6f);
  request.send_level = 1.0f;
  ASSERT_EQ(manager_.Update(request, kActionSendLevel), 0);
  RunFrames(1);
  EXPECT_NEAR(
      plat::audio::GetAppliedOutputMatrix(FirstVoiceOf(NewestSound()), rig_.device.AuxOutput())[0],
      0.70710677f * 0.5f, 1e-6f);
}

TEST_F(SeSoundTest, AVoiceThatCannotBeMadeLeavesTheOthersPlaying) {
  WaveTrackDesc stereo = LoopingTrack();
  stereo.channels = 2;
  // The 960 samples are interleaved, two to a frame.
  stereo.data = fixtures::ConstantPcm16(960, 1'000);  // 480 stereo frames
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({stereo, LoopingTrack()}))), 0);
  // Play succeeds although one voice cannot be made, and the sound stays active on the strength of
  // the other.
  ASSERT_EQ(manager_.Play(RequestFor(0), false), 0);
  RunFrames(3);
  ASSERT_EQ(manager_.ActiveSounds(), 1u);
  int playing = 0;
  // Every voice of the sound is visited, and only the mono track's is expected to play.
  for (const CSeVoice* v = NewestSound()->voices; v != nullptr; v = v->chain) {
    playing += v->IsPlaying() ? 1 : 0;
  }
  EXPECT_EQ(playing, 1);
}

}  // namespace
}  // namespace obsl::impl::se
