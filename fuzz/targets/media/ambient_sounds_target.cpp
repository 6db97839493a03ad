// Fuzz target: the ambient sound points (archive file 724), read by the map's ambience as the
// renderer's build reads them, on a stage with a camera and a game view at every zoom level.
// An accepted file has its sounds chosen with the camera over each point of both lists and
// far off the map (without a sound device nothing plays; the choice of the nearest points,
// the bed and the open water still runs).
#include <cstdint>
#include <span>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/map/ambient_sound_points.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/map/render/map_ambient_sound.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/map_camera.h"

namespace hzfuzz {
namespace {

// Points evaluated per list: a damaged count can name millions.
constexpr std::size_t kAmbientFuzzPointsVisited = 16;

class AmbientFuzzView final : public IStageViewQuery {
 public:
  const CMapCameraController* GameViewCamera() const override { return &controller; }
  std::int32_t RegionAt(float, float) const override { return 0; }
  CMapCameraController controller;
};

struct AmbientFuzzStage {
  CStageRender render{nullptr};
  AmbientFuzzView view;
  obgl::CCamera camera;
};

AmbientFuzzStage& AmbientStage() {
  static AmbientFuzzStage* stage = [] {
    auto* made = new AmbientFuzzStage;
    made->render.SetCamera(&made->camera);
    made->render.SetViewQuery(&made->view);
    return made;
  }();
  return *stage;
}

void AmbientLookAt(AmbientFuzzStage& stage, float x, float z, double distance) {
  stage.view.controller.SetDistance(distance);
  stage.camera.Setup(Vector4{x, 400.0f, z - 200.0f, 1.0f}, Vector4{x, 0.0f, z, 1.0f},
                     Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.8f, 1.0f, 5000.0f, 16.0f / 9.0f,
                     0.0f);
}

void AmbientVisit(CMapAmbientSound& ambient, AmbientFuzzStage& stage,
                  const std::vector<AmbientSoundPoint>& points) {
  for (std::size_t i = 0; i < points.size() && i < kAmbientFuzzPointsVisited; ++i) {
    const float x = float(points[i].x) * 5.0f / 64.0f;
    const float z = float(points[i].z) * 5.0f / 64.0f;
    for (const double distance : {300.0, 1500.0, 4000.0}) {
      AmbientLookAt(stage, x, z, distance);
      ambient.UpdateSounds();
    }
  }
}

}  // namespace

bool RunAmbientSoundsInput(std::span<const uint8_t> input) {
  AmbientFuzzStage& stage = AmbientStage();
  CMapAmbientSound ambient;
  if (!ambient.Initialize(stage.render, input)) return false;
  AmbientVisit(ambient, stage, ambient.PointsA());
  AmbientVisit(ambient, stage, ambient.PointsB());
  AmbientLookAt(stage, -1e6f, 1e6f, 800.0);
  ambient.UpdateSounds();
  ambient.SetEnabled(false);
  return true;
}

std::vector<FuzzBytes> AmbientSoundsSeeds() {
  const std::vector<AmbientSoundPoint> a = {{100, 200}, {-3000, 4000}, {32000, -32000}};
  const std::vector<AmbientSoundPoint> b = {{0, 0}, {1280, 640}};
  return {fixtures::AmbientSoundPointsFile(a, b), fixtures::AmbientSoundPointsFile({}, b)};
}

}  // namespace hzfuzz
