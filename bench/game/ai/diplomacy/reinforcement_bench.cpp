// The player's list of clans that may be asked for reinforcements on the full-size world,
// with every clan a diplomacy target at full friendship so that each one goes on to the
// search for a base the request may name; beside it, the diplomacy-target collection that
// the listing starts from.
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/reinforcement.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// The full-size world with its bases spread over the map, clan 0 the player's.
struct EngunBenchWorld {
  fixtures::TestWorld world;
  fixtures::ParamOverride params;

  EngunBenchWorld() {
    fixtures::BuildFullSizeWorld(world);
    CWorld& w = world.World();
    std::vector<CSeiryoku*> clans;
    for (std::int32_t c = 0; c < fixtures::kFullSizeClans; ++c) clans.push_back(w.GetSeiryoku(c));
    world.SetSeiryokuInPlay(clans);
    std::mt19937 rng(5);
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
    world.GameState().SetPlayerGundan(w.GetKyoten(0)->GetGundan());
    CSeiryoku* player = w.GetSeiryoku(0);
    for (std::int32_t c = 1; c < fixtures::kFullSizeClans; ++c)
      SetFriendship(w.GetSeiryoku(c), player, 100);
    params.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 1000000)
        .Set(ParamId::GAIKOU_H07_COMMAND_ENGUN, 0)
        .Set(ParamId::GAIKOU_H07_ENGUN_KINRINKYORI, 60000);
  }
};

void BM_ListReinforcementSupportersForThePlayer(benchmark::State& state) {
  EngunBenchWorld w;
  const CSeiryoku* player = w.world.World().GetSeiryoku(0);
  std::vector<std::int32_t> codes;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ListReinforcementSupporters(player, codes));
    benchmark::ClobberMemory();
  }
  state.counters["clans"] = static_cast<double>(codes.size());
}
BENCHMARK(BM_ListReinforcementSupportersForThePlayer)->Unit(benchmark::kMillisecond);

// Baseline: the player's diplomacy targets alone.
void BM_CollectGaikouTargetClansForThePlayer(benchmark::State& state) {
  EngunBenchWorld w;
  const CSeiryoku* player = w.world.World().GetSeiryoku(0);
  GameList<CSeiryoku*> out;
  for (auto _ : state) {
    CollectGaikouTargetClans(out, player, false);
    benchmark::DoNotOptimize(out.size());
  }
}
BENCHMARK(BM_CollectGaikouTargetClansForThePlayer)->Unit(benchmark::kMillisecond);

}  // namespace
