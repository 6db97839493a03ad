// Play regions that start inside their loop: play runs from the play begin to the loop end,
// then loops from the loop begin.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/platform/audio/audio_test_support.h"

namespace plat::audio {
namespace {

using testing::OfflineRig;
using testing::PcmFormat;
using testing::WholeBuffer;

TEST(LoopRegion, PlayMayStartInsideTheLoop) {
  OfflineRig rig(1);
  std::vector<std::int16_t> pcm(100);
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(100 * i);
  const WAVEFORMATEX format = PcmFormat(1, 48'000);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, &format), S_OK);
  const float unit = 1.0f;
  ASSERT_EQ(voice->SetOutputMatrix(rig.master, 1, 1, &unit), S_OK);
  XAUDIO2_BUFFER buffer = WholeBuffer(pcm.data(), 200, nullptr, XAUDIO2_END_OF_STREAM);
  buffer.PlayBegin = 90;
  buffer.LoopBegin = 40;
  buffer.LoopLength = 60;  // frames 40..99
  buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  rig.sink->RunPasses(1);
  const std::vector<float> out = rig.sink->TakeOutput();
  std::vector<int> frames;
  for (std::size_t i = 0; i < 20; ++i)
    frames.push_back(static_cast<int>(std::lround(out[i] * 32768.0f / 100.0f)));
  EXPECT_EQ(frames, std::vector<int>({90, 91, 92, 93, 94, 95, 96, 97, 98, 99,
                                      40, 41, 42, 43, 44, 45, 46, 47, 48, 49}));
  // A loop that ends where the play begins is never reached.
  XAUDIO2_BUFFER behind = buffer;
  behind.PlayBegin = 100 - 1;
  behind.LoopLength = 59;  // ends at 99
  EXPECT_EQ(voice->SubmitSourceBuffer(&behind), XAUDIO2_E_INVALID_CALL);
  voice->DestroyVoice();
}

}  // namespace
}  // namespace plat::audio
