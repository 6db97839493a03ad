// The details dialog on the UI bench stage. Opening it on the officers (kind 11 without a
// caller's list: every live officer of the full-size world's 3,622) builds the list and the
// first officer's panel; beside it the officer gather alone. Budget: 30 ms. And the dialog's
// frame (the toolkit's update and layout passes over it) on the clan panel's Policy page with
// SetSubject every frame, two clans in turn, in the clan panel's benchmark world; the 85
// policies' adoption tests alone for the same clans are BM_ClanPolicyAdoptionTests in this
// program. Budget: 0.2 ms beside them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/game/screens/clan_panel_bench_world.h"
#include "bench/game/ui/ui_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/screens/details/details_info_daimyou.h"
#include "game/screens/details/details_info_host.h"
#include "game/screens/dialogs/details_info_dlg.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/lists/column_list_widget.h"

namespace {

struct DetailsOfficersBenchWorld {
  fixtures::TestWorld world;
  DetailsOfficersBenchWorld() { fixtures::BuildFullSizeWorld(world); }
};

// The UI bench stage with a 1,280 x 720 root screen the dialog opens over; false (the
// benchmark skipped) without a device, font or packs.
bool OpenDetailsBenchScreen(benchmark::State& state) {
  if (!hzbench::Fixture<UiBenchStage>("details_dialog").IsReady()) {
    state.SkipWithError("no device, font or packs");
    return false;
  }
  auto* root = new screen_window(1280, 720);
  SetRootWidget(root);
  root->Initialize();
  return true;
}

void BM_DetailsOfficerGather(benchmark::State& state) {
  hzbench::Fixture<DetailsOfficersBenchWorld>();
  std::size_t officers = 0;
  for (auto _ : state) {
    const std::vector<void*> records = GatherDetailsRecords(details_list_kind::kOfficers, {});
    officers = records.size();
    benchmark::DoNotOptimize(records.data());
  }
  state.counters["officers"] = double(officers);
}
BENCHMARK(BM_DetailsOfficerGather)->Unit(benchmark::kMillisecond);

// The dialog's whole opening (frame, list of every live officer, the officer panel on the
// first) and closing.
void BM_DetailsOfficerDialogOpen(benchmark::State& state) {
  hzbench::Fixture<DetailsOfficersBenchWorld>();
  if (!OpenDetailsBenchScreen(state)) return;
  std::int32_t rows = 0;
  for (auto _ : state) {
    CDetailsInfoDlg dialog(details_list_kind::kOfficers, 1);
    PushModalWindow(&dialog);
    dialog.Initialize();
    rows = dialog.GetList() != nullptr ? dialog.GetList()->GetRecordCount() : 0;
    benchmark::DoNotOptimize(dialog.GetHost()->GetPanel());
    dialog.Finalize();
    PopModalWindow(&dialog);
  }
  state.counters["officers"] = double(rows);
  ShutdownWidgets();
}
BENCHMARK(BM_DetailsOfficerDialogOpen)->Unit(benchmark::kMillisecond);

// Every frame the other clan goes to the dialog's clan panel on its Policy page, then the
// toolkit's frame passes run over the dialog.
void BM_DetailsDialogClanPolicyFrame(benchmark::State& state) {
  ClanPanelBench& bench = ClanBench();
  if (!OpenDetailsBenchScreen(state)) return;
  const std::int32_t saved = CDetailsInfoDaimyou::GetRememberedPage();
  CDetailsInfoDaimyou::SetRememberedPage(CDetailsInfoDaimyou::kPolicy);
  {
    CDetailsInfoDlg dialog(details_kind::kClan, 1);
    PushModalWindow(&dialog);
    dialog.Initialize();
    CDetailsInfoHost& host = *dialog.GetHost();
    host.SetSubject(bench.clans[0]);
    UpdateWidgets(0);
    std::size_t next = 0;
    for (auto _ : state) {
      next ^= 1;
      host.SetSubject(bench.clans[next]);
      UpdateWidgets(0);
    }
    dialog.Finalize();
    PopModalWindow(&dialog);
  }
  CDetailsInfoDaimyou::SetRememberedPage(saved);
  ShutdownWidgets();
}
BENCHMARK(BM_DetailsDialogClanPolicyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
