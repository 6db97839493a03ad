// Colour scale, light set and lighting-state word of a layer's shader.
#include "game/map/layers/water_surface_shading.h"

#include "engine/shaders/shader.h"
#include "engine/shaders/shader_state_manager.h"

namespace {

constexpr Vector4 kShaderBaseColour{1.0f, 1.0f, 1.0f, 1.0f};
// Colour-source bits that take the diffuse and the ambient colour from the given colours.
constexpr std::uint32_t kDiffuseFromColours = 0x1;
constexpr std::uint32_t kAmbientFromColours = 0x10;

}  // namespace

void SetShaderColorScale(obgl::CShader* shader, const float c[4]) {
  if (shader == nullptr || shader->GetStateManager() == nullptr) return;
  obgl::CShaderStateManager& manager = *shader->GetStateManager();
  const Vector4 factor{kShaderBaseColour.x * c[0], kShaderBaseColour.y * c[1],
                       kShaderBaseColour.z * c[2], kShaderBaseColour.w * c[3]};
  manager.SetColorFactor(factor);
  obgl::CShaderParamBlock* material = manager.Builtin(obgl::BuiltinBlock::Material);
  if (material == nullptr) return;
  const std::uint32_t word = manager.ColorSourceWord();
  if ((word & kDiffuseFromColours) == 0) material->SetVector(obgl::material_slot::cDiff, factor);
  if ((word & kAmbientFromColours) == 0) material->SetVector(obgl::material_slot::cAmb, factor);
}

void SetLayerLightState(obgl::CShader& shader, std::uint32_t word, const Vector4* colours) {
  shader.SetColorSource(word, colours);
  // A library without colour-source variations leaves the manager alone; the layers' colours
  // must reach it all the same. Applying an unchanged word and colours again marks nothing.
  if (shader.GetStateManager() != nullptr) {
    shader.GetStateManager()->ApplyColorSource(word, colours);
  }
}

void SetLayerLightSet(obgl::CShader& shader, const obgl::S_SCENE_LIGHT_SET* lights) {
  if (lights != nullptr && shader.GetStateManager() != nullptr) {
    shader.GetStateManager()->SetLightSet(lights);
  }
}
