// The right-handed projection matrices of the engine's cameras, in the row-vector
// convention. The projection convention's bit 1 selects the depth range 0..1 (Direct3D);
// with it clear the depth range is -1..1 (OpenGL).
#pragma once

#include "engine/math/matrix_builders.h"

#include <cstdint>

namespace obgl {

// Bit of the projection convention that selects the depth range 0..1.
inline constexpr std::uint32_t kDepthZeroToOne = 2;

// Orthographic: 2/width, 2/height on the diagonal, w row 1/zoom (1 when zoom is exactly 1);
// depth 1/(near - far) and near/(near - far) for range 0..1, 2/(near - far) and
// (near + far)/(near - far) for range -1..1.
void BuildOrthoRH(Matrix44* out, float width, float height, float nearZ, float farZ,
                  std::uint32_t convention, float zoom);
// Perspective: yScale = 1 / (tan(fovY / 2) x scale), xScale = yScale / aspect, -1 at row 2
// column 3 and 0 at row 3 column 3; depth zf/(zn - zf) and zn zf/(zn - zf) for range 0..1,
// (zn + zf)/(zn - zf) and 2 zn zf/(zn - zf) for range -1..1.
void BuildPerspectiveRH(Matrix44* out, float fovY, float aspect, float zn, float zf,
                        std::uint32_t convention, float scale);

}  // namespace obgl
