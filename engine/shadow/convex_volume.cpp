/*
 * Builds six-sided volumes from boxes and frustums and finds the points that span the overlap of
 * two of them. A volume is held as eight corners and six inward-facing planes, and its masks say
 * which planes, edges and corners take part. The builders write corners and planes but leave the
 * masks alone; SetPlaneMask and SetClosed set those. An intersection first classifies each
 * volume's corners against the other's planes, then gathers contained corners, then clips edges,
 * and the later steps rely on the stored codes and distances. The corner numbering and plane order
 * are shared by the builders, the masks and the edge table, so they must change together.
 */
#include "engine/shadow/convex_volume.h"

#include <cmath>

namespace obgl {

namespace {

// The corners a missing plane removes, by plane.
constexpr std::array<uint32_t, 6> kCornersOnPlaneSide{0x0F, 0xF0, 0x33, 0xCC, 0x55, 0xAA};

// The plane nothing is inside: the marker of an empty volume.
constexpr Vector4 kExcludingPlane{0.0f, 0.0f, 0.0f, -1.0f};

// True when a corner is not finite, or all eight lie within kShadowDegenerateEpsilon of
// corner 0 in every axis.
bool VolumeCornersDegenerate(const Vector4 corners[8]) {
  // Has to come before the extent test, where an infinite corner would pass for a real extent.
  for (int i = 0; i < 8; ++i) {
    if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y) ||
        !std::isfinite(corners[i].z) || !std::isfinite(corners[i].w)) {
      return true;
    }
  }
  // One corner away from corner 0 in one axis is enough, so a flat box or a segment still counts
  // as having extent here.
  for (int i = 1; i < 8; ++i) {
    if (std::fabs(corners[i].x - corners[0].x) > kShadowDegenerateEpsilon ||
        std::fabs(corners[i].y - corners[0].y) > kShadowDegenerateEpsilon ||
        std::fabs(corners[i].z - corners[0].z) > kShadowDegenerateEpsilon) {
      return false;
    }
  }
  return true;
}

// normalise(v) with d = -n . through; false for a vector too short to give a direction.
bool VolumePlaneThrough(const Vector4& v, const Vector4& through, Vector4* out) {
  const float length = shadowvec::Sqrt(shadowvec::Dot3(v, v));
  // Stops a division by a length near zero, which would put infinities or huge values into the
  // plane.
  if (IsNearZero(length)) return false;
  const Vector4 n{v.x / length, v.y / length, v.z / length, 0.0f};
  MakePlane(n, through, out);
  return true;
}

}  // namespace

// ---- builders ----

void S_CONVEX_VOLUME::BuildFromBoxMatrix(const Matrix44& box) {
  GetBoxMatrixCorners(corners, box);
  if (VolumeCornersDegenerate(corners)) {
    // Emptiness is stored in the planes alone; the corners keep the values just written, so test
    // IsEmpty before using them.
    SetEmpty();
    return;
  }
  const Vector4 rows[3] = {shadowvec::Row(box, 0), shadowvec::Row(box, 1), shadowvec::Row(box, 2)};
  int flatAxes = 0;
  for (const Vector4& row : rows) {
    if (shadowvec::Sqrt(shadowvec::Dot3(row, row)) <= kShadowDegenerateEpsilon) ++flatAxes;
  }
  // A box flat in two axes is a segment: it bounds nothing a shadow could fall on.
  if (flatAxes > 1) {
    SetEmpty();
    return;
  }
  // Plane 2k passes through corner 0 and faces along the axis, and plane 2k + 1 passes through the
  // opposite corner 7 and faces back, so both look inward. This pairing is what
  // kCornersOnPlaneSide relies on.
  for (int k = 0; k < 3; ++k) {
    Vector4 axis = rows[k];
    if (shadowvec::Sqrt(shadowvec::Dot3(axis, axis)) <= kShadowDegenerateEpsilon) {
      // Flat along this axis: both of its faces lie in the plane of the other two rows.
      axis = shadowvec::Cross3(rows[(k + 1) % 3], rows[(k + 2) % 3]);
      // Keeps the normal on the side the short row points to. For rows (2,0,0), (0,0,0), (0,0,3)
      // the cross product is (0,6,0) and the dot is 0; either sign works then, as both faces
      // coincide.
      if (shadowvec::Dot3(axis, rows[k]) < 0.0f) axis = shadowvec::Scale4(axis, -1.0f);
    }
    const Vector4 negated{-axis.x, -axis.y, -axis.z, 0.0f};
    if (!VolumePlaneThrough(axis, corners[0], &planes[2 * k]) ||
        !VolumePlaneThrough(negated, corners[7], &planes[2 * k + 1])) {
      // Overwrites the planes already set for earlier axes too, so a half-built volume is never
      // left behind.
      SetEmpty();
      return;
    }
  }
}

