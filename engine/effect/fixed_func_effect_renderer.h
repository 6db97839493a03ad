// The effect renderer: the resources a built effect frame is drawn with (a 1x1 white texture
// and the two declarations of the 32-byte effect vertex) and the drawing of a frame's batches
// through an effect shader, by default its own fixed-function one.
#pragma once

#include <cstdint>

#include "engine/effect/effect_batch.h"
#include "engine/effect/effect_blend_words.h"
#include "engine/effect/effect_frame_record.h"
#include "engine/effect/shader/fixed_func_effect_shader.h"
#include "engine/gfx/texture.h"
#include "engine/scene/camera.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9VertexDeclaration;
class CSceneContext;

inline constexpr uint32_t kEffectVertexStride = 32;
// Instance records of mesh batches: two vertex units each.
inline constexpr uint32_t kEffectInstanceStride = 64;

class CDX9FixedFuncEffectRenderer {
 public:
  CDX9FixedFuncEffectRenderer() = default;
  CDX9FixedFuncEffectRenderer(const CDX9FixedFuncEffectRenderer&) = delete;
  CDX9FixedFuncEffectRenderer& operator=(const CDX9FixedFuncEffectRenderer&) = delete;
  ~CDX9FixedFuncEffectRenderer() { ReleaseResources(); }

  // Keeps a reference to the device and makes the white texture (when there is none) and
  // both declarations; true when all exist. On failure what was made stays until
  // ReleaseResources.
  bool CreateResources(CDX9GraphicsDevice* device);
  void ReleaseResources();

  // Draws one built frame (its vertices already in its stream; the front batches from
  // index 0, the opaque ones at the end of the batch array) through `shader` (declaration B), or
  // the renderer's own shader (declaration A) when null; `camera` null takes the frame's. Returns
  // the shader's Begin result; false without resources or vertices. Opaque filter 1 keeps only the
  // state numbers 38-43 and 70-73, 2 all others, any other value all.
  bool Draw(const S_EFFECT_DL_FRAME& frame, IEffectShader* shader,
            const CSceneContext* sceneContext, CDX9TexContext* extraTexture,
            const S_EFFECT_BLEND_TABLES& blendTables, const S_CAMERA* camera, bool opaquePass,
            bool blendedPass, uint32_t opaqueFilter);

  // ---- The render context the shaders draw with -------------------------------------
  CDX9GraphicsDevice* Device() const { return device_; }
  CDX9Texture* WhiteTexture() const { return whiteTexture_; }
  // A: position, blend weight, two colours, texture coordinate (the fixed-function shader's).
  CDX9VertexDeclaration* DeclarationA() const { return declarationA_; }
  // B: four-float position, two colours, texture coordinate (programmable shaders').
  CDX9VertexDeclaration* DeclarationB() const { return declarationB_; }
  // The tables and frame of the draw under way; null outside Draw.
  const S_EFFECT_BLEND_TABLES* BlendTables() const { return blendTables_; }
  const S_EFFECT_DL_FRAME* Frame() const { return frame_; }
  // The texture list a batch's sort key names, or null.
  const CDX9TexContext* TextureListOf(uint32_t sortKey) const;
  // The texture record a batch draws with at `index` of the list its key names: the white
  // texture when there is no list or the index is past its count.
  const S_DX9_GD_TEX_RECORD* TextureOf(uint32_t sortKey, uint32_t index) const;
  CDX9FixedFuncEffectShader& OwnShader() { return shader_; }

 private:
  void RunPass(const S_EFFECT_DL_FRAME& frame, IEffectShader& shader, bool opaque,
               uint32_t opaqueFilter, CDX9VertexDeclaration* declaration);
  void SetStreamFrequencies(uint32_t stream0, uint32_t stream1);

  CDX9GraphicsDevice* device_ = nullptr;
  CDX9Texture* whiteTexture_ = nullptr;
  CDX9VertexDeclaration* declarationA_ = nullptr;
  CDX9VertexDeclaration* declarationB_ = nullptr;
  const S_EFFECT_BLEND_TABLES* blendTables_ = nullptr;
  const S_EFFECT_DL_FRAME* frame_ = nullptr;
  CDX9FixedFuncEffectShader shader_;
};

}  // namespace obgl
