// The details panels' refresh as the details dialog drives it: SetSubject every frame, two
// records in turn, on each page of the officer panel (the Traits page on its cached trait
// order) and of the base panel; beside each, the column getters of the texts its Basic page
// shows called alone. Budget: 0.3 ms a frame on any page.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/screens/details/details_info_bushou.h"
#include "game/screens/details/details_info_castle.h"
#include "game/screens/details/details_info_host.h"
#include "game/ui/core/widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"

namespace {

// The playable world with its clans in play, and a root for the panels.
struct DetailsPanelBench {
  fixtures::TestWorld world;
  std::unique_ptr<widget> root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  std::array<CBushou*, 2> officers{};
  std::array<CKyoten*, 2> bases{};
  bool ready = false;

  DetailsPanelBench() {
    fixtures::BuildPlayableWorld(world);
    world.SetSeiryokuInPlay({&world.Seiryoku(fixtures::kPlayableClanPlayer),
                             &world.Seiryoku(fixtures::kPlayableClanHostile),
                             &world.Seiryoku(fixtures::kPlayableClanPact)});
    world.Seiryoku(fixtures::kPlayableClanPlayer).SetPlayer(true);
    std::size_t o = 0;
    for (std::int32_t id = 0; id < fixtures::kPlayableOfficerCount && o < officers.size(); ++id)
      if (!world.Bushou(id).IsDaimyou()) officers[o++] = &world.Bushou(id);
    std::size_t b = 0;
    for (std::int32_t id : fixtures::kPlayableBases) {
      CKyoten* base = world.Record<CKyoten>(id);
      if (IsActiveMapObject(base) && b < bases.size()) bases[b++] = base;
    }
    ready = o == officers.size() && b == bases.size();
  }
};

DetailsPanelBench& PanelBench() { return hzbench::Fixture<DetailsPanelBench>(); }

// Every frame the next of two records is fed to the panel of the kind on the page.
template <class Panel, class Record>
void RunPanelFrames(benchmark::State& state, std::int32_t kind,
                    const std::array<Record*, 2>& records) {
  DetailsPanelBench& bench = PanelBench();
  if (!bench.ready) {
    state.SkipWithError("the playable world has too few officers or bases");
    return;
  }
  const std::int32_t page = std::int32_t(state.range(0));
  const std::int32_t saved = Panel::GetRememberedPage();
  Panel::SetRememberedPage(page);
  CDetailsInfoHost host(bench.root.get(), 0, 0, 976, 450);
  host.ShowPanel(kind, records[0]);
  host.GetPanel()->Initialize();
  std::size_t next = 0;
  for (auto _ : state) {
    next ^= 1;
    host.SetSubject(records[next]);
  }
  for (widget* child = bench.root->FirstChild(); child != nullptr; child = bench.root->FirstChild())
    delete child;
  Panel::SetRememberedPage(saved);
}

void BM_OfficerPanelSetSubject(benchmark::State& state) {
  RunPanelFrames<CDetailsInfoBushou>(state, details_kind::kOfficer, PanelBench().officers);
}
BENCHMARK(BM_OfficerPanelSetSubject)
    ->ArgName("page")
    ->DenseRange(CDetailsInfoBushou::kBasic, CDetailsInfoBushou::kLoyalty)
    ->Unit(benchmark::kMicrosecond);

void BM_BasePanelSetSubject(benchmark::State& state) {
  RunPanelFrames<CDetailsInfoCastle>(state, details_kind::kBase, PanelBench().bases);
}
BENCHMARK(BM_BasePanelSetSubject)
    ->ArgName("page")
    ->DenseRange(CDetailsInfoCastle::kBasic, CDetailsInfoCastle::kFacility)
    ->Unit(benchmark::kMicrosecond);

// The baseline: the column texts the Basic pages show, got alone for the same records.
constexpr std::array<std::int32_t, 16> kOfficerBasicColumns = {0,  6,  7,  11, 14, 15,  16,  17,
                                                               47, 49, 63, 71, 78, 115, 140, 88};
constexpr std::array<std::int32_t, 12> kBaseBasicColumns = {0,  2,  3,  8,  16, 23,
                                                            24, 32, 39, 40, 91, 115};

template <class Record, std::size_t N>
void RunColumnTexts(benchmark::State& state, const column_desc* (*column)(std::int32_t),
                    const std::array<std::int32_t, N>& ids, const std::array<Record*, 2>& records) {
  if (!PanelBench().ready) {
    state.SkipWithError("the playable world has too few officers or bases");
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    next ^= 1;
    for (std::int32_t id : ids)
      benchmark::DoNotOptimize(GetColumnCellText(*column(id), records[next]));
  }
}

void BM_OfficerBasicColumnTexts(benchmark::State& state) {
  RunColumnTexts(state, &GetBushouColumn, kOfficerBasicColumns, PanelBench().officers);
}
BENCHMARK(BM_OfficerBasicColumnTexts)->Unit(benchmark::kMicrosecond);

void BM_BaseBasicColumnTexts(benchmark::State& state) {
  RunColumnTexts(state, &GetKyotenColumn, kBaseBasicColumns, PanelBench().bases);
}
BENCHMARK(BM_BaseBasicColumnTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
