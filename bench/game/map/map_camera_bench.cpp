// CMapCameraController::Update over the full-size synthetic strategy map (the stage and the
// camera height grid built from it): one frame of a running move (the eased step, the ground
// under the target, and the view written into the camera with its terrain clearance),
// beside the update of a camera at rest, which only tests its flags. Without an engine
// system the clock stands still, so the move never ends.
#include <benchmark/benchmark.h>

#include "bench/support/bench_fixture.h"
#include "engine/scene/camera.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "game/core/param_table.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/camera_height_grid.h"
#include "game/map/view/map_camera.h"

namespace {

// The synthetic strategy map registered as the stage at the game's square size, with the
// camera height grid built from it.
struct RidgeStage {
  fixtures::SyntheticMapStage map;

  RidgeStage() {
    SetParam(ParamId::szSQUARE, 1024);
    RegisterStageInstances(&map.Stage(), &map.Stage().MainTerrain());
    CreateCameraHeightGrid();
    GetCameraHeightGrid()->Build(map.Stage());
  }
  ~RidgeStage() {
    DestroyCameraHeightGrid();
    RegisterStageInstances(nullptr, nullptr);
  }
};

RidgeStage& Stage() { return hzbench::Fixture<RidgeStage>(); }

obgl::CCamera EngineCamera() {
  obgl::CCamera camera;
  camera.Setup({0, 100, 100, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 0.6108653f, 1.0f, 3500.0f,
               16.0f / 9.0f, 0.0f);
  return camera;
}

void BM_MapCameraUpdateDuringMove(benchmark::State& state) {
  Stage();
  CMapCameraController camera;
  obgl::CCamera engine = EngineCamera();
  camera.SetTarget(Vector4{2000.0f, 0.0f, 900.0f, 1.0f});
  camera.SetDistance(40.0);  // on the ridge's flank: both clearance samples are taken
  camera.Update(engine);
  camera.StartMove(1'000'000, {2000.0f, 0.0f, 960.0f, 1.0f}, 180.0f, 1.0f, 0.8f, false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(camera.Update(engine));
    benchmark::ClobberMemory();
  }
  if (!camera.IsMoving()) state.SkipWithError("the move ended");
}
BENCHMARK(BM_MapCameraUpdateDuringMove);

void BM_MapCameraUpdateAtRest(benchmark::State& state) {
  Stage();
  CMapCameraController camera;
  obgl::CCamera engine = EngineCamera();
  camera.SetTarget(Vector4{2000.0f, 0.0f, 900.0f, 1.0f});
  camera.Update(engine);
  for (auto _ : state) {
    benchmark::DoNotOptimize(camera.Update(engine));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapCameraUpdateAtRest);

}  // namespace
