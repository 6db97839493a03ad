// A steady frame of the time-running screen (its default panel shown, so its map input is the
// view's active panel, and the nine command panels registered) in scene 10 with the run
// going, beside an idle frame of a plain tree of the same widgets. The screen's frame adds
// its own update (the transition word, the zoom check, the HUD's tray and ticker, the view's
// update and the map input's frame) to the toolkit's pass; the budget for what the running
// screen adds is 0.3 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/screens/game_view_seams.h"
#include "game/screens/progress_screen.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"

namespace {

constexpr int32_t kProgressBenchPanels = 9;

class ProgressBenchSeams {
 public:
  ProgressBenchSeams() {
    recorder_.run_scene_current = true;
    recorder_.make_panels = true;
    recorder_.help_shown = 1;
    SetGameViewSeams(&recorder_);
    SetHudSeams(&recorder_);
    SetPanelFactorySeams(&recorder_);
    SetRunSceneSeams(&recorder_);
  }
  ~ProgressBenchSeams() {
    SetGameViewSeams(nullptr);
    SetHudSeams(nullptr);
    SetPanelFactorySeams(nullptr);
    SetRunSceneSeams(nullptr);
  }
  ProgressBenchSeams(const ProgressBenchSeams&) = delete;
  ProgressBenchSeams& operator=(const ProgressBenchSeams&) = delete;

 private:
  CGameViewSeamRecorder recorder_;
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
  screen->GetDefaultPanel()->SetHidden(false);
  RunProgressBenchFrames(state);
  ShutdownWidgets();
}
BENCHMARK(BM_ProgressScreenFrame)->Unit(benchmark::kMicrosecond);

// The same shape: a full-screen root, its map surface, the default panel and nine panels.
void BM_ProgressIdleTreeFrame(benchmark::State& state) {
  auto* root = new widget(nullptr, 0, 0, 1280, 720, widget_state::kInput);
  new widget(root, 0, 0, 1280, 720, widget_state::kInput);
  for (int32_t i = 0; i <= kProgressBenchPanels; ++i) new widget(root, 0, 0, 0, 0, 0);
  SetRootWidget(root);
  root->Initialize();
  RunProgressBenchFrames(state);
  ShutdownWidgets();
}
BENCHMARK(BM_ProgressIdleTreeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