void S_CONVEX_VOLUME::BuildFromMatrixProduct(const Matrix44& a, const Matrix44& b) {
  BuildFromBoxMatrix(MatrixProduct(a, b));
}

void S_CONVEX_VOLUME::BuildFromAabb(const Vector4& min, const Vector4& max) {
  GetAabbCorners(corners, min, max);
  // An inverted box (an empty one among them) has no inside either.
  if (VolumeCornersDegenerate(corners) || min.x > max.x || min.y > max.y || min.z > max.z) {
    SetEmpty();
    return;
  }
  // Inside means a dot product of 0 or more with each plane. With min.x 2 and max.x 5, a point at
  // x = 3 gives 1 and 2.
  planes[0] = {1.0f, 0.0f, 0.0f, -min.x};
  planes[1] = {-1.0f, 0.0f, 0.0f, max.x};
  planes[2] = {0.0f, 1.0f, 0.0f, -min.y};
  planes[3] = {0.0f, -1.0f, 0.0f, max.y};
  planes[4] = {0.0f, 0.0f, 1.0f, -min.z};
  planes[5] = {0.0f, 0.0f, -1.0f, max.z};
}

void S_CONVEX_VOLUME::BuildFromProjectedAabb(const Vector4& min, const Vector4& max,
                                             const Matrix44& pointMatrix,
                                             const Matrix44& planeMatrix) {
  BuildFromAabb(min, max);
  // Transforming the marker planes could change them, and IsEmpty would then no longer recognise
  // the volume.
  if (IsEmpty()) return;
  for (Vector4& corner : corners) {
    TransformVector4(&corner, pointMatrix, corner);
    // A corner with w near zero has no finite projection and stays undivided.
    if (!IsNearZero(corner.w)) corner = shadowvec::Scale4(corner, 1.0f / corner.w);
  }
  for (Vector4& plane : planes) {
    // Planes do not transform like points: for them to keep matching the corners, planeMatrix has
    // to be the inverse transpose of pointMatrix, up to scale.
    TransformVector4(&plane, planeMatrix, plane);
    const float lengthSq = shadowvec::Dot3(plane, plane);
    // Scales the offset along with the normal, so the plane stays in place and its dot products
    // become distances again.
    if (!IsNearZero(lengthSq)) plane = shadowvec::Scale4(plane, 1.0f / shadowvec::Sqrt(lengthSq));
  }
}

