// Cascaded light-space perspective focusing over per-slice states.
#include "engine/shadow/cascade_lsp_state.h"

#include <algorithm>
#include <cmath>

#include "engine/math/matrix_builders.h"

namespace obgl {

// The slices keep a pointer to this object's own settings, so one change to the settings reaches
// all of them.
void S_CASCADE_LSP_STATE::SetLinks(S_SHADOW_VIEW* viewCopy) {
  view = viewCopy;
  for (S_LSP_SHADOW_STATE& slice : slices) slice.SetLinks(viewCopy, &settings);
}

// On a false return the mask keeps its old bits and the slices after the failing one are not
// reset.
bool S_CASCADE_LSP_STATE::ResetForFrame() {
  for (S_LSP_SHADOW_STATE& slice : slices) {
    if (!slice.ResetForFrame()) return false;
  }
  sliceMask = 0;
  return true;
}

void S_CASCADE_LSP_STATE::Focus(const Matrix44* receivers) {
  S_CAMERA& camera = view->camera;
  const Vector4 v = shadowvec::Normalize3(shadowvec::Sub4(camera.target, camera.eye), 0.0f);
  const float c = shadowvec::Dot3(v, view->LightDirection());
  // The flags come before the loop because warpOn, read for each slice, chooses between the warped
  // and the uniform fit.
  settings.UpdateWarpFlags(c);
  const float cameraNear = camera.nearZ;
  const float cameraFar = camera.farZ;
  const uint32_t count = std::min(sliceCount, kMaxCascadeSlices);
  for (uint32_t i = 0; i < count; ++i) {
    // The slices read their range from the shared view copy. With near 1 and splits 10 and 40,
    // slice 0 covers 1 to 10 and slice 1 covers 10 to 40.
    camera.nearZ = i == 0 ? cameraNear : splitDistances[i - 1];
    camera.farZ = splitDistances[i];
    // A repeated split gives an empty range. Such a slice still gets its light view, but it is not
    // fitted and its mask bit is not set.
    const bool hasDepth = camera.farZ > camera.nearZ;
    bool focused = false;
    if (settings.warpOn != 0) {
      slices[i].SetupWarpLightView(v, c);
      focused = hasDepth && slices[i].FocusWarp(receivers);
    } else {
      slices[i].SetupUniformLightView(v);
      focused = hasDepth && slices[i].FocusUniform(receivers);
    }
    if (focused) sliceMask |= 1u << i;
  }
  camera.nearZ = cameraNear;
  camera.farZ = cameraFar;
}

void S_CASCADE_LSP_STATE::BuildCascadeMatrix(Matrix44* out, uint32_t slice) {
  if (slice >= kMaxCascadeSlices) return;
  if (settings.warpOn != 0) {
    slices[slice].BuildShadowMatrix(out);
  } else {
    slices[slice].BuildUniformShadowMatrix(out, nullptr);
  }
}

void S_CASCADE_LSP_STATE::BuildShadowMatrices(Matrix44* outs,
                                              float constants[kCascadeSelectParamCount]) {
  const uint32_t count = std::min(sliceCount, kMaxCascadeSlices);
  for (uint32_t i = 0; i < count; ++i) BuildCascadeMatrix(&outs[i], i);
  GetCascadeSelectParam(constants, outs[0]);
}

void S_CASCADE_LSP_STATE::GetCascadeSelectParam(float constants[kCascadeSelectParamCount],
                                                const Matrix44& sliceZero) const {
  // Maps clip space to texture space: x from -1..1 to 0..1, and y flipped, so that y = 1 lands on
  // 0.
  Matrix44 scaleBias{};
  scaleBias.m[0][0] = 0.5f;
  scaleBias.m[1][1] = -0.5f;
  scaleBias.m[2][2] = 1.0f;
  scaleBias.m[3][0] = 0.5f;
  scaleBias.m[3][1] = 0.5f;
  scaleBias.m[3][3] = 1.0f;
  const Matrix44 texture = MatrixProduct(sliceZero, scaleBias);
  const Matrix44& cameraView = view->camera.viewMatrix;
  // The dot product with a world position gives its view depth less split 0. Multiplying by the
  // inverse below lets the same plane take slice 0 texture coordinates instead.
  const float plane[4] = {cameraView.m[0][2], cameraView.m[1][2], cameraView.m[2][2],
                          cameraView.m[3][2] - splitDistances[0]};
  Matrix44 inverse{};
  const bool invertible = gfx9::D3DXMatrixInverse(&inverse, nullptr, &texture) != nullptr;
  for (int r = 0; r < 4; ++r) {
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) sum += inverse.m[r][k] * plane[k];
    constants[r] = invertible ? sum : 0.0f;
  }
  // Splits 10, 40, 90 and 200 give 30, 80 and 190. A pixel at depth 50 has plane value 40, between
  // 30 and 80, so it belongs to slice 2.
  constants[4] = splitDistances[1] - splitDistances[0];
  constants[5] = splitDistances[2] - splitDistances[0];
  constants[6] = splitDistances[3] - splitDistances[0];
  constants[7] = 0.0f;
}

}  // namespace obgl
