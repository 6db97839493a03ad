// The attitude toward the player refreshed for every computer clan of the full-size world
// beside one clan's computation, and the diplomacy targets of a clan with 200 bases.
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// The full-size world with its bases spread over the map, every corps listed by its clan
// and every base by its corps, some ties and hostilities, and clan 0 the player's.
struct AttitudeBenchWorld {
  fixtures::TestWorld world;

  AttitudeBenchWorld() {
    fixtures::BuildFullSizeWorld(world);
    CWorld& w = world.World();
    std::vector<CSeiryoku*> clans;
    clans.reserve(fixtures::kFullSizeClans);
    for (std::int32_t c = 0; c < fixtures::kFullSizeClans; ++c) clans.push_back(w.GetSeiryoku(c));
    world.SetSeiryokuInPlay(clans);
    std::mt19937 rng(3);
    for (std::int32_t b = 0; b < fixtures::kFullSizeBases; ++b) {
      CKyoten* base = w.GetKyoten(b);
      if (CShisetsuObj* building = base->GetMainBuilding()) {
        const MapPoint site{static_cast<std::int32_t>(rng() % 4000),
                            static_cast<std::int32_t>(rng() % 4000)};
        building->Place(building->GetShisetsu(), site, 0, CShisetsuObj::kStateStanding, false);
        world.RepairMainBuilding(base);
        base->RefreshPosition();
      }
      CGundan* corps = base->GetGundan();
      corps->AddMemberBase(base);
      corps->GetSeiryoku()->AddGundan(corps, false);
    }
    for (std::int32_t c = 1; c < fixtures::kFullSizeClans; ++c) {
      CSeiryoku* clan = w.GetSeiryoku(c);
      clan->GetDaimyou()->SetPersonality(c % 8);
      CSeiryoku* other = w.GetSeiryoku(static_cast<std::int32_t>(rng() % 120));
      if (other != clan) {
        clan->SetDoumeiMonths(other, 6);
        other->SetDoumeiMonths(clan, 6);
      }
      if (c % 5 == 0) clan->SetKousenMonths(w.GetSeiryoku(0), 3);
      clan->GetRelation(0)->friendship = static_cast<std::int16_t>(rng() % 101);
    }
    world.GameState().SetPlayerGundan(w.GetKyoten(0)->GetGundan());
  }
};

void BM_RefreshAttitudeAllComputerClans(benchmark::State& state) {
  AttitudeBenchWorld w;
  CWorld& world = w.world.World();
  for (auto _ : state) {
    for (std::int32_t c = 1; c < fixtures::kFullSizeClans; ++c)
      RefreshAttitudeToPlayer(world.GetSeiryoku(c), false, false, false);
    benchmark::ClobberMemory();
  }
  state.counters["liveClans"] = static_cast<double>(world.GetSeiryokuList().size());
}
BENCHMARK(BM_RefreshAttitudeAllComputerClans)->Unit(benchmark::kMillisecond);

void BM_CalcAttitudeOneClan(benchmark::State& state) {
  AttitudeBenchWorld w;
  CWorld& world = w.world.World();
  for (auto _ : state) {
    AttitudeResult r = CalcAttitudeToPlayer(world.GetSeiryoku(0), world.GetSeiryoku(37));
    benchmark::DoNotOptimize(r.stance);
  }
}
BENCHMARK(BM_CalcAttitudeOneClan)->Unit(benchmark::kMicrosecond);

// A clan holding 200 bases of the full-size world looks for its diplomacy targets.
void BM_CollectGaikouTargetClans200Bases(benchmark::State& state) {
  AttitudeBenchWorld w;
  CWorld& world = w.world.World();
  CSeiryoku* big = world.GetSeiryoku(5);
  CGundan* corps = big->GetGundan(0);
  for (std::int32_t b = 0; b < 200; ++b) {
    CKyoten* base = world.GetKyoten(b * 3);
    if (base->GetGundan() != corps) corps->AddMemberBase(base);
  }
  GameList<CSeiryoku*> out;
  for (auto _ : state) {
    CollectGaikouTargetClans(out, big, false);
    benchmark::DoNotOptimize(out.size());
  }
}
BENCHMARK(BM_CollectGaikouTargetClans200Bases)->Unit(benchmark::kMillisecond);

}  // namespace
