/*
 * Works out planes, ray hits, transforms, directions and terrain queries as free functions that
 * keep no state between calls; the random generator's state belongs to its caller. A pick runs
 * through SegmentTriangleDistance, which meets the triangle's plane and then lets PointInTriangle
 * decide whether the hit lies within the edges. The helpers in the unnamed namespace work on three
 * components, so a vector's w enters only where a function uses it explicitly. Functions that
 * report failure through a bool write their outputs only on success, while LockIndexStream clears
 * its output first.
 */
#include "game/map/stage/renderer/stage_render_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/streams.h"
#include "engine/math/fast_trig.h"
#include "engine/scene/camera.h"

namespace {

struct StageVec3 {
  float x, y, z;
};

StageVec3 StageSub(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
StageVec3 StageCross(const StageVec3& a, const StageVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float StageDot(const StageVec3& a, const StageVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Leaves out the plane's d, so it measures directions; callers that need a point's side of the
// plane add d themselves.
float StageDot(const StagePlane& p, const Vector4& v) { return p.a * v.x + p.b * v.y + p.c * v.z; }
float StageLength(const StageVec3& v) { return std::sqrt(StageDot(v, v)); }
// v / |v|; a zero vector stays zero.
StageVec3 StageNormalised(const StageVec3& v) {
  // Exact zero is the only length held back from the division, so TriangleNormal gives a zero
  // normal for three points on one line.
  const float length = StageLength(v);
  if (length == 0.0f) return v;
  return {v.x / length, v.y / length, v.z / length};
}
// Chooses d so that the plane equation gives 0 at the point. The normal's length scales the
// result: with normal (0, 2, 0) through y = 3, d is -6, and a point at y = 5 yields 4, twice its
// distance.
StagePlane StagePlaneOfNormal(const StageVec3& n, const Vector4& point) {
  return {n.x, n.y, n.z, -(n.x * point.x + n.y * point.y + n.z * point.z)};
}

constexpr float kStageSphericalPi = 3.1415927f;
// The share of a triangle's barycentric range beyond its edges that PointInTriangle accepts.
constexpr float kPointInTriangleTolerance = 1e-3f;

}  // namespace

StagePlane TriangleNormal(const Vector4& p0, const Vector4& p1, const Vector4& p2) {
  const StageVec3 n = StageNormalised(StageCross(StageSub(p2, p0), StageSub(p1, p0)));
  return {n.x, n.y, n.z, 0.0f};
}

StagePlane PlaneFromPointNormal(const Vector4& point, const Vector4& normal) {
  return StagePlaneOfNormal({normal.x, normal.y, normal.z}, point);
}

bool IntersectRayPlane(const StagePlane& plane, const Vector4& origin, const Vector4& through,
                       Vector4* point, float* t) {
  const Vector4 direction{through.x - origin.x, through.y - origin.y, through.z - origin.z, 0.0f};
  const float along = StageDot(plane, direction);
  if (std::fabs(along) < kStageEpsilon) return false;
  // Solves plane(origin + t * direction) = 0. For the plane y = 0, an origin at y = 10 and a
  // through point at y = 5, along is -5 and t is 2. The line has no ends here: t below 0 or above
  // 1 is returned too, and callers needing a limit must test it. The origin's w must be 1 for d to
  // count in full.
  const float at = -(StageDot(plane, origin) + plane.d * origin.w) / along;
  *point = {origin.x + at * direction.x, origin.y + at * direction.y, origin.z + at * direction.z,
            origin.w};
  *t = at;
  return true;
}

// Height off the triangle's plane doesn't affect the measures, so the caller must bring the point
// onto the plane first.
bool PointInTriangle(const Vector4& point, const Vector4& a, const Vector4& b, const Vector4& c) {
  // The sub-triangles the point forms with the three edges, measured along the triangle's
  // normal n: inside, all three wind as the triangle does and their measures sum to |n|^2.
  // A point within a small share of the triangle beyond an edge counts as on it, so that a
  // hit computed on a cell's edge is not lost between two triangles to rounding.
  const StageVec3 n = StageCross(StageSub(b, a), StageSub(c, a));
  const float squared = StageDot(n, n);
  // A triangle without area makes all three measures 0, which would otherwise accept every point.
  if (squared == 0.0f) return false;
  // The measures grow with the squared normal, so the tolerance does too. With a = (0, 0, 0), b =
  // (2, 0, 0) and c = (0, 0, 2), squared is 16 and least is -0.016: a point 0.001 beyond edge ab
  // measures -0.008 and passes, one 0.003 beyond measures -0.024 and fails.
  const float least = -kPointInTriangleTolerance * squared;
  return StageDot(n, StageCross(StageSub(b, a), StageSub(point, a))) >= least &&
         StageDot(n, StageCross(StageSub(c, b), StageSub(point, b))) >= least &&
         StageDot(n, StageCross(StageSub(a, c), StageSub(point, c))) >= least;
}

bool SegmentTriangleDistance(const Vector4& start, const Vector4& direction, const Vector4& a,
                             const Vector4& b, const Vector4& c, Vector4* hit, float* distance) {
  const StagePlane plane = PlaneFromPoints(a, b, c);
  const float along = StageDot(plane, direction);
  // A positive value means the ray travels along the normal and would meet the back; a value near
  // zero would make the division below unstable.
  if (along > 0.0f || std::fabs(along) < kStageEpsilon) return false;
  // The plane is met from the corner a, not through its constant -(normal . a): at world
  // coordinates that constant's rounding, divided by a grazing ray's small `along`, moves the
  // hit by up to a hundredth of a unit, enough for a point on an edge two cells share to fall
  // inside one and outside the other. The offset from a keeps the error to t's last bits.
  const Vector4 offset{a.x - start.x, a.y - start.y, a.z - start.z, 0.0f};
  const float t = StageDot(plane, offset) / along;
  const Vector4 point{start.x + t * direction.x, start.y + t * direction.y,
                      start.z + t * direction.z, start.w};
  if (t < 0.0f || !PointInTriangle(point, a, b, c)) return false;
  *hit = point;
  *distance = StageLength(StageSub(point, start));
  return true;
}

Matrix44* MatrixInverse(Matrix44* out, const Matrix44& in) {
  gfx9::D3DXMatrixInverse(out, nullptr, &in);
  return out;
}

Matrix44* MatrixRotationAxis(Matrix44* out, const Vector4& axis, float angle) {
  const gfx9::D3DXVECTOR3 v{axis.x, axis.y, axis.z};
  gfx9::D3DXMatrixRotationAxis(out, &v, angle);
  return out;
}

// Transposes the three rows and divides each by its squared length, which undoes rotation and
// scale together. Rows must be perpendicular to each other and not zero. Row 0 = (2, 0, 0) with
// translation x = 6 gives 0.5 and -3, so 1 goes to 8 and back to 1. Building into a local lets out
// and in be the same matrix.
Matrix44* InverseScaledRigid(Matrix44* out, const Matrix44& in) {
  Matrix44 result{};
  for (int row = 0; row < 3; ++row) {
    const float x = in.m[row][0];
    const float y = in.m[row][1];
    const float z = in.m[row][2];
    const float squared = x * x + y * y + z * z;
    result.m[0][row] = x / squared;
    result.m[1][row] = y / squared;
    result.m[2][row] = z / squared;
    result.m[3][row] = -(in.m[3][0] * x + in.m[3][1] * y + in.m[3][2] * z) / squared;
  }
  result.m[3][3] = 1.0f;
  *out = result;
  return out;
}

// Takes x and y from -1..1 to pixels with y turned downward: at 800 x 600, (-1, 1) lands on (0, 0)
// and (1, -1) on (800, 600). Depth 0..1 becomes nearZ..farZ.
Matrix44* ScreenQuadMatrix(Matrix44* out, float width, float height, float nearZ, float farZ) {
  gfx9::D3DXMatrixIdentity(out);
  out->m[0][0] = width / 2.0f;
  out->m[1][1] = -height / 2.0f;
  out->m[2][2] = farZ - nearZ;
  out->m[3][0] = width / 2.0f;
  out->m[3][1] = height / 2.0f;
  out->m[3][2] = nearZ;
  out->m[3][3] = 1.0f;
  return out;
}

Matrix44* BasisFromDirection(Matrix44* out, const Vector4& direction, const Vector4& up) {
  const StageVec3 third = StageNormalised({direction.x, direction.y, direction.z});
  // The substitute for a vertical direction keeps the first axis steady: with up.y positive,
  // looking straight up or straight down both give (1, 0, 0).
  StageVec3 u{up.x, up.y, up.z};
  // Looking straight up or down, the up vector would lie along the direction.
  if (std::fabs(third.x) < kStageEpsilon && std::fabs(third.z) < kStageEpsilon)
    u = up.y > 0.0f ? StageVec3{0.0f, 0.0f, -third.y} : StageVec3{0.0f, 0.0f, third.y};
  const StageVec3 first = StageNormalised(StageCross(u, third));
  // Needs no normalising, being the product of two perpendicular unit vectors.
  const StageVec3 second = StageCross(third, first);
  const StageVec3 rows[3] = {first, second, third};
  for (int row = 0; row < 3; ++row) {
    out->m[row][0] = rows[row].x;
    out->m[row][1] = rows[row].y;
    out->m[row][2] = rows[row].z;
    out->m[row][3] = 0.0f;
  }
  return out;
}

const Vector4& GlobalUp() {
  static const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
  return up;
}

const Vector4& GlobalOrigin() {
  static const Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
  return origin;
}

SphericalDirection DirectionToSpherical(const Vector4& v) {
  SphericalDirection s;
  s.length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
  if (std::fabs(s.length) < kStageEpsilon) return {s.length, 0.0, 0.0};
  s.pitch = std::asin(double(v.y) / s.length);
  const double cosPitch = std::cos(s.pitch);
  // Straight up or down, yaw has no meaning and the division by cosPitch would blow up, so yaw
  // stays 0.
  if (std::fabs(cosPitch) < kStageEpsilon) return {s.length, s.pitch, 0.0};
  // The clamp keeps rounding from pushing the sine outside asin's domain.
  s.yaw = std::asin(std::clamp(double(v.x) / s.length / cosPitch, -1.0, 1.0));
  // asin covers only the half facing +z, so directions with negative z are mirrored. For (1, 0,
  // -1), asin gives about 0.785 and the yaw becomes about 2.356. Yaw thus runs from about -pi/2 to
  // 3pi/2.
  if (double(v.z) / s.length < 0.0) s.yaw = double(kStageSphericalPi) - s.yaw;
  return s;
}

Vector4 SphericalToDirection(float length, float pitch, float yaw) {
  float sinPitch = 0.0f;
  float cosPitch = 0.0f;
  float sinYaw = 0.0f;
  float cosYaw = 0.0f;
  SinCos(pitch, &sinPitch, &cosPitch);
  SinCos(yaw, &sinYaw, &cosYaw);
  return {length * cosPitch * sinYaw, length * sinPitch, length * cosPitch * cosYaw, 0.0f};
}

float NextRandomUnit(std::uint32_t* state) {
  *state = *state * 69069u + 1u;
  // Takes the high half because the low bits of such a generator repeat quickly. Both 0 and 1 can
  // come out, so a caller scaling to an index must allow for 1. State 1 becomes 69070, whose high
  // half is 1, giving 1/65535.
  return float(*state >> 16) * kRandomScale;
}

Vector4 GetLightPosition(const StageLightSet& lights) { return lights.position; }

void SetLightPosition(StageLightSet* lights, const Vector4& position) {
  lights->position = {position.x, position.y, position.z, 1.0f};
}

Vector4 GetLightColour(const StageLightSet& lights, std::uint32_t entry) {
  return lights.entries[entry].colour;
}

void SetLightColour(StageLightSet* lights, std::uint32_t entry, const Vector4& colour) {
  lights->entries[entry].colour = colour;
}

Vector4 GetLightDirection(const StageLightSet& lights, std::uint32_t entry) {
  const Vector4& d = lights.entries[entry].direction;
  return {-d.x, -d.y, -d.z, 0.0f};
}

// Setting (0, -2, 0) stores (0, 1, 0), and GetLightDirection returns (0, -1, 0): the length is
// lost, the sense kept. The stored w survives. The entry must be 0 or 1.
void SetLightDirection(StageLightSet* lights, std::uint32_t entry, const Vector4& direction) {
  const StageVec3 n = StageNormalised({direction.x, direction.y, direction.z});
  Vector4& d = lights->entries[entry].direction;
  d = {-n.x, -n.y, -n.z, d.w};
}

void LockIndexStream(obgl::CDX9IndexStream* stream, void** out, std::uint32_t mode) {
  *out = nullptr;
  if (stream == nullptr || stream->Buffer() == nullptr) return;
  gfx9::D3DINDEXBUFFER_DESC desc{};
  if (gfx9::FAILED(stream->Buffer()->GetDesc(&desc)) || desc.Pool != gfx9::D3DPOOL::D3DPOOL_MANAGED)
    return;
  *out = stream->Lock(mode);
}

bool IsUnderWater(const CTerrainHeightField& terrain, float x, float z) {
  // Equal heights count as dry.
  return terrain.GetWaterHeight(x, z) > terrain.GetHeightAt(x, z);
}

bool IsUnderWater(const CTerrainHeightField& terrain, const Vector4& point) {
  return IsUnderWater(terrain, point.x, point.z);
}

bool CellFlag4000(const CTerrainHeightField& terrain, const Vector4& point) {
  const float row = std::trunc((point.x - terrain.GetOriginX()) / terrain.GetCellSizeX());
  const float column = std::trunc((point.z - terrain.GetOriginZ()) / terrain.GetCellSizeZ());
  // Points off the grid (or not a number) have no cell.
  if (!(row >= 0.0f && column >= 0.0f && row < 4294967296.0f && column < 4294967296.0f))
    return false;
  // The range test must come before these casts, since converting a float outside the unsigned
  // range is undefined. Its negated form also catches NaN, for which every comparison is false.
  // Rows follow x and columns follow z.
  const TerrainCell* cell = terrain.GetCell(std::uint32_t(row), std::uint32_t(column));
  return cell != nullptr && (cell->flags & 0x4000) != 0;
}

bool IsCameraNear(const obgl::CCamera& camera) {
  const float dx = camera.eye.x - camera.target.x;
  const float dy = camera.eye.y - camera.target.y;
  const float dz = camera.eye.z - camera.target.z;
  const float dw = camera.eye.w - camera.target.w;
  // Compares squares to avoid a root; exactly 500 still counts as near. The w difference adds
  // nothing while both points carry the same w.
  return dx * dx + dy * dy + dz * dz + dw * dw <=
         kStageCameraNearDistance * kStageCameraNearDistance;
}
