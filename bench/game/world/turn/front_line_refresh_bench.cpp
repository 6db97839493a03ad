// Working off the front-line marks of every base of the full-size world at once, beside
// the main-game frame's budget of 10 marks. The front-line test is the neighbourhood test
// (the search area of the real test without its route search), so these times are the
// refresh's own walk plus that area test.
#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kuni_neighbourhood.h"
#include "game/world/bases/kyoten.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/turn_predicates.h"

#include <benchmark/benchmark.h>

namespace {

class NeighbourhoodFrontLineTest final : public IFrontLineTest {
 public:
  bool IsFrontLine(const CKyoten* base, std::int32_t kind) override {
    return IsBaseThreatenedNear(base, kind);
  }
};

// The full-size world with its provinces in a chain of neighbours, and the test installed.
struct FrontLineBenchWorld {
  fixtures::TestWorld world;
  NeighbourhoodFrontLineTest test;
  IFrontLineTest* previous = nullptr;

  FrontLineBenchWorld() {
    fixtures::BuildFullSizeWorld(world);
    for (std::int32_t id = 0; id + 1 < 76; ++id) {
      CKuni* a = world.World().GetKuni(id);
      CKuni* b = world.World().GetKuni(id + 1);
      if (a->Neighbours().empty() || a->Neighbours().back() != b) {
        a->Neighbours().push_back(b);
        b->Neighbours().push_back(a);
      }
    }
    previous = SetFrontLineTest(&test);
  }
  ~FrontLineBenchWorld() { SetFrontLineTest(previous); }
};

FrontLineBenchWorld& FrontLineWorld() { return hzbench::Fixture<FrontLineBenchWorld>(); }

void MarkEveryBase() {
  for (CKyoten* base : FrontLineWorld().world.World().GetKyotenList())
    base->SetRefreshPending(true);
}

void BM_FrontLineRefreshAllMarked(benchmark::State& state) {
  FrontLineWorld();
  for (auto _ : state) {
    state.PauseTiming();
    MarkEveryBase();
    state.ResumeTiming();
    benchmark::DoNotOptimize(RefreshPendingMapObjects(-1));
  }
  state.counters["bases"] =
      static_cast<double>(FrontLineWorld().world.World().GetKyotenList().size());
}
BENCHMARK(BM_FrontLineRefreshAllMarked)->Unit(benchmark::kMillisecond);

void BM_FrontLineRefreshFrameBudget(benchmark::State& state) {
  FrontLineWorld();
  MarkEveryBase();
  for (auto _ : state) {
    if (CountPendingRefresh() < 10) {
      state.PauseTiming();
      MarkEveryBase();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(RefreshPendingMapObjects(10));
  }
}
BENCHMARK(BM_FrontLineRefreshFrameBudget)->Unit(benchmark::kMicrosecond);

}  // namespace
