// CollectVisible over full pools (512 facilities, 380 castles and 2,048 markers spread over a
// map region of 1,000 x 1,000 world units) seen by a map camera at zoom level 3, with the
// fixture scenery model library on the recording device: a frame's reset, the release of the
// last frame's list and every element culled, level-selected, bound to its models and
// listed, with the library's shared instances (argument 1) or the objects' own instances
// (0); beside a plain loop of the same frustum tests over the same matrices and local boxes.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "engine/scene/camera.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/scenery_model_data.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/stage/models/stage_marker_model.h"
#include "game/map/stage/models/stage_scenery_part_models.h"
#include "game/map/view/map_camera.h"

namespace {

// Map units of the region's corner and its side (1,000 world units).
constexpr std::int32_t kCollectRegionStart = 12800;
constexpr std::int32_t kCollectRegionUnits = 12800;

struct CollectScene {
  fixtures::RecordingDeviceHost host;
  std::map<uint32_t, std::vector<uint8_t>> files = fixtures::SceneryModelEntries();
  std::unique_ptr<CMapSceneryModelLibrary> library;
  std::unique_ptr<CSceneryPartModels> models;
  CStageFacilityModelPool facilities;
  CStageCastleModelPool castles;
  CStageMarkerModelPool markers;
  obgl::CCamera camera;

  CollectScene() {
    SceneryModelSources sources;
    sources.device = host.Device();
    sources.allocator = &host.Heap();
    sources.loadFile = [this](uint32_t id, std::vector<uint8_t>& data) {
      const auto found = files.find(id);
      if (found == files.end()) return false;
      data = found->second;
      return true;
    };
    library = std::make_unique<CMapSceneryModelLibrary>(sources);
    library->Load(0);
    models = std::make_unique<CSceneryPartModels>(library.get());
    castles.SetLibrary(library.get());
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
    // One frame with everything bound gives every element its models' local box.
    for (CStageObjectPool* pool : Pools()) {
      pool->SetLodDistances(LodDistancesForOption(2));
      pool->SetBinding({models.get(), false, true});
      for (std::int32_t i = 0; i < pool->Capacity(); ++i)
        pool->GetElement(i).LoadModels(0, pool->Binding());
    }
    facilities.ReleaseFrame();
  }
  ~CollectScene() { facilities.ReleaseFrame(); }

  // Every slot placed on a square grid over the region.
  template <class Pool>
  static void Fill(Pool& pool, std::int32_t step) {
    const std::int32_t side = std::int32_t(std::ceil(std::sqrt(double(pool.Capacity()))));
    for (std::int32_t i = 0; i < pool.Capacity(); ++i) {
      const std::int32_t x = kCollectRegionStart + (i % side) * kCollectRegionUnits / side;
      const std::int32_t z = kCollectRegionStart + (i / side) * kCollectRegionUnits / side;
      pool.Element(pool.AllocateSlot()).Place(nullptr, i % step, x, z, i);
    }
  }

  std::array<CStageObjectPool*, 3> Pools() { return {&facilities, &castles, &markers}; }

  // The frame: reset, release, begin, collect every element of every pool.
  std::size_t Frame(bool instancing) {
    for (CStageObjectPool* pool : Pools()) {
      pool->ResetFrame(2);
      pool->SetBinding({models.get(), instancing, true});
    }
    facilities.ReleaseFrame();
    for (CStageObjectPool* pool : Pools()) {
      pool->BeginFrame();
      for (std::int32_t i = 0; i < pool->Capacity(); ++i) pool->CollectVisible(i, 0, camera);
    }
    const std::size_t listed = CStageObjectFrame::Get().Visible().size();
    facilities.EndFrame();
    return listed;
  }
};

CollectScene& TheCollectScene() { return hzbench::Fixture<CollectScene>(); }

void BM_CollectVisibleFullPools(benchmark::State& state) {
  CollectScene& scene = TheCollectScene();
  const bool instancing = state.range(0) != 0;
  std::size_t listed = 0;
  for (auto _ : state) {
    listed = scene.Frame(instancing);
    benchmark::DoNotOptimize(CStageObjectFrame::Get().Visible().data());
  }
  state.counters["listed"] = double(listed);
  state.SetItemsProcessed(int64_t(state.iterations()) *
                          (kFacilityPoolCapacity + kCastlePoolCapacity + kMarkerPoolCapacity));
}
BENCHMARK(BM_CollectVisibleFullPools)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The baseline: the frustum test of every element's local box under part 0's matrix.
void BM_CollectVisibleFrustumTestsOnly(benchmark::State& state) {
  CollectScene& scene = TheCollectScene();
  std::vector<const CStageObject*> objects;
  for (CStageObjectPool* pool : scene.Pools())
    for (std::int32_t i = 0; i < pool->Capacity(); ++i) objects.push_back(&pool->GetElement(i));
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
