// One frame's registrations with an effect display list: 2,048 draw commands registered by 16
// threads at once (the list's lock is the shared point), beside the same 2,048 from one
// thread. Each frame is opened, registered and closed; the commands draw nothing, so the
// build adds only the walk of the chain. Target: the 16-thread frame within 0.5 ms.
#include <benchmark/benchmark.h>

#include <barrier>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/effect/effect_display_list.h"
#include "engine/effect/effect_draw_commands.h"
#include "fixtures/gfx/device_host.h"

namespace effect_display_list_bench {

using namespace obgl;

constexpr uint32_t kRegistrations = 2048;
constexpr uint32_t kThreads = 16;
constexpr uint32_t kEach = kRegistrations / kThreads;

struct RegistrationFrame {
  RegistrationFrame() : commands(kRegistrations), depths(kRegistrations) {
    camera.Setup(Vector4{0, 0, -10, 0}, Vector4{0, 0, 0, 0}, Vector4{0, 1, 0, 0}, 0.0f, 1.0f, 1.0f,
                 1000.0f, 1.0f, 1.0f);
    list = CDX9EffectDisplayList::Create(host.Device(), 128, kRegistrations, 4 * kRegistrations, 2,
                                         &host.Heap());
    for (uint32_t i = 0; i < kRegistrations; ++i) {
      commands[i].type = static_cast<uint16_t>(EffectCommandType::Nothing);
      // Spread over the whole depth range in an order unrelated to depth.
      const float d =
          0.02f + 0.96f * static_cast<float>((i * 37) % kRegistrations) / kRegistrations;
      depths[i] = std::exp2(10.0f * (d - 1.0f));
    }
  }
  ~RegistrationFrame() {
    if (list != nullptr) list->Release();
  }
  void Register(uint32_t first, uint32_t count) {
    for (uint32_t i = first; i < first + count; ++i) list->Register(&commands[i], depths[i], 0);
  }

  fixtures::RecordingDeviceHost host;
  CCamera camera;
  CDX9EffectDisplayList* list = nullptr;
  std::vector<S_EFFECT_DRAW_CMD> commands;
  std::vector<float> depths;
};

void BM_RegisterFromOneThread(benchmark::State& state) {
  RegistrationFrame f;
  if (f.list == nullptr) {
    state.SkipWithError("no display list");
    return;
  }
  for (auto _ : state) {
    f.list->Begin(1, &f.camera, nullptr, nullptr);
    f.Register(0, kRegistrations);
    f.list->End(nullptr);
  }
  if (f.list->Accepted() != kRegistrations) state.SkipWithError("registrations were lost");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRegistrations);
}
BENCHMARK(BM_RegisterFromOneThread)->Unit(benchmark::kMicrosecond);

// Sixteen threads wait at a barrier for the frame to open, register their share and close it;
// the main thread opens the next frame once all have ended.
void BM_RegisterFromSixteenThreads(benchmark::State& state) {
  RegistrationFrame f;
  if (f.list == nullptr) {
    state.SkipWithError("no display list");
    return;
  }
  bool running = true;
  std::barrier open(kThreads + 1), closed(kThreads + 1);
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (;;) {
        open.arrive_and_wait();
        if (!running) return;
        f.Register(t * kEach, kEach);
        f.list->End(nullptr);
        closed.arrive_and_wait();
      }
    });
  }
  for (auto _ : state) {
    f.list->Begin(kThreads, &f.camera, nullptr, nullptr);
    open.arrive_and_wait();
    closed.arrive_and_wait();
  }
  running = false;
  open.arrive_and_wait();
  for (std::thread& thread : threads) thread.join();
  if (f.list->Accepted() != kRegistrations) state.SkipWithError("registrations were lost");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRegistrations);
}
BENCHMARK(BM_RegisterFromSixteenThreads)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace effect_display_list_bench
