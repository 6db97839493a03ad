// The effect shaders' material side.
#include "engine/effect/effect_shader.h"

namespace obgl {

bool COBGLEffectShader::OnInitialize() {
  const CShaderFile* library = GetLibrary();
  // A missing library or an unusable version word fails here, before the base initialisation runs.
  if (!library || !IsEffectLibraryVersionUsable(library->VersionWord())) return false;
  return CShader::OnInitialize();
}

CShader* CreateStageEffectShader(CShaderFile* library, const S_SHADER_CREATE_ARGS& args) {
  // The decorator wraps the effect shader class; the depth variant below differs just in the class
  // it wraps.
  return CShaderDecorator<COBGLEffectShader>::Create(library, args);
}

CShader* CreateStageEffectDepthShader(CShaderFile* library, const S_SHADER_CREATE_ARGS& args) {
  return CShaderDecorator<COBGLEffectDepthShader>::Create(library, args);
}

}  // namespace obgl
