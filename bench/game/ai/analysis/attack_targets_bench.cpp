// The attack targets of one corps over the full-size world on a road map: every base on a
// grid of roads, grouped into provinces, owned at random by the 120 clans. Measured with
// the front-line answers cached and with every base stale (each refresh then runs a route
// search); both report the route searches and the targets found per listing.
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/map/road_map.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/ai/analysis/march_distances.h"
#include "game/ai/corps/corps_lists.h"
#include "game/army/kuni_search.h"
#include "game/army/route_search.h"
#include "game/army/travel_cost.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_map_contract.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Base b sits at column b % 25 and row b / 25, 4096 map units apart, so base 27 stands at column
// 2, row 1, at (8192, 4096). Vertices, roads, provinces and buildings all derive from this one
// rule and must change together.
constexpr std::int32_t kGridColumns = 25;
constexpr std::int32_t kGridSpacing = 4096;
// Provinces are blocks of 3 x 4 grid places.
constexpr std::int32_t kBlockColumns = 3;
constexpr std::int32_t kBlockRows = 4;
// Rounds up so that a leftover column still gets a province: (25 + 3 - 1) / 3 = 9, the ninth
// province being one column wide.
constexpr std::int32_t kProvinceColumns = (kGridColumns + kBlockColumns - 1) / kBlockColumns;
constexpr std::uint16_t kBenchRoad = 4;

// Builds the world and fills process-wide singletons (map contract, map graph, both searches,
// march distances), which the destructor gives back. Two instances must therefore not overlap.
struct AttackTargetsBenchWorld {
  fixtures::TestWorld world;
  IMapContract* previousMap = nullptr;
  CGundan* corps = nullptr;

  AttackTargetsBenchWorld() {
    fixtures::BuildFullSizeWorld(world);
    CWorld& w = world.World();
    std::vector<CSeiryoku*> clans;
    for (std::int32_t c = 0; c < fixtures::kFullSizeClans; ++c) clans.push_back(w.GetSeiryoku(c));
    world.SetSeiryokuInPlay(clans);
    previousMap = SetMapContract(&GetLiveMapContract());
    // Both divisions round up, so a partly filled last row of bases, or of provinces, is still
    // covered.
    const std::int32_t rows = (fixtures::kFullSizeBases + kGridColumns - 1) / kGridColumns;
    const std::int32_t provinceRows = (rows + kBlockRows - 1) / kBlockRows;
    // Clearing needs its own pass: the linking below also writes to provinces with higher numbers,
    // and clearing in that loop would wipe links just made.
    for (std::int32_t p = 0; p < kProvinceColumns * provinceRows; ++p) {
      CKuni* kuni = w.GetKuni(p);
      kuni->SetName("Kuni");
      kuni->Bases().clear();
      kuni->Nodes().clear();
      kuni->Neighbours().clear();
      kuni->Adjacency().clear();
    }
    for (std::int32_t p = 0; p < kProvinceColumns * provinceRows; ++p) {
      const std::int32_t col = p % kProvinceColumns;
      const std::int32_t row = p / kProvinceColumns;
      // Records the border on both sides. Each province links only to its right and lower
      // neighbours, so no pair is entered twice: province 0 links to 1 and 9, province 8 ends its
      // row and links only downwards.
      auto link = [&](std::int32_t q) {
        CKuni* a = w.GetKuni(p);
        CKuni* b = w.GetKuni(q);
        a->Neighbours().push_back(b);
        b->Neighbours().push_back(a);
        a->Adjacency().emplace_back(b, 0);
        b->Adjacency().emplace_back(a, 0);
      };
      if (col + 1 < kProvinceColumns) link(p + 1);
      if (row + 1 < provinceRows) link(p + kProvinceColumns);
    }
    // One place per base on the grid, joined to its right and lower neighbours.
    fixtures::MapGraphBuilder builder;
    std::vector<fixtures::MapGraphBuilder::Handle> places;
    // Handles are pushed in base order, so places[b] is the vertex of base b, as the chains below
    // rely on.
    for (std::int32_t b = 0; b < fixtures::kFullSizeBases; ++b)
      places.push_back(builder.AddVertex(
          b, {(b % kGridColumns) * kGridSpacing, (b / kGridColumns) * kGridSpacing}));
    for (std::int32_t b = 0; b < fixtures::kFullSizeBases; ++b) {
      const MapPoint p{(b % kGridColumns) * kGridSpacing, (b / kGridColumns) * kGridSpacing};
      // The first test stops a road from wrapping from the end of a row to the next row (base 24
      // to 25), the second stops at the last base when its row is not full. Each road bends
      // through one midpoint.
      if (b % kGridColumns + 1 < kGridColumns && b + 1 < fixtures::kFullSizeBases)
        builder.Chain(places[std::size_t(b)], {{p.x + kGridSpacing / 2, p.y}},
                      places[std::size_t(b + 1)]);
      if (b + kGridColumns < fixtures::kFullSizeBases)
        builder.Chain(places[std::size_t(b)], {{p.x, p.y + kGridSpacing / 2}},
                      places[std::size_t(b + kGridColumns)]);
    }
    const std::vector<std::uint8_t> bytes = builder.Build();
    CMapGraph& graph = CMapGraph::GetInstance();
    graph.BuildFromData(bytes.data(), bytes.size());
    w.GetKaidou(kBenchRoad)->SetGrade(4);
    fixtures::AssignLinkRoads(graph, [](std::int32_t) { return std::uint16_t{kBenchRoad}; });
    for (std::int32_t b = 0; b < fixtures::kFullSizeBases; ++b) {
      CKyoten* base = w.GetKyoten(b);
      const std::int32_t col = b % kGridColumns;
      const std::int32_t row = b / kGridColumns;
      // Evaluated left to right: whole province rows first, then the column. Base 137 is at row 5,
      // column 12, giving 5 / 4 * 9 + 12 / 3 = 13.
      CKuni* kuni = w.GetKuni(row / kBlockRows * kProvinceColumns + col / kBlockColumns);
      base->SetNodeIndex(b);
      CMapNode* node = w.GetMapNode(b);
      node->SetKuni(kuni);
      node->SetOccupantKyoten(base);
      kuni->Nodes().push_back(node);
      kuni->AddBase(base);
      if (CShisetsuObj* building = base->GetMainBuilding()) {
        // Converts map units to building squares, so that the main building stands at the same
        // grid place as the base's vertex.
        const std::int32_t square = 1024 / CShisetsuObj::kSiteUnitsPerCell;
        building->Place(building->GetShisetsu(),
                        {col * kGridSpacing / square, row * kGridSpacing / square}, 0,
                        CShisetsuObj::kStateStanding, false);
        base->RefreshPosition();
      }
      // Every base must already have a corps, and that corps a clan, as neither is checked here.
      CGundan* owner = base->GetGundan();
      owner->AddMemberBase(base);
      owner->GetSeiryoku()->AddGundan(owner, false);
    }
    // Linking waits until the bases have their node indices and the nodes their occupants.
    graph.LinkKyotens();
    CRouteSearch::GetInstance().Allocate();
    CKuniSearch::GetInstance().Allocate();
    InitMarchDistances();
    // An attacking corps on the offensive with a base place, so that the approach test
    // searches province routes.
    corps = w.GetKyoten(300)->GetGundan();
    // Base 300 must exist in the full-size world, and its corps is the one every listing is run
    // for.
    corps->SetOperationMode(2);
    corps->SetDesignatedBase(0, w.GetKyoten(300));
  }

