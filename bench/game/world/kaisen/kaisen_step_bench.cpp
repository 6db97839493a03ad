// The engagement step with a full registry: 128 sieges of one base and five besieging
// units each (768 participants, every participant node in use), ages spread over the
// cycle so that rounds and speeches fall on different steps.
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/relation_cache.h"

#include <benchmark/benchmark.h>

namespace {

// Times CKaisenManager::Step alone, on a registry filled beforehand with sieges that each hold one
// base and its besieging units. The two clans and the relation cache are prepared first, then the
// bases, units and participants are added siege by siege. The registry is not refilled between
// iterations, so each step continues from the state the last one left.
constexpr std::int32_t kBenchSieges = 128;
constexpr std::int32_t kBenchBesiegers = 5;

void BM_KaisenStepFullRegistry(benchmark::State& state) {
  fixtures::TestWorld world;
  fixtures::CountingAllocator allocator{16 * 1024 * 1024};
  CSeiryoku& attackers = world.Seiryoku(1);
  CSeiryoku& defenders = world.Seiryoku(2);
  attackers.SetDaimyou(&world.Bushou(1));
  defenders.SetDaimyou(&world.Bushou(2));
  world.SetSeiryokuInPlay({&attackers, &defenders});
  RelationCache::GetInstance().Init(&allocator);
  RelationCache::GetInstance().Reset();
  RelationCache::GetInstance().MarkPairsStale();

  CKaisenManager& registry = GetKaisenManager();
  // Runs on across the sieges, so no unit or officer serves twice: siege 2 takes units 10 to 14
  // with officers 110 to 114, clear of the two daimyou.
  std::int32_t unitId = 0;
  for (std::int32_t s = 0; s < kBenchSieges; ++s) {
    CKyoten* base = world.PlaceKyoten(s, &defenders);
    world.RepairMainBuilding(base);
    base->SetTaikyuu(1000);
    base->SetHeishitsuMax(20000);
    base->SetKokudaka(20000);
    base->SetHeishitsu(20000);
    base->SetSoldiers(5000);
    CKaisen* kaisen = registry.CreateKaisen();
    // Ages go from 0 to 35 and start again; 128 sieges make three full rounds and 20 more, so ages
    // 0 to 19 occur four times and the others three times.
    kaisen->SetAge(static_cast<std::uint32_t>(s % 36));
    kaisen->AddParticipant(base);
    kaisen->SetKyoten(base);
    for (std::int32_t u = 0; u < kBenchBesiegers; ++u, ++unitId) {
      CButai* unit = world.PlaceButai(unitId, &attackers);
      CBushou& officer = world.Bushou(100 + unitId);
      officer.SetBuyuu(70);
      officer.SetTousotsu(70);
      unit->Officers() = {&officer};
      officer.SetLocationButai(unit);
      unit->SetSoldiers(65535);
      unit->SetFlags(unit->GetFlags() | CButai::kFlagGroupHead);
      CEntityRef target;
      target.SetMapObject(base);
      unit->Actions().Push(4, target, 3);
      world.World().AddButai(unit);
      kaisen->AddParticipant(unit);
    }
  }
  // No return is needed: once the state is skipped, the loop below makes no iteration and control
  // still reaches the clean-up.
  if (registry.GetActiveCount() != kBenchSieges) state.SkipWithError("set-up failed");
  for (auto _ : state) {
    registry.Step();
    benchmark::DoNotOptimize(registry.GetFirstKaisen());
  }
  // The registry and the cache outlive this function, while the world and the allocator given to
  // the cache are locals, so both are emptied before those go.
  registry.Reset();
  RelationCache::GetInstance().Release();
}
BENCHMARK(BM_KaisenStepFullRegistry)->Unit(benchmark::kMicrosecond);

}  // namespace
