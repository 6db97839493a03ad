// The officer directory's list over its 1,885 officers: built in id order (the baseline) and
// sorted by name.
#include "game/world/officers/bushou_directory.h"

#include "fixtures/world/test_world.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Every directory officer with a birth year and a name of a few syllables, some led by the
// long O.
void NameDirectoryOfficers(fixtures::TestWorld& world) {
  static const char* const kSyllables[] = {"Ta", "ke",  "Na",   "ga", "Hi", "de",  "Mo", "to",
                                           "Yo", "shi", "\xA5", "Sa", "Ka", "tsu", "Ie", "ma"};
  for (std::int32_t id = 0; id < kBushouCount; ++id) {
    CBushou& officer = world.Bushou(id);
    officer.birthYear = 1520 + id % 40;
    const auto pick = [id](std::int32_t k) {
      return kSyllables[static_cast<std::size_t>((id * 7 + k * 13) % 16)];
    };
    std::snprintf(officer.givenName, sizeof officer.givenName, "%s%s%s", pick(0), pick(1), pick(2));
    std::snprintf(officer.familyName, sizeof officer.familyName, "%s%s", pick(3), pick(4));
  }
}

void BM_DirectoryListInIdOrder(benchmark::State& state) {
  fixtures::TestWorld world;
  NameDirectoryOfficers(world);
  DirectoryList list;
  for (auto _ : state) benchmark::DoNotOptimize(BuildDirectoryList(world.World(), list, false));
  state.counters["officers"] = static_cast<double>(list.size());
}
BENCHMARK(BM_DirectoryListInIdOrder)->Unit(benchmark::kMicrosecond);

void BM_DirectoryListSortedByName(benchmark::State& state) {
  fixtures::TestWorld world;
  NameDirectoryOfficers(world);
  DirectoryList list;
  for (auto _ : state) benchmark::DoNotOptimize(BuildDirectoryList(world.World(), list, true));
  state.counters["officers"] = static_cast<double>(list.size());
}
BENCHMARK(BM_DirectoryListSortedByName)->Unit(benchmark::kMicrosecond);

}  // namespace
