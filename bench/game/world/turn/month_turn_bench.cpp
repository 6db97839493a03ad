// One month-start turn over a full-size world (500 bases on the map, 76 provinces with their
// disaster flags and neighbours): with every step a placeholder (what remains is the
// per-frame durability cap and the gates), and with the steps that are real so far, on
// 1 December (the month with the most periodic province passes).
#include "game/world/turn/month_turn.h"

#include "fixtures/world/test_world.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/month_turn_services.h"
#include "game/world/turn/month_turn_steps.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kBenchBases = 500;
constexpr std::int32_t kBenchFirstBase = 90;
constexpr std::int32_t kBenchProvinces = 76;

template <std::size_t N>
bool BenchPlaceholderStep(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

template <std::size_t... I>
constexpr MonthTurn::StepTable MakeBenchPlaceholderSteps(std::index_sequence<I...>) {
  return {BenchPlaceholderStep<I>...};
}

constexpr MonthTurn::StepTable kBenchPlaceholderSteps =
    MakeBenchPlaceholderSteps(std::make_index_sequence<MonthTurn::kStepCount>{});

struct MonthTurnBenchWorld {
  fixtures::TestWorld world;
  std::vector<CKyoten*> bases;
  std::vector<CKuni*> provinces;

  MonthTurnBenchWorld() {
    std::vector<CSeiryoku*> clans;
    for (std::int32_t id = 0; id < 20; ++id) clans.push_back(&world.Seiryoku(id));
    world.SetSeiryokuInPlay(clans);
    for (std::int32_t i = 0; i < kBenchBases; ++i) {
      bases.push_back(world.PlaceKyoten(kBenchFirstBase + i, clans[i % clans.size()]));
    }
    for (std::int32_t p = 0; p < kBenchProvinces; ++p) {
      CKuni* kuni = world.World().GetKuni(p);
      for (std::int32_t i = p; i < kBenchBases; i += kBenchProvinces) kuni->AddBase(bases[i]);
      world.MakeKuniValid(kuni);
      provinces.push_back(kuni);
    }
    world.World().RelinkAllRecords();
    for (std::int32_t p = 0; p + 1 < kBenchProvinces; ++p) {
      provinces[p]->Neighbours().push_back(provinces[p + 1]);
      provinces[p + 1]->Neighbours().push_back(provinces[p]);
    }
  }

  // 1 December 1560, every disaster bit set and every base in an uprising.
  void Prepare() {
    CGameDate today;
    today.Set(1560, 12, 1, 0);
    world.StartGame(today);
    for (CKuni* kuni : provinces) {
      for (std::int32_t bit = 0; bit < 4; ++bit) kuni->SetFlag(bit, true);
    }
    for (CKyoten* base : bases) {
      base->SetBusyState2(1);
      base->SetBusyCounter(3);
    }
    GetHeadlessMonthTurnServices().Clear();
  }
};

void RunBenchMonthTurn(benchmark::State& state, const MonthTurn::StepTable& steps) {
  MonthTurnBenchWorld bench;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Prepare();
    state.ResumeTiming();
    MonthTurn turn(steps);
    while (turn.step < MonthTurn::kStepCount) turn.Run();
    benchmark::DoNotOptimize(turn.step);
  }
  GetHeadlessMonthTurnServices().Clear();
  GetHeadlessSceneRequests().requests.clear();
}

void BM_MonthTurnPlaceholders(benchmark::State& state) {
  RunBenchMonthTurn(state, kBenchPlaceholderSteps);
}
BENCHMARK(BM_MonthTurnPlaceholders)->Unit(benchmark::kMillisecond);

void BM_MonthTurnRealSteps(benchmark::State& state) {
  RunBenchMonthTurn(state, GetMonthStepTable());
}
BENCHMARK(BM_MonthTurnRealSteps)->Unit(benchmark::kMillisecond);

}  // namespace
