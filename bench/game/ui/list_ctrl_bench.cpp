// The information list control over the full-size world's 3,622 officers: the texts of the 14
// visible rows of the "Basic" page of layout 1 (10 columns), and the refresh after a trait-column
// choice changed in a control of 9 tabs whose shown page holds every officer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/ui/core/widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

namespace {

// Rows 0 to 13 are read by index without a range check, so the officer list must hold at least
// this many entries.
constexpr int32_t kListCtrlBenchVisibleRows = 14;
constexpr int32_t kListCtrlBenchTabs = 9;

// Every officer record of the world, in id order.
std::vector<CBushou*> ListCtrlBenchOfficers(fixtures::TestWorld& world) {
  // The pointers lead into the world's own records, so the world has to outlive the returned
  // vector; both benchmarks declare it first.
  std::vector<CBushou*> officers;
  for (int32_t id = 0; id < fixtures::kFullSizeOfficers; ++id)
    officers.push_back(&world.Bushou(id));
  return officers;
}

void BM_ListCtrlBasicPageVisibleTexts(benchmark::State& state) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  const std::vector<CBushou*> officers = ListCtrlBenchOfficers(world);
  const ListDefinition& basic = GetBushouListLayout(1)[0];
  std::vector<const column_desc*> columns;
  // The id list carries no length and ends at kColumnListEnd, so the descriptions are looked up
  // once here and the timed loop measures only the making of the texts.
  for (const int32_t* id = basic.column_ids; *id != kColumnListEnd; ++id)
    columns.push_back(GetBushouColumn(*id));
  for (auto _ : state) {
    for (int32_t row = 0; row < kListCtrlBenchVisibleRows; ++row)
      for (const column_desc* column : columns)
        benchmark::DoNotOptimize(GetColumnCellText(*column, officers[size_t(row)]));
  }
  state.counters["officers"] = double(officers.size());
  state.counters["cells"] = double(kListCtrlBenchVisibleRows * int32_t(columns.size()));
}
BENCHMARK(BM_ListCtrlBasicPageVisibleTexts)->Unit(benchmark::kMicrosecond);

// Layout 1's seven tabs, then trait tabs of layout 5 up to nine.
std::vector<ListDefinition> ListCtrlBenchNineTabs() {
  std::vector<ListDefinition> tabs;
  // The limit of nine counts the tabs of both layouts together: after seven from layout 1, at most
  // two from layout 5 whose caption starts with T are added.
  for (const int32_t layout : {1, 5})
    for (const ListDefinition* def = GetBushouListLayout(layout);
         def->column_ids != nullptr && int32_t(tabs.size()) < kListCtrlBenchTabs; ++def)
      if (layout == 1 || def->caption[0] == 'T') tabs.push_back(*def);
  // SetupWithRecords gets only a pointer to the tabs and no count, so the list closes with an
  // empty entry, whose null column_ids is the same end mark the loop above stops at.
  tabs.push_back({});
  return tabs;
}

void BM_ListCtrlTraitChoiceRefresh(benchmark::State& state) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  const std::vector<CBushou*> officers = ListCtrlBenchOfficers(world);
  const std::vector<ListDefinition> tabs = ListCtrlBenchNineTabs();
  auto root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  auto* ctrl = new CListCtrl<CBushou>(root.get(), 0, 0, 1000, 700, 85, 0x204000, nullptr);
  ctrl->SetupWithRecords(tabs.data(), officers.begin(), officers.end(), &GetBushouColumn, 0, true,
                         true);
  ctrl->Initialize();
  // One update before the loop keeps the work left over from setting up out of the timing.
  ctrl->Update();
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  const uint16_t saved = CSystemConfig::GetInstance().GetTraitColumn(2);
  uint16_t choice = saved;
  for (auto _ : state) {
    // The choice differs from the last one in every iteration: with 5 saved it runs 6, 5, 6. At
    // 65535 the cast wraps to 0, which still differs.
    choice = uint16_t(choice == saved ? saved + 1 : saved);
    options.SetSortSetting(2, choice);
    ctrl->Update();
  }
  // The options belong to a process-wide singleton, and an odd number of iterations ends on the
  // changed value, so the saved one is put back for later benchmarks.
  options.SetSortSetting(2, saved);
  state.counters["tabs"] = double(ctrl->GetListCount());
  state.counters["rows"] = double(ctrl->GetCurrentList()->GetRecordCount());
}
BENCHMARK(BM_ListCtrlTraitChoiceRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
