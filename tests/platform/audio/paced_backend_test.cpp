#include "platform/audio/paced_backend.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/audio/xaudio2.h"
#include "platform/os/clock.h"

namespace plat::audio {
namespace {

class CountingSource final : public PassSource {
 public:
  void RenderPass(float* out) override {
    out[0] = 1.0f;
    ++passes;
  }
  std::atomic<int> passes{0};
};

// The pulling thread parked in its wait for the next pass: what it pulled is all it pulls
// until the clock moves on.
void WaitForThePullingThread() {
  ASSERT_TRUE(plat::os::WaitForTestClockSleepers(1)) << "the backend neither pulls nor waits";
}

TEST(PacedBackend, PullsOnePassEveryTenMillisecondsOfTheClock) {
  plat::os::ScopedTestClock clock;
  std::unique_ptr<Backend> backend = CreatePacedBackend();
  EXPECT_EQ(backend->DefaultChannels(), 2u);
  CountingSource source;
  ASSERT_EQ(backend->Open(2, &source), S_OK);
  WaitForThePullingThread();
  EXPECT_EQ(source.passes, 1) << "the first pass is due at once";
  plat::os::AdvanceTestClockMs(9);
  WaitForThePullingThread();
  EXPECT_EQ(source.passes, 1);
  plat::os::AdvanceTestClockMs(1);
  WaitForThePullingThread();
  EXPECT_EQ(source.passes, 2);
  plat::os::AdvanceTestClockMs(50);
  WaitForThePullingThread();
  EXPECT_EQ(source.passes, 7) << "five passes came due and are made up";
  // A stall longer than the catch-up makes up only its share; the pace goes on from now.
  plat::os::AdvanceTestClockMs(10'000);
  WaitForThePullingThread();
  EXPECT_EQ(source.passes, 7 + static_cast<int>(kPacedCatchUpPasses));
  plat::os::AdvanceTestClockMs(10);
  WaitForThePullingThread();
  EXPECT_EQ(source.passes, 8 + static_cast<int>(kPacedCatchUpPasses));
  // Close returns with the clock standing, and nothing is pulled after it.
  backend->Close();
  const int closed_at = source.passes;
  plat::os::AdvanceTestClockMs(100);
  EXPECT_EQ(source.passes, closed_at);
  EXPECT_EQ(plat::os::TestClockSleepers(), 0u);
}

TEST(PacedBackend, OpensOnceAtATimeForASourceAndReopensAfterClose) {
  plat::os::ScopedTestClock clock;
  std::unique_ptr<Backend> backend = CreatePacedBackend(6);
  EXPECT_EQ(backend->DefaultChannels(), 6u);
  CountingSource source;
  EXPECT_EQ(backend->Open(2, nullptr), XAUDIO2_E_INVALID_CALL);
  EXPECT_EQ(backend->Open(0, &source), XAUDIO2_E_INVALID_CALL);
  backend->Close();  // not open: nothing to do
  ASSERT_EQ(backend->Open(6, &source), S_OK);
  EXPECT_EQ(backend->Open(6, &source), XAUDIO2_E_INVALID_CALL);
  WaitForThePullingThread();
  backend->Close();
  const int first = source.passes;
  EXPECT_GE(first, 1);
  ASSERT_EQ(backend->Open(2, &source), S_OK);
  WaitForThePullingThread();
  EXPECT_EQ(source.passes, first + 1);
  // The destructor closes what is open.
  backend.reset();
  EXPECT_EQ(plat::os::TestClockSleepers(), 0u);
}

// Through the engine: a buffer of a tenth of a second ends once ten passes' time has gone.
TEST(PacedBackend, AVoicesBufferPlaysOutInItsOwnTime) {
  plat::os::ScopedTestClock clock;
  IXAudio2* engine = nullptr;
  ASSERT_EQ(CreateAudioEngine(CreatePacedBackend(), &engine), S_OK);
  IXAudio2MasteringVoice* master = nullptr;
  ASSERT_EQ(engine->CreateMasteringVoice(&master, 2), S_OK);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
  format.nChannels = 1;
  format.nSamplesPerSec = kMixSampleRate;
  format.wBitsPerSample = 32;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = kMixSampleRate * 4;
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(engine->CreateSourceVoice(&voice, &format), S_OK);
  std::vector<float> samples(kMixSampleRate / 10, 0.25f);
  XAUDIO2_BUFFER buffer{};
  buffer.AudioBytes = static_cast<UINT32>(samples.size() * sizeof(float));
  buffer.pAudioData = reinterpret_cast<const BYTE*>(samples.data());
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  XAUDIO2_VOICE_STATE state{};
  for (int ms = 0; ms < 60; ms += 10) {
    WaitForThePullingThread();
    plat::os::AdvanceTestClockMs(10);
  }
  WaitForThePullingThread();
  voice->GetState(&state);
  EXPECT_EQ(state.BuffersQueued, 1u) << "part of it is still to play";
  for (int ms = 60; ms < 200; ms += 10) {
    WaitForThePullingThread();
    plat::os::AdvanceTestClockMs(10);
  }
  WaitForThePullingThread();
  voice->GetState(&state);
  EXPECT_EQ(state.BuffersQueued, 0u);
  EXPECT_GE(state.SamplesPlayed, samples.size());
  voice->DestroyVoice();
  master->DestroyVoice();
  engine->Release();
}

}  // namespace
}  // namespace plat::audio
