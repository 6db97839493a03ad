/*
 * Supplies the vector, box, sphere and frustum arithmetic behind the shadow fits, with vectors as
 * rows on the left of a matrix. Bounds come in three main forms: S_AABB with two corners, the box
 * matrix whose rows 0 to 2 are half axes around the centre in row 3, and S_FRUSTUM_PARAM with two
 * slopes and two depths. Points grow these bounds, and the perspective and orthographic builders
 * turn the result into a projection. Those builders return without writing on degenerate sizes, so
 * the caller's matrix must already hold something usable.
 */
#include "engine/shadow/shadow_geometry.h"

#include <algorithm>
#include <cmath>

namespace obgl {

using shadowvec::Cross3;
using shadowvec::Dot3;
using shadowvec::Row;
using shadowvec::SetRow;

namespace shadowvec {

float Sqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
float Tan(float v) { return static_cast<float>(std::tan(static_cast<double>(v))); }
float Atan(float v) { return static_cast<float>(std::atan(static_cast<double>(v))); }

// A zero vector comes back as zero instead of NaN. FocusPointShadow relies on this to notice a
// light that has no direction to aim in.
Vector4 Normalize3(const Vector4& a, float w) {
  const float length = Sqrt(Dot3(a, a));
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f, w};
  return {a.x / length, a.y / length, a.z / length, w};
}

}  // namespace shadowvec

float PlaneDot(const Vector4& plane, const Vector4& point) {
  return plane.x * point.x + plane.y * point.y + plane.z * point.z + plane.w * point.w;
}

// The same vector may be passed as input and output, as the corner loops do.
void TransformVector4(Vector4* out, const Matrix44& m, const Vector4& v) { *out = RowTimes(v, m); }

void ToPoint(const Vector4& in, Vector4* out) { *out = {in.x, in.y, in.z, 1.0f}; }

// Points on the plane give PlaneDot 0, and those on the normal's side a positive value, which is a
// true distance when the normal has unit length.
void MakePlane(const Vector4& normal, const Vector4& point, Vector4* out) {
  *out = {normal.x, normal.y, normal.z, -Dot3(normal, point)};
}

float DistanceSquared(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

float FloatMod(float a, float b) {
  // fmod by 0 is NaN; a snap to a zero-sized texel moves nothing instead.
  if (b == 0.0f) return 0.0f;
  // The result takes the sign of a, so -7.5 by 2 gives -1.5, not 0.5.
  return static_cast<float>(std::fmod(static_cast<double>(a), static_cast<double>(b)));
}

// Compares the centre's distance d with the box's half extent r along the normal: d = 3 is inside
// for r = 2 and straddles for r = 4. Both scale with the normal, so it need not be unit length. A
// box that just touches the plane counts as lying on its centre's side.
EBoxPlaneSide ClassifyBoxMatrixByPlane(const Vector4& plane, const Matrix44& box) {
  const float d = PlaneDot(plane, Row(box, 3));
  const float r = std::fabs(Dot3(plane, Row(box, 0))) + std::fabs(Dot3(plane, Row(box, 1))) +
                  std::fabs(Dot3(plane, Row(box, 2)));
  if (r > std::fabs(d)) return EBoxPlaneSide::kStraddles;
  return d < 0.0f ? EBoxPlaneSide::kOutside : EBoxPlaneSide::kInside;
}

// ---- S_AABB ----

bool S_AABB::IsEmpty() const {
  // Matches only the exact starting values. Intersecting two disjoint boxes can leave min above
  // max without the result counting as empty.
  return min.x == kEmptyBoxMin && min.y == kEmptyBoxMin && min.z == kEmptyBoxMin &&
         max.x == kEmptyBoxMax && max.y == kEmptyBoxMax && max.z == kEmptyBoxMax;
}

Vector4 S_AABB::GetCenter() const { return shadowvec::Scale4(shadowvec::Add4(min, max), 0.5f); }

Vector4 S_AABB::GetSize() const { return shadowvec::Sub4(max, min); }

// Lifts max to min on an inverted axis, leaving that axis with zero size at min.
void S_AABB::Repair() {
  max = {std::max(max.x, min.x), std::max(max.y, min.y), std::max(max.z, min.z),
         std::max(max.w, min.w)};
}

void S_AABB::Intersect(const S_AABB& a, const S_AABB& b) {
  // The inputs are copied first, so either of them may be this box itself.
  const S_AABB first = a;
  const S_AABB second = b;
  min = {std::max(first.min.x, second.min.x), std::max(first.min.y, second.min.y),
         std::max(first.min.z, second.min.z), 1.0f};
  max = {std::min(first.max.x, second.max.x), std::min(first.max.y, second.max.y),
         std::min(first.max.z, second.max.z), 1.0f};
}

void S_AABB::AddPoint(const Vector4& p) {
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z), 1.0f};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z), 1.0f};
}

