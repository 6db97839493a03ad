// D3DX matrix, quaternion and plane helpers.
#include "platform/gfx9/d3dx_math.h"

#include <cmath>

namespace gfx9 {
namespace {

// Computes transforms, rotations and planes in functions that keep no state, write their result
// through `out` and return `out` so calls can be nested. The small vector helpers carry the
// geometry: the view matrix, the axis rotation and the plane rest on Normalize, which turns a
// zero-length vector into zeros instead of dividing by zero. Multiply and inverse finish reading
// their inputs before they write `out`, so the result may replace an input. The inverse reports a
// matrix it cannot invert by returning null.
D3DXVECTOR3 Sub(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// The order of the arguments sets the sign: (1,0,0) x (0,1,0) gives (0,0,1), and swapping them
// gives (0,0,-1).
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
D3DXVECTOR3 Normalize(const D3DXVECTOR3& v) {
  const float length = std::sqrt(Dot(v, v));
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out->m[r][c] = r == c ? 1.0f : 0.0f;
  }
  return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  // Built in a local because `out` may be `a` or `b`: writing in place would change entries that
  // later sums still read.
  D3DXMATRIX result;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      result.m[r][c] = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c] +
                       a->m[r][3] * b->m[3][c];
    }
  }
  *out = result;
  return out;
}

// Builds the adjugate (the transposed cofactors) in `inv` and divides it by the determinant.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
  // Cofactor expansion in double precision.
  double a[16];
  // Flattens row by row, so a[6] is m[1][2].
  for (int i = 0; i < 16; ++i) a[i] = m->m[i / 4][i % 4];
  double inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Row 0 of the matrix times column 0 of the adjugate, hence the steps of four in `inv`.
  const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Stored before the test below, so a caller gets the zero determinant even when the result is
  // null.
  if (determinant) *determinant = static_cast<float>(det);
  // The test is for exact zero, so a nearly singular matrix is still inverted, with large entries.
  // The finite check catches infinities and NaN in the input.
  if (det == 0.0 || !std::isfinite(det)) return nullptr;
  for (int i = 0; i < 16; ++i) out->m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
  return out;
}

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
  // z points from the target back to the eye, so the view looks down -z. Eye (0,0,5) looking at
  // the origin gives z = (0,0,1), and the origin lands at (0,0,-5).
  const D3DXVECTOR3 z = Normalize(Sub(*eye, *at));
  // `up` must not be parallel to the view direction: the cross product would be zero, and x and y
  // with it.
  const D3DXVECTOR3 x = Normalize(Cross(*up, z));
  const D3DXVECTOR3 y = Cross(z, x);
  // The axes stand in the columns because points are row vectors; the last row moves the eye to
  // the origin.
  const float rows[4][4] = {{x.x, y.x, z.x, 0.0f},
                            {x.y, y.y, z.y, 0.0f},
                            {x.z, y.z, z.z, 0.0f},
                            {-Dot(x, *eye), -Dot(y, *eye), -Dot(z, *eye), 1.0f}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out->m[r][c] = rows[r][c];
  }
  return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
  // A zero axis stays zero, which leaves cos(angle) on the first three diagonal entries and no
  // rotation.
  const D3DXVECTOR3 v = Normalize(*axis);
  const float s = std::sin(angle);
  const float c = std::cos(angle);
  const float t = 1.0f - c;
  D3DXMatrixIdentity(out);
  out->m[0][0] = t * v.x * v.x + c;
  out->m[0][1] = t * v.x * v.y + s * v.z;
  out->m[0][2] = t * v.x * v.z - s * v.y;
  out->m[1][0] = t * v.x * v.y - s * v.z;
  out->m[1][1] = t * v.y * v.y + c;
  out->m[1][2] = t * v.y * v.z + s * v.x;
  out->m[2][0] = t * v.x * v.z + s * v.y;
  out->m[2][1] = t * v.y * v.z - s * v.x;
  out->m[2][2] = t * v.z * v.z + c;
  return out;
}

D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m) {
  const float m00 = m->m[0][0], m11 = m->m[1][1], m22 = m->m[2][2];
  const float trace = m00 + m11 + m22;
  // Each branch takes the root for a component that is not near zero, since `s` is four times it
  // and divides the others. The identity has trace 3, so s = 4 and w = 1.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    out->w = 0.25f * s;
    out->x = (m->m[1][2] - m->m[2][1]) / s;
    out->y = (m->m[2][0] - m->m[0][2]) / s;
    out->z = (m->m[0][1] - m->m[1][0]) / s;
  } else if (m00 >= m11 && m00 >= m22) {
    // A half turn about x has the diagonal (1, -1, -1) and trace -1, so it comes here: s = 4, x =
    // 1, w = 0.
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    out->x = 0.25f * s;
    out->y = (m->m[0][1] + m->m[1][0]) / s;
    out->z = (m->m[0][2] + m->m[2][0]) / s;
    out->w = (m->m[1][2] - m->m[2][1]) / s;
  } else if (m11 >= m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    out->y = 0.25f * s;
    out->x = (m->m[0][1] + m->m[1][0]) / s;
    out->z = (m->m[1][2] + m->m[2][1]) / s;
    out->w = (m->m[2][0] - m->m[0][2]) / s;
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    out->z = 0.25f * s;
    out->x = (m->m[0][2] + m->m[2][0]) / s;
    out->y = (m->m[1][2] + m->m[2][1]) / s;
    out->w = (m->m[0][1] - m->m[1][0]) / s;
  }
  return out;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                               const D3DXVECTOR3* p3) {
  // Swapping p2 and p3 flips the normal. Points on one line give a zero normal and so a plane of
  // zeros.
  const D3DXVECTOR3 n = Normalize(Cross(Sub(*p2, *p1), Sub(*p3, *p1)));
  *out = D3DXPLANE{n.x, n.y, n.z, -Dot(n, *p1)};
  return out;
}

}  // namespace gfx9
