// Sorting the 3,622 officers of the full-size world in a column list by the two-line name
// (column 176) and by leadership, loyalty and a third number column (14, 45, 58), each beside
// std::stable_sort of the same rows on keys computed once before the sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/resource/text_encoding.h"
#include "game/ui/core/widget.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/officers/bushou.h"

namespace {

// The full-size world with varied loyalty margins, built for each benchmark.
struct BushouSortWorld {
  fixtures::TestWorld world;
  BushouSortWorld() {
    fixtures::BuildFullSizeWorld(world);
    for (std::int32_t id = 0; id < fixtures::kFullSizeOfficers; ++id) {
      CBushou& b = world.Bushou(id);
      b.SetFlagField(32, 4, id % 16);
      b.SetChuuseiFactor(0, static_cast<std::int8_t>((id * 7) % 13));
    }
  }
};

fixtures::TestWorld& BushouSortBenchWorld() { return hzbench::Fixture<BushouSortWorld>().world; }

// A one-column list of every officer in a shuffled order.
column_list_widget* MakeBushouSortBenchList(widget* root, std::int32_t column) {
  fixtures::TestWorld& world = BushouSortBenchWorld();
  auto* list = new column_list_widget(root, 0, 0, 400, 400, 0);
  const column_desc& desc = *GetBushouColumn(column);
  if (desc.less_desc != nullptr) {
    list->SetColumn(0, desc.flags, 0, desc.caption, desc.width, desc.value_getter, desc.text_getter,
                    desc.less, desc.less_desc, desc.caption_getter);
  } else {
    list->SetColumnSimple(0, desc.flags, 0, desc.caption, desc.width, desc.value_getter,
                          desc.text_getter, desc.less, desc.caption_getter);
  }
  list->Setup(0, row_style::kSingleSelect);
  for (std::int32_t i = 0; i < fixtures::kFullSizeOfficers; ++i)
    list->AddRow(&world.Bushou((i * 1237) % fixtures::kFullSizeOfficers), 0);
  list->FlushPending();
  return list;
}

// Each iteration is one header click: ascending and descending in turn.
void BM_BushouColumnListSort(benchmark::State& state) {
  auto root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  column_list_widget* list = MakeBushouSortBenchList(root.get(), std::int32_t(state.range(0)));
  for (auto _ : state) {
    list->SortByColumn(0);
    benchmark::DoNotOptimize(list->GetRowData(0));
  }
}
BENCHMARK(BM_BushouColumnListSort)
    ->ArgName("column")
    ->Arg(176)
    ->Arg(14)
    ->Arg(45)
    ->Arg(58)
    ->Unit(benchmark::kMicrosecond);

// The name keys (given names, macron vowels folded) computed once, then a stable sort of the
// rows in both directions in turn.
void BM_BushouStableSortPrecomputedNames(benchmark::State& state) {
  fixtures::TestWorld& world = BushouSortBenchWorld();
  struct Row {
    std::string key;
    CBushou* officer;
  };
  std::vector<Row> rows;
  char key[64];
  for (std::int32_t i = 0; i < fixtures::kFullSizeOfficers; ++i) {
    CBushou& b = world.Bushou((i * 1237) % fixtures::kFullSizeOfficers);
    CopyWithoutMacrons(key, b.GetGivenNameText());
    rows.push_back({key, &b});
  }
  bool ascending = false;
  for (auto _ : state) {
    ascending = !ascending;
    std::stable_sort(rows.begin(), rows.end(), [ascending](const Row& a, const Row& b) {
      return ascending ? a.key < b.key : b.key < a.key;
    });
    benchmark::DoNotOptimize(rows.front().officer);
  }
}
BENCHMARK(BM_BushouStableSortPrecomputedNames)->Unit(benchmark::kMicrosecond);

// The column's values computed once, then a stable sort in both directions in turn.
void BM_BushouStableSortPrecomputedValues(benchmark::State& state) {
  fixtures::TestWorld& world = BushouSortBenchWorld();
  const column_desc& desc = *GetBushouColumn(std::int32_t(state.range(0)));
  struct Row {
    std::int32_t key;
    CBushou* officer;
  };
  std::vector<Row> rows;
  for (std::int32_t i = 0; i < fixtures::kFullSizeOfficers; ++i) {
    CBushou& b = world.Bushou((i * 1237) % fixtures::kFullSizeOfficers);
    rows.push_back({desc.value_getter(&b), &b});
  }
  bool ascending = false;
  for (auto _ : state) {
    ascending = !ascending;
    std::stable_sort(rows.begin(), rows.end(), [ascending](const Row& a, const Row& b) {
      return ascending ? a.key < b.key : b.key < a.key;
    });
    benchmark::DoNotOptimize(rows.front().officer);
  }
}
BENCHMARK(BM_BushouStableSortPrecomputedValues)
    ->ArgName("column")
    ->Arg(14)
    ->Arg(45)
    ->Arg(58)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
