// The order registry's twice-daily pass over 2,000 live orders, each with an officer (the
// orders wait at their step, so every pass walks and steps all of them).
#include "game/world/orders/meirei_manager.h"

#include "fixtures/world/test_world.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MeireiManagerUpdate(benchmark::State& state) {
  fixtures::TestWorld world;
  InstallMeireiManager();
  world.World().Clear();
  CGameDate morning;
  morning.Set(1560, 5, 10, CMeireiManager::kMorningHour);
  world.StartGame(morning);
  const auto count = static_cast<std::int32_t>(state.range(0));
  for (std::int32_t i = 0; i < count; ++i) {
    CMeirei* order = CreateAndRegisterMeirei(i % 2 == 0 ? 4 : 10);
    order->AddOfficer(&world.Bushou(i % 1000));
  }
  CMeireiManager& manager = *GetMeireiManager();
  for (auto _ : state) {
    manager.Update();
    benchmark::DoNotOptimize(manager.GetOrderCount());
  }
}
BENCHMARK(BM_MeireiManagerUpdate)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
