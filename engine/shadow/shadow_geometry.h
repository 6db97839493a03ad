// The value types and pure functions the shadow fits are built from: axis-aligned boxes,
// oriented boxes given as box matrices, bounding spheres, symmetric perspective frustum
// parameters, orthonormal frames, and the light's view and projection matrices.
//
// Row vectors throughout: a point p maps to p x M, the translation is row 3, A x B applies A
// first. A box matrix holds the box's three half-axis vectors in rows 0..2 (w 0) and its
// centre in row 3 (w 1). Planes are (a, b, c, d); a point is inside when a.x + b.y + c.z + d.w
// is 0 or more. Nothing here allocates or keeps state, so any thread may call it.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"

namespace obgl {

// Values within this distance of zero count as zero in every shadow-geometry test (bounds
// inclusive); perspective divides are made only by a w outside this band.
inline constexpr float kShadowEpsilon = 1.1920929e-5f;
// Corners and lengths closer than this count as coincident when a volume is built.
inline constexpr float kShadowDegenerateEpsilon = 1.1920929e-3f;
// The empty-box sentinels (float bits 0x7722B3DB and 0xF722B3DB).
inline constexpr float kEmptyBoxMin = 3.3e33f;
inline constexpr float kEmptyBoxMax = -3.3e33f;
// An axis counts as unit when its length lies in [kUnitAxisLow, kUnitAxisHigh].
inline constexpr float kUnitAxisLow = 0.9988079f;
inline constexpr float kUnitAxisHigh = 1.0011921f;

inline bool IsNearZero(float v) { return v >= -kShadowEpsilon && v <= kShadowEpsilon; }

// The four-component dot product plane . point.
float PlaneDot(const Vector4& plane, const Vector4& point);
// out = v x m over all four components; out may be &v.
void TransformVector4(Vector4* out, const Matrix44& m, const Vector4& v);
// out = (in.x, in.y, in.z, 1).
void ToPoint(const Vector4& in, Vector4* out);
// out = (n.x, n.y, n.z, -(n . point)) over x, y, z.
void MakePlane(const Vector4& normal, const Vector4& point, Vector4* out);
// Squared distance over x, y, z.
float DistanceSquared(const Vector4& a, const Vector4& b);
// The remainder of a / b (fmod in double, rounded to float); 0 for b = 0 instead of NaN.
float FloatMod(float a, float b);

// Where a box matrix lies against a plane.
enum class EBoxPlaneSide : int32_t {
  kInside = 0,     // wholly on the inner side (touching counts)
  kOutside = 1,    // wholly outside
  kStraddles = 2,  // the plane cuts through the box's extent
};
EBoxPlaneSide ClassifyBoxMatrixByPlane(const Vector4& plane, const Matrix44& box);

// Axis-aligned box; both w are 1. Default-constructed it is empty: min at kEmptyBoxMin and
// max at kEmptyBoxMax in x, y, z, so that the first point added sets both.
struct S_AABB {
  Vector4 min{kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMin, 1.0f};
  Vector4 max{kEmptyBoxMax, kEmptyBoxMax, kEmptyBoxMax, 1.0f};

  S_AABB() = default;
  S_AABB(const Vector4& minCorner, const Vector4& maxCorner) : min(minCorner), max(maxCorner) {}

  void SetEmpty() { *this = S_AABB{}; }
  // True while min still holds the sentinel in x, y and z and max likewise.
  bool IsEmpty() const;

  Vector4 GetCenter() const;  // (min + max) / 2, four components
  Vector4 GetSize() const;    // max - min, four components
  // Per component: max = the larger of max and min. An empty box becomes a box at the
  // min sentinel.
  void Repair();
  // this = (larger minima, smaller maxima) of a and b over x, y, z; w 1; no emptiness test.
  void Intersect(const S_AABB& a, const S_AABB& b);
  void AddPoint(const Vector4& p);
  void AddPoint(const Vector4* points, uint32_t count);
  // Each (x, y, z, 1) x m grows the box.
  void AddTransformedPoints(const Vector4* points, uint32_t count, const Matrix44& m);
  // Each p x m (four components) divided by its w unless w is near zero grows the box.
  void AddProjectedPoints(const Vector4* points, uint32_t count, const Matrix44& m);
  void AddBoxMatrix(const Matrix44& box);
};

// The world box of a box matrix; both w are the box's m33.
void BoxMatrixToAabb(S_AABB* out, const Matrix44& box);
// The box of box matrix `box` after transform m; `rotationTranspose` is the transpose of m's
// upper 3x3 (its rows are m's rotation columns), given by the caller who has it at hand.
void TransformBoxMatrixToAabb(S_AABB* out, const Matrix44& box, const Matrix44& m,
                              const Matrix44& rotationTranspose);
// The box matrix of the box (min, max) placed by m: rows 0..2 are m's rows scaled by the half
// extents, row 3 the box centre x m with w 1.
void AabbToBoxMatrix(Matrix44* out, const Vector4& min, const Vector4& max, const Matrix44& m);
// Corner i takes x from max when bit 2 of i is set, y for bit 1, z for bit 0; w 1.
void GetAabbCorners(Vector4 out[8], const Vector4& min, const Vector4& max);
// The same corners mapped by the affine m; w 1.
void GetTransformedAabbCorners(Vector4 out[8], const Vector4& min, const Vector4& max,
                               const Matrix44& m);
// Corner i = centre +/- row0 +/- row1 +/- row2, + for row0 when bit 2 of i is set, for row1
// when bit 1 is, for row2 when bit 0 is.
void GetBoxMatrixCorners(Vector4 out[8], const Matrix44& box);

struct S_SPHERE {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float radius = 0.0f;

