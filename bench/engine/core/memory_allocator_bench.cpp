// Allocator benchmarks: alloc/free pairs of mixed sizes in the locked pool beside glibc's
// malloc/free, on one to eight threads (the one-thread run first, on a pool no other thread
// has used), and the cost of a large request in a pool fragmented into many small free
// blocks.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/safe_memory_allocator.h"

namespace obgl {
namespace {

constexpr S_ALLOCATION_TAG kTag{43, 0};
constexpr size_t kSlots = 1024;
constexpr size_t kSteps = 1 << 16;

// A fixed random program: for each step a slot and, when the slot is empty, a size
// 16..4,096; a full slot is freed. About half the steps allocate and half free.
struct Program {
  std::vector<uint16_t> slot;
  std::vector<uint16_t> size;
  explicit Program(uint32_t seed) : slot(kSteps), size(kSteps) {
    std::mt19937 rng(seed);
    for (size_t i = 0; i < kSteps; ++i) {
      slot[i] = static_cast<uint16_t>(rng() % kSlots);
      size[i] = static_cast<uint16_t>(16 + rng() % 4081);
    }
  }
};

struct SharedPool {
  static constexpr size_t kBytes = 256u << 20;
  std::unique_ptr<uint8_t[]> block{new uint8_t[kBytes]};
  CSafeMemoryAllocator pool;
  SharedPool() { pool.Initialize(block.get(), kBytes, 4, 4, 16); }
};

SharedPool& Pool() { return hzbench::Fixture<SharedPool>(); }

template <typename Alloc, typename Release>
void RunProgram(benchmark::State& state, Alloc alloc, Release release) {
  const Program program(1234 + static_cast<uint32_t>(state.thread_index()));
  std::vector<void*> slots(kSlots, nullptr);
  size_t step = 0;
  for (auto _ : state) {
    const size_t i = step++ & (kSteps - 1);
    void*& p = slots[program.slot[i]];
    if (p == nullptr) {
      p = alloc(program.size[i]);
      benchmark::DoNotOptimize(p);
    } else {
      release(p);
      p = nullptr;
    }
  }
  for (void*& p : slots) {
    if (p != nullptr) release(p);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_GlibcMallocFree(benchmark::State& state) {
  RunProgram(
      state, [](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
}

void BM_SafePoolAllocateFree(benchmark::State& state) {
  CSafeMemoryAllocator& pool = Pool().pool;
  RunProgram(
      state, [&pool](size_t n) { return pool.Allocate(n, kTag); },
      [&pool](void* p) { pool.Free(p); });
}

void BM_PlainPoolAllocateFree(benchmark::State& state) {
  static std::unique_ptr<uint8_t[]> block(new uint8_t[64u << 20]);
  CMemoryAllocator pool;
  pool.Initialize(block.get(), 64u << 20, 4, 4, 16);
  RunProgram(
      state, [&pool](size_t n) { return pool.Allocate(n, kTag); },
      [&pool](void* p) { pool.Free(p); });
}

BENCHMARK(BM_GlibcMallocFree);
BENCHMARK(BM_SafePoolAllocateFree);
BENCHMARK(BM_PlainPoolAllocateFree);
BENCHMARK(BM_GlibcMallocFree)->ThreadRange(2, 8)->UseRealTime();
BENCHMARK(BM_SafePoolAllocateFree)->ThreadRange(2, 8)->UseRealTime();

// 10^5 live blocks of 256..1,024 bytes with every other one freed leave about 50,000 free
// blocks in list 15 ahead of the large remainder: a 1 MiB request walks all of them. The pool
// is rebuilt (untimed) before every request, since the freed request would go to the head.
void BM_FragmentedLargeRequest(benchmark::State& state) {
  constexpr size_t kBytes = 192u << 20;
  std::unique_ptr<uint8_t[]> block(new uint8_t[kBytes]);
  CMemoryAllocator pool;
  int walked = 0;
  std::vector<void*> live;
  for (auto _ : state) {
    state.PauseTiming();
    pool.Initialize(block.get(), kBytes, 4, 4, 16);
    std::mt19937 rng(99);
    live.clear();
    for (int i = 0; i < 100000; ++i) live.push_back(pool.Allocate(256 + rng() % 769, kTag));
    for (size_t i = 0; i < live.size(); i += 2) pool.Free(live[i]);
    walked = pool.GetFreeListPayloads(15, nullptr, 0);
    state.ResumeTiming();
    void* p = pool.Allocate(1u << 20, kTag);
    benchmark::DoNotOptimize(p);
  }
  state.counters["list15_blocks"] = walked;
}
BENCHMARK(BM_FragmentedLargeRequest)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace obgl
