// Convex volumes of the shadow fits (a box, a view frustum, a box seen through a projection)
// with eight corners and six inward planes, possibly open on some sides, and the clipping
// that intersects two of them into a cloud of at most 48 points whose convex hull is the
// intersection. Conventions are those of shadow_geometry.h.
#pragma once

#include <array>
#include <cstdint>

#include "engine/shadow/shadow_geometry.h"

namespace obgl {

inline constexpr uint32_t kClosedPlaneMask = 63;
inline constexpr uint32_t kClosedEdgeMask = 4095;
inline constexpr uint32_t kClosedCornerMask = 255;
// The receiver volume of the light-space perspective fit is open towards the light (plane 3,
// y-max, removed).
inline constexpr uint32_t kOpenTowardsLightPlaneMask = 55;

// Edge e joins corners[0] and corners[1] and lies on planes[0] and planes[1]; every loop over
// edges walks this table in order.
struct S_VOLUME_EDGE {
  uint8_t corners[2];
  uint8_t planes[2];
};
inline constexpr std::array<S_VOLUME_EDGE, 12> kVolumeEdges{{
    {{0, 1}, {0, 2}},
    {{2, 3}, {0, 3}},
    {{0, 2}, {0, 4}},
    {{1, 3}, {0, 5}},
    {{4, 5}, {1, 2}},
    {{6, 7}, {1, 3}},
    {{4, 6}, {1, 4}},
    {{5, 7}, {1, 5}},
    {{0, 4}, {2, 4}},
    {{1, 5}, {2, 5}},
    {{2, 6}, {3, 4}},
    {{3, 7}, {3, 5}},
}};

// Corner i: bit 2 selects the maximum side of x, bit 1 of y, bit 0 of z (for a frustum, even
// corners lie on the near plane). Plane 2k bounds the minimum side of axis k, 2k + 1 the
// maximum side; all point inwards. The builders write corners and planes only: the masks
// start closed and SetPlaneMask opens the volume.
//
// A builder given a degenerate shape (all corners within kShadowDegenerateEpsilon of one
// another, a box matrix with two vanishing rows, an inverted box, a frustum side without a
// direction, or a corner that is not finite) makes the volume empty instead of dividing by zero:
// every plane is (0, 0, 0, -1), which nothing is inside, and every intersection with it is empty.
struct S_CONVEX_VOLUME {
  Vector4 corners[8]{};
  Vector4 planes[6]{};
  uint32_t planeMask = kClosedPlaneMask;
  uint32_t edgeMask = kClosedEdgeMask;
  uint32_t cornerMask = kClosedCornerMask;

  // Planes through the box's faces. A box flat along one axis keeps both faces of that axis
  // in the plane of the other two rows.
  void BuildFromBoxMatrix(const Matrix44& box);
  // From the box matrix a x b.
  void BuildFromMatrixProduct(const Matrix44& a, const Matrix44& b);
  void BuildFromAabb(const Vector4& min, const Vector4& max);
  // The box (min, max) mapped by pointMatrix (corners divided by w unless w is near zero),
  // its planes by planeMatrix, the inverse transpose of pointMatrix given by the caller.
  void BuildFromProjectedAabb(const Vector4& min, const Vector4& max, const Matrix44& pointMatrix,
                              const Matrix44& planeMatrix);
  // The frustum from eye e along forward f with up u and right r.
  void BuildFromFrustum(const Vector4& e, const Vector4& f, const Vector4& u, const Vector4& r,
                        float nearZ, float farZ, float tanX, float tanY);
  void BuildFromBasis(const S_BASIS& basis, float nearZ, float farZ, float tanX, float tanY);
  void BuildFromBasis(const S_BASIS& basis, const S_FRUSTUM_PARAM& frustum);
  // Stores the plane mask and derives the corner and edge masks: a missing plane removes the
  // corners on its side and the edges on it.
  void SetPlaneMask(uint32_t mask);
  void SetClosed();
  void SetEmpty();
  bool IsEmpty() const;
};

// Up to 48 points; filling operations reset the count first.
struct S_POINT_LIST {
  static constexpr uint32_t kCapacity = 48;
  Vector4 points[kCapacity]{};
  uint32_t count = 0;

  void Clear() { count = 0; }
  bool IsFull() const { return count >= kCapacity; }
  // False (nothing written) when the list is full.
  bool Append(const Vector4& p);
};

// The working record of one volume in an intersection: per corner, its inside code (bit j set
// when the corner satisfies plane j of the other volume) and its distances to the other's
// planes.
struct S_CORNER_CODES {
  uint32_t codes[8]{};
  float distances[8][6]{};
  const S_CONVEX_VOLUME* volume = nullptr;

  explicit S_CORNER_CODES(const S_CONVEX_VOLUME& boundVolume) : volume(&boundVolume) {}

  float Distance(int corner, int plane) const { return distances[corner][plane]; }
  bool IsCornerEnabled(int corner) const { return (volume->cornerMask >> corner) & 1u; }
  bool IsEdgeEnabled(int edge) const { return (volume->edgeMask >> edge) & 1u; }
  bool IsPlaneEnabled(int plane) const { return (volume->planeMask >> plane) & 1u; }
  bool HaveSameBit(int a, int b, int plane) const {
    return ((codes[a] ^ codes[b]) >> plane & 1u) == 0;
  }
  // Enabled and inside all six planes of the other volume.
  bool IsContained(int corner) const {
    return IsCornerEnabled(corner) && codes[corner] == kClosedPlaneMask;
  }

  // Where edge `edge` of this volume crosses plane `plane` of the other (whose codes are
  // `other`), as a segment, or as a ray when one end is not a real corner.
  bool ClipEdge(int edge, const S_CORNER_CODES& other, int plane, Vector4* out) const;
  // Where the ray from real corner a through far corner b crosses plane `plane` of the other.
  bool ClipHalfEdge(int a, int b, const S_CORNER_CODES& other, int plane, Vector4* out) const;
  // Inside every enabled plane of the bound volume but `skipPlane`.
  bool IsInsideOtherPlanes(const Vector4& p, int skipPlane) const;
};

// Fills both records' codes and distances against the other volume's planes; a disabled
// plane counts as satisfied.
void ClassifyVolumeCorners(S_CORNER_CODES* a, S_CORNER_CODES* b);
// Appends the real corners of each volume that lie inside the other (A's corner i, then B's);
// true when all eight of A or all eight of B were, so the intersection is complete.
bool CollectContainedCorners(S_POINT_LIST* out, const S_CORNER_CODES& a, const S_CORNER_CODES& b);
// The intersection of a and b honouring their masks.
void IntersectVolumes(S_POINT_LIST* out, const S_CONVEX_VOLUME& a, const S_CONVEX_VOLUME& b);
// The intersection of a and b treated as closed whatever their masks.
void IntersectClosedVolumes(S_POINT_LIST* out, const S_CONVEX_VOLUME& a, const S_CONVEX_VOLUME& b);
// The part of the box (corners in volume order) on the inner side of the plane: at most 20
// points.
void ClipBoxCornersByPlane(S_POINT_LIST* out, const Vector4 corners[8], const Vector4& plane);

}  // namespace obgl
