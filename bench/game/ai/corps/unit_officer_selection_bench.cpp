// The choice of a unit's leader and two deputies over 10 and 60 candidates with a few graded
// traits each, beside the baseline of copying the list and ordering it by valour alone.
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/analysis/formation_scoring.h"
#include "game/ai/corps/unit_officer_selection.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Times picking three officers from a candidate list against copying and sorting that list. Each
// benchmark builds its own world, sized by the benchmark argument, before its timed loop starts.
// The fixed seed and fixed order of draws make both benchmarks work on identical candidates, and
// the first 10 of a 60-candidate world match the 10-candidate one.
struct SelectionBenchWorld {
  fixtures::TestWorld world;
  fixtures::ParamOverride params;
  // Points at officers held by the world above, so the list is usable only while that world lives.
  GameList<CBushou*> candidates;

  explicit SelectionBenchWorld(std::int32_t count) {
    params.Set(ParamId::ALGO_H07_DENJU_TOKUSEI_NEUTRAL, 0)
        .Set(ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_PARAM, 10)
        .Set(ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_PARAM_2, 20)
        .Set(ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_PARAM_3, 30);
    std::mt19937 rng(7);
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
      CTokusei* trait = world.Record<CTokusei>(id);
      world.MakeTokuseiValid(trait);
      // Worth falls in 0 to 39.
      trait->worth = static_cast<std::int8_t>(rng() % 40);
    }
    for (std::int32_t i = 0; i < count; ++i) {
      CBushou& b = world.Bushou(100 + i);
      // Each ability falls in 20 to 119; a draw of 250 gives 20 + 50 = 70.
      b.SetTousotsu(static_cast<std::int32_t>(20 + rng() % 100));
      b.SetBuyuu(static_cast<std::int32_t>(20 + rng() % 100));
      b.SetChiryaku(static_cast<std::int32_t>(20 + rng() % 100));
      b.SetLineage(static_cast<std::int16_t>(rng() % 4));
      // Draws may repeat, so an officer can end up with fewer than four different traits.
      for (std::int32_t t = 0; t < 4; ++t)
        b.SetTokusei(static_cast<std::int32_t>(rng() % kTokuseiCount), 1);
      candidates.push_back(&b);
    }
  }
};

void BM_SelectUnitBushou(benchmark::State& state) {
  SelectionBenchWorld w(static_cast<std::int32_t>(state.range(0)));
  GameList<CBushou*> result;
  for (auto _ : state) {
    GameList<CBushou*> candidates = w.candidates;
    SelectUnitBushou(nullptr, candidates, 3, result);
    benchmark::DoNotOptimize(result.front());
  }
}
BENCHMARK(BM_SelectUnitBushou)->Arg(10)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_SelectUnitBushouBaselineValourSort(benchmark::State& state) {
  SelectionBenchWorld w(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    // Sorting reorders the list in place, so without a fresh copy later iterations would sort an
    // already ordered list.
    GameList<CBushou*> candidates = w.candidates;
    candidates.sort(CompareValorDesc);
    benchmark::DoNotOptimize(candidates.front());
  }
}
BENCHMARK(BM_SelectUnitBushouBaselineValourSort)->Arg(10)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
