// The scouting planner for every live corps of the full-size world laid out on a road map,
// with its province route searches kept per clan for the phase and with a fresh search for
// every corps, beside the patrol planner in the same run. Scoutings go to an executor that
// drops them, so every iteration plans the same world.
#include "bench/game/ai/plan/strategy_turn_bench_world.h"
#include "bench/support/bench_fixture.h"
#include "game/ai/plan/patrol_planner.h"
#include "game/ai/plan/plan_executors.h"
#include "game/ai/plan/scouting_planner.h"
#include "game/command/military/chousa_orders.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/world.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The cached front-line answer (hostile soon) and its stale bit.
constexpr std::int32_t kBenchFrontLineBit = 21;
constexpr std::int32_t kBenchFrontLineStaleBit = 28;

// Every corps holds the gold of a comfortable scouting budget, and every main castle stands
// on the front line, so that each clan searches routes from its front provinces.
struct ScoutingPlannerBenchWorld : StrategyTurnBenchWorld {
  ScoutingPlannerBenchWorld() {
    for (CGundan* c : LiveCorps()) c->SetGold(20000);
    for (CKyoten* base : grid.world.World().GetKyotenList()) {
      if (base == nullptr || !base->IsHonjou()) continue;
      base->SetFlag(kBenchFrontLineStaleBit, 0);
      base->SetFlag(kBenchFrontLineBit, 1);
    }
  }
};

StrategyTurnBenchWorld& ScoutingPlannerWorld() {
  return hzbench::Fixture<ScoutingPlannerBenchWorld>();
}

void DropScouting(const ChousaArgs&) {}

// Baseline: the patrol planner (step 16) for every live corps.
void BM_PatrolPlannerEveryCorps(benchmark::State& state) {
  const std::vector<CGundan*> corps = ScoutingPlannerWorld().LiveCorps();
  for (auto _ : state) {
    for (CGundan* c : corps) AiPlanJunsatsu(c, nullptr);
  }
  state.counters["corps"] = static_cast<double>(corps.size());
}
BENCHMARK(BM_PatrolPlannerEveryCorps)->Unit(benchmark::kMillisecond);

// One phase per iteration: the route searches of a clan are made once for all its corps.
void BM_ScoutingPlannerEveryCorpsCached(benchmark::State& state) {
  const std::vector<CGundan*> corps = ScoutingPlannerWorld().LiveCorps();
  const ScopedAiPlanExecutors dropping({.scouting = &DropScouting});
  for (auto _ : state) {
    ClearTeisatsuRouteCache();
    for (CGundan* c : corps) AiPlanTeisatsu(c, nullptr);
  }
  state.counters["corps"] = static_cast<double>(corps.size());
}
BENCHMARK(BM_ScoutingPlannerEveryCorpsCached)->Unit(benchmark::kMillisecond);

void BM_ScoutingPlannerEveryCorpsUncached(benchmark::State& state) {
  const std::vector<CGundan*> corps = ScoutingPlannerWorld().LiveCorps();
  const ScopedAiPlanExecutors dropping({.scouting = &DropScouting});
  for (auto _ : state) {
    for (CGundan* c : corps) {
      ClearTeisatsuRouteCache();
      AiPlanTeisatsu(c, nullptr);
    }
  }
  state.counters["corps"] = static_cast<double>(corps.size());
}
BENCHMARK(BM_ScoutingPlannerEveryCorpsUncached)->Unit(benchmark::kMillisecond);

}  // namespace