void S_CONVEX_VOLUME::BuildFromFrustum(const Vector4& e, const Vector4& f, const Vector4& u,
                                       const Vector4& r, float nearZ, float farZ, float tanX,
                                       float tanY) {
  for (int i = 0; i < 8; ++i) {
    // Bit 0 of the index picks far, bit 1 up and bit 2 right. Corner 5 is far, down and right:
    // with farZ 10 and tanX 0.5 it lies 5 along r.
    const float dist = (i & 1) ? farZ : nearZ;
    const float sy = (i & 2) ? 1.0f : -1.0f;
    const float sx = (i & 4) ? 1.0f : -1.0f;
    const float along = sy * dist * tanY;
    const float across = sx * dist * tanX;
    corners[i] = {e.x + f.x * dist + u.x * along + r.x * across,
                  e.y + f.y * dist + u.y * along + r.y * across,
                  e.z + f.z * dist + u.z * along + r.z * across, e.w};
  }
  if (VolumeCornersDegenerate(corners)) {
    SetEmpty();
    return;
  }
  // The four side planes meet at the eye. On the left edge a point is dist * (f - tanX * r), whose
  // dot with tanX * f + r is 0, provided that f, u and r are unit length and perpendicular.
  const Vector4 sides[4] = {shadowvec::Add4(shadowvec::Scale4(f, tanX), r),
                            shadowvec::Sub4(shadowvec::Scale4(f, tanX), r),
                            shadowvec::Add4(shadowvec::Scale4(f, tanY), u),
                            shadowvec::Sub4(shadowvec::Scale4(f, tanY), u)};
  for (int j = 0; j < 4; ++j) {
    if (!VolumePlaneThrough(sides[j], e, &planes[j])) {
      SetEmpty();
      return;
    }
  }
  // Any near corner would do in place of corner 0, since u and r add nothing along f; the same
  // goes for corner 7 and the far plane.
  planes[4] = {f.x, f.y, f.z, -shadowvec::Dot3(f, corners[0])};
  planes[5] = {-f.x, -f.y, -f.z, shadowvec::Dot3(f, corners[7])};
}

void S_CONVEX_VOLUME::BuildFromBasis(const S_BASIS& basis, float nearZ, float farZ, float tanX,
                                     float tanY) {
  BuildFromFrustum(basis.position, basis.forward, basis.up, basis.right, nearZ, farZ, tanX, tanY);
}

void S_CONVEX_VOLUME::BuildFromBasis(const S_BASIS& basis, const S_FRUSTUM_PARAM& frustum) {
  BuildFromBasis(basis, frustum.nearZ, frustum.farZ, frustum.tanX, frustum.tanY);
}

void S_CONVEX_VOLUME::SetPlaneMask(uint32_t mask) {
  planeMask = mask & kClosedPlaneMask;
  cornerMask = kClosedCornerMask;
  for (int j = 0; j < 6; ++j) {
    // A corner survives only if its three planes do. Dropping plane 0 removes corners 0 to 3 and
    // leaves corner mask 0xF0.
    if (!((planeMask >> j) & 1u)) cornerMask &= ~kCornersOnPlaneSide[j];
  }
  edgeMask = 0;
  for (size_t e = 0; e < kVolumeEdges.size(); ++e) {
    const S_VOLUME_EDGE& edge = kVolumeEdges[e];
    // Needs just the two planes the edge lies on, so an edge leading towards a removed plane stays
    // enabled although one of its corners is gone.
    if (((planeMask >> edge.planes[0]) & 1u) && ((planeMask >> edge.planes[1]) & 1u)) {
      edgeMask |= 1u << e;
    }
  }
}

void S_CONVEX_VOLUME::SetClosed() {
  planeMask = kClosedPlaneMask;
  edgeMask = kClosedEdgeMask;
  cornerMask = kClosedCornerMask;
}

void S_CONVEX_VOLUME::SetEmpty() {
  for (Vector4& plane : planes) plane = kExcludingPlane;
}

bool S_CONVEX_VOLUME::IsEmpty() const {
  for (const Vector4& plane : planes) {
    // Exact comparison is right here because SetEmpty copies the constant; one differing plane
    // makes the volume non-empty.
    if (plane.x != kExcludingPlane.x || plane.y != kExcludingPlane.y ||
        plane.z != kExcludingPlane.z || plane.w != kExcludingPlane.w) {
      return false;
    }
  }
  return true;
}

