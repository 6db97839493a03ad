// The renovation command's availability on a corps of 60 bases, each with seven installed
// parts and their successor designs: the bases with the affordability test of each, beside
// the candidate list alone.
#include "bench/support/bench_fixture.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/test_world.h"
#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/domestic/kaishuu_command.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr std::int32_t kRenovationBases = 60;

struct RenovationBenchWorld {
  fixtures::TestWorld world;
  fixtures::KyotenRuleServicesDouble services;
  // Points at a record inside world and is not owned here; it is valid as long as this struct
  // lives.
  CGundan* corps = nullptr;

  // Builds from the top down: the clan is made valid before the corps joins it, and the corps
  // exists before any base is assigned to it.
  RenovationBenchWorld() {
    CWorld& w = world.World();
    world.StartGame(CGameDate().Set(1570, 6, 11, 0));
    CSeiryoku* clan = &world.Seiryoku(1);
    world.MakeSeiryokuValid(clan);
    corps = world.Record<CGundan>(10);
    world.MakeGundanValid(corps, clan);
    clan->AddGundan(corps, false);
    corps->SetGold(100000);
    corps->SetFreeWorkers(500);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world.GameState().SetDelegationSetting(i, 0);
    // Designs by part (id mod 7), each following the design seven ids lower.
    for (std::int32_t id = 0; id < CKaishuuDesign::kCount; ++id) {
      CKaishuuDesign* design = w.GetKaishuuDesign(id);
      std::snprintf(design->name, sizeof design->name, "D%d", id);
      design->category = static_cast<std::int8_t>(id % 7);
      // The class climbs with each step of seven and wraps after seven steps: design 48 has class
      // 7 and design 49 has class 1 again.
      design->designClass = static_cast<std::int8_t>(1 + id / 7 % 7);
      design->goldCost = static_cast<std::int16_t>(100 + id);
      design->cost = 1;
      design->nextDesign = id >= 7 ? id - 7 : -1;
    }
    for (std::int32_t b = 0; b < kRenovationBases; ++b) {
      CKyoten* base = world.PlaceKyoten(b, clan, b == 0);
      base->SetGundan(corps);
      // Membership is entered on both sides, the corps in the base and the base in the corps'
      // list.
      corps->AddMemberBase(base);
      base->Residents(0)->push_back(&world.Bushou(b));
      // Bases take three starting levels in turn. Base 0 gets designs from 0 up, base 1 from 7 and
      // base 2 from 14, so a slot keeps its category while the class is 1, 2 or 3.
      for (std::int32_t slot = 0; slot < CKyoten::kDesignSlots; ++slot)
        base->SetDesign(slot, w.GetKaishuuDesign(slot + 7 * (b % 3)));
    }
  }
};

// Both benchmarks get their world through this accessor, so a change made by one could alter what
// the other measures.
RenovationBenchWorld& RenovationWorld() { return hzbench::Fixture<RenovationBenchWorld>(); }

void BM_CollectBasesWithAffordability(benchmark::State& state) {
  RenovationBenchWorld& w = RenovationWorld();
  GameList<CKyoten*> candidates, affordable;
  for (auto _ : state) {
    candidates.clear();
    affordable.clear();
    benchmark::DoNotOptimize(CollectBases(w.corps, &candidates, &affordable).msgId);
  }
  // Both lists are cleared at the start of a pass, so after the loop they hold the result of the
  // last call and not a running total.
  state.counters["candidates"] = static_cast<double>(candidates.size());
  state.counters["affordable"] = static_cast<double>(affordable.size());
}
BENCHMARK(BM_CollectBasesWithAffordability)->Unit(benchmark::kMicrosecond);

// Baseline: the candidate list alone.
void BM_ListKaishuuKyoten(benchmark::State& state) {
  RenovationBenchWorld& w = RenovationWorld();
  GameList<CKyoten*> candidates;
  for (auto _ : state) {
    candidates.clear();
    // Set again on each pass, since the call gets a pointer to it and could leave another value
    // behind.
    std::int32_t affordable = 1;
    benchmark::DoNotOptimize(ListKaishuuKyoten(candidates, w.corps, &affordable, false, true));
  }
}
BENCHMARK(BM_ListKaishuuKyoten)->Unit(benchmark::kMicrosecond);

}  // namespace
