// Cascaded orthographic focusing of a directional light: the camera's depth range cut into up
// to four slices, each fitted with the directional focus, their caster tests and projections,
// the select record with which a receiving shader picks a pixel's slice, and the layout of the
// slices' cells in one shadow texture.
#pragma once

#include <cstdint>

#include "engine/shadow/directional_shadow_focus.h"

namespace obgl {

inline constexpr uint32_t kMaxCascadeShadowSlices = 4;

// A slice's rectangle in texels: the inner area of its cell inside a one-texel border.
struct S_SLICE_RECT {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The cells of `count` slices on a width x height texture, numbered row by row, into
// out[0 .. count - 1] (one cell for a count other than 2 to 4). Nothing is written for an
// empty size. Returns the number of rectangles written.
uint32_t LayoutCascadeCells(uint32_t count, uint32_t width, uint32_t height, S_SLICE_RECT* out);

// The scale and offset that map a slice's [0, 1] shadow coordinates onto its whole cell, border
// included, plus half a texel: (scale u, scale v, offset u, offset v).
Vector4 CascadeCellTransform(const S_SLICE_RECT& rect, uint32_t width, uint32_t height);

// Two float4: the camera depth plane in slice 0's shadow coordinates (t . plane = depth -
// split 0) and the splits 1 to 3 less split 0, then 0.
struct S_CASCADE_SELECT {
  Vector4 plane{};
  Vector4 splitOffsets{};
};

struct S_CASCADE_SHADOW_STATE {
  S_DIRECTIONAL_SHADOW_FOCUS slices[kMaxCascadeShadowSlices]{};
  float splits[kMaxCascadeShadowSlices]{};  // view distance at which slice i ends
  uint32_t sliceCount = 2;
  uint32_t activeMask = 0;  // bit i: slice i has a focus
  uint32_t casterMask = 0;  // bit i: a caster was collected into slice i
  S_SHADOW_VIEW* view = nullptr;
  Matrix44 lightViews[kMaxCascadeShadowSlices]{};

  // The count (at most 4) and the splits raised to be non-decreasing, the last repeated.
  void SetSplits(uint32_t count, const float* values);
  void SetStabilise(int32_t flag);
  // Every slice's bounds emptied and flags cleared, both masks 0; true.
  bool ResetBounds();
  bool IsSliceActive(uint32_t slice) const {
    return slice < kMaxCascadeShadowSlices && (activeMask & (1u << slice)) != 0;
  }
  uint32_t GetCasterMask() const { return casterMask; }

  // Each slice focused on [split i - 1, split i] of the view's camera (slice 0 from the camera's
  // near), with the camera's near and far restored afterwards.
  void FocusCascades(const Matrix44* receivers);
  // The collector on one active slice; on success the slice's bit joins the caster mask.
  bool CollectSliceCaster(uint32_t slice, const Matrix44& box, float* depth);
  // The slices that accept the caster (every active slice is offered it); depths[i] for each.
  uint32_t CollectCaster(const Matrix44& box, float depths[kMaxCascadeShadowSlices]);
  // The active slices the caster would be accepted by; nothing changes.
  uint32_t TestCaster(const Matrix44& box) const;
  // One slice's projection and light record.
  void BuildSliceProjection(Matrix44* out, uint32_t slice, Vector4 lightRecord[2]);
  // The select record from slice 0's shadow matrix.
  void BuildCascadeSelect(S_CASCADE_SELECT* out, const Matrix44& sliceZero) const;
  // Every slice's projection, then the select record.
  void BuildCascadeProjections(Matrix44 outs[kMaxCascadeShadowSlices], S_CASCADE_SELECT* select,
                               Vector4 lightRecords[kMaxCascadeShadowSlices][2]);
  // Each slice's texel size becomes its rectangle plus the border.
  void CopyCellSizes(const S_SLICE_RECT rects[kMaxCascadeShadowSlices]);
};

// The texture scale-bias without half-texel terms: x to 0.5x + 0.5w, y to -0.5y + 0.5w.
Matrix44 CascadeTextureScaleBias();

}  // namespace obgl
