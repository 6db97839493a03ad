// The hour-18 negotiation pass over the full-size world's clans with no pending negotiation
// and with 200 (alliances between computer clans that stand and count down), beside a plain
// walk of the 120 x 119 relation records the pass visits.
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/negotiation_pass.h"
#include "game/world/corps/gundan.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

struct NegotiationBenchWorld {
  fixtures::TestWorld world;
  std::vector<std::pair<CSeiryoku*, CSeiryoku*>> pending;

  explicit NegotiationBenchWorld(std::int32_t count) {
    fixtures::BuildFullSizeWorld(world);
    fixtures::PutFullSizeClansInPlay(world);
    CWorld& w = world.World();
    world.GameState().SetPlayerGundan(w.GetKyoten(0)->GetGundan());
    for (std::int32_t i = 0; i < count; ++i) {
      CSeiryoku* r = w.GetSeiryoku(1 + i % 119);
      CSeiryoku* p = w.GetSeiryoku(1 + (i * 7 + 3) % 119);
      if (r == p) p = w.GetSeiryoku(1 + (i * 7 + 4) % 119);
      pending.emplace_back(r, p);
      SetNegotiationKind(r, p, 0);
      SetNegotiationTerm(r, p, 1);
    }
  }
  void Rearm() {
    for (auto& [r, p] : pending) SetNegotiationDays(r, p, 31);
  }
};

void BM_NegotiationPass(benchmark::State& state) {
  NegotiationBenchWorld w(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    w.Rearm();
    state.ResumeTiming();
    ProcessAllNegotiations();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_NegotiationPass)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

// The baseline: every ordered pair's record read once.
void BM_NegotiationRecordWalk(benchmark::State& state) {
  NegotiationBenchWorld w(0);
  CWorld& world = w.world.World();
  for (auto _ : state) {
    std::int32_t days = 0;
    for (CSeiryoku* r : world.GetSeiryokuList())
      for (CSeiryoku* p : world.GetSeiryokuList())
        if (r != p) days += GetNegotiationDays(r, p);
    benchmark::DoNotOptimize(days);
  }
}
BENCHMARK(BM_NegotiationRecordWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
