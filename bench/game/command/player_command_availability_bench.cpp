// The availability of the player's 23 map commands of the domestic, personnel, strategy and
// diplomacy panels on the full-size world, as the HUD asks every one of them when the
// command menu opens, beside a plain walk of the clan list in the same run.
#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/diplomacy/kaijuu_command.h"
#include "game/command/diplomacy/koushou_targets.h"
#include "game/command/diplomacy/mitsudan_command.h"
#include "game/command/diplomacy/naitsuu_command.h"
#include "game/command/diplomacy/okurimono_command.h"
#include "game/command/diplomacy/rengou_command.h"
#include "game/command/diplomacy/teisen_command.h"
#include "game/command/diplomacy/torikomi_command.h"
#include "game/command/diplomacy/yakushoku_command.h"
#include "game/command/domestic/construction_command.h"
#include "game/command/domestic/development_command.h"
#include "game/command/domestic/expansion_command.h"
#include "game/command/domestic/road_command.h"
#include "game/command/domestic/tekkyo_command.h"
#include "game/command/military/rengou_shiji.h"
#include "game/command/personnel/joushu_command.h"
#include "game/command/personnel/post_appointment.h"
#include "game/command/personnel/tsuihou_command.h"
#include "game/command/strategy/kouryaku_directive.h"
#include "game/command/strategy/seisaku_command.h"
#include "game/command/strategy/yobiyose_command.h"
#include "game/command/strategy/yusou_transport.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei_manager.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// The full-size world with every base in its corps and every corps in its clan. The first
// base's corps is the player's, rich enough that no gold test cuts a command short; its clan
// is at war with every fourth other clan and its lord holds title 94; every tenth officer is
// discontented enough for a stratagem.
struct PlayerCommandBenchWorld {
  fixtures::TestWorld world;
  CGundan* playerCorps = nullptr;
  CSeiryoku* player = nullptr;

  PlayerCommandBenchWorld() {
    InstallMeireiManager();
    world.World().Clear();
    fixtures::BuildFullSizeWorld(world);
    fixtures::PutFullSizeClansInPlay(world);
    CWorld& w = world.World();
    playerCorps = w.GetKyoten(0)->GetGundan();
    player = playerCorps->GetSeiryoku();
    player->SetPlayer(true);
    playerCorps->SetGold(100000);
    world.GameState().SetPlayerGundan(playerCorps);
    for (CSeiryoku* clan : w.GetSeiryokuList()) {
      if (clan == player || clan->GetIndex() % 4 != 0) continue;
      clan->SetKousenMonths(player, 12);
      player->SetKousenMonths(clan, 12);
    }
    for (std::int32_t i = 0; i < fixtures::kFullSizeOfficers; ++i)
      w.GetBushou(i)->SetHanshin(static_cast<std::int8_t>(i % 10 == 0 ? 90 : 10));
    CTokusei* title94 = w.GetTokusei(94);
    world.MakeTokuseiValid(title94);
    title94->category = CTokusei::kCategoryRank;
    title94->grade = 14;
    if (CBushou* lord = player->GetDaimyou(); lord != nullptr) lord->SetTokusei(94, 1);
  }
};

PlayerCommandBenchWorld& PlayerCommandWorld() {
  return hzbench::Fixture<PlayerCommandBenchWorld>();
}

// One command's availability test as its panel asks it, with the panel state it rebuilds;
// true when the command may be used.
struct CommandAvailability {
  const char* name;
  bool (*test)(PlayerCommandBenchWorld& w);
};

