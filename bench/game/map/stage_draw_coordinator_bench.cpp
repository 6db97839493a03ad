// The stage draw queue's frame work for its large reservation: 8,192 entries of one part
// each, at random depths and keys, half opaque and half blended, collected and flushed into
// key-ordered pairs; beside a std::sort of the same 8,192 keys (key and depth bucket in one
// word), the comparison sort the queue does without.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "fixtures/gfx/device_host.h"
#include "game/map/stage/stage_draw_coordinator.h"

namespace {

constexpr uint32_t kDrawQueueBenchEntries = 8192;
constexpr uint32_t kDrawQueueBenchBuckets = 256;

class DrawQueueBenchOwner final : public IStageDrawOwner {
 public:
  uint16_t DefaultInstanceCount() const override { return 1; }
  bool IsGroupComplete(const S_STAGE_DRAW_GROUP&, const S_STAGE_DRAW_ENTRY&) override {
    return true;
  }
  void OnGroupDone(S_STAGE_DRAW_GROUP&) override {}
  const obgl::S_DRAW_INSTANCE& DrawInstance() const override { return instance_; }

 private:
  obgl::S_DRAW_INSTANCE instance_;
};

struct DrawQueueBenchFrame {
  fixtures::HeapAllocator heap;
  DrawQueueBenchOwner owner;
  obgl::S_INSTANCE_DRAW_PARAMS params;
  std::vector<S_STAGE_DRAW_PART> parts = std::vector<S_STAGE_DRAW_PART>(256);
  std::vector<S_STAGE_DRAW_MESH> meshes = std::vector<S_STAGE_DRAW_MESH>(256);
  std::vector<S_STAGE_DRAW_ENTRY> entries = std::vector<S_STAGE_DRAW_ENTRY>(kDrawQueueBenchEntries);
  std::vector<float> depths = std::vector<float>(kDrawQueueBenchEntries);
  std::vector<uint32_t> keys = std::vector<uint32_t>(kDrawQueueBenchEntries);

  DrawQueueBenchFrame() {
    std::mt19937 random(98);
    std::uniform_real_distribution<float> depth(1.0f, 400.0f);
    for (uint32_t k = 0; k < 256; ++k) {
      parts[k].key = static_cast<uint8_t>(k);
      meshes[k] = S_STAGE_DRAW_MESH{&parts[k], 1, 0};
    }
    for (uint32_t i = 0; i < kDrawQueueBenchEntries; ++i) {
      const uint32_t key = random() % 256;
      S_STAGE_DRAW_ENTRY& e = entries[i];
      e.mesh = &meshes[key];
      e.kind = (i & 1) ? StageDrawKind::kBlended : StageDrawKind::kOpaque;
      e.owner = &owner;
      e.params = &params;
      e.word = i;
      depths[i] = depth(random);
      // The same order as a word: key, then the depth's bucket within the frame's range.
      const auto bucket =
          static_cast<uint32_t>((depths[i] - 1.0f) / 399.0f * (kDrawQueueBenchBuckets - 1));
      keys[i] = key << 8 | bucket;
    }
  }
};

DrawQueueBenchFrame& DrawQueueFrame() { return hzbench::Fixture<DrawQueueBenchFrame>(); }

void BM_StageDrawQueueFlush8192(benchmark::State& state) {
  DrawQueueBenchFrame& frame = DrawQueueFrame();
  CStageDrawCoordinator queue;
  if (!queue.Reserve(&frame.heap, kDrawQueueBenchBuckets, kDrawQueueBenchEntries,
                     kDrawQueueBenchEntries)) {
    state.SkipWithError("no storage");
    return;
  }
  for (auto _ : state) {
    queue.Begin(nullptr);
    for (uint32_t i = 0; i < kDrawQueueBenchEntries; ++i) {
      S_STAGE_DRAW_ENTRY& e = frame.entries[i];
      e.depth = frame.depths[i];  // the flush rewrites it
      queue.Insert(&e);
    }
    queue.Flush(nullptr, false, false, false);
    benchmark::DoNotOptimize(queue.Pairs()[0].record);
    benchmark::ClobberMemory();
  }
  if (queue.OpaqueTotal() + queue.BlendedTotal() != kDrawQueueBenchEntries)
    state.SkipWithError("lost parts");
}
BENCHMARK(BM_StageDrawQueueFlush8192)->Unit(benchmark::kMicrosecond);

void BM_StdSortOf8192Keys(benchmark::State& state) {
  DrawQueueBenchFrame& frame = DrawQueueFrame();
  std::vector<uint32_t> keys(kDrawQueueBenchEntries);
  for (auto _ : state) {
    std::copy(frame.keys.begin(), frame.keys.end(), keys.begin());
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StdSortOf8192Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
