// The transfer command's officer candidates on the full-size world: one old base's
// candidates beside a plain copy of its residents, and the search for any source base of
// the player clan that the new-base map step runs for every hovered base.
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/strategy/idou_command.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The full-size world with every base listed by its corps and every corps by its clan;
// the first base's corps is the player's.
struct IdouBenchWorld {
  fixtures::TestWorld world;
  CKyoten* newBase = nullptr;
  CKyoten* oldBase = nullptr;

  IdouBenchWorld() {
    fixtures::BuildFullSizeWorld(world);
    CWorld& w = world.World();
    for (std::int32_t b = 0; b < fixtures::kFullSizeBases; ++b) {
      CKyoten* base = w.GetKyoten(b);
      CGundan* corps = base->GetGundan();
      corps->AddMemberBase(base);
      corps->GetSeiryoku()->AddGundan(corps, false);
    }
    newBase = w.GetKyoten(0);
    world.GameState().SetPlayerGundan(newBase->GetGundan());
    // The busiest other base of the same clan is the old base.
    for (CGundan* corps : newBase->GetSeiryoku()->GetGundanList()) {
      for (CKyoten* base : corps->MemberBases()) {
        if (base == newBase) continue;
        if (oldBase == nullptr || base->Residents(0)->size() > oldBase->Residents(0)->size())
          oldBase = base;
      }
    }
  }
};

void BM_CollectIdouCandidates(benchmark::State& state) {
  IdouBenchWorld w;
  std::vector<CBushou*> out;
  for (auto _ : state) {
    out.clear();
    CollectIdouCandidates(w.newBase, w.oldBase, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["candidates"] = static_cast<double>(out.size());
}
BENCHMARK(BM_CollectIdouCandidates);

// Baseline: the old base's residents copied as they are.
void BM_CopyBaseResidents(benchmark::State& state) {
  IdouBenchWorld w;
  std::vector<CBushou*> out;
  for (auto _ : state) {
    out.assign(w.oldBase->Residents(0)->begin(), w.oldBase->Residents(0)->end());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_CopyBaseResidents);

void BM_HasIdouSource(benchmark::State& state) {
  IdouBenchWorld w;
  for (auto _ : state) benchmark::DoNotOptimize(HasIdouSource(w.newBase));
}
BENCHMARK(BM_HasIdouSource);

}  // namespace