  // Grows the sphere just enough to reach p: a point inside or on it changes nothing.
  void AddPoint(const Vector4& p);
  void AddPoint(const Vector4* points, uint32_t count);
};

// Whether the sphere, given in the cone's frame, may touch the cone with apex at the origin,
// axis +z, half-angle tangent `tangent` and length `range`.
bool IsSphereInCone(const S_SPHERE& sphere, float tangent, float range);

// Symmetric perspective frustum along +z: tangents of the horizontal and vertical half-angles
// and the depth range. Default-constructed it is empty: (0, 0, kEmptyBoxMin, kEmptyBoxMax).
struct S_FRUSTUM_PARAM {
  float tanX = 0.0f;
  float tanY = 0.0f;
  float nearZ = kEmptyBoxMin;
  float farZ = kEmptyBoxMax;

  void SetEmpty() { *this = S_FRUSTUM_PARAM{}; }
  // (tan(fovY/2) x aspect, tan(fovY/2), nearZ, farZ).
  void SetFromFov(float fovY, float aspect, float nearDistance, float farDistance);
  float GetAspect() const;  // tanX / tanY, or 1 when tanY is near zero
  float GetFovY() const;    // 2 atan(tanY)
  bool IsValid() const;     // far > near, both tangents > 0
  // Larger tangents, smaller near, larger far.
  void Merge(const S_FRUSTUM_PARAM& other);
  // Smaller tangents, larger near, smaller far.
  void Intersect(const S_FRUSTUM_PARAM& other);
  // Points in the frustum's frame (x right, y up, z forward): a point off the z = 0 plane
  // widens the tangents; every point widens the depth range.
  void AddPoints(const Vector4* points, uint32_t count);
  void AddTransformedPoints(const Vector4* points, uint32_t count, const Matrix44& m);
  void AddTransformedAabb(const S_AABB& box, const Matrix44& m);
  // Near-plane corners (-,-), (+,-), (-,+), (+,+) in (x, y), then the far plane's.
  void GetCorners(Vector4 out[8]) const;
  // The mirrored-x perspective projection of this frustum with horizontal scale s; out is
  // untouched when a tangent, s or the depth range is near zero (it would divide by zero).
  void BuildPerspective(Matrix44* out, float s) const;
};

// The inverse of a matrix of BuildPerspective's form (only m00, m11, m22, m23, m32 set).
void InvertPerspective(Matrix44* out, const Matrix44& projection);
// The squared projected extent of a post-projective box under the inverse projection.
float GetProjectedExtentSquared(const S_AABB& box, const Matrix44& inverseProjection);
// (-sum(x w) / sum(w), -sum(y w) / sum(w), 0, 0) with weights w = 1 / z^2. Points whose z is
// near zero are left out; with no weight at all the offset is 0.
void GetWeightedCenterOffset(Vector4* out, const Vector4* points, uint32_t count);

// Orthonormal frame; read as a matrix its rows map frame coordinates to world coordinates.
struct S_BASIS {
  Vector4 right{1.0f, 0.0f, 0.0f, 0.0f};
  Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
  Vector4 forward{0.0f, 0.0f, 1.0f, 0.0f};
  Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};

  // right = normalise(upHint x forward), up = normalise(forward x right); forward and
  // position are copied as given.
  void BuildFromDirection(const Vector4& forwardDirection, const Vector4& upHint,
                          const Vector4& origin);
  // The same, and the view matrix into the frame (columns right, up, forward).
  void BuildWithView(Matrix44* view, const Vector4& forwardDirection, const Vector4& upHint,
                     const Vector4& origin);
  Matrix44 AsMatrix() const;
};

// Left-handed view from `eye` looking along `forward` (used as given): columns right, up,
// forward, row 3 = (-right . eye, -up . eye, -forward . eye, 1).
void BuildLookAtDirection(Matrix44* out, const Vector4& forward, const Vector4& upHint,
                          const Vector4& eye);
// Mirrored-x orthographic projection mapping depth nearZ to 0 and farZ to 1; a half width or
// height near zero leaves out untouched, a depth range near zero is taken as 0.01.
void BuildShadowOrtho(Matrix44* out, float halfWidth, float halfHeight, float nearZ, float farZ);
// out = view recentred on the rectangle x BuildShadowOrtho over it; out is untouched for an
// empty rectangle or depth range.
void FitOrthoToRect(Matrix44* out, const S_AABB& rect, const Matrix44& view);

// Small vector helpers of the shadow code (x, y, z unless the name says 4).
namespace shadowvec {

inline Vector4 Add4(const Vector4& a, const Vector4& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Vector4 Sub4(const Vector4& a, const Vector4& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Vector4 Scale4(const Vector4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
// a (1 - t) + b t over four components.
inline Vector4 Lerp4(const Vector4& a, const Vector4& b, float t) {
  return {a.x * (1.0f - t) + b.x * t, a.y * (1.0f - t) + b.y * t, a.z * (1.0f - t) + b.z * t,
          a.w * (1.0f - t) + b.w * t};
}
inline float Dot3(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// a x b with w 0.
inline Vector4 Cross3(const Vector4& a, const Vector4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
// x, y, z over their length (sqrt in double), w as given; a zero vector stays zero.
Vector4 Normalize3(const Vector4& a, float w);
// The matrix's row r as a vector.
inline Vector4 Row(const Matrix44& m, int r) {
  return {m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]};
}
inline void SetRow(Matrix44* m, int r, const Vector4& v) {
  m->m[r][0] = v.x;
  m->m[r][1] = v.y;
  m->m[r][2] = v.z;
  m->m[r][3] = v.w;
}
// sqrt, tan and atan in double rounded to float.
float Sqrt(float v);
float Tan(float v);
float Atan(float v);

}  // namespace shadowvec

}  // namespace obgl
