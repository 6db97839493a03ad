// The field-command lists on the full-size world: the castle sites of a corps and the
// scouting and patrol targets of a clan, beside a plain walk of the map points that reads
// each point's province (what every site scan costs at least).
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/domestic/chikujou_sites.h"
#include "game/command/mission_targets.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kFieldCommandCastles = 340;

// The full-size world on a random road network of 1,500 points, each node in one of the
// 76 provinces, every base in its corps with one resident officer. Only 340 bases keep a
// main building: with all 601 standing the world holds more than the 350 castles at which
// no site is offered, and the site list would end before its scan.
class FieldCommandWorld {
 public:
  FieldCommandWorld() {
    fixtures::BuildFullSizeWorld(world_);
    CWorld& w = world_.World();
    std::mt19937 random(23);
    const std::vector<std::uint8_t> bytes = fixtures::RandomMapGraph(random, 1500, 3000).Build();
    CMapGraph& graph = CMapGraph::GetInstance();
    graph.Release();
    graph.BuildFromData(bytes.data(), bytes.size());
    for (std::int32_t n = 0; n < 1500; ++n) {
      CMapNode* node = w.GetMapNode(n);
      std::snprintf(node->name, sizeof node->name, "Node%d", n);
      CKuni* kuni = w.GetKuni(n % 76);
      node->SetKuni(kuni);
    }
    graph.LinkKyotens();
    for (CKyoten* base : w.GetKyotenList()) {
      if (CKuni* kuni = base->GetKuni()) kuni->Bases().push_back(base);
      base->Residents(0)->push_back(w.GetBushou(base->GetIndex()));
      if (CGundan* corps = base->GetGundan(); corps != nullptr) corps->AddMemberBase(base);
      if (base->GetIndex() >= kFieldCommandCastles) base->SetMainBuilding(nullptr);
    }
  }
  ~FieldCommandWorld() { CMapGraph::GetInstance().Release(); }

  CGundan* Corps(std::int32_t i) { return world_.World().GetGundan(i); }
  CSeiryoku* Clan(std::int32_t i) { return world_.World().GetSeiryoku(i); }

 private:
  fixtures::TestWorld world_;
  fixtures::KyotenRuleServicesDouble services_;
};

void BM_WalkMapPoints(benchmark::State& state) {
  FieldCommandWorld world;
  const CMapGraph& graph = CMapGraph::GetInstance();
  for (auto _ : state) {
    std::int32_t withCastle = 0;
    for (std::uint32_t i = 0; i < graph.VertexCount(); ++i) {
      const CKuni* kuni = GetObjectNodeKuni(graph.NodeVertices().Get(i));
      withCastle += kuni != nullptr && kuni->GetMainCastle() != nullptr ? 1 : 0;
    }
    benchmark::DoNotOptimize(withCastle);
  }
}
BENCHMARK(BM_WalkMapPoints)->Unit(benchmark::kMicrosecond);

void BM_ListChikujouSites(benchmark::State& state) {
  FieldCommandWorld world;
  GameList<CMapGraphElement*> out, a, b, c, d;
  std::int32_t i = 0;
  std::int64_t listed = 0;
  for (auto _ : state) listed += ListChikujouSites(world.Corps(i++ % 376), out, a, b, c, d);
  state.counters["listed"] =
      benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ListChikujouSites)->Unit(benchmark::kMicrosecond);

void BM_ListMissionTargets(benchmark::State& state) {
  FieldCommandWorld world;
  GameList<CKyoten*> list;
  std::int32_t i = 0;
  std::int64_t listed = 0;
  for (auto _ : state) {
    list.clear();
    listed += ListMissionTargets(world.Clan(i % 120), i % 2 == 0, &list);
    ++i;
  }
  state.counters["listed"] =
      benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ListMissionTargets)->Unit(benchmark::kMicrosecond);

}  // namespace
