// The scenery pool's frame over the dense placement of 4,096 elements (a 64 x 64 lattice 3
// apart in the middle of the campaign terrain) with the fixture model library: Update (the
// visible cells, the detail levels with their frustum tests, in a battle the thinning and the
// tree sway) and Submit of the main and the shadow pass, with the budgets cleared first as the
// stage view does; beside a plain loop of the same frustum tests over the same elements.
// Allocations are counted with the program's operator new (widget_frame_bench.cpp).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "bench/game/ui/bench_allocation_count.h"
#include "bench/support/bench_fixture.h"
#include "engine/scene/camera.h"
#include "fixtures/map/scenery_model_data.h"
#include "fixtures/map/scenery_placement_writer.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/render/map_scenery_pool.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/scenery_draw_entry.h"
#include "game/map/stage/render_options.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/save/system_config.h"

namespace {

constexpr float kSceneryFrameBenchX0 = 1800.0f;
constexpr float kSceneryFrameBenchZ0 = 900.0f;
constexpr float kSceneryFrameBenchSpacing = 3.0f;
// Words of the campaign map's scatter mask (1,536 x 768 bits).
constexpr std::size_t kSceneryFrameBenchMaskWords = 1536 * 768 / 32;

// The renderer as the pool sees it, over the benchmark's terrain, camera and library.
class SceneryFrameBenchStage final : public IMapSceneryStage {
 public:
  const CTerrainHeightField* Terrain() const override { return terrain; }
  bool IsBattle() const override { return battle; }
  const obgl::CCamera* Camera() const override { return &camera; }
  std::span<const std::uint8_t> FogStates() const override { return fog; }
  std::span<const std::uint32_t> ScatterMask() const override { return mask; }
  CMapSceneryModelLibrary* Library() const override { return library; }
  CStageCastleModelPool* Castles() const override { return nullptr; }
  CRandomStream& Random() override { return random; }

  const CTerrainHeightField* terrain = nullptr;
  bool battle = false;
  obgl::CCamera camera;
  std::vector<std::uint8_t> fog;
  std::vector<std::uint32_t> mask;
  CMapSceneryModelLibrary* library = nullptr;
  CRandomStream random{11};
};

// Takes a node of the pool's stack as the stage's sink does, fills what a draw entry needs of
// the element and counts it; inserts nothing.
class SceneryFrameBenchSink final : public IScenerySubmitSink {
 public:
  bool Submit(CStageDrawCoordinator&, CSceneryDrawNodes& nodes, std::uint32_t slot, const Matrix44&,
              float depth, std::int32_t variant, const float* tint, bool shadow) override {
    obgl::ModelMatrix* matrices = nullptr;
    SSceneryDrawNode* node = nodes.Take(0, matrices);
    if (node == nullptr) return false;
    S_STAGE_DRAW_ENTRY& entry = node->entry;
    entry.word = slot;
    entry.depth = depth;
    entry.shaderOffset = std::int16_t(variant);
    if (tint != nullptr)
      for (int k = 0; k < 4; ++k) entry.values[k] = tint[k];
    ++(shadow ? shadowEntries : mainEntries);
    return true;
  }
  std::uint64_t mainEntries = 0;
  std::uint64_t shadowEntries = 0;
};

struct SceneryFrameBenchWorld {
  obgl::bench::RecorderDevice recorder;
  fixtures::TerrainBuilder builder = fixtures::TerrainBuilder::CampaignSize();
  CTerrainHeightField terrain;
  std::unique_ptr<CMapSceneryModelLibrary> library;
  SceneryFrameBenchStage stage;
  SceneryFrameBenchSink sink;
  CStageDrawCoordinator shadowQueue;
  std::unique_ptr<CMapSceneryPool> pool;
  bool ready = false;