constexpr std::array<CommandAvailability, 23> kPlayerCommands{{
    {"construction",
     [](PlayerCommandBenchWorld&) { return CheckConstructionCommand().IsAvailable(); }},
    {"expansion", [](PlayerCommandBenchWorld&) { return CheckExpansionCommand().IsAvailable(); }},
    {"post",
     [](PlayerCommandBenchWorld& w) {
       return CheckPostAppointmentAvailable(w.playerCorps).IsAvailable();
     }},
    {"winning_over", [](PlayerCommandBenchWorld&) { return CheckKaijuuPossible().IsAvailable(); }},
    {"conquest",
     [](PlayerCommandBenchWorld& w) {
       return CheckKouryakuAvailable(w.playerCorps).IsAvailable();
     }},
    {"castellan", [](PlayerCommandBenchWorld&) { return CheckJoushuPossible().IsAvailable(); }},
    {"negotiation", [](PlayerCommandBenchWorld& w) { return HasKoushouTarget(w.player); }},
    {"secret_talks",
     [](PlayerCommandBenchWorld& w) {
       const std::int32_t r = CheckMitsudanCommand(w.playerCorps, nullptr);
       return r == -1 || r > 6;
     }},
    {"development",
     [](PlayerCommandBenchWorld& w) {
       return CheckKaihatsuAvailable(w.playerCorps).IsAvailable();
     }},
    {"gift", [](PlayerCommandBenchWorld&) { return CheckOkurimonoCommand() == 0; }},
    {"collusion",
     [](PlayerCommandBenchWorld& w) {
       return ComputeNaitsuuAvailability(w.playerCorps, nullptr) == 0;
     }},
    {"coalition",
     [](PlayerCommandBenchWorld&) {
       CommandRefusal refusal;
       return GetRengouCommandState(&refusal) == 0;
     }},
    {"coalition_instruction",
     [](PlayerCommandBenchWorld&) {
       const CRengouShijiCommand shiji;
       return shiji.CheckAvailable().IsAvailable();
     }},
    {"road",
     [](PlayerCommandBenchWorld& w) {
       CRoadSelection panel(w.playerCorps);
       return CheckRoadCommand(panel).IsAvailable();
     }},
    {"policy",
     [](PlayerCommandBenchWorld& w) { return CheckSeisakuCommand(w.playerCorps).IsAvailable(); }},
    {"transport",
     [](PlayerCommandBenchWorld& w) { return CheckYusouAvailable(w.playerCorps).IsAvailable(); }},
    {"summons",
     [](PlayerCommandBenchWorld& w) {
       return CheckYobiyoseAvailable(w.playerCorps).IsAvailable();
     }},
    {"banishment",
     [](PlayerCommandBenchWorld& w) { return CheckTsuihouAvailable(w.playerCorps).IsAvailable(); }},
    {"title",
     [](PlayerCommandBenchWorld&) {
       YakushokuCommandState title;
       RefreshYakushokuTargets(title);
       return GetTitleGrantAvailability(title) == 0;
     }},
    {"truce",
     [](PlayerCommandBenchWorld&) {
       TeisenCommandState truce;
       return CanExecuteTeisen(truce);
     }},
    {"demolition",
     [](PlayerCommandBenchWorld& w) {
       TekkyoLists lists;
       FillTekkyoLists(w.playerCorps, lists);
       return CheckTekkyoResources(w.playerCorps, lists).IsAvailable();
     }},
    {"absorption", [](PlayerCommandBenchWorld&) { return CheckTorikomiPossible().IsAvailable(); }},
    {"reconciliation",
     [](PlayerCommandBenchWorld&) {
       WakaiCommandState wakai;
       return CanExecuteWakai(wakai);
     }},
}};

// Argument 0 asks all 23 commands, as the menu does; argument n asks command n alone.
void BM_PlayerCommandAvailability(benchmark::State& state) {
  PlayerCommandBenchWorld& w = PlayerCommandWorld();
  const std::int64_t which = state.range(0);
  std::int32_t open = 0;
  for (auto _ : state) {
    open = 0;
    for (std::size_t i = 0; i < kPlayerCommands.size(); ++i)
      if (which == 0 || static_cast<std::size_t>(which) == i + 1)
        open += kPlayerCommands[i].test(w) ? 1 : 0;
    benchmark::DoNotOptimize(open);
  }
  state.SetLabel(which == 0 ? "all" : kPlayerCommands[static_cast<std::size_t>(which) - 1].name);
  state.counters["open"] = static_cast<double>(open);
}
BENCHMARK(BM_PlayerCommandAvailability)->DenseRange(0, 23)->Unit(benchmark::kMicrosecond);

// Baseline: one plain walk of the clan list, each clan's lord place and relation read.
void BM_PlayerCommandClanWalk(benchmark::State& state) {
  PlayerCommandBenchWorld& w = PlayerCommandWorld();
  const std::int32_t own = w.player->GetIndex();
  for (auto _ : state) {
    std::int32_t placed = 0;
    for (const CSeiryoku* clan : w.world.World().GetSeiryokuList())
      if (const SeiryokuRelation* r = clan->GetRelation(own);
          clan != w.player && clan->GetDaimyouLocation() != nullptr && r != nullptr &&
          r->friendship >= 0)
        ++placed;
    benchmark::DoNotOptimize(placed);
  }
}
BENCHMARK(BM_PlayerCommandClanWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
