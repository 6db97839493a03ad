// Neighbour queries through the spatial grid of map objects beside a scan of every object,
// on a full population (601 bases, 700 army units, 200 tribes). Each iteration runs 10,000
// seeded queries and keeps the objects whose square meets the query square, as the callers
// of the grid do; the benchmarks' argument picks the radii: 500..5,000 map units (inside a
// deepest cell of about 23,600 x 12,200) or 1,000..40,000 (across several). The contact
// scans of a step (every unit scanning 1,152 map units around it for contact circles of
// 1,024) run through the tree walk beside the frozen grid's sorted copy, the freeze counted.
#include "bench/support/bench_fixture.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/map/grid_objects.h"
#include "game/world/map/map_object_grid.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr std::int32_t kGridBenchQueries = 10000;

struct GridBenchWorld {
  fixtures::CountingAllocator allocator;
  CMapObjectGrid grid;
  fixtures::GridObjectSet set = fixtures::GridObjectSet::Make(601, 200, 700, 2024u);
  std::vector<MapPoint> points;
  std::vector<std::int32_t> radii[2];

  GridBenchWorld() {
    grid.Init(&allocator);
    for (const auto& object : set.objects) {
      if (object->GetKind() == fixtures::GridMapObject::Kind::kUnit) object->SetContactRadius(1024);
      grid.Insert(object.get());
    }
    std::mt19937 rng(77u);
    std::uniform_int_distribution<std::int32_t> small(500, 5000);
    std::uniform_int_distribution<std::int32_t> large(1000, 40000);
    for (std::int32_t i = 0; i < kGridBenchQueries; ++i) {
      points.push_back(fixtures::GridObjectSet::RandomPoint(rng, 0));
      radii[0].push_back(small(rng));
      radii[1].push_back(large(rng));
    }
  }
};

GridBenchWorld& SharedGridBenchWorld() { return hzbench::Fixture<GridBenchWorld>(); }

// The exact test the callers apply to a candidate.
bool GridBenchMeets(const CMapObject* object, const MapPoint& p, std::int32_t r) {
  const MapBounds b = object->GetGridRect(object->GetGridHalfSize());
  return b.left <= p.x + r && p.x - r <= b.right && b.top <= p.y + r && p.y - r <= b.bottom;
}

void BM_MapObjectGridQueries(benchmark::State& state) {
  GridBenchWorld& world = SharedGridBenchWorld();
  const std::vector<std::int32_t>& radii = world.radii[state.range(0)];
  std::int64_t candidates = 0;
  for (auto _ : state) {
    std::int64_t hits = 0;
    for (std::int32_t q = 0; q < kGridBenchQueries; ++q) {
      const MapPoint& p = world.points[q];
      world.grid.CollectNear(p.x, p.y, radii[q], true, true, nullptr);
      candidates += world.grid.GetResultCount();
      for (const MapObjectResult* e = world.grid.ResultHead(); e != nullptr; e = e->next) {
        hits += GridBenchMeets(e->payload, p, radii[q]) ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  // Candidates per query, against 1,501 for the scan.
  state.counters["candidates"] =
      static_cast<double>(candidates) / static_cast<double>(state.iterations() * kGridBenchQueries);
}
BENCHMARK(BM_MapObjectGridQueries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MapObjectBruteForceQueries(benchmark::State& state) {
  GridBenchWorld& world = SharedGridBenchWorld();
  const std::vector<std::int32_t>& radii = world.radii[state.range(0)];
  for (auto _ : state) {
    std::int64_t hits = 0;
    for (std::int32_t q = 0; q < kGridBenchQueries; ++q) {
      const MapPoint& p = world.points[q];
      for (const auto& object : world.set.objects) {
        hits += GridBenchMeets(object.get(), p, radii[q]) ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_MapObjectBruteForceQueries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Argument 0: the scans walk the trees; 1: the grid is frozen for them.
void BM_MapObjectContactScans(benchmark::State& state) {
  GridBenchWorld& world = SharedGridBenchWorld();
  const bool frozen = state.range(0) != 0;
  constexpr std::int32_t kScanRadius = 1152;
  constexpr std::int32_t kScanMargin = 128;
  std::int64_t contacts = 0;
  for (auto _ : state) {
    if (frozen) world.grid.FreezeContacts();
    for (const auto& object : world.set.objects) {
      if (object->GetKind() != fixtures::GridMapObject::Kind::kUnit) continue;
      const MapPoint at = object->GetPosition();
      world.grid.VisitContacts(at, kScanRadius + kScanMargin, at, kScanRadius, object.get(),
                               [&](const CMapObject*) { ++contacts; });
    }
    if (frozen) world.grid.ThawContacts();
  }
  benchmark::DoNotOptimize(contacts);
  state.counters["contacts"] =
      static_cast<double>(contacts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MapObjectContactScans)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
