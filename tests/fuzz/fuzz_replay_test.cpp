// The fuzz targets on their seeds and on the kept inputs that once found a fault. The seeds,
// made by the fixture builders, are each accepted by their loader. Every kept input under
// fuzz/regressions/<target>/ runs through its target's entry function, so a fault that comes
// back shows here as a sanitizer report without clang; an input named "refused-..." must
// also be refused.
#include "fuzz/targets/fuzz_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRegressionFolder = HZ_FUZZ_REGRESSIONS;

hzfuzz::FuzzBytes ReadKeptInput(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return hzfuzz::FuzzBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parameterised by the target's name, which names the test too.
class FuzzReplay : public ::testing::TestWithParam<std::string_view> {
 protected:
  const hzfuzz::FuzzTarget& Target() const { return *hzfuzz::FindFuzzTarget(GetParam()); }
  // The target's seeds, made once for the tests that only run them (some build and save a
  // world), or `fresh`: the targets share the process's one world, and a seed made before
  // another target loaded its own world into it may not fit that world any more (a world save
  // made of the built world does not load over a world read from the scenario files).
  const std::vector<hzfuzz::FuzzBytes>& Seeds(bool fresh = false) const {
    static std::map<std::string_view, std::vector<hzfuzz::FuzzBytes>> made;
    const auto [at, added] = made.try_emplace(GetParam());
    if (added || fresh) at->second = Target().seeds();
    return at->second;
  }
};

std::vector<std::string_view> FuzzTargetNames() {
  std::vector<std::string_view> names;
  for (const hzfuzz::FuzzTarget& t : hzfuzz::AllFuzzTargets()) names.push_back(t.name);
  return names;
}

TEST_P(FuzzReplay, SeedsAreAccepted) {
  const hzfuzz::FuzzTarget& target = Target();
  const std::vector<hzfuzz::FuzzBytes>& seeds = Seeds(true);
  ASSERT_FALSE(seeds.empty());
  for (size_t i = 0; i < seeds.size(); ++i) EXPECT_TRUE(target.run(seeds[i])) << "seed " << i;
}

TEST_P(FuzzReplay, KeptInputsRunThroughTheEntryFunction) {
  const hzfuzz::FuzzTarget& target = Target();
  const fs::path folder = kRegressionFolder / std::string(target.name);
  std::vector<fs::path> inputs;
  if (fs::is_directory(folder)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& path : inputs) {
    const std::string name = path.filename().string();
    const bool accepted = target.run(ReadKeptInput(path));
    if (name.rfind("refused-", 0) == 0) {
      EXPECT_FALSE(accepted) << name;
    }
  }
}

// Truncated and one-byte-flipped seeds: the cheapest damage, through every target.
TEST_P(FuzzReplay, DamagedSeedsAreHandled) {
  const hzfuzz::FuzzTarget& target = Target();
  for (hzfuzz::FuzzBytes seed : Seeds()) {
    const size_t size = seed.size();
    for (size_t cut : {size_t{0}, size / 3, size - std::min<size_t>(size, 1)}) {
      target.run(hzfuzz::FuzzBytes(seed.begin(), seed.begin() + static_cast<ptrdiff_t>(cut)));
    }
    for (size_t at = 0; at < size; at += std::max<size_t>(1, size / 7)) {
      seed[at] ^= 0xA5;
      target.run(seed);
      seed[at] ^= 0xA5;
    }
  }
}

std::string FuzzTargetName(const ::testing::TestParamInfo<std::string_view>& info) {
  return std::string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(FuzzTargetNames()),
                         FuzzTargetName);

TEST(FuzzRegressions, EveryFolderBelongsToATarget) {
  for (const fs::directory_entry& entry : fs::directory_iterator(kRegressionFolder)) {
    EXPECT_TRUE(entry.is_directory()) << entry.path();
    EXPECT_NE(hzfuzz::FindFuzzTarget(entry.path().filename().string()), nullptr) << entry.path();
  }
}

}  // namespace
