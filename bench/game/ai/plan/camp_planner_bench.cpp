// The camp planner for every live corps of the full-size world laid out on a road map, with
// named map nodes, an open road network, every base on the front line, every clan planning
// this month and the program's officer availability rule in force, so that each corps
// gathers its key points, gives each its nearest hostile base and searches the marches;
// beside the castle planner of the first share in the same run. Camp orders go to an
// executor that drops them, so every iteration plans the same world.
#include "bench/game/ai/plan/strategy_turn_bench_world.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/world/map/road_map.h"
#include "game/ai/plan/camp_planner.h"
#include "game/ai/plan/castle_planner.h"
#include "game/ai/plan/plan_executors.h"
#include "game/command/strategy/setsuei_command.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_kyoten_services.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The cached front-line answer (hostile now) and its stale bit.
constexpr std::int32_t kCampBenchFrontLineBit = 23;
constexpr std::int32_t kCampBenchFrontLineStaleBit = 28;

struct CampPlannerBenchWorld : StrategyTurnBenchWorld {
  CampPlannerBenchWorld() {
    CWorld& w = grid.world.World();
    const std::int32_t nodes = fixtures::GridRoadWorld::kCols * fixtures::GridRoadWorld::kRows;
    for (std::int32_t n = 0; n < nodes; ++n) {
      CMapNode* node = w.GetMapNode(n);
      node->SetPoint(fixtures::GridRoadWorld::PointOf(n));
      node->SetName(("Node" + std::to_string(n)).c_str());
    }
    CKaidou* road = w.GetKaidou(fixtures::RoadMap::kRoadId);
    road->ends[0] = w.GetMapNode(0);
    road->ends[1] = w.GetMapNode(1);
    for (CGundan* c : LiveCorps()) {
      c->SetGold(20000);
      c->SetFreeWorkers(100);
    }
    // Every clan plans this month, unrestricted: its lord at the top grade, game level 2.
    for (CSeiryoku* clan : w.GetSeiryokuList())
      if (CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr) lord->SetFlagField19(3);
    CSystemConfig::GetInstance().GetOptions().Set(4, 2);
    for (CKyoten* base : w.GetKyotenList()) {
      if (base == nullptr) continue;
      base->SetFlag(kCampBenchFrontLineStaleBit, 0);
      base->SetFlag(kCampBenchFrontLineBit, 1);
    }
  }
};

StrategyTurnBenchWorld& CampPlannerWorld() { return hzbench::Fixture<CampPlannerBenchWorld>(); }

void DropCamp(const SetsueiRequest&, bool) {}

// The program's availability rule for the officers at a base, for one benchmark.
class CampBenchOfficerRule {
 public:
  CampBenchOfficerRule() : previous_(SetKyotenRuleServices(&GetLiveKyotenServices())) {}
  ~CampBenchOfficerRule() { SetKyotenRuleServices(previous_); }
  CampBenchOfficerRule(const CampBenchOfficerRule&) = delete;
  CampBenchOfficerRule& operator=(const CampBenchOfficerRule&) = delete;

 private:
  IKyotenRuleServices* previous_;
};

// Baseline: the castle planner (step 2) for every live corps.
void BM_CampBenchCastlePlannerEveryCorps(benchmark::State& state) {
  const std::vector<CGundan*> corps = CampPlannerWorld().LiveCorps();
  const CampBenchOfficerRule officers;
  for (auto _ : state) {
    for (CGundan* c : corps) AiPlanChikujou(c);
  }
  state.counters["corps"] = static_cast<double>(corps.size());
}
BENCHMARK(BM_CampBenchCastlePlannerEveryCorps)->Unit(benchmark::kMillisecond);

void BM_CampPlannerEveryCorps(benchmark::State& state) {
  const std::vector<CGundan*> corps = CampPlannerWorld().LiveCorps();
  const ScopedAiPlanExecutors dropping({.camp = &DropCamp});
  const CampBenchOfficerRule officers;
  GameList<CMapGraphElement*> placed;
  std::size_t camps = 0;
  for (auto _ : state) {
    camps = 0;
    for (CGundan* c : corps) {
      AiPlanSetsuei(c, &placed);
      camps += placed.size();
    }
  }
  state.counters["corps"] = static_cast<double>(corps.size());
  state.counters["camps"] = static_cast<double>(camps);
}
BENCHMARK(BM_CampPlannerEveryCorps)->Unit(benchmark::kMillisecond);

}  // namespace
