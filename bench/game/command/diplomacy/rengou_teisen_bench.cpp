// The truce, title grant and coalition commands on the full-size world: the truce clan
// pick's hover frame (the mediator test for every candidate), the title target check over
// every base and unit, and the availability of the coalition, coalition instruction, title,
// truce and reconciliation commands for the player, each beside a plain walk of the clan
// list that reads one relation per clan.
#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/command/diplomacy/rengou_command.h"
#include "game/command/diplomacy/teisen_command.h"
#include "game/command/diplomacy/yakushoku_command.h"
#include "game/command/military/rengou_shiji.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The full-size world with every base in its corps and every corps in its clan; the first
// base's clan is the player's, at war with every fourth other clan, and its lord holds
// title 94.
struct RengouTeisenBenchWorld {
  fixtures::TestWorld world;
  CSeiryoku* player = nullptr;

  RengouTeisenBenchWorld() {
    world.World().Clear();
    fixtures::BuildFullSizeWorld(world);
    fixtures::PutFullSizeClansInPlay(world);
    CWorld& w = world.World();
    CGundan* playerCorps = w.GetKyoten(0)->GetGundan();
    player = playerCorps->GetSeiryoku();
    player->SetPlayer(true);
    world.GameState().SetPlayerGundan(playerCorps);
    for (CSeiryoku* clan : w.GetSeiryokuList()) {
      if (clan == player || clan->GetIndex() % 4 != 0) continue;
      clan->SetKousenMonths(player, 12);
      player->SetKousenMonths(clan, 12);
    }
    CTokusei* title94 = w.GetTokusei(94);
    world.MakeTokuseiValid(title94);
    title94->category = CTokusei::kCategoryRank;
    title94->grade = 14;
    if (CBushou* lord = player->GetDaimyou(); lord != nullptr) lord->SetTokusei(94, 1);
  }
};

RengouTeisenBenchWorld& RengouTeisenWorld() { return hzbench::Fixture<RengouTeisenBenchWorld>(); }

// One hover frame of the truce clan pick: the mediator test for every candidate.
void BM_TeisenHoverFrame(benchmark::State& state) {
  RengouTeisenBenchWorld& w = RengouTeisenWorld();
  TeisenCommandState truce;
  CanExecuteTeisen(truce);
  for (auto _ : state) {
    std::int32_t marked = 0;
    for (const CSeiryoku* clan : truce.candidates) marked += HasTeisenMediator(truce, clan) ? 1 : 0;
    benchmark::DoNotOptimize(marked);
  }
  state.counters["candidates"] = static_cast<double>(truce.candidates.size());
  benchmark::DoNotOptimize(w.player);
}
BENCHMARK(BM_TeisenHoverFrame)->Unit(benchmark::kMicrosecond);

// The title target check over every base and unit of the world.
void BM_YakushokuCheckEveryObject(benchmark::State& state) {
  RengouTeisenBenchWorld& w = RengouTeisenWorld();
  YakushokuCommandState title;
  RefreshYakushokuTargets(title);
  const CWorld& world = w.world.World();
  for (auto _ : state) {
    std::int32_t valid = 0;
    for (const CKyoten* base : world.GetKyotenList())
      valid += CheckYakushokuTarget(title, base) == yakushoku::kOk ? 1 : 0;
    for (const CButai* unit : world.GetButaiList())
      valid += CheckYakushokuTarget(title, unit) == yakushoku::kOk ? 1 : 0;
    benchmark::DoNotOptimize(valid);
  }
}
BENCHMARK(BM_YakushokuCheckEveryObject)->Unit(benchmark::kMicrosecond);

// The player's availability of the five commands: coalition, coalition instruction, title
// grant, truce and reconciliation.
void BM_DiplomacyCommandAvailability(benchmark::State& state) {
  RengouTeisenWorld();
  CRengouShijiCommand shiji;
  for (auto _ : state) {
    CommandRefusal refusal;
    TeisenCommandState truce;
    WakaiCommandState wakai;
    YakushokuCommandState title;
    RefreshYakushokuTargets(title);
    std::int32_t open = GetRengouCommandState(&refusal) == 0 ? 1 : 0;
    open += shiji.CheckAvailable().IsAvailable() ? 1 : 0;
    open += GetTitleGrantAvailability(title) == 0 ? 1 : 0;
    open += CanExecuteTeisen(truce) ? 1 : 0;
    open += CanExecuteWakai(wakai) ? 1 : 0;
    benchmark::DoNotOptimize(open);
  }
}
BENCHMARK(BM_DiplomacyCommandAvailability)->Unit(benchmark::kMicrosecond);

// Baseline: one relation record read per clan of the list.
void BM_ClanListRelationWalk(benchmark::State& state) {
  RengouTeisenBenchWorld& w = RengouTeisenWorld();
  const std::int32_t own = w.player->GetIndex();
  for (auto _ : state) {
    std::int32_t friendly = 0;
    for (const CSeiryoku* clan : w.world.World().GetSeiryokuList())
      if (const SeiryokuRelation* r = clan->GetRelation(own); r != nullptr && r->friendship > 50)
        ++friendly;
    benchmark::DoNotOptimize(friendly);
  }
}
BENCHMARK(BM_ClanListRelationWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
