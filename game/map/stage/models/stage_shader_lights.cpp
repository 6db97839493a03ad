// The stage's light states and light colours on its shaders.
#include "game/map/stage/models/stage_shader_lights.h"

#include "engine/shaders/shader.h"
#include "game/map/layers/water_surface_shading.h"
#include "game/map/stage/stage_graphics_settings.h"
#include "game/map/stage/stage_root.h"

void ApplyStageLightSet(obgl::CShader& shader, const S_STAGE_LIGHT_MATRIX& set, bool highDetail) {
  // The rows are copied in order into the vector form that SetLayerLightState takes; the order
  // matters, as a colour's role follows from its row index.
  Vector4 colours[4];
  for (size_t i = 0; i < 4; ++i)
    colours[i] = Vector4{set.rows[i][0], set.rows[i][1], set.rows[i][2], set.rows[i][3]};
  SetLayerLightState(shader, highDetail ? kStageLightWordHighDetail : kStageLightWordStandard,
                     colours);
}

void ApplyStageFlatLight(obgl::CShader& shader, bool highDetail) {
  SetLayerLightState(shader,
                     highDetail ? kStageFlatLightWordHighDetail : kStageFlatLightWordStandard,
                     kStageFlatLightSet.data());
}

void ApplyStageLightColours(obgl::CShader& shader, const S_STAGE_SHADING_COLOURS& colours) {
  // Colour i goes to the parameter at the same index of the table: colour 1 lands in parameter 2
  // and colour 3 in parameter 4, while parameter 1 is left alone.
  for (size_t i = 0; i < kStageLightColourParams.size(); ++i)
    shader.SetParameter(kStageLightColourParams[i], obgl::ShaderParamType::Float3, 1,
                        colours.rgb[i], nullptr);
}

void ApplyStageLightSetA(obgl::CShader& shader) {
  // Without a stage root the shader keeps whatever light state it had, so a caller cannot count on
  // an earlier set being replaced.
  if (const CStageRoot* root = GetStageRoot())
    ApplyStageLightSet(shader, root->GetLightMatrixA(),
                       CurrentStageGraphicsSettings().highDetail != 0);
}

void ApplyStageLightSetB(obgl::CShader& shader) {
  if (const CStageRoot* root = GetStageRoot())
    ApplyStageLightSet(shader, root->GetLightMatrixB(),
                       CurrentStageGraphicsSettings().highDetail != 0);
}

void ApplyStageFlatLight(obgl::CShader& shader) {
  // Needs no stage root, unlike the light sets: the colours are constant and the settings choose
  // only the word.
  ApplyStageFlatLight(shader, CurrentStageGraphicsSettings().highDetail != 0);
}

void ApplyStageLightColours(obgl::CShader& shader) {
  if (const CStageRoot* root = GetStageRoot())
    ApplyStageLightColours(shader, root->GetShadingColours());
}
