// The popularity limit the player sees for every base of the full-size world (the clans'
// live policy effects summed once per clan) beside the plain limit over the same bases.
#include "fixtures/world/scenario_builder.h"
#include "game/world/bases/kyoten.h"
#include "game/world/info/base_info.h"
#include "game/world/world.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>

namespace {

struct PopularityBenchWorld {
  fixtures::TestWorld world;
  PopularityBenchWorld() { fixtures::BuildFullSizeWorld(world); }
};

CWorld& PopularityWorld() {
  static PopularityBenchWorld state;
  return state.world.World();
}

void BM_EffectivePopularityLimitAllBases(benchmark::State& state) {
  CWorld& world = PopularityWorld();
  for (auto _ : state) {
    std::unordered_map<const CSeiryoku*, std::int32_t> deltas;
    std::int64_t sum = 0;
    for (const CKyoten* base : world.GetKyotenList()) {
      const CSeiryoku* clan = base->GetSeiryoku();
      auto [at, fresh] = deltas.try_emplace(clan, 0);
      if (fresh) at->second = GetLivePolicyEffectDelta(clan, kPopularityLimitEffect);
      sum += GetEffectivePopularityLimit(base, at->second);
    }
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
