/*
 * Drives the biquad effect first by hand and then inside a voice of the mixer. LockedBiquad locks
 * a filter to a float format and runs buffers through it in place, so a test feeds successive
 * chunks and the filter carries its history from one to the next. Results are compared with a
 * plain recurrence, with the untouched input, or by level. The remaining tests cover the reference
 * count, the registration record and the effect's life in a source voice.
 */
#include "sound/fx/biquad_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "platform/audio/task_memory.h"
#include "sound/filter_design.h"

namespace obsl {
namespace {

using plat::audio::S_OK;
using plat::audio::XAPO_BUFFER_SILENT;
using plat::audio::XAPO_BUFFER_VALID;

WAVEFORMATEX FloatFormatOf(std::uint16_t channels) {
  WAVEFORMATEX f{};
  f.wFormatTag = plat::audio::WAVE_FORMAT_IEEE_FLOAT;
  f.nChannels = channels;
  f.nSamplesPerSec = 48'000;
  f.wBitsPerSample = 32;
  f.nBlockAlign = static_cast<std::uint16_t>(4 * channels);
  // Two channels give a block of 8 bytes and 384'000 bytes per second.
  f.nAvgBytesPerSec = 48'000 * f.nBlockAlign;
  return f;
}

// A filter locked to float 48 kHz with `channels` channels.
struct LockedBiquad {
  explicit LockedBiquad(std::uint16_t channels) : format(FloatFormatOf(channels)) {
    // Input and output share one set of lock parameters because the filter works in place. The
    // lock covers 480 frames, so a chunk passed to Run must not be longer.
    const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS lock{&format, 480};
    // A constructor cannot use ASSERT_EQ, which returns from the function, so a failed lock is
    // reported and the test goes on.
    EXPECT_EQ(filter.LockForProcess(1, &lock, 1, &lock), S_OK);
  }
  void Run(std::vector<float>& samples, bool enabled = true,
           plat::audio::XAPO_BUFFER_FLAGS flags = XAPO_BUFFER_VALID) {
    // The count is in frames, not samples: 960 samples of two channels make 480 frames. The same
    // descriptor serves as input and output, so the caller's vector is overwritten.
    XAPO_PROCESS_BUFFER_PARAMETERS p{samples.data(), flags,
                                     static_cast<UINT32>(samples.size() / format.nChannels)};
    filter.Process(1, &p, 1, &p, enabled ? 1 : 0);
  }
  // Declared before the filter, so it is filled in before the constructor body locks with it and
  // outlives the filter on destruction.
  WAVEFORMATEX format;
  CObslFXBiquadFilter filter;
};

std::vector<float> BiquadTestSine(std::size_t frames, std::uint32_t channels, double hz) {
  std::vector<float> samples(frames * channels);
  for (std::size_t f = 0; f < frames; ++f) {
    for (std::uint32_t c = 0; c < channels; ++c) {
      // Adding c to the phase gives each channel a different signal, so a kernel that mixed up
      // channels would not match the reference.
      samples[f * channels + c] =
          static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * hz * f / 48'000.0 + c));
    }
  }
  return samples;
}

// The samples before `from` are left out of the level, which lets a caller skip the filter's
// settling time. `from` must be below the size, or the mean divides by zero.
double BiquadTestRms(const std::vector<float>& samples, std::size_t from) {
  double sum = 0;
  for (std::size_t i = from; i < samples.size(); ++i) sum += samples[i] * samples[i];
  return std::sqrt(sum / static_cast<double>(samples.size() - from));
}

TEST(BiquadFilter, AOneKilohertzLowPassTakesTwentyDecibelsOffTenKilohertz) {
  LockedBiquad biquad(1);
  SBiquadParameters low{};
  ASSERT_TRUE(DesignLowPass(1000.0f / 48'000.0f, 0.70710677f, &low));
  biquad.filter.SetParameters(&low, sizeof(low));
  std::vector<float> signal = BiquadTestSine(4'800, 1, 10'000.0);
  const double before = BiquadTestRms(signal, 480);
  // The signal goes through in ten chunks of 480 on the same filter, so the history has to survive
  // from pass to pass.
  for (std::size_t pass = 0; pass < 10; ++pass) {
    std::vector<float> chunk(signal.begin() + pass * 480, signal.begin() + (pass + 1) * 480);
    biquad.Run(chunk);
    std::copy(chunk.begin(), chunk.end(), signal.begin() + pass * 480);
  }
  // Skipping the first 480 samples keeps the start-up transient out of the measurement. A ratio of
  // 0.1 is -20 dB.
  const double after = BiquadTestRms(signal, 480);
  EXPECT_LT(20.0 * std::log10(after / before), -20.0);
}

TEST(BiquadFilter, TypeZeroAndDisabledLeaveTheBufferBitIdentical) {
  LockedBiquad biquad(2);
  const std::vector<float> original = BiquadTestSine(480, 2, 3'000.0);
  std::vector<float> samples = original;
  biquad.Run(samples);  // never set: type 0
  EXPECT_EQ(std::memcmp(samples.data(), original.data(), samples.size() * 4), 0);
  biquad.filter.SetParameters(&kBiquadOff, sizeof(kBiquadOff));
  biquad.Run(samples);
  EXPECT_EQ(std::memcmp(samples.data(), original.data(), samples.size() * 4), 0);
  SBiquadParameters low{};
  DesignLowPass(0.01f, 0.7f, &low);
  biquad.filter.SetParameters(&low, sizeof(low));
  // The block now holds a real low pass, so this shows that the enable flag alone is enough to
  // bypass it.
  biquad.Run(samples, false);
  EXPECT_EQ(std::memcmp(samples.data(), original.data(), samples.size() * 4), 0);
}

// The recurrence written plainly, channel by channel.
std::vector<float> ReferenceBiquad(const std::vector<float>& in, std::uint32_t channels,
                                   const SBiquadParameters& p, int passes) {
  std::vector<float> out = in;
  // The frames divide evenly by the passes in the caller, so frames * passes covers the whole
  // input; a remainder would be left as an unfiltered copy.
  const std::size_t frames = in.size() / channels / passes;
  for (std::uint32_t c = 0; c < channels; ++c) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t f = 0; f < frames * passes; ++f) {
      const double x = in[f * channels + c];
      const double y = p.b0 * x + p.b1 * x1 + p.b2 * x2 + p.a1 * y1 + p.a2 * y2;
      out[f * channels + c] = static_cast<float>(y);
      // The older value must be moved first: x2 takes x1 before x1 takes x, and likewise for y.
      x2 = x1, x1 = x, y2 = y1, y1 = y;
    }
  }
  return out;
}

TEST(BiquadFilter, EveryKernelFollowsTheRecurrenceAcrossPasses) {
  SBiquadParameters p{};
  DesignHighPass(0.02f, 1.3f, &p);
  // The loop covers each channel count from 1 to 12, with a new filter each time so that no
  // history leaks between counts.
  for (std::uint16_t channels = 1; channels <= 12; ++channels) {
    LockedBiquad biquad(channels);
    biquad.filter.SetParameters(&p, sizeof(p));
    const std::vector<float> input = BiquadTestSine(3 * 160, channels, 700.0);
    std::vector<float> output;
    for (int pass = 0; pass < 3; ++pass) {
      // Offsets are in samples, so with 2 channels the second pass starts at 1 * 160 * 2 = 320.
      std::vector<float> chunk(input.begin() + pass * 160 * channels,
                               input.begin() + (pass + 1) * 160 * channels);
      biquad.Run(chunk);
      output.insert(output.end(), chunk.begin(), chunk.end());
    }
    const std::vector<float> expected = ReferenceBiquad(input, channels, p, 3);
    for (std::size_t i = 0; i < output.size(); ++i) {
      // The reference computes in double, so the comparison allows for rounding instead of asking
      // for equal bits.
      ASSERT_NEAR(output[i], expected[i], 1e-5) << channels << " channels, sample " << i;
    }
  }
}

TEST(BiquadFilter, SilenceAndDisablingStartTheHistoryAfresh) {
  SBiquadParameters p{};
  DesignLowPass(0.05f, 0.7f, &p);
  LockedBiquad biquad(1);
  biquad.filter.SetParameters(&p, sizeof(p));
  std::vector<float> warm(480, 1.0f);
  // A buffer of ones leaves nonzero input and output history behind, which would show in the next
  // output if it were kept.
  biquad.Run(warm);
  std::vector<float> silent(480, 0.0f);
  biquad.Run(silent, true, XAPO_BUFFER_SILENT);
  std::vector<float> impulse(480, 0.0f);
  impulse[0] = 1.0f;
  biquad.Run(impulse);
  // With empty history the first output is b0 * 1; leftover samples would add the b1, b2, a1 and
  // a2 terms.
  EXPECT_FLOAT_EQ(impulse[0], p.b0);  // no history from the warm pass

  // Run overwrote this vector earlier, so it now holds filtered samples; they still load the
  // history with nonzero values.
  biquad.Run(warm);
  biquad.Run(silent, false);
  std::vector<float> again(480, 0.0f);
  again[0] = 1.0f;
  biquad.Run(again);
  EXPECT_FLOAT_EQ(again[0], p.b0);
}

TEST(BiquadFilter, MoreThanTwelveChannelsAreLeftAlone) {
  SBiquadParameters p{};
  DesignLowPass(0.05f, 0.7f, &p);
  // One channel more than the highest count covered by the recurrence test; the samples must come
  // back equal even though a low pass is set.
  LockedBiquad biquad(13);
  biquad.filter.SetParameters(&p, sizeof(p));
  const std::vector<float> original = BiquadTestSine(480, 13, 5'000.0);
  std::vector<float> samples = original;
  biquad.Run(samples);
  EXPECT_EQ(samples, original);
}

TEST(BiquadFilter, ParametersReadBackAsSet) {
  CObslFXBiquadFilter filter;
  SBiquadParameters p{};
  DesignLowPass(0.1f, 2.0f, &p);
  filter.SetParameters(&p, sizeof(p));
  SBiquadParameters q{};
  filter.GetParameters(&q, sizeof(q));
  EXPECT_EQ(std::memcmp(&p, &q, sizeof(p)), 0);
}

TEST(BiquadFilter, InterfacesRegistrationAndReferences) {
  // The last Release ends the object itself, so it is built in raw storage. An ordinary local
  // would be destroyed a second time at the end of its scope.
  alignas(CObslFXBiquadFilter) unsigned char storage[sizeof(CObslFXBiquadFilter)];
  auto* filter = new (storage) CObslFXBiquadFilter();
  void* object = nullptr;
  ASSERT_EQ(filter->QueryInterface(plat::audio::IID_IXAPOParameters, &object), S_OK);
  // The object has separate IXAPO and IXAPOParameters bases, so the returned address must be that
  // of the requested one. IUnknown is answered through IXAPO.
  EXPECT_EQ(object, static_cast<IXAPOParameters*>(filter));
  // The count starts at 1 for the creator, and a successful query adds one that the caller has to
  // release.
  EXPECT_EQ(filter->References(), 2u);
  static_cast<IXAPOParameters*>(object)->Release();
  ASSERT_EQ(filter->QueryInterface(plat::audio::IID_IUnknown, &object), S_OK);
  EXPECT_EQ(object, static_cast<IXAPO*>(filter));
  filter->Release();
  const plat::audio::IID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(filter->QueryInterface(other, &object), plat::audio::E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);

  XAPO_REGISTRATION_PROPERTIES* registration = nullptr;
  ASSERT_EQ(filter->GetRegistrationProperties(&registration), S_OK);
  EXPECT_EQ(registration->Flags, 0x3Fu);
  EXPECT_EQ(registration->MaxInputBufferCount, 1u);
  EXPECT_EQ(std::u16string(registration->FriendlyName), u"ObslBiquadFilterAPO");
  const plat::audio::GUID clsid = {
      0xA36B5CEE, 0xC873, 0x4BAE, {0xB6, 0x7D, 0x16, 0xA9, 0xB9, 0x92, 0xEA, 0xD4}};
  EXPECT_EQ(registration->clsid, clsid);
  // The record is allocated for the caller, who frees it with the task memory function.
  plat::audio::CoTaskMemFree(registration);
  {
    plat::audio::ScopedTaskMemoryFailure no_memory;
    EXPECT_EQ(filter->GetRegistrationProperties(&registration), plat::audio::E_OUTOFMEMORY);
  }
  EXPECT_EQ(filter->CalcInputFrames(77), 77u);
  EXPECT_EQ(filter->Initialize(nullptr, 0), S_OK);
  // The last release ends the object and leaves the storage to its owner.
  EXPECT_EQ(filter->Release(), 0u);
}

TEST(BiquadFilter, FiltersInsideAVoiceOfTheMixer) {
  auto backend = std::make_unique<plat::audio::OfflineBackend>(1);
  // Taken before the move empties the unique_ptr; the test needs it to run passes after the engine
  // owns the backend.
  plat::audio::OfflineBackend* sink = backend.get();
  plat::audio::IXAudio2* engine = nullptr;
  ASSERT_EQ(plat::audio::CreateAudioEngine(std::move(backend), &engine), S_OK);
  plat::audio::IXAudio2MasteringVoice* master = nullptr;
  ASSERT_EQ(engine->CreateMasteringVoice(&master, 1), S_OK);
  CObslFXBiquadFilter filter;
  plat::audio::XAUDIO2_EFFECT_DESCRIPTOR descriptor{static_cast<IXAPO*>(&filter), 1, 1};
  const plat::audio::XAUDIO2_EFFECT_CHAIN chain{1, &descriptor};
  const WAVEFORMATEX format = FloatFormatOf(1);
  plat::audio::IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, nullptr, &chain), S_OK);
  EXPECT_TRUE(filter.IsLocked());
  const std::vector<float> tone = BiquadTestSine(4'800, 1, 10'000.0);
  plat::audio::XAUDIO2_BUFFER buffer{};
  buffer.AudioBytes = static_cast<UINT32>(tone.size() * 4);
  buffer.pAudioData = reinterpret_cast<const std::uint8_t*>(tone.data());
  // The tone is looped so that it lasts through both runs. Its 4'800 frames hold exactly 1'000
  // periods of 10 kHz, so the loop point makes no click.
  buffer.LoopCount = plat::audio::XAUDIO2_LOOP_INFINITE;
  voice->SubmitSourceBuffer(&buffer);
  const float unit = 1.0f;
  // A unit matrix keeps the level unchanged, which lets the unfiltered output be compared directly
  // with the tone.
  voice->SetOutputMatrix(master, 1, 1, &unit);
  SBiquadParameters low{};
  DesignLowPass(1000.0f / 48'000.0f, 0.70710677f, &low);
  // The change is filed under operation set 5 and waits for CommitChanges(5), so the first ten
  // passes run with the filter still off.
  ASSERT_EQ(voice->SetEffectParameters(0, &low, sizeof(low), 5), S_OK);
  voice->Start();
  sink->RunPasses(10);
  const double open = BiquadTestRms(sink->TakeOutput(), 0);
  engine->CommitChanges(5);
  SBiquadParameters read{};
  voice->GetEffectParameters(0, &read, sizeof(read));
  EXPECT_EQ(read.type, 1);
  sink->RunPasses(10);
  const double filtered = BiquadTestRms(sink->TakeOutput(), 480);
  EXPECT_NEAR(open, BiquadTestRms(tone, 0), 1e-3);
  EXPECT_LT(filtered, open * 0.1);
  // The source voice goes first because it sends to the mastering voice, and the engine goes last.
  // The filter is a local, so the voice has to give up its reference before the test ends.
  voice->DestroyVoice();
  EXPECT_FALSE(filter.IsLocked());
  EXPECT_EQ(filter.References(), 1u);
  master->DestroyVoice();
  engine->Release();
}

}  // namespace
}  // namespace obsl