  // Undoes the set-up in reverse: march distances, then the searches, then the graph they were set
  // up after. The earlier map contract returns last, so the road speed table is rebuilt while the
  // live one is still in place.
  ~AttackTargetsBenchWorld() {
    ResetMarchDistances();
    CKuniSearch::GetInstance().Free();
    CRouteSearch::GetInstance().Free();
    CMapGraph::GetInstance().Release();
    RebuildRoadSpeedTable();
    SetMapContract(previousMap);
  }

  void MarkEveryBaseStale() {
    for (CKyoten* base : world.World().GetKyotenList()) base->SetRefreshPending(true);
  }
};

// The first listing is a warm-up that settles the stale front-line answers. It runs before the spy
// exists, so its searches stay out of the counters and the cached case measures repeat listings
// only.
void RunListAttackTargets(benchmark::State& state, bool stale) {
  AttackTargetsBenchWorld w;
  GameList<CKyoten*> out;
  w.MarkEveryBaseStale();
  ListAttackTargets(w.corps, nullptr, out, true);
  fixtures::RouteSearchSpy spy;
  std::int64_t listings = 0;
  for (auto _ : state) {
    if (stale) {
      // Marking the bases is kept off the clock; the refreshes it causes fall inside the timed
      // listing.
      state.PauseTiming();
      w.MarkEveryBaseStale();
      state.ResumeTiming();
    }
    ListAttackTargets(w.corps, nullptr, out, true);
    benchmark::DoNotOptimize(out.size());
    ++listings;
  }
  // An average over all timed listings, whereas the target count below is what the last one left
  // in the list.
  state.counters["routeSearches"] =
      static_cast<double>(spy.Searches()) / static_cast<double>(listings);
  state.counters["targets"] = static_cast<double>(out.size());
}

void BM_ListAttackTargetsOneCorps(benchmark::State& state) { RunListAttackTargets(state, false); }
BENCHMARK(BM_ListAttackTargetsOneCorps)->Unit(benchmark::kMillisecond);

void BM_ListAttackTargetsOneCorpsStaleFrontLines(benchmark::State& state) {
  RunListAttackTargets(state, true);
}
BENCHMARK(BM_ListAttackTargetsOneCorpsStaleFrontLines)->Unit(benchmark::kMillisecond);

}  // namespace
