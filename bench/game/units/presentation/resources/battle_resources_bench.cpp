// A full frame of soldier sprites on one sprite entry: reserve, prepare, push 6,144 records
// and flush them into the instance stream, beside a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "fixtures/battle/battle_resource_files.h"
#include "fixtures/gfx/device_host.h"
#include "game/units/presentation/motion_key_tables.h"
#include "game/units/presentation/resources/battle_resources.h"

namespace {

// Times how one frame of soldier sprites passes through CBattleResources and compares that with a
// single memcpy of the same amount of record data. The resources load their files from an
// in-memory map, and pools and drawables are built once before timing, so only the per-frame
// sequence of begin, reserve, prepare, push and flush is measured. Both benchmarks count
// kBenchSprites items per iteration, so their item rates can be compared directly.
constexpr std::uint32_t kBenchSprites = 6144;

class BattleBenchFiles final : public IResourceFileSource {
 public:
  // The returned pointer refers to the vector inside files_, so it stays valid while this object
  // lives and the map is unchanged. An unknown id returns false and leaves both outputs untouched.
  bool Load(std::uint32_t fileId, const std::uint8_t** data, std::uint32_t* size) override {
    const auto it = files_.find(fileId);
    if (it == files_.end()) return false;
    *data = it->second.data();
    *size = static_cast<std::uint32_t>(it->second.size());
    return true;
  }

 private:
  std::map<std::uint32_t, std::vector<std::uint8_t>> files_ = fixtures::BattleResourceFiles();
};

void BM_PushAndFlushSoldierSprites(benchmark::State& state) {
  fixtures::RecordingDeviceHost host;
  if (!host.Device()) {
    state.SkipWithError("no recording device");
    return;
  }
  BattleBenchFiles files;
  const std::vector<std::uint8_t> tableBytes = fixtures::BattleSpriteAnimTableBytes();
  CMotionKeyTable table;
  table.Build(tableBytes.data(), static_cast<std::uint32_t>(tableBytes.size()), &host.Heap());
  auto resources = std::make_unique<CBattleResources>();
  resources->SetFileSource(&files);
  resources->SetAnimationTable(&table);
  // The stages run in this order, and the first failure stops the later ones.
  if (!resources->Load(&host.Heap()) || !resources->CreatePools(&host.Heap(), kBattleMaskField) ||
      !resources->BuildDrawables(&host.Heap(), kBattleMaskField)) {
    state.SkipWithError("resources not built");
    return;
  }
  for (auto _ : state) {
    resources->BeginFrame();
    resources->ReserveSprite(0, kBenchSprites);
    resources->PrepareAll();
    for (std::uint32_t i = 0; i < kBenchSprites; ++i) {
      // Lays the sprites out on a grid 96 wide and 64 deep; sprite 100 lands at x 4, z 1.
      const float x = static_cast<float>(i % 96), z = static_cast<float>(i / 96);
      resources->PushSprite(0, x, 0.0f, z, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    resources->FlushInstances();
    benchmark::DoNotOptimize(resources->Sprite(0).InstanceCount());
  }
  state.SetItemsProcessed(state.iterations() * kBenchSprites);
  // The resources were given a pointer to the table, so they go before it is released, and both go
  // before the host whose heap they were built with.
  resources.reset();
  table.Release();
}
BENCHMARK(BM_PushAndFlushSoldierSprites)->Unit(benchmark::kMicrosecond);

// The baseline: the frame's instance bytes copied once.
void BM_CopySoldierSpriteBytes(benchmark::State& state) {
  const std::size_t bytes = std::size_t{kBenchSprites} * kBattleSpriteRecordBytes;
  // Filling both vectors here touches their memory before timing starts.
  std::vector<std::uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBenchSprites);
}
BENCHMARK(BM_CopySoldierSpriteBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