void S_AABB::AddPoint(const Vector4* points, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) AddPoint(points[i]);
}

void S_AABB::AddTransformedPoints(const Vector4* points, uint32_t count, const Matrix44& m) {
  for (uint32_t i = 0; i < count; ++i) {
    Vector4 p{};
    TransformVector4(&p, m, {points[i].x, points[i].y, points[i].z, 1.0f});
    AddPoint(p);
  }
}

void S_AABB::AddProjectedPoints(const Vector4* points, uint32_t count, const Matrix44& m) {
  for (uint32_t i = 0; i < count; ++i) {
    Vector4 p{};
    TransformVector4(&p, m, points[i]);
    // Unlike AddTransformedPoints this uses the point's own w and divides by the resulting one. A
    // point with w near zero is added undivided, which avoids infinite bounds.
    if (!IsNearZero(p.w)) p = shadowvec::Scale4(p, 1.0f / p.w);
    AddPoint(p);
  }
}

void S_AABB::AddBoxMatrix(const Matrix44& box) {
  S_AABB part;
  BoxMatrixToAabb(&part, box);
  AddPoint(part.min);
  AddPoint(part.max);
}

// The reach along a world axis is the sum of the absolute components of the three half axes. A
// unit half-size box turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 in x and y.
void BoxMatrixToAabb(S_AABB* out, const Matrix44& box) {
  const float* r0 = box.m[0];
  const float* r1 = box.m[1];
  const float* r2 = box.m[2];
  const float* c = box.m[3];
  const Vector4 extent{std::fabs(r0[0]) + std::fabs(r1[0]) + std::fabs(r2[0]),
                       std::fabs(r0[1]) + std::fabs(r1[1]) + std::fabs(r2[1]),
                       std::fabs(r0[2]) + std::fabs(r1[2]) + std::fabs(r2[2]), 0.0f};
  out->min = {c[0] - extent.x, c[1] - extent.y, c[2] - extent.z, c[3]};
  out->max = {c[0] + extent.x, c[1] + extent.y, c[2] + extent.z, c[3]};
}

// Gives the bounds of box times m without forming that product. Each dot product is one component
// of a transformed half axis, so rotationTranspose must be the transposed rotation of the same m;
// a mismatched pair yields a right centre with wrong extents.
void TransformBoxMatrixToAabb(S_AABB* out, const Matrix44& box, const Matrix44& m,
                              const Matrix44& rotationTranspose) {
  Vector4 centre{};
  TransformVector4(&centre, m, {box.m[3][0], box.m[3][1], box.m[3][2], 1.0f});
  float extent[3];
  for (int j = 0; j < 3; ++j) {
    const Vector4 column = Row(rotationTranspose, j);
    extent[j] = std::fabs(Dot3(Row(box, 0), column)) + std::fabs(Dot3(Row(box, 1), column)) +
                std::fabs(Dot3(Row(box, 2), column));
  }
  out->min = {centre.x - extent[0], centre.y - extent[1], centre.z - extent[2], 1.0f};
  out->max = {centre.x + extent[0], centre.y + extent[1], centre.z + extent[2], 1.0f};
}

