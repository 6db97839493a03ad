// The sampler stage a pass gives a texture usage code, for model shaders that bind textures of
// their own (an environment map, a blurred light texture) beside the material's.
#pragma once

#include <cstdint>

#include "engine/shaders/shader.h"

namespace obgl {

// The stage the current pass's sampler list names for `code`, the pixel program's first;
// kNoSamplerStage when neither program samples it.
inline uint32_t StageOfUsage(const CShader& shader, uint32_t code) {
  for (const bool pixel : {true, false}) {
    const S_SAMPLER_REGISTER* record = shader.GetRegisterTable(pixel).Find(code);
    if (record && record->stage < kShaderSamplers) return record->stage;
  }
  return kNoSamplerStage;
}

// Binds `texture` at the stage of `code` in the shader's stage table; false without a stage.
inline bool SetUsageTexture(CShader& shader, uint32_t code, const S_DX9_GD_TEX_RECORD* texture) {
  const uint32_t stage = StageOfUsage(shader, code);
  if (stage >= kShaderSamplers) return false;
  shader.SetSamplerTexture(stage, texture);
  return true;
}

}  // namespace obgl
