// Matrix builders over SinCos; the "then rotate" forms mix two columns of every row.
#include "engine/math/matrix_builders.h"

#include "engine/math/fast_trig.h"

#include <cmath>

namespace {

void SetIdentity(Matrix44* out) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out->m[r][c] = r == c ? 1.0f : 0.0f;
  }
}

// out = m with columns a and b of every row replaced by (a cos + b sin, b cos - a sin) when
// `sign` is 1, or by (a cos - b sin, a sin + b cos) when `sign` is -1.
void MixColumns(Matrix44* out, const Matrix44& m, int a, int b, float sine, float cosine,
                float sign) {
  const Matrix44 source = m;
  *out = source;
  for (int r = 0; r < 4; ++r) {
    const float ca = source.m[r][a];
    const float cb = source.m[r][b];
    out->m[r][a] = ca * cosine + sign * cb * sine;
    out->m[r][b] = cb * cosine - sign * ca * sine;
  }
}

}  // namespace

void MatrixRotationX(Matrix44* out, float angle) {
  float s = 0.0f, c = 1.0f;
  SinCos(angle, &s, &c);
  SetIdentity(out);
  out->m[1][1] = c;
  out->m[1][2] = s;
  out->m[2][1] = -s;
  out->m[2][2] = c;
}

void MatrixRotationY(Matrix44* out, float angle) {
  float s = 0.0f, c = 1.0f;
  SinCos(angle, &s, &c);
  SetIdentity(out);
  out->m[0][0] = c;
  out->m[0][2] = -s;
  out->m[2][0] = s;
  out->m[2][2] = c;
}

void MatrixRotationZ(Matrix44* out, float angle) {
  float s = 0.0f, c = 1.0f;
  SinCos(angle, &s, &c);
  SetIdentity(out);
  out->m[0][0] = c;
  out->m[0][1] = s;
  out->m[1][0] = -s;
  out->m[1][1] = c;
}

void MatrixTranslation(Matrix44* out, const Vector4& t) {
  SetIdentity(out);
  out->m[3][0] = t.x;
  out->m[3][1] = t.y;
  out->m[3][2] = t.z;
}

void MatrixScaling(Matrix44* out, const Vector4& s) {
  SetIdentity(out);
  out->m[0][0] = s.x;
  out->m[1][1] = s.y;
  out->m[2][2] = s.z;
}

void MakeScaleMatrix(Matrix44* out, const gfx9::D3DXVECTOR3& scale) {
  MatrixScaling(out, Vector4{scale.x, scale.y, scale.z, 1.0f});
}

void MatrixThenRotationX(Matrix44* out, const Matrix44& m, float angle) {
  float s = 0.0f, c = 1.0f;
  SinCos(angle, &s, &c);
  // c1' = c1 cos - c2 sin, c2' = c1 sin + c2 cos.
  MixColumns(out, m, 1, 2, s, c, -1.0f);
}

void MatrixThenRotationY(Matrix44* out, const Matrix44& m, float angle) {
  float s = 0.0f, c = 1.0f;
  SinCos(angle, &s, &c);
  // c0' = c0 cos + c2 sin, c2' = c2 cos - c0 sin.
  MixColumns(out, m, 0, 2, s, c, 1.0f);
}

void MatrixThenRotationZ(Matrix44* out, const Matrix44& m, float angle) {
  float s = 0.0f, c = 1.0f;
  SinCos(angle, &s, &c);
  // c0' = c0 cos - c1 sin, c1' = c0 sin + c1 cos.
  MixColumns(out, m, 0, 1, s, c, -1.0f);
}

void MatrixPostScale(Matrix44* out, const Matrix44& m, const Vector4& s) {
  const float scale[3] = {s.x, s.y, s.z};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) out->m[r][c] = scale[c] * m.m[r][c];
    out->m[r][3] = m.m[r][3];
  }
}

void MatrixPostTranslate(Matrix44* out, const Matrix44& m, const Vector4& t) {
  const float move[3] = {t.x, t.y, t.z};
  for (int r = 0; r < 4; ++r) {
    const float w = m.m[r][3];
    for (int c = 0; c < 3; ++c) out->m[r][c] = m.m[r][c] + move[c] * w;
    out->m[r][3] = w;
  }
}

void LookAtBasis(Matrix44* out, const Vector4& d, const Vector4& u) {
  const float inverseLength = 1.0f / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const float f[3] = {d.x * inverseLength, d.y * inverseLength, d.z * inverseLength};
  float r[3] = {u.y * d.z - u.z * d.y, u.z * d.x - u.x * d.z, u.x * d.y - u.y * d.x};
  const float inverseRight = 1.0f / std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  for (float& e : r) e *= inverseRight;
  const float v[3] = {f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2],
                      f[0] * r[1] - f[1] * r[0]};
  SetIdentity(out);
  for (int c = 0; c < 3; ++c) {
    out->m[0][c] = r[c];
    out->m[1][c] = v[c];
    out->m[2][c] = f[c];
  }
}
