// Map object picking over full model pools (380 castles, 512 facilities spread over the whole
// strategy map): PickModelAtPoint at the opening camera's screen centre, on a castle and on
// open ground, beside the ray tested against every model's box; and FindNearestRoad on a
// random network of 2,250 roads beside a plain scan of every road's path points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "engine/model/model_data.h"
#include "engine/scene/camera.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/owinsys/malloc_allocator.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/part_model_pool.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/map_picking.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_conversions.h"
#include "game/world/map/map_graph.h"
#include "game/world/record_table.h"

namespace {

// Land at byte 40 over the whole map, every pool full: castles of kind 0 every 38 x 19 map
// cells, facilities every 24 x 24 cells beside them, each a 2 x 2 x 2 box, all seen.
struct PickingBenchStage {
  fixtures::TerrainBuilder terrain = fixtures::TerrainBuilder(1536, 768, 32);
  CStageRender stage;
  CMapSceneryModelLibrary emptyTable;
  fixtures::MallocAllocator heap;
  obgl::CModelData* box = nullptr;

  PickingBenchStage() {
    for (std::uint32_t x = 0; x <= 1536; ++x)
      for (std::uint32_t z = 0; z <= 768; ++z) terrain.Vertex(x, z).height = 40;
    stage.MainTerrain().Init(terrain.Desc());
    stage.SetTerrainArrays(
        StageMapSet::kStrategy,
        {1536, 768, terrain.Vertices().data(), terrain.Cells().data(), terrain.WaterMap().data()});
    stage.SelectMap(0);
    stage.SetModelTable(&emptyTable);
    stage.InitPlacement();
    box = obgl::CModelData::CreateEmpty(&heap);
    const float lo[3] = {-1.0f, 0.0f, -1.0f}, hi[3] = {1.0f, 2.0f, 1.0f};
    box->SetBounds(lo, hi);
    for (std::uint32_t id = 0; id <= std::uint32_t(kLastCastleModelId); ++id)
      CPartModelPool::Instance().SetModel(id, box);
    const auto site = [](std::int32_t cell) { return cell * 64 + 32; };
    for (std::int32_t i = 0; i < kCastlePoolCapacity; ++i)
      stage.PlaceBaseModel(0, site(10 + (i % 20) * 38), site(5 + (i / 20) * 20), 0, 0, 0, 5, 1);
    for (std::int32_t i = 0; i < kFacilityPoolCapacity; ++i)
      stage.PlaceFacility(3, site(22 + (i % 32) * 24), site(12 + (i / 32) * 24), 0, 0, 240, 2, 0);
    for (std::int32_t i = 0; i < kCastlePoolCapacity; ++i)
      stage.CastleModels().Element(i).SetVisible(true);
    for (std::int32_t i = 0; i < kFacilityPoolCapacity; ++i)
      stage.FacilityModels().Element(i).SetVisible(true);
  }
  ~PickingBenchStage() {
    for (std::uint32_t id = 0; id <= std::uint32_t(kLastCastleModelId); ++id)
      CPartModelPool::Instance().SetModel(id, nullptr);
    UnloadPartModelPool();
    box->Release();
  }
};

PickingBenchStage& PickingStage() { return hzbench::Fixture<PickingBenchStage>(); }

// The opening camera (distance 362, yaw -35 degrees, pitch 0.36128318) over a target.
obgl::CCamera PickingCamera(const Vector4& target) {
  const float yaw = -0.6108652949f;
  const float pitch = 0.36128318f;
  const float distance = 362.0f;
  const Vector4 eye{target.x + std::cos(pitch) * distance * std::sin(yaw),
                    target.y + std::sin(pitch) * distance,
                    target.z + std::cos(pitch) * distance * std::cos(yaw), 1.0f};
  obgl::CCamera camera;
  camera.Setup(eye, target, {0, 1, 0, 0}, 0.0f, 0.6108653f, 1.0f, 3500.0f, 16.0f / 9.0f, 0.0f);
  return camera;
}

constexpr obgl::S_DX9_GD_VIEWPORT kPickingViewport{1280, 720, 0, 0, 0.0f, 1.0f};

// A castle in the middle of the map, or the open ground between models.
Vector4 PickingTarget(bool onCastle) {
  const Vector4 castle = PickingStage().stage.CastleModels().Element(210).GetPosition();
  return onCastle ? Vector4{castle.x, castle.y + 1.0f, castle.z, 1.0f}
                  : Vector4{castle.x + 40.0f, castle.y, castle.z + 30.0f, 1.0f};
}

void BM_PickModelAtPoint(benchmark::State& state) {
  CStageRender& stage = PickingStage().stage;
  const obgl::CCamera camera = PickingCamera(PickingTarget(state.range(0) != 0));
  const MapScreenView view = MakeMapScreenView(camera, kPickingViewport);
  for (auto _ : state) benchmark::DoNotOptimize(PickModelAtPoint(stage, view, 640, 360));
  state.SetLabel(PickModelAtPoint(stage, view, 640, 360) ? "hit" : "miss");
}
BENCHMARK(BM_PickModelAtPoint)->Arg(1)->Arg(0)->ArgName("onCastle");

// The baseline: the same ray through every model's box.
void BM_PickEveryModelBox(benchmark::State& state) {
  CStageRender& stage = PickingStage().stage;
  const obgl::CCamera camera = PickingCamera(PickingTarget(state.range(0) != 0));
  StageRay ray;
  ScreenPointToRay(camera, 640.0f, 360.0f, 1280.0f, 720.0f, &ray.origin, &ray.direction);
  for (auto _ : state) benchmark::DoNotOptimize(PickModelOnRayEveryModel(stage, ray));
  state.SetLabel(PickModelOnRayEveryModel(stage, ray) ? "hit" : "miss");
}
BENCHMARK(BM_PickEveryModelBox)->Arg(1)->Arg(0)->ArgName("onCastle");

// ---- Roads

// The full-size world with a random network of 1,500 nodes and 2,250 roads, each road's own
// point in the middle of its path; query points beside the roads' bends and anywhere.
class RoadPickingBenchWorld {
 public:
  RoadPickingBenchWorld() {
    CWorld& w = world_.World();
    fixtures::LayRandomRoadMap(w, 1500, 3000, 2250, 4);
    for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kaidou); ++id) {
      CKaidou* road = w.GetKaidou(id);
      const std::vector<MapPoint> path = RoadPathPoints(CMapGraph::GetInstance(), *road);
      if (!path.empty()) road->SetPoint(path[path.size() / 2]);
    }
    std::mt19937 random(126);
    std::uniform_int_distribution<std::int32_t> x(0, 768 * 1024 - 1), y(0, 384 * 1024 - 1);
    const CMapGraph& graph = CMapGraph::GetInstance();
    std::uniform_int_distribution<std::uint32_t> link(0, graph.LinkCount() - 1);
    for (int i = 0; i < 64; ++i) {
      // Half beside a road's bend, half anywhere.
      const MapPoint bend = graph.LinkVertices().Get(link(random))->mapPoint;
      const MapPoint p =
          i % 2 == 0 ? MapPoint{bend.x + 120, bend.y - 90} : MapPoint{x(random), y(random)};
      queries_.push_back({float(p.x) * 5.0f / 1024.0f, 0.0f, float(p.y) * 5.0f / 1024.0f, 1.0f});
    }
  }
  CWorld& World() { return world_.World(); }
  const std::vector<Vector4>& Queries() const { return queries_; }

 private:
  fixtures::TestWorld world_;
  std::vector<Vector4> queries_;
};

