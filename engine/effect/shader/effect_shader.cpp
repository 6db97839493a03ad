// The effect shaders' material side.
#include "engine/effect/shader/effect_shader.h"

namespace obgl {

bool COBGLEffectShader::OnInitialize() {
  const CShaderFile* library = GetLibrary();
  if (!library || !IsEffectLibraryVersionUsable(library->VersionWord())) return false;
  return CShader::OnInitialize();
}

void COBGLEffectShader::SetBaseColour(uint32_t i, const Vector4& colour) {
  if (i < kColourConstants) baseColour_[i] = colour;
}

void COBGLEffectShader::SetColourConstant(uint32_t i, const Vector4& value) {
  if (i >= kColourConstants || SameBits(&colourConstant_[i], &value, sizeof value)) return;
  colourConstant_[i] = value;
  dirtyColours_ |= 1u << i;
}

CShader* CreateStageEffectShader(CShaderFile* library, const S_SHADER_CREATE_ARGS& args) {
  return CShaderDecorator<COBGLEffectShader>::Create(library, args);
}

CShader* CreateStageEffectDepthShader(CShaderFile* library, const S_SHADER_CREATE_ARGS& args) {
  return CShaderDecorator<COBGLEffectDepthShader>::Create(library, args);
}

}  // namespace obgl
