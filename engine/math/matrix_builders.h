// The elementary 4x4 float matrices the engine, the battle figures, the map objects, the
// projectiles and the effects build their transforms from, in the row-vector convention of the D3DX
// functions (a point is a row multiplied from the left; row 3 is the translation). Sines
// and cosines come from SinCos, never from the runtime's trigonometry.
#pragma once

#include "platform/gfx9/d3dx_math.h"

using Matrix44 = gfx9::D3DXMATRIX;
using Vector4 = gfx9::D3DXVECTOR4;

// a x b (a applied first), by value.
inline Matrix44 MatrixProduct(const Matrix44& a, const Matrix44& b) {
  Matrix44 out{};
  gfx9::D3DXMatrixMultiply(&out, &a, &b);
  return out;
}
// The row vector v (all four components) times m.
inline Vector4 RowTimes(const Vector4& v, const Matrix44& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
          v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}
// The identity, by value.
inline Matrix44 IdentityMatrix44() {
  Matrix44 out{};
  gfx9::D3DXMatrixIdentity(&out);
  return out;
}

// Rotation about X: rows (1,0,0,0), (0,c,s,0), (0,-s,c,0), (0,0,0,1).
void MatrixRotationX(Matrix44* out, float angle);
// Rotation about Y: rows (c,0,-s,0), (0,1,0,0), (s,0,c,0), (0,0,0,1).
void MatrixRotationY(Matrix44* out, float angle);
// Rotation about Z: rows (c,s,0,0), (-s,c,0,0), (0,0,1,0), (0,0,0,1).
void MatrixRotationZ(Matrix44* out, float angle);
// Identity with row 3 = (t.x, t.y, t.z, 1).
void MatrixTranslation(Matrix44* out, const Vector4& t);
// Diagonal (s.x, s.y, s.z, 1).
void MatrixScaling(Matrix44* out, const Vector4& s);
// The same from a three-component scale: the renderer's scale matrix.
void MakeScaleMatrix(Matrix44* out, const gfx9::D3DXVECTOR3& scale);

// m times the rotation about X, Y or Z by `angle`; out may be m.
void MatrixThenRotationX(Matrix44* out, const Matrix44& m, float angle);
void MatrixThenRotationY(Matrix44* out, const Matrix44& m, float angle);
void MatrixThenRotationZ(Matrix44* out, const Matrix44& m, float angle);

// m times the scaling (s.x, s.y, s.z, 1); out may be m.
void MatrixPostScale(Matrix44* out, const Matrix44& m, const Vector4& s);
// m times the translation t: every row gains t scaled by its fourth element; out may be m.
void MatrixPostTranslate(Matrix44* out, const Matrix44& m, const Vector4& t);

// The orientation whose local +Z points along `direction` and whose +Y leans toward `up`:
// rows (right, 0), (up', 0), (forward, 0), (0, 0, 0, 1) with right = up x forward.
void LookAtBasis(Matrix44* out, const Vector4& direction, const Vector4& up);
