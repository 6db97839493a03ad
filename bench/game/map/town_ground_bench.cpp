// The town ground's per-frame work beside plain baselines: the flush of 1,000 pending codes
// beside writing them into an array, the tiles of a full patch (576 quads of 16 texels), and
// the choice of detail towns among 380 castles beside a partial sort of their distances.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/world/test_world.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/town_ground.h"
#include "game/map/render/town_ground_patches.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/town_layout.h"

namespace {

// Times the town ground's flush, tile building and detail choice, with plain baselines for the
// flush and the choice. TownGroundBenchStage wires the terrain, patches, castles and a single base
// together, and input is prepared outside the timed work. BenchCell and PlaceBenchCastles derive
// that input from an index alone, so both sides of a pair get equal data.
constexpr std::int32_t kBenchPendingCodes = 1000;

// A 256 x 256-cell terrain, the patches on the recording device, a world for the layouts.
struct TownGroundBenchStage {
  // The order follows the dependencies: patches.Init takes the initialised field and the filled
  // resources, and Bind comes last because its links point at both. The baseOfNode lambda holds
  // this, so a stage must stay at its address.
  TownGroundBenchStage() {
    field.Init(terrain.Desc());
    scratch.resize(kStageScratchBytes);
    resources.device = host.Device();
    resources.scratch = scratch;
    patches.Init(field, resources, 4);
    TownGroundLinks links;
    links.castles = castles.get();
    links.patches = &patches;
    links.terrain = &field;
    links.baseOfNode = [this](std::uint32_t) { return &base; };
    links.recalcTerrainCell = [](std::int32_t, std::int32_t) {};
    ground.Bind(links);
  }
  // Undoes the constructor backwards while the members still exist: detail towns before patches,
  // patches before the terrain they were initialised with.
  ~TownGroundBenchStage() {
    ground.ClearDetailTowns();
    patches.Teardown();
    field.Release();
  }

  fixtures::RecordingDeviceHost host;
  fixtures::TestWorld world;
  fixtures::TerrainBuilder terrain{256, 256, 32};
  CTerrainHeightField field;
  std::vector<std::byte> scratch;
  StageLayerResources resources;
  CTownGroundPatches patches;
  std::unique_ptr<CStageCastleModelPool> castles = std::make_unique<CStageCastleModelPool>();
  CKyoten base;
  CTownGround ground;
};

// Terrain cell k of a spread of 1,000 over the grid.
std::array<std::int32_t, 2> BenchCell(std::int32_t k) { return {(k * 37) % 256, (k * 91) % 256}; }

void BM_FlushPendingGround(benchmark::State& state) {
  TownGroundBenchStage stage;
  stage.base.SetCellCount(0, 1);
  for (auto _ : state) {
    // Marking stays off the clock and is repeated per iteration, so that each flush follows a
    // fresh round of marks.
    state.PauseTiming();
    for (std::int32_t k = 0; k < kBenchPendingCodes; ++k) {
      const auto [i, j] = BenchCell(k);
      // The one base cell is moved before each mark. For k = 3, BenchCell gives (111, 17), so the
      // position is (3552, 544) and the code 4.
      stage.base.SetCellPosition(0, {i * 32, j * 32}, 0, 0);
      stage.ground.MarkTerrainGround(-1, 0, 1 + k % 8);
    }
    state.ResumeTiming();
    stage.ground.FlushPendingGround();
  }
}
BENCHMARK(BM_FlushPendingGround);

void BM_WritePendingCodesIntoAnArray(benchmark::State& state) {
  std::vector<std::uint8_t> codes(256 * 256);
  for (auto _ : state) {
    for (std::int32_t k = 0; k < kBenchPendingCodes; ++k) {
      const auto [i, j] = BenchCell(k);
      codes[std::size_t(j + i * 256)] = std::uint8_t(1 + k % 8);
    }
    benchmark::DoNotOptimize(codes.data());
  }
}
BENCHMARK(BM_WritePendingCodesIntoAnArray);

void BM_BuildTilesOfAFullPatch(benchmark::State& state) {
  TownGroundBenchStage stage;
  const std::int32_t slot = stage.patches.AllocPatch({8, 8, 24, 24, 4, 0});
  TownPatchSlot& s = *stage.patches.Slot(slot);
  // Bands of codes 1..6 with their borders, a cell id a texel.
  for (std::int32_t t = 0; t < s.TexelColumns() * s.TexelRows(); ++t) {
    s.ids[std::size_t(t)] = std::uint16_t(t);
    // The code steps every 7 texels of t and every 5 columns. In a patch wider than 40 texels, t =
    // 40 gives 5 + 8 = 13, and 13 % 6 + 1 = 2.
    s.values[std::size_t(t)] = std::uint8_t(1 + (t / 7 + t % s.TexelColumns() / 5) % 6);
  }
  for (auto _ : state) {
    stage.patches.BuildTiles(slot);
    benchmark::DoNotOptimize(s.base.indexCount);
  }
}
BENCHMARK(BM_BuildTilesOfAFullPatch);

// 380 castles around the focus, every node with a small town.
void PlaceBenchCastles(TownGroundBenchStage& stage) {
  for (std::int32_t k = 0; k < kCastlePoolCapacity; ++k) {
    CStageCastleModel& castle = stage.castles->GetElement(k);
    castle.SetAlive(true);
    castle.SetBaseNodeId(std::uint16_t(k));
    Matrix44 m;
    MatrixTranslation(&m, Vector4{float((k * 53) % 400), 0.0f, float((k * 29) % 400), 1.0f});
    castle.SetPartMatrix(m, 0);
    // The same k keys the layout and the castle's base node, which ties them together. Castle 160
    // gets bounds from (160, 10) to (164, 14).
    GetTownLayouts()->Obtain(std::uint32_t(k)).cellBounds = {k % 200, k % 150, k % 200 + 4,
                                                             k % 150 + 4};
  }
}

void BM_SelectDetailTowns(benchmark::State& state) {
  TownGroundBenchStage stage;
  PlaceBenchCastles(stage);
  const Vector4 focus{200.0f, 0.0f, 200.0f, 1.0f};
  // A first selection before the loop keeps its set-up out of the timing; the loop then chooses
  // again with focus and castles unchanged.
  stage.ground.SelectDetailTowns(focus, false);
  for (auto _ : state) {
    stage.ground.SelectDetailTowns(focus, false);
    benchmark::DoNotOptimize(stage.ground.DetailSlots().size());
  }
}
BENCHMARK(BM_SelectDetailTowns);

void BM_PartialSortOfCastleDistances(benchmark::State& state) {
  TownGroundBenchStage stage;
  PlaceBenchCastles(stage);
  std::vector<float> distances(kCastlePoolCapacity);
  for (auto _ : state) {
    for (std::int32_t k = 0; k < kCastlePoolCapacity; ++k) {
      const Vector4 p = stage.castles->GetElement(k).GetPosition();
      // Squared distances give the same order without a root. Castle 10 stands at (130, 290): 70 *
      // 70 + 90 * 90 = 13000.
      distances[std::size_t(k)] = (200.0f - p.x) * (200.0f - p.x) + (200.0f - p.z) * (200.0f - p.z);
    }
    // Sorts just the six smallest to the front and may reorder the rest, so distances is refilled
    // each iteration.
    std::partial_sort(distances.begin(), distances.begin() + 6, distances.end());
    benchmark::DoNotOptimize(distances.data());
  }
}
BENCHMARK(BM_PartialSortOfCastleDistances);

}  // namespace
