// The officer editor's export/import screen over 10,000 officer files in 100 folders and an
// empty store (it opens on the Load view): its opening (the scan, the file list built and its
// first frame drawn) beside the file scan alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/game/ui/modal_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/save/edit_data_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/achievement_record.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/edit_officer_files.h"
#include "game/screens/editor/bushou_edit_file_dlgs.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"

namespace {

// Lays out a tree of tiny officer files once, then times the bare scan of it and the opening of
// the dialog that lists it. Both benchmarks use the same OfficerFilesBench fixture and report a
// file count, so the two counters show whether they covered the same files.
constexpr int32_t kFileBenchFolders = 100;
constexpr int32_t kFileBenchPerFolder = 100;

struct OfficerFilesBench {
  fixtures::TestWorld world;
  fixtures::EditDataHome home;
  CAchievementRecord achievements;
  CEditBushouStore store;

  // Writes f0/o0.07P to f99/o99.07P, 100 x 100 = 10,000 files holding a single zero byte each. No
  // store file is written before Load(), which is why the store stays empty.
  OfficerFilesBench() {
    for (int32_t folder = 0; folder < kFileBenchFolders; ++folder) {
      const auto path = home.Bushou() / ("f" + std::to_string(folder));
      for (int32_t file = 0; file < kFileBenchPerFolder; ++file)
        fixtures::WriteEditBytes(path / ("o" + std::to_string(file) + ".07P"), {0});
    }
    store.SetFolders({home.User().string(), home.BaseUser().string(), home.Documents().string()});
    store.SetAchievements(&achievements);
    store.SetContentFileSource([](std::int32_t) { return std::nullopt; });
    store.Load();
  }
};

void BM_EditOfficerFileScan(benchmark::State& state) {
  OfficerFilesBench& bench = hzbench::Fixture<OfficerFilesBench>();
  std::vector<EditFileRecord> files;
  for (auto _ : state) {
    // Emptied before each scan, so the counter after the loop gives one scan's files and not a
    // running total. The vector keeps its capacity, so later iterations need not grow it again.
    files.clear();
    ScanOfficerFiles(bench.store.GetFolders(), kOwnOfficerFile, files);
    benchmark::DoNotOptimize(files.data());
  }
  state.counters["files"] = double(files.size());
}
BENCHMARK(BM_EditOfficerFileScan)->Unit(benchmark::kMillisecond);

void BM_EditFileDialogOpen(benchmark::State& state) {
  OfficerFilesBench& bench = hzbench::Fixture<OfficerFilesBench>();
  // Filled by the callback, which captures it by reference and reads the open dialog's list. It
  // must therefore outlive the RunModalOpenFrames call, and it stays 0 if the callback is not run.
  std::size_t listed = 0;
  RunModalOpenFrames<CBushouEditFileIODlg>(
      state, "officer_files", &bench.store,
      [&listed](CBushouEditFileIODlg& dialog) { listed = dialog.Files().size(); });
  state.counters["files"] = double(listed);
}
BENCHMARK(BM_EditFileDialogOpen)->Unit(benchmark::kMillisecond);

}  // namespace
