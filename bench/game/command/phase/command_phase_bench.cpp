// The command phase's own world work on the full-size world (the ledger, the upkeep of the
// player's marked developments, the development step of 601 bases for three kinds, the
// month reports and the conscription offer's walk over the units), beside the development
// step of the same bases alone.
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/strategy_scene_requests.h"
#include "fixtures/world/test_world.h"
#include "game/command/phase/command_phase_rules.h"
#include "game/command/phase/phase_start_events.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

namespace {

// The full-size world with every base listed by its corps and clan 0 played; every third
// base runs a development.
struct PhaseBenchWorld {
  fixtures::TestWorld world;
  std::vector<CKyoten*> bases;

  PhaseBenchWorld() {
    fixtures::BuildFullSizeWorld(world);
    CWorld& w = world.World();
    for (std::int32_t b = 0; b < fixtures::kFullSizeBases; ++b) {
      CKyoten* base = w.GetKyoten(b);
      CGundan* owner = base->GetGundan();
      owner->AddMemberBase(base);
      owner->GetSeiryoku()->AddGundan(owner, false);
      base->SetKaihatsuFlag(b % 3, b % 3 == 0);
      bases.push_back(base);
    }
    CSeiryoku* player = w.GetKyoten(0)->GetSeiryoku();
    player->SetPlayer(true);
    world.GameState().PlayerGundan = w.GetKyoten(0)->GetGundan();
  }
};

void BM_CommandPhaseWorldWork(benchmark::State& state) {
  PhaseBenchWorld w;
  fixtures::StrategySceneRequests scene;
  // The lord's base always has room and the range is 0, so that the offer walks every unit
  // of the world (none is closer) and finds no giving base.
  fixtures::ParamOverride params;
  params.Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_DAIMYOUKYOTEN_HEISUU_0, -1000000)
      .Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_DAIMYOUKYOTEN_HEISUU_1, 1000000)
      .Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_KYORI_0, 0);
  CGundan* corps = w.world.GameState().PlayerGundan;
  const CMapObject* lordAt = corps->GetSeiryoku()->GetDaimyouLocation();
  state.counters["lordAtBase"] = lordAt != nullptr && lordAt->IsKyoten() ? 1 : 0;
  CCommandPhaseRules rules;
  for (auto _ : state) {
    GetHeadlessPresentation().Clear();
    GetHeadlessPresentation().ScriptAnswer(phase_event_msg::kConscriptionQuestion, 0);
    rules.ChargeDevelopmentUpkeep();
    rules.PostMonthReports(corps);
    OfferEmergencyConscription(corps);
    benchmark::ClobberMemory();
  }
  state.counters["bases"] = static_cast<double>(w.bases.size());
}
BENCHMARK(BM_CommandPhaseWorldWork)->Unit(benchmark::kMicrosecond);

void BM_RunDevelopmentAllBases(benchmark::State& state) {
  PhaseBenchWorld w;
  for (auto _ : state) {
    for (CKyoten* base : w.bases)
      for (std::int32_t kind = 0; kind < 3; ++kind) RunKyotenDevelopment(base, kind, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RunDevelopmentAllBases)->Unit(benchmark::kMicrosecond);

}  // namespace
