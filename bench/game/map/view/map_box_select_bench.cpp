// The box selection's frame while a Shift drag spans 700 army units: every unit's display
// position projected and tested against the rectangle (the target is 200 us), beside the
// 700 projections alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/world/test_world.h"
#include "game/map/view/map_box_select.h"
#include "game/world/sim_presentation.h"
#include "platform/win/window.h"

namespace {

// Times CMapBoxSelect's frame under a held drag, then the bare projections of the same positions.
// BoxSelectBenchWorld places the units and installs BenchUnitPositions as the simulation's map
// view, while BenchBoxView gives the box a fixed camera and fixed answers about the screen. Keys
// and map view are shared state, so each is put back when its benchmark ends.
constexpr std::int32_t kBenchUnits = 700;

// The units' display positions by record id, as a display object answers them.
class BenchUnitPositions final : public ISimMapView {
 public:
  WorldPoint MapPointToWorld(MapPoint) override { return {}; }
  bool IsMapCellVisible(MapPoint) override { return true; }
  float GetCameraDistance(const WorldPoint&) override { return 0.0f; }
  bool GetCameraTarget(WorldPoint&) override { return false; }
  bool GetBuildingModel(const CShisetsuObj*, BuildingModelInfo&) override { return false; }
  bool IsButaiDisplayed(const CMapObject*) override { return true; }
  float GetButaiCameraDistance(const CMapObject*) override { return 30.0f; }
  bool GetButaiDisplayPosition(const CMapObject* unit, WorldPoint& out) override {
    // The cast is unchecked: the object must be a CButai whose index lies within positions, which
    // the world sizes to kBenchUnits.
    out = positions[std::size_t(static_cast<const CButai*>(unit)->GetIndex())];
    return true;
  }
  void PlayEffect(std::int32_t, const WorldPoint&, const float*, float) override {}
  void PlaySound(std::int32_t, const WorldPoint&, bool) override {}
  void PlayPositionalSound(std::int32_t, const WorldPoint&) override {}
  void PlayVoice(const CBushou*, std::int32_t, const WorldPoint*) override {}

  std::vector<WorldPoint> positions;
};

class BenchBoxView final : public IBoxSelectView {
 public:
  BenchBoxView() {
    // The camera looks straight down from height 80, so the up vector lies along z; one along y
    // would be parallel to the line of sight.
    camera.Setup({0, 80, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}, 0.0f, 1.0f, 1.0f, 1000.0f,
                 1280.0f / 720.0f, 0.0f);
    screen = MakeMapScreenView(camera, {1280, 720, 0, 0, 0.0f, 1.0f});
  }
  bool GameViewExists() override { return true; }
  std::int32_t ZoomLevel() override { return 2; }
  bool IsCommandPanelOpen() override { return false; }
  bool IsMapFocusBlocking() override { return false; }
  bool AcceptsMapInput() override { return true; }
  bool GetScreenView(MapScreenView* view) override {
    *view = screen;
    return true;
  }
  std::span<const MiniMapArmyMarker> MiniMapArmyMarkers() override { return {}; }
  // Drawing does nothing, so the timed frame holds the selection's own work without the cost of
  // painting the rectangle.
  void DrawRect(const CRect&, std::uint32_t) override {}

  obgl::CCamera camera;
  MapScreenView screen;
};

// The world's 700 units on a grid over the view.
struct BoxSelectBenchWorld {
  BoxSelectBenchWorld() {
    CSeiryoku* clan = &world.Seiryoku(1);
    world.MakeSeiryokuValid(clan);
    positions.positions.resize(kBenchUnits);
    for (std::int32_t i = 0; i < kBenchUnits; ++i) {
      CButai* unit = world.PlaceButai(i, clan);
      // Integer steps lay out 20 rows of 35, with x from -51 to 51 and z from -20 to 18. Unit 100
      // is column 30, row 2, hence (39, 0, -16).
      positions.positions[std::size_t(unit->GetIndex())] = {float(i % 35 - 17) * 3.0f, 0.0f,
                                                            float(i / 35 - 10) * 2.0f, 1.0f};
    }
    previous = SetSimMapView(&positions);
  }
  // Runs before the members are destroyed, so the simulation is not left pointing at a dead
  // positions object.
  ~BoxSelectBenchWorld() { SetSimMapView(previous); }

  fixtures::TestWorld world;
  BenchUnitPositions positions;
  ISimMapView* previous = nullptr;
};

void BM_BoxSelectDragOver700Units(benchmark::State& state) {
  BoxSelectBenchWorld bench;
  BenchBoxView view;
  CMapBoxSelect box;
  box.SetView(&view);
  // Both keys go down before OnPress and stay down through the loop, so that each frame sees the
  // drag still in progress.
  plat::win::SetKeyDown(plat::win::VK_SHIFT, true);
  plat::win::SetKeyDown(plat::win::VK_LBUTTON, true);
  box.OnPress({0, 0});
  for (auto _ : state) {
    // With the press at (0, 0), this corner makes the rectangle span the whole 1280 x 720 screen.
    box.OnFrame({1280, 720});
    benchmark::DoNotOptimize(box.Candidates().data());
  }
  state.counters["candidates"] = double(box.Candidates().size());
  // Without this, Shift and the left button would still read as held in benchmarks run later in
  // the process.
  plat::win::ResetKeyStates();
}
BENCHMARK(BM_BoxSelectDragOver700Units)->Unit(benchmark::kMicrosecond);

void BM_WorldToScreen700Times(benchmark::State& state) {
  BoxSelectBenchWorld bench;
  BenchBoxView view;
  for (auto _ : state) {
    for (std::int32_t i = 0; i < kBenchUnits; ++i) {
      // Positions are read straight from the vector, leaving out the map view call and the
      // rectangle test.
      const WorldPoint& p = bench.positions.positions[std::size_t(i)];
      benchmark::DoNotOptimize(WorldToScreen(view.screen, {p.x, p.y, p.z, 1.0f}));
    }
  }
}
BENCHMARK(BM_WorldToScreen700Times)->Unit(benchmark::kMicrosecond);

}  // namespace
