// The recruiting, absorption, summon and policy planners for every live corps of the
// full-size world laid out on a road map, past the opening period, beside the castle
// planner of the first share in the same run. The planners change the world as they act
// (gold, officers, policies), so later iterations measure the settled world.
#include "fixtures/world/grid_road_world.h"
#include "game/ai/plan/absorption_planner.h"
#include "game/ai/plan/castle_planner.h"
#include "game/ai/plan/policy_planner.h"
#include "game/ai/plan/recruit_planner.h"
#include "game/ai/plan/summon_planner.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

fixtures::GridRoadWorld& SecondSharePlannerWorld() {
  static fixtures::GridRoadWorld state;
  static const bool prepared = [] {
    CWorld& world = state.world.World();
    std::vector<CSeiryoku*> clans;
    for (CKyoten* base : world.GetKyotenList()) {
      CGundan* corps = base->GetGundan();
      CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
      if (!IsValidRecord(clan) || clan->GetGundanCount() != 0) continue;
      clan->AddGundan(corps, false);
      clans.push_back(clan);
    }
    state.world.SetSeiryokuInPlay(clans);
    world.GetGameState()->ElapsedDays = 1000;
    return true;
  }();
  benchmark::DoNotOptimize(prepared);
  return state;
}

std::vector<CGundan*> SecondSharePlannerCorps() {
  std::vector<CGundan*> corps;
  for (CGundan* c : SecondSharePlannerWorld().world.World().GetGundanList())
    if (IsValidRecord(c)) corps.push_back(c);
  return corps;
}

// Baseline: the castle planner (step 2) for every live corps.
void BM_FirstShareCastlePlannerEveryCorps(benchmark::State& state) {
  const std::vector<CGundan*> corps = SecondSharePlannerCorps();
  for (auto _ : state) {
    for (CGundan* c : corps) AiPlanChikujou(c);
  }
  state.counters["corps"] = static_cast<double>(corps.size());
}
BENCHMARK(BM_FirstShareCastlePlannerEveryCorps)->Unit(benchmark::kMillisecond);

void BM_SecondSharePlannersEveryCorps(benchmark::State& state) {
  const std::vector<CGundan*> corps = SecondSharePlannerCorps();
  for (auto _ : state) {
    for (CGundan* c : corps) {
      AiPlanTouyou(c);
      AiPlanTorikomi(c);
      AiPlanYobiyose(c);
      AiPlanSeisaku(c);
    }
  }
  state.counters["corps"] = static_cast<double>(corps.size());
}
BENCHMARK(BM_SecondSharePlannersEveryCorps)->Unit(benchmark::kMillisecond);

}  // namespace
