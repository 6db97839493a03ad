// CMapCameraController::Update over a full-size strategy map (a stage with a ridge and the
// camera height grid built from it): one frame of a running move (the eased step, the ground
// under the target, and the view written into the camera with its terrain clearance),
// beside the update of a camera at rest, which only tests its flags. Without an engine
// system the clock stands still, so the move never ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "engine/scene/camera.h"
#include "fixtures/map/terrain_builder.h"
#include "game/core/param_table.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/stage/stage_render.h"
#include "game/map/view/camera_height_grid.h"
#include "game/map/view/map_camera.h"

namespace {

// The strategy map's grid with a ridge along z at x 1,920, registered as the stage, at the
// game's square size.
struct RidgeStage {
  fixtures::TerrainBuilder terrain{1536, 768, 32};
  CStageRender stage;

  RidgeStage() {
    SetParam(ParamId::szSQUARE, 1024);
    for (std::uint32_t x = 0; x <= 1536; ++x) {
      const std::int32_t fromCrest = x > 768 ? std::int32_t(x) - 768 : 768 - std::int32_t(x);
      const auto h = static_cast<std::uint8_t>(std::max(40, 200 - 2 * fromCrest));
      for (std::uint32_t z = 0; z <= 768; ++z) terrain.Vertex(x, z).height = h;
    }
    stage.MainTerrain().Init(terrain.Desc());
    stage.SetTerrainArrays(
        StageMapSet::kStrategy,
        {1536, 768, terrain.Vertices().data(), terrain.Cells().data(), terrain.WaterMap().data()});
    stage.SelectMap(0);
    RegisterStageInstances(&stage, &stage.MainTerrain());
    CreateCameraHeightGrid();
    GetCameraHeightGrid()->Build(stage);
  }
};

RidgeStage& Stage() {
  static auto* stage = new RidgeStage;
  return *stage;
}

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
  camera.SetTarget(Vector4{1700.0f, 0.0f, 900.0f, 1.0f});
  camera.SetDistance(40.0);  // close to the ridge: both clearance samples are taken
  camera.Update(engine);
  camera.StartMove(1'000'000, {1920.0f, 0.0f, 960.0f, 1.0f}, 180.0f, 1.0f, 0.8f, false);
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
  camera.SetTarget(Vector4{1700.0f, 0.0f, 900.0f, 1.0f});
  camera.Update(engine);
  for (auto _ : state) {
    benchmark::DoNotOptimize(camera.Update(engine));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapCameraUpdateAtRest);

}  // namespace
