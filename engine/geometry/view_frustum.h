// The six-plane view volume extracted from a view-projection matrix, with per-plane normal
// signs for quick box tests, its eight corners and their bounding box. Normals point out of
// the volume: a point is inside a plane when the plane's value there is <= 0.
#pragma once

#include <cstdint>

#include "engine/geometry/shapes.h"

namespace obgl {

// Extraction flag: the near plane is z = 0 (Direct3D depth) rather than z = -w.
inline constexpr uint32_t kFrustumNearAtZero = 2;

struct S_VIEW_FRUSTUM {
  // 0 left, 1 right, 2 bottom, 3 top, then near and far (far first when asked).
  Vector4 planes[6]{};
  // Per plane: a < 0, b < 0, c < 0 as 1 or 0, and one byte left 0.
  uint8_t signs[6][4]{};

  void SetFromViewProjection(const Matrix44& m, bool farFirst, uint32_t flags);
  // Far first when the matrix's depth runs along the view direction (see the source).
  void SetFromViewProjectionAutoOrder(const Matrix44& m, uint32_t flags);
  void ExtractPlanes(const Matrix44& m, bool farFirst, uint32_t flags);
  void UpdateSignBits();
  // Inside all six planes (w taken as 1); a point on a plane is inside.
  bool ContainsPoint(const Vector4& p) const;
  // Corner i meets the planes (near-or-far slot, side, top-or-bottom) of its row: 0 (4, 0, 3),
  // 1 (4, 1, 3), 2 (5, 1, 3), 3 (5, 0, 3), 4 (4, 0, 2), 5 (4, 1, 2), 6 (5, 1, 2), 7 (5, 0, 2).
  // Planes that do not meet in one point leave that corner (0, 0, 0, 1).
  void GetCorners(Vector4 out[8]) const;
  // The box of the eight corners (max first, w 0), separated; the eight corners into
  // `corners` (slots 0..7) when it is not null.
  void GetCornerBounds(S_SHAPE_AABB* box, Vector4* corners) const;
};

}  // namespace obgl
