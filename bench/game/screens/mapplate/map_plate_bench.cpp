// The map plates over a crowded map: 700 army units, 601 bases and 256 tribes all in view at
// zoom level 4 (no view distance), 20 of the units' commanders with a speech balloon. The
// manager's rebuild (the plates taken from their pools, filtered, placed, refreshed, keyed and
// sorted; the pools cap them at 100 units, 200 bases and 32 tribes) beside a plain projection of
// the same objects to the screen in the same run (goal: at most 0.3 ms, limit 1 ms); and the
// rebuilt plates drawn on the recording device with the fixture packs and font (goal: at most
// 0.5 ms of the 16.7 ms frame). The rebuild's allocations (the program's operator new) are
// counted per rebuild. Beside them, the rebuild of a road-building layer with 150 marked
// roads over the same map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>
#include <vector>

#include "bench/game/ui/bench_allocation_count.h"
#include "bench/game/ui/ui_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/screens/map_plate_world.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/ui/elements/draw_element.h"
#include "tests/game/screens/mapplate/map_plate_test_host.h"

namespace {

// The side of the map square the objects are spread over, in map units.
constexpr std::int32_t kPlateBenchMapSide = 32 * 1024;
constexpr std::int32_t kPlateBenchBalloons = 20;
// Group 4 with units, bases and tribes (its first sub-levels), at zoom level 4's distance.
constexpr std::int32_t kPlateBenchMode = 25;
// Group 9 at sub-level 2: units, bases and road plates.
constexpr std::int32_t kPlateBenchRoadMode = 56;
constexpr std::int32_t kPlateBenchRoads = 150;

// Twenty commanders speak.
class BenchBalloons final : public IMapPlateBalloons {
 public:
  std::int32_t CountActive() override { return std::int32_t(speakers.size()); }
  bool HasBalloon(const CBushou* officer) override { return speakers.count(officer) != 0; }
  std::set<const CBushou*> speakers;
};

struct PlateBenchWorld {
  PlateBenchWorld() {
    world.FillCrowdedMap(kPlateBenchMapSide);
    std::int32_t officer = 200;
    for (CButai* unit : world.Test().World().GetButaiList()) {
      if (std::int32_t(balloons.speakers.size()) == kPlateBenchBalloons) break;
      CBushou& commander = world.Test().Bushou(officer++);
      unit->AddBushou(&commander);
      balloons.speakers.insert(&commander);
    }
    // The roads a road command works on, spread over the map.
    CKaidouMarkSet::Create();
    for (std::int32_t i = 0; i < kPlateBenchRoads; ++i) {
      const MapPoint at{i % 15 * (kPlateBenchMapSide / 15) + 512,
                        i / 15 * (kPlateBenchMapSide / 10) + 512};
      CKaidouMarkSet::Get()->AddUnique(world.PlaceRoad(100 + i * 7, at, i % 5));
    }
    host.zoom = 4;
    host.distance = 2000.0f;
    host.screenShift = CPoint(0, 0);
    manager.SetHost(&host);
    manager.SetBalloons(&balloons);
    manager.Reset();
    manager.mode = kPlateBenchMode;
  }
  ~PlateBenchWorld() {
    manager.ReleasePools();
    CKaidouMarkSet::Destroy();
  }

  fixtures::MapPlateWorld world;
  fixtures::CountingAllocator allocator{8 * 1024 * 1024};
  mapplate_test::PlateHostDouble host;
  BenchBalloons balloons;
  CMapPlateManager manager{&allocator};
};

void BM_MapPlateRebuildCrowdedMap(benchmark::State& state) {
  PlateBenchWorld& bench = hzbench::Fixture<PlateBenchWorld>();
  bench.manager.Rebuild();
  if (bench.manager.ActivePlates().empty()) {
    state.SkipWithError("no plates were built");
    return;
  }
  const std::uint64_t before = BenchAllocationCount();
  std::uint64_t rebuilds = 0;
  for (auto _ : state) {
    bench.host.now += 16;
    bench.manager.Rebuild();
    ++rebuilds;
  }
  state.counters["allocations/rebuild"] =
      rebuilds != 0 ? double(BenchAllocationCount() - before) / double(rebuilds) : 0.0;
  state.counters["plates"] = double(bench.manager.ActivePlates().size());
  state.counters["unit plates"] = double(bench.manager.UnitPlateCount());
}
BENCHMARK(BM_MapPlateRebuildCrowdedMap)->Unit(benchmark::kMicrosecond);

void BM_MapPlateRebuildWithMarkedRoads(benchmark::State& state) {
  PlateBenchWorld& bench = hzbench::Fixture<PlateBenchWorld>();
  bench.manager.mode = kPlateBenchRoadMode;
  for (auto _ : state) {
    bench.host.now += 16;
    bench.manager.Rebuild();
  }
  std::int32_t roads = 0;
  for (const CMapPlate* plate : bench.manager.ActivePlates())
    roads += plate->Kind() == map_plate::kRoadKind ? 1 : 0;
  state.counters["road plates"] = double(roads);
  state.counters["plates"] = double(bench.manager.ActivePlates().size());
  bench.manager.mode = kPlateBenchMode;
}
BENCHMARK(BM_MapPlateRebuildWithMarkedRoads)->Unit(benchmark::kMicrosecond);

// The same objects only projected to the screen: the floor under the rebuild.
void BM_MapPlatePlainProjectionOfTheSameObjects(benchmark::State& state) {
  PlateBenchWorld& bench = hzbench::Fixture<PlateBenchWorld>();
  const CWorld& world = bench.world.Test().World();
  std::vector<const CMapObject*> objects;
  for (const CButai* unit : world.GetButaiList()) objects.push_back(unit);
  for (const CKyoten* base : world.GetKyotenList()) objects.push_back(base);
  for (const CKokujin* tribe : world.GetKokujinList()) objects.push_back(tribe);
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const CMapObject* object : objects) {
      Vector4 at;
      if (!PlateWorldPosition(bench.host, object, &at)) continue;
      const CPoint p = bench.host.WorldToScreen(at);
      sum += p.x + p.y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["objects"] = double(objects.size());
}
BENCHMARK(BM_MapPlatePlainProjectionOfTheSameObjects)->Unit(benchmark::kMicrosecond);

struct PlateBenchDrawing {
  UiBenchStage stage{"map_plate"};
  PlateBenchWorld plates;
};

void BM_MapPlateDrawOnTheRecordingDevice(benchmark::State& state) {
  PlateBenchDrawing& bench = hzbench::Fixture<PlateBenchDrawing>();
  if (!bench.stage.IsReady()) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  bench.plates.manager.Rebuild();
  obgl::CDX9GraphicsDevice* device = bench.stage.Device();
  for (auto _ : state) {
    device->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
    device->Begin2D();
    ResetUiRenderStates();
    bench.plates.manager.Draw();
    device->Flush2DBatch();
    device->End2D();
    device->EndFrame();
  }
  state.counters["plates"] = double(bench.plates.manager.ActivePlates().size());
}
BENCHMARK(BM_MapPlateDrawOnTheRecordingDevice)->Unit(benchmark::kMicrosecond);

}  // namespace
