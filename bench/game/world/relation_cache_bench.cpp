// Clan-pair hostility through the warm relation cache beside the uncached rule, and the
// arrangement of the units standing at map nodes.
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/map/relation_cache.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using fixtures::TestMapObject;

// A world of 120 clans in play with a mix of suzerains, alliances, ceasefires and ties,
// and the relation cache initialised over its own allocator.
struct ClanWorld {
  // Member order matters: map is built from world, and members are destroyed in reverse order, so
  // world outlives everything that refers to it.
  fixtures::TestWorld world;
  fixtures::MapDouble map{world, 512};
  fixtures::CountingAllocator allocator{8 * 1024 * 1024};
  std::vector<CSeiryoku*> clans;

  ClanWorld() {
    // A fixed seed gives every ClanWorld of a build the same relations, so the cached and uncached
    // runs are asked about the same state.
    std::mt19937 rng(11);
    for (int id = 0; id < 120; ++id) {
      CSeiryoku& c = world.Seiryoku(id);
      c.SetDaimyou(&world.Bushou(id));
      clans.push_back(&c);
    }
    // This needs a second loop because relations point at other clans, so the clans vector must be
    // complete first.
    for (int id = 0; id < 120; ++id) {
      CSeiryoku& c = *clans[static_cast<std::size_t>(id)];
      // Vassals are ids 3, 10, 17 and so on, each under the clan three below it (10 serves 7).
      // Suzerain ids are multiples of 7, so no suzerain here is itself a vassal and chains stay
      // one step deep.
      if (id % 7 == 3) c.SetSuzerain(clans[static_cast<std::size_t>(id - 3)]);
      // The draws can give 0 months, name the clan itself, or hit the same partner from both sides
      // with different values, so the tables are not symmetric.
      c.SetDoumeiMonths(clans[rng() % 120], static_cast<std::int32_t>(rng() % 12));
      c.SetTeisenMonths(clans[rng() % 120], static_cast<std::int32_t>(rng() % 4));
      // The marriage officers have ids 200 to 319, clear of the daimyou ids 0 to 119 set above.
      c.GetRelation(static_cast<std::int32_t>(rng() % 120))->engumiBushou = &world.Bushou(id + 200);
    }
    world.SetSeiryokuInPlay(clans);
    // The cache is a singleton shared by all benchmarks in the process, so each world initialises
    // it anew. The pairs are marked stale last, once all the relations above are in place.
    RelationCache::GetInstance().Init(&allocator);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
  }
  // The destructor body runs before the members are destroyed, so the cache is released while the
  // allocator it was given still exists.
  ~ClanWorld() { RelationCache::GetInstance().Release(); }
};

// The fixed seed returns the same list on every call, so both hostility benchmarks ask the same
// questions. A pair may name one clan twice, and pairs repeat: a million draws over 120 * 120 =
// 14400 ordered pairs is about 69 of each.
std::vector<std::pair<int, int>> RandomPairs(std::size_t n) {
  std::mt19937 rng(5);
  std::vector<std::pair<int, int>> pairs(n);
  for (auto& p : pairs) p = {static_cast<int>(rng() % 120), static_cast<int>(rng() % 120)};
  return pairs;
}

void BM_HostilityCachedWarm(benchmark::State& state) {
  ClanWorld w;
  const auto pairs = RandomPairs(1000000);
  // This untimed pass asks for every pair once, with the same flag as the timed loop, so that the
  // loop does not pay for first-time evaluation.
  for (auto [a, b] : pairs)
    RelationCache::GetInstance().IsHostileCached(w.clans[a], w.clans[b], false);
  for (auto _ : state) {
    int hostile = 0;
    for (auto [a, b] : pairs)
      hostile += CheckSeiryokuHostility(w.clans[a], w.clans[b], false, nullptr) ? 1 : 0;
    // The sum is handed to the library so that the compiler cannot drop the loop as having no
    // effect.
    benchmark::DoNotOptimize(hostile);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pairs.size()));
}
BENCHMARK(BM_HostilityCachedWarm)->Unit(benchmark::kMillisecond);

