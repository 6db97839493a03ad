// The biquad filter effect every source voice carries: y[n] = b0·x[n] + b1·x[n-1] +
// b2·x[n-2] + a1·y[n-1] + a2·y[n-2] on interleaved float frames, in place, with the history
// of up to 12 channels carried from pass to pass. Type 0 passes audio unchanged. Inner loops
// are chosen at lock time by channel count and use four-lane float vectors.
#pragma once

#include <cstdint>

#include "sound/fx/fx_base.h"

namespace obsl {

// The 24-byte parameter block SetParameters takes.
struct SBiquadParameters {
  std::int32_t type;  // 0 off, anything else on
  float b0;
  float b1;
  float b2;
  float a1;  // feedback coefficients, already negated and normalised
  float a2;

  friend bool operator==(const SBiquadParameters&, const SBiquadParameters&) = default;
};
static_assert(sizeof(SBiquadParameters) == 24);

// The block the voice code sends to turn a filter off.
inline constexpr SBiquadParameters kBiquadOff = {0, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};

inline constexpr std::uint32_t kBiquadMaxChannels = 12;

class CObslFXBiquadFilter final : public CObslFXParametersBase {
 public:
  CObslFXBiquadFilter();
  ~CObslFXBiquadFilter() override = default;

  // The registration record of the filter (class id, name, flags 0x3F, one buffer each way).
  static const XAPO_REGISTRATION_PROPERTIES& Registration();

  HRESULT LockForProcess(UINT32 input_count, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* input,
                         UINT32 output_count,
                         const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* output) override;
  void Process(UINT32 input_count, const XAPO_PROCESS_BUFFER_PARAMETERS* input, UINT32 output_count,
               XAPO_PROCESS_BUFFER_PARAMETERS* output, BOOL enabled) override;

  // Processes `frames` interleaved frames in place (`state` as laid out below).
  using Kernel = void (*)(float* samples, std::uint32_t frames, std::uint32_t channels,
                          const SBiquadParameters& p, float* state);

 private:
  void ClearState();

  SBiquadParameters blocks_[3] = {};
  WAVEFORMATEX locked_format_{};
  // History by plane, 12 entries each: x[n-1], x[n-2], y[n-1], y[n-2].
  alignas(16) float state_[4 * kBiquadMaxChannels] = {};
  SBiquadParameters current_{};
  Kernel kernel_ = nullptr;
};

}  // namespace obsl
