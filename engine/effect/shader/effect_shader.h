// The effect shaders' material side: the shader objects the stage's material table holds
// for effects (the effect shader and the effect depth shader), built from their libraries
// like every material shader, with or without accessories. The effect side, which draws the
// effect engine's display lists with them, comes with the effect engine.
#pragma once

#include <cstdint>

#include "engine/shaders/shader_create.h"

namespace obgl {

// Libraries older than this version (the stored characters "2300" as a little-endian word)
// cannot serve the effect shader.
inline constexpr uint32_t kEffectLibraryMinVersion = 0x30303332u;
constexpr bool IsEffectLibraryVersionUsable(uint32_t versionWord) {
  return versionWord >= kEffectLibraryMinVersion;
}

class COBGLEffectShader : public CShader {
 public:
  static constexpr uint32_t kColourConstants = 2;

  using CShader::CShader;
  // Refuses a library older than "2300", then the base preparation.
  bool OnInitialize() override;

  // The two colour constants: each has a base colour (white until set) and the value the
  // effect side uploads; a changed value marks its constant dirty (bit i). Indices past the
  // last are ignored (the getters answer constant 0).
  const Vector4& GetBaseColour(uint32_t i) const { return baseColour_[Index(i)]; }
  void SetBaseColour(uint32_t i, const Vector4& colour);
  const Vector4& GetColourConstant(uint32_t i) const { return colourConstant_[Index(i)]; }
  void SetColourConstant(uint32_t i, const Vector4& value);
  uint32_t DirtyColourConstants() const { return dirtyColours_; }
  void ClearDirtyColourConstants() { dirtyColours_ = 0; }

 protected:
  ~COBGLEffectShader() override = default;

 private:
  static uint32_t Index(uint32_t i) { return i < kColourConstants ? i : 0; }

  Vector4 baseColour_[kColourConstants] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
  Vector4 colourConstant_[kColourConstants] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
  uint32_t dirtyColours_ = 0;
};

class COBGLEffectDepthShader : public CShader {
 public:
  using CShader::CShader;

 protected:
  ~COBGLEffectDepthShader() override = default;
};

// The stage's effect creators (the decorated class when the library or the caller names
// accessories); null on any failure, the library reference consumed either way.
CShader* CreateStageEffectShader(CShaderFile* library, const S_SHADER_CREATE_ARGS& args);
CShader* CreateStageEffectDepthShader(CShaderFile* library, const S_SHADER_CREATE_ARGS& args);

}  // namespace obgl
