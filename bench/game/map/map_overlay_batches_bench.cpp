// One frame of base icons on the full-size synthetic strategy map: 601 CBaseIconBatch::AddIcon
// calls (each projects its anchor to the screen and picks the ground under it) between Begin
// and End on the recording device, beside the 601 WorldToScreen calls alone as the baseline.
// Goal: the icons of a frame within 3 ms.
#include <benchmark/benchmark.h>

#include <deque>

#include "bench/support/bench_fixture.h"
#include "engine/scene/camera.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/world/map/grid_objects.h"
#include "game/core/param_table.h"
#include "game/map/overlay/base_icon_batch.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_projection.h"

namespace {

constexpr int kIconBenchBases = 601;

// The map, a camera over the ridge 300 units out, and the bases spread over what it sees.
struct IconBenchScene {
  fixtures::SyntheticMapStage map;
  obgl::CCamera engine;
  MapScreenView screen;
  CMapCameraController camera;
  std::deque<fixtures::PlacedMapObject> bases;  // map objects do not move

  IconBenchScene() {
    SetParam(ParamId::szSQUARE, 1024);
    const Vector4 target{1900.0f, map.Stage().GetSurfaceHeightAt(1900.0f, 900.0f), 900.0f, 1.0f};
    engine.Setup({target.x, target.y + 212.0f, target.z - 212.0f, 1.0f}, target, {0, 1, 0, 0}, 0.0f,
                 0.6108653f, 1.0f, 3500.0f, 16.0f / 9.0f, 0.0f);
    screen = MakeMapScreenView(engine, {1920, 1080, 0, 0, 0.0f, 1.0f});
    MapCameraState state = MapCameraState::Default();
    state.distance = 300.0;
    camera.LoadState(state);
    for (int i = 0; i < kIconBenchBases; ++i) {
      const float x = 1800.0f + static_cast<float>(i % 25) * 8.0f;
      const float z = 860.0f + static_cast<float>(i / 25) * 4.0f;
      bases.emplace_back(i, WorldPoint{x, map.Stage().GetSurfaceHeightAt(x, z), z, 1.0f});
    }
  }
};

IconBenchScene& IconScene() { return hzbench::Fixture<IconBenchScene>(); }

void BM_BaseIconsOfAFrame(benchmark::State& state) {
  IconBenchScene& scene = IconScene();
  fixtures::RecordingDeviceHost host;
  CBaseIconBatch batch(host.Device());
  if (batch.CreateDeviceObjects() < 0 || batch.RestoreDeviceObjects() < 0) {
    state.SkipWithError("no streams");
    return;
  }
  batch.SetView({&scene.camera, &scene.screen, &scene.map.Stage()});
  for (auto _ : state) {
    batch.Begin();
    batch.MarkGroup(0);
    for (const fixtures::PlacedMapObject& base : scene.bases)
      benchmark::DoNotOptimize(batch.AddIcon(base, 0.7f, 0, false));
    batch.End();
    batch.Clear();
  }
  batch.InvalidateDeviceObjects();
  batch.DeleteDeviceObjects();
}
BENCHMARK(BM_BaseIconsOfAFrame)->Unit(benchmark::kMillisecond);

void BM_WorldToScreenOfAFrame(benchmark::State& state) {
  IconBenchScene& scene = IconScene();
  for (auto _ : state) {
    for (const fixtures::PlacedMapObject& base : scene.bases) {
      WorldPoint at;
      base.GetWorldPosition(at);
      benchmark::DoNotOptimize(WorldToScreen(scene.screen, {at.x, at.y, at.z, 1.0f}));
    }
  }
}
BENCHMARK(BM_WorldToScreenOfAFrame)->Unit(benchmark::kMillisecond);

}  // namespace
