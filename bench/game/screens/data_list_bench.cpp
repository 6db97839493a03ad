// The data-list browser's officer mode over the full-size world's 3,622 officers: the gather
// alone beside the gather, the default order and SetupWithRecords of the seven-tab officer
// list control the mode shows (its budget: 20 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/ui/core/widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/columns/data_list_query.h"

namespace {

// Times two stages of filling the officer list, each on its own freshly built full-size world. The
// gather calls receive only a mode and an empty argument, not the world, so the world is built
// before the loop and stays alive through it.
constexpr int32_t kDataListBenchOfficerMode = 4;

void BM_DataListOfficerGather(benchmark::State& state) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  size_t records = 0;
  for (auto _ : state) {
    const std::vector<void*> gathered = CollectDataListRecords(kDataListBenchOfficerMode, {});
    records = gathered.size();
    benchmark::DoNotOptimize(gathered.data());
  }
  state.counters["officers"] = double(records);
}
BENCHMARK(BM_DataListOfficerGather)->Unit(benchmark::kMillisecond);

void BM_DataListOfficerGatherOrderSetup(benchmark::State& state) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  auto root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  size_t records = 0;
  for (auto _ : state) {
    const std::vector<void*> gathered = GatherDataListRecords(kDataListBenchOfficerMode, {});
    records = gathered.size();
    // The control is handed iterators into gathered, which is declared first and so outlives the
    // delete below.
    auto* ctrl = new CListCtrl<void>(root.get(), 14, 49, 976, 444, 1, 1, nullptr);
    ctrl->SetupWithRecords(GetBushouListLayout(1), gathered.begin(), gathered.end(),
                           &GetBushouColumn, 0, true, false);
    // Construction and setup count, destruction does not; deleting in every pass still keeps a
    // single control alive at a time under the shared root.
    state.PauseTiming();
    delete ctrl;
    state.ResumeTiming();
  }
  state.counters["officers"] = double(records);
}
BENCHMARK(BM_DataListOfficerGatherOrderSetup)->Unit(benchmark::kMillisecond);

}  // namespace