  explicit SceneryFrameBenchWorld(bool battle) {
    if (terrain.Init(builder.Desc()) != 1) return;
    SceneryModelSources sources;
    sources.device = recorder.device;
    sources.allocator = &recorder.heap;
    sources.loadFile = [](std::uint32_t id, std::vector<std::uint8_t>& data) {
      static const std::map<std::uint32_t, std::vector<std::uint8_t>> files =
          fixtures::SceneryModelEntries();
      const auto found = files.find(id);
      if (found == files.end()) return false;
      data = found->second;
      return true;
    };
    library = std::make_unique<CMapSceneryModelLibrary>(sources);
    library->Load(0);
    CreateRenderOptions();
    stage.terrain = &terrain;
    stage.battle = battle;
    stage.library = library.get();
    stage.mask.assign(kSceneryFrameBenchMaskWords, 0xFFFFFFFFu);
    // Over the lattice's south edge, 90 up, looking at its middle: beyond the scatter's reach.
    const float middleX = kSceneryFrameBenchX0 + 32.0f * kSceneryFrameBenchSpacing;
    const float middleZ = kSceneryFrameBenchZ0 + 32.0f * kSceneryFrameBenchSpacing;
    stage.camera.Setup({middleX, 90.0f, kSceneryFrameBenchZ0 - 40.0f, 1.0f},
                       {middleX, 0.0f, middleZ, 1.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.8f, 1.0f,
                       5000.0f, 16.0f / 9.0f, 0.0f);
    pool = std::make_unique<CMapSceneryPool>();
    pool->Initialize(&stage);
    stage.fog.assign(std::size_t(pool->CellCountX()) * pool->CellCountZ(), 0);
    pool->SetSubmitSink(&sink);
    pool->PlaceList(WriteSceneryPlacementFile(fixtures::DenseSceneryRecords(
                        kSceneryFrameBenchX0, kSceneryFrameBenchZ0, kSceneryFrameBenchSpacing)),
                    nullptr);
    std::vector<std::int32_t> inUse;
    pool->FindByKind(inUse, kMapSceneryFree);
    ready = inUse.size() == kMapSceneryCapacity;
  }

  void Frame() {
    library->BeginFrame();
    pool->Update();
    pool->Submit(nullptr, false);
    pool->Submit(&shadowQueue, true);
  }
};

SceneryFrameBenchWorld& SceneryFrameWorld(bool battle) {
  return battle ? hzbench::Fixture<SceneryFrameBenchWorld, 1>(true)
                : hzbench::Fixture<SceneryFrameBenchWorld, 0>(false);
}

void RunSceneryUpdateSubmit(benchmark::State& state, bool battle) {
  SceneryFrameBenchWorld& w = SceneryFrameWorld(battle);
  if (!w.ready) {
    state.SkipWithError("no scenery");
    return;
  }
  // "ItemLOD" (option 18) 3 on the strategy map: near 100, far 1,000. A battle draws with
  // those distances whatever the option, and "ItemLOD" 0 has it thin 70 percent of the
  // thinnable kinds.
  CSystemConfig::GetInstance().GetOptions().Set(18, battle ? 0 : 3);
  // The first frames grow what the frame keeps.
  w.Frame();
  w.Frame();
  w.sink.mainEntries = w.sink.shadowEntries = 0;
  const std::uint64_t before = BenchAllocationCount();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    w.Frame();
    ++frames;
  }
  const std::uint64_t allocations = BenchAllocationCount() - before;
  state.counters["allocations"] = double(allocations);
  if (frames != 0) {
    state.counters["main_entries"] = double(w.sink.mainEntries / frames);
    state.counters["shadow_entries"] = double(w.sink.shadowEntries / frames);
  }
  state.counters["visible_cells"] = double(w.pool->VisibleCells().size());
}

void BM_SceneryUpdateSubmit(benchmark::State& state) { RunSceneryUpdateSubmit(state, false); }
BENCHMARK(BM_SceneryUpdateSubmit)->Unit(benchmark::kMicrosecond);

void BM_SceneryUpdateSubmitBattle(benchmark::State& state) { RunSceneryUpdateSubmit(state, true); }
BENCHMARK(BM_SceneryUpdateSubmitBattle)->Unit(benchmark::kMicrosecond);

// The baseline: the frustum test of every element under the detail pass's camera, nothing else.
void BM_SceneryFrustumTestsOnly(benchmark::State& state) {
  SceneryFrameBenchWorld& w = SceneryFrameWorld(false);
  if (!w.ready) {
    state.SkipWithError("no scenery");
    return;
  }
  obgl::CCamera camera = w.stage.camera;
  camera.SetFovY(camera.fovY + 0.0174533f);
  camera.UpdateMatrices(false, false);
  for (auto _ : state) {
    std::uint32_t inside = 0;
    for (std::uint32_t slot = 0; slot < kMapSceneryCapacity; ++slot)
      inside += w.pool->Element(slot).IsInFrustum(camera, &w.stage) ? 1u : 0u;
    benchmark::DoNotOptimize(inside);
  }
}
BENCHMARK(BM_SceneryFrustumTestsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
