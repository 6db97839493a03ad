// A frame of the open load screen over 50 saves and an autosave (its rows' refresh, update and
// drawing on the recording device with the UI packs), beside a frame of the start menu in the
// same run (start_menu_bench.cpp's BM_StartMenuFrame).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/game/ui/ui_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/save/save_slot_fixtures.h"
#include "fixtures/save/temp_cloud.h"
#include "game/save/save_list.h"
#include "game/save/world_file_names.h"
#include "game/screens/saveload/save_load_ctrl.h"
#include "game/ui/core/widget_frame.h"

namespace {

struct LoadScreenBenchStage {
  fixtures::CTempCloud cloud;
  UiBenchStage stage{"load_screen"};
  CSaveLoadCtrl2* screen = nullptr;
  bool ready = false;

  LoadScreenBenchStage() {
    if (!stage.IsReady()) return;
    for (std::int32_t slot = 0; slot < save_list::kSlots; ++slot)
      if (!fixtures::WriteSaveSlot({.slot = slot, .minute = std::int16_t(slot % 60)})) return;
    if (!fixtures::WriteSaveSlot({.slot = kAutosaveSlotNumber})) return;
    auto* root = new widget(nullptr, 0, 0, 1280, 720, widget_state::kInput);
    SetRootWidget(root);
    root->Initialize();
    screen = new CLoadDataCtrl(root, 0);
    screen->Initialize();
    screen->Start();
    screen->FinishTransition();
    ready = screen->GetSaveList().entries.size() == std::size_t(save_list::kSlots) + 1;
  }
  ~LoadScreenBenchStage() { ShutdownWidgets(); }
};

void BM_LoadScreenFrame(benchmark::State& state) {
  auto& bench = hzbench::Fixture<LoadScreenBenchStage>();
  if (!bench.ready) {
    state.SkipWithError("no UI stage or no saves");
    return;
  }
  uint64_t news = 0;
  for (auto _ : state) RunUiBenchFrame(bench.stage.Device(), news, [] {});
  state.counters["news/frame"] =
      benchmark::Counter(double(news), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