void AabbToBoxMatrix(Matrix44* out, const Vector4& min, const Vector4& max, const Matrix44& m) {
  // Half sizes scale the rows of m, so the result is the box matrix of the transformed box: min 2
  // and max 6 in x give half size 2 and centre 4. The result is assembled locally, which lets out
  // be m itself.
  const Vector4 half{(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f, 0.0f};
  Vector4 centre{};
  TransformVector4(&centre, m, {min.x + half.x, min.y + half.y, min.z + half.z, 1.0f});
  const float scale[3] = {half.x, half.y, half.z};
  Matrix44 result{};
  for (int r = 0; r < 3; ++r) SetRow(&result, r, shadowvec::Scale4(Row(m, r), scale[r]));
  centre.w = 1.0f;
  SetRow(&result, 3, centre);
  *out = result;
}

// Bit 4 of the index picks x, bit 2 y and bit 1 z, so corner 0 is min, 7 is max and 5 is (max,
// min, max). GetBoxMatrixCorners numbers its corners the same way along the box's own axes.
void GetAabbCorners(Vector4 out[8], const Vector4& min, const Vector4& max) {
  for (int i = 0; i < 8; ++i) {
    out[i] = {(i & 4) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 1) ? max.z : min.z, 1.0f};
  }
}

void GetTransformedAabbCorners(Vector4 out[8], const Vector4& min, const Vector4& max,
                               const Matrix44& m) {
  GetAabbCorners(out, min, max);
  for (int i = 0; i < 8; ++i) {
    TransformVector4(&out[i], m, out[i]);
    // No division by w takes place, so m has to be affine; a projection belongs in
    // AddProjectedPoints.
    out[i].w = 1.0f;
  }
}

void GetBoxMatrixCorners(Vector4 out[8], const Matrix44& box) {
  const Vector4 r0 = Row(box, 0);
  const Vector4 r1 = Row(box, 1);
  const Vector4 r2 = Row(box, 2);
  const Vector4 c = Row(box, 3);
  for (int i = 0; i < 8; ++i) {
    const float s0 = (i & 4) ? 1.0f : -1.0f;
    const float s1 = (i & 2) ? 1.0f : -1.0f;
    const float s2 = (i & 1) ? 1.0f : -1.0f;
    out[i] = {c.x + s0 * r0.x + s1 * r1.x + s2 * r2.x, c.y + s0 * r0.y + s1 * r1.y + s2 * r2.y,
              c.z + s0 * r0.z + s1 * r1.z + s2 * r2.z, c.w + s0 * r0.w + s1 * r1.w + s2 * r2.w};
  }
}

// ---- S_SPHERE ----

void S_SPHERE::AddPoint(const Vector4& p) {
  // Grows to the smallest sphere holding the old one and the point. Radius 1 at the origin and a
  // point at x = 3 give radius 2, h = 2/3 and a centre at x = 1, covering -1 to 3. The early
  // return also keeps distance above zero for the division. The outcome depends on the order of
  // the points.
  const Vector4 centre{x, y, z, 0.0f};
  const float distanceSq = DistanceSquared(centre, p);
  if (!(distanceSq > radius * radius)) return;
  const float distance = shadowvec::Sqrt(distanceSq);
  const float grown = (radius + distance) * 0.5f;
  const float h = grown / distance;
  x = x * h + p.x * (1.0f - h);
  y = y * h + p.y * (1.0f - h);
  z = z * h + p.z * (1.0f - h);
  radius = grown;
}

void S_SPHERE::AddPoint(const Vector4* points, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) AddPoint(points[i]);
}

