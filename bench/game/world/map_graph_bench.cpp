// The map graph's spatial queries through the quadtree beside a scan of every vertex, on a
// full-size random map (1,500 vertices); and the graph's build from its map-data file.
#include "bench/support/bench_fixture.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "game/world/map/map_graph.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// A random map of 1,500 vertices and 3,000 links, built once, with 1,024 query points and
// two sets of radii: 500..5,000 map units (inside a finest cell of 24,576 x 12,288) and
// 1,000..40,000 (across several). The benchmarks' argument picks the set.
struct QueryMap {
  CMapGraph graph;
  std::vector<MapPoint> points;
  std::vector<std::int32_t> radii[2];

  QueryMap() {
    // One seeded generator makes the map and then the queries, so every run gets the same data; an
    // extra draw anywhere changes all that follows.
    std::mt19937 random(5);
    const std::vector<std::uint8_t> bytes = fixtures::RandomMapGraph(random, 1500, 3000).Build();
    graph.BuildFromData(bytes.data(), bytes.size());
    // The map is 786,432 by 393,216 units, 32 finest cells along each side.
    std::uniform_int_distribution<std::int32_t> x(0, 768 * 1024 - 1);
    std::uniform_int_distribution<std::int32_t> y(0, 384 * 1024 - 1);
    std::uniform_int_distribution<std::int32_t> small(500, 5000);
    std::uniform_int_distribution<std::int32_t> large(1000, 40000);
    for (std::int32_t i = 0; i < 1024; ++i) {
      // Braces evaluate from left to right, so x is drawn before y on every compiler.
      points.push_back({x(random), y(random)});
      radii[0].push_back(small(random));
      radii[1].push_back(large(random));
    }
  }
};

QueryMap& SharedQueryMap() { return hzbench::Fixture<QueryMap>(); }

std::int64_t BenchSquared(const MapPoint& a, const MapPoint& b) {
  // Widened before the subtraction because the squares need it: a dx of 786,431 squared is about
  // 618 billion, far beyond 32 bits.
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

void BM_MapGraphRadiusIndexed(benchmark::State& state) {
  QueryMap& map = SharedQueryMap();
  const std::vector<std::int32_t>& radii = map.radii[state.range(0)];
  std::vector<CMapGraphVertex*> out;
  // Room for every vertex of the map, and clear() keeps the capacity, so the result list does not
  // have to grow inside the timed loop.
  out.reserve(1500);
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    // The point and the radius share an index and wrap after 1,024 queries. The scan below starts
    // at 0 too, so both go through the same queries in the same order.
    map.graph.CollectWithinRadius(out, map.points[i % 1024], radii[i % 1024]);
    benchmark::DoNotOptimize(out.data());
    ++i;
  }
}
BENCHMARK(BM_MapGraphRadiusIndexed)->Arg(0)->Arg(1);

void BM_MapGraphRadiusScan(benchmark::State& state) {
  QueryMap& map = SharedQueryMap();
  const std::vector<std::int32_t>& radii = map.radii[state.range(0)];
  std::vector<CMapGraphVertex*> out;
  out.reserve(1500);
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    const MapPoint p = map.points[i % 1024];
    const std::int64_t r = radii[i % 1024];
    for (std::uint32_t v = 0; v < map.graph.VertexCount(); ++v) {
      CMapGraphVertex* vertex = map.graph.NodeVertices().Get(v);
      // Strictly less, so a vertex exactly on the circle is left out: one 300 by 400 units away
      // gives 250,000, which is not below 500 squared.
      if (BenchSquared(vertex->mapPoint, p) < r * r) out.push_back(vertex);
    }
    benchmark::DoNotOptimize(out.data());
    ++i;
  }
}
BENCHMARK(BM_MapGraphRadiusScan)->Arg(0)->Arg(1);

void BM_MapGraphNearestWithinRadiusIndexed(benchmark::State& state) {
  QueryMap& map = SharedQueryMap();
  const std::vector<std::int32_t>& radii = map.radii[state.range(0)];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        map.graph.FindNearestWithinRadius(map.points[i % 1024], radii[i % 1024]));
    ++i;
  }
}
BENCHMARK(BM_MapGraphNearestWithinRadiusIndexed)->Arg(0)->Arg(1);

// This query takes no radius, hence no benchmark argument, and searches for the nearest vertex
// however far away it lies.
void BM_MapGraphNearestVertexScan(benchmark::State& state) {
  QueryMap& map = SharedQueryMap();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.graph.FindNearestNodeVertex(map.points[i % 1024]));
    ++i;
  }
}
BENCHMARK(BM_MapGraphNearestVertexScan);

void BM_MapGraphBuild(benchmark::State& state) {
  // Another seed than the shared map's, so this is a different map of the same size. Its bytes are
  // made before the loop; the timing covers constructing, building, linking and destroying a
  // graph.
  std::mt19937 random(9);
  const std::vector<std::uint8_t> bytes = fixtures::RandomMapGraph(random, 1500, 3000).Build();
  for (auto _ : state) {
    CMapGraph graph;
    benchmark::DoNotOptimize(graph.BuildFromData(bytes.data(), bytes.size()));
    graph.LinkKyotens();
  }
}
BENCHMARK(BM_MapGraphBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
