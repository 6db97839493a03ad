// A frame's step of the screen-effect tasks with 100 running tasks (each counts its frames
// and keeps running); the budget is 20 microseconds a frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/ui/shared/screen_effect_task_manager.h"

namespace {

class CountingEffectTask final : public screen_effect_task {
 public:
  bool Step() override {
    ++frames_;
    benchmark::DoNotOptimize(frames_);
    return true;
  }

 private:
  std::int64_t frames_ = 0;
};

void BM_UpdateScreenEffectTasks100(benchmark::State& state) {
  screen_effect_task_manager manager;
  for (int i = 0; i < 100; ++i) manager.AddTask(new CountingEffectTask);
  for (auto _ : state) manager.UpdateTasks();
  state.counters["tasks"] = static_cast<double>(manager.GetTaskCount());
}
BENCHMARK(BM_UpdateScreenEffectTasks100)->Unit(benchmark::kMicrosecond);

}  // namespace
