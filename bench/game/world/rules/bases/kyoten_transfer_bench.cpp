// A capture by TransferKyoten of a base with 20 stationed officers, 5 orders run from it and
// 3 army units, in the two-clan world of the officer rule tests (against its doubles). The
// world is built anew, untimed, before every capture.
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/rules/bases/kyoten_transfer.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"
#include "tests/game/world/rules/order_rules_forwarder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct CaptureBenchWorld {
  rules_test::BushouRulesWorld world{true};
  rules_test::OrderRulesForwarder rules;
  rules_test::DeathRulesDouble deaths;

  CaptureBenchWorld() {
    CKyoten* base = world.baseA2;
    // A second base keeps the corps and gives its commander a successor.
    CKyoten* other = world.MakeBase(102, world.corpsA2);
    world.Serve(39, other);
    for (std::int32_t id = 40; id < 60; ++id) world.Serve(id, base);
    world.corpsA2->SetCommander(&world.world_.Bushou(40));
    for (std::int32_t id = 60; id < 65; ++id) {
      CBushou* traveller = world.Serve(id, base);
      SendBushouToKyoten(traveller, world.baseA->GetPosition(), world.baseA);
    }
    for (std::int32_t id = 5; id < 8; ++id) {
      CButai* unit = world.world_.PlaceButai(id, world.clanA);
      unit->SetGundan(world.corpsA2);
      CEntityRef home;
      home.SetKyoten(base);
      unit->SetHome(home);
      base->AddButai(unit);
    }
  }
};

void BM_TransferKyotenCapture(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto setup = std::make_unique<CaptureBenchWorld>();
    state.ResumeTiming();
    TransferKyoten(setup->world.baseA2, setup->world.corpsB, nullptr, false, false, false, false);
    benchmark::DoNotOptimize(setup->world.baseA2->GetGundan());
    state.PauseTiming();
    setup.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TransferKyotenCapture)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
