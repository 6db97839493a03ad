// The road panel's map step on the full-size world with a random road network of 1,500 points
// and 2,250 roads, corps 0 holding the first 40 bases with their resident officers and up to
// four roads already picked: what the panel does in a frame after a pick (the candidates refreshed,
// the hovered road's guide text from the lists, the selection info widget's rows), beside the
// candidates' refresh alone in the same run. The game view draws the node markers itself. The
// goal: at most 2 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/domestic/road_command.h"
#include "game/screens/command/panels/domestic/kaidou_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kaidou_select_info.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kKaidouBenchBases = 40;
constexpr std::int32_t kKaidouBenchPicks = 4;

class KaidouPickBenchWorld {
 public:
  KaidouPickBenchWorld() {
    fixtures::BuildFullSizeWorld(world_);
    CWorld& w = world_.World();
    fixtures::LayRandomRoadMap(w, 1500, 3000, 2250, 2);
    corps_ = w.GetGundan(0);
    corps_->MemberBases().clear();
    for (std::int32_t b = 0; b < kKaidouBenchBases; ++b) {
      CKyoten* base = w.GetKyoten(b);
      base->SetGundan(corps_);
      corps_->AddMemberBase(base);
      CBushou* officer = w.GetBushou(b);
      officer->SetGundan(corps_);
      officer->SetLocationKyoten(base);
      base->Residents(0)->push_back(officer);
    }
    corps_->SetGold(CGundan::kMaxGold);
    corps_->SetFreeWorkers(CGundan::kMaxFreeWorkers);
    selection_.SetCorps(corps_);
    RefreshRoadCandidates(selection_);
    // Up to four different roads, each the first buildable one not yet picked.
    for (std::int32_t i = 0; i < kKaidouBenchPicks; ++i) {
      CKaidou* next = nullptr;
      for (CKaidou* road : selection_.Buildable())
        if (selection_.FindStep(road) < 0) {
          next = road;
          break;
        }
      if (next == nullptr) break;
      ToggleRoadStep(selection_, next->ends[0], next);
    }
    root_ = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
    info_ = new CKaidouSelectInfo(root_.get(), 52, 720 - 366);
    info_->Initialize();
  }
  ~KaidouPickBenchWorld() { CMapGraph::GetInstance().Release(); }
  KaidouPickBenchWorld(const KaidouPickBenchWorld&) = delete;
  KaidouPickBenchWorld& operator=(const KaidouPickBenchWorld&) = delete;

  CRoadSelection& Selection() { return selection_; }
  CKaidouSelectInfo& Info() { return *info_; }
  CKaidou* Hovered() { return world_.World().GetKaidou(1000); }

 private:
  fixtures::KyotenRuleServicesDouble services_;
  fixtures::TestWorld world_;
  CGundan* corps_ = nullptr;
  CRoadSelection selection_;
  std::unique_ptr<widget> root_;
  CKaidouSelectInfo* info_ = nullptr;
};

void BM_KaidouPickFrame(benchmark::State& state) {
  KaidouPickBenchWorld world;
  for (auto _ : state) {
    RefreshRoadCandidates(world.Selection());
    benchmark::DoNotOptimize(KaidouHoverGuide(world.Selection(), world.Hovered()));
    world.Info().ShowRoads(world.Selection());
  }
  state.counters["picked"] = double(world.Selection().CountDistinctRoads());
  state.counters["buildable"] = double(world.Selection().Buildable().size());
}
BENCHMARK(BM_KaidouPickFrame)->Unit(benchmark::kMicrosecond);

// Baseline: the candidates' refresh alone.
void BM_KaidouPickRefreshOnly(benchmark::State& state) {
  KaidouPickBenchWorld world;
  for (auto _ : state) {
    RefreshRoadCandidates(world.Selection());
    benchmark::DoNotOptimize(world.Selection().Buildable().size());
  }
}
BENCHMARK(BM_KaidouPickRefreshOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
