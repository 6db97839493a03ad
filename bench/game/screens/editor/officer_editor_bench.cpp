// The officer editor over a store of 1,000 registered officers: the store's officer list alone
// beside the creation list's opening (the list built and its first frame drawn; target under
// 20 ms), and a steady frame of the open sheet beside one of an empty editor page.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "bench/game/ui/modal_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/save/edit_data_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/achievement_record.h"
#include "game/save/edit_bushou_store.h"
#include "game/screens/editor/bushou_edit_create_dlg.h"
#include "game/screens/editor/bushou_edit_dlg.h"
#include "game/screens/editor/bushou_edit_page.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"

namespace {

// Writes a thousand generated officers to a store file, loads them, and times list building,
// dialog opening and frames on the result. Three of the four benchmarks take the same
// EditorBenchStore fixture; the empty page needs no store. Because the officers go through the
// file and Load(), the benchmarks see records as the store itself holds them. The two list
// benchmarks give their officer count as a counter, and the two frame benchmarks run through the
// same stage helper, so their times compare directly.
constexpr int32_t kEditorBenchOfficers = 1000;

struct EditorBenchStore {
  fixtures::TestWorld world;
  fixtures::EditDataHome home;
  CAchievementRecord achievements;
  CEditBushouStore store;

  // The file has to be written and the folders, achievements and content source set before Load(),
  // which comes last. Officer n gets the name "Bench" plus n and the id kFirstEditId + n, so the
  // ids run without gaps and kFirstEditId itself exists.
  EditorBenchStore() {
    std::vector<fixtures::EditRecordDesc> officers;
    for (int32_t n = 0; n < kEditorBenchOfficers; ++n) {
      fixtures::EditRecordDesc desc;
      desc.family = "Bench" + std::to_string(n);
      desc.given = "Officer";
      desc.editId = kFirstEditId + n;
      // Even officers get 0 and odd ones 1, so 500 of the 1,000 are enabled.
      desc.enabled = n % 2;
      officers.push_back(desc);
    }
    fixtures::WriteEditBytes(home.SetData() / "EDATA000.07Q", fixtures::EditStoreFile(officers));
    store.SetFolders({home.User().string(), home.BaseUser().string(), home.Documents().string()});
    store.SetAchievements(&achievements);
    // Answers every id with no file, so the store gets no content files from this source.
    store.SetContentFileSource([](std::int32_t) { return std::nullopt; });
    store.Load();
  }
};

// An editor page with nothing on it but its frame, rules and buttons.
class EditorBenchEmptyPage final : public CBushouEditHensyuuBaseDlg {
 public:
  EditorBenchEmptyPage()
      : CBushouEditHensyuuBaseDlg(
            {.size = {580, 370}, .titleImage = 31451, .titleSize = {228, 32}}) {}
  // The frame is built first, then fade_dialog_base's own Initialize is called by its qualified
  // name.
  void Initialize() override {
    BuildPageFrame();
    fade_dialog_base::Initialize();
  }
  void Commit(CEditBushouData&) const override {}
};

void BM_EditStoreOfficerList(benchmark::State& state) {
  EditorBenchStore& bench = hzbench::Fixture<EditorBenchStore>();
  // Kept outside the loop because the counter reads the size left by the last iteration.
  std::vector<CBushou*> rows;
  for (auto _ : state) {
    bench.store.BuildOfficerList(rows, CEditBushouStore::kListAll, false);
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["officers"] = double(rows.size());
}
BENCHMARK(BM_EditStoreOfficerList)->Unit(benchmark::kMillisecond);

void BM_EditCreationListOpen(benchmark::State& state) {
  EditorBenchStore& bench = hzbench::Fixture<EditorBenchStore>();
  RunModalOpenFrames<CBushouEditCreateDlg>(state, "officer_editor", &bench.store,
                                           [](CBushouEditCreateDlg&) {});
  state.counters["officers"] = double(bench.store.GetRegisteredCount());
}
BENCHMARK(BM_EditCreationListOpen)->Unit(benchmark::kMillisecond);

void BM_EditSheetFrame(benchmark::State& state) {
  EditorBenchStore& bench = hzbench::Fixture<EditorBenchStore>();
  // A copy, so the sheet works on this record and not on the store's. It is declared before the
  // stage, so it is destroyed after it and the pointer given to Setup stays valid. The dereference
  // relies on the fixture having registered kFirstEditId, its officer 0.
  CEditBushouData record = *bench.store.GetRecord(kFirstEditId);
  ModalBenchStage stage("officer_sheet", [&] {
    auto sheet = std::make_unique<CBushouEditDlg>();
    sheet->Setup(bushou_edit_dlg::kRegistered, &record, &bench.store);
    return sheet;
  });
  RunModalBenchFrames(state, stage);
}
BENCHMARK(BM_EditSheetFrame)->Unit(benchmark::kMicrosecond);

void BM_EditEmptyPageFrame(benchmark::State& state) {
  ModalBenchStage stage("officer_empty_page",
                        [] { return std::make_unique<EditorBenchEmptyPage>(); });
  RunModalBenchFrames(state, stage);
}
BENCHMARK(BM_EditEmptyPageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