bool S_POINT_LIST::Append(const Vector4& p) {
  if (IsFull()) return false;
  points[count++] = p;
  return true;
}

// ---- intersections ----

bool S_CORNER_CODES::ClipEdge(int edge, const S_CORNER_CODES& other, int plane,
                              Vector4* out) const {
  const int a = kVolumeEdges[edge].corners[0];
  const int b = kVolumeEdges[edge].corners[1];
  const bool aReal = IsCornerEnabled(a);
  const bool bReal = IsCornerEnabled(b);
  // An edge with one enabled corner is a ray that starts there and runs through the disabled
  // corner, so its end does not limit the hit.
  if (aReal && !bReal) return ClipHalfEdge(a, b, other, plane, out);
  if (bReal && !aReal) return ClipHalfEdge(b, a, other, plane, out);
  if (!IsEdgeEnabled(edge)) return false;
  // Both ends on one side means no crossing. A plane that is switched off has its bit set for both
  // ends, so it is passed over here as well.
  if (HaveSameBit(a, b, plane)) return false;
  const float da = Distance(a, plane);
  const float db = Distance(b, plane);
  const float t = da / (da - db);
  // Distances 3 and -1 give t = 0.75. A start lying on the plane gives t = 0 and is left out,
  // while an end on it gives t = 1 and is kept. The negated form also rejects NaN.
  if (!(t > 0.0f && t <= 1.0f)) return false;
  const Vector4 p = shadowvec::Lerp4(volume->corners[a], volume->corners[b], t);
  // The clipping plane is skipped because rounding may put the point slightly outside the very
  // plane it was computed on.
  if (!other.IsInsideOtherPlanes(p, plane)) return false;
  *out = p;
  return true;
}

bool S_CORNER_CODES::ClipHalfEdge(int a, int b, const S_CORNER_CODES& other, int plane,
                                  Vector4* out) const {
  const float da = Distance(a, plane);
  const float db = Distance(b, plane);
  // Same side and farther away means the ray leaves the plane, as with 4 then 6. With 4 then 1 it
  // still arrives, at t = 4/3, beyond corner b.
  if (HaveSameBit(a, b, plane) && std::fabs(db) > std::fabs(da)) return false;
  const float diff = da - db;
  if (IsNearZero(diff)) return false;
  const float t = da / diff;
  if (t <= 0.0f) return false;
  const Vector4 p = shadowvec::Lerp4(volume->corners[a], volume->corners[b], t);
  if (!other.IsInsideOtherPlanes(p, plane)) return false;
  *out = p;
  return true;
}

bool S_CORNER_CODES::IsInsideOtherPlanes(const Vector4& p, int skipPlane) const {
  for (int j = 0; j < 6; ++j) {
    if (j == skipPlane || !IsPlaneEnabled(j)) continue;
    if (PlaneDot(volume->planes[j], p) < 0.0f) return false;
  }
  return true;
}

