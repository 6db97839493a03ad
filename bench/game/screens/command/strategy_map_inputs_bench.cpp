// The map steps of the repair and fortify commands on the full-size world with a random road
// network of 1,500 points, the player's corps 0 holding the first 120 bases (every other one
// damaged, each with a resident officer): what the repair map input's Refresh does in a frame
// over every base of the corps, and the fortify map input's over the 1,500 key points, each
// beside the candidate test alone over the same bases or points in the same run. Without a game
// view the Refresh marks no key point: the marker pass it runs over the overlay set in the game
// is measured apart, on a standalone marker over a flat, fully seen strategy map. The goal: each
// Refresh at most 200 us.
#include <benchmark/benchmark.h>

#include <memory>

#include "fixtures/map/terrain_builder.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/overlay/map_object_marker.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/map_camera.h"
#include "game/screens/command/panels/strategy/setsuei_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/shuufuku_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/ui/core/widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kMapInputBenchBases = 120;

class MapInputBenchWorld {
 public:
  MapInputBenchWorld() {
    fixtures::BuildFullSizeWorld(world_);
    CWorld& w = world_.World();
    fixtures::LayRandomRoadMap(w, 1500, 3000, 2250, 2);
    corps_ = w.GetGundan(0);
    corps_->MemberBases().clear();
    for (std::int32_t b = 0; b < kMapInputBenchBases; ++b) {
      CKyoten* base = w.GetKyoten(b);
      base->SetGundan(corps_);
      corps_->AddMemberBase(base);
      if (CShisetsuObj* building = base->GetMainBuilding(); building != nullptr && b % 2 == 0)
        building->SetTaikyuuQuiet(building->GetTaikyuu() / 2);
      CBushou* officer = w.GetBushou(b);
      officer->SetGundan(corps_);
      officer->SetLocationKyoten(base);
      base->Residents(0)->push_back(officer);
    }
    corps_->SetGold(CGundan::kMaxGold);
    corps_->SetFreeWorkers(CGundan::kMaxFreeWorkers);
    world_.GameState().SetPlayerGundan(corps_);
    root_ = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
    repair_ = std::make_unique<CStrategyShuufukuCmdCtrl>(root_.get());
    fortify_ = std::make_unique<CStrategySetsueiCmdCtrl>(root_.get());
    fortify_->RefreshSetsueiCandidates();
  }
  // The pickers' candidates point into this world: the marker state forgets them with it, or
  // a later benchmark in the program would draw markers from freed bases.
  ~MapInputBenchWorld() {
    GetMapMarkerState().candidates.clear();
    CMapGraph::GetInstance().Release();
  }
  MapInputBenchWorld(const MapInputBenchWorld&) = delete;
  MapInputBenchWorld& operator=(const MapInputBenchWorld&) = delete;

  CGundan& Corps() { return *corps_; }
  CStrategyShuufukuCmdCtrl& Repair() { return *repair_; }
  CStrategySetsueiCmdCtrl& Fortify() { return *fortify_; }

 private:
  fixtures::KyotenRuleServicesDouble services_;
  fixtures::TestWorld world_;
  CGundan* corps_ = nullptr;
  std::unique_ptr<widget> root_;
  std::unique_ptr<CStrategyShuufukuCmdCtrl> repair_;
  std::unique_ptr<CStrategySetsueiCmdCtrl> fortify_;
};

void BM_ShuufukuMapInputRefresh(benchmark::State& state) {
  MapInputBenchWorld world;
  CShuufukuMapInput input(&world.Repair());
  input.SetMode(shuufuku_panel::kBaseStep);
  for (auto _ : state) input.Refresh();
  state.counters["bases"] = double(world.Corps().MemberBases().size());
}
BENCHMARK(BM_ShuufukuMapInputRefresh)->Unit(benchmark::kMicrosecond);

// Baseline: the candidate test alone over the same bases.
void BM_ShuufukuCandidateTestOnly(benchmark::State& state) {
  MapInputBenchWorld world;
  for (auto _ : state) {
    std::int32_t n = 0;
    for (CKyoten* base : world.Corps().MemberBases())
      n += world.Repair().IsRepairCandidate(base, false) ? 1 : 0;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ShuufukuCandidateTestOnly)->Unit(benchmark::kMicrosecond);

void BM_SetsueiMapInputRefresh(benchmark::State& state) {
  MapInputBenchWorld world;
  CSetsueiMapInput input(&world.Fortify());
  input.SetMode(0);
  for (auto _ : state) input.Refresh();
  state.counters["points"] = double(CMapGraph::GetInstance().NodeVertices().Size());
  state.counters["clickable"] = double(world.Fortify().Clickable().size());
}
BENCHMARK(BM_SetsueiMapInputRefresh)->Unit(benchmark::kMicrosecond);

// The marker pass of the fortify Refresh in the game: every key point walked, the clickable
// ones (binary search in the sorted candidates) framed and placed on the seen map.
void BM_SetsueiKeyPointMarkerPass(benchmark::State& state) {
  MapInputBenchWorld world;
  SetParam(ParamId::szSQUARE, 1024);
  fixtures::TerrainBuilder terrain(1536, 768, 32);
  terrain.Flat(40);
  CStageRender stage;
  stage.MainTerrain().Init(terrain.Desc());
  stage.SetTerrainArrays(
      StageMapSet::kStrategy,
      {1536, 768, terrain.Vertices().data(), terrain.Cells().data(), terrain.WaterMap().data()});
  stage.SelectMap(0);
  for (std::uint32_t cell = 0; cell < 1536u * 768u; ++cell) stage.SetCellMark(cell, true);
  CMapCameraController camera;
  MapCameraState view = MapCameraState::Default();
  view.distance = 100.0;
  camera.LoadState(view);
  CMapFigureList list;
  CMapObjectMarker marker(nullptr, list);
  marker.SetView({&camera, &stage});
  std::int32_t added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    list.Init();
    state.ResumeTiming();
    added = DrawSetsueiKeyPointMarkers(marker, world.Fortify().SortedClickable(), nullptr);
    benchmark::DoNotOptimize(added);
  }
  state.counters["markers"] = added;
  state.counters["clickable"] = double(world.Fortify().Clickable().size());
}
BENCHMARK(BM_SetsueiKeyPointMarkerPass)->Unit(benchmark::kMicrosecond);

// Baseline: the clickability test alone over the same points.
void BM_SetsueiCandidateTestOnly(benchmark::State& state) {
  MapInputBenchWorld world;
  ObjectArray<CMapGraphVertex>& points = CMapGraph::GetInstance().NodeVertices();
  for (auto _ : state) {
    std::int32_t n = 0;
    for (std::uint32_t i = 0; i < points.Size(); ++i)
      n += world.Fortify().IsClickable(points.Get(i)) ? 1 : 0;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_SetsueiCandidateTestOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
