// The provisions, conciliation, development and arms steps of the strategy turn for every
// live corps of the full-size world, beside the standing-troop walk over the same corps
// that three of them read; and the slowest single corps.
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/plan/conciliation_planner.h"
#include "game/ai/plan/development_planner.h"
#include "game/ai/plan/military_supplies_planner.h"
#include "game/ai/plan/provisions_trading_planner.h"
#include "game/command/trade/baibai_command.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Fixed rates and the market's stock as the most a corps trades.
class PlannerBenchMarket final : public ITradeMarket {
 public:
  PlannerBenchMarket() { previous_ = SetTradeMarket(this); }
  ~PlannerBenchMarket() { SetTradeMarket(previous_); }
  PlannerBenchMarket(const PlannerBenchMarket&) = delete;
  PlannerBenchMarket& operator=(const PlannerBenchMarket&) = delete;
  TradeRates GetRates(const CGundan*, std::int32_t) override { return {120, 300, 500, 80}; }
  std::int32_t CheckLimit(std::int32_t, const CGundan*, std::int32_t requested, std::int32_t,
                          std::int32_t* max) override {
    if (max != nullptr) *max = requested / 10 * 10;
    return requested >= 10 ? -1 : kBaibaiReasonNoGold;
  }

 private:
  ITradeMarket* previous_ = nullptr;
};

struct PlannerBenchWorld {
  fixtures::TestWorld world;
  PlannerBenchMarket market;
  std::vector<CGundan*> corps;

  PlannerBenchWorld() {
    fixtures::BuildFullSizeWorld(world);
    CWorld& w = world.World();
    for (std::int32_t b = 0; b < fixtures::kFullSizeBases; ++b) {
      CGundan* owner = w.GetKyoten(b)->GetGundan();
      owner->AddMemberBase(w.GetKyoten(b));
      if (std::find(corps.begin(), corps.end(), owner) == corps.end()) corps.push_back(owner);
    }
    world.GameState().ElapsedDays = 0;
  }
  // The same means every round, so each round plans as much as the first.
  void Refill() {
    for (CGundan* c : corps) {
      c->SetGold(30000);
      c->SetSupplies(1000);
      c->SetHorses(0);
      c->SetMuskets(0);
      c->SetFreeWorkers(100);
      for (CKyoten* base : c->MemberBases()) base->ClearKaihatsuFlags();
    }
    for (std::int32_t k = 0; k < 4; ++k)
      world.GameState().SetTradeStock(k, CGameState::kMaxTradeStock);
  }
};

void RunCorpsPlanners(CGundan* corps) {
  AiPlanHyourouBaibai(corps);
  AiPlanKaijuu(corps, nullptr);
  AiPlanKaihatsu(corps, 0, 0, 1);
  AiPlanGunbi(corps);
}

void BM_CorpsPlannersAllCorps(benchmark::State& state) {
  PlannerBenchWorld w;
  for (auto _ : state) {
    state.PauseTiming();
    w.Refill();
    state.ResumeTiming();
    for (CGundan* corps : w.corps) RunCorpsPlanners(corps);
    benchmark::ClobberMemory();
  }
  state.counters["corps"] = static_cast<double>(w.corps.size());
}
BENCHMARK(BM_CorpsPlannersAllCorps)->Unit(benchmark::kMillisecond);

// The baseline: the standing troop strength of every corps, once.
void BM_StandingStrengthAllCorps(benchmark::State& state) {
  PlannerBenchWorld w;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const CGundan* corps : w.corps) sum += SumCorpsKeySoldiers(corps, false);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_StandingStrengthAllCorps)->Unit(benchmark::kMillisecond);

// The slowest corps of a round, timed one by one.
void BM_CorpsPlannersSlowestCorps(benchmark::State& state) {
  PlannerBenchWorld w;
  for (auto _ : state) {
    state.PauseTiming();
    w.Refill();
    double slowest = 0;
    for (CGundan* corps : w.corps) {
      const auto start = std::chrono::steady_clock::now();
      RunCorpsPlanners(corps);
      slowest = std::max(
          slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.ResumeTiming();
    state.SetIterationTime(slowest);
  }
}
BENCHMARK(BM_CorpsPlannersSlowestCorps)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
