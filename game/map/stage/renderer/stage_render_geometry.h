// The vector, plane and matrix operations the stage's picking, cameras and effects share,
// and the point queries against the main terrain. Vectors are (x, y, z) with y up and an
// optional w; matrices are row-vector 4 x 4 (translation in row 3), as the D3DX subset uses.
#pragma once

#include <cstdint>

#include "game/map/stage/renderer/stage_render.h"
#include "game/world/map/ground/terrain_heights.h"

namespace obgl {
class CCamera;
class CDX9IndexStream;
}  // namespace obgl

// The comparison tolerance of these operations.
inline constexpr float kStageEpsilon = 1.1920929e-5f;

// Within this distance of its target the stage camera counts as near (IsCameraNear).
inline constexpr float kStageCameraNearDistance = 500.0f;

// ---- planes and rays
// normalise((p2 - p0) x (p1 - p0)), d = 0: the opposite winding of PlaneFromPoints.
StagePlane TriangleNormal(const Vector4& p0, const Vector4& p1, const Vector4& p2);
// (normal, -(normal . point)); the normal is kept as given.
StagePlane PlaneFromPointNormal(const Vector4& point, const Vector4& normal);
// The line from origin through `through`: false, outputs untouched, when it runs parallel
// to the plane; else the point (w of the origin) and its parameter t.
bool IntersectRayPlane(const StagePlane& plane, const Vector4& origin, const Vector4& through,
                       Vector4* point, float* t);
// Whether the point lies inside the triangle seen along its normal, its edges included (with
// a band of a thousandth of the triangle beyond them, for rounding).
bool PointInTriangle(const Vector4& point, const Vector4& a, const Vector4& b, const Vector4& c);
// The segment start..start + direction against the triangle: false for a triangle facing
// away, a hit behind the start or outside; else the hit point and its distance.
bool SegmentTriangleDistance(const Vector4& start, const Vector4& direction, const Vector4& a,
                             const Vector4& b, const Vector4& c, Vector4* hit, float* distance);

// ---- matrices
Matrix44* MatrixInverse(Matrix44* out, const Matrix44& in);
Matrix44* MatrixRotationAxis(Matrix44* out, const Vector4& axis, float angle);
// The inverse of rotation-with-scale rows plus a translation row.
Matrix44* InverseScaledRigid(Matrix44* out, const Matrix44& in);
// Screen mapping: m00 = w / 2, m11 = -h / 2, m22 = far - near, m30 = w / 2, m31 = h / 2,
// m32 = near, m33 = 1.
Matrix44* ScreenQuadMatrix(Matrix44* out, float width, float height, float nearZ, float farZ);
// Rows 0..2 an orthonormal basis whose third row is the direction; row 3 is kept.
Matrix44* BasisFromDirection(Matrix44* out, const Vector4& direction, const Vector4& up);
const Vector4& GlobalUp();
const Vector4& GlobalOrigin();

// ---- spherical coordinates (doubles; pitch up from the x-z plane, yaw from +z toward +x)
struct SphericalDirection {
  double length = 0.0;
  double pitch = 0.0;
  double yaw = 0.0;
};
SphericalDirection DirectionToSpherical(const Vector4& v);
// (l cos(pitch) sin(yaw), l sin(pitch), l cos(pitch) cos(yaw), 0), sines from SinCos.
Vector4 SphericalToDirection(float length, float pitch, float yaw);

// ---- random numbers: state = state x 69069 + 1, value (state >> 16) / 65535
float NextRandomUnit(std::uint32_t* state);
inline constexpr float kRandomScale = 1.0f / 65535.0f;

// ---- colours, lights, streams
constexpr std::uint32_t PackArgb(std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                 std::uint32_t a) {
  return (a << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// The stage's light set: two entries of a direction and a colour, then a position.
struct StageLightEntry {
  Vector4 direction{};
  Vector4 colour{};
};
struct StageLightSet {
  StageLightEntry entries[2]{};
  Vector4 position{};
};
static_assert(sizeof(StageLightSet) == 80);
Vector4 GetLightPosition(const StageLightSet& lights);
void SetLightPosition(StageLightSet* lights, const Vector4& position);  // w = 1
Vector4 GetLightColour(const StageLightSet& lights, std::uint32_t entry);
void SetLightColour(StageLightSet* lights, std::uint32_t entry, const Vector4& colour);
// The entry's direction negated, w = 0; the setter stores the negated normalised vector.
Vector4 GetLightDirection(const StageLightSet& lights, std::uint32_t entry);
void SetLightDirection(StageLightSet* lights, std::uint32_t entry, const Vector4& direction);

// The whole buffer of an index stream in the managed pool, locked for the mode (0 read-only);
// null in *out for a stream without a device buffer or in another pool.
void LockIndexStream(obgl::CDX9IndexStream* stream, void** out, std::uint32_t mode);

// ---- points on the main terrain
bool IsUnderWater(const CTerrainHeightField& terrain, float x, float z);
bool IsUnderWater(const CTerrainHeightField& terrain, const Vector4& point);
// Bit 0x4000 of the flags of the cell under the point.
bool CellFlag4000(const CTerrainHeightField& terrain, const Vector4& point);
// Whether the camera's eye lies within 500 of its target.
bool IsCameraNear(const obgl::CCamera& camera);
