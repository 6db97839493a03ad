// RunAgreementCountdown over all 120 clans, each holding an alliance, a ceasefire and an aid
// period with its four neighbours in id order (long enough never to run out while measured),
// a war-months entry and running counters; beside it the baseline of walking the same
// tables without changing them.
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/rules/clans/agreement_countdown.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t kAgreementBenchMonths = 100000000;

struct AgreementBenchWorld {
  fixtures::TestWorld world;
  fixtures::MessageIdPresentation ui;

  AgreementBenchWorld() {
    world.World().Clear();
    CGameDate today;
    today.Set(1570, 6, 1, 0);
    world.StartGame(today);
    std::vector<CSeiryoku*> clans;
    for (std::int32_t id = 0; id < CSeiryoku::kCount; ++id) clans.push_back(&world.Seiryoku(id));
    world.SetSeiryokuInPlay(clans);
    for (std::int32_t id = 0; id < CSeiryoku::kCount; ++id) {
      CSeiryoku* x = clans[static_cast<std::size_t>(id)];
      for (std::int32_t step = 1; step <= 4; ++step) {
        CSeiryoku* y = clans[static_cast<std::size_t>((id + step) % CSeiryoku::kCount)];
        x->SetDoumeiMonths(y, kAgreementBenchMonths);
        y->SetDoumeiMonths(x, kAgreementBenchMonths);
        x->SetTeisenMonths(y, kAgreementBenchMonths);
        y->SetTeisenMonths(x, kAgreementBenchMonths);
        x->SetEngunMonths(y, kAgreementBenchMonths);
      }
      x->SetKousenMonths(clans[static_cast<std::size_t>((id + 7) % CSeiryoku::kCount)],
                         kAgreementBenchMonths);
      x->SetCountdown(120);
    }
  }
};

void BM_RunAgreementCountdown120Clans(benchmark::State& state) {
  AgreementBenchWorld setup;
  for (auto _ : state) RunAgreementCountdown();
  benchmark::DoNotOptimize(setup.world.Seiryoku(0).GetDoumeiTable().size());
}
BENCHMARK(BM_RunAgreementCountdown120Clans)->Unit(benchmark::kMicrosecond);

void BM_WalkAgreementTablesBaseline(benchmark::State& state) {
  AgreementBenchWorld setup;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (CSeiryoku* x : setup.world.World().GetSeiryokuList()) {
      for (const auto& entry : x->GetDoumeiTable()) sum += entry.second;
      for (const auto& entry : x->GetTeisenTable()) sum += entry.second;
      for (const auto& entry : x->GetEngunTable()) sum += entry.second;
      for (const auto& entry : x->GetKousenTable()) sum += entry.second;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_WalkAgreementTablesBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
