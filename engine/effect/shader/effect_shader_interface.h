// How an effect frame is shaded: the renderer opens an effect shader for the frame, tells it
// every change of state number, lets its current draw routine draw each batch and closes it.
// The fixed-function shader and the programmable effect shaders sit behind this interface.
#pragma once

#include <cstdint>

namespace obgl {

class CDX9FixedFuncEffectRenderer;
class CDX9TexContext;
class CSceneContext;
class IEffectShader;
struct S_CAMERA;
struct S_EFFECT_BATCH;

// The scene parameter block a frame carries: 22 words; word 4 is 0 when the caller gave none.
inline constexpr uint32_t kEffectSceneBlockWords = 22;
inline constexpr uint32_t kEffectSceneBlockPresentWord = 4;

// A shader's per-batch draw routine, chosen by SetState.
using EffectBatchDrawRoutine = void (*)(IEffectShader& shader,
                                        CDX9FixedFuncEffectRenderer& renderer,
                                        const S_EFFECT_BATCH& batch);

class IEffectShader {
 public:
  IEffectShader() = default;
  IEffectShader(const IEffectShader&) = delete;
  IEffectShader& operator=(const IEffectShader&) = delete;

  // Prepares the frame; false when the shader cannot draw it. `sceneBlock` holds
  // kEffectSceneBlockWords words or is null; `frameParameter` is the display list's frame
  // value (the stencil mask of stencil-mode batches), 0 when the list does not enable it.
  virtual bool BeginEffectFrame(CDX9FixedFuncEffectRenderer& renderer, const S_CAMERA& camera,
                                const uint32_t* sceneBlock, const CSceneContext* sceneContext,
                                CDX9TexContext* extraTexture, uint32_t frameParameter) = 0;
  virtual void EndEffectFrame(CDX9FixedFuncEffectRenderer& renderer) = 0;
  // Chooses the draw routine for the batches of `stateNumber` and sets their states.
  virtual void SetState(CDX9FixedFuncEffectRenderer& renderer, uint32_t stateNumber) = 0;
  virtual void ResetState(CDX9FixedFuncEffectRenderer& renderer) = 0;
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;
  // No effect shader answers yes; kept for callers that ask any shader.
  virtual bool IsMaterialQuery() const { return false; }

  // Draws one batch with the routine SetState chose; nothing when it chose none.
  void DrawBatch(CDX9FixedFuncEffectRenderer& renderer, const S_EFFECT_BATCH& batch) {
    if (drawRoutine_) drawRoutine_(*this, renderer, batch);
  }
  bool HasDrawRoutine() const { return drawRoutine_ != nullptr; }

 protected:
  virtual ~IEffectShader() = default;
  EffectBatchDrawRoutine drawRoutine_ = nullptr;
};

}  // namespace obgl
