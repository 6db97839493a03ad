// A steady frame of an open message box (a question with its body, text and choice bar, and a
// plain message with its blinking indicator and running timers) beside one of an empty
// dimmed modal window of the screen's size, in the same run, on the recording device with the
// fixture font and the UI packs; allocations per frame are counted (the toolkit's part, which
// must make none, and the whole frame with the recording device's).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/game/ui/bench_allocation_count.h"
#include "bench/game/ui/ui_bench_stage.h"
#include "engine/core/input_stream.h"
#include "engine/font/fontset.h"
#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/ui_font_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/resources/image_catalogue.h"
#include "game/ui/resources/ui_font.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

namespace {

enum class BoxBenchWindow { kEmpty, kQuestion, kMessage };

struct BoxBenchStage {
  UiBenchStage ui{"box"};
  std::unique_ptr<modal_window> window;
  bool ready = false;

  explicit BoxBenchStage(BoxBenchWindow what) {
    if (!ui.IsReady()) return;
    auto* root = new screen_window(1280, 720);
    SetRootWidget(root);
    root->Initialize();
    const char* text =
        "The harvest is in. Shall the granaries of the castle town be opened\n"
        "to the people before the winter comes?";
    switch (what) {
      case BoxBenchWindow::kEmpty:
        window = std::make_unique<modal_window>(0, 0, 1280, 720, true);
        break;
      case BoxBenchWindow::kQuestion:
        window = std::make_unique<question_box>(text, nullptr, true, false, false, false);
        break;
      case BoxBenchWindow::kMessage:
        window = std::make_unique<plain_message_box>(text, nullptr, true, false, false);
        break;
    }
    PushModalWindow(window.get());
    window->Initialize();
    ready = true;
  }
  ~BoxBenchStage() {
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
  uint64_t toolkitNews = 0;
};

void RunBoxFrames(benchmark::State& state, BoxBenchWindow what) {
  BoxBenchStage stage(what);
  if (!stage.ready) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  // Settled: the open transition over, every element laid out once.
  for (int i = 0; i < 20; ++i) stage.Frame();
  const uint64_t before = BenchAllocationCount();
  stage.toolkitNews = 0;
  for (auto _ : state) stage.Frame();
  state.counters["toolkit_allocations_per_frame"] =
      double(stage.toolkitNews) / double(state.iterations());
  state.counters["allocations_per_frame"] =
      double(BenchAllocationCount() - before) / double(state.iterations());
}

void BM_FrameOfAnEmptyModalWindow(benchmark::State& state) {
  RunBoxFrames(state, BoxBenchWindow::kEmpty);
}
BENCHMARK(BM_FrameOfAnEmptyModalWindow)->Unit(benchmark::kMicrosecond);

void BM_FrameOfAnOpenQuestionBox(benchmark::State& state) {
  RunBoxFrames(state, BoxBenchWindow::kQuestion);
}
BENCHMARK(BM_FrameOfAnOpenQuestionBox)->Unit(benchmark::kMicrosecond);

void BM_FrameOfAnOpenMessageBox(benchmark::State& state) {
  RunBoxFrames(state, BoxBenchWindow::kMessage);
}
BENCHMARK(BM_FrameOfAnOpenMessageBox)->Unit(benchmark::kMicrosecond);

}  // namespace
