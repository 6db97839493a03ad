// The D3DX matrix, quaternion and plane helpers the system calls. Matrices are row-major and
// act on row vectors (a point p maps to p x M; the translation is the fourth row), so
// D3DXMatrixMultiply(out, A, B) applies A first.
#pragma once

#include "platform/gfx9/types.h"

namespace gfx9 {

struct D3DXVECTOR3 {
  float x, y, z;
};
struct D3DXVECTOR4 {
  float x, y, z, w;
};
struct D3DXQUATERNION {
  float x, y, z, w;
};
struct D3DXPLANE {
  float a, b, c, d;
};
struct D3DXMATRIX : D3DMATRIX {
  float& operator()(int row, int column) { return m[row][column]; }
  float operator()(int row, int column) const { return m[row][column]; }
};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
// out = a x b; out may alias either input.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
// The inverse of m, with its determinant in *determinant when asked; null (out untouched)
// when m has no inverse.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
// Right-handed view matrix looking from eye at `at`.
D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up);
// Rotation by `angle` radians about `axis` (normalised here).
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle);
// The unit quaternion of the rotation part of m.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m);
// The plane through three points: normal = normalise((p2 - p1) x (p3 - p1)), d = -normal . p1.
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                               const D3DXVECTOR3* p3);

}  // namespace gfx9