// Expects the sphere in the light's frame, with the apex at the origin and the axis along +z. A
// sphere containing the apex passes at once; otherwise the offset from the axis is compared with
// the cone's radius at the centre's depth plus the sphere's radius. With tangent 1, z = 4 and
// radius 1 the offset may be up to 5.
bool IsSphereInCone(const S_SPHERE& sphere, float tangent, float range) {
  const float q = sphere.x * sphere.x + sphere.y * sphere.y;
  const float r = sphere.radius;
  const float z = sphere.z;
  if (r * r >= q + z * z) return true;
  if (z >= 0.0f && z <= range) {
    const float reach = z * tangent + r;
    return reach * reach >= q;
  }
  // The centre lies past the end of the cone but the sphere still reaches back to it, so the
  // cone's radius at the end is used.
  if (z >= range && z <= range + r) {
    const float reach = range * tangent + r;
    return reach * reach >= q;
  }
  return false;
}

// ---- S_FRUSTUM_PARAM ----

void S_FRUSTUM_PARAM::SetFromFov(float fovY, float aspect, float nearDistance, float farDistance) {
  // The tangents are slopes from the axis to one side, hence half the angle: 90 degrees with
  // aspect 2 gives tanY 1 and tanX 2.
  const float t = shadowvec::Tan(fovY * 0.5f);
  tanX = t * aspect;
  tanY = t;
  nearZ = nearDistance;
  farZ = farDistance;
}

float S_FRUSTUM_PARAM::GetAspect() const { return IsNearZero(tanY) ? 1.0f : tanX / tanY; }

float S_FRUSTUM_PARAM::GetFovY() const { return 2.0f * shadowvec::Atan(tanY); }

bool S_FRUSTUM_PARAM::IsValid() const { return farZ > nearZ && tanX > 0.0f && tanY > 0.0f; }

void S_FRUSTUM_PARAM::Merge(const S_FRUSTUM_PARAM& other) {
  tanX = std::max(tanX, other.tanX);
  tanY = std::max(tanY, other.tanY);
  nearZ = std::min(nearZ, other.nearZ);
  farZ = std::max(farZ, other.farZ);
}

// Non-overlapping inputs are not corrected; they leave near at or above far, which IsValid
// reports.
void S_FRUSTUM_PARAM::Intersect(const S_FRUSTUM_PARAM& other) {
  tanX = std::min(tanX, other.tanX);
  tanY = std::min(tanY, other.tanY);
  nearZ = std::max(nearZ, other.nearZ);
  farZ = std::min(farZ, other.farZ);
}

void S_FRUSTUM_PARAM::AddPoints(const Vector4* points, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const Vector4& p = points[i];
    // Slopes are sideways offset over depth, so (3, 1, 2) asks for tanX 1.5 and tanY 0.5. A point
    // at the light's own depth has no finite slope and contributes only its depth. Points behind
    // the light use the absolute slope and pull nearZ below zero, which callers clamp.
    if (!IsNearZero(p.z)) {
      tanX = std::max(tanX, std::fabs(p.x / p.z));
      tanY = std::max(tanY, std::fabs(p.y / p.z));
    }
    nearZ = std::min(nearZ, p.z);
    farZ = std::max(farZ, p.z);
  }
}

void S_FRUSTUM_PARAM::AddTransformedPoints(const Vector4* points, uint32_t count,
                                           const Matrix44& m) {
  for (uint32_t i = 0; i < count; ++i) {
    Vector4 p{};
    TransformVector4(&p, m, {points[i].x, points[i].y, points[i].z, 1.0f});
    AddPoints(&p, 1);
  }
}

void S_FRUSTUM_PARAM::AddTransformedAabb(const S_AABB& box, const Matrix44& m) {
  Vector4 corners[8];
  GetTransformedAabbCorners(corners, box.min, box.max, m);
  AddPoints(corners, 8);
}

void S_FRUSTUM_PARAM::GetCorners(Vector4 out[8]) const {
  const float depths[2] = {nearZ, farZ};
  for (int plane = 0; plane < 2; ++plane) {
    const float d = depths[plane];
    for (int k = 0; k < 4; ++k) {
      const float sx = (k & 1) ? 1.0f : -1.0f;
      const float sy = (k & 2) ? 1.0f : -1.0f;
      // Corners 0 to 3 lie on the near plane and 4 to 7 on the far one; within a plane bit 1 picks
      // the sign of x and bit 2 that of y.
      out[plane * 4 + k] = {sx * tanX * d, sy * tanY * d, d, 1.0f};
    }
  }
}

