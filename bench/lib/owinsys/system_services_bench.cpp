// Hot paths of the system services: the game heap against glibc (1 to 8 threads), the
// scratch ring, the random generator, and process-log lines from four threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "lib/owinsys/system/game_heap.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/system/random.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

// A heap of the program's size for each pair, so that the pair's one-thread run sees a heap
// no other thread has used, as a program of one thread would.
template <size_t kFirst, size_t kLast>
GameHeap& BenchHeap() {
  return hzbench::Fixture<GameHeap>();
}

// One allocation and its release, the size cycling through 16..512 bytes (the sizes a
// thread's small cache keeps) or 1..8 KiB (through the lock on one thread, from the
// threads' caches once several threads share the heap).
template <size_t kFirst, size_t kLast>
void GameHeapPairOf(benchmark::State& state) {
  GameHeap& heap = BenchHeap<kFirst, kLast>();
  size_t size = kFirst;
  for (auto _ : state) {
    void* p = heap.Allocate(uint32_t(size), 0);
    benchmark::DoNotOptimize(p);
    heap.Free(p);
    size = size >= kLast ? kFirst : size + kFirst;
  }
}

template <size_t kFirst, size_t kLast>
void GlibcPairOf(benchmark::State& state) {
  size_t size = kFirst;
  for (auto _ : state) {
    void* p = std::malloc(size);
    benchmark::DoNotOptimize(p);
    std::free(p);
    size = size >= kLast ? kFirst : size + kFirst;
  }
}

void GameHeapPair(benchmark::State& state) { GameHeapPairOf<16, 512>(state); }
void GlibcPair(benchmark::State& state) { GlibcPairOf<16, 512>(state); }
void GameHeapLargePair(benchmark::State& state) { GameHeapPairOf<1024, 8192>(state); }
void GlibcLargePair(benchmark::State& state) { GlibcPairOf<1024, 8192>(state); }

BENCHMARK(GameHeapPair)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(GlibcPair)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(GameHeapLargePair)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(GlibcLargePair)->ThreadRange(1, 8)->UseRealTime();

void ScratchRingGetNext(benchmark::State& state) {
  TextBufferRing& ring = TextBufferRing::Instance();
  for (auto _ : state) benchmark::DoNotOptimize(ring.GetNext());
}
BENCHMARK(ScratchRingGetNext);

void RandomNextBench(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RandomNext());
}
BENCHMARK(RandomNextBench);

// Four threads write 50,000 lines each; every Printf is timed on its own. Counters: the
// median and the 99th percentile of one write in nanoseconds.
void ProcessLogLines(benchmark::State& state) {
  constexpr int kThreads = 4;
  constexpr int kLines = 50000;
  std::vector<double> latencies;
  for (auto _ : state) {
    CProcessLog log;  // no file: batches are dropped at each flush
    std::vector<std::vector<double>> perThread(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&log, &perThread, t] {
        auto& out = perThread[size_t(t)];
        out.reserve(kLines);
        for (int i = 0; i < kLines; ++i) {
          auto start = std::chrono::steady_clock::now();
          log.Printf("thread %d line %d: something happened\n", t, i);
          auto end = std::chrono::steady_clock::now();
          out.push_back(std::chrono::duration<double, std::nano>(end - start).count());
        }
      });
    }
    for (auto& th : threads) th.join();
    for (auto& v : perThread) latencies.insert(latencies.end(), v.begin(), v.end());
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_ns"] = latencies[latencies.size() / 2];
  state.counters["p99_ns"] = latencies[latencies.size() * 99 / 100];
  state.SetItemsProcessed(int64_t(latencies.size()));
}
BENCHMARK(ProcessLogLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
