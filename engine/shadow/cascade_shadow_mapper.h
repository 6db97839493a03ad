// The cascaded orthographic mapper of a directional light: up to four slices along the view
// depth, each fitted with the directional focus, rendered into the cells of one atlas texture
// or into one texture per slice. Only the slices that have casters share the atlas, and the
// cells change only when that set changes. Receivers get the per-slice matrices, the cell
// transforms and the depth plane with which they pick a pixel's slice.
#pragma once

#include <cstdint>

#include "engine/shadow/cascade_shadow_state.h"
#include "engine/shadow/shadow_mapper.h"

namespace obgl {

class CCascadeShadowMapper : public CShadowMapper {
 public:
  static CCascadeShadowMapper* Create(IMemoryAllocator* allocator,
                                      const S_SHADER_PARAM_DESC* description = nullptr);

  bool SetTarget(CDX9Texture* texture, CDX9Surface* companion, uint32_t reserved) override;
  void Focus() override;
  void BuildProjection() override;
  // Kind 1 with casters to collect: the per-slice collector (null, after building the
  // projection, when no slice has a focus).
  ShadowCasterFunction GetCasterCollector(EShadowLightKind kind, S_SHADOW_POINT_ARENA* arena,
                                          uint32_t casterCount) override;
  ShadowCasterFunction GetCasterTest(EShadowLightKind kind) override;
  bool BeginRender(CDX9GraphicsDevice* device, uint32_t slice) override;
  void EndRender(CDX9GraphicsDevice* device) override;
  bool ResetBounds() override;
  bool ApplyToShader(IShadowReceiver& shader) override;

  // One texture per slice; false for mixed format classes.
  bool SetTargetArray(CDX9Texture* const* textures, CDX9Surface* const* companions, uint32_t count);
  // Masks reset, the full layout and the cell transforms.
  void Relayout();
  // The cells again for the slices with casters, when that set changed.
  void UpdateSliceLayout();
  // The slice's shadow matrix; the null shadow matrix for a slice above 0 without casters.
  Matrix44 GetSliceShadowMatrix(uint32_t slice) const;
  bool HasActiveSlices() const { return state_.activeMask != 0; }
  uint32_t GetActiveSliceMask() const { return GetActiveMask(); }
  // The slice count of the layout and rendering (the state's is set with SetSplits; keeping
  // both equal is the caller's business).
  void SetMapperSliceCount(uint32_t count);
  void SetSplits(uint32_t count, const float* splits) { state_.SetSplits(count, splits); }
  void SetSinglePass(bool single) { singlePass_ = single; }

  S_CASCADE_SHADOW_STATE& CascadeState() { return state_; }
  const S_CASCADE_SHADOW_STATE& CascadeState() const { return state_; }
  void SetSliceShadowMatrix(uint32_t slice, const Matrix44& m);
  void SetSliceLightRecord(uint32_t slice, const Vector4 record[2]);
  const Vector4* GetSliceLightRecord(uint32_t slice) const { return sliceLightRecords_[slice]; }
  const S_CASCADE_SELECT& GetSelect() const { return select_; }
  void SetSelect(const S_CASCADE_SELECT& select) { select_ = select; }
  const S_SLICE_RECT& GetSliceRect(uint32_t slice) const { return rects_[slice]; }
  const Vector4& GetCellTransform(uint32_t slice) const { return cellTransforms_[slice]; }
  bool IsSeparateTextures() const { return separate_; }
  int32_t GetCurrentSlice() const { return currentSlice_; }

 protected:
  CCascadeShadowMapper(IMemoryAllocator* allocator, CShaderParamBlock* block);

 private:
  // The size of the atlas or of the slice's own texture; the fallback size without one.
  void CascadeTargetSize(uint32_t slice, int32_t* width, int32_t* height) const;
  // The cells of n slices into rects_ (atlas) or each slice's whole texture (separate).
  void LayoutSlices(uint32_t n);
  void UpdateCellTransforms();
  void CopyStabilise();
  static uint32_t CollectCascadeCaster(CShadowMapper& mapper, const Matrix44& box);
  static uint32_t TestCascadeCaster(CShadowMapper& mapper, const Matrix44& box);

  Matrix44 sliceMatrices_[kMaxCascadeShadowSlices]{};
  S_CASCADE_SELECT select_{};
  Vector4 cellTransforms_[kMaxCascadeShadowSlices]{};
  Vector4 sliceTexel_[kMaxCascadeShadowSlices]{};
  Vector4 sliceTexel2_[kMaxCascadeShadowSlices]{};
  Vector4 planes_[12]{};
  Vector4 sliceLightRecords_[kMaxCascadeShadowSlices][2]{};
  S_CASCADE_SHADOW_STATE state_{};
  S_SLICE_RECT rects_[kMaxCascadeShadowSlices]{};
  bool singlePass_ = false;
  int16_t currentSlice_ = -1;
  bool separate_ = false;
};

}  // namespace obgl