void S_FRUSTUM_PARAM::BuildPerspective(Matrix44* out, float s) const {
  if (IsNearZero(tanY) || IsNearZero(tanX) || IsNearZero(s) || IsNearZero(farZ - nearZ)) return;
  Matrix44 m{};
  // The negative sign mirrors x, as BuildShadowOrtho does too. Aspect times tanY is tanX, so s
  // further scales the horizontal slope.
  m.m[0][0] = -1.0f / (GetAspect() * s * tanY);
  m.m[1][1] = 1.0f / tanY;
  m.m[2][2] = farZ / (farZ - nearZ);
  m.m[2][3] = 1.0f;
  // Together with the term in row 2 this maps near to depth 0 and far to 1 after the division by
  // w. With near 1 and far 10 the terms are 10/9 and -10/9: z = 1 gives 0, z = 10 gives 10 / 10.
  m.m[3][2] = farZ * nearZ / (nearZ - farZ);
  *out = m;
}

// Inverts only the sparse layout BuildPerspective writes, where depth and w mix through three
// entries. Those entries and the two scales must be nonzero; an off-centre projection would lose
// its shift.
void InvertPerspective(Matrix44* out, const Matrix44& projection) {
  const Matrix44 p = projection;
  Matrix44 m{};
  m.m[0][0] = 1.0f / p.m[0][0];
  m.m[1][1] = 1.0f / p.m[1][1];
  m.m[2][3] = 1.0f / p.m[3][2];
  m.m[3][2] = 1.0f / p.m[2][3];
  m.m[3][3] = -p.m[2][2] / (p.m[2][3] * p.m[3][2]);
  *out = m;
}

float GetProjectedExtentSquared(const S_AABB& box, const Matrix44& inverseProjection) {
  const Matrix44& inv = inverseProjection;
  // The box's y serves as depth here, and z as the second screen axis. This w is the reciprocal
  // view depth there, so dividing by it scales the extents back to view size.
  const float w = (box.max.y + 0.5f) * inv.m[2][3] + inv.m[3][3];
  const float a = (box.max.z - box.min.z) * inv.m[1][1] / w;
  const float b = (box.min.x - box.max.x) * inv.m[0][0] / w;
  return a * a + b * b;
}

void GetWeightedCenterOffset(Vector4* out, const Vector4* points, uint32_t count) {
  float sumX = 0.0f;
  float sumY = 0.0f;
  float sumW = 0.0f;
  for (uint32_t i = 0; i < count; ++i) {
    const Vector4& p = points[i];
    if (IsNearZero(p.z)) continue;
    // Nearer points weigh more, by the inverse square of depth: x = 2 at z = 1 and x = 8 at z = 2
    // weigh 1 and 0.25, giving an x offset of -(2 + 2) / 1.25 = -3.2.
    const float w = 1.0f / (p.z * p.z);
    sumX += p.x * w;
    sumY += p.y * w;
    sumW += w;
  }
  if (!(sumW > 0.0f) || !std::isfinite(sumW)) {
    *out = {0.0f, 0.0f, 0.0f, 0.0f};
    return;
  }
  *out = {-sumX / sumW, -sumY / sumW, 0.0f, 0.0f};
}

// ---- frames and light matrices ----

void S_BASIS::BuildFromDirection(const Vector4& forwardDirection, const Vector4& upHint,
                                 const Vector4& origin) {
  // Copied because the argument may be this basis's own forward. It is stored without normalising,
  // so it must be of unit length, and it must not be parallel to the hint, or right and up become
  // zero.
  const Vector4 f = forwardDirection;
  const Vector4 r = shadowvec::Normalize3(Cross3(upHint, f), 0.0f);
  const Vector4 u = shadowvec::Normalize3(Cross3(f, r), 0.0f);
  right = r;
  up = u;
  forward = f;
  position = origin;
}

