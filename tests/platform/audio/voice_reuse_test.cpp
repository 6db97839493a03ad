// Voices made and destroyed per sound, and changes queued every frame, allocate nothing once
// the engine has warmed up, and a reused voice behaves as a new one.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/readback.h"
#include "platform/audio/xapo.h"
#include "tests/platform/audio/audio_test_support.h"

namespace plat::audio {
namespace {

using testing::OfflineRig;
using testing::PcmFormat;
using testing::RecordingVoiceCallback;
using testing::WholeBuffer;

// Plays `samples` once through a new mono voice at `rate` with one output level, and destroys
// the voice after `passes` passes; returns the captured output.
std::vector<float> PlayOnceThroughNewVoice(OfflineRig& rig,
                                           const std::vector<std::int16_t>& samples, UINT32 rate,
                                           float level, UINT32 passes,
                                           RecordingVoiceCallback* callback) {
  const WAVEFORMATEX format = PcmFormat(1, rate);
  IXAudio2SourceVoice* voice = nullptr;
  // The callback is tied to this voice alone, so the caller can tell its events from those of an
  // earlier voice by passing another recorder.
  EXPECT_EQ(rig.engine->CreateSourceVoice(&voice, &format, 0, 4.0f, callback), S_OK);
  // The level waits in operation set 3 until the commit below, so each call also sends a matrix
  // through the engine's store of queued changes. Without the commit the voice would play without
  // this level.
  EXPECT_EQ(voice->SetOutputMatrix(rig.master, 1, 1, &level, 3), S_OK);
  rig.engine->CommitChanges(3);
  const XAUDIO2_BUFFER buffer = WholeBuffer(samples.data(), static_cast<UINT32>(samples.size() * 2),
                                            nullptr, XAUDIO2_END_OF_STREAM);
  EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  EXPECT_EQ(voice->Start(), S_OK);
  // Drops what earlier calls left in the sink, so the returned vector holds this voice's passes
  // and nothing before them; two runs can then be compared sample by sample.
  rig.sink->TakeOutput();
  rig.sink->RunPasses(passes);
  // The voice goes before `samples` can go out of the caller's hands, since the buffer points into
  // that vector. Output already captured stays in the sink and is taken afterwards.
  voice->DestroyVoice();
  return rig.sink->TakeOutput();
}

TEST(VoiceReuse, ADestroyedVoiceIsReusedAndPlaysAsANewOne) {
  OfflineRig rig(1);
  const std::vector<std::int16_t> ramp = [] {
    std::vector<std::int16_t> s(1'000);
    // Every frame has a value of its own, so a shift of even one frame would change the output.
    // The largest, 999 * 16 = 15,984, fits in 16 bits.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(i * 16);
    return s;
  }();
  RecordingVoiceCallback first;
  // The first voice is stopped half-way, with its scratch and queue full.
  const std::vector<float> reference = PlayOnceThroughNewVoice(rig, ramp, 48'000, 1.0f, 3, &first);
  // One pass takes 480 of the 1,000 frames, so this voice dies with most of its buffer still
  // queued. Its level of 0.5 differs from the 1.0 used before and after, so a level left behind
  // would show in the comparison.
  PlayOnceThroughNewVoice(rig, ramp, 48'000, 0.5f, 1, &first);
  // Taken after two voices have come and gone: by now storage for the voice, its queue and the
  // queued matrix should exist.
  const EngineCounters warm = GetEngineCounters(rig.engine);

  RecordingVoiceCallback second;
  // Same samples, rate, level and pass count as the reference run. Three passes are 1,440 frames,
  // so the 1,000-frame ramp plays out and the end events can be expected below.
  const std::vector<float> again = PlayOnceThroughNewVoice(rig, ramp, 48'000, 1.0f, 3, &second);
  EXPECT_EQ(again, reference);  // nothing of the earlier voice's state is heard
  EXPECT_EQ(second.events, std::vector<std::string>({"start 0", "end 0", "stream-end"}));
  const EngineCounters after = GetEngineCounters(rig.engine);
  EXPECT_EQ(after.heap_allocations, warm.heap_allocations);
  // A reused voice still counts as a creation; the allocation counter is what tells reuse from new
  // storage.
  EXPECT_EQ(after.voice_creations, warm.voice_creations + 1);
}

TEST(VoiceReuse, ALargerRatioOrAnotherLayoutTakesNewStorage) {
  OfflineRig rig(2);
  const WAVEFORMATEX mono = PcmFormat(1, 48'000);
  const WAVEFORMATEX stereo = PcmFormat(2, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  // Leaves one kept mono voice with room for ratio 2.0, the starting point for the cases below.
  ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, &mono, 0, 2.0f), S_OK);
  voice->DestroyVoice();
  struct ReuseCase {
    const WAVEFORMATEX* format;
    float max_ratio;
    bool reused;
  };
  // The order matters, because every case destroys its voice and so adds to what the later ones
  // may reuse. The last case repeats the second, and differs in result just because the second has
  // run.
  const ReuseCase cases[] = {
      {&mono, 1.0f, true},     // less room is needed
      {&mono, 8.0f, false},    // a wider pass than the kept scratch holds
      {&stereo, 2.0f, false},  // another channel count
      {&mono, 8.0f, true},     // the voice made for 8.0 is now kept
  };
  for (const ReuseCase& c : cases) {
    // Read anew for each case, so an allocation made by one case is not charged to the next.
    const UINT64 before = GetEngineCounters(rig.engine).heap_allocations;
    ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, c.format, 0, c.max_ratio), S_OK);
    const WAVEFORMATEX& format = *c.format;
    XAUDIO2_VOICE_DETAILS details{};
    voice->GetVoiceDetails(&details);
    // A reused voice must report the channel count now asked for, whether or not storage was kept.
    EXPECT_EQ(details.InputChannels, format.nChannels);
    EXPECT_EQ(GetEngineCounters(rig.engine).heap_allocations == before, c.reused)
        << format.nChannels << " channels, ratio " << c.max_ratio;
    voice->DestroyVoice();
  }
}

TEST(VoiceReuse, QueuedChangesAllocateNothingOnceTheStoreHasGrown) {
  OfflineRig rig(2);
  const WAVEFORMATEX format = PcmFormat(1, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, &format), S_OK);
  const float left[2] = {1.0f, 0.0f};
  const float right[2] = {0.0f, 1.0f};
  // Set 5 waits while set 6 is committed: its matrix must survive the store's compaction.
  ASSERT_EQ(voice->SetOutputMatrix(rig.master, 1, 2, left, 5), S_OK);
  // Three frames let the store grow to its working size, with set 5's matrix held in it the whole
  // time. Later frames queue the same two changes and so need no more room.
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_EQ(voice->SetOutputMatrix(rig.master, 1, 2, right, 6), S_OK);
    ASSERT_EQ(voice->SetVolume(0.5f, 6), S_OK);
    rig.engine->CommitChanges(6);
  }
  const UINT64 warm = GetEngineCounters(rig.engine).heap_allocations;
  // Were the committed entries not given back, a hundred frames of two changes would outgrow the
  // store and the allocation count would rise.
  for (int frame = 0; frame < 100; ++frame) {
    ASSERT_EQ(voice->SetOutputMatrix(rig.master, 1, 2, right, 6), S_OK);
    ASSERT_EQ(voice->SetVolume(0.5f, 6), S_OK);
    rig.engine->CommitChanges(6);
  }
  EXPECT_EQ(GetEngineCounters(rig.engine).heap_allocations, warm);
  // Set 6 is in force while set 5, queued earlier, still waits: commits go by set, not by the
  // order of the calls.
  EXPECT_EQ(GetAppliedOutputMatrix(voice, rig.master), std::vector<float>({0.0f, 1.0f}));
  // The matrix read back after this is the one queued before all 103 commits of set 6. Had
  // compaction lost or overwritten its floats, {1, 0} would not come back.
  rig.engine->CommitChanges(5);
  EXPECT_EQ(GetAppliedOutputMatrix(voice, rig.master), std::vector<float>({1.0f, 0.0f}));
  voice->DestroyVoice();
}

// Writes down every parameter block it is given; processes nothing.
class ParameterRecorderEffect final : public IXAPO, public IXAPOParameters {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    // IUnknown is answered through the IXAPO base, as both bases derive from it and a direct cast
    // would be ambiguous. The casts matter: the two interfaces sit at different addresses inside
    // the object.
    if (iid == IID_IXAPO || iid == IID_IUnknown) {
      *object = static_cast<IXAPO*>(this);
    } else if (iid == IID_IXAPOParameters) {
      *object = static_cast<IXAPOParameters*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  // Fixed counts, since the test keeps the object on its stack and releasing must not delete it.
  // It therefore has to outlive the voice that uses it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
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
  HRESULT LockForProcess(UINT32, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS*, UINT32,
                         const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS*) override {
    return S_OK;
  }
  void UnlockForProcess() override {}
  void Process(UINT32, const XAPO_PROCESS_BUFFER_PARAMETERS*, UINT32,
               XAPO_PROCESS_BUFFER_PARAMETERS*, BOOL) override {}
  UINT32 CalcInputFrames(UINT32 n) override { return n; }
  UINT32 CalcOutputFrames(UINT32 n) override { return n; }
  void SetParameters(const void* parameters, UINT32 size) override {
    const auto* bytes = static_cast<const BYTE*>(parameters);
    // Copies the bytes, as the caller's block need not stay valid after the call. One entry per
    // call keeps both the sizes and the order of arrival.
    blocks.emplace_back(bytes, bytes + size);
  }
  void GetParameters(void*, UINT32) override {}

  std::vector<std::vector<BYTE>> blocks;
};

TEST(VoiceReuse, ParameterBlocksArriveWholeNowAndAfterTheirCommit) {
  OfflineRig rig(1);
  ParameterRecorderEffect recorder;
  // The effect starts enabled and puts out one channel, the same as the mono voice it sits on.
  XAUDIO2_EFFECT_DESCRIPTOR effect{static_cast<IXAPO*>(&recorder), 1, 1};
  const XAUDIO2_EFFECT_CHAIN chain{1, &effect};
  const WAVEFORMATEX format = PcmFormat(1, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, nullptr, &chain),
            S_OK);
  // Three blocks of different sizes, 24, 7 and 5 bytes, with no value in common, so a cut, padded
  // or mixed-up block is seen at once.
  const std::vector<BYTE> now = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  const std::vector<BYTE> odd = {31, 32, 33, 34, 35, 36, 37};  // not whole floats
  const std::vector<BYTE> later = {41, 42, 43, 44, 45};
  ASSERT_EQ(voice->SetEffectParameters(0, now.data(), 24, XAUDIO2_COMMIT_NOW), S_OK);
  ASSERT_EQ(voice->SetEffectParameters(0, odd.data(), 7, 4), S_OK);
  ASSERT_EQ(voice->SetEffectParameters(0, later.data(), 5, 5), S_OK);
  rig.engine->CommitChanges(4);  // set 5's block moves down the store
  rig.engine->CommitChanges(5);
  // No pass is run in this test, so the blocks must reach the effect through the set and commit
  // calls themselves.
  EXPECT_EQ(recorder.blocks, std::vector<std::vector<BYTE>>({now, odd, later}));
  voice->DestroyVoice();
}

}  // namespace
}  // namespace plat::audio
