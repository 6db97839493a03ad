// The tribe winning-over and collusion map steps on the full-size world in its new-game shape
// (its tribes, 3,622 officers), the player holding base 0's corps with every tribe next to
// that base and the player's clan at 40 support, every officer of a clan in range a collusion
// candidate: what the panels do in a hover frame at most (every tribe's selection test for
// its highlight; the test of every highlighted place and of the hovered base), beside the
// state functions alone in the same run (the tribes' states, the collusion's availability
// over every candidate). The goal: at most 1 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "fixtures/world/doubles/kokujin_services_double.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/diplomacy/kaijuu_command.h"
#include "game/command/diplomacy/naitsuu_command.h"
#include "game/screens/command/panels/stratagem/kaijuu_cmd_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"

namespace {

class StratagemPickBenchWorld {
 public:
  StratagemPickBenchWorld() {
    fixtures::BuildFullSizeWorld(world_, fixtures::FullSizeShape::NewGame);
    params_.Set(ParamId::KEIRYAKU_H07ZV_JIKKOU_RANGE, 100000)
        .Set(ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST, 0)
        .Set(ParamId::CHUUSEI_H07ZV_BLUE_BORDER, 100);
    CWorld& w = world_.World();
    CKyoten* base = w.GetKyoten(0);
    corps_ = base->GetGundan();
    world_.GameState().SetPlayerGundan(corps_);
    corps_->SetGold(CGundan::kMaxGold);
    for (CKokujin* tribe : w.GetKokujinList()) {
      tribe->SetOwner(nullptr);
      tribe->NearbyBases().push_back({base, 1});
      tribe->SetRate(corps_->GetSeiryoku(), 40);
    }
    root_ = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
    panel_ = new CStrategyKaijuuCmdCtrl(root_.get());
    panel_->RefreshKaijuuTargets();
    ComputeNaitsuuAvailability(corps_, &candidates_);
    for (const CBushou* officer : candidates_) {
      CMapObject* unit = officer->GetLocation().GetButaiRaw();
      CMapObject* place = unit != nullptr ? unit : officer->GetLocationObject();
      if (place != nullptr && std::find(places_.begin(), places_.end(), place) == places_.end())
        places_.push_back(place);
    }
  }

  CGundan* Corps() const { return corps_; }
  const GameList<CKokujin*>& Tribes() { return world_.World().GetKokujinList(); }
  CStrategyKaijuuCmdCtrl& Panel() { return *panel_; }
  const GameList<CMapObject*>& Places() const { return places_; }
  const GameList<CBushou*>& Candidates() const { return candidates_; }
  CKyoten* Hovered() { return world_.World().GetKyoten(300); }

 private:
  fixtures::KyotenRuleServicesDouble services_;
  fixtures::KokujinServicesDouble tribeServices_;
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  CGundan* corps_ = nullptr;
  std::unique_ptr<widget> root_;
  CStrategyKaijuuCmdCtrl* panel_ = nullptr;
  GameList<CBushou*> candidates_;
  GameList<CMapObject*> places_;
};

void BM_KaijuuPickFrame(benchmark::State& state) {
  StratagemPickBenchWorld world;
  std::int32_t selectable = 0;
  for (auto _ : state) {
    selectable = 0;
    for (const CKokujin* tribe : world.Tribes())
      selectable += world.Panel().IsKaijuuTargetSelectable(tribe, false) ? 1 : 0;
    benchmark::DoNotOptimize(selectable);
  }
  state.counters["tribes"] = double(world.Tribes().size());
  state.counters["selectable"] = double(selectable);
}
BENCHMARK(BM_KaijuuPickFrame)->Unit(benchmark::kMicrosecond);

// Baseline: the tribes' states alone.
void BM_KaijuuTargetStates(benchmark::State& state) {
  StratagemPickBenchWorld world;
  std::vector<KaijuuTargetState> states;
  for (auto _ : state) benchmark::DoNotOptimize(GetKaijuuTargetStates(world.Corps(), 0, states));
}
BENCHMARK(BM_KaijuuTargetStates)->Unit(benchmark::kMicrosecond);

void BM_NaitsuuPickFrame(benchmark::State& state) {
  StratagemPickBenchWorld world;
  for (auto _ : state) {
    std::int32_t guide = 0;
    for (const CMapObject* place : world.Places())
      benchmark::DoNotOptimize(CheckNaitsuuMapTarget(world.Corps(), place, world.Places(), &guide));
    benchmark::DoNotOptimize(
        CheckNaitsuuMapTarget(world.Corps(), world.Hovered(), world.Places(), &guide));
  }
  state.counters["candidates"] = double(world.Candidates().size());
  state.counters["places"] = double(world.Places().size());
}
BENCHMARK(BM_NaitsuuPickFrame)->Unit(benchmark::kMicrosecond);

// Baseline: the availability over every candidate alone.
void BM_NaitsuuAvailability(benchmark::State& state) {
  StratagemPickBenchWorld world;
  GameList<CBushou*> candidates;
  for (auto _ : state) {
    candidates.clear();
    benchmark::DoNotOptimize(ComputeNaitsuuAvailability(world.Corps(), &candidates));
  }
}
BENCHMARK(BM_NaitsuuAvailability)->Unit(benchmark::kMicrosecond);

}  // namespace