void S_BASIS::BuildWithView(Matrix44* view, const Vector4& forwardDirection, const Vector4& upHint,
                            const Vector4& origin) {
  BuildFromDirection(forwardDirection, upHint, origin);
  Matrix44 m{};
  const Vector4 axes[3] = {right, up, forward};
  for (int c = 0; c < 3; ++c) {
    m.m[0][c] = axes[c].x;
    m.m[1][c] = axes[c].y;
    m.m[2][c] = axes[c].z;
    // With the axes as columns, this row moves the origin to position: position itself maps to (0,
    // 0, 0) and a point one unit along forward to z = 1.
    m.m[3][c] = -Dot3(axes[c], position);
  }
  m.m[3][3] = 1.0f;
  *view = m;
}

Matrix44 S_BASIS::AsMatrix() const {
  Matrix44 m{};
  SetRow(&m, 0, right);
  SetRow(&m, 1, up);
  SetRow(&m, 2, forward);
  SetRow(&m, 3, position);
  return m;
}

// Builds the same matrix as S_BASIS::BuildWithView for callers that do not need the axes
// afterwards; forward must likewise be of unit length.
void BuildLookAtDirection(Matrix44* out, const Vector4& forward, const Vector4& upHint,
                          const Vector4& eye) {
  const Vector4 r = shadowvec::Normalize3(Cross3(upHint, forward), 0.0f);
  const Vector4 u = shadowvec::Normalize3(Cross3(forward, r), 0.0f);
  const Vector4 axes[3] = {r, u, forward};
  Matrix44 m{};
  for (int c = 0; c < 3; ++c) {
    m.m[0][c] = axes[c].x;
    m.m[1][c] = axes[c].y;
    m.m[2][c] = axes[c].z;
    m.m[3][c] = -Dot3(axes[c], eye);
  }
  m.m[3][3] = 1.0f;
  *out = m;
}

void BuildShadowOrtho(Matrix44* out, float halfWidth, float halfHeight, float nearZ, float farZ) {
  if (IsNearZero(halfWidth) || IsNearZero(halfHeight)) return;
  float depth = farZ - nearZ;
  // A flat depth span is widened to 0.01 rather than refused, so the divisions below stay finite.
  if (IsNearZero(depth)) depth = 0.01f;
  Matrix44 m{};
  m.m[0][0] = -1.0f / halfWidth;
  m.m[1][1] = 1.0f / halfHeight;
  m.m[2][2] = 1.0f / depth;
  // Maps near to 0 and far to 1 without a division by w: near 10 and far 60 give a scale of 0.02
  // and an offset of -0.2.
  m.m[3][2] = -nearZ / depth;
  m.m[3][3] = 1.0f;
  *out = m;
}

void FitOrthoToRect(Matrix44* out, const S_AABB& rect, const Matrix44& view) {
  const float a = (rect.max.x - rect.min.x) * 0.5f;
  const float b = (rect.max.y - rect.min.y) * 0.5f;
  // A half size the projection would refuse leaves the output as it was, like an empty one.
  if (a <= 0.0f || b <= 0.0f || IsNearZero(a) || IsNearZero(b)) return;
  if (!(rect.min.z < rect.max.z)) return;
  // The orthographic matrix is symmetric about the axis, so the view is first shifted to the
  // rectangle's centre. For x from 2 to 6 the shift is -4 and the half width 2, which sends 2 to
  // +1 and 6 to -1 because x is mirrored.
  Matrix44 recentred{};
  MatrixPostTranslate(
      &recentred, view,
      {-(rect.min.x + rect.max.x) * 0.5f, -(rect.min.y + rect.max.y) * 0.5f, 0.0f, 0.0f});
  Matrix44 ortho{};
  BuildShadowOrtho(&ortho, a, b, rect.min.z, rect.max.z);
  *out = MatrixProduct(recentred, ortho);
}

}  // namespace obgl
