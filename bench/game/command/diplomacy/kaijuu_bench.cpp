// The tribe winning-over command on the full-size world: one execution (a new kind-10 order
// set up, paid and booked, the HUD refreshed) beside the bare creation and registration of
// an order of the same kind. The registry is emptied between batches, outside the timing.
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/diplomacy/kaijuu_command.h"
#include "game/command/diplomacy/kaijuu_order.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/expense_ledger.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t kKaijuuBenchBatch = 1000;

// The full-size world with the first base's corps as the player's lord corps, rich enough
// for every call, and a tribe on the map.
struct KaijuuBenchWorld {
  fixtures::TestWorld world;
  std::vector<CBushou*> officers;
  CGundan* corps = nullptr;
  CKokujin* tribe = nullptr;

  KaijuuBenchWorld() {
    InstallMeireiManager();
    world.World().Clear();
    fixtures::BuildFullSizeWorld(world);
    // At 22:00 the registry's pass only deletes the finished orders (kind 10 steps at 8:00).
    world.StartGame(CGameDate{}.Set(1560, 5, 1, 22));
    CKyoten* base = world.World().GetKyoten(0);
    corps = base->GetGundan();
    corps->AddMemberBase(base);
    corps->GetSeiryoku()->AddGundan(corps, false);
    world.GameState().SetPlayerGundan(corps);
    corps->SetGold(10000000);
    for (CBushou* officer : *base->Residents(0))
      if (officer != nullptr && officer->GetGundan() == corps) officers.push_back(officer);
    tribe = world.PlaceKokujin(1, nullptr);
  }
  // The registry emptied (its ids freed) and the corps' gold and the ledger back to their
  // start.
  void Reset() {
    CMeireiManager* manager = GetMeireiManager();
    const std::vector<CMeirei*> live(manager->LiveOrders().begin(), manager->LiveOrders().end());
    for (CMeirei* order : live) {
      order->Finish();
      manager->Delete(order);
    }
    manager->Update();
    GetKinLedger().Clear();
    corps->SetGold(10000000);
  }
};

void BM_IssueKaijuuOrder(benchmark::State& state) {
  KaijuuBenchWorld w;
  if (w.officers.empty() || GetMeireiManager() == nullptr) {
    state.SkipWithError("no officer at the player's base");
    return;
  }
  std::int32_t n = 0;
  KaijuuRequest request;
  request.tribe = w.tribe;
  for (auto _ : state) {
    request.officer = w.officers[static_cast<std::size_t>(n) % w.officers.size()];
    IssueKaijuuOrder(request, true);
    if (++n % kKaijuuBenchBatch == 0) {
      state.PauseTiming();
      w.Reset();
      state.ResumeTiming();
    }
  }
  // The orders of the last, unfinished batch: each call made one.
  state.counters["orders"] = GetMeireiManager()->GetOrderCount();
  w.Reset();
}
BENCHMARK(BM_IssueKaijuuOrder);

// Baseline: a kind-10 order created and registered, nothing else.
void BM_CreateAndRegisterKaijuu(benchmark::State& state) {
  KaijuuBenchWorld w;
  if (GetMeireiManager() == nullptr) {
    state.SkipWithError("no order registry");
    return;
  }
  std::int32_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CreateAndRegisterMeirei(CMeireiKaijuu::kKind));
    if (++n % kKaijuuBenchBatch == 0) {
      state.PauseTiming();
      w.Reset();
      state.ResumeTiming();
    }
  }
  w.Reset();
}
BENCHMARK(BM_CreateAndRegisterKaijuu);

}  // namespace
