// Cascaded light-space perspective focusing: the camera's depth range split into up to four
// slices, each with its own light-space perspective state over shared settings, their shadow
// matrices, and the constants with which a receiving shader picks a pixel's slice.
#pragma once

#include <cstdint>

#include "engine/shadow/lsp_shadow_state.h"

namespace obgl {

inline constexpr uint32_t kMaxCascadeSlices = 4;
// Eight floats: the camera depth plane in slice 0's texture space, then the splits 1 to 3
// less split 0, then 0.
inline constexpr uint32_t kCascadeSelectParamCount = 8;

struct S_CASCADE_LSP_STATE {
  S_LSP_SHADOW_SETTING settings{};
  S_LSP_SHADOW_STATE slices[kMaxCascadeSlices]{};
  float splitDistances[kMaxCascadeSlices]{};  // camera depth at which slice i ends
  uint32_t sliceCount = 1;
  uint32_t sliceMask = 0;  // bit i: slice i has visible receivers this frame
  int32_t reserved = 0;
  S_SHADOW_VIEW* view = nullptr;

  // Points every slice at the view copy and the shared settings (again after a copy).
  void SetLinks(S_SHADOW_VIEW* viewCopy);
  // Resets every slice for the frame and clears the slice mask; false at the first slice
  // without links.
  bool ResetForFrame();

  // Focuses every slice on its depth range; the view copy's near and far are restored after.
  void Focus(const Matrix44* receivers);
  // Slice i's final matrix: the warp's, or the fallback's without a map size; out is left as
  // it was for a slice past the last.
  void BuildCascadeMatrix(Matrix44* out, uint32_t slice);
  // Every slice's matrix into outs[0 .. sliceCount - 1], then the selection constants.
  void BuildShadowMatrices(Matrix44* outs, float constants[kCascadeSelectParamCount]);
  // The selection constants from slice 0's shadow matrix. A matrix without inverse (the no
  // shadow matrix) gives a zero plane.
  void GetCascadeSelectParam(float constants[kCascadeSelectParamCount],
                             const Matrix44& sliceZero) const;
  // Split i, or 0 for an index past the last slice.
  float GetSplitDistance(uint32_t index) const {
    return index < kMaxCascadeSlices ? splitDistances[index] : 0.0f;
  }
};

}  // namespace obgl