void BM_HostilityUncachedRule(benchmark::State& state) {
  ClanWorld w;
  const auto pairs = RandomPairs(1000000);
  for (auto _ : state) {
    int hostile = 0;
    for (auto [a, b] : pairs) {
      // The rule returns a reason, not a bool; only Hostile counts, and every other reason adds 0.
      hostile +=
          EvaluateSeiryokuHostility(w.clans[a], w.clans[b], false) == HostilityReason::Hostile ? 1
                                                                                               : 0;
    }
    benchmark::DoNotOptimize(hostile);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pairs.size()));
}
BENCHMARK(BM_HostilityUncachedRule)->Unit(benchmark::kMillisecond);

// Units of five clans (two at war, the rest friendly) standing at nodes.
struct NodeWorld : ClanWorld {
  std::vector<CMapGraphVertex*> vertices;
  std::vector<TestMapObject*> units;

  NodeWorld(int unitCount, int nodeCount) {
    // The base constructor has dealt out random alliances, so the months among the first five
    // clans are cleared in both directions before the wanted pattern is laid down.
    for (int id = 0; id < 5; ++id) {
      for (int other = 0; other < 5; ++other) {
        if (other != id)
          clans[static_cast<std::size_t>(id)]->SetDoumeiMonths(
              clans[static_cast<std::size_t>(other)], 0);
      }
    }
    // Every pair that includes clan 2, 3 or 4 gets six months, written on both sides because each
    // clan holds its own table. Only the pair 0 and 1 keeps the 0 from the loop above.
    for (int id = 2; id < 5; ++id) {
      for (int other = 0; other < 5; ++other) {
        if (other != id) {
          clans[static_cast<std::size_t>(id)]->SetDoumeiMonths(
              clans[static_cast<std::size_t>(other)], 6);
          clans[static_cast<std::size_t>(other)]->SetDoumeiMonths(
              clans[static_cast<std::size_t>(id)], 6);
        }
      }
    }
    for (int n = 0; n < nodeCount; ++n) vertices.push_back(map.AddVertex(n, {n * 4096, 0}));
    std::mt19937 rng(3);
    for (int i = 0; i < unitCount; ++i) {
      TestMapObject& u = map.AddButai(clans[rng() % 5]);
      // Units are dealt to the nodes in turn: with 700 units and 350 nodes, units 0 and 350 share
      // node 0. With a single node they all stand together.
      u.vertex = vertices[static_cast<std::size_t>(i % nodeCount)];
      u.currentVertex = u.vertex;
      u.point = u.vertex->mapPoint;
      u.mode = static_cast<std::uint8_t>(rng() % 3);
      u.Butai().Officers() = {&world.Bushou(static_cast<std::int32_t>(rng() % 1800))};
      units.push_back(&u);
    }
  }
};

void BM_ArrangeNode100Units(benchmark::State& state) {
  NodeWorld w(100, 1);
  RelationCache& cache = RelationCache::GetInstance();
  // The list of node 0 is filled by hand, once and before the timing, so the loop measures the
  // arrangement alone. Later iterations arrange the units as the previous one left them.
  for (TestMapObject* u : w.units) cache.MutableNodeUnits().Append(ToPoolValue(u->Object()), 0);
  for (auto _ : state) cache.ArrangeNode(0);
}
BENCHMARK(BM_ArrangeNode100Units)->Unit(benchmark::kMicrosecond);

// The unit part of the whole-map rebuild after a load: roads, nodes (with every node
// arranged), near nodes and provinces.
void BM_FullUnitRebuild700(benchmark::State& state) {
  NodeWorld w(700, 350);
  // Provinces are dealt in turn: 700 units over 76 provinces gives the first 16 provinces ten
  // units and the rest nine.
  for (std::size_t i = 0; i < w.units.size(); ++i)
    w.units[i]->kuni = w.world.Record<CKuni>(static_cast<std::int32_t>(i % 76));
  RelationCache& cache = RelationCache::GetInstance();
  for (auto _ : state) {
    cache.RebuildRoadUnits();
    cache.RebuildNodeUnits();
    cache.RebuildNearNodeUnits();
    cache.RebuildKuniUnits();
  }
}
BENCHMARK(BM_FullUnitRebuild700)->Unit(benchmark::kMicrosecond);

}  // namespace
