// One frame's registrations with an effect display list: 2,048 draw commands registered by 16
// threads at once (the block claims are the shared point; the entries and bucket heads move
// between the threads' caches from frame to frame), beside the
// same 2,048 from one thread and the 16-thread frame without registrations. Each frame is
// opened, registered and closed; the commands draw nothing, so the build adds only the walk of
// the chain. Target: the 16-thread frame within 0.5 ms, and its registrations' work within 3x
// one thread's. The counter `registration_cpu_us` is the processor time the registering threads
// spent inside Register, summed over the threads, per frame: on a loaded machine the frame's
// wall time is mostly the wait for a core, which this leaves out. Each thread's figure holds
// one reading of its clock, whose cost `clock_cpu_us` gives (an empty interval, read the same
// way beside it): sixteen of them weigh sixteen times one thread's. The same sixteen threads
// registering as many commands each on a list of its own show what sixteen threads woken
// together cost without sharing a list (their caches, the clock, the machine's load). Two
// threads on one list are the game's case: a map layer's two effect channels' workers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <thread>
#include <vector>

#include "engine/effect/channel/effect_channel.h"
#include "engine/effect/effect_display_list.h"
#include "engine/effect/effect_draw_commands.h"
#include "fixtures/gfx/device_host.h"

namespace effect_display_list_bench {

using namespace obgl;

constexpr uint32_t kRegistrations = 2048;
constexpr uint32_t kThreads = 16;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// One registering thread's processor time, and that of its empty intervals, on a cache line
// of its own.
struct alignas(64) RegistrationCpu {
  double seconds = 0;
  double clock = 0;
};

void ReportRegistrationCpu(benchmark::State& state, const std::vector<RegistrationCpu>& cpu) {
  double seconds = 0, clock = 0;
  for (const RegistrationCpu& c : cpu) {
    seconds += c.seconds;
    clock += c.clock;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["registration_cpu_us"] = frames > 0 ? 1e6 * seconds / frames : 0.0;
  state.counters["clock_cpu_us"] = frames > 0 ? 1e6 * clock / frames : 0.0;
}

// Times `work` on this thread's clock into `cpu`, with an empty interval beside it.
template <typename Work>
void TimeRegistrations(RegistrationCpu& cpu, Work work) {
  const double before = ThreadCpuSeconds();
  const double start = ThreadCpuSeconds();
  work();
  const double end = ThreadCpuSeconds();
  cpu.clock += start - before;
  cpu.seconds += end - start;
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
  void Register(CDX9EffectDisplayList* into, uint32_t first, uint32_t count) {
    for (uint32_t i = first; i < first + count; ++i) into->Register(&commands[i], depths[i], 0);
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
    TimeRegistrations(cpu[0], [&] { f.Register(f.list, 0, kRegistrations); });
    f.list->End(nullptr);
  }
  if (f.list->Accepted() != kRegistrations) state.SkipWithError("registrations were lost");
  ReportRegistrationCpu(state, cpu);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRegistrations);
}
BENCHMARK(BM_RegisterFromOneThread)->Unit(benchmark::kMicrosecond);

enum class Threaded { OneList, OwnLists, NoRegistrations };

// A wait as the effect channels' waits are: up to kWaitLooksBeforeSleep yields, then a sleep
// until the other side notifies. Spinning alone keeps every waiter on a core, so that on a
// loaded machine the threads with work to do wait behind those with none.
template <typename Value, typename Done>
void WaitAsTheChannelsDo(const std::atomic<Value>& value, Done done) {
  for (uint32_t looks = 0;; ++looks) {
    const Value seen = value.load(std::memory_order_acquire);
    if (done(seen)) return;
    if (looks < CEffectChannel::kWaitLooksBeforeSleep) {
      std::this_thread::yield();
    } else {
      value.wait(seen, std::memory_order_acquire);
    }
  }
}

// `threads` threads wait for the frame to open, register their share and close it; the main
// thread opens the next frame once all have ended; every wait is the channels' one.
// With OwnLists each thread registers on a list of its own; with NoRegistrations the threads
// only open and close: the frame's cost without its registrations.
void ThreadedFrames(benchmark::State& state, Threaded mode, uint32_t threadCount) {
  RegistrationFrame f;
  const uint32_t each = kRegistrations / threadCount;
  std::vector<CDX9EffectDisplayList*> lists(threadCount, f.list);
  if (mode == Threaded::OwnLists) {
    for (CDX9EffectDisplayList*& list : lists)
      list = CDX9EffectDisplayList::Create(f.host.Device(), 128, kRegistrations, 4 * kRegistrations,
                                           2, &f.host.Heap());
  }
  const auto release = [&] {
    if (mode != Threaded::OwnLists) return;
    for (CDX9EffectDisplayList* list : lists) {
      if (list != nullptr) list->Release();
    }
  };
  if (std::find(lists.begin(), lists.end(), nullptr) != lists.end()) {
    release();
    state.SkipWithError("no display list");
    return;
  }
  const bool registering = mode != Threaded::NoRegistrations;
  std::atomic<uint32_t> opened{0};
  std::atomic<uint32_t> closed{0};
  std::atomic<bool> running{true};
  std::vector<std::thread> threads;
  std::vector<RegistrationCpu> cpu(threadCount);
  for (uint32_t t = 0; t < threadCount; ++t) {
    threads.emplace_back([&, t] {
      uint32_t seen = 0;
      for (;;) {
        WaitAsTheChannelsDo(opened, [&](uint32_t frame) { return frame != seen; });
        if (!running.load(std::memory_order_acquire)) return;
        seen = opened.load(std::memory_order_acquire);
        CDX9EffectDisplayList* list = lists[t];
        if (registering) {
          TimeRegistrations(cpu[t], [&] { f.Register(list, t * each, each); });
        }
        list->End(nullptr);
        if (closed.fetch_add(1, std::memory_order_acq_rel) + 1 == threadCount) closed.notify_one();
      }
    });
  }
  for (auto _ : state) {
    closed.store(0, std::memory_order_relaxed);
    if (mode == Threaded::OwnLists) {
      for (CDX9EffectDisplayList* list : lists) list->Begin(1, &f.camera, nullptr, nullptr);
    } else {
      f.list->Begin(threadCount, &f.camera, nullptr, nullptr);
    }
    opened.fetch_add(1, std::memory_order_release);
    opened.notify_all();
    WaitAsTheChannelsDo(closed, [&](uint32_t ended) { return ended == threadCount; });
  }
  // The last opening ends the threads' waits: they see the stop before they register.
  running.store(false, std::memory_order_release);
  opened.fetch_add(1, std::memory_order_release);
  opened.notify_all();
  for (std::thread& thread : threads) thread.join();
  uint32_t accepted = 0;
  for (CDX9EffectDisplayList* list : lists) accepted += list->Accepted();
  if (mode == Threaded::OneList && f.list->Accepted() != kRegistrations)
    state.SkipWithError("registrations were lost");
  if (mode == Threaded::OwnLists && accepted != kRegistrations)
    state.SkipWithError("registrations were lost");
  release();
  if (registering) ReportRegistrationCpu(state, cpu);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          (registering ? kRegistrations : 0));
}

void BM_RegisterFromSixteenThreads(benchmark::State& state) {
  ThreadedFrames(state, Threaded::OneList, kThreads);
}
BENCHMARK(BM_RegisterFromSixteenThreads)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RegisterFromTwoThreads(benchmark::State& state) {
  ThreadedFrames(state, Threaded::OneList, 2);
}
BENCHMARK(BM_RegisterFromTwoThreads)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RegisterFromSixteenThreadsOnListsOfTheirOwn(benchmark::State& state) {
  ThreadedFrames(state, Threaded::OwnLists, kThreads);
}
BENCHMARK(BM_RegisterFromSixteenThreadsOnListsOfTheirOwn)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_SixteenThreadFrameWithoutRegistrations(benchmark::State& state) {
  ThreadedFrames(state, Threaded::NoRegistrations, kThreads);
}
BENCHMARK(BM_SixteenThreadFrameWithoutRegistrations)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace effect_display_list_bench
