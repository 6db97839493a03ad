// The court, truce-mediation and diplomacy-budget commands on the full-size world: the
// court's nomination state over 120 clans and 247 offered ranks (beside the same question
// asked rank by rank, the lord's rank and the clan's power looked up each time), the
// mediation candidates with every clan at war with its neighbour (beside the diplomacy-target
// collection they start from), and the budget's target test over the 601 bases (beside the
// same collection).
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/diplomacy/choutei_command.h"
#include "game/command/diplomacy/gaikou_requests.h"
#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/rules/officers/court_rank.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::int32_t kCourtRankLevels = 15;

// The new-game world: clan 0 the player's, every lord at his home base, every clan a
// diplomacy target of the player at full friendship and at war with the next clan; all 247
// traits are offered court ranks of levels 0..14 whose power test no clan passes, so that
// the nomination state asks about every clan and every rank.
struct CourtBenchWorld {
  fixtures::TestWorld world;
  fixtures::ParamOverride params;
  fixtures::KyotenRuleServicesDouble ruleServices;

  CourtBenchWorld() {
    InstallMeireiManager();
    world.World().Clear();
    fixtures::BuildFullSizeWorld(world, fixtures::FullSizeShape::NewGame);
    CWorld& w = world.World();
    std::vector<CSeiryoku*> clans;
    for (std::int32_t c = 0; c < fixtures::kFullSizeClans; ++c) clans.push_back(w.GetSeiryoku(c));
    world.SetSeiryokuInPlay(clans);
    for (std::int32_t b = 0; b < fixtures::kFullSizeBases; ++b)
      w.GetKyoten(b)->GetGundan()->AddMemberBase(w.GetKyoten(b));
    CSeiryoku* player = w.GetSeiryoku(0);
    player->SetPlayer(true);
    world.GameState().SetPlayerGundan(player->GetGundan(0));
    player->AddEffect(32, 1);
    player->SetCourtFavour(100);
    for (std::int32_t c = 0; c < fixtures::kFullSizeClans; ++c) {
      CSeiryoku* clan = w.GetSeiryoku(c);
      clan->GetDaimyou()->SetLocationKyoten(w.GetKyoten(fixtures::FullSizeHomeBaseOfClan(c)));
      if (c == 0) continue;
      SetFriendship(clan, player, 100);
      if (c + 1 < fixtures::kFullSizeClans) {
        clan->SetKousenMonths(w.GetSeiryoku(c + 1), 6);
        w.GetSeiryoku(c + 1)->SetKousenMonths(clan, 6);
      }
    }
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
      CTokusei* rank = w.GetTokusei(id);
      world.MakeTokuseiValid(rank);
      rank->category = CTokusei::kCategoryOffice;
      rank->grade = static_cast<std::int8_t>(id % kCourtRankLevels);
      SetKaniAvailability(&world.GameState(), id, 1);
    }
    params.Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_A, 0)
        .Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B, 1000000000)
        .Set(ParamId::GAIKOU_H07_KOKURYOKU_HONJOU, 0)
        .Set(ParamId::GAIKOU_H07_KOKURYOKU_SHIJOU, 0)
        .Set(ParamId::GAIKOU_H07_COMMAND_TEISEN, 10);
  }
};

void BM_ChouteiNominationState(benchmark::State& state) {
  CourtBenchWorld w;
  for (auto _ : state) benchmark::DoNotOptimize(GetChouteiNominationState());
}
BENCHMARK(BM_ChouteiNominationState)->Unit(benchmark::kMillisecond);

// Baseline: the nomination question asked rank by rank through CanReceiveKani.
void BM_NominationRankByRank(benchmark::State& state) {
  CourtBenchWorld w;
  CWorld& world = w.world.World();
  for (auto _ : state) {
    bool any = false;
    for (const CSeiryoku* clan : world.GetSeiryokuList())
      for (std::int32_t id = 0; id < kTokuseiCount && !any; ++id)
        any = clan != world.GetSeiryoku(0) &&
              CanReceiveKani(clan, world.GetTokusei(id), false, true, false);
    benchmark::DoNotOptimize(any);
  }
}
BENCHMARK(BM_NominationRankByRank)->Unit(benchmark::kMillisecond);

void BM_CollectTeisenCandidates(benchmark::State& state) {
  CourtBenchWorld w;
  const CSeiryoku* player = w.world.World().GetSeiryoku(0);
  TeisenCandidates out;
  for (auto _ : state) {
    CollectTeisenCandidates(player, out);
    benchmark::DoNotOptimize(out.candidates.size());
  }
  state.counters["candidates"] = static_cast<double>(out.candidates.size());
}
BENCHMARK(BM_CollectTeisenCandidates)->Unit(benchmark::kMillisecond);

void BM_GaikouYosanCheckTargetOverAllBases(benchmark::State& state) {
  CourtBenchWorld w;
  CGaikouYosanCommand command;
  command.CheckCommandState();
  const auto& bases = w.world.World().GetKyotenList();
  std::int32_t valid = 0;
  for (auto _ : state) {
    valid = 0;
    for (const CKyoten* base : bases)
      if (command.CheckTarget(base) == GaikouYosanTarget::kValid) ++valid;
    benchmark::DoNotOptimize(valid);
  }
  state.counters["valid"] = static_cast<double>(valid);
}
BENCHMARK(BM_GaikouYosanCheckTargetOverAllBases)->Unit(benchmark::kMillisecond);

// Baseline of both: the player's diplomacy targets alone.
void BM_CollectPlayerGaikouTargets(benchmark::State& state) {
  CourtBenchWorld w;
  const CSeiryoku* player = w.world.World().GetSeiryoku(0);
  GameList<CSeiryoku*> out;
  for (auto _ : state) {
    CollectGaikouTargetClans(out, player, false);
    benchmark::DoNotOptimize(out.size());
  }
}
BENCHMARK(BM_CollectPlayerGaikouTargets)->Unit(benchmark::kMillisecond);

}  // namespace
