// Clan columns that sum over every base or corps of a clan, sorted as a header click sorts
// them: columns 6 (troops), 10 and 18 over the full-size world's 120 clans, each row's value
// asked by the comparator (their budget: 5 ms), beside the same sort by the clans' indexes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/seiryoku_columns.h"

namespace {

// Every clan of the world as a list row, in a fixed shuffled order.
std::vector<list_row_state> ClanColumnBenchRows(fixtures::TestWorld& world) {
  std::vector<list_row_state> rows;
  for (int32_t i = 0; i < fixtures::kFullSizeClans; ++i)
    rows.push_back({0, &world.Seiryoku((i * 37) % fixtures::kFullSizeClans), 1});
  return rows;
}

bool ClanColumnBenchIndexLess(const list_row_state& a, const list_row_state& b) {
  return static_cast<const CSeiryoku*>(a.data)->GetIndex() <
         static_cast<const CSeiryoku*>(b.data)->GetIndex();
}

void BM_ClanColumnSort(benchmark::State& state) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  fixtures::PutFullSizeClansInPlay(world);
  const column_less_fn less = GetClanColumn(int32_t(state.range(0)))->less;
  const std::vector<list_row_state> shuffled = ClanColumnBenchRows(world);
  for (auto _ : state) {
    std::vector<list_row_state> rows = shuffled;
    std::stable_sort(rows.begin(), rows.end(), less);
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["clans"] = double(shuffled.size());
}
BENCHMARK(BM_ClanColumnSort)->Arg(6)->Arg(10)->Arg(18)->Unit(benchmark::kMillisecond);

void BM_ClanIndexSort(benchmark::State& state) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  fixtures::PutFullSizeClansInPlay(world);
  const std::vector<list_row_state> shuffled = ClanColumnBenchRows(world);
  for (auto _ : state) {
    std::vector<list_row_state> rows = shuffled;
    std::stable_sort(rows.begin(), rows.end(), ClanColumnBenchIndexLess);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_ClanIndexSort)->Unit(benchmark::kMillisecond);

}  // namespace
