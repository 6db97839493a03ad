// The game-edit dialogs on the full-size running world: the road edit's collection of the
// editable roads alone beside the road dialog's opening (the collection, its widgets and its
// first frame), and a steady frame of the open base dialog beside one of an empty dialog.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/game/ui/modal_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/edit/kaidou_edit_values.h"
#include "game/screens/editor/edit_kaidou_dlg.h"
#include "game/screens/editor/edit_kyoten_dlg.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/dialogs/fade_dialog_base.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/kaidou.h"
#include "game/world/world.h"

namespace {

// The full-size running world with its 2,250 roads laid between the bases' map nodes, at
// levels 0..4 and every seventh of the short kind.
struct DataEditBenchWorld {
  fixtures::TestWorld world;
  DataEditBenchWorld() {
    fixtures::BuildFullSizeWorld(world);
    CWorld& w = world.World();
    for (std::int32_t r = 0; r < KaidouEditValues::kRoadCount; ++r) {
      CKaidou* road = w.GetKaidou(r);
      CMapNode* from = w.GetMapNode(r % 601);
      CMapNode* to = w.GetMapNode((r * 7 + 1) % 601);
      if (road == nullptr || from == nullptr || to == nullptr) continue;
      road->ends[0] = from;
      road->ends[1] = to;
      road->SetRoadKind(static_cast<std::uint8_t>(r % 7 == 0 ? 1 : 0));
      road->SetGrade(r % 5 > KaidouEditValues::MaxLevel(road) ? 0 : r % 5);
    }
  }
  CKyoten* FirstBase() {
    for (CKyoten* base : world.World().GetKyotenList())
      if (IsActiveMapObject(base)) return base;
    return nullptr;
  }
};

void BM_KaidouEditCollectRoads(benchmark::State& state) {
  DataEditBenchWorld& bench = hzbench::Fixture<DataEditBenchWorld>();
  KaidouEditValues values;
  for (auto _ : state) {
    values.CollectRoads(bench.world.World());
    benchmark::DoNotOptimize(values.Roads().data());
  }
  state.counters["roads"] = double(values.Roads().size());
}
BENCHMARK(BM_KaidouEditCollectRoads)->Unit(benchmark::kMillisecond);

void BM_EditKaidouDlgOpen(benchmark::State& state) {
  DataEditBenchWorld& bench = hzbench::Fixture<DataEditBenchWorld>();
  UiBenchStage& stage = hzbench::Fixture<UiBenchStage>("data_edit");
  if (!stage.IsReady()) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  auto* root = new screen_window(1280, 720);
  SetRootWidget(root);
  root->Initialize();
  uint64_t news = 0;
  std::size_t roads = 0;
  for (auto _ : state) {
    CEditKaidouDlg dialog;
    PushModalWindow(&dialog);
    dialog.Initialize();
    RunUiBenchFrame(stage.Device(), news, [] { TickUiTimers(); });
    roads = dialog.Values().Roads().size();
    dialog.Finalize();
    PopModalWindow(&dialog);
  }
  ShutdownWidgets();
  state.counters["roads"] = double(roads);
  benchmark::DoNotOptimize(&bench);
}
BENCHMARK(BM_EditKaidouDlgOpen)->Unit(benchmark::kMillisecond);

void BM_EditKyotenDlgFrame(benchmark::State& state) {
  DataEditBenchWorld& bench = hzbench::Fixture<DataEditBenchWorld>();
  CKyoten* base = bench.FirstBase();
  if (base == nullptr) {
    state.SkipWithError("the world has no base");
    return;
  }
  ModalBenchStage stage("data_edit", [base] { return std::make_unique<CEditKyotenDlg>(base); });
  RunModalBenchFrames(state, stage);
}
BENCHMARK(BM_EditKyotenDlgFrame)->Unit(benchmark::kMicrosecond);

// The baseline: an empty full-screen fade dialog.
void BM_EmptyDialogFrame(benchmark::State& state) {
  ModalBenchStage stage("data_edit",
                        [] { return std::make_unique<fade_dialog_base>(0, 0, 1280, 720, false); });
  RunModalBenchFrames(state, stage);
}
BENCHMARK(BM_EmptyDialogFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
