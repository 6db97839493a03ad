// The tactical situations collected over 64 engagements of 10 participants each (48 field
// engagements of five units a side, 16 sieges of an enemy base by five units with four
// defenders beside it), place names from a road network of 1,500 points. Budget: 0.2 ms.
#include <benchmark/benchmark.h>

#include "bench/support/bench_fixture.h"

#include <cstdint>
#include <string>

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/command/phase/tactical_situations.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kSituationBenchEngagements = 64;
constexpr std::int32_t kSituationBenchSieges = 16;
constexpr std::int32_t kSituationBenchSide = 5;

class SituationBenchWorld {
 public:
  SituationBenchWorld() {
    CWorld& w = world_.World();
    fixtures::LayRandomRoadMap(w, 1500, 3000, 0, 1);
    for (std::int32_t id = 1; id <= 2; ++id) world_.MakeSeiryokuValid(&world_.Seiryoku(id));
    // Both clans were made valid in the loop above, before they are listed as in play.
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2)});
    world_.Seiryoku(1).SetPlayer(true);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
    // The cache is given the fixture's own allocator, so it must be initialised before the reset
    // and must let go of its memory before the allocator disappears.
    RelationCache::GetInstance().Init(&allocator_);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    // Counts units only, not participants: 16 sieges with nine units and 48 field engagements with
    // ten make 624 units, with ids 0 to 623 and leaders 1000 to 1623.
    std::int32_t unitId = 0;
    for (std::int32_t e = 0; e < kSituationBenchEngagements; ++e) {
      CKaisen* kaisen = GetKaisenManager().CreateKaisen();
      const bool siege = e < kSituationBenchSieges;
      for (std::int32_t i = 0; i < 2 * kSituationBenchSide; ++i) {
        const bool own = i < kSituationBenchSide;
        // In a siege the first enemy place goes to the base, numbered 100 to 115. The continue
        // skips the increment of unitId, so unit ids stay without gaps.
        if (siege && i == kSituationBenchSide) {
          CKyoten* base = world_.PlaceKyoten(100 + e, &world_.Seiryoku(2));
          base->SetFlag(kyoten_siege::kBitBesieged, 1);
          kaisen->AddParticipant(base);
          continue;
        }
        CButai* unit = world_.PlaceButai(unitId, &world_.Seiryoku(own ? 1 : 2));
        unit->SetSoldiers(1000 + 37 * unitId);
        // Depends on the engagement alone, so all its units stand on one point. Engagement 40 lies
        // at (160040, 16760), the second value being 316760 reduced by 300000.
        unit->SetPosition({(e * 4001) % 300000, (e * 7919) % 150000});
        CBushou& leader = world_.Bushou(1000 + unitId);
        // The leader and the unit have to refer to each other: his location names the unit, and
        // its officer list names him.
        leader.location.SetButai(unit);
        unit->Officers().push_back(&leader);
        kaisen->AddParticipant(unit);
        ++unitId;
      }
    }
  }
  // Runs before the members are destroyed, so the cache is released while allocator_ still exists.
  ~SituationBenchWorld() {
    CMapGraph::GetInstance().Release();
    RelationCache::GetInstance().Release();
  }
  // A copy would release the same singletons a second time, and the cache would still point at the
  // allocator of the first object.
  SituationBenchWorld(const SituationBenchWorld&) = delete;
  SituationBenchWorld& operator=(const SituationBenchWorld&) = delete;

 private:
  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
};

void BM_CollectSituations64Engagements(benchmark::State& state) {
  // Called only so that the world exists: Collect takes no argument and reaches the engagements
  // through global state.
  hzbench::Fixture<SituationBenchWorld>();
  CTacticalSituations situations;
  for (auto _ : state) {
    situations.Collect();
    benchmark::DoNotOptimize(situations.GetCount());
  }
  // Read once after the loop, this is the count of the last pass.
  state.counters["situations"] = situations.GetCount();
}
BENCHMARK(BM_CollectSituations64Engagements)->Unit(benchmark::kMicrosecond);

}  // namespace
