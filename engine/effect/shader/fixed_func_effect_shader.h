// The effect shader without vertex or pixel programs: fixed-function texture stages, table
// fog and the alpha test. Techniques set the stages; each batch binds its texture and blend
// word and draws, with the stencil draw when the frame has a stencil mask. The renderer owns
// the one instance; it is never reference counted.
#pragma once

#include <cstdint>

#include "engine/effect/shader/effect_shader_interface.h"
#include "engine/effect/shader/effect_stencil_draw.h"

namespace obgl {

struct S_DX9_GD_TEX_RECORD;

// Fog of a frame: colour (0..1), mode (0 none, 1 linear, 2 exponential, 3 exponential
// squared), start and end distance.
struct S_EFFECT_FOG {
  float red = 0, green = 0, blue = 0, alpha = 0;
  int32_t mode = 0;
  float start = 0, end = 0;
};

// Density of the exponential modes: the fog reaches 95 % at the end distance; an empty range
// fogs at once.
float EffectFogDensity(float start, float end);
// Fog colour as an A8R8G8B8 word (each channel truncated).
uint32_t EffectFogColour(const S_EFFECT_FOG& fog);

// Techniques of the fixed-function shader.
enum class FixedFuncTechnique : uint8_t {
  Modulate = 0,     // texture x vertex colour
  SpecularAdd = 1,  // (colour 0 + colour 1) x texture, texture on stage 1
  Lerp = 6,         // c + (1 - c) x texture
  ModulateNoFog = 7,
  LerpNoFog = 8,
};
inline constexpr uint32_t kFixedFuncTechniqueNone = 2;
// The technique the fixed-function shader gives a state number: the general-form numbers
// draw modulated except those that need the scene colour copy; mesh instances need programs
// and draw nothing.
uint32_t FixedFuncTechniqueOfState(uint32_t stateNumber);

class CDX9FixedFuncEffectShader final : public IEffectShader {
 public:
  CDX9FixedFuncEffectShader() = default;
  ~CDX9FixedFuncEffectShader() override = default;

  // The effect interface: Begin opens with the shader's fog and the frame parameter as
  // stencil mask; SetState selects FixedFuncTechniqueOfState; ResetState ends the technique.
  bool BeginEffectFrame(CDX9FixedFuncEffectRenderer& renderer, const S_CAMERA& camera,
                        const uint32_t* sceneBlock, const CSceneContext* sceneContext,
                        CDX9TexContext* extraTexture, uint32_t frameParameter) override;
  void EndEffectFrame(CDX9FixedFuncEffectRenderer& renderer) override;
  void SetState(CDX9FixedFuncEffectRenderer& renderer, uint32_t stateNumber) override;
  void ResetState(CDX9FixedFuncEffectRenderer& renderer) override { EndTechnique(renderer); }
  int32_t AddRef() override { return 0; }
  int32_t Release() override { return 0; }

  // The fog later frames open with (none by default).
  void SetFog(const S_EFFECT_FOG& fog) { fog_ = fog; }
  const S_EFFECT_FOG& Fog() const { return fog_; }

  // The shader's own frame operations.
  bool BeginWithFog(CDX9FixedFuncEffectRenderer& renderer, const S_CAMERA& camera,
                    const S_EFFECT_FOG* fog, uint32_t stencilMask);
  void SetTechnique(CDX9FixedFuncEffectRenderer& renderer, uint32_t technique);
  void EndTechnique(CDX9FixedFuncEffectRenderer& renderer);

  uint32_t TextureStage() const { return textureStage_; }
  uint32_t FogColour() const { return fogColour_; }
  uint32_t StencilMask() const { return stencilMask_; }
  uint32_t StencilReference() const { return stencilReference_; }

 private:
  static void PlainDraw(IEffectShader& shader, CDX9FixedFuncEffectRenderer& renderer,
                        const S_EFFECT_BATCH& batch);
  static void StencilDraw(IEffectShader& shader, CDX9FixedFuncEffectRenderer& renderer,
                          const S_EFFECT_BATCH& batch);
  void BindBatchStates(CDX9FixedFuncEffectRenderer& renderer, const S_EFFECT_BATCH& batch);

  S_EFFECT_FOG fog_{};
  uint32_t textureStage_ = 0;
  uint32_t fogColour_ = 0;
  uint32_t stencilMask_ = 0;
  uint32_t stencilReference_ = 0;
  bool fogging_ = false;
};

}  // namespace obgl
