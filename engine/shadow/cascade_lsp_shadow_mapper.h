// The cascaded light-space perspective mapper of a directional light: up to four cascades
// along the view depth, each with its own warp, rendered into the cells of one atlas texture
// or into one texture per cascade. The receivers get the per-cascade matrices, the cell
// transforms and the constants with which they pick a pixel's cascade.
#pragma once

#include <cstdint>

#include "engine/shadow/cascade_lsp_state.h"
#include "engine/shadow/shadow_mapper.h"

namespace obgl {

struct S_SHADOW_CELL {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// The cells of n cascades in a W x H texture (one-texel border each); cells past n are left.
void LayoutCascadeLSPCells(S_SHADOW_CELL cells[kMaxCascadeSlices], uint32_t n, int32_t width,
                           int32_t height);

class CCascadeLSPShadowMapper : public CShadowMapper {
 public:
  static CCascadeLSPShadowMapper* Create(IMemoryAllocator* allocator,
                                         const S_SHADER_PARAM_DESC* description = nullptr);

  bool SetTarget(CDX9Texture* texture, CDX9Surface* companion, uint32_t reserved) override;
  void Focus() override;
  void BuildProjection() override;
  ShadowCasterFunction GetCasterCollector(EShadowLightKind kind, S_SHADOW_POINT_ARENA* arena,
                                          uint32_t casterCount) override;
  ShadowCasterFunction GetCasterTest(EShadowLightKind kind) override;
  bool BeginRender(CDX9GraphicsDevice* device, uint32_t cascade) override;
  void EndRender(CDX9GraphicsDevice* device) override;
  bool ResetBounds() override;
  bool ApplyToShader(IShadowReceiver& shader) override;
  // The cascade's matrix for cascade 0 or an active cascade, else the null shadow matrix.
  virtual Matrix44 GetSliceMatrix(uint32_t cascade) const;

  // One texture per cascade (separate mode); false for mixed format classes.
  bool SetTargetArray(CDX9Texture* const* textures, CDX9Surface* const* companions, uint32_t count);
  // Masks reset, full layout and cell transforms.
  void RelayoutCascades();
  // The cells again for the active cascades (after a fit or an applied result).
  void RelayoutActive();
  // All cascades inside one render-target push.
  void SetSinglePush(bool single) { singlePush_ = single; }
  // The cascade count of the fit and the slices (kept equal), 1..4.
  void SetCascadeCount(uint32_t count);
  uint32_t GetCascadeCount() const { return state_.sliceCount; }
  // Each split the running maximum so far; positions n..3 repeat the last.
  void SetSplits(const float* splits, uint32_t n);
  bool IsCascadeActive(uint32_t cascade) const {
    return cascade < kMaxCascadeSlices && (GetActiveMask() >> cascade & 1u) != 0;
  }
  uint32_t GetTouchedMask() const { return touchedMask_; }
  bool IsSeparateTextures() const { return separate_; }
  S_CASCADE_LSP_STATE& CascadeState() { return state_; }
  const S_CASCADE_LSP_STATE& CascadeState() const { return state_; }
  const Matrix44& GetCascadeMatrix(uint32_t cascade) const { return cascadeMatrices_[cascade]; }
  void SetCascadeMatrix(uint32_t cascade, const Matrix44& m) { cascadeMatrices_[cascade] = m; }
  // The selection plane (parameter 31) and the split offsets (parameter 32).
  const Vector4* GetSelectionConstants() const { return selection_; }
  void SetSelectionConstants(const float constants[kCascadeSelectParamCount]);
  const S_SHADOW_CELL& GetCell(uint32_t cascade) const { return cells_[cascade]; }
  const Vector4& GetCellTransform(uint32_t cascade) const { return cellTransforms_[cascade]; }

 protected:
  CCascadeLSPShadowMapper(IMemoryAllocator* allocator, CShaderParamBlock* block);

 private:
  void TargetSize(uint32_t cascade, int32_t* width, int32_t* height) const;
  void LayoutAll();
  void UpdateCellTransforms();
  static uint32_t CollectWarped(CShadowMapper& mapper, const Matrix44& box);
  static uint32_t CollectUniform(CShadowMapper& mapper, const Matrix44& box);
  static uint32_t TestWarped(CShadowMapper& mapper, const Matrix44& box);
  static uint32_t TestUniform(CShadowMapper& mapper, const Matrix44& box);

  Matrix44 cascadeMatrices_[kMaxCascadeSlices]{};
  Vector4 selection_[2]{};
  Vector4 cellTransforms_[kMaxCascadeSlices]{};
  Vector4 sliceTexel_[kMaxCascadeSlices]{};
  Vector4 sliceTexel2_[kMaxCascadeSlices]{};
  Vector4 cascadePlanes_[12]{};
  Vector4 lightViews_[2 * kMaxCascadeSlices]{};
  S_CASCADE_LSP_STATE state_{};
  S_SHADOW_CELL cells_[kMaxCascadeSlices]{};
  uint32_t touchedMask_ = 0;
  bool singlePush_ = false;
  int16_t lastRendered_ = -1;
  bool separate_ = false;
};

}  // namespace obgl
