// The march-route overlay's frame with every route shown: 100 units of the player's main corps
// cached on a route of 1,016 elements each, drawn through the route renderer onto its trail
// layer over a recording device (the lists fill up and refuse the rest, as in the game),
// beside the trail layer's build of the same legs alone; and one DrawRouteLine of 1,016
// elements into a renderer that only counts. The steady passes must not allocate.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/game/ui/bench_allocation_count.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/route_overlay_doubles.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/world/map/route_overlay_world.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/map/route/map_route_renderer.h"
#include "game/map/route/route_cache.h"
#include "game/map/route/route_line.h"
#include "game/map/route/route_overlay.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/world/map/map_graph.h"

namespace route_overlay_bench {

constexpr std::int32_t kBenchRoutes = kRouteCacheEntries;

// The road map with its 100 long-route units, a visible hilly stage and the renderer.
struct RouteBenchWorld {
  RouteBenchWorld() : savedSquare(GetParam(ParamId::szSQUARE)) {
    SetParam(ParamId::szSQUARE, fixtures::RouteOverlayWorld::kSquare);
    roads = std::make_unique<fixtures::RouteOverlayWorld>(world);
    for (std::int32_t i = 0; i < kBenchRoutes; ++i) roads->AddLongRouteUnit(0);
    terrain.Hills(20, 80);
    stage = std::make_unique<CStageRender>();
    stage->MainTerrain().Init(terrain.Desc());
    stage->SetTerrainArrays(
        StageMapSet::kStrategy,
        {1536, 768, terrain.Vertices().data(), terrain.Cells().data(), terrain.WaterMap().data()});
    stage->SelectMap(0);
    for (std::uint32_t cell = 0; cell < 1536u * 768u; ++cell) stage->SetCellMark(cell, true);
    renderer.Attach(host.Device(), stage.get(), nullptr, nullptr);
    ready = host.Device() != nullptr && renderer.Layer().CreateDeviceObjects() == 0 &&
            renderer.Layer().RestoreDeviceObjects() == 0;
    CRouteCache::Create();
    CRouteOverlay::Create();
    view.commandState = 1;
    CRouteOverlay::Instance()->SetScreen(&view, &renderer);
  }
  ~RouteBenchWorld() {
    CRouteOverlay::Destroy();
    CRouteCache::Destroy();
    SetParam(ParamId::szSQUARE, savedSquare);
  }

  std::int32_t savedSquare;
  fixtures::TestWorld world;
  std::unique_ptr<fixtures::RouteOverlayWorld> roads;
  fixtures::RecordingDeviceHost host;
  // The stage reads the terrain's arrays while it lives.
  fixtures::TerrainBuilder terrain{1536, 768, 32};
  std::unique_ptr<CStageRender> stage;
  CMapRouteRenderer renderer;
  fixtures::ScriptedRouteHost view;
  bool ready = false;
};

void BM_RouteOverlayFrame100x1016(benchmark::State& state) {
  // Each run builds its own world: a device kept past the run would outlive the others.
  RouteBenchWorld bench;
  if (!bench.ready) {
    state.SkipWithError("no device");
    return;
  }
  CRouteOverlay& overlay = *CRouteOverlay::Instance();
  overlay.Draw();  // the cache's fill
  const std::uint64_t before = BenchAllocationCount();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    overlay.Draw();
    benchmark::DoNotOptimize(bench.renderer.Layer().TrailCount());
    ++frames;
  }
  const std::uint64_t allocations = BenchAllocationCount() - before;
  state.counters["cached"] = double(CRouteCache::Instance()->UsedCount());
  state.counters["legs"] =
      double(bench.renderer.Layer().ItemCount(TrailLayer::kColour, TrailList::kLeg));
  state.counters["skipped legs"] = double(bench.renderer.SkippedLegCount());
  state.counters["allocations/frame"] = frames != 0 ? double(allocations) / double(frames) : 0.0;
  if (allocations != 0) state.SkipWithError("the frame allocated");
}
BENCHMARK(BM_RouteOverlayFrame100x1016)->Unit(benchmark::kMicrosecond);

// The baseline: the trail layer given the same 100 routes' legs directly, both layers.
void BM_TrailLayerLegsOf100x1016(benchmark::State& state) {
  RouteBenchWorld bench;
  if (!bench.ready) {
    state.SkipWithError("no device");
    return;
  }
  CRouteOverlay::Instance()->Draw();
  const RouteCacheEntry* entry =
      CRouteCache::Instance()->Find(CRouteOverlay::Instance()->CachedUnits().front());
  if (entry == nullptr) {
    state.SkipWithError("no cached route");
    return;
  }
  CMarchTrailLayer& layer = bench.renderer.Layer();
  for (auto _ : state) {
    layer.Begin();
    for (std::int32_t r = 0; r < kBenchRoutes; ++r) {
      layer.BeginTrail();
      for (TrailLayer pass : {TrailLayer::kOutline, TrailLayer::kColour}) {
        TrailStyle style;
        style.layer = pass;
        for (std::int32_t k = 1; k < entry->nodeCount; ++k)
          layer.AddLeg(entry->nodes[k - 1]->mapPoint, entry->nodes[k]->mapPoint, nullptr, nullptr,
                       style);
      }
      layer.EndTrail();
    }
    layer.End();
    benchmark::DoNotOptimize(layer.TrailCount());
  }
}
BENCHMARK(BM_TrailLayerLegsOf100x1016)->Unit(benchmark::kMicrosecond);

// A renderer that counts the calls and keeps nothing.
class CountingRouteRenderer final : public IRouteLineRenderer {
 public:
  void BeginRoute() override { ++calls; }
  void EndRoute() override { ++calls; }
  void DrawSegment(const RouteSegment& segment) override { calls += segment.index >= 0 ? 1 : 0; }
  void DrawStopMarker(const CMapGraphElement*, const CKyoten*, std::int32_t, std::int32_t,
                      float) override {
    ++calls;
  }
  void DrawArrow(const CMapGraphElement*, const CMapGraphElement*, std::int32_t, std::int32_t,
                 std::int32_t, std::int32_t) override {
    ++calls;
  }
  std::uint64_t calls = 0;
};

void BM_DrawRouteLine1016(benchmark::State& state) {
  RouteBenchWorld bench;
  CRouteOverlay::Instance()->Draw();
  const RouteCacheEntry* entry =
      CRouteCache::Instance()->Find(CRouteOverlay::Instance()->CachedUnits().front());
  if (entry == nullptr || entry->nodeCount != fixtures::RouteOverlayWorld::kLongRouteElements) {
    state.SkipWithError("no route of 1,016 elements");
    return;
  }
  CountingRouteRenderer renderer;
  const std::uint64_t before = BenchAllocationCount();
  std::uint64_t lines = 0;
  for (auto _ : state) {
    DrawRouteLine(renderer, entry->Nodes(), entry->Stops(), 0, 1);
    benchmark::DoNotOptimize(renderer.calls);
    ++lines;
  }
  const std::uint64_t allocations = BenchAllocationCount() - before;
  state.counters["calls/line"] = lines != 0 ? double(renderer.calls) / double(lines) : 0.0;
  state.counters["allocations/line"] = lines != 0 ? double(allocations) / double(lines) : 0.0;
  if (allocations != 0) state.SkipWithError("the line allocated");
}
BENCHMARK(BM_DrawRouteLine1016)->Unit(benchmark::kMicrosecond);

}  // namespace route_overlay_bench
