// The transfer's map step on the full-size world, the player's corps 0 holding the first 60 or
// 200 bases with two resident officers each: what the transfer map input's Refresh does in a
// frame at the new base step (the step's candidates, collected when the step opened, handed to
// the map's marks with the transfer-destination filter, and the hovered base offered), beside
// the candidate tests the step runs over the same bases (HasIdouSource per base, then
// IsIdouSource from the first candidate) without the screen in the same run. The goal: the
// Refresh at most 1 ms at 200 bases.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/strategy/idou_command.h"
#include "game/screens/command/panels/strategy/idou_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

namespace {

class IdouBenchWorld {
 public:
  explicit IdouBenchWorld(std::int32_t bases) {
    fixtures::BuildFullSizeWorld(world_);
    CWorld& w = world_.World();
    corps_ = w.GetGundan(0);
    corps_->MemberBases().clear();
    for (std::int32_t b = 0; b < bases; ++b) {
      CKyoten* base = w.GetKyoten(b);
      base->SetGundan(corps_);
      corps_->AddMemberBase(base);
      for (std::int32_t k = 0; k < 2; ++k) {
        CBushou* officer = w.GetBushou(2 * b + k);
        officer->SetGundan(corps_);
        officer->SetLocationKyoten(base);
        base->Residents(0)->push_back(officer);
      }
    }
    world_.GameState().SetPlayerGundan(corps_);
    root_ = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
    view_ = std::make_unique<CGameViewScreen>();
    panel_ = std::make_unique<CStrategyIdouCmdCtrl>(root_.get());
    panel_->Initialize();
    panel_->OpenStepPage(idou_panel::kNewBaseStep);
  }
  // The marks point into this world: the marker state forgets them with it.
  ~IdouBenchWorld() {
    GetMapMarkerState().candidates.clear();
    GetMapMarkerState().transferDestination = false;
  }
  IdouBenchWorld(const IdouBenchWorld&) = delete;
  IdouBenchWorld& operator=(const IdouBenchWorld&) = delete;

  CGundan& Corps() { return *corps_; }
  CStrategyIdouCmdCtrl& Panel() { return *panel_; }

 private:
  fixtures::KyotenRuleServicesDouble services_;
  fixtures::TestWorld world_;
  CGundan* corps_ = nullptr;
  std::unique_ptr<widget> root_;
  std::unique_ptr<CGameViewScreen> view_;
  std::unique_ptr<CStrategyIdouCmdCtrl> panel_;
};

void BM_IdouMapInputRefresh(benchmark::State& state) {
  IdouBenchWorld world(static_cast<std::int32_t>(state.range(0)));
  CIdouMapInput* input = world.Panel().Picker();
  if (input == nullptr || world.Panel().Candidates().empty()) {
    state.SkipWithError("the new base step has no candidates");
    return;
  }
  for (auto _ : state) {
    input->Refresh();
    benchmark::DoNotOptimize(GetMapMarkerState().candidates.data());
  }
  state.counters["bases"] = double(world.Corps().MemberBases().size());
  state.counters["candidates"] = double(world.Panel().Candidates().size());
  state.counters["marked"] = double(GetMapMarkerState().candidates.size());
}
BENCHMARK(BM_IdouMapInputRefresh)->Arg(60)->Arg(200)->Unit(benchmark::kMicrosecond);

// Baseline: the step's candidate tests alone over the same bases.
void BM_IdouCandidateTestsOnly(benchmark::State& state) {
  IdouBenchWorld world(static_cast<std::int32_t>(state.range(0)));
  const CKyoten* newBase = world.Corps().MemberBases().front();
  for (auto _ : state) {
    std::int32_t n = 0;
    for (const CKyoten* base : world.Corps().MemberBases()) {
      n += HasIdouSource(base) ? 1 : 0;
      n += IsIdouSource(newBase, base, nullptr) ? 1 : 0;
    }
    benchmark::DoNotOptimize(n);
  }
  state.counters["bases"] = double(world.Corps().MemberBases().size());
}
BENCHMARK(BM_IdouCandidateTestsOnly)->Arg(60)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
