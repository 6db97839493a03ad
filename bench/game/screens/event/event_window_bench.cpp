// A frame of the open event window (the cinematic fixture event: its fades, panels,
// letterbox and text box updated and drawn on the recording device) beside a frame of an
// empty modal window of the screen's size, in the same run; allocations per frame counted.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/game/ui/modal_bench_stage.h"
#include "fixtures/world/quest_files.h"
#include "game/screens/event/event_window.h"

namespace {

void BM_EventWindowBaselineEmptyModalFrame(benchmark::State& state) {
  ModalBenchStage stage("event_empty", []() -> std::unique_ptr<modal_window> {
    return std::make_unique<modal_window>(0, 0, 1280, 720, false);
  });
  RunModalBenchFrames(state, stage);
}
BENCHMARK(BM_EventWindowBaselineEmptyModalFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameOfAnOpenEventWindow(benchmark::State& state) {
  ModalBenchStage stage(
      "event_window",
      []() -> std::unique_ptr<modal_window> {
        auto window = std::make_unique<CH07EventWindow>(fixtures::kCinematicEvent);
        if (!window->Load()) return nullptr;
        return window;
      },
      fixtures::EventWindowEventSet());
  RunModalBenchFrames(state, stage);
}
BENCHMARK(BM_FrameOfAnOpenEventWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
