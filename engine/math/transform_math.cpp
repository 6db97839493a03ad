// Transform arithmetic: quaternion and Euler matrices, slerp, products, affine inverse.
#include "engine/math/transform_math.h"

#include "engine/math/fast_trig.h"

namespace obgl {

namespace {

// The rotation rows of q with its products multiplied by `two` (2 for a unit quaternion).
void WriteQuaternionRows(Matrix44* out, const Vector4* scale, const Vector4& q, float two,
                         const Vector4& t) {
  const RotationRows rows = QuaternionRotationRows(q, two);
  // Row r: the rotation row, times the scale's factor when there is a scale.
  auto put = [&](int r, const float* factor) {
    const float* from = rows.m[r];
    float* to = out->m[r];
    if (factor != nullptr) {
      to[0] = from[0] * *factor;
      to[1] = from[1] * *factor;
      to[2] = from[2] * *factor;
    } else {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
    to[3] = 0.0f;
  };
  put(0, scale != nullptr ? &scale->x : nullptr);
  put(1, scale != nullptr ? &scale->y : nullptr);
  put(2, scale != nullptr ? &scale->z : nullptr);
  out->m[3][0] = t.x;
  out->m[3][1] = t.y;
  out->m[3][2] = t.z;
  out->m[3][3] = 1.0f;
}

}  // namespace

void MatrixFromTransform(Matrix44* out, const Vector4* scale, const Vector4& q, const Vector4& t) {
  WriteQuaternionRows(out, scale, q, 2.0f, t);
}

void MatrixFromAnyLengthTransform(Matrix44* out, const Vector4* scale, const Vector4& q,
                                  const Vector4& t) {
  // The length must not be 0, since it is a divisor. For q = (0, 0, 2, 2) it is 8, so `two`
  // becomes 0.25 and the first row comes out as (0, 1, 0), a quarter turn about Z.
  const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  WriteQuaternionRows(out, scale, q, 2.0f / lengthSquared, t);
}

void MatrixFromEuler(Matrix44* out, const Vector4& s, const Vector4& angles, const Vector4& t) {
  float sa = 0.0f, ca = 1.0f, sb = 0.0f, cb = 1.0f, sc = 0.0f, cc = 1.0f;
  SinCos(angles.x, &sa, &ca);
  SinCos(angles.y, &sb, &cb);
  SinCos(angles.z, &sc, &cc);
  // This is the product X, then Y, then Z already multiplied out. With angles.x and angles.y at 0
  // it reduces to the rows of MatrixRotationZ.
  const float rows[3][3] = {{cb * cc, cb * sc, -sb},
                            {sa * sb * cc - ca * sc, sa * sb * sc + ca * cc, sa * cb},
                            {ca * sb * cc + sa * sc, ca * sb * sc - sa * cc, ca * cb}};
  const float scale[3] = {s.x, s.y, s.z};
  for (int r = 0; r < 3; ++r) {
    // The factor goes along the row, not the column, so the scale acts on the point before the
    // rotation does.
    for (int c = 0; c < 3; ++c) out->m[r][c] = scale[r] * rows[r][c];
    out->m[r][3] = 0.0f;
  }
  out->m[3][0] = t.x;
  out->m[3][1] = t.y;
  out->m[3][2] = t.z;
  out->m[3][3] = 1.0f;
}

void RotationPartProduct(Matrix44* out, const Matrix44& a, const Matrix44& b) {
  Matrix44 product{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Row r of b meets column c of a, so b's rotation is applied first. The sum goes to a local
      // because out may be one of the inputs. Translations in a and b are never read.
      product.m[r][c] = b.m[r][0] * a.m[0][c] + b.m[r][1] * a.m[1][c] + b.m[r][2] * a.m[2][c];
    }
  }
  product.m[3][3] = 1.0f;
  *out = product;
}

void RotateXY(Matrix44* out, const Matrix44& m, const float angles[2]) {
  MatrixThenRotationX(out, m, angles[0]);
  // The second step reads the result of the first from *out. This works in place because
  // MixColumns copies its source before writing.
  MatrixThenRotationY(out, *out, angles[1]);
}

bool AffineInverse(Matrix44* out, const Matrix44& m) {
  const auto& a = m.m;
  // These three cofactors serve twice: they give the determinant along row 0, and divided by it
  // they become column 0 of the inverse.
  const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  // Only an exact 0 is refused; a very small determinant goes on and gives very large elements.
  if (det == 0.0f) return false;
  const float inv = 1.0f / det;
  Matrix44 r{};
  r.m[0][0] = c00 * inv;
  r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
  r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
  r.m[1][0] = c01 * inv;
  r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
  r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
  r.m[2][0] = c02 * inv;
  r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
  r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
  for (int c = 0; c < 3; ++c) {
    // This needs rows 0 to 2 of r finished. For a uniform scale of 2 with translation (4, 0, 0)
    // the inverse has 0.5 on its diagonal and -2 here, so x = 1 goes to 6 and back to 3 - 2 = 1.
    r.m[3][c] = -(a[3][0] * r.m[0][c] + a[3][1] * r.m[1][c] + a[3][2] * r.m[2][c]);
  }
  r.m[3][3] = 1.0f;
  *out = r;
  return true;
}

}  // namespace obgl
