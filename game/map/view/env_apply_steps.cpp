// The environment apply steps.
#include "game/map/view/env_apply_steps.h"

#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_root.h"
#include "game/save/system_config.h"

namespace {

// The HDR option's number among the system options.
constexpr int32_t kHdrOption = 58;

// Runs `step` with the root and its selected table, while the current entry is one of the 64.
template <class Step>
void WithSelectedTable(Step step) {
  // Without a root, or with an entry number past the table, the step is skipped and the root keeps
  // the values it already has.
  CStageRoot* root = GetStageRoot();
  if (root == nullptr) return;
  if (GetStageEnvSelection().current >= kStageEnvEntries) return;
  // The table is looked up anew for each step, so a change of option 58 counts from the next step
  // on. The cast gives the steps read access only.
  step(*root, static_cast<const CStageEnvTable&>(SelectedEnvTable(*root)));
}

StageFogOptions CurrentFogOptions() {
  StageFogOptions options;
  // Without render options the defaults of StageFogOptions stand.
  if (const CRenderOptions* render = GetRenderOptions()) {
    options.fogType = render->fogType;
    options.useShaders = render->useShaders != 0;
    options.limitedDevice = render->limitedDevice != 0;
  }
  return options;
}

float FarthestZoom(const obgl::S_CAMERA& camera) {
  // The small margin keeps rounding from making a 4:3 screen count as wide: 1024 x 768 gives
  // 4,700, while 16:9, about 1.78, gives 4,190.
  return camera.aspect > 4.0f / 3.0f + 1e-4f ? kMapCameraFarthestWide : kMapCameraFarthestNarrow;
}

}  // namespace

int32_t SelectedEnvTableIndex() {
  // Any value other than 0 selects table 1.
  return CSystemConfig::GetInstance().GetOptions().Get(kHdrOption) != 0 ? 1 : 0;
}

CStageEnvTable& SelectedEnvTable(CStageRoot& root) {
  return root.EnvironmentTable(SelectedEnvTableIndex());
}

void ApplyEnvFog() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    // The same camera supplies both the view for the fog and the aspect that decides the farthest
    // zoom, so the two agree.
    const obgl::S_CAMERA& camera = root.GetCamera();
    table.ApplyStageFog(camera, CurrentFogOptions(), FarthestZoom(camera), &root.FogEntry(),
                        &root.FogBlock(), true);
  });
}

void ApplyEnvPair() {
  WithSelectedTable(
      [](CStageRoot& root, const CStageEnvTable& table) { table.ApplyModePair(&root.ModePair()); });
}

void ApplyEnvBlendBlock() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    // One call fills both water blocks, so stream and calm water come from the same table and
    // entry.
    table.ApplyStageWater(&root.StreamWater(), &root.CalmWater());
  });
}

void ApplyEnvColorSetA() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    table.ApplyShadingColours(&root.ShadingColours());
  });
}

void ApplyEnvPostEffectCall() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    table.ApplyEnvironmentExtra(root.PostEffect());
  });
}

void ApplyEnvColorSetB() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    table.ApplyLightMatrixA(&root.LightMatrixA());
  });
}

void ApplyEnvColorSetC() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    table.ApplyLightMatrixB(&root.LightMatrixB());
  });
}

void ApplyEnvStageBlockA() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    table.ApplyCloudParams(&root.CloudParams());
  });
}

void ApplyEnvStageBlockB() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    table.ApplyLayerParams(&root.LayerParams());
  });
}

void ApplyEnvPostEffectA() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    table.ApplyToneMapping(&root.PostEffect().ToneMapping());
  });
}

void ApplyEnvPostEffectB() {
  WithSelectedTable([](CStageRoot& root, const CStageEnvTable& table) {
    table.ApplyColourGrading(&root.PostEffect().ColourGrading());
  });
}

void ApplyEnvironmentSteps() {
  // Each step does its own check for root and entry, so calling this before the stage exists does
  // no harm. The order is that of the array; a new step belongs there.
  for (const EnvApplyStep& step : kEnvApplySteps) step.apply();
}
