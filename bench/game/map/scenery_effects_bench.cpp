// The scenery effect update: the frame with 15 effects attached and a spawn pass over a view
// of 64 cells of district buildings and town blocks (about 3,000 instances), beside the same
// pass with none attached (a player that starts nothing, so the walk and the draws are the
// same and nothing is kept).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "fixtures/map/stage_fixture_data.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/scenery/scenery_instances.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/terrain/terrain_height_field.h"
#include "lib/owinsys/system/random.h"

namespace {

struct SceneryEffectsBenchWorld {
  // 8 x 8 blocks of 32 cells: a grid of 8 x 8 cells of 80 units.
  fixtures::TerrainBuilder terrain{256, 256, 32};
  CTerrainHeightField field;
  std::map<uint32_t, std::vector<uint8_t>> files = fixtures::StageFixtureEntries();
  CMapEffectManager effects;
  // Never initialised: it starts nothing.
  CMapEffectManager idle;
  CSceneryTable table;
  CRandomStream random{77};
  StageFrameState frame;
  std::vector<std::uint8_t> blockStates = std::vector<std::uint8_t>(64, 0);
  bool ready = false;

  SceneryEffectsBenchWorld() {
    if (field.Init(terrain.Desc()) != 1) return;
    RegisterStageInstances(nullptr, &field);
    effects.SetFileLoader([this](uint32_t id, std::vector<uint8_t>& data) {
      const auto it = files.find(id);
      if (it == files.end() || it->second.empty()) return false;
      data = it->second;
      return true;
    });
    // Without a device the effect shader fails; the pools and kinds are what plays.
    effects.Initialize();
    if (!effects.IsInitialized() || !CreateSceneryInstancePool()) return;
    table.Setup({nullptr, nullptr, nullptr, &effects, &random});
    // Per cell two district buildings and six town blocks.
    for (std::uint32_t row = 0; row < 8; ++row) {
      for (std::uint32_t column = 0; column < 8; ++column) {
        const float x0 = float(column) * 80.0f, z0 = float(row) * 80.0f;
        for (std::uint32_t i = 0; i < 8; ++i) {
          SceneryDesc desc;
          desc.kind = i < 2 ? std::int32_t(4 + (column + row + i) % 40) : 1;
          desc.x = x0 + 10.0f + 9.0f * float(i);
          desc.z = z0 + 10.0f + 7.0f * float(i);
          desc.param = 4;
          const std::int32_t index = table.Add(desc);
          if (index < 0) return;
          SceneryEntry* entry = table.Entry(std::uint32_t(index));
          entry->detailState = 0;
          entry->Rebuild();
        }
      }
    }
    frame.camera.eye = {320.0f, 300.0f, 320.0f, 1.0f};
    frame.camera.target = {320.0f, 0.0f, 420.0f, 1.0f};
    frame.blockStates = blockStates;
    ready = true;
  }
  ~SceneryEffectsBenchWorld() {
    table.Reset();
    DestroySceneryInstancePool();
    RegisterStageInstances(nullptr, nullptr);
  }

  // The table's player for the run, its map emptied and its view taken.
  void Use(CMapEffectManager& player) {
    table.SetEventWindowQuery([] { return true; });
    table.UpdateEffects();
    table.SetEventWindowQuery(nullptr);
    table.Setup({nullptr, nullptr, nullptr, &player, &random});
    table.UpdateVisibleCells(frame);
  }
};

SceneryEffectsBenchWorld& EffectsWorld() { return hzbench::Fixture<SceneryEffectsBenchWorld>(); }

void RunSpawnPasses(benchmark::State& state, CMapEffectManager& player, std::size_t attached) {
  SceneryEffectsBenchWorld& w = EffectsWorld();
  if (!w.ready) {
    state.SkipWithError("no scenery");
    return;
  }
  w.Use(player);
  w.table.RequestEffectPass();
  w.table.UpdateEffects();
  if (w.table.Effects().size() != attached) {
    state.SkipWithError("unexpected number of attached effects");
    return;
  }
  for (auto _ : state) {
    w.table.RequestEffectPass();
    w.table.UpdateEffects();
    benchmark::DoNotOptimize(w.table.Effects().size());
  }
  state.counters["attached"] = double(w.table.Effects().size());
}

// Expiry and spawn with the map full: buildings keep or take their places, the rest stop at
// once.
void BM_SceneryUpdateEffectsSpawnPass15Attached(benchmark::State& state) {
  RunSpawnPasses(state, EffectsWorld().effects, kSceneryEffectCapacity);
}
BENCHMARK(BM_SceneryUpdateEffectsSpawnPass15Attached)->Unit(benchmark::kMicrosecond);

// The baseline: the same pass with none attached.
void BM_SceneryUpdateEffectsSpawnPassNoneAttached(benchmark::State& state) {
  RunSpawnPasses(state, EffectsWorld().idle, 0);
}
BENCHMARK(BM_SceneryUpdateEffectsSpawnPassNoneAttached)->Unit(benchmark::kMicrosecond);

}  // namespace
