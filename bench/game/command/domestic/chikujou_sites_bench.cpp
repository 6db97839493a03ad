// The castle-building panel's site work on the full-size world laid out on the road map, for
// the corps with the most buildable sites: what an activation collects once (the nested site
// lists and the refused nodes the site markers show) beside the site lists alone, and one
// hover (the hovered node's reason and the walk over the marked sites that the frame's
// markers take). Budget: a hover within 1 ms. The full-size world holds more than the 350
// castles at which no site is offered, so every node is a refused one there: the lists come
// out empty and the markers' walk covers the whole road network.
#include "bench/game/ai/plan/strategy_turn_bench_world.h"
#include "bench/support/bench_fixture.h"
#include "game/command/domestic/chikujou_command.h"
#include "game/world/map/map_graph.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

struct ChikujouSitesBenchWorld {
  StrategyTurnBenchWorld world;
  CGundan* corps = nullptr;
  ChikujouSiteLists lists;
  std::vector<const CMapGraphElement*> refused;
  // Every node's vertex, hovered in turn.
  std::vector<const CMapGraphElement*> nodes;

  ChikujouSitesBenchWorld() {
    std::int32_t most = -1;
    for (CGundan* candidate : world.LiveCorps()) {
      const std::int32_t count = CollectChikujouSiteLists(candidate, lists);
      if (count > most) {
        most = count;
        corps = candidate;
      }
    }
    CollectChikujouSiteLists(corps, lists);
    CollectNonCandidateSites(lists, refused);
    for (std::uint32_t n = 0; n < CMapGraph::kMapNodeCount; ++n)
      if (const CMapGraphVertex* vertex = CMapGraph::GetInstance().GetNodeVertex(n))
        nodes.push_back(vertex);
  }
};

ChikujouSitesBenchWorld& SitesWorld() { return hzbench::Fixture<ChikujouSitesBenchWorld>(); }

// Baseline: the site lists alone.
void BM_ChikujouSiteListsAlone(benchmark::State& state) {
  ChikujouSitesBenchWorld& w = SitesWorld();
  ChikujouSiteLists lists;
  for (auto _ : state) benchmark::DoNotOptimize(CollectChikujouSiteLists(w.corps, lists));
  state.counters["buildable"] = static_cast<double>(lists.buildable.size());
}
BENCHMARK(BM_ChikujouSiteListsAlone)->Unit(benchmark::kMillisecond);

// An activation: the site lists and the refused nodes, once.
void BM_ChikujouSitesPerActivation(benchmark::State& state) {
  ChikujouSitesBenchWorld& w = SitesWorld();
  ChikujouSiteLists lists;
  std::vector<const CMapGraphElement*> refused;
  for (auto _ : state) {
    CollectChikujouSiteLists(w.corps, lists);
    CollectNonCandidateSites(lists, refused);
    benchmark::DoNotOptimize(refused.data());
  }
  state.counters["refused"] = static_cast<double>(refused.size());
}
BENCHMARK(BM_ChikujouSitesPerActivation)->Unit(benchmark::kMillisecond);

// A hover: the hovered node's reason, then the marked sites walked as the markers are.
void BM_ChikujouSiteHover(benchmark::State& state) {
  ChikujouSitesBenchWorld& w = SitesWorld();
  std::size_t next = 0;
  for (auto _ : state) {
    const CMapGraphElement* hovered = w.nodes[next];
    next = (next + 1) % w.nodes.size();
    const CommandRefusal reason = GetChikujouSiteReason(w.lists, hovered);
    std::int32_t marked = 0;
    for (const CMapGraphElement* site : w.refused) marked += site != hovered ? 1 : 0;
    for (const CMapGraphElement* site : w.lists.buildable) marked += site != hovered ? 1 : 0;
    benchmark::DoNotOptimize(reason.msgId);
    benchmark::DoNotOptimize(marked);
  }
  state.counters["nodes"] = static_cast<double>(w.nodes.size());
}
BENCHMARK(BM_ChikujouSiteHover)->Unit(benchmark::kMicrosecond);

}  // namespace
