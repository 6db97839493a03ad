/*
 * Checks the audio engine by rendering passes on demand and comparing the samples, callback order,
 * voice state and counters with exact expectations. A test builds an OfflineRig, creates voices on
 * its engine, queues buffers, starts the voices and calls RunPasses on the sink; TakeOutput then
 * hands over the interleaved floats rendered so far. Deferred changes carry an operation set
 * number and wait for CommitChanges. Voices, callbacks and sample data are locals declared after
 * the rig, so they go away before it, and voices must be destroyed while their callbacks and
 * samples still exist. The numbers worked out in these comments take a pass as 480 frames, or 10
 * ms at 48 kHz.
 */
#include "platform/audio/engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numeric>
#include <random>
#include <thread>

#include "platform/audio/readback.h"
#include "platform/audio/volume_meter.h"
#include "tests/platform/audio/audio_test_support.h"

namespace plat::audio {
namespace {

using testing::Context;
using testing::FloatFormat;
using testing::OfflineRig;
using testing::PcmFormat;
using testing::RecordingVoiceCallback;
using testing::WholeBuffer;

// Plain ints are enough for the counters because the passes of the test using them run inside
// RunPasses on the test's own thread. A callback shared with a separate mixer thread needs
// atomics, as in AtomicCallback.
class CountingEngineCallback : public IXAudio2EngineCallback {
 public:
  void OnProcessingPassStart() override { ++starts; }
  void OnProcessingPassEnd() override { ++ends; }
  void OnCriticalError(HRESULT) override {}
  int starts = 0;
  int ends = 0;
};

// Ties four views of the same 100 passes together: the sink's return value, the callback counts,
// the engine counter and the output size. The size is in samples, not frames: 100 passes of 480
// stereo frames give 96,000 floats.
TEST(AudioEngine, EngineCallbacksRunOncePerPass) {
  OfflineRig rig(2);
  CountingEngineCallback callback;
  ASSERT_EQ(rig.engine->RegisterForCallbacks(&callback), S_OK);
  EXPECT_EQ(rig.sink->RunPasses(100), 100u);
  EXPECT_EQ(callback.starts, 100);
  EXPECT_EQ(callback.ends, 100);
  EXPECT_EQ(GetEngineCounters(rig.engine).passes, 100u);
  EXPECT_EQ(rig.sink->TakeOutput().size(), 100u * kPassFrames * 2);

  rig.engine->StopEngine();
  rig.sink->RunPasses(5);
  EXPECT_EQ(callback.ends, 100);  // a stopped engine renders silence and no pass
  rig.engine->StartEngine();
  // The callback is declared after the rig and so dies first; it has to be unregistered before the
  // test ends. The engine is running again by now, so the unchanged count after one more pass
  // comes from the unregistering and not from the stop.
  rig.engine->UnregisterForCallbacks(&callback);
  rig.sink->RunPasses(1);
  EXPECT_EQ(callback.ends, 100);
}

TEST(AudioEngine, MonoPcm16PlaysSampleExactlyThroughAUnitMatrix) {
  OfflineRig rig(1);
  // The fixed seed gives the same noise on each run, so a failing frame number can be reproduced.
  // Noise over the full 16-bit range also shows up a shift by one frame, which a constant or slow
  // signal could hide.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> sample(-32768, 32767);
  // 4,923 frames are deliberately no multiple of a pass: ten passes take 4,800 and the eleventh
  // holds the last 123. The buffer thus ends inside a pass, and the remainder of that pass must be
  // silent.
  std::vector<std::int16_t> pcm(4'800 + 123);
  for (auto& s : pcm) s = static_cast<std::int16_t>(sample(random));

  const WAVEFORMATEX format = PcmFormat(1, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, &format), S_OK);
  const float unit = 1.0f;
  ASSERT_EQ(voice->SetOutputMatrix(rig.master, 1, 1, &unit), S_OK);
  const XAUDIO2_BUFFER buffer =
      WholeBuffer(pcm.data(), static_cast<UINT32>(pcm.size() * 2), nullptr, XAUDIO2_END_OF_STREAM);
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  rig.sink->RunPasses(12);

  const std::vector<float> out = rig.sink->TakeOutput();
  ASSERT_EQ(out.size(), 12u * kPassFrames);
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    // 16-bit samples map to floats by division by 32768, so -32768 becomes -1.0 and 32767 stays
    // just under 1.0. The tolerance is one 16-bit step.
    ASSERT_NEAR(out[i], pcm[i] / 32768.0f, 1.0f / 32768.0f) << "frame " << i;
  }
  // Twelve passes give 5,760 frames, so 837 frames follow the end of the data. They must be
  // exactly zero, with no filter tail or repeated sample.
  for (std::size_t i = pcm.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f);
  XAUDIO2_VOICE_STATE state{};
  voice->GetState(&state);
  EXPECT_EQ(state.SamplesPlayed, pcm.size());
  EXPECT_EQ(state.BuffersQueued, 0u);
  voice->DestroyVoice();
}

// A float voice that plays a constant level for ever.
struct ConstantVoice {
  // The buffer holds exactly one pass of frames and loops without end, so each pass sees the same
  // level. The results of the calls are not checked here; a failed creation leaves a null voice
  // that the next call would dereference, so pass only formats the engine accepts.
  ConstantVoice(OfflineRig& rig, float level, UINT32 channels = 1)
      : samples(kPassFrames * channels, level) {
    const WAVEFORMATEX format = FloatFormat(channels, 48'000);
    rig.engine->CreateSourceVoice(&voice, &format);
    XAUDIO2_BUFFER buffer =
        WholeBuffer(samples.data(), static_cast<UINT32>(samples.size() * sizeof(float)));
    buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
    voice->SubmitSourceBuffer(&buffer);
    voice->Start();
  }
  // Runs before the members are destroyed, so the voice is gone before the samples it reads from
  // are freed. A test that destroys the voice itself must set the pointer to null, or it would be
  // destroyed twice.
  ~ConstantVoice() {
    if (voice != nullptr) voice->DestroyVoice();
  }
  std::vector<float> samples;
  IXAudio2SourceVoice* voice = nullptr;
};

// The level of the last frame of the next pass.
float NextPassLevel(OfflineRig& rig) {
  // Throws away what earlier passes left in the sink, so that the value returned belongs to the
  // new pass alone.
  rig.sink->TakeOutput();
  rig.sink->RunPasses(1);
  // Reading the end of the pass gives a level that moves within the pass time to arrive. The
  // output is interleaved, so on a rig with several channels this is the last channel only.
  return rig.sink->TakeOutput().back();
}

// Follows one volume through three states: requested, applied and heard. The tone is 0.5, so a
// volume of 0.5 is heard as 0.25 and a volume of 0.25 as 0.125.
TEST(AudioEngine, OperationSetsWaitForTheirOwnCommit) {
  OfflineRig rig(1);
  ConstantVoice tone(rig, 0.5f);
  EXPECT_FLOAT_EQ(NextPassLevel(rig), 0.5f);

  ASSERT_EQ(tone.voice->SetVolume(0.5f, 7), S_OK);
  float requested = 0.0f;
  tone.voice->GetVolume(&requested);
  EXPECT_EQ(requested, 0.5f);  // getters answer what was set
  EXPECT_EQ(GetAppliedVolume(tone.voice), 1.0f);
  // Two passes are run without a commit, to show that a pass boundary alone does not release a
  // waiting change.
  EXPECT_FLOAT_EQ(NextPassLevel(rig), 0.5f);
  EXPECT_FLOAT_EQ(NextPassLevel(rig), 0.5f);

  ASSERT_EQ(rig.engine->CommitChanges(7), S_OK);
  EXPECT_EQ(GetAppliedVolume(tone.voice), 0.5f);
  EXPECT_FLOAT_EQ(NextPassLevel(rig), 0.25f);

  ASSERT_EQ(tone.voice->SetVolume(0.25f, 8), S_OK);
  // Set 7 has nothing left in it, and committing it again must not release the change waiting in
  // set 8. The level therefore stays at 0.25 until set 8 has its own commit.
  rig.engine->CommitChanges(7);
  EXPECT_FLOAT_EQ(NextPassLevel(rig), 0.25f);
  rig.engine->CommitChanges(8);
  EXPECT_FLOAT_EQ(NextPassLevel(rig), 0.125f);

  // An immediate change needs no CommitChanges and is applied by the time the call returns.
  ASSERT_EQ(tone.voice->SetVolume(1.0f, XAUDIO2_COMMIT_NOW), S_OK);
  EXPECT_EQ(GetAppliedVolume(tone.voice), 1.0f);
  EXPECT_FLOAT_EQ(NextPassLevel(rig), 0.5f);

  EXPECT_EQ(tone.voice->SetVolume(0.1f, XAUDIO2_INVALID_OPSET), XAUDIO2_E_INVALID_CALL);
  // Counts the CommitChanges calls, including the second one for set 7 that had nothing to apply.
  // The immediate volume change and the refused one add nothing.
  EXPECT_EQ(GetEngineCounters(rig.engine).commits, 3u);
}

// Puts a matrix, a volume and a frequency ratio into one set, and checks that none is applied
// early and all are applied after a single commit.
TEST(AudioEngine, ChangesOfOneSetApplyTogether) {
  OfflineRig rig(2);
  ConstantVoice tone(rig, 1.0f);
  const float left_only[2] = {1.0f, 0.0f};
  ASSERT_EQ(tone.voice->SetOutputMatrix(rig.master, 1, 2, left_only, 9), S_OK);
  ASSERT_EQ(tone.voice->SetVolume(0.5f, 9), S_OK);
  ASSERT_EQ(tone.voice->SetFrequencyRatio(1.5f, 9), S_OK);
  // The matrix is still the default one, which spreads a mono source over left and right at 0.7071
  // each, for equal power. Index 1 is the right channel, which the waiting matrix would set to 0.
  EXPECT_EQ(GetAppliedOutputMatrix(tone.voice, rig.master)[1], 0.70710677f);
  rig.engine->CommitChanges(9);
  EXPECT_EQ(GetAppliedOutputMatrix(tone.voice, rig.master), std::vector<float>({1.0f, 0.0f}));
  EXPECT_EQ(GetAppliedVolume(tone.voice), 0.5f);
  EXPECT_EQ(GetAppliedFrequencyRatio(tone.voice), 1.5f);
  rig.sink->RunPasses(2);
  const std::vector<float> out = rig.sink->TakeOutput();
  // The last two floats are the left and right of the final frame. Left is 1.0 times volume 0.5
  // times matrix 1.0; right is zeroed by the matrix. The ratio of 1.5 does not show, because
  // resampling a constant gives the same constant.
  EXPECT_FLOAT_EQ(out[out.size() - 2], 0.5f);
  EXPECT_FLOAT_EQ(out.back(), 0.0f);
}

TEST(AudioEngine, StartAndStopActAtPassBoundariesAndKeepTheCount) {
  OfflineRig rig(1);
  std::vector<float> ramp(48'000);
  // Each sample's value is its own frame index, so an output value tells directly which source
  // frame was played. The values go far beyond 1.0, so the test relies on the sink handing back
  // floats that have not been clipped.
  std::iota(ramp.begin(), ramp.end(), 0.0f);
  const WAVEFORMATEX format = FloatFormat(1, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, &format), S_OK);
  const XAUDIO2_BUFFER buffer =
      WholeBuffer(ramp.data(), static_cast<UINT32>(ramp.size() * sizeof(float)));
  voice->SubmitSourceBuffer(&buffer);
  // The start is put into set 3. The pass that follows must consume nothing, since the voice is
  // not running until that set is committed.
  voice->Start(0, 3);
  rig.sink->RunPasses(1);
  XAUDIO2_VOICE_STATE state{};
  voice->GetState(&state);
  EXPECT_EQ(state.SamplesPlayed, 0u);
  rig.engine->CommitChanges(3);
  rig.sink->RunPasses(2);
  voice->GetState(&state);
  EXPECT_EQ(state.SamplesPlayed, 2u * kPassFrames);
  voice->Stop();
  rig.sink->RunPasses(3);
  voice->GetState(&state);
  EXPECT_EQ(state.SamplesPlayed, 2u * kPassFrames);
  voice->Start();
  rig.sink->TakeOutput();
  rig.sink->RunPasses(1);
  voice->GetState(&state);
  EXPECT_EQ(state.SamplesPlayed, 3u * kPassFrames);   // not reset by Stop and Start
  // Frames 0 to 959 went out in the two passes before the stop. The first output after the restart
  // must be source frame 960: nothing is skipped while the voice is stopped and nothing is played
  // again.
  EXPECT_EQ(rig.sink->TakeOutput().front(), 960.0f);  // resumes where it stopped
  voice->DestroyVoice();
}

// Each of the four buffers fills one pass exactly, so a buffer ends on every pass boundary. Only
// the fourth carries the end-of-stream flag, which is why a single stream-end closes the list.
TEST(AudioEngine, BufferCallbacksArriveInOrderWithTheirContexts) {
  OfflineRig rig(1);
  RecordingVoiceCallback callback;
  std::vector<std::int16_t> pcm(kPassFrames, 1000);
  const WAVEFORMATEX format = PcmFormat(1, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, &callback), S_OK);
  for (std::uintptr_t n = 1; n <= 4; ++n) {
    const XAUDIO2_BUFFER buffer =
        WholeBuffer(pcm.data(), kPassFrames * 2, Context(n), n == 4 ? XAUDIO2_END_OF_STREAM : 0);
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  }
  XAUDIO2_VOICE_STATE state{};
  voice->GetState(&state);
  EXPECT_EQ(state.BuffersQueued, 4u);
  EXPECT_EQ(state.pCurrentBufferContext, Context(1));
  voice->Start();
  rig.sink->RunPasses(1);
  voice->GetState(&state);
  EXPECT_EQ(state.BuffersQueued, 3u);
  // Buffer 1 ended exactly with the pass, so it has already left the queue, and buffer 2 is
  // reported as current before any of its frames have been played.
  EXPECT_EQ(state.pCurrentBufferContext, Context(2));
  // Three passes play buffers 2 to 4. The fourth finds the queue empty and must add no events.
  rig.sink->RunPasses(4);
  EXPECT_EQ(callback.events,
            std::vector<std::string>({"start 1", "end 1", "start 2", "end 2", "start 3", "end 3",
                                      "start 4", "end 4", "stream-end"}));
  voice->GetState(&state);
  EXPECT_EQ(state.BuffersQueued, 0u);
  EXPECT_EQ(state.pCurrentBufferContext, nullptr);
  voice->DestroyVoice();
}

TEST(AudioEngine, PassCallbacksFrameTheBufferCallbacks) {
  OfflineRig rig(1);
  RecordingVoiceCallback callback;
  callback.record_passes = true;
  // 100 frames fit well inside one pass of 480, so the buffer starts, ends and closes the stream
  // within a single pass. This lets the test see all its events between pass-start and pass-end.
  std::vector<std::int16_t> pcm(100, 5);
  const WAVEFORMATEX format = PcmFormat(1, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  rig.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, &callback);
  const XAUDIO2_BUFFER buffer = WholeBuffer(pcm.data(), 200, Context(9), XAUDIO2_END_OF_STREAM);
  voice->SubmitSourceBuffer(&buffer);
  voice->Start();
  rig.sink->RunPasses(1);
  EXPECT_EQ(callback.events,
            std::vector<std::string>({"pass-start", "start 9", "end 9", "stream-end", "pass-end"}));
  voice->DestroyVoice();
}

TEST(AudioEngine, LoopCountsRepeatTheRegionAndInfiniteLoopsRunUntilStop) {
  OfflineRig rig(1);
  RecordingVoiceCallback callback;
  std::vector<std::int16_t> pcm(kPassFrames, 100);
  const WAVEFORMATEX format = PcmFormat(1, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  rig.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, &callback);

  XAUDIO2_BUFFER twice = WholeBuffer(pcm.data(), kPassFrames * 2, Context(1));
  // The loop region runs from frame 240 to the end, and LoopCount counts repeats after the first
  // play. That makes 480 + 240 + 240 = 960 frames, or two passes; the third shows that nothing
  // follows. No stream-end is expected, as the buffer does not carry the flag.
  twice.LoopBegin = 240;
  twice.LoopCount = 2;
  voice->SubmitSourceBuffer(&twice);
  voice->Start();
  rig.sink->RunPasses(3);
  EXPECT_EQ(callback.events, std::vector<std::string>({"start 1", "loop 1", "loop 1", "end 1"}));
  XAUDIO2_VOICE_STATE state{};
  voice->GetState(&state);
  EXPECT_EQ(state.SamplesPlayed, 480u + 240u + 240u);

  callback.events.clear();
  XAUDIO2_BUFFER forever = WholeBuffer(pcm.data(), kPassFrames * 2, Context(2));
  forever.LoopCount = XAUDIO2_LOOP_INFINITE;
  voice->SubmitSourceBuffer(&forever);
  rig.sink->RunPasses(40);
  const auto loops = std::count(callback.events.begin(), callback.events.end(), "loop 2");
  // The buffer is one pass long, so 40 passes reach its end 40 times. One fewer is accepted, so
  // the test does not depend on whether the last loop notice falls in the final pass or the next
  // one.
  EXPECT_GE(loops, 39);
  EXPECT_EQ(std::count(callback.events.begin(), callback.events.end(), "end 2"), 0);
  voice->Stop();
  // The events are counted after one pass has been run on the stopped voice, so a notice still on
  // its way at the stop is not mistaken for continued looping.
  rig.sink->RunPasses(1);
  const std::size_t heard = callback.events.size();
  rig.sink->RunPasses(10);
  EXPECT_EQ(callback.events.size(), heard);
  voice->DestroyVoice();
}

TEST(AudioEngine, FrequencyRatioTwoConsumesTwiceTheFrames) {
  OfflineRig rig(1);
  RecordingVoiceCallback callback;
  std::vector<std::int16_t> pcm = testing::SinePcm16(48'000, 440.0, 48'000.0);
  const WAVEFORMATEX format = PcmFormat(1, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  // The 2.0f is the highest frequency ratio the voice will accept, fixed at creation. The ratio
  // set next sits exactly at this limit.
  rig.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, &callback);
  ASSERT_EQ(voice->SetFrequencyRatio(2.0f), S_OK);
  const XAUDIO2_BUFFER buffer = WholeBuffer(pcm.data(), 96'000, Context(1), XAUDIO2_END_OF_STREAM);
  voice->SubmitSourceBuffer(&buffer);
  voice->Start();
  rig.sink->RunPasses(49);
  XAUDIO2_VOICE_STATE state{};
  voice->GetState(&state);
  // SamplesPlayed counts source frames, not output frames. At ratio 2 each pass takes 960 of them,
  // so 49 passes reach 47,040 and leave the last 960 for the fiftieth.
  EXPECT_EQ(state.SamplesPlayed, 49u * 960u);
  EXPECT_EQ(callback.events.back(), "start 1");
  rig.sink->RunPasses(1);  // 24,000 output frames in all
  voice->GetState(&state);
  EXPECT_EQ(state.SamplesPlayed, 48'000u);
  EXPECT_EQ(callback.events.back(), "stream-end");
  float ratio = 0.0f;
  voice->GetFrequencyRatio(&ratio);
  EXPECT_EQ(ratio, 2.0f);
  EXPECT_EQ(voice->SetFrequencyRatio(3.0f), S_OK);  // clamped to the voice's maximum
  voice->GetFrequencyRatio(&ratio);
  EXPECT_EQ(ratio, 2.0f);
  voice->DestroyVoice();
}

// RMS of `signal` minus a sine of `hz` at 48 kHz fitted in phase and amplitude.
double ResidualAgainstSine(const std::vector<float>& signal, double hz) {
  // Sums for a least-squares fit of a sine and a cosine together, which covers any phase and
  // amplitude. A fixed delay or gain in the resampler therefore does not count as error; noise,
  // distortion and wrong pitch do.
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
  for (std::size_t i = 0; i < signal.size(); ++i) {
    const double w = 2.0 * 3.14159265358979 * hz * i / 48'000.0;
    const double s = std::sin(w), c = std::cos(w);
    ss += s * s, sc += s * c, cc += c * c, ys += signal[i] * s, yc += signal[i] * c;
  }
  // Solves the two normal equations by Cramer's rule. The determinant is zero for an empty signal,
  // and vanishes at 0 Hz or 24 kHz, where the sine is zero at each sample, so call this with a
  // non-empty mono signal and a frequency strictly between those.
  const double det = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
  double error = 0;
  for (std::size_t i = 0; i < signal.size(); ++i) {
    const double w = 2.0 * 3.14159265358979 * hz * i / 48'000.0;
    const double e = signal[i] - (a * std::sin(w) + b * std::cos(w));
    error += e * e;
  }
  return std::sqrt(error / signal.size());
}

TEST(AudioEngine, ResamplerKeepsA44100HzSineClean) {
  OfflineRig rig(1);
  // One second of source. The 50 passes rendered below last half a second, so the buffer cannot
  // run out and put its end into the measurement.
  std::vector<float> sine(44'100);
  for (std::size_t i = 0; i < sine.size(); ++i) {
    sine[i] = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * 1000.0 * i / 44'100.0));
  }
  const WAVEFORMATEX format = FloatFormat(1, 44'100);
  IXAudio2SourceVoice* voice = nullptr;
  rig.engine->CreateSourceVoice(&voice, &format);
  const float unit = 1.0f;
  voice->SetOutputMatrix(rig.master, 1, 1, &unit);
  const XAUDIO2_BUFFER buffer =
      WholeBuffer(sine.data(), static_cast<UINT32>(sine.size() * sizeof(float)));
  voice->SubmitSourceBuffer(&buffer);
  voice->Start();
  rig.sink->RunPasses(50);
  std::vector<float> out = rig.sink->TakeOutput();
  // Drops the first ten passes, where the filter starts up from silence, and keeps 19,200 frames.
  // The cut shifts the phase, which the fit absorbs.
  out.erase(out.begin(), out.begin() + 4'800);  // well inside the stream
  // Below -80 dB of full scale against the ideal 48 kHz rendering.
  EXPECT_LT(ResidualAgainstSine(out, 1000.0), 1e-4);
  voice->DestroyVoice();
}

TEST(AudioEngine, ResamplerFiltersWhatAPitchUpWouldFoldBack) {
  OfflineRig rig(1);
  // 20 kHz played an octave up would fold back to 8 kHz; the lowered cut-off removes it.
  std::vector<float> sine(96'000);
  for (std::size_t i = 0; i < sine.size(); ++i) {
    sine[i] = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * 20'000.0 * i / 48'000.0));
  }
  const WAVEFORMATEX format = FloatFormat(1, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  rig.engine->CreateSourceVoice(&voice, &format, 0, 2.0f);
  const float unit = 1.0f;
  voice->SetOutputMatrix(rig.master, 1, 1, &unit);
  voice->SetFrequencyRatio(2.0f);
  const XAUDIO2_BUFFER buffer =
      WholeBuffer(sine.data(), static_cast<UINT32>(sine.size() * sizeof(float)));
  voice->SubmitSourceBuffer(&buffer);
  voice->Start();
  rig.sink->RunPasses(20);
  std::vector<float> out = rig.sink->TakeOutput();
  // Leaves out the first two passes, where the sudden start of the sine is not yet the steady
  // signal whose level is measured.
  out.erase(out.begin(), out.begin() + 960);
  double energy = 0;
  for (float v : out) energy += v * v;
  const double rms = std::sqrt(energy / out.size());
  // A sine of amplitude 0.5 has an RMS of about 0.354, and 40 dB down is a factor of 0.01, so the
  // limit is about 0.0035. The total energy is measured, so a residue at any frequency counts, not
  // just at 8 kHz.
  EXPECT_LT(rms, 0.5 / std::sqrt(2.0) * 0.01);  // at least 40 dB down
  voice->DestroyVoice();
}

TEST(AudioEngine, FlushDropsBuffersNotBegunWithTheirEndNotices) {
  OfflineRig rig(1);
  RecordingVoiceCallback callback;
  // Each buffer lasts two passes, so after one pass the first is half played and the other two
  // have not begun. The flush must tell these cases apart.
  std::vector<std::int16_t> pcm(2 * kPassFrames, 1);
  const WAVEFORMATEX format = PcmFormat(1, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  rig.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, &callback);
  for (std::uintptr_t n = 1; n <= 3; ++n) {
    const XAUDIO2_BUFFER buffer = WholeBuffer(pcm.data(), 4 * kPassFrames, Context(n));
    voice->SubmitSourceBuffer(&buffer);
  }
  voice->Start();
  rig.sink->RunPasses(1);
  ASSERT_EQ(voice->FlushSourceBuffers(), S_OK);
  XAUDIO2_VOICE_STATE state{};
  voice->GetState(&state);
  // The two dropped buffers leave the reported count at once, although their end notices have not
  // been delivered yet.
  EXPECT_EQ(state.BuffersQueued, 1u);
  rig.sink->RunPasses(3);
  // Buffers 2 and 3 get an end without a start, and ahead of the end of buffer 1, which plays to
  // its finish. Code that frees memory on the end notice must not expect the order of submission
  // here.
  EXPECT_EQ(callback.events, std::vector<std::string>({"start 1", "end 2", "end 3", "end 1"}));
  voice->DestroyVoice();
}

TEST(AudioEngine, FlushedBuffersCountUntilTheirNoticeEvenOnAStoppedVoice) {
  OfflineRig rig(1);
  RecordingVoiceCallback callback;
  std::vector<std::int16_t> pcm(16, 1);
  const WAVEFORMATEX format = PcmFormat(1, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  rig.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, &callback);
  const XAUDIO2_BUFFER buffer = WholeBuffer(pcm.data(), 32, Context(5));
  // The voice has not been started, so no buffer has begun and the flush drops the whole queue.
  for (UINT32 i = 0; i < XAUDIO2_MAX_QUEUED_BUFFERS; ++i) voice->SubmitSourceBuffer(&buffer);
  voice->FlushSourceBuffers();
  // Their notices are still owed: the queue has no room until they have gone out.
  EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), XAUDIO2_E_INVALID_CALL);
  rig.sink->RunPasses(1);  // the voice never started
  // The pass delivers one end notice per dropped buffer even though the voice is stopped. If
  // notices waited for a start, the queue would stay full and the submission below would be
  // refused.
  EXPECT_EQ(callback.events.size(), XAUDIO2_MAX_QUEUED_BUFFERS);
  EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  XAUDIO2_VOICE_DETAILS details{};
  voice->GetVoiceDetails(&details);
  EXPECT_EQ(details.InputSampleRate, 48'000u);
  voice->DestroyVoice();
}

// Counts calls made on the mixer thread while the test thread reads the total, hence the atomic.
// Stream, buffer and error notices are left out; on an endlessly looping buffer, passes and loop
// ends alone keep the count rising.
struct AtomicCallback : public IXAudio2VoiceCallback {
  void OnVoiceProcessingPassStart(UINT32) override { ++calls; }
  void OnVoiceProcessingPassEnd() override { ++calls; }
  void OnStreamEnd() override {}
  void OnBufferStart(void*) override {}
  void OnBufferEnd(void*) override {}
  void OnLoopEnd(void*) override { ++calls; }
  void OnVoiceError(void*, HRESULT) override {}
  std::atomic<int> calls{0};
};

TEST(AudioEngine, DestroyWaitsForTheMixerAndSilencesTheCallbacks) {
  OfflineRig rig(1);
  AtomicCallback callback;
  std::vector<std::int16_t> pcm(64, 3);
  const WAVEFORMATEX format = PcmFormat(1, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  rig.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, &callback);
  // 64 frames repeat seven or eight times in a pass, so loop notices come in quickly and the
  // destroy below is likely to meet a mixer that is busy with this voice.
  XAUDIO2_BUFFER buffer = WholeBuffer(pcm.data(), 128);
  buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
  voice->SubmitSourceBuffer(&buffer);
  voice->Start();
  rig.sink->SetKeepOutput(false);
  std::atomic<bool> stop{false};
  std::thread mixer([&] {
    while (!stop) rig.sink->RunPasses(1);
  });
  while (callback.calls < 200) std::this_thread::yield();
  voice->DestroyVoice();
  // Read right after DestroyVoice returns. The mixer thread goes on rendering for another 20 ms,
  // and a single late callback in that time would change the count and fail the test.
  const int after = callback.calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop = true;
  mixer.join();
  EXPECT_EQ(callback.calls, after);
}

TEST(AudioEngine, SourceFormatsTheLayerPlays) {
  struct FormatCase {
    const char* name;
    WAVEFORMATEX format;
    bool accepted;
  };
  // A 16-bit stereo frame takes 4 bytes, so an alignment of 2 contradicts the other fields and
  // must be refused.
  WAVEFORMATEX wrong_align = PcmFormat(2, 48'000);
  wrong_align.nBlockAlign = 2;
  // The accepted cases include the limits themselves (12 channels, 1,000 Hz and 200,000 Hz), and
  // the refused ones lie just one step beyond them. The name is printed on failure to show which
  // row broke.
  const FormatCase cases[] = {
      {"pcm16 mono", PcmFormat(1, 48'000), true},
      {"pcm32 stereo", PcmFormat(2, 44'100, 32), true},
      {"float 12 channels", FloatFormat(12, 22'050), true},
      {"float 1000 Hz", FloatFormat(1, 1'000), true},
      {"float 200000 Hz", FloatFormat(1, 200'000), true},
      {"pcm8", PcmFormat(1, 48'000, 8), false},
      {"pcm24", PcmFormat(1, 48'000, 24), false},
      {"13 channels", FloatFormat(13, 48'000), false},
      {"999 Hz", FloatFormat(1, 999), false},
      {"200001 Hz", FloatFormat(1, 200'001), false},
      {"block align", wrong_align, false},
  };
  OfflineRig rig(2);
  for (const FormatCase& c : cases) {
    IXAudio2SourceVoice* voice = nullptr;
    const HRESULT hr = rig.engine->CreateSourceVoice(&voice, &c.format);
    EXPECT_EQ(SUCCEEDED(hr), c.accepted) << c.name;
    if (voice != nullptr) voice->DestroyVoice();
  }
}

TEST(AudioEngine, ExtensibleFloatFormatsPlay) {
  OfflineRig rig(2);
  WAVEFORMATEXTENSIBLE ext{};
  ext.Format = FloatFormat(2, 48'000);
  // The tag now only says that the extended part follows; the sample type comes from SubFormat.
  // cbSize must cover that extra part, since it is how a reader of the plain header knows the rest
  // is there.
  ext.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  ext.Format.cbSize = kExtensibleExtraSize;
  ext.Samples.wValidBitsPerSample = 32;
  ext.dwChannelMask = SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT;
  ext.SubFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, &ext.Format), S_OK);
  std::vector<float> matrix(4);
  voice->GetOutputMatrix(rig.master, 2, 2, matrix.data());
  // Stereo into stereo is the identity: left to left, right to right, no crosstalk and no loss of
  // level.
  EXPECT_EQ(matrix, std::vector<float>({1, 0, 0, 1}));
  voice->DestroyVoice();
}

TEST(AudioEngine, AnEightChannelMainFoldsToTheDeviceChannels) {
  OfflineRig rig(2);
  IXAudio2SubmixVoice* main = nullptr;
  ASSERT_EQ(rig.engine->CreateSubmixVoice(&main, 8, 48'000), S_OK);
  std::vector<float> fold(16);
  main->GetOutputMatrix(rig.master, 8, 2, fold.data());
  // The square root of one half. Centre goes to both sides at this level, each back and side
  // channel goes to its own side, and LFE is left out of both.
  constexpr float h = 0.70710677f;
  // Rows: left then right; columns FL FR FC LFE BL BR SL SR.
  EXPECT_EQ(fold, std::vector<float>({1, 0, h, 0, h, 0, h, 0, 0, 1, h, 0, 0, h, 0, h}));

  ConstantVoice tone(rig, 1.0f);
  XAUDIO2_SEND_DESCRIPTOR send{0, main};
  const XAUDIO2_VOICE_SENDS sends{1, &send};
  IXAudio2SourceVoice* voice = nullptr;
  const WAVEFORMATEX format = FloatFormat(1, 48'000);
  ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, &sends), S_OK);
  std::vector<float> centre(8);
  voice->GetOutputMatrix(main, 1, 8, centre.data());
  // By default, mono going into eight channels feeds only the front centre, at full level. This
  // differs from the stereo case, where it is split over left and right.
  EXPECT_EQ(centre, std::vector<float>({0, 0, 1, 0, 0, 0, 0, 0}));
  // The helper's first voice sends straight to the mastering voice and would add to the output.
  // The new voice takes its place, so the helper's destructor also cleans up if an assertion ends
  // the test early.
  tone.voice->DestroyVoice();
  tone.voice = voice;
  XAUDIO2_BUFFER buffer = WholeBuffer(tone.samples.data(), kPassFrames * sizeof(float));
  buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
  voice->SubmitSourceBuffer(&buffer);
  const float back_left[8] = {0, 0, 0, 0, 1, 0, 0, 0};
  voice->SetOutputMatrix(main, 1, 8, back_left);
  voice->Start();
  // Captures the submix before the fold-down, for one pass. The tone should sit in back left
  // alone, which is index 4 of each eight-channel frame, and reach the left output at 0.7071.
  StartVoiceCapture(main, kPassFrames);
  rig.sink->RunPasses(1);
  const std::vector<float> captured = TakeVoiceCapture(main);
  ASSERT_EQ(captured.size(), 8u * kPassFrames);
  EXPECT_EQ(captured[4], 1.0f);
  EXPECT_EQ(captured[0], 0.0f);
  const std::vector<float> out = rig.sink->TakeOutput();
  EXPECT_FLOAT_EQ(out[0], h);
  EXPECT_FLOAT_EQ(out[1], 0.0f);

  // A voice still sending to the submix keeps it alive.
  main->DestroyVoice();
  EXPECT_EQ(GetAppliedVolume(main), 1.0f);
  voice->DestroyVoice();
  // The voice has just been destroyed by hand; without this the helper would destroy it a second
  // time. With the last sender gone, the submix can then be destroyed for good.
  tone.voice = nullptr;
  main->DestroyVoice();
}

TEST(AudioEngine, SubmixStagesMustRiseAlongTheGraph) {
  OfflineRig rig(2);
  IXAudio2SubmixVoice* late = nullptr;
  // The last argument is the processing stage. A voice must send to a strictly later stage, so
  // that its output is ready when the target is mixed: stage 1 into stage 1 is refused below,
  // stage 0 into stage 1 is accepted.
  ASSERT_EQ(rig.engine->CreateSubmixVoice(&late, 2, 48'000, 0, 1), S_OK);
  XAUDIO2_SEND_DESCRIPTOR send{0, late};
  const XAUDIO2_VOICE_SENDS sends{1, &send};
  IXAudio2SubmixVoice* early = nullptr;
  EXPECT_EQ(rig.engine->CreateSubmixVoice(&early, 2, 48'000, 0, 1, &sends), XAUDIO2_E_INVALID_CALL);
  ASSERT_EQ(rig.engine->CreateSubmixVoice(&early, 2, 48'000, 0, 0, &sends), S_OK);
  IXAudio2SubmixVoice* resampled = nullptr;
  // The rig mixes at 48 kHz and submixes are not resampled, so another rate is refused.
  EXPECT_EQ(rig.engine->CreateSubmixVoice(&resampled, 2, 44'100), XAUDIO2_E_INVALID_CALL);
  early->DestroyVoice();
  late->DestroyVoice();
}

TEST(AudioEngine, ChannelVolumesScaleEachChannel) {
  OfflineRig rig(2);
  ConstantVoice tone(rig, 0.5f, 2);
  const float volumes[2] = {1.0f, 0.0f};
  ASSERT_EQ(tone.voice->SetChannelVolumes(2, volumes), S_OK);
  // The count must match the voice's two channels. The refused call must also leave the volumes
  // already set untouched, which the last check of this test confirms.
  EXPECT_EQ(tone.voice->SetChannelVolumes(1, volumes), XAUDIO2_E_INVALID_CALL);
  rig.sink->RunPasses(2);
  const std::vector<float> out = rig.sink->TakeOutput();
  EXPECT_FLOAT_EQ(out[out.size() - 2], 0.5f);
  EXPECT_FLOAT_EQ(out.back(), 0.0f);
  EXPECT_EQ(GetAppliedChannelVolumes(tone.voice), std::vector<float>({1.0f, 0.0f}));
}

TEST(AudioEngine, TheVolumeMeterReportsTheLastPass) {
  OfflineRig rig(2);
  IUnknown* meter = nullptr;
  ASSERT_EQ(XAudio2CreateVolumeMeter(&meter), S_OK);
  XAUDIO2_EFFECT_DESCRIPTOR descriptor{meter, 1, 2};
  const XAUDIO2_EFFECT_CHAIN chain{1, &descriptor};
  std::vector<float> samples(2 * kPassFrames);
  for (std::size_t f = 0; f < kPassFrames; ++f) {
    samples[2 * f] = 0.5f;
    // Alternating signs give the right channel an average of zero but an RMS and a peak of 0.25,
    // so a meter that averaged raw samples or ignored negative ones would be caught.
    samples[2 * f + 1] = (f % 2 == 0) ? 0.25f : -0.25f;
  }
  const WAVEFORMATEX format = FloatFormat(2, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, nullptr, &chain),
            S_OK);
  // Gives up the test's own reference. The voice's effect chain has to hold one of its own, or the
  // meter would be gone before the passes run.
  meter->Release();
  XAUDIO2_BUFFER buffer =
      WholeBuffer(samples.data(), static_cast<UINT32>(samples.size() * sizeof(float)));
  buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
  voice->SubmitSourceBuffer(&buffer);
  voice->Start();
  rig.sink->RunPasses(2);
  float rms[2] = {};
  float peak[2] = {};
  // The structure carries pointers to the caller's arrays, peaks first and then RMS, and the
  // channel count says how many floats each must have room for.
  XAUDIO2FX_VOLUMEMETER_LEVELS levels{peak, rms, 2};
  ASSERT_EQ(voice->GetEffectParameters(0, &levels, sizeof(levels)), S_OK);
  EXPECT_FLOAT_EQ(rms[0], 0.5f);
  EXPECT_FLOAT_EQ(rms[1], 0.25f);
  EXPECT_FLOAT_EQ(peak[1], 0.25f);
  voice->DestroyVoice();
}

// Doubles the signal; answers IXAPO only.
class GainEffect final : public IXAPO {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (iid == IID_IXAPO || iid == IID_IUnknown) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references; }
  // Does not delete at zero, because the test keeps the object on the stack. The count starts at 1
  // for the test itself, so the references held by the engine can be read off directly.
  ULONG Release() override { return --references; }
  HRESULT GetRegistrationProperties(XAPO_REGISTRATION_PROPERTIES**) override { return E_FAIL; }
  HRESULT IsInputFormatSupported(const WAVEFORMATEX*, const WAVEFORMATEX*,
                                 WAVEFORMATEX**) override {
    return S_OK;
  }
  HRESULT IsOutputFormatSupported(const WAVEFORMATEX*, const WAVEFORMATEX*,
                                  WAVEFORMATEX**) override {
    return S_OK;
  }
  HRESULT Initialize(const void*, UINT32) override { return S_OK; }
  void Reset() override {}
  HRESULT LockForProcess(UINT32, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* input, UINT32,
                         const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS*) override {
    // Process gets no format, so the channel count is remembered here. Unlocking sets it back to
    // 0, which also lets the test see that the lock was released.
    locked_channels = input->pFormat->nChannels;
    locked_rate = input->pFormat->nSamplesPerSec;
    return S_OK;
  }
  void UnlockForProcess() override { locked_channels = 0; }
  void Process(UINT32, const XAPO_PROCESS_BUFFER_PARAMETERS* input, UINT32,
               XAPO_PROCESS_BUFFER_PARAMETERS*, BOOL enabled) override {
    // A disabled effect and a buffer marked silent are both left untouched. In both cases the
    // samples pass through, because input and output share one buffer.
    if (!enabled || input->BufferFlags != XAPO_BUFFER_VALID) return;
    float* samples = static_cast<float*>(input->pBuffer);
    // The buffer is interleaved, so the loop covers frames times channels. It writes to the input
    // buffer and ignores the output parameters, which works only when the effect is run in place.
    for (UINT32 i = 0; i < input->ValidFrameCount * locked_channels; ++i) samples[i] *= 2.0f;
  }
  UINT32 CalcInputFrames(UINT32 n) override { return n; }
  UINT32 CalcOutputFrames(UINT32 n) override { return n; }

  ULONG references = 1;
  UINT32 locked_channels = 0;
  UINT32 locked_rate = 0;
};

TEST(AudioEngine, EffectsRunInPlaceAtTheMixRateAndCanBeSwitched) {
  OfflineRig rig(1);
  GainEffect gain;
  XAUDIO2_EFFECT_DESCRIPTOR descriptor{&gain, 1, 1};
  const XAUDIO2_EFFECT_CHAIN chain{1, &descriptor};
  std::vector<float> samples(kPassFrames, 0.25f);
  const WAVEFORMATEX format = FloatFormat(1, 22'050);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, nullptr, &chain),
            S_OK);
  EXPECT_EQ(gain.references, 2u);
  EXPECT_EQ(gain.locked_channels, 1u);
  // The source is 22,050 Hz, yet the effect is locked at 48,000 Hz: effects come after the
  // resampler and see the mix rate.
  EXPECT_EQ(gain.locked_rate, 48'000u);
  XAUDIO2_BUFFER buffer = WholeBuffer(samples.data(), kPassFrames * sizeof(float));
  buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
  voice->SubmitSourceBuffer(&buffer);
  voice->Start();
  // The last two factors cancel out to 1, so the expected level is 0.5: the 0.25 source doubled by
  // the effect.
  EXPECT_FLOAT_EQ(NextPassLevel(rig), 0.5f * 0.70710677f * std::sqrt(2.0f));
  // The switch goes into set 4. The getter answers the requested state at once, while the effect
  // is still heard at 0.5 until the commit brings the level back to 0.25.
  voice->DisableEffect(0, 4);
  BOOL enabled = 1;
  voice->GetEffectState(0, &enabled);
  EXPECT_EQ(enabled, 0);
  EXPECT_FLOAT_EQ(NextPassLevel(rig), 0.5f);
  rig.engine->CommitChanges(4);
  EXPECT_FLOAT_EQ(NextPassLevel(rig), 0.25f);
  voice->DestroyVoice();
  // Destroying the voice must undo both things it did to the effect: drop its reference and unlock
  // it.
  EXPECT_EQ(gain.references, 1u);
  EXPECT_EQ(gain.locked_channels, 0u);

  // Asks for two output channels from a mono input, which an effect working in place cannot
  // provide. The creation must fail without leaving a reference behind.
  XAUDIO2_EFFECT_DESCRIPTOR widening{&gain, 1, 2};
  const XAUDIO2_EFFECT_CHAIN bad{1, &widening};
  EXPECT_EQ(rig.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, nullptr, &bad),
            XAUDIO2_E_INVALID_CALL);
  EXPECT_EQ(gain.references, 1u);
}

TEST(AudioEngine, PassesAllocateNothing) {
  OfflineRig rig(2);
  rig.sink->SetKeepOutput(false);
  std::vector<std::unique_ptr<ConstantVoice>> voices;
  for (int i = 0; i < 8; ++i) voices.push_back(std::make_unique<ConstantVoice>(rig, 0.01f));
  // A ratio other than 1 brings the resampler into the measured passes, so its buffers too must
  // have been set up beforehand.
  voices[0]->voice->SetFrequencyRatio(1.3f);
  const EngineCounters before = GetEngineCounters(rig.engine);
  // Eight source voices plus the rig's mastering voice. The check after it, that allocations are
  // above zero, shows that the counter does count, so an unchanged value later means something.
  EXPECT_EQ(before.voice_creations, 9u);
  EXPECT_GT(before.heap_allocations, 0u);
  rig.sink->RunPasses(50);
  const EngineCounters after = GetEngineCounters(rig.engine);
  EXPECT_EQ(after.heap_allocations, before.heap_allocations);
  EXPECT_EQ(after.passes, before.passes + 50);
}

TEST(AudioEngine, OneMasteringVoicePerEngine) {
  OfflineRig rig(2);
  IXAudio2MasteringVoice* second = nullptr;
  EXPECT_EQ(rig.engine->CreateMasteringVoice(&second), XAUDIO2_E_INVALID_CALL);
  IXAudio2* bare = nullptr;
  ASSERT_EQ(CreateAudioEngine(std::make_unique<OfflineBackend>(6), &bare), S_OK);
  IXAudio2SourceVoice* orphan = nullptr;
  const WAVEFORMATEX format = PcmFormat(1, 48'000);
  // Without a mastering voice there is nothing for a source voice to send to, so creation is
  // refused until one exists.
  EXPECT_EQ(bare->CreateSourceVoice(&orphan, &format), XAUDIO2_E_INVALID_CALL);
  IXAudio2MasteringVoice* master = nullptr;
  ASSERT_EQ(bare->CreateMasteringVoice(&master), S_OK);
  XAUDIO2_VOICE_DETAILS details{};
  master->GetVoiceDetails(&details);
  // Nothing was passed for channels or rate, so the mastering voice takes its six channels from
  // the backend and runs at 48 kHz.
  EXPECT_EQ(details.InputChannels, 6u);
  EXPECT_EQ(details.InputSampleRate, 48'000u);
  master->DestroyVoice();
  bare->Release();
}

TEST(AudioEngine, BadBuffersAreRefused) {
  OfflineRig rig(1);
  std::vector<std::int16_t> pcm(100);
  const WAVEFORMATEX format = PcmFormat(1, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  rig.engine->CreateSourceVoice(&voice, &format);
  // Three bytes are one and a half 16-bit frames; a buffer must hold whole frames.
  XAUDIO2_BUFFER odd = WholeBuffer(pcm.data(), 3);
  EXPECT_EQ(voice->SubmitSourceBuffer(&odd), XAUDIO2_E_INVALID_CALL);
  XAUDIO2_BUFFER past = WholeBuffer(pcm.data(), 200);
  // 200 bytes are 100 mono frames. Playing 20 from frame 90 would end at 110, past the data.
  past.PlayBegin = 90;
  past.PlayLength = 20;
  EXPECT_EQ(voice->SubmitSourceBuffer(&past), XAUDIO2_E_INVALID_CALL);
  XAUDIO2_BUFFER loop = WholeBuffer(pcm.data(), 200);
  loop.LoopBegin = 50;
  // The region would end at frame 50 + 60 = 110, again past 100. Shortening it to 10 below makes
  // it valid, so the second refusal is down to the loop count alone.
  loop.LoopLength = 60;
  loop.LoopCount = 1;
  EXPECT_EQ(voice->SubmitSourceBuffer(&loop), XAUDIO2_E_INVALID_CALL);
  // Finite loop counts stop at 254 and 255 means endless, so 256 is outside the range.
  loop.LoopCount = 256;
  loop.LoopLength = 10;
  EXPECT_EQ(voice->SubmitSourceBuffer(&loop), XAUDIO2_E_INVALID_CALL);
  XAUDIO2_BUFFER fine = WholeBuffer(pcm.data(), 200);
  // The full number of buffers still fits, which shows that the refused ones above took up no
  // place in the queue.
  for (UINT32 i = 0; i < XAUDIO2_MAX_QUEUED_BUFFERS; ++i) {
    ASSERT_EQ(voice->SubmitSourceBuffer(&fine), S_OK);
  }
  EXPECT_EQ(voice->SubmitSourceBuffer(&fine), XAUDIO2_E_INVALID_CALL);
  EXPECT_EQ(voice->SubmitSourceBuffer(nullptr), XAUDIO2_E_INVALID_CALL);
  voice->DestroyVoice();
}

}  // namespace
}  // namespace plat::audio
