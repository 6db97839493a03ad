/*
 * Derives the far-scaled projection from a camera description and keeps the combined matrices in
 * step when the camera is set or moved.
 */
#include "engine/effect/effect_camera.h"

#include <cmath>
#include <numbers>

namespace obgl {

bool CEffectCameraOBGL::BuildEffectProjection(const S_CAMERA& desc, Matrix44* out) {
  const float n = desc.nearZ;
  const float f = desc.farZ;
  const float fov = desc.fovY;
  const float a = desc.aspect;
  if (!std::isfinite(n) || !std::isfinite(f) || !std::isfinite(fov) || !std::isfinite(a)) {
    return false;
  }
  if (n == f || f == 0.0f || a == 0.0f) return false;
  if (!(fov > 0.0f) || !(fov < std::numbers::pi_v<float>)) return false;
  const float t = std::tan(fov * 0.5f);
  Matrix44 p{};
  // Points are row vectors. With near 1 and far 5, m[2][2] is -0.3 and m[3][2] is -0.5, so view z
  // -1 gives clip z -0.2 over w 0.2, and z -5 gives 1 over 1.
  p.m[0][0] = 1.0f / (a * t * f);
  p.m[1][1] = 1.0f / (t * f);
  p.m[2][2] = -(n + f) / ((f - n) * f);
  p.m[2][3] = -1.0f / f;
  p.m[3][2] = -2.0f * n / (f - n);
  p.m[3][3] = 0.0f;
  for (const auto& row : p.m) {
    for (float v : row) {
      if (!std::isfinite(v)) return false;
    }
  }
  *out = p;
  return true;
}

bool CEffectCameraOBGL::SetCamera(const S_CAMERA* desc) {
  if (desc == nullptr) return false;
  Matrix44 projection{};
  // Built into a local before any member changes, so a refused description leaves the camera
  // intact.
  if (!BuildEffectProjection(*desc, &projection)) return false;
  static_cast<S_CAMERA&>(*this) = *desc;
  UpdateMatrices(true, true);
  effectProjection_ = projection;
  effectViewProjection_ = MatrixProduct(viewMatrix, effectProjection_);
  return true;
}

void CEffectCameraOBGL::Transform(const Matrix44& m) {
  // Multiplying each product on the left equals rebuilding it from the moved view, so the
  // projections stay untouched; repeated calls accumulate.
  viewMatrix = MatrixProduct(m, viewMatrix);
  viewProjectionMatrix = MatrixProduct(m, viewProjectionMatrix);
  effectViewProjection_ = MatrixProduct(m, effectViewProjection_);
}

}  // namespace obgl
