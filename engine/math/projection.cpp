// Orthographic and perspective projection builders.
#include "engine/math/projection.h"

#include <cmath>

namespace obgl {

// Each builder clears the whole matrix first and then writes just the elements that can be
// non-zero. The convention word affects column 2 of rows 2 and 3 alone, so x, y and w come out the
// same for both depth ranges.
void BuildOrthoRH(Matrix44* out, float width, float height, float nearZ, float farZ,
                  std::uint32_t convention, float zoom) {
  *out = Matrix44{};
  out->m[0][0] = 2.0f / width;
  out->m[1][1] = 2.0f / height;
  out->m[3][3] = zoom == 1.0f ? 1.0f : 1.0f / zoom;
  const float depth = nearZ - farZ;
  if ((convention & kDepthZeroToOne) != 0) {
    out->m[2][2] = 1.0f / depth;
    out->m[3][2] = nearZ / depth;
  } else {
    out->m[2][2] = 2.0f / depth;
    out->m[3][2] = (nearZ + farZ) / depth;
  }
}

void BuildPerspectiveRH(Matrix44* out, float fovY, float aspect, float zn, float zf,
                        std::uint32_t convention, float scale) {
  *out = Matrix44{};
  const float yScale = 1.0f / (std::tan(fovY * 0.5f) * scale);
  out->m[0][0] = yScale / aspect;
  out->m[1][1] = yScale;
  out->m[2][3] = -1.0f;
  const float depth = zn - zf;
  if ((convention & kDepthZeroToOne) != 0) {
    // With zn 1 and zf 101 both depth terms are -1.01: z = -1 gives 0 / 1 = 0 and z = -101 gives
    // 101 / 101 = 1.
    out->m[2][2] = zf / depth;
    out->m[3][2] = zn * zf / depth;
  } else {
    out->m[2][2] = (zn + zf) / depth;
    out->m[3][2] = 2.0f * zn * zf / depth;
  }
}

}  // namespace obgl
