// A thousand mutations of a tiny clip through the movie file target: each one is refused by
// the graph or plays to an end the graph tells (its completion or its stream's error), never
// holding a player for ever, and none upsets the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/media/movie_file_target.h"

namespace {

hzfuzz::FuzzBytes MutateMovieClip(const hzfuzz::FuzzBytes& seed, std::mt19937& random) {
  hzfuzz::FuzzBytes bytes = seed;
  std::uniform_int_distribution<std::size_t> at(0, bytes.size() - 1);
  switch (random() % 4) {
    case 0:  // a few bytes changed
      for (int i = 0; i < 1 + static_cast<int>(random() % 8); ++i) {
        bytes[at(random)] = static_cast<std::uint8_t>(random());
      }
      break;
    case 1:  // cut short
      bytes.resize(at(random));
      break;
    case 2: {  // a run of bytes overwritten
      const std::size_t from = at(random);
      const std::size_t count = std::min<std::size_t>(bytes.size() - from, 1 + random() % 64);
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), count,
                  static_cast<std::uint8_t>(random()));
      break;
    }
    default: {  // a stretch copied over another place
      const std::size_t from = at(random);
      const std::size_t to = at(random);
      const std::size_t count =
          std::min({bytes.size() - from, bytes.size() - to, std::size_t{1} + random() % 256});
      std::copy_n(seed.begin() + static_cast<std::ptrdiff_t>(from), count,
                  bytes.begin() + static_cast<std::ptrdiff_t>(to));
      break;
    }
  }
  return bytes;
}

TEST(MovieFileMutations, EachIsRefusedOrPlaysToAnEnd) {
  const std::vector<hzfuzz::FuzzBytes> seeds = hzfuzz::MovieFileSeeds();
  ASSERT_FALSE(seeds.empty());
  std::mt19937 random(81);
  int refused = 0;
  int ended = 0;
  for (int i = 0; i < 1'000; ++i) {
    const hzfuzz::FuzzBytes& seed = seeds[static_cast<std::size_t>(i) % seeds.size()];
    ASSERT_FALSE(seed.empty());
    const hzfuzz::FuzzBytes input = MutateMovieClip(seed, random);
    const hzfuzz::MovieFuzzOutcome outcome = hzfuzz::PlayMovieFuzzInput(input);
    ASSERT_NE(outcome, hzfuzz::MovieFuzzOutcome::kHeld) << "mutation " << i;
    (outcome == hzfuzz::MovieFuzzOutcome::kRefused ? refused : ended) += 1;
  }
  // Both ways out are taken: the mutations reach the decoding, not only the opening.
  EXPECT_GT(refused, 0);
  EXPECT_GT(ended, 0);
}

}  // namespace
