// Sorting the 376 corps of the full-size world by their "Target" column (29): the column's own
// comparator, which finds each corps' first target base on the map at every comparison, beside
// a stable sort on keys computed once per row. Both give the same order (checked before the
// timed loop).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/columns/gundan_column_values.h"
#include "game/world/columns/gundan_columns.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/corps/gundan.h"
#include "game/world/sort_key.h"
#include "game/world/world.h"

namespace {
namespace gundan_target_bench {

// The full-size world with four target slots per corps: bases spread over the map, every fifth
// corps without targets, and some first slots on inactive bases.
struct TargetSortWorld {
  fixtures::TestWorld world;
  TargetSortWorld() {
    fixtures::BuildFullSizeWorld(world);
    for (std::int32_t id = 0; id < fixtures::kFullSizeCorps; ++id) {
      CGundan* corps = world.World().GetGundan(id);
      if (id % 5 == 0) continue;
      for (std::int32_t slot = 0; slot < CGundan::kDesignatedBases; ++slot)
        corps->SetDesignatedBase(
            slot, world.World().GetKyoten((id * 37 + slot * 101) % fixtures::kFullSizeBases));
    }
    for (std::int32_t b = 0; b < fixtures::kFullSizeBases; b += 9)
      world.SetInactive(world.World().GetKyoten(b));
  }
};

fixtures::TestWorld& TargetBenchWorld() { return hzbench::Fixture<TargetSortWorld>().world; }

std::vector<list_row_state> ShuffledRows() {
  fixtures::TestWorld& world = TargetBenchWorld();
  std::vector<list_row_state> rows;
  for (std::int32_t i = 0; i < fixtures::kFullSizeCorps; ++i)
    rows.push_back({0, world.World().GetGundan((i * 131) % fixtures::kFullSizeCorps), 1});
  return rows;
}

std::vector<list_row_state> LiteralSort(std::vector<list_row_state> rows, bool descending) {
  const column_desc& desc = *GetGundanColumn(29);
  std::stable_sort(rows.begin(), rows.end(), [&](const list_row_state& a, const list_row_state& b) {
    return descending ? desc.less_desc(a, b) : desc.less(a, b);
  });
  return rows;
}

// The first target base's name key, none for a corps without a target base on the map.
struct keyed_row {
  std::optional<std::string> key;
  list_row_state row;
};

std::vector<list_row_state> PrecomputedSort(const std::vector<list_row_state>& rows,
                                            bool descending) {
  std::vector<keyed_row> keyed;
  keyed.reserve(rows.size());
  for (const list_row_state& row : rows) {
    const CKyoten* base = GundanFirstTargetBase(*static_cast<const CGundan*>(row.data));
    keyed.push_back(
        {base != nullptr ? std::optional<std::string>(MakeSortKey(base->GetName())) : std::nullopt,
         row});
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [descending](const keyed_row& a, const keyed_row& b) {
                     if (!a.key || !b.key) return a.key.has_value() && !b.key.has_value();
                     const int order = CompareRecordNames(a.key->c_str(), b.key->c_str(), false);
                     return descending ? order > 0 : order < 0;
                   });
  std::vector<list_row_state> sorted;
  sorted.reserve(keyed.size());
  for (const keyed_row& k : keyed) sorted.push_back(k.row);
  return sorted;
}

bool SameOrder(const std::vector<list_row_state>& a, const std::vector<list_row_state>& b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(),
      [](const list_row_state& x, const list_row_state& y) { return x.data == y.data; });
}

// Each iteration sorts ascending and descending.
void BM_GundanTargetColumnSort(benchmark::State& state) {
  const std::vector<list_row_state> rows = ShuffledRows();
  for (auto _ : state) {
    benchmark::DoNotOptimize(LiteralSort(rows, false).data());
    benchmark::DoNotOptimize(LiteralSort(rows, true).data());
  }
}
BENCHMARK(BM_GundanTargetColumnSort)->Unit(benchmark::kMicrosecond);

void BM_GundanTargetPrecomputedSort(benchmark::State& state) {
  const std::vector<list_row_state> rows = ShuffledRows();
  for (const bool descending : {false, true}) {
    if (!SameOrder(LiteralSort(rows, descending), PrecomputedSort(rows, descending))) {
      state.SkipWithError("the keyed sort's order differs from the column's");
      return;
    }
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(PrecomputedSort(rows, false).data());
    benchmark::DoNotOptimize(PrecomputedSort(rows, true).data());
  }
}
BENCHMARK(BM_GundanTargetPrecomputedSort)->Unit(benchmark::kMicrosecond);

}  // namespace gundan_target_bench
}  // namespace
