// The world-load fuzz target reuses one world for every input, so an input, loaded or
// refused, must leave nothing that changes how the next one loads: a fault found after a
// long run then shows again when its input is replayed alone. Each input is accepted or
// refused alike after any other input as after an input refused at its first byte, and an
// accepted one leaves the same world (its saved form) either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "fuzz/targets/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

struct WorldLoadOutcome {
  bool accepted = false;
  fixtures::WorldBodyImage body;
};

struct WorldLoadSequenceInput {
  std::string name;
  hzfuzz::FuzzBytes bytes;
};

WorldLoadOutcome RunWorldLoadAndCapture(const hzfuzz::FuzzBytes& input) {
  WorldLoadOutcome outcome;
  outcome.accepted = hzfuzz::RunWorldLoadInput(input);
  if (outcome.accepted) outcome.body = fixtures::CaptureWorldBody();
  return outcome;
}

// The seeds, the cut-down seed cut short and with a byte changed in its tables, and the kept
// inputs of the world-save target (saves that once made a load fail).
std::vector<WorldLoadSequenceInput> WorldLoadSequenceInputs() {
  std::vector<WorldLoadSequenceInput> inputs;
  const std::vector<hzfuzz::FuzzBytes> seeds = hzfuzz::WorldLoadSeeds();
  if (seeds.size() != 3) return inputs;
  inputs.push_back({"compressed seed", seeds[0]});
  inputs.push_back({"cut-down seed", seeds[2]});
  const hzfuzz::FuzzBytes& trimmed = seeds[2];
  inputs.push_back({"cut-down seed cut at a third",
                    hzfuzz::FuzzBytes(trimmed.begin(), trimmed.begin() + trimmed.size() / 3)});
  for (const std::size_t at : {trimmed.size() / 2, trimmed.size() * 4 / 5}) {
    hzfuzz::FuzzBytes changed = trimmed;
    changed[at] ^= 0xA5;
    inputs.push_back({"cut-down seed changed at " + std::to_string(at), changed});
  }
  hzfuzz::FuzzBytes compressed = seeds[0];
  compressed[compressed.size() / 2] ^= 0x5A;
  inputs.push_back({"compressed seed changed in its body", compressed});
  const fs::path kept = fs::path(HZ_FUZZ_REGRESSIONS) / "world_save";
  std::vector<fs::path> paths;
  for (const fs::directory_entry& entry : fs::directory_iterator(kept))
    if (entry.is_regular_file()) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    inputs.push_back(
        {"kept " + path.filename().string(),
         hzfuzz::FuzzBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  }
  return inputs;
}

// An order of n inputs in which each input comes right after every other input once: a
// circuit through every ordered pair of the complete directed graph (Hierholzer's walk), so
// that n * (n - 1) + 1 loads test every pair where loading each pair on its own took twice
// as many.
std::vector<std::size_t> EveryOrderedPairWalk(std::size_t n) {
  std::vector<std::size_t> nextOf(n, 0);  // the next successor to take, per input
  std::vector<std::size_t> path = {0};
  std::vector<std::size_t> walk;
  while (!path.empty()) {
    const std::size_t at = path.back();
    if (nextOf[at] == at) ++nextOf[at];
    if (nextOf[at] < n) {
      path.push_back(nextOf[at]++);
    } else {
      walk.push_back(at);
      path.pop_back();
    }
  }
  std::reverse(walk.begin(), walk.end());
  return walk;
}

TEST(WorldLoadFuzzTarget, AnInputLoadsAlikeAfterAnyOtherInput) {
  hzfuzz::PrepareWorldLoadTarget();
  const std::vector<WorldLoadSequenceInput> inputs = WorldLoadSequenceInputs();
  ASSERT_GE(inputs.size(), 6u);
  const hzfuzz::FuzzBytes refusedAtOnce = {0xFF};
  std::vector<WorldLoadOutcome> alone;
  for (const WorldLoadSequenceInput& input : inputs) {
    ASSERT_FALSE(hzfuzz::RunWorldLoadInput(refusedAtOnce));
    alone.push_back(RunWorldLoadAndCapture(input.bytes));
  }
  // Both kinds of outcome take part, or the check would prove little.
  EXPECT_TRUE(std::any_of(alone.begin(), alone.end(), [](const auto& o) { return o.accepted; }));
  EXPECT_TRUE(std::any_of(alone.begin(), alone.end(), [](const auto& o) { return !o.accepted; }));
  const std::vector<std::size_t> walk = EveryOrderedPairWalk(inputs.size());
  std::set<std::pair<std::size_t, std::size_t>> pairs;
  hzfuzz::RunWorldLoadInput(inputs[walk.front()].bytes);
  for (std::size_t step = 1; step < walk.size(); ++step) {
    const std::size_t a = walk[step - 1];
    const std::size_t b = walk[step];
    ASSERT_NE(a, b);
    pairs.insert({a, b});
    // A refused save leaves the world part-loaded, so only an accepted one is captured: it
    // must hold only itself.
    const bool accepted = hzfuzz::RunWorldLoadInput(inputs[b].bytes);
    EXPECT_EQ(accepted, alone[b].accepted) << inputs[b].name << " after " << inputs[a].name;
    if (alone[b].accepted) {
      EXPECT_EQ(fixtures::SummarizeBodyDifferences(alone[b].body, fixtures::CaptureWorldBody()), "")
          << inputs[b].name << " after " << inputs[a].name;
    }
  }
  // Every input came right after every other one, each pair once.
  EXPECT_EQ(walk.size(), inputs.size() * (inputs.size() - 1) + 1);
  EXPECT_EQ(pairs.size(), inputs.size() * (inputs.size() - 1));
}

}  // namespace
