// A steady frame of an open text entry (a typed line with its caret) and of an open help page
// (step 1 of page 0, its two pictures and the arrow), each beside one of an empty modal window
// of the screen's size, in the same run, on the recording device with the fixture font and
// the UI packs; allocations per frame are counted (the toolkit's part, which must make none,
// and the whole frame with the recording device's).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/game/ui/bench_allocation_count.h"
#include "bench/game/ui/ui_bench_stage.h"
#include "engine/gfx/graphics_device.h"
#include "game/screens/guide/image_help_dlg.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/dialogs/text_input_window.h"
#include "game/ui/text_entry/text_edit_window.h"

namespace {

enum class EntryBenchWindow { kEmpty, kTextEntry, kHelpPage };

struct EntryBenchStage {
  UiBenchStage ui{"entry"};
  std::unique_ptr<modal_window> window;
  bool ready = false;
  uint64_t toolkitNews = 0;

  explicit EntryBenchStage(EntryBenchWindow what) {
    if (!ui.IsReady()) return;
    auto* root = new screen_window(1280, 720);
    SetRootWidget(root);
    root->Initialize();
    switch (what) {
      case EntryBenchWindow::kEmpty:
        window = std::make_unique<modal_window>(0, 0, 1280, 720, false);
        break;
      case EntryBenchWindow::kTextEntry: {
        auto entry = std::make_unique<text_edit_window>(400, 300, 320, 24, 32, 1, "Oda Nobunaga",
                                                        text_input_mode::kKana);
        window = std::move(entry);
        break;
      }
      case EntryBenchWindow::kHelpPage:
        window = std::make_unique<CImageHelpDlg>(0);
        break;
    }
    PushModalWindow(window.get());
    window->Initialize();
    ready = true;
  }
  ~EntryBenchStage() {
    if (window) {
      window->Finalize();
      PopModalWindow(window.get());
    }
    window.reset();
  }

  // The timers, the widget update and the drawing into the batch; the toolkit's allocations
  // (all but the recording device's frame) are counted apart.
  void Frame() {
    obgl::CDX9GraphicsDevice* device = ui.Device();
    uint64_t news = BenchAllocationCount();
    TickUiTimers();
    UpdateWidgets(0);
    toolkitNews += BenchAllocationCount() - news;
    device->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
    device->Begin2D();
    news = BenchAllocationCount();
    DrawWidgets();
    device->Flush2DBatch();
    toolkitNews += BenchAllocationCount() - news;
    device->End2D();
    device->EndFrame();
  }
};

void RunEntryBenchFrames(benchmark::State& state, EntryBenchWindow what) {
  EntryBenchStage stage(what);
  if (!stage.ready) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  for (int i = 0; i < 20; ++i) stage.Frame();
  const uint64_t before = BenchAllocationCount();
  stage.toolkitNews = 0;
  for (auto _ : state) stage.Frame();
  state.counters["toolkit_allocations_per_frame"] =
      double(stage.toolkitNews) / double(state.iterations());
  state.counters["allocations_per_frame"] =
      double(BenchAllocationCount() - before) / double(state.iterations());
}

void BM_EntryBaselineFrameOfAnEmptyModalWindow(benchmark::State& state) {
  RunEntryBenchFrames(state, EntryBenchWindow::kEmpty);
}
BENCHMARK(BM_EntryBaselineFrameOfAnEmptyModalWindow)->Unit(benchmark::kMicrosecond);

void BM_FrameOfAnOpenTextEntry(benchmark::State& state) {
  RunEntryBenchFrames(state, EntryBenchWindow::kTextEntry);
}
BENCHMARK(BM_FrameOfAnOpenTextEntry)->Unit(benchmark::kMicrosecond);

void BM_FrameOfAnOpenHelpPage(benchmark::State& state) {
  RunEntryBenchFrames(state, EntryBenchWindow::kHelpPage);
}
BENCHMARK(BM_FrameOfAnOpenHelpPage)->Unit(benchmark::kMicrosecond);

}  // namespace
