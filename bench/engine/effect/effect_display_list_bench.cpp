// One frame's registrations with an effect display list: 2,048 draw commands registered by 16
// threads at once (the block claims are the shared point; the entries and bucket heads move
// between the threads' caches from frame to frame), beside the
// same 2,048 from one thread and the 16-thread frame without registrations. Each frame is
// opened, registered and closed; the commands draw nothing, so the build adds only the walk of
// the chain. Target: the 16-thread frame within 0.5 ms, and its registrations' work within 3x
// one thread's. The counter `registration_cpu_us` is the processor time the registering threads
// spent inside Register, summed over the threads, per frame: on a loaded machine the frame's
// wall time is mostly the wait for a core, which this leaves out.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <ctime>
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

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// One registering thread's processor time, on a cache line of its own.
struct alignas(64) RegistrationCpu {
  double seconds = 0;
};

void ReportRegistrationCpu(benchmark::State& state, const std::vector<RegistrationCpu>& cpu) {
  double seconds = 0;
  for (const RegistrationCpu& c : cpu) seconds += c.seconds;
  state.counters["registration_cpu_us"] =
      state.iterations() > 0 ? 1e6 * seconds / static_cast<double>(state.iterations()) : 0.0;
}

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
  std::vector<RegistrationCpu> cpu(1);
  for (auto _ : state) {
    f.list->Begin(1, &f.camera, nullptr, nullptr);
    const double start = ThreadCpuSeconds();
    f.Register(0, kRegistrations);
    cpu[0].seconds += ThreadCpuSeconds() - start;
    f.list->End(nullptr);
  }
  if (f.list->Accepted() != kRegistrations) state.SkipWithError("registrations were lost");
  ReportRegistrationCpu(state, cpu);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRegistrations);
}
BENCHMARK(BM_RegisterFromOneThread)->Unit(benchmark::kMicrosecond);

// Sixteen threads wait for the frame to open, register their share and close it; the main
// thread opens the next frame once all have ended. Waits spin with a yield, as the effect
// channels' waits do (a sleeping barrier's wake-ups alone would cost more than the frame).
// Without `registering` the threads only open and close: the frame's cost without its
// registrations.
void SixteenThreadFrames(benchmark::State& state, bool registering) {
  RegistrationFrame f;
  if (f.list == nullptr) {
    state.SkipWithError("no display list");
    return;
  }
  std::atomic<uint32_t> opened{0};
  std::atomic<uint32_t> closed{0};
  std::atomic<bool> running{true};
  std::vector<std::thread> threads;
  std::vector<RegistrationCpu> cpu(kThreads);
  for (uint32_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      uint32_t seen = 0;
      for (;;) {
        uint32_t frame = 0;
        while ((frame = opened.load(std::memory_order_acquire)) == seen) {
          if (!running.load(std::memory_order_acquire)) return;
          std::this_thread::yield();
        }
        seen = frame;
        if (registering) {
          const double start = ThreadCpuSeconds();
          f.Register(t * kEach, kEach);
          cpu[t].seconds += ThreadCpuSeconds() - start;
        }
        f.list->End(nullptr);
        closed.fetch_add(1, std::memory_order_acq_rel);
      }
    });
  }
  for (auto _ : state) {
    closed.store(0, std::memory_order_relaxed);
    f.list->Begin(kThreads, &f.camera, nullptr, nullptr);
    opened.fetch_add(1, std::memory_order_release);
    while (closed.load(std::memory_order_acquire) != kThreads) std::this_thread::yield();
  }
  running.store(false, std::memory_order_release);
  for (std::thread& thread : threads) thread.join();
  if (registering && f.list->Accepted() != kRegistrations)
    state.SkipWithError("registrations were lost");
  if (registering) ReportRegistrationCpu(state, cpu);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          (registering ? kRegistrations : 0));
}

void BM_RegisterFromSixteenThreads(benchmark::State& state) { SixteenThreadFrames(state, true); }
BENCHMARK(BM_RegisterFromSixteenThreads)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SixteenThreadFrameWithoutRegistrations(benchmark::State& state) {
  SixteenThreadFrames(state, false);
}
BENCHMARK(BM_SixteenThreadFrameWithoutRegistrations)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace effect_display_list_bench
