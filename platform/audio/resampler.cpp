#include "platform/audio/resampler.h"

#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace plat::audio {

namespace {

constexpr double kResamplePi = 3.14159265358979323846;
constexpr double kKaiserBeta = 8.0;

// Upper step of each table's band; the cut-off is the reciprocal (1 for steps up to 1).
constexpr std::array<double, 8> kResampleBandSteps = {1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 8.0, 16.0};

double BesselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
    if (term < 1e-12 * sum) break;
  }
  return sum;
}

// Weight of a source frame `t` frames from the output position, for cut-off `cutoff`
// (fraction of the source Nyquist frequency).
double KernelWeight(double t, double cutoff) {
  const double half_width = kResampleTapsAfter;
  if (std::fabs(t) >= half_width) return 0.0;
  double sinc;
  if (t == 0.0) {
    sinc = cutoff;
  } else if (cutoff == 1.0 && t == std::floor(t)) {
    sinc = 0.0;  // exact zeros keep the unit impulse at phase 0 exact
  } else {
    sinc = std::sin(kResamplePi * cutoff * t) / (kResamplePi * t);
  }
  const double r = t / half_width;
  const double window = BesselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) / BesselI0(kKaiserBeta);
  return sinc * window;
}

std::vector<float> BuildKernelTable(double cutoff) {
  std::vector<float> table((kResamplePhases + 1) * kResampleTaps);
  for (std::uint32_t phase = 0; phase <= kResamplePhases; ++phase) {
    const double frac = static_cast<double>(phase) / kResamplePhases;
    double weights[kResampleTaps];
    double sum = 0.0;
    for (int k = 0; k < kResampleTaps; ++k) {
      weights[k] = KernelWeight(static_cast<double>(k - kResampleTapsBefore) - frac, cutoff);
      sum += weights[k];
    }
    // Unity gain at DC for every phase.
    for (int k = 0; k < kResampleTaps; ++k) {
      table[phase * kResampleTaps + k] = static_cast<float>(weights[k] / sum);
    }
  }
  return table;
}

struct ResampleTables {
  std::array<std::vector<float>, kResampleBandSteps.size()> bands;
};

const ResampleTables& SincTables() {
  static const ResampleTables tables = [] {
    ResampleTables built;
    for (std::size_t b = 0; b < kResampleBandSteps.size(); ++b) {
      built.bands[b] = BuildKernelTable(1.0 / kResampleBandSteps[b]);
    }
    return built;
  }();
  return tables;
}

// The kernel row nearest to the position's fraction: 0..kResamplePhases (the last row is the
// next frame's phase 0).
inline std::uint64_t ResamplePhaseOf(std::uint64_t position) {
  return ((position & 0xFFFFFFFFu) + (std::uint64_t{1} << 21)) >> 22;
}

}  // namespace

const float* ResampleKernelFor(std::uint64_t step) {
  const double frames = static_cast<double>(step) / static_cast<double>(kFixedOne);
  std::size_t band = 0;
  while (band + 1 < kResampleBandSteps.size() && frames > kResampleBandSteps[band]) ++band;
  return SincTables().bands[band].data();
}

// The loops below are built twice, for the baseline instruction set and for AVX2 machines,
// and the loader picks the one the processor runs. ThreadSanitizer cannot run the loader's
// choice (it comes before the sanitizer is up), so its builds keep the baseline only (g++
// tells it by __SANITIZE_THREAD__, clang by __has_feature).
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HZ_RESAMPLE_THREAD_SANITIZER
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(HZ_RESAMPLE_THREAD_SANITIZER)
#define HZ_RESAMPLE_CLONES
#else
#define HZ_RESAMPLE_CLONES __attribute__((target_clones("avx2", "default")))
#endif

namespace {

HZ_RESAMPLE_CLONES std::uint64_t ResampleMono(const float* frames, std::uint64_t position,
                                              std::uint64_t step, std::uint32_t count,
                                              const float* kernel, float* out) {
  using Lanes = float __attribute__((vector_size(32)));
  for (std::uint32_t n = 0; n < count; ++n) {
    const float* h = kernel + ResamplePhaseOf(position) * kResampleTaps;
    const float* x = frames + (position >> 32) - kResampleTapsBefore;
    Lanes h0, h1, x0, x1;
    std::memcpy(&h0, h, sizeof(Lanes));
    std::memcpy(&h1, h + 8, sizeof(Lanes));
    std::memcpy(&x0, x, sizeof(Lanes));
    std::memcpy(&x1, x + 8, sizeof(Lanes));
    const Lanes acc = h0 * x0 + h1 * x1;
    out[n] = ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
    position += step;
  }
  return position;
}

HZ_RESAMPLE_CLONES std::uint64_t ResampleStereo(const float* frames, std::uint64_t position,
                                                std::uint64_t step, std::uint32_t count,
                                                const float* kernel, float* out) {
  for (std::uint32_t n = 0; n < count; ++n) {
    const float* h = kernel + ResamplePhaseOf(position) * kResampleTaps;
    const float* x = frames + ((position >> 32) - kResampleTapsBefore) * 2;
    float left = 0.0f;
    float right = 0.0f;
    for (int k = 0; k < kResampleTaps; ++k) {
      left += h[k] * x[2 * k];
      right += h[k] * x[2 * k + 1];
    }
    out[2 * n] = left;
    out[2 * n + 1] = right;
    position += step;
  }
  return position;
}

std::uint64_t ResampleChannels(const float* frames, std::uint32_t channels, std::uint64_t position,
                               std::uint64_t step, std::uint32_t count, const float* kernel,
                               float* out) {
  for (std::uint32_t n = 0; n < count; ++n) {
    const float* h = kernel + ResamplePhaseOf(position) * kResampleTaps;
    const float* x = frames + ((position >> 32) - kResampleTapsBefore) * channels;
    float acc[kMaxResampleChannels] = {};
    for (int k = 0; k < kResampleTaps; ++k) {
      const float* xk = x + k * channels;
      for (std::uint32_t c = 0; c < channels; ++c) acc[c] += h[k] * xk[c];
    }
    std::memcpy(out + n * channels, acc, sizeof(float) * channels);
    position += step;
  }
  return position;
}

}  // namespace

#undef HZ_RESAMPLE_CLONES
#undef HZ_RESAMPLE_THREAD_SANITIZER

std::uint64_t ResampleRun(const float* frames, std::uint32_t channels, std::uint64_t position,
                          std::uint64_t step, std::uint32_t count, const float* kernel,
                          float* out) {
  if (step == kFixedOne && (position & 0xFFFFFFFFu) == 0) {
    // Unscaled and on a frame: the kernel is a unit impulse.
    std::memcpy(out, frames + (position >> 32) * channels, sizeof(float) * count * channels);
    return position + step * count;
  }
  if (channels == 1) return ResampleMono(frames, position, step, count, kernel, out);
  if (channels == 2) return ResampleStereo(frames, position, step, count, kernel, out);
  return ResampleChannels(frames, channels, position, step, count, kernel, out);
}

}  // namespace plat::audio