RoadPickingBenchWorld& RoadBenchWorld() { return hzbench::Fixture<RoadPickingBenchWorld>(); }

void BM_FindNearestRoad(benchmark::State& state) {
  RoadPickingBenchWorld& bench = RoadBenchWorld();
  CMapGraph& graph = CMapGraph::GetInstance();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindNearestRoad(bench.World(), graph, bench.Queries()[i]));
    i = (i + 1) % bench.Queries().size();
  }
}
BENCHMARK(BM_FindNearestRoad);

// The baseline: away from the nodes, every path point of every road.
CKaidou* NearestRoadByScan(const CWorld& world, CMapGraph& graph, const Vector4& position) {
  MapPoint point;
  WorldToPoint(&position, &point);
  if (graph.FindNearestWithinRadius(point, kRoadNodeExclusion) != nullptr) return nullptr;
  std::int64_t best = kRoadPickReach * kRoadPickReach;
  CKaidou* result = nullptr;
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kaidou); ++id) {
    CKaidou* road = world.GetKaidou(id);
    if (road == nullptr || !road->IsValid()) continue;
    std::vector<MapPoint> points = RoadPathPoints(graph, *road);
    points.push_back(road->GetPoint());
    for (const MapPoint& p : points) {
      const std::int64_t dx = std::int64_t{p.x} - point.x, dy = std::int64_t{p.y} - point.y;
      if (dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        result = road;
      }
    }
  }
  return result;
}

void BM_NearestRoadByScan(benchmark::State& state) {
  RoadPickingBenchWorld& bench = RoadBenchWorld();
  CMapGraph& graph = CMapGraph::GetInstance();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NearestRoadByScan(bench.World(), graph, bench.Queries()[i]));
    i = (i + 1) % bench.Queries().size();
  }
}
BENCHMARK(BM_NearestRoadByScan);

}  // namespace
