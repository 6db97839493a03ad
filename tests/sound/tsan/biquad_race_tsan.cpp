// Built only into the ThreadSanitizer program (tests/CMakeLists.txt, HZ_TSAN): the parameter
// exchange of the filter effect under a setter thread and the mixer thread at full speed.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "sound/fx/biquad_filter.h"

namespace obsl {
namespace {

TEST(BiquadRace, SetParametersRacingProcessStaysCoherent) {
  constexpr int kIterations = 1'000'000;
  constexpr std::uint32_t kFrames = 4;
  WAVEFORMATEX format{};
  format.wFormatTag = plat::audio::WAVE_FORMAT_IEEE_FLOAT;
  format.nChannels = 1;
  format.nSamplesPerSec = 48'000;
  format.wBitsPerSample = 32;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = 48'000 * 4;
  CObslFXBiquadFilter filter;
  const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS lock{&format, kFrames};
  ASSERT_EQ(filter.LockForProcess(1, &lock, 1, &lock), plat::audio::S_OK);

  // Either block doubles a constant input from the first or the second frame on; a block
  // torn between the two would give 4.
  const SBiquadParameters first = {1, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  const SBiquadParameters second = {1, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f};
  std::atomic<bool> done{false};
  std::thread setter([&] {
    for (int i = 0; i < kIterations; ++i) {
      const SBiquadParameters& p = (i % 2 == 0) ? first : second;
      filter.SetParameters(&p, sizeof(p));
    }
    done = true;
  });
  int processed = 0;
  float worst = 0.0f;
  std::vector<float> samples(kFrames);
  while (!done || processed < kIterations) {
    std::fill(samples.begin(), samples.end(), 1.0f);
    XAPO_PROCESS_BUFFER_PARAMETERS p{samples.data(), plat::audio::XAPO_BUFFER_SILENT, kFrames};
    filter.Process(1, &p, 1, &p, 1);  // silent: clears the history between runs
    p.BufferFlags = plat::audio::XAPO_BUFFER_VALID;
    filter.Process(1, &p, 1, &p, 1);
    for (float v : samples) worst = std::max(worst, v);
    ++processed;
  }
  setter.join();
  EXPECT_LE(worst, 2.0f);
  SBiquadParameters last{};
  filter.GetParameters(&last, sizeof(last));
  EXPECT_EQ(last.b1, 2.0f);  // the last block set was `second`
}

}  // namespace
}  // namespace obsl
