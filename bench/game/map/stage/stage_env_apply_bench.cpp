// The environment table's per-frame work while a crossfade runs: the light sets of the pass
// lights, the fog step with the camera-distance rows, water, shading colours, both light
// matrices and the copied groups, beside a memcpy of one entry's share of the table.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fixtures/map/env_table_builder.h"
#include "game/map/stage/stage_env_table.h"

namespace {

// The stage root's destinations of the apply steps.
struct EnvDestinations {
  S_LIGHT_SET_RECORD lights[6];
  S_STAGE_FOG_RECORD fogEntry;
  obgl::S_FOG fog;
  S_STAGE_WATER_RECORD streamWater;
  S_STAGE_WATER_RECORD calmWater;
  S_STAGE_SHADING_COLOURS shading;
  S_STAGE_LIGHT_MATRIX matrixA;
  S_STAGE_LIGHT_MATRIX matrixB;
  S_STAGE_CLOUD_PARAMS cloud;
  S_STAGE_LAYER_PARAMS layer;
  S_STAGE_TONE_MAPPING tone;
  S_STAGE_COLOUR_GRADING grading;
  S_STAGE_MODE_PAIR modePair;
  S_STAGE_ENV_EXTRA extra;
  void SetEnvironmentExtra(const S_STAGE_ENV_EXTRA& e) { extra = e; }
};

// The demo table with one entry of turned lights (so the rotation has real angles), a quarter
// through a crossfade that does not end.
std::unique_ptr<CStageEnvTable> CrossfadingTable() {
  fixtures::EnvTableBuilder builder = fixtures::EnvTableBuilder::Demo();
  S_LIGHT_SET_RECORD light{};
  light.light0Direction = {0.3f, -0.8f, 0.5f, 0.0f};
  light.light0Colour = {0.9f, 0.8f, 0.7f, 1.0f};
  light.light1Direction = {-0.4f, -0.6f, 0.2f, 0.0f};
  light.ambient = {0.2f, 0.2f, 0.25f, 1.0f};
  light.direction2 = {0.6f, -0.6f, 0.1f, 0.0f};
  for (StageEnvGroup group : {StageEnvGroup::kMainLight, StageEnvGroup::kLight1,
                              StageEnvGroup::kLight2, StageEnvGroup::kCameraLight})
    builder.SetRecord(group, StageEnvIndex(1, 2), light);
  builder.SetRecord(StageEnvGroup::kPairedLight, StageEnvIndex(1, 2), light);
  builder.SetRecord(StageEnvGroup::kPairedLight, 64 + StageEnvIndex(1, 2), light);
  auto table = std::make_unique<CStageEnvTable>();
  table->LoadImage(builder.Image().data(), builder.Image().size());
  SelectStageEnv(0, 0, 0.0f);
  SelectStageEnv(1, 2, 8.0f);
  AdvanceStageEnv(2.0f);
  return table;
}

void BM_StageEnvApplyDuringCrossfade(benchmark::State& state) {
  const auto table = CrossfadingTable();
  obgl::S_CAMERA camera{};
  camera.eye = {1200.0f, 700.0f, 900.0f, 1.0f};
  camera.target = {1200.0f, 0.0f, 1300.0f, 1.0f};
  const StageFogOptions options{1, true, false};
  EnvDestinations d{};
  for (auto _ : state) {
    table->GetMainLightSet(camera, 4190.0f, &d.lights[0]);
    table->GetLightSet1(&d.lights[1]);
    table->GetLightSet2(&d.lights[2]);
    table->GetCameraLightSet(camera, &d.lights[3]);
    table->GetPairedLightSet(0, &d.lights[4]);
    table->GetPairedLightSet(1, &d.lights[5]);
    table->ApplyStageFog(camera, options, 4190.0f, &d.fogEntry, &d.fog, true);
    table->ApplyModePair(&d.modePair);
    table->ApplyLightMatrixA(&d.matrixA);
    table->ApplyLightMatrixB(&d.matrixB);
    table->ApplyShadingColours(&d.shading);
    table->ApplyEnvironmentExtra(d);
    table->ApplyStageWater(&d.streamWater, &d.calmWater);
    table->ApplyCloudParams(&d.cloud);
    table->ApplyLayerParams(&d.layer);
    table->ApplyToneMapping(&d.tone);
    table->ApplyColourGrading(&d.grading);
    benchmark::DoNotOptimize(&d);
    benchmark::ClobberMemory();
  }
  if (!GetStageEnvSelection().crossfading) state.SkipWithError("the crossfade ended");
}
BENCHMARK(BM_StageEnvApplyDuringCrossfade);

// One entry's share of the table's bytes, copied.
void BM_StageEnvEntryMemcpy(benchmark::State& state) {
  constexpr std::size_t kEntryBytes = kStageEnvFileBytes / kStageEnvEntries;
  std::vector<std::uint8_t> from(kEntryBytes, 1), to(kEntryBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kEntryBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StageEnvEntryMemcpy);

}  // namespace
