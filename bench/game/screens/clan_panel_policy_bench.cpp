// The clan details panel's Policy page as the details dialog drives it: SetSubject every frame,
// two clans in turn, over the 85 policies of the clan details world (each slot's adoption test
// among them); beside it the adoption tests of those policies alone for the same clans, and
// the other pages' SetSubject, and the Policy page's frame with the panel's update and layout
// passes. Budget: 0.2 ms a frame on the Policy page beside the adoption tests.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/game/screens/clan_panel_bench_world.h"
#include "game/screens/details/details_info_daimyou.h"
#include "game/screens/details/details_info_host.h"

namespace {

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
