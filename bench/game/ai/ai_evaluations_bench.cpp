// The AI evaluations on the full-size world laid out on a road map: the front-line refresh
// of every base at game start, and the clan alert analysis over 700 army units. Each
// reports the route searches it ran per iteration ("searches"), the cost that drives them.
#include "fixtures/world/grid_road_world.h"
#include "fixtures/world/road_map.h"
#include "fixtures/world/scenario_builder.h"
#include "game/ai/clan_alert.h"
#include "game/ai/front_line.h"
#include "game/army/butai.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/live/live_contracts.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/turn/front_line_refresh.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

fixtures::GridRoadWorld& BenchWorld() {
  static fixtures::GridRoadWorld state;
  return state;
}

void BM_FrontLineFullRefreshAtGameStart(benchmark::State& state) {
  CWorld& w = BenchWorld().world.World();
  fixtures::RouteSearchSpy spy;
  std::int32_t frontLine = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (CKyoten* base : w.GetKyotenList()) base->SetRefreshPending(true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RefreshPendingMapObjects(-1));
  }
  for (const CKyoten* base : w.GetKyotenList()) frontLine += base->TestFlag(23) ? 1 : 0;
  state.counters["bases"] = static_cast<double>(w.GetKyotenList().size());
  state.counters["frontLineBases"] = frontLine;
  state.counters["searches"] =
      static_cast<double>(spy.Searches()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrontLineFullRefreshAtGameStart)->Unit(benchmark::kMillisecond);

// The 700 units of the full-size world, each near one to three bases at 0..3 steps, half of
// them sent against a target.
void PrepareAlertUnits() {
  static bool done = false;
  if (done) return;
  done = true;
  CWorld& w = BenchWorld().world.World();
  std::mt19937 random(20261218);
  std::uniform_int_distribution<std::int32_t> pickBase(0, fixtures::kFullSizeBases - 1);
  std::uniform_int_distribution<std::int32_t> steps(0, 3);
  std::int32_t i = 0;
  for (CButai* unit : w.GetButaiList()) {
    unit->SetSoldiers(500 + (i * 37) % 3000);
    unit->SetMissionKind(i % 2 == 0 ? 0 : CButai::kNoMission);
    unit->NearbyBases().clear();
    for (std::int32_t k = 0; k <= i % 3; ++k)
      unit->NearbyBases()[w.GetKyoten(pickBase(random))] = steps(random);
    ++i;
  }
}

void BM_ClanAlert700Units(benchmark::State& state) {
  CWorld& w = BenchWorld().world.World();
  PrepareAlertUnits();
  CSeiryoku* clan = w.GetSeiryoku(1);
  BaseValueMap soldiers;
  BaseValueMap alert;
  ThreatUnitLists lists;
  ThreatUnitsByBase byBase;
  UnitValueMap levels;
  fixtures::RouteSearchSpy spy;
  for (auto _ : state) {
    ClanAlert(clan, &soldiers, &alert, &lists, &byBase, &levels);
    benchmark::DoNotOptimize(soldiers.size());
  }
  state.counters["units"] = static_cast<double>(w.GetButaiList().size());
  state.counters["countedUnits"] = static_cast<double>(levels.size());
  state.counters["searches"] =
      static_cast<double>(spy.Searches()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClanAlert700Units)->Unit(benchmark::kMicrosecond);

}  // namespace
