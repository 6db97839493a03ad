// The recruiting, absorption, summon, policy, road and camp planners for every live corps of the
// full-size world laid out on a road map, past the opening period, beside the castle
// planner of the first share in the same run. The planners change the world as they act
// (gold, officers, policies), so later iterations measure the settled world.
#include "bench/game/ai/plan/strategy_turn_bench_world.h"
#include "bench/support/bench_fixture.h"
#include "game/ai/plan/absorption_planner.h"
#include "game/ai/plan/camp_planner.h"
#include "game/ai/plan/castle_planner.h"
#include "game/ai/plan/policy_planner.h"
#include "game/ai/plan/recruit_planner.h"
#include "game/ai/plan/road_planner.h"
#include "game/ai/plan/summon_planner.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

StrategyTurnBenchWorld& SecondSharePlannerWorld() {
  return hzbench::Fixture<StrategyTurnBenchWorld>();
}

// Baseline: the castle planner (step 2) for every live corps.
void BM_FirstShareCastlePlannerEveryCorps(benchmark::State& state) {
  const std::vector<CGundan*> corps = SecondSharePlannerWorld().LiveCorps();
  for (auto _ : state) {
    for (CGundan* c : corps) AiPlanChikujou(c);
  }
  state.counters["corps"] = static_cast<double>(corps.size());
}
BENCHMARK(BM_FirstShareCastlePlannerEveryCorps)->Unit(benchmark::kMillisecond);

void BM_SecondSharePlannersEveryCorps(benchmark::State& state) {
  const std::vector<CGundan*> corps = SecondSharePlannerWorld().LiveCorps();
  for (auto _ : state) {
    for (CGundan* c : corps) {
      AiPlanTouyou(c);
      AiPlanTorikomi(c);
      AiPlanYobiyose(c);
      AiPlanSeisaku(c);
      AiPlanSetsuei(c, nullptr);
    }
  }
  state.counters["corps"] = static_cast<double>(corps.size());
}
BENCHMARK(BM_SecondSharePlannersEveryCorps)->Unit(benchmark::kMillisecond);

// The road planner (step 15) alone: its march route searches are its cost.
void BM_RoadPlannerEveryCorps(benchmark::State& state) {
  const std::vector<CGundan*> corps = SecondSharePlannerWorld().LiveCorps();
  for (auto _ : state) {
    for (CGundan* c : corps) AiPlanKaidou(c, nullptr, 0);
  }
  state.counters["corps"] = static_cast<double>(corps.size());
}
BENCHMARK(BM_RoadPlannerEveryCorps)->Unit(benchmark::kMillisecond);

}  // namespace
