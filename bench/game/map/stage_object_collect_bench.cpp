// CollectVisible over full pools (512 facilities, 380 castles and 2,048 markers spread over a
// map region of 1,000 x 1,000 world units) seen by a map camera at zoom level 3: a frame's
// reset, the release of the last frame's list and every element culled, level-selected and
// listed; beside a plain loop of the same frustum tests over the same matrices and boxes.
// Without a model library the parts bind no models, so the figure is the pools' own work.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/scene/camera.h"
#include "game/map/stage/stage_castle_model.h"
#include "game/map/stage/stage_facility_model.h"
#include "game/map/stage/stage_marker_model.h"
#include "game/map/view/map_camera.h"

namespace {

// Map units of the region's corner and its side (1,000 world units).
constexpr std::int32_t kCollectRegionStart = 12800;
constexpr std::int32_t kCollectRegionUnits = 12800;

struct CollectScene {
  CStageFacilityModelPool facilities;
  CStageCastleModelPool castles;
  CStageMarkerModelPool markers;
  obgl::CCamera camera;

  CollectScene() {
    Fill(facilities, 23);
    Fill(castles, 9);
    Fill(markers, 46);
    // Zoom level 3 of the map row, looking down at 50 degrees onto the region's centre.
    const float distance = GetZoomTableEntry(1 + 3);
    const float centre = float(kCollectRegionStart + kCollectRegionUnits / 2) * 5.0f / 64.0f;
    const float pitch = 0.8726646f;
    camera.Setup({centre, distance * std::sin(pitch), centre - distance * std::cos(pitch), 1},
                 {centre, 0, centre, 1}, {0, 1, 0, 0}, 0.0f, 0.6108653f, 1.0f, 3500.0f,
                 16.0f / 9.0f, 0.0f);
    for (CStageObjectPool* pool :
         {static_cast<CStageObjectPool*>(&facilities), static_cast<CStageObjectPool*>(&markers)}) {
      pool->SetBinding({nullptr, false, false});
      pool->SetLodDistances(LodDistancesForOption(2));
    }
  }

  // Every slot placed on a square grid over the region with a 4 x 4 x 4 box.
  template <class Pool>
  static void Fill(Pool& pool, std::int32_t step) {
    const std::int32_t side = std::int32_t(std::ceil(std::sqrt(double(pool.Capacity()))));
    for (std::int32_t i = 0; i < pool.Capacity(); ++i) {
      const std::int32_t x = kCollectRegionStart + (i % side) * kCollectRegionUnits / side;
      const std::int32_t z = kCollectRegionStart + (i / side) * kCollectRegionUnits / side;
      pool.Element(pool.AllocateSlot()).Place(nullptr, i % step, x, z, i);
      pool.Element(i).SetLocalBox({-2, 0, -2, 1}, {2, 4, 2, 1});
    }
  }

  std::array<CStageObjectPool*, 3> Pools() { return {&facilities, &castles, &markers}; }

  template <class Pool>
  void Collect(Pool& pool) {
    for (std::int32_t i = 0; i < pool.Capacity(); ++i) pool.CollectVisible(i, 0, camera);
  }
};

CollectScene& TheCollectScene() {
  static auto* scene = new CollectScene;
  return *scene;
}

void BM_CollectVisibleFullPools(benchmark::State& state) {
  CollectScene& scene = TheCollectScene();
  std::size_t listed = 0;
  for (auto _ : state) {
    for (CStageObjectPool* pool : scene.Pools()) pool->ResetFrame(2);
    scene.facilities.ReleaseFrame();
    scene.castles.BeginFrame();
    scene.markers.BeginFrame();
    scene.Collect(scene.facilities);
    scene.Collect(scene.castles);
    scene.Collect(scene.markers);
    listed = CStageObjectFrame::Get().Visible().size();
    benchmark::DoNotOptimize(CStageObjectFrame::Get().Visible().data());
    scene.facilities.EndFrame();
  }
  state.counters["listed"] = double(listed);
  state.SetItemsProcessed(int64_t(state.iterations()) *
                          (kFacilityPoolCapacity + kCastlePoolCapacity + kMarkerPoolCapacity));
}
BENCHMARK(BM_CollectVisibleFullPools)->Unit(benchmark::kMicrosecond);

// The baseline: the frustum test of every element's box under its matrix, nothing else.
void BM_CollectVisibleFrustumTestsOnly(benchmark::State& state) {
  CollectScene& scene = TheCollectScene();
  std::vector<const CStageObject*> objects;
  for (std::int32_t i = 0; i < kFacilityPoolCapacity; ++i)
    objects.push_back(&scene.facilities.Element(i));
  for (std::int32_t i = 0; i < kCastlePoolCapacity; ++i)
    objects.push_back(&scene.castles.Element(i));
  for (std::int32_t i = 0; i < kMarkerPoolCapacity; ++i)
    objects.push_back(&scene.markers.Element(i));
  std::int32_t inside = 0;
  for (auto _ : state) {
    inside = 0;
    for (const CStageObject* object : objects) {
      float depth = 0.0f;
      inside += obgl::CullBox(&depth, scene.camera, *object->GetPartMatrix(0), object->LocalMin(),
                              object->LocalMax())
                    ? 1
                    : 0;
    }
    benchmark::DoNotOptimize(inside);
  }
  state.counters["listed"] = double(inside);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(objects.size()));
}
BENCHMARK(BM_CollectVisibleFrustumTestsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
