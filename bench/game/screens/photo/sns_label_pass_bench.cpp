// The Advance Map's label pass over a full map: 700 armies on moving trails and every site
// history of the table, spread over the map with a camera that sees them all, beside a plain
// projection of the same anchors through the same map answers. The pass must stay a small
// part (0.3 ms) of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/screens/photo/sns_map_overlay.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/site_history.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/mapplate/map_plate_test_host.h"

namespace {

constexpr std::int32_t kBenchArmies = 700;

// The world: armies led by officers on moving trails, site histories over their vertices.
struct LabelPassWorld {
  LabelPassWorld() {
    CSeiryoku* clan = &world.Seiryoku(1);
    world.SetSeiryokuInPlay({clan});
    world.GameState().PlayerGundan = world.CorpsOf(clan);
    world.GameState().CurrentDate.Set(1575, 6, 10, 0);
    world.GameState().MapObjectList.clear();
    for (std::int32_t i = 0; i < kBenchArmies; ++i) {
      CButai* unit = world.World().GetButai(i);
      CMarchTrail* trail = world.World().GetMarchTrail(i % 256);
      CBushou* officer = world.World().GetBushou(i);
      if (unit == nullptr || trail == nullptr || officer == nullptr) break;
      world.PlaceButai(i, clan);
      unit->Officers().clear();
      unit->Officers().push_back(officer);
      unit->SetPosition({(i % 40) * 30, (i / 40) * 30});
      // Each trail carries three officers; the rest of the armies share the trails.
      trail->SetOfficer(i / 256, officer);
      trail->SetDate(world.GameState().GetCurrentDate());
      world.GameState().MapObjectList.push_back(unit);
      anchors.push_back(unit->GetPosition());
    }
    for (std::int32_t id = 0;; ++id) {
      CSiteHistory* history = world.World().GetSiteHistory(id);
      if (history == nullptr) break;
      vertices.emplace_back(std::make_unique<CMapGraphVertex>());
      vertices.back()->mapPoint = {(id % 30) * 40 + 15, (id / 30) * 40 + 15};
      history->SetElement(vertices.back().get());
      history->SetDate(world.GameState().GetCurrentDate());
      history->SetCount(180);
      for (std::int32_t k = 0; k < 180; ++k) *history->GetValue(k) = 28790 + (k > 90 ? 1 : 0);
      anchors.push_back(vertices.back()->mapPoint);
    }
    host.zoom = 4;  // no distance limit
  }

  fixtures::TestWorld world;
  std::vector<std::unique_ptr<CMapGraphVertex>> vertices;
  std::vector<MapPoint> anchors;
  mapplate_test::PlateHostDouble host;
};

void BM_AdvanceLabelPass(benchmark::State& state) {
  LabelPassWorld fixture;
  CSnsMapOverlay overlay;
  overlay.SetMapHost(&fixture.host);
  overlay.OpenAdvance();
  for (auto _ : state) {
    overlay.Update();
    benchmark::DoNotOptimize(overlay.Labels().ActiveCount());
  }
  state.counters["labels"] = overlay.Labels().ActiveCount();
  overlay.Close();
}
BENCHMARK(BM_AdvanceLabelPass)->Unit(benchmark::kMicrosecond);

// Baseline: every anchor projected once, as the pass does for those it labels.
void BM_AdvanceAnchorProjection(benchmark::State& state) {
  LabelPassWorld fixture;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const MapPoint& p : fixture.anchors) {
      const Vector4 at = fixture.host.MapPointToWorld(p);
      if (fixture.host.InFrustum(at)) sum += fixture.host.WorldToScreen(at).y;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_AdvanceAnchorProjection)->Unit(benchmark::kMicrosecond);

}  // namespace
