// A steady frame of an open text entry (a typed line with its caret) and of an open help page
// (step 1 of page 0, its two pictures and the arrow), each beside one of an empty modal window
// of the screen's size, in the same run, on the recording device with the fixture font and
// the UI packs; allocations per frame are counted (the toolkit's part, which must make none,
// and the whole frame with the recording device's).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/game/ui/modal_bench_stage.h"
#include "game/screens/guide/image_help_dlg.h"
#include "game/ui/dialogs/text_input_window.h"
#include "game/ui/text_entry/text_edit_window.h"

namespace {

void BM_EntryBaselineFrameOfAnEmptyModalWindow(benchmark::State& state) {
  ModalBenchStage stage("entry",
                        [] { return std::make_unique<modal_window>(0, 0, 1280, 720, false); });
  RunModalBenchFrames(state, stage);
}
BENCHMARK(BM_EntryBaselineFrameOfAnEmptyModalWindow)->Unit(benchmark::kMicrosecond);

void BM_FrameOfAnOpenTextEntry(benchmark::State& state) {
  ModalBenchStage stage("entry", [] {
    return std::make_unique<text_edit_window>(400, 300, 320, 24, 32, 1, "Oda Nobunaga",
                                              text_input_mode::kKana);
  });
  RunModalBenchFrames(state, stage);
}
BENCHMARK(BM_FrameOfAnOpenTextEntry)->Unit(benchmark::kMicrosecond);

void BM_FrameOfAnOpenHelpPage(benchmark::State& state) {
  ModalBenchStage stage("entry", [] { return std::make_unique<CImageHelpDlg>(0); });
  RunModalBenchFrames(state, stage);
}
BENCHMARK(BM_FrameOfAnOpenHelpPage)->Unit(benchmark::kMicrosecond);

}  // namespace
