// The merchant visit of every corps of the full-size world, as the computer turn sets it up
// for each corps it plans for: the trade visit (merchant and amounts) and the treasures
// offered, beside as many bare keyed draws as there are corps.
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/trade/merchant_visit.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/records/kahou.h"
#include "lib/owinsys/system/random.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The full-size world with every base listed by its corps, every corps by its clan, and
// every treasure free in the world's list.
struct MerchantBenchWorld {
  fixtures::TestWorld world;
  std::vector<CGundan*> corps;

  MerchantBenchWorld() {
    fixtures::BuildFullSizeWorld(world);
    CWorld& w = world.World();
    for (std::int32_t b = 0; b < fixtures::kFullSizeBases; ++b) {
      CKyoten* base = w.GetKyoten(b);
      CGundan* owner = base->GetGundan();
      owner->AddMemberBase(base);
      owner->GetSeiryoku()->AddGundan(owner, false);
    }
    for (std::int32_t id = 0; id < fixtures::kFullSizeCorps; ++id) corps.push_back(w.GetGundan(id));
    if (w.GetKahouList().empty()) {
      for (std::int32_t id = 0; id < 160; ++id) {
        CKahou* treasure = w.GetKahou(id);
        treasure->SetNameHead("Treasure");
        treasure->SetState(CKahou::kStateUnowned);
        treasure->SetEffectType(id % 3);
        treasure->SetValue(1 + id % 10);
        w.AddKahou(treasure);
      }
    }
  }
};

void BM_SetupMerchantVisitAllCorps(benchmark::State& state) {
  MerchantBenchWorld w;
  for (auto _ : state) {
    for (CGundan* corps : w.corps) {
      SetupTradeVisit(corps);
      SetupMerchantTreasures(corps);
    }
    benchmark::ClobberMemory();
  }
  state.counters["corps"] = static_cast<double>(w.corps.size());
}
BENCHMARK(BM_SetupMerchantVisitAllCorps)->Unit(benchmark::kMicrosecond);

// The two halves apart: the trade visit reads the clan's diplomacy targets, the treasure
// offer walks the world's treasures.
void BM_SetupTradeVisitAllCorps(benchmark::State& state) {
  MerchantBenchWorld w;
  for (auto _ : state) {
    for (CGundan* corps : w.corps) SetupTradeVisit(corps);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SetupTradeVisitAllCorps)->Unit(benchmark::kMicrosecond);

void BM_SetupMerchantTreasuresAllCorps(benchmark::State& state) {
  MerchantBenchWorld w;
  for (auto _ : state) {
    for (CGundan* corps : w.corps) SetupMerchantTreasures(corps);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SetupMerchantTreasuresAllCorps)->Unit(benchmark::kMicrosecond);

// Baseline: one keyed draw per corps.
void BM_RandomKeyedAllCorps(benchmark::State& state) {
  MerchantBenchWorld w;
  for (auto _ : state) {
    std::int32_t sum = 0;
    for (CGundan* corps : w.corps) sum += RandomKeyed(100, 1, corps->GetIndex(), 1, 0, 0);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RandomKeyedAllCorps)->Unit(benchmark::kMicrosecond);

}  // namespace
