// The toolkit benchmarks of an open modal window's steady frame: the shared stage, a root
// screen window of 1280 x 720 and the window pushed and initialized over it; one frame is the
// UI timers, the widget update and the drawing into the 2D batch, the toolkit's allocations
// (all but the recording device's frame) counted apart.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "bench/game/ui/bench_allocation_count.h"
#include "bench/game/ui/ui_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "engine/gfx/graphics_device.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"

struct ModalBenchStage {
  UiBenchStage ui;
  std::unique_ptr<modal_window> window;
  bool ready = false;
  uint64_t toolkitNews = 0;

  // The window `make` builds, once the stage is up (with the archive entries given).
  ModalBenchStage(const char* name, const std::function<std::unique_ptr<modal_window>()>& make,
                  const std::map<uint32_t, std::vector<uint8_t>>& entries = {})
      : ui(name, entries) {
    if (!ui.IsReady()) return;
    auto* root = new screen_window(1280, 720);
    SetRootWidget(root);
    root->Initialize();
    window = make();
    if (!window) return;
    PushModalWindow(window.get());
    window->Initialize();
    ready = true;
  }
  ~ModalBenchStage() {
    if (window) {
      window->Finalize();
      PopModalWindow(window.get());
    }
    window.reset();
  }

  void Frame() {
    RunUiBenchFrame(ui.Device(), toolkitNews, [] { TickUiTimers(); });
  }
};

// Steady frames of the stage's window (settled first: its open transition over, every element
// laid out once), with the allocations per frame as counters.
inline void RunModalBenchFrames(benchmark::State& state, ModalBenchStage& stage) {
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

// Iterations that each open a new Dialog(arg) over a 1280 x 720 root screen on the named
// shared stage, draw its first frame, show it to `seen` and close it: what opening the window
// costs, its list built and laid out.
template <class Dialog, class Arg, class Seen>
void RunModalOpenFrames(benchmark::State& state, const char* stageName, Arg arg, Seen seen) {
  UiBenchStage& stage = hzbench::Fixture<UiBenchStage>(stageName);
  if (!stage.IsReady()) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  auto* root = new screen_window(1280, 720);
  SetRootWidget(root);
  root->Initialize();
  uint64_t news = 0;
  for (auto _ : state) {
    Dialog dialog(arg);
    PushModalWindow(&dialog);
    dialog.Initialize();
    RunUiBenchFrame(stage.Device(), news, [] { TickUiTimers(); });
    seen(dialog);
    dialog.Finalize();
    PopModalWindow(&dialog);
  }
  ShutdownWidgets();
}