namespace {

void ClassifyVolumeCornersAgainst(S_CORNER_CODES* codes, const S_CONVEX_VOLUME& other) {
  for (int i = 0; i < 8; ++i) {
    uint32_t code = 0;
    for (int j = 0; j < 6; ++j) {
      const float d = PlaneDot(other.planes[j], codes->volume->corners[i]);
      codes->distances[i][j] = d;
      const bool enabled = (other.planeMask >> j) & 1u;
      // A set bit means inside or plane switched off, so an open side cannot exclude a corner. A
      // corner outside plane 1 alone has code 0x3D.
      if (!(d < 0.0f && enabled)) code |= 1u << j;
    }
    codes->codes[i] = code;
  }
}

// The intersection loop both forms share; `bFirst` puts B's corner before A's and B's edge
// before A's at every step.
void IntersectCoded(S_POINT_LIST* out, const S_CONVEX_VOLUME& a, const S_CONVEX_VOLUME& b,
                    bool bFirst) {
  // Clearing first means that an empty volume yields an empty list rather than the caller's old
  // points.
  out->Clear();
  if (a.IsEmpty() || b.IsEmpty()) return;
  S_CORNER_CODES codesA(a);
  S_CORNER_CODES codesB(b);
  ClassifyVolumeCorners(&codesA, &codesB);
  const S_CORNER_CODES& first = bFirst ? codesB : codesA;
  const S_CORNER_CODES& second = bFirst ? codesA : codesB;
  // When one volume lies wholly inside the other its corners already are the answer, and no edge
  // needs clipping.
  if (CollectContainedCorners(out, first, second)) return;
  for (size_t e = 0; e < kVolumeEdges.size(); ++e) {
    for (int j = 0; j < 6; ++j) {
      Vector4 p{};
      // A full list ends the search with the points found so far, and the caller gets no signal of
      // it.
      if (first.ClipEdge(static_cast<int>(e), second, j, &p) && !out->Append(p)) return;
      if (second.ClipEdge(static_cast<int>(e), first, j, &p) && !out->Append(p)) return;
    }
  }
}

}  // namespace

void ClassifyVolumeCorners(S_CORNER_CODES* a, S_CORNER_CODES* b) {
  ClassifyVolumeCornersAgainst(a, *b->volume);
  ClassifyVolumeCornersAgainst(b, *a->volume);
}

bool CollectContainedCorners(S_POINT_LIST* out, const S_CORNER_CODES& a, const S_CORNER_CODES& b) {
  int fromA = 0;
  int fromB = 0;
  for (int i = 0; i < 8; ++i) {
    // Only corners that fitted into the list are counted. Coinciding volumes contribute each
    // shared corner twice.
    if (a.IsContained(i) && out->Append(a.volume->corners[i])) ++fromA;
    if (b.IsContained(i) && out->Append(b.volume->corners[i])) ++fromB;
  }
  return fromA == 8 || fromB == 8;
}

void IntersectVolumes(S_POINT_LIST* out, const S_CONVEX_VOLUME& a, const S_CONVEX_VOLUME& b) {
  IntersectCoded(out, a, b, false);
}

void IntersectClosedVolumes(S_POINT_LIST* out, const S_CONVEX_VOLUME& a, const S_CONVEX_VOLUME& b) {
  // Works on copies, since SetClosed overwrites the masks and the caller's volumes must keep
  // theirs.
  S_CONVEX_VOLUME closedA = a;
  S_CONVEX_VOLUME closedB = b;
  closedA.SetClosed();
  closedB.SetClosed();
  IntersectCoded(out, closedA, closedB, true);
}

void ClipBoxCornersByPlane(S_POINT_LIST* out, const Vector4 corners[8], const Vector4& plane) {
  out->Clear();
  float d[8];
  uint32_t inside = 0;
  for (int i = 0; i < 8; ++i) {
    d[i] = PlaneDot(plane, corners[i]);
    if (d[i] >= 0.0f) inside |= 1u << i;
  }
  if (inside == 0) return;
  for (int i = 0; i < 8; ++i) {
    if ((inside >> i) & 1u) out->Append(corners[i]);
  }
  // With all corners inside, no edge crosses the plane.
  if (inside == kClosedCornerMask) return;
  for (const S_VOLUME_EDGE& edge : kVolumeEdges) {
    const int a = edge.corners[0];
    const int b = edge.corners[1];
    if (((inside >> a) & 1u) == ((inside >> b) & 1u)) continue;
    // The ends lie on different sides, so the divisor cannot be 0. If corner b lies on the plane
    // and a is outside, t is 1 and b is appended a second time, so the list may hold duplicates.
    const float t = d[a] / (d[a] - d[b]);
    if (t > 0.0f && t <= 1.0f) out->Append(shadowvec::Lerp4(corners[a], corners[b], t));
  }
}

}  // namespace obgl
