// The collusion and negotiation commands on the full-size world: the collusion availability
// of the player corps over the 3,622 officers beside a plain walk of the officers it looks
// at, and negotiation calls between computer clans beside as many bare create-and-register
// calls of the order registry.
#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/diplomacy/koushou_command.h"
#include "game/command/diplomacy/koushou_targets.h"
#include "game/command/diplomacy/mitsudan_command.h"
#include "game/command/diplomacy/naitsuu_command.h"
#include "game/command/diplomacy/okurimono_command.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::int32_t kDiplomacyCalls = 1000;

// The full-size world with every base in its corps and every corps in its clan; the first
// base's corps is the player's, and every tenth officer is discontented enough for a
// stratagem.
struct DiplomacyBenchWorld {
  fixtures::TestWorld world;
  CGundan* playerCorps = nullptr;

  DiplomacyBenchWorld() {
    InstallMeireiManager();
    world.World().Clear();
    fixtures::BuildFullSizeWorld(world);
    fixtures::PutFullSizeClansInPlay(world);
    CWorld& w = world.World();
    playerCorps = w.GetKyoten(0)->GetGundan();
    playerCorps->GetSeiryoku()->SetPlayer(true);
    playerCorps->SetGold(100000);
    world.GameState().SetPlayerGundan(playerCorps);
    for (std::int32_t i = 0; i < fixtures::kFullSizeOfficers; ++i)
      w.GetBushou(i)->SetHanshin(static_cast<std::int8_t>(i % 10 == 0 ? 90 : 10));
  }
};

DiplomacyBenchWorld& DiplomacyWorld() { return hzbench::Fixture<DiplomacyBenchWorld>(); }

void BM_ComputeNaitsuuAvailability(benchmark::State& state) {
  DiplomacyBenchWorld& w = DiplomacyWorld();
  GameList<CBushou*> candidates;
  for (auto _ : state)
    benchmark::DoNotOptimize(ComputeNaitsuuAvailability(w.playerCorps, &candidates));
  state.counters["candidates"] = static_cast<double>(candidates.size());
}
BENCHMARK(BM_ComputeNaitsuuAvailability)->Unit(benchmark::kMicrosecond);

// The same test as the HUD asks it, without the candidate list.
void BM_NaitsuuAvailabilityWithoutList(benchmark::State& state) {
  DiplomacyBenchWorld& w = DiplomacyWorld();
  for (auto _ : state) benchmark::DoNotOptimize(ComputeNaitsuuAvailability(w.playerCorps, nullptr));
}
BENCHMARK(BM_NaitsuuAvailabilityWithoutList)->Unit(benchmark::kMicrosecond);

// Baseline: every officer of every corps of every other clan read once for his discontent.
void BM_ClanOfficerWalk(benchmark::State& state) {
  DiplomacyBenchWorld& w = DiplomacyWorld();
  const CSeiryoku* own = w.playerCorps->GetSeiryoku();
  for (auto _ : state) {
    std::int32_t discontented = 0;
    for (const CSeiryoku* clan : w.world.World().GetSeiryokuList()) {
      if (clan == own) continue;
      for (const CGundan* corps : clan->GetGundanList())
        for (const CBushou* officer : corps->Officers())
          if (!officer->IsDaimyou() && officer->hanshin >= 60) ++discontented;
    }
    benchmark::DoNotOptimize(discontented);
  }
}
BENCHMARK(BM_ClanOfficerWalk)->Unit(benchmark::kMicrosecond);

// The player's availability of the negotiation, gift and secret talks commands, as the HUD
// asks it when the command menu opens (argument 0 all three, 1..3 each alone).
void BM_PlayerDiplomacyAvailability(benchmark::State& state) {
  DiplomacyBenchWorld& w = DiplomacyWorld();
  const CSeiryoku* player = w.playerCorps->GetSeiryoku();
  const std::int64_t which = state.range(0);
  for (auto _ : state) {
    if (which == 0 || which == 1) benchmark::DoNotOptimize(HasKoushouTarget(player));
    if (which == 0 || which == 2) benchmark::DoNotOptimize(CheckOkurimonoCommand());
    if (which == 0 || which == 3)
      benchmark::DoNotOptimize(CheckMitsudanCommand(w.playerCorps, nullptr));
  }
}
BENCHMARK(BM_PlayerDiplomacyAvailability)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Baseline: one plain walk of the clan list, each clan's lord place and friendship read.
void BM_PlainClanWalk(benchmark::State& state) {
  DiplomacyBenchWorld& w = DiplomacyWorld();
  const CSeiryoku* player = w.playerCorps->GetSeiryoku();
  for (auto _ : state) {
    std::int32_t placed = 0;
    for (const CSeiryoku* clan : w.world.World().GetSeiryokuList())
      if (clan != player && clan->GetDaimyouLocation() != nullptr &&
          clan->GetRelation(player->GetIndex())->friendship >= 0)
        ++placed;
    benchmark::DoNotOptimize(placed);
  }
}
BENCHMARK(BM_PlainClanWalk)->Unit(benchmark::kMicrosecond);

// 1,000 negotiations between computer clans of every kind the command starts, each writing
// its record and computing its days.
void BM_ExecuteKoushouCalls(benchmark::State& state) {
  DiplomacyBenchWorld& w = DiplomacyWorld();
  CWorld& world = w.world.World();
  constexpr std::int32_t kKinds[] = {1, 2, 6, 7, 8};
  CGaikouProposal proposal;
  proposal.Clear();
  for (auto _ : state) {
    for (std::int32_t i = 0; i < kDiplomacyCalls; ++i) {
      CSeiryoku* a = world.GetSeiryoku(1 + i % 119);
      CSeiryoku* b = world.GetSeiryoku(1 + (i * 7 + 3) % 119);
      proposal.amount = i % 3;
      ExecuteKoushou(a, b, kKinds[i % 5], &proposal);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kDiplomacyCalls);
}
BENCHMARK(BM_ExecuteKoushouCalls)->Unit(benchmark::kMicrosecond);

// Baseline: 1,000 bare create-and-register calls of the order registry, each order deleted
// again so that the registry never fills.
void BM_RegistryCreateAndRegister(benchmark::State& state) {
  DiplomacyWorld();
  for (auto _ : state) {
    for (std::int32_t i = 0; i < kDiplomacyCalls; ++i) {
      CMeirei* order = CreateAndRegisterMeirei(16);
      benchmark::DoNotOptimize(order);
      GetMeireiManager()->Delete(order);
    }
  }
  state.SetItemsProcessed(state.iterations() * kDiplomacyCalls);
}
BENCHMARK(BM_RegistryCreateAndRegister)->Unit(benchmark::kMicrosecond);

}  // namespace
