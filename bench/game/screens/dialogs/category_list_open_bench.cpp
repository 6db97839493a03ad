// The category data list opened on a clan of the full-size world in play, grown to 1,000
// officers (its own officers and serving officers of other clans moved to its lord's base):
// the gather and the stable default order alone, beside the dialog's whole opening (frame,
// bar, gather, order and the seven-tab officer list control) and closing on the UI bench
// stage. Budget: 30 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/game/ui/ui_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/screens/dialogs/category_data_list_dlg.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"

namespace {

constexpr std::size_t kCategoryBenchOfficers = 1000;

struct CategoryBenchWorld {
  fixtures::TestWorld world;
  CSeiryoku* clan = nullptr;
  std::size_t officers = 0;

  CategoryBenchWorld() {
    fixtures::BuildFullSizeWorld(world);
    fixtures::PutFullSizeClansInPlay(world);
    // The clan with the most officers, grown at its lord's base.
    for (std::int32_t id = 0; id < fixtures::kFullSizeClans; ++id) {
      CSeiryoku& candidate = world.Seiryoku(id);
      const std::size_t count = Count(&candidate);
      if (clan == nullptr || count > officers) {
        clan = &candidate;
        officers = count;
      }
    }
    CKyoten* home = AsKyoten(clan->GetDaimyouLocation());
    for (std::int32_t id = 0;
         home != nullptr && officers < kCategoryBenchOfficers && id < fixtures::kFullSizeOfficers;
         ++id) {
      CBushou& officer = world.Bushou(id);
      const CSeiryoku* theirs = officer.GetSeiryoku();
      if (!officer.IsGeneral() || theirs == nullptr || theirs == clan ||
          theirs->GetDaimyou() == &officer)
        continue;
      world.PlaceStratagemOfficer(id, home, 0, 60);
      ++officers;
    }
    officers = Count(clan);
  }
  static std::size_t Count(CSeiryoku* clan) {
    category_subject subject;
    subject.clan = clan;
    return GatherCategoryRecords(data_category::kOfficers, subject).size();
  }
};

void BM_CategoryListGatherAndOrder(benchmark::State& state) {
  CategoryBenchWorld& bench = hzbench::Fixture<CategoryBenchWorld>();
  category_subject subject;
  subject.clan = bench.clan;
  for (auto _ : state) {
    const std::vector<void*> records = GatherCategoryRecords(data_category::kOfficers, subject);
    benchmark::DoNotOptimize(records.data());
  }
  state.counters["officers"] = double(bench.officers);
}
BENCHMARK(BM_CategoryListGatherAndOrder)->Unit(benchmark::kMillisecond);

void BM_CategoryListOpen(benchmark::State& state) {
  CategoryBenchWorld& bench = hzbench::Fixture<CategoryBenchWorld>();
  UiBenchStage& stage = hzbench::Fixture<UiBenchStage>("category_list");
  if (!stage.IsReady()) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  auto* root = new screen_window(1280, 720);
  SetRootWidget(root);
  root->Initialize();
  for (auto _ : state) {
    CCategoryDataListDlg dialog(data_category::kOfficers, bench.clan);
    PushModalWindow(&dialog);
    dialog.Initialize();
    benchmark::DoNotOptimize(dialog.GetListCtrl());
    dialog.Finalize();
    PopModalWindow(&dialog);
  }
  state.counters["officers"] = double(bench.officers);
  ShutdownWidgets();
}
BENCHMARK(BM_CategoryListOpen)->Unit(benchmark::kMillisecond);

}  // namespace
