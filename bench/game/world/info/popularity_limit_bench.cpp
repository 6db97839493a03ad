// The popularity limit the player sees for every base of the full-size world (the clans'
// live policy effects summed once for all clans) beside the plain limit over the same bases.
#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/info/base_info.h"
#include "game/world/world.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Compares the cost of two popularity limits, each summed over every base of one full-size world
// that both benchmarks get through the same fixture. The effective variant first collects one
// policy delta per clan, inside the timed loop, and then looks up each base's delta by its clan's
// index. A base without a clan, or with an index outside the list, counts with a delta of 0. The
// plain variant walks the same bases without any clan look-up.
struct PopularityBenchWorld {
  fixtures::TestWorld world;
  PopularityBenchWorld() { fixtures::BuildFullSizeWorld(world); }
};

CWorld& PopularityWorld() { return hzbench::Fixture<PopularityBenchWorld>().world.World(); }

void BM_EffectivePopularityLimitAllBases(benchmark::State& state) {
  CWorld& world = PopularityWorld();
  for (auto _ : state) {
    const std::vector<std::int32_t> deltas = GetLivePolicyEffectDeltas(kPopularityLimitEffect);
    std::int64_t sum = 0;
    for (const CKyoten* base : world.GetKyotenList()) {
      const CSeiryoku* clan = base->GetSeiryoku();
      const std::int32_t id = clan != nullptr ? clan->GetIndex() : -1;
      const bool known = id >= 0 && static_cast<std::size_t>(id) < deltas.size();
      sum += GetEffectivePopularityLimit(base, known ? deltas[static_cast<std::size_t>(id)] : 0);
    }
    // The sum exists to keep the calls from being optimised away; its value is not checked.
    benchmark::DoNotOptimize(sum);
  }
  state.counters["bases"] = static_cast<double>(world.GetKyotenList().size());
}
BENCHMARK(BM_EffectivePopularityLimitAllBases);

void BM_PlainPopularityLimitAllBases(benchmark::State& state) {
  CWorld& world = PopularityWorld();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const CKyoten* base : world.GetKyotenList())
      sum += CKyoten::CalcTamichuuLimit(base, false, false, 0);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["bases"] = static_cast<double>(world.GetKyotenList().size());
}
BENCHMARK(BM_PlainPopularityLimitAllBases);

}  // namespace
