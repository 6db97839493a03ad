// The map's ambient sound over the full-size synthetic strategy map, through the real sound
// manager on the offline driver: a re-evaluation (the bed with its nearest-base search, the
// nearest point of each of two lists of 256 points, the ones near enough at the higher of
// their water and their ground, and the general loop) with the loops already chosen, and a
// still frame (every 61st of which re-evaluates), beside the sound manager's own per-frame
// update with those loops playing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "engine/scene/camera.h"
#include "fixtures/map/ambient_sound_points.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/world/test_world.h"
#include "game/command/order_frame.h"
#include "game/core/scene_types.h"
#include "game/map/render/map_ambient_sound.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/map_camera.h"
#include "tests/game/core/sound/recording_sound_manager.h"

namespace {

constexpr std::int32_t kBenchAmbientPoints = 256;

std::int32_t AmbientBenchSceneType() { return scene_type::kStrategy; }

// The game view as the renderer asks it: one map camera controller.
class AmbientBenchView final : public IStageViewQuery {
 public:
  const CMapCameraController* GameViewCamera() const override { return &controller; }
  std::int32_t RegionAt(float, float) const override { return 0; }
  CMapCameraController controller;
};

// The camera's target, over the land by the minimal map's bases.
constexpr float kBenchTargetX = 1200.0f;
constexpr float kBenchTargetZ = 700.0f;

// Two lists of 256 points each spread over the terrain's 3,840 x 1,920 world units, list B's
// offset from list A's; the first lies 10 units east of the camera's target.
std::vector<AmbientSoundPoint> AmbientBenchPoints(float offset) {
  std::vector<AmbientSoundPoint> points{
      fixtures::AmbientPointAtWorld(kBenchTargetX + 10.0f + offset, kBenchTargetZ)};
  for (std::int32_t k = 1; k < kBenchAmbientPoints; ++k)
    points.push_back(fixtures::AmbientPointAtWorld(float((k * 337) % 3800) + offset,
                                                   float((k * 149) % 1900) + offset));
  return points;
}

// The stage with its camera at zoom level 1 over the land, the player's clan, the sound manager and
// the ambience switched on there.
struct AmbientBenchStage {
  AmbientBenchStage()
      : sound(std::filesystem::temp_directory_path() /
              ("map_ambient_sound_bench_" + std::to_string(::getpid()))) {
    CSeiryoku& clan = world.Seiryoku(2);
    world.PlaceKyotenAt(30, clan, {20480, 10240});
    world.GameState().SetPlayerGundan(world.CorpsOf(&clan));
    previousScene = SetSceneTypeSource(&AmbientBenchSceneType);
    for (double distance = 1.0; distance < 20000.0 && view.controller.GetZoomLevel() != 1;
         distance += 1.0)
      view.controller.SetDistance(distance);
    const Vector4 target{kBenchTargetX, 12.0f, kBenchTargetZ, 1.0f};
    camera.Setup({target.x, target.y + 30.0f, target.z + 40.0f, 1.0f}, target,
                 {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.8f, 1.0f, 5000.0f, 16.0f / 9.0f, 0.0f);
    map.Stage().SetCamera(&camera);
    map.Stage().SetViewQuery(&view);
    ambient.Initialize(map.Stage(), fixtures::AmbientSoundPointsFile(AmbientBenchPoints(0.0f),
                                                                     AmbientBenchPoints(40.0f)));
    ambient.Update();
    sound.Step(500.0);
  }
  ~AmbientBenchStage() {
    ambient.SetEnabled(false);
    map.Stage().SetViewQuery(nullptr);
    map.Stage().SetCamera(nullptr);
    SetSceneTypeSource(previousScene);
  }
  // Whether the ambience plays its loops as the benchmarks expect.
  bool Playing() const {
    return ambient.Enabled() && ambient.CurrentA() >= 0 && IsSeHandlePlaying(ambient.ChannelA()) &&
           IsSeHandlePlaying(ambient.GeneralChannel());
  }

  fixtures::SyntheticMapStage map;
  fixtures::TestWorld world;
  sound_test::RecordingSoundManager sound;
  SceneTypeSource previousScene = nullptr;
  obgl::CCamera camera;
  AmbientBenchView view;
  CMapAmbientSound ambient;
};

AmbientBenchStage& AmbientStage() { return hzbench::Fixture<AmbientBenchStage>(); }

void BM_AmbientSoundReEvaluation(benchmark::State& state) {
  AmbientBenchStage& stage = AmbientStage();
  if (!stage.Playing()) state.SkipWithError("the ambience plays no loops");
  for (auto _ : state) {
    stage.ambient.UpdateSounds();
    benchmark::DoNotOptimize(stage.ambient.CurrentA());
    benchmark::ClobberMemory();
  }
  if (!stage.Playing()) state.SkipWithError("the loops stopped");
}
BENCHMARK(BM_AmbientSoundReEvaluation);

void BM_AmbientSoundStillFrame(benchmark::State& state) {
  AmbientBenchStage& stage = AmbientStage();
  if (!stage.Playing()) state.SkipWithError("the ambience plays no loops");
  // Every 61st frame re-evaluates: the mean is that of the frames as the program runs them.
  for (auto _ : state) {
    stage.ambient.Update();
    benchmark::DoNotOptimize(stage.ambient.FrameCounter());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AmbientSoundStillFrame);

void BM_SoundManagerFrameUpdate(benchmark::State& state) {
  AmbientBenchStage& stage = AmbientStage();
  if (!stage.Playing()) state.SkipWithError("the ambience plays no loops");
  for (auto _ : state) {
    stage.sound.Manager().Update(16.0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SoundManagerFrameUpdate);

}  // namespace
