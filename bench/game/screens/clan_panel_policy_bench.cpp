// The clan details panel's Policy page as the details dialog drives it: SetSubject every frame,
// two clans in turn, over the 85 policies of the clan details world (each slot's adoption test
// among them); beside it the adoption tests of those policies alone for the same clans, and
// the other pages' SetSubject, and the Policy page's frame with the panel's update and layout
// passes. Budget: 0.2 ms a frame on the Policy page beside the adoption tests.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/support/bench_fixture.h"
#include "fixtures/world/clan_details_world.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/screens/details/details_info_daimyou.h"
#include "game/screens/details/details_info_host.h"
#include "game/ui/core/widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"

namespace {

// The playable world with its clans in play and the clan details world's policies: each clan
// funded, at an innovation that leaves some policies in reach, some adopted.
struct ClanPanelBench {
  fixtures::TestWorld world;
  std::unique_ptr<widget> root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  std::array<CSeiryoku*, 2> clans{};

  ClanPanelBench() {
    fixtures::BuildPlayableWorld(world);
    clans = {&world.Seiryoku(fixtures::kPlayableClanPlayer),
             &world.Seiryoku(fixtures::kPlayableClanHostile)};
    world.SetSeiryokuInPlay({clans[0], clans[1], &world.Seiryoku(fixtures::kPlayableClanPact)});
    clans[0]->SetPlayer(true);
    fixtures::FillClanDetailsPolicies(world);
    for (CSeiryoku* clan : clans) {
      clan->SetInnovation(450);
      if (CGundan* treasury = clan->GetGundan(0)) treasury->SetGold(5000);
      for (std::int32_t id = fixtures::kClanDetailsFirstOrdinaryPolicy; id < CSeisaku::kCount;
           id += 4)
        clan->SetPolicyAdopted(id, true);
    }
  }
};

ClanPanelBench& ClanBench() { return hzbench::Fixture<ClanPanelBench>(); }

// Every frame the other clan is fed to the panel on the page; with the frame's widget passes,
// the panel's update and layout pass follows (the pictures and texts it changed laid out).
void RunClanPanelFrames(benchmark::State& state, std::int32_t page, bool widgetPasses) {
  ClanPanelBench& bench = ClanBench();
  const std::int32_t saved = CDetailsInfoDaimyou::GetRememberedPage();
  CDetailsInfoDaimyou::SetRememberedPage(page);
  CDetailsInfoHost host(bench.root.get(), 0, 0, 976, 450);
  host.ShowPanel(details_kind::kClan, bench.clans[0]);
  CDetailsInfoBase* panel = host.GetPanel();
  panel->Initialize();
  std::size_t next = 0;
  for (auto _ : state) {
    next ^= 1;
    host.SetSubject(bench.clans[next]);
    if (widgetPasses) {
      panel->Update();
      panel->PostUpdate();
    }
  }
  for (widget* child = bench.root->FirstChild(); child != nullptr; child = bench.root->FirstChild())
    delete child;
  CDetailsInfoDaimyou::SetRememberedPage(saved);
}

void BM_ClanPanelSetSubject(benchmark::State& state) {
  RunClanPanelFrames(state, std::int32_t(state.range(0)), false);
}
BENCHMARK(BM_ClanPanelSetSubject)
    ->ArgName("page")
    ->DenseRange(CDetailsInfoDaimyou::kBasic, CDetailsInfoDaimyou::kPolicy)
    ->Unit(benchmark::kMicrosecond);

void BM_ClanPanelPolicyFrame(benchmark::State& state) {
  RunClanPanelFrames(state, CDetailsInfoDaimyou::kPolicy, true);
}
BENCHMARK(BM_ClanPanelPolicyFrame)->Unit(benchmark::kMicrosecond);

// The baseline: every policy's adoption test for the same clans, all checks on.
void BM_ClanPolicyAdoptionTests(benchmark::State& state) {
  ClanPanelBench& bench = ClanBench();
  std::size_t next = 0;
  for (auto _ : state) {
    next ^= 1;
    for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
      benchmark::DoNotOptimize(CanAdoptSeisaku(bench.clans[next], id, false, false, false));
  }
}
BENCHMARK(BM_ClanPolicyAdoptionTests)->Unit(benchmark::kMicrosecond);

}  // namespace
