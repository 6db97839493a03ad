// Band-limited resampling of a source voice: a 16-tap Kaiser-windowed sinc evaluated at 1,024
// phases per frame. Positions and steps are 32.32 fixed-point source frames. The output frame
// at position p is made from the source frames floor(p) - 7 .. floor(p) + 8; at phase 0 with a
// step of at most one frame the kernel is a unit impulse, so an unscaled stream is copied
// sample for sample. Steps above one frame (pitch up, high-rate sources) take a table whose
// cut-off is lowered to the new Nyquist frequency.
#pragma once

#include <cstdint>

namespace plat::audio {

inline constexpr int kResampleTapsBefore = 7;
inline constexpr int kResampleTapsAfter = 8;
inline constexpr int kResampleTaps = kResampleTapsBefore + 1 + kResampleTapsAfter;
inline constexpr std::uint32_t kResamplePhases = 1024;
inline constexpr std::uint32_t kMaxResampleChannels = 12;
inline constexpr std::uint64_t kFixedOne = std::uint64_t{1} << 32;

// The kernel table for a step: kResamplePhases + 1 rows of kResampleTaps weights.
const float* ResampleKernelFor(std::uint64_t step);

// Makes `count` output frames from `frames` (interleaved, `channels` wide, at most
// kMaxResampleChannels), starting at the
// fixed-point position `position` relative to `frames` (its integer part at least
// kResampleTapsBefore) and advancing by `step`; returns the position after the last frame.
std::uint64_t ResampleRun(const float* frames, std::uint32_t channels, std::uint64_t position,
                          std::uint64_t step, std::uint32_t count, const float* kernel, float* out);

}  // namespace plat::audio
