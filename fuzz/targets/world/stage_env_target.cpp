// Fuzz target: the stage's environment tables (archive files 602 and 603), read from an image
// of the file as the stage reads it. An accepted table has every entry selected at once and
// crossfaded from the one before (half-way and past its end), and every group handed over as
// the map's frame hands it: the five light sets under a camera near and far, the fog of each
// fog type with and without the camera adjustment, water, shading colours, light matrices and
// the copied groups.
#include <cstdint>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/map/env_table_builder.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/map/stage/stage_env_table.h"

namespace hzfuzz {
namespace {

struct StageEnvFuzzExtra {
  void SetEnvironmentExtra(const S_STAGE_ENV_EXTRA&) {}
};

obgl::CCamera StageEnvFuzzCamera(float distance) {
  obgl::CCamera camera;
  camera.Setup(Vector4{0, distance, -distance, 0}, Vector4{0, 0, 0, 0}, Vector4{0, 1, 0, 0}, 0.0f,
               1.0f, 1.0f, 10000.0f, 1.0f, 1.0f);
  return camera;
}

void ApplyStageEnvGroups(const CStageEnvTable& table, const obgl::CCamera& camera) {
  S_LIGHT_SET_RECORD light;
  table.GetMainLightSet(camera, 4700.0f, &light);
  table.GetLightSet1(&light);
  table.GetLightSet2(&light);
  table.GetCameraLightSet(camera, &light);
  table.GetPairedLightSet(0, &light);
  table.GetPairedLightSet(1, &light);
  for (const std::int32_t fogType : {0, 1, 2}) {
    S_STAGE_FOG_RECORD fogEntry{};
    obgl::S_FOG fog{};
    table.ApplyStageFog(camera, {fogType, true, false}, 4190.0f, &fogEntry, &fog, fogType == 1);
  }
  S_STAGE_WATER_RECORD stream{}, calm{};
  table.ApplyStageWater(&stream, &calm);
  S_STAGE_SHADING_COLOURS shading{};
  table.ApplyShadingColours(&shading);
  S_STAGE_LIGHT_MATRIX matrix{};
  table.ApplyLightMatrixA(&matrix);
  table.ApplyLightMatrixB(&matrix);
  S_STAGE_CLOUD_PARAMS cloud{};
  table.ApplyCloudParams(&cloud);
  S_STAGE_LAYER_PARAMS layer{};
  table.ApplyLayerParams(&layer);
  S_STAGE_TONE_MAPPING tone{};
  table.ApplyToneMapping(&tone);
  S_STAGE_COLOUR_GRADING grading{};
  table.ApplyColourGrading(&grading);
  S_STAGE_MODE_PAIR modes{};
  table.ApplyModePair(&modes);
  StageEnvFuzzExtra extra;
  table.ApplyEnvironmentExtra(extra);
}

}  // namespace

bool RunStageEnvInput(std::span<const uint8_t> input) {
  CStageEnvTable table;
  if (!table.LoadImage(input.data(), input.size())) return false;
  const obgl::CCamera near = StageEnvFuzzCamera(200.0f);
  const obgl::CCamera far = StageEnvFuzzCamera(3000.0f);
  for (std::int32_t entry = 0; entry < kStageEnvEntries; ++entry) {
    const std::int32_t season = entry / kStageEnvKinds;
    const std::int32_t kind = entry % kStageEnvKinds;
    SelectStageEnv(season, kind, 0.0f);
    ApplyStageEnvGroups(table, entry % 2 == 0 ? near : far);
    SelectStageEnv(season, (kind + 5) % kStageEnvKinds, 2.0f);
    AdvanceStageEnv(1.0f);
    ApplyStageEnvGroups(table, near);
    AdvanceStageEnv(1.5f);
    ApplyStageEnvGroups(table, far);
  }
  ResetStageEnvState();
  return true;
}

std::vector<FuzzBytes> StageEnvSeeds() {
  return {fixtures::EnvTableBuilder::Encoded().Image(), fixtures::EnvTableBuilder::Demo().Image()};
}

}  // namespace hzfuzz
