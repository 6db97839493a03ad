// A frame of the field battle's status bar while the batons move (both sides' ten segments
// and their three layers, the strength fills and numbers read afresh each frame), its update
// and its drawing on the recording device with the UI packs and the fixture font, beside a
// frame of one plain label in the same tree. Budget: the bar's frame within 0.05 ms of the
// label's.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/game/ui/ui_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/screens/battle/kaisen_status_bar.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"

namespace {

struct StatusBarBenchStage {
  UiBenchStage stage{"kaisen_status_bar"};
  CKaisenStatusBar* bar = nullptr;
  framed_text_widget* label = nullptr;
  std::array<CKaisenButaiManager::SideRecord, 2> saved = GetUnitManager().sideRecord;
  bool ready = false;

  StatusBarBenchStage() {
    if (!stage.IsReady()) return;
    auto* root = new widget(nullptr, 0, 0, 1280, 720, widget_state::kInput);
    SetRootWidget(root);
    root->Initialize();
    bar = new CKaisenStatusBar(root);
    bar->Initialize();
    label = new framed_text_widget(root, "1200", 20, 200, 60, 24, 1, 35, kNoLabelBackground,
                                   kNoLabelIcon);
    label->Initialize();
    GetUnitManager().sideRecord[0] = {nullptr, nullptr, 120000, 4000, 150000, 0};
    GetUnitManager().sideRecord[1] = {nullptr, nullptr, 200000, 4000, 200000, 0};
    ready = true;
  }
  ~StatusBarBenchStage() {
    ShutdownWidgets();
    GetUnitManager().sideRecord = saved;
  }
};

void BM_KaisenStatusBarFrame(benchmark::State& state) {
  auto& bench = hzbench::Fixture<StatusBarBenchStage>();
  if (!bench.ready) {
    state.SkipWithError("no UI stage");
    return;
  }
  bench.label->SetDisabled(true);
  bench.bar->SetDisabled(false);
  uint64_t news = 0;
  std::int32_t baton = 0;
  for (auto _ : state) {
    RunUiBenchFrame(bench.stage.Device(), news, [&] {
      baton = (baton + 37) % CKaisenButaiManager::kGaugeMax;
      GetUnitManager().sideRecord[0].gauge = baton;
      GetUnitManager().sideRecord[1].gauge = CKaisenButaiManager::kGaugeMax - baton;
      GetUnitManager().sideRecord[0].troopsNow = 100000 + baton;
      bench.bar->SetPreviewAmount(baton / 2);
      bench.bar->RefreshBattle();
    });
  }
  state.counters["news/frame"] =
      benchmark::Counter(double(news), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KaisenStatusBarFrame)->Unit(benchmark::kMicrosecond);

void BM_KaisenStatusBarPlainLabelFrame(benchmark::State& state) {
  auto& bench = hzbench::Fixture<StatusBarBenchStage>();
  if (!bench.ready) {
    state.SkipWithError("no UI stage");
    return;
  }
  bench.bar->SetDisabled(true);
  bench.label->SetDisabled(false);
  uint64_t news = 0;
  std::int32_t n = 0;
  for (auto _ : state) {
    RunUiBenchFrame(bench.stage.Device(), news, [&] {
      n = (n + 1) % 2;
      bench.label->SetText(n == 0 ? "1200" : "1201");
    });
  }
  state.counters["news/frame"] =
      benchmark::Counter(double(news), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KaisenStatusBarPlainLabelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
