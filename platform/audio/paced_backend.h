// The output driver of a run without a sound device to play on (the headless program): a
// thread of its own pulls one pass every pass time (10 ms) of the process clock and drops
// it, so that the voices play at their real pace with nothing heard: a movie whose clock is
// its sound runs to its end, and a sound waited for ends. After a stall (a stopped process,
// a busy machine) it makes up at most kPacedCatchUpPasses passes at once and skips the rest.
#pragma once

#include <memory>

#include "platform/audio/backend.h"

namespace plat::audio {

inline constexpr UINT32 kPacedCatchUpPasses = 10;

std::unique_ptr<Backend> CreatePacedBackend(UINT32 default_channels = 2);

}  // namespace plat::audio
