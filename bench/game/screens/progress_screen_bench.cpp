// A steady frame of the time-running screen (its default panel shown, so its map input is the
// view's active panel, and the command panels the command table has for it registered) in
// scene 10 with the run
// going, beside an idle frame of a plain tree of the same widgets. The screen's frame adds
// its own update (the transition word, the zoom check, the HUD's tray and ticker, the view's
// update and the map input's frame) to the toolkit's pass; the budget for what the running
// screen adds is 0.3 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/strategy/strategy_command_table.h"
#include "game/screens/view/progress_screen.h"
#include "game/screens/view/run_scene_seams.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"

namespace {

// The screen's panels besides its default one.
int32_t CountProgressBenchPanels() {
  int32_t count = 0;
  for (int32_t command : CProgressScreen::kPanelCommands)
    if (FindStrategyCommandRow(command) != nullptr) ++count;
  return count;
}

class ProgressBenchSeams {
 public:
  ProgressBenchSeams() {
    run_.run_scene_current = true;
    run_.help_shown = 1;
    SetRunSceneSeams(&run_);
  }
  ~ProgressBenchSeams() {
    SetRunSceneSeams(nullptr);
    CStrategyCmdContext::Instance10().ClosePanel(nullptr);
  }
  ProgressBenchSeams(const ProgressBenchSeams&) = delete;
  ProgressBenchSeams& operator=(const ProgressBenchSeams&) = delete;

 private:
  CRunSceneRecorder run_;
};

void RunProgressBenchFrames(benchmark::State& state) {
  for (auto _ : state) {
    UpdateWidgets(0);
    DrawWidgets();
  }
}

void BM_ProgressScreenFrame(benchmark::State& state) {
  ProgressBenchSeams seams;
  auto* screen = new CProgressScreen();
  SetRootWidget(screen);
  screen->Initialize();
  RunProgressBenchFrames(state);
  ShutdownWidgets();
}
BENCHMARK(BM_ProgressScreenFrame)->Unit(benchmark::kMicrosecond);

// The same shape: a full-screen root, its map surface, the default panel and the others.
void BM_ProgressIdleTreeFrame(benchmark::State& state) {
  auto* root = new widget(nullptr, 0, 0, 1280, 720, widget_state::kInput);
  new widget(root, 0, 0, 1280, 720, widget_state::kInput);
  for (int32_t i = 0, n = CountProgressBenchPanels(); i <= n; ++i) new widget(root, 0, 0, 0, 0, 0);
  SetRootWidget(root);
  root->Initialize();
  RunProgressBenchFrames(state);
  ShutdownWidgets();
}
BENCHMARK(BM_ProgressIdleTreeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
