// A frame of the start menu (its items' refresh, update and drawing on the recording device with
// the UI packs) beside a frame of an empty full-screen tree; the map behind it is the program's
// frame (game_program_bench), and the menu's own cost has a budget of 1 ms of the 16.7 ms frame.
// And the start menu's save scan of its 51 cloud-storage slots, every slot holding a save,
// beside reading the same 51 headers directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bench/game/ui/ui_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/save/temp_cloud.h"
#include "game/save/archive.h"
#include "game/save/save_header.h"
#include "game/save/world_file_names.h"
#include "game/screens/startup/startup_menu_ctrl.h"
#include "game/ui/core/widget_frame.h"

namespace {

struct StartMenuBenchStage {
  UiBenchStage stage{"start_menu"};
  CStartupMenuCtrl* menu = nullptr;
  bool ready = false;

  StartMenuBenchStage() {
    if (!stage.IsReady()) return;
    auto* root = new widget(nullptr, 0, 0, 1280, 720, widget_state::kInput);
    SetRootWidget(root);
    root->Initialize();
    menu = new CStartupMenuCtrl(root);
    menu->saveScan = [] { return true; };
    menu->Initialize();
    menu->Open(false);
    ready = true;
  }
  ~StartMenuBenchStage() { ShutdownWidgets(); }
};

void BM_StartMenuFrame(benchmark::State& state) {
  auto& bench = hzbench::Fixture<StartMenuBenchStage>();
  if (!bench.ready) {
    state.SkipWithError("no UI stage");
    return;
  }
  bench.menu->Open(false);
  uint64_t news = 0;
  for (auto _ : state) RunUiBenchFrame(bench.stage.Device(), news, [] {});
  state.counters["news/frame"] =
      benchmark::Counter(double(news), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_StartMenuIdleTreeFrame(benchmark::State& state) {
  auto& bench = hzbench::Fixture<StartMenuBenchStage>();
  if (!bench.ready) {
    state.SkipWithError("no UI stage");
    return;
  }
  bench.menu->Deactivate();
  uint64_t news = 0;
  for (auto _ : state) RunUiBenchFrame(bench.stage.Device(), news, [] {});
  state.counters["news/frame"] =
      benchmark::Counter(double(news), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartMenuIdleTreeFrame)->Unit(benchmark::kMicrosecond);

// 51 saves in a temporary cloud store, each of play mode 3 so that the scan reads every slot.
struct SaveScanBenchStore {
  fixtures::CTempCloud cloud;
  SaveScanBenchStore() {
    for (std::int32_t slot = 0; slot < startup_menu_ctrl::kScanSlots; ++slot) {
      const std::int32_t fileSlot =
          slot < startup_menu_ctrl::kScanSlots - 1 ? slot : startup_menu_ctrl::kAutosaveSlot;
      CArchive archive;
      if (!archive.Open(GetSaveFileName(fileSlot), CArchive::kModeSave, false)) continue;
      std::int32_t version = 1;
      archive.Transfer(version);
      CSaveHeader header;
      std::memcpy(header.magic, CSaveHeader::kMagic, std::strlen(CSaveHeader::kMagic));
      header.headerVersion = CSaveHeader::kHeaderVersion;
      header.scenarioCategory = 3;
      header.Serialize(archive);
      archive.Close();
    }
  }
};

void BM_StartMenuSaveScan(benchmark::State& state) {
  auto& store = hzbench::Fixture<SaveScanBenchStore>();
  static_cast<void>(store);
  for (auto _ : state) benchmark::DoNotOptimize(AnyLoadableSave());
}
BENCHMARK(BM_StartMenuSaveScan)->Unit(benchmark::kMicrosecond);

void BM_ReadFiftyOneSaveHeadersDirectly(benchmark::State& state) {
  auto& store = hzbench::Fixture<SaveScanBenchStore>();
  static_cast<void>(store);
  for (auto _ : state) {
    std::int32_t read = 0;
    for (std::int32_t slot = 0; slot < startup_menu_ctrl::kScanSlots; ++slot) {
      const std::int32_t fileSlot =
          slot < startup_menu_ctrl::kScanSlots - 1 ? slot : startup_menu_ctrl::kAutosaveSlot;
      CArchive archive;
      if (!archive.Open(GetSaveFileName(fileSlot), CArchive::kModeLoad, false)) continue;
      std::int32_t version = 0;
      archive.Transfer(version);
      CSaveHeader header;
      read += header.Serialize(archive) ? 1 : 0;
    }
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_ReadFiftyOneSaveHeadersDirectly)->Unit(benchmark::kMicrosecond);

}  // namespace
