// The movie file target's outcome, for the test that runs it over many mutations of a clip.
#pragma once

#include <cstdint>
#include <span>

namespace hzfuzz {

enum class MovieFuzzOutcome {
  kRefused,  // the graph could not render it
  kEnded,    // it played to its end, or its stream failed and the graph said so
  kHeld,     // it rendered but neither ended nor failed within the playing bound
};

MovieFuzzOutcome PlayMovieFuzzInput(std::span<const std::uint8_t> input);

}  // namespace hzfuzz
