// The environment apply steps.
#include "game/map/view/env_apply_steps.h"

#include <cstring>
#include <span>
#include <type_traits>

#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_root.h"
#include "game/save/system_config.h"

namespace {

// The HDR option's number among the system options.
constexpr int32_t kHdrOption = 58;

// The stage keeps some blocks as plain arrays of the records' size: a step reads the block
// into the table's record (a blend keeps parts of what the block holds), applies, and writes
// it back.
template <class Record, class Block, class Apply>
void ApplyThrough(Block& block, Apply apply) {
  static_assert(sizeof(Record) == sizeof(Block));
  static_assert(std::is_trivially_copyable_v<Record> && std::is_trivially_copyable_v<Block>);
  Record record;
  std::memcpy(&record, &block, sizeof record);
  apply(&record);
  std::memcpy(static_cast<void*>(&block), &record, sizeof record);
}

// Runs `step` with the root and its selected table, while the current entry is one of the 64.
template <class Step>
void WithSelectedTable(Step step) {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr) return;
  if (GetStageEnvSelection().current >= kStageEnvEntries) return;
  step(*root, static_cast<const CStageEnvTable&>(SelectedEnvTable(*root)));
}

StageFogOptions CurrentFogOptions() {
  StageFogOptions options;
  if (const CRenderOptions* render = GetRenderOptions()) {
    options.fogType = render->fogType;
    options.useShaders = render->useShaders != 0;
    options.limitedDevice = render->limitedDevice != 0;
  }
  return options;
}

float FarthestZoom(const obgl::S_CAMERA& camera) {
  return camera.aspect > 4.0f / 3.0f + 1e-4f ? kMapCameraFarthestWide : kMapCameraFarthestNarrow;
}

// The post-effect chain takes the extra record as bytes.
struct PostEffectExtraReceiver {
  CStagePostEffect& chain;
  void SetEnvironmentExtra(const S_STAGE_ENV_EXTRA& extra) const {
    chain.SetEnvironmentExtra(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(&extra), sizeof extra));
  }
};

}  // namespace

int32_t SelectedEnvTableIndex() {
  return CSystemConfig::GetInstance().GetOptions().Get(kHdrOption) != 0 ? 1 : 0;
}

CStageEnvTable& SelectedEnvTable(CStageRoot& root) {
  return root.EnvironmentTable(SelectedEnvTableIndex());
}

void ApplyEnvFog() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    const obgl::S_CAMERA& camera = root.GetCamera();
    table.ApplyStageFog(camera, CurrentFogOptions(), FarthestZoom(camera), &root.FogEntry(),
                        &root.FogBlock(), true);
  });
}

void ApplyEnvPair() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    ApplyThrough<S_STAGE_MODE_PAIR>(root.ModePair(),
                                    [&](S_STAGE_MODE_PAIR* out) { table.ApplyModePair(out); });
  });
}

void ApplyEnvBlendBlock() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    S_STAGE_WATER_RECORD stream;
    S_STAGE_WATER_RECORD calm;
    static_assert(sizeof stream == sizeof root.StreamWater());
    std::memcpy(&stream, root.StreamWater().data(), sizeof stream);
    std::memcpy(&calm, root.CalmWater().data(), sizeof calm);
    table.ApplyStageWater(&stream, &calm);
    std::memcpy(root.StreamWater().data(), &stream, sizeof stream);
    std::memcpy(root.CalmWater().data(), &calm, sizeof calm);
  });
}

void ApplyEnvColorSetA() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    ApplyThrough<S_STAGE_SHADING_COLOURS>(root.ShadingColours(), [&](S_STAGE_SHADING_COLOURS* out) {
      table.ApplyShadingColours(out);
    });
  });
}

void ApplyEnvPostEffectCall() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    PostEffectExtraReceiver receiver{root.PostEffect()};
    table.ApplyEnvironmentExtra(receiver);
  });
}

void ApplyEnvColorSetB() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    ApplyThrough<S_STAGE_LIGHT_MATRIX>(
        root.LightMatrixA(), [&](S_STAGE_LIGHT_MATRIX* out) { table.ApplyLightMatrixA(out); });
  });
}

void ApplyEnvColorSetC() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    ApplyThrough<S_STAGE_LIGHT_MATRIX>(
        root.LightMatrixB(), [&](S_STAGE_LIGHT_MATRIX* out) { table.ApplyLightMatrixB(out); });
  });
}

void ApplyEnvStageBlockA() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    ApplyThrough<S_STAGE_CLOUD_PARAMS>(
        root.CloudParams(), [&](S_STAGE_CLOUD_PARAMS* out) { table.ApplyCloudParams(out); });
  });
}

void ApplyEnvStageBlockB() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    ApplyThrough<S_STAGE_LAYER_PARAMS>(
        root.LayerParams(), [&](S_STAGE_LAYER_PARAMS* out) { table.ApplyLayerParams(out); });
  });
}

void ApplyEnvPostEffectA() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    ApplyThrough<S_STAGE_TONE_MAPPING>(
        root.PostEffect().ToneMapping(),
        [&](S_STAGE_TONE_MAPPING* out) { table.ApplyToneMapping(out); });
  });
}

void ApplyEnvPostEffectB() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    ApplyThrough<S_STAGE_COLOUR_GRADING>(
        root.PostEffect().ColourGrading(),
        [&](S_STAGE_COLOUR_GRADING* out) { table.ApplyColourGrading(out); });
  });
}

void ApplyEnvironmentSteps() {
  for (const EnvApplyStep& step : kEnvApplySteps) step.apply();
}
