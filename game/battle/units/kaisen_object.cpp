/*
 * Projects four world points and tests whether a screen point lies in the upright rectangle around
 * the results, edges included. Points are row vectors, so the matrix keeps its translation in row
 * 3.
 */
#include "game/battle/units/kaisen_object.h"

#include <algorithm>
#include <cfloat>

int KaisenScreenRectHolds(const Matrix44& viewProjection, const Vector4 (&corners)[4],
                          float screenX, float screenY) {
  const Matrix44& m = viewProjection;
  float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
  for (const Vector4& c : corners) {
    const float px = c.x * m(0, 0) + c.y * m(1, 0) + c.z * m(2, 0) + m(3, 0);
    const float py = c.x * m(0, 1) + c.y * m(1, 1) + c.z * m(2, 1) + m(3, 1);
    const float pw = c.x * m(0, 3) + c.y * m(1, 3) + c.z * m(2, 3) + m(3, 3);
    // Checked before the divisions, which need a nonzero w.
    if (pw == 0.0f) return 0;
    minX = std::min(minX, px / pw);
    maxX = std::max(maxX, px / pw);
    minY = std::min(minY, py / pw);
    maxY = std::max(maxY, py / pw);
  }
  return screenX >= minX && screenX <= maxX && screenY >= minY && screenY <= maxY ? 1 : 0;
}
