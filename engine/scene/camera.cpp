// The camera's matrices, movement, motion sampling and attachment interface, and the box
// visibility tests.
#include "engine/scene/camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/math/projection.h"
#include "engine/model/motion_data.h"
#include "engine/model/motion_data2.h"
#include "platform/gfx9/d3dx_math.h"

namespace obgl {

namespace {

// Read whenever a camera rebuilds its projection; a change reaches a camera at its next rebuild,
// not at once.
uint32_t g_projectionConvention = kDepthZeroToOne;
Vector4 g_defaultUp{0.0f, 1.0f, 0.0f, 0.0f};

gfx9::D3DXVECTOR3 Xyz(const Vector4& v) { return {v.x, v.y, v.z}; }

// Treats p as a row vector with w = 1, whatever p.w holds, and keeps the resulting w for clipping
// and the perspective division.
Vector4 TransformPoint(const Vector4& p, const Matrix44& m) {
  const float in[4] = {p.x, p.y, p.z, 1.0f};
  float out[4] = {};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 4; ++k) out[c] += in[k] * m.m[k][c];
  }
  return {out[0], out[1], out[2], out[3]};
}

// v x the rotation by pitch about `right` and then by yaw about `up`.
Vector4 TurnByPitchAndYaw(const Vector4& v, const gfx9::D3DXVECTOR3& right,
                          const gfx9::D3DXVECTOR3& up, float pitch, float yaw) {
  Matrix44 aboutRight{}, aboutUp{};
  gfx9::D3DXMatrixRotationAxis(&aboutRight, &right, pitch);
  gfx9::D3DXMatrixRotationAxis(&aboutUp, &up, yaw);
  // With row vectors the left factor acts first, so pitch comes before yaw.
  const Matrix44 turn = MatrixProduct(aboutRight, aboutUp);
  const Vector4 direction{v.x, v.y, v.z, 0.0f};
  float out[3] = {};
  for (int c = 0; c < 3; ++c) {
    out[c] = direction.x * turn.m[0][c] + direction.y * turn.m[1][c] + direction.z * turn.m[2][c];
  }
  return {out[0], out[1], out[2], 0.0f};
}

// The eight corners through m; the index of the visible corner with the greatest z, or -1
// when all lie beyond one plane.
int ProjectBox(Vector4 corners[8], const Matrix44& m, const Vector4& lo, const Vector4& hi) {
  // One bit per clip plane. A bit survives the AND only when all eight corners lie beyond that
  // plane, so a box outside the view but not wholly beyond a single plane still counts as visible.
  uint32_t all = 0x3F;
  int deepest = 0;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the index choose the high x, y and z, so corner 5 is (hi.x, lo.y, hi.z).
    // The edge list in CreateBoxLineGeometry relies on this numbering.
    const Vector4 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f};
    corners[i] = TransformPoint(p, m);
    all &= ComputeClipOutcode(corners[i], corners[i].w);
    if (corners[i].z > corners[deepest].z) deepest = i;
  }
  return all != 0 ? -1 : deepest;
}

}  // namespace

uint32_t GetProjectionConvention() { return g_projectionConvention; }
void SetProjectionConvention(uint32_t convention) { g_projectionConvention = convention; }
const Vector4* GetDefaultUp() { return &g_defaultUp; }
void SetDefaultUp(const Vector4& up) { g_defaultUp = up; }

// Both flags start set, so the first UpdateMatrices replaces whatever matrices came with the
// description.
CCamera::CCamera(const S_CAMERA& desc) : S_CAMERA(desc), viewDirty_(true), projectionDirty_(true) {}

// Unlike SetParameters, this also resets the zoom and rebuilds the matrices at once; the
// orthographic flag stays as it is.
CCamera& CCamera::Setup(const Vector4& e, const Vector4& t, const Vector4& u, float r, float fov,
                        float zn, float zf, float a, float extra) {
  SetParameters(e, t, u, r, fov, zn, zf, a);
  orthoZoom = 1.0f;
  extraValue = extra;
  UpdateMatrices(true, true);
  return *this;
}

void CCamera::SetParameters(const Vector4& e, const Vector4& t, const Vector4& u, float r,
                            float fov, float zn, float zf, float a) {
  SetLookAt(e, t, u, r);
  fovY = fov;
  nearZ = zn;
  farZ = zf;
  aspect = a;
  projectionDirty_ = true;
}

void CCamera::SetLookAt(const Vector4& e, const Vector4& t, const Vector4& u, float r) {
  eye = e;
  target = t;
  up = u;
  roll = r;
  // The setters only mark what is out of date; the stored matrices stay old until UpdateMatrices
  // runs, so several changes cost one rebuild.
  viewDirty_ = true;
}

void CCamera::SetEye(const Vector4& v) {
  eye = v;
  viewDirty_ = true;
}
void CCamera::SetTarget(const Vector4& v) {
  target = v;
  viewDirty_ = true;
}
void CCamera::SetUp(const Vector4& v) {
  up = v;
  viewDirty_ = true;
}
void CCamera::SetRoll(float r) {
  roll = r;
  viewDirty_ = true;
}
void CCamera::SetFovY(float fov) {
  fovY = fov;
  projectionDirty_ = true;
}
void CCamera::SetAspect(float a) {
  aspect = a;
  projectionDirty_ = true;
}
void CCamera::SetNearFar(float zn, float zf) {
  nearZ = zn;
  farZ = zf;
  projectionDirty_ = true;
}
void CCamera::SetOrthoZoom(float zoom) {
  orthoZoom = zoom;
  projectionDirty_ = true;
}
void CCamera::SetOrthographic(bool on) {
  SetOrthographicFlag(on);
  projectionDirty_ = true;
}

void CCamera::UpdateViewMatrix() {
  const gfx9::D3DXVECTOR3 e = Xyz(eye), t = Xyz(target), u = Xyz(up);
  gfx9::D3DXMatrixLookAtRH(&lookAtMatrix, &e, &t, &u);
  // Roll turns the view about its own z axis after the look-at step. The unrolled lookAtMatrix is
  // kept because the orbit and turn methods take their axes from it.
  if (roll != 0.0f) {
    MatrixThenRotationZ(&viewMatrix, lookAtMatrix, -roll);
  } else {
    viewMatrix = lookAtMatrix;
  }
}

void CCamera::UpdateProjection() {
  // Reversed depth is made by swapping the two planes, so nearZ and farZ keep their plain meaning
  // for callers.
  const float zn = IsDepthReversed() ? farZ : nearZ;
  const float zf = IsDepthReversed() ? nearZ : farZ;
  if (IsOrthographic()) {
    const float dx = target.x - eye.x, dy = target.y - eye.y, dz = target.z - eye.z;
    // The height of the perspective view at the target's distance, so both projections frame the
    // target alike at zoom 1. At distance 10 with a 90 degree field of view it is 2 * 10 * tan(45)
    // = 20, and an aspect of 1.5 makes the width 30.
    const float h = 2.0f * std::sqrt(dx * dx + dy * dy + dz * dz) * std::tan(fovY * 0.5f);
    BuildOrthoRH(&projectionMatrix, aspect * h, h, zn, zf, g_projectionConvention, orthoZoom);
  } else {
    BuildPerspectiveRH(&projectionMatrix, fovY, aspect, zn, zf, g_projectionConvention, 1.0f);
  }
}

void CCamera::UpdateMatrices(bool forceView, bool forceProjection) {
  bool changed = false;
  if (viewDirty_ || forceView) {
    viewDirty_ = false;
    UpdateViewMatrix();
    changed = true;
  }
  if (projectionDirty_ || forceProjection) {
    projectionDirty_ = false;
    UpdateProjection();
    changed = true;
  }
  // View comes before projection because points are row vectors. The product is skipped when
  // neither factor was rebuilt.
  if (changed) viewProjectionMatrix = MatrixProduct(viewMatrix, projectionMatrix);
}

void CCamera::Pan(float dx, float dy) {
  // The axes below are read from the matrix, so pending changes have to be applied first.
  UpdateMatrices(false, false);
  const Matrix44& v = viewMatrix;
  // Columns 0 and 1 of the view matrix are the camera's right and up axes in world space. They
  // include roll, so the move follows the screen; shifting eye and target alike keeps the viewing
  // direction.
  const Vector4 move{dx * v.m[0][0] + dy * v.m[0][1], dx * v.m[1][0] + dy * v.m[1][1],
                     dx * v.m[2][0] + dy * v.m[2][1], 0.0f};
  eye = {eye.x + move.x, eye.y + move.y, eye.z + move.z, eye.w};
  target = {target.x + move.x, target.y + move.y, target.z + move.z, target.w};
  viewDirty_ = true;
}

void CCamera::Dolly(float distance) {
  UpdateMatrices(false, false);
  const Matrix44& v = viewMatrix;
  // Column 2 points backwards in a right-handed view, hence the minus signs: a positive distance
  // moves forward.
  const Vector4 move{-v.m[0][2] * distance, -v.m[1][2] * distance, -v.m[2][2] * distance, 0};
  const float dx = target.x - eye.x, dy = target.y - eye.y, dz = target.z - eye.z;
  // A step that would reach or pass the target pushes the target on by the same amount, or the eye
  // would land on it or look back. With the target 5 away, a step of 3 moves the eye alone and a
  // step of 5 moves both.
  if (distance > 0.0f && distance * distance >= dx * dx + dy * dy + dz * dz) {
    target = {target.x + move.x, target.y + move.y, target.z + move.z, target.w};
  }
  eye = {eye.x + move.x, eye.y + move.y, eye.z + move.z, eye.w};
  viewDirty_ = true;
}

void CCamera::OrbitAroundTarget(float pitch, float yaw, bool) {
  UpdateMatrices(false, false);
  const Matrix44& l = lookAtMatrix;
  const gfx9::D3DXVECTOR3 right{l.m[0][0], l.m[1][0], l.m[2][0]};
  const gfx9::D3DXVECTOR3 upAxis{l.m[0][1], l.m[1][1], l.m[2][1]};
  // Only the offset from target to eye is rotated, so the distance to the target stays the same.
  // The axes come from the look-at matrix, which leaves roll out of the orbit.
  const Vector4 offset{eye.x - target.x, eye.y - target.y, eye.z - target.z, 0.0f};
  const Vector4 turned = TurnByPitchAndYaw(offset, right, upAxis, pitch, yaw);
  eye = {target.x + turned.x, target.y + turned.y, target.z + turned.z, eye.w};
  viewDirty_ = true;
}

void CCamera::TurnAroundEye(float pitch, float yaw) {
  UpdateMatrices(false, false);
  const Matrix44& l = lookAtMatrix;
  const gfx9::D3DXVECTOR3 right{l.m[0][0], l.m[1][0], l.m[2][0]};
  const gfx9::D3DXVECTOR3 upAxis{l.m[0][1], l.m[1][1], l.m[2][1]};
  // The counterpart of OrbitAroundTarget: the eye stays fixed and the target swings around it at
  // an unchanged distance.
  const Vector4 sight{target.x - eye.x, target.y - eye.y, target.z - eye.z, 0.0f};
  const Vector4 turned = TurnByPitchAndYaw(sight, right, upAxis, pitch, yaw);
  target = {eye.x + turned.x, eye.y + turned.y, eye.z + turned.z, target.w};
  viewDirty_ = true;
}

void CCamera::ApplyMotion(uint32_t list, const CMotionData& motion, uint32_t track, float time) {
  // The sampler gets the addresses of the fields and bypasses the setters, so both flags are set
  // by hand; the field of view affects the projection, the rest the view.
  motion.SampleCameraTrack(list, &eye, &target, &roll, &fovY, &extraValue, track,
                           motion.ClampTime(time));
  viewDirty_ = true;
  projectionDirty_ = true;
}

void CCamera::ApplyMotion2(uint32_t, const CMotionData2& motion, uint32_t track, float time) {
  motion.SampleCameraTrack2(&eye, &target, &roll, &fovY, &extraValue, track,
                            motion.FramePosition(time));
  viewDirty_ = true;
  projectionDirty_ = true;
}

// Inverts the view without a general matrix inverse: the transpose undoes the rotation and the eye
// is the translation. The rotation comes from the stored matrix but the eye is current, so
// UpdateMatrices must have run since the last change for the two to agree.
void CCamera::GetWorldMatrix(uint32_t, Matrix44* out) const {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) out->m[r][c] = viewMatrix.m[c][r];
    out->m[r][3] = 0.0f;
  }
  out->m[3][0] = eye.x;
  out->m[3][1] = eye.y;
  out->m[3][2] = eye.z;
  out->m[3][3] = eye.w;
}

// The view matrix already maps world space to camera space, which makes it the inverse wanted
// here.
void CCamera::GetInverseWorldMatrix(uint32_t, Matrix44* out) const { *out = viewMatrix; }

void CCamera::MultiplyWorldMatrix(uint32_t node, Matrix44* out, const Matrix44& in) const {
  Matrix44 world{};
  GetWorldMatrix(node, &world);
  *out = MatrixProduct(in, world);
}

void CCamera::GetAttachmentMatrix(uint32_t node, Matrix44* out) const { GetWorldMatrix(node, out); }

// The camera keeps no world matrix, so callers have to be ready for null and use GetWorldMatrix
// instead.
const Matrix44* CCamera::GetStoredWorldMatrix(uint32_t) const { return nullptr; }

uint32_t ComputeClipOutcode(const Vector4& v, float w) {
  // Works on clip space before the division, with x and y inside -w..w and z inside 0..w; a point
  // exactly on a plane counts as inside. For (-3, 5, -1) and w = 2 the result is 2 + 4 + 32 = 38.
  return (v.x > w ? 1u : 0u) | (v.x < -w ? 2u : 0u) | (v.y > w ? 4u : 0u) | (v.y < -w ? 8u : 0u) |
         (v.z > w ? 16u : 0u) | (v.z < 0.0f ? 32u : 0u);
}

void AbsVector4(Vector4* out, const Vector4& in) {
  *out = {std::fabs(in.x), std::fabs(in.y), std::fabs(in.z), std::fabs(in.w)};
}

// Despite the name, true means the box may be visible; on false outDepth is left untouched. The
// stored view-projection matrix is used as it stands, so the camera must be updated beforehand.
bool CullBox(float* outDepth, const S_CAMERA& camera, const Matrix44& world, const Vector4& boxMin,
             const Vector4& boxMax) {
  Vector4 corners[8];
  const int deepest =
      ProjectBox(corners, MatrixProduct(world, camera.viewProjectionMatrix), boxMin, boxMax);
  if (deepest < 0) return false;
  *outDepth = corners[deepest].z / corners[deepest].w;
  return true;
}

// Needs room for 160 bytes at the cursor, eight vertices of 20 bytes, and moves the cursor past
// them. A rejected box writes nothing and leaves the cursor where it was.
bool CullBoxAndEmitLines(uint8_t** vertexCursor, uint32_t colour, float* outDepth,
                         const S_CAMERA& camera, const Matrix44& world, const Vector4& boxMin,
                         const Vector4& boxMax) {
  Vector4 corners[8];
  if (ProjectBox(corners, MatrixProduct(world, camera.viewProjectionMatrix), boxMin, boxMax) < 0) {
    return false;
  }
  float depth = corners[0].z / corners[0].w;
  for (const Vector4& c : corners) {
    const float vertex[4] = {c.x / c.w, c.y / c.w, c.z / c.w, 1.0f};
    // Takes the greatest depth after the division, whereas CullBox picks its corner by z before
    // it.
    depth = std::max(depth, vertex[2]);
    std::memcpy(*vertexCursor, vertex, 16);
    std::memcpy(*vertexCursor + 16, &colour, 4);
    *vertexCursor += 20;
  }
  *outDepth = depth;
  return true;
}

bool CreateBoxLineGeometry(CDX9GraphicsDevice* device, uint32_t boxCount,
                           const S_BOX_LINE_GEOMETRY& out) {
  // The indices are 16 bits wide and each box uses eight vertices, so they can address at most
  // 65536 / 8 = 8192 boxes.
  if (device == nullptr || boxCount == 0 || boxCount > kMaxLineBoxes) return false;
  CDX9VertexDeclaration* declaration = nullptr;
  CDX9IndexStream* indices = nullptr;
  CDX9VertexStream* vertices = nullptr;
  bool made = true;
  // A null member of out means the caller does not want that part, and it is skipped without
  // counting as a failure.
  if (out.declaration != nullptr) {
    const S_VERTEX_ELEMENT elements[2] = {{0, 0, ElementTypeFromD3D(D3DDeclType::Float4), 0,
                                           static_cast<uint8_t>(D3DDeclUsage::Position), 0},
                                          {0, 16, ElementTypeFromD3D(D3DDeclType::Color), 0,
                                           static_cast<uint8_t>(D3DDeclUsage::Color), 0}};
    declaration = device->GetVertexDeclaration(elements, 2);
    made = declaration != nullptr;
  }
  if (made && out.indices != nullptr) {
    // The twelve edges between corners that differ in one axis.
    constexpr uint16_t kEdges[24] = {0, 1, 2, 3, 1, 3, 0, 2, 1, 5, 0, 4,
                                     3, 7, 2, 6, 4, 5, 6, 7, 5, 7, 4, 6};
    std::vector<uint16_t> list(size_t{boxCount} * 24);
    for (uint32_t k = 0; k < boxCount; ++k) {
      // Each box's edges are shifted to its own eight vertices: for box 2 the edge 1-5 becomes
      // 17-21.
      for (int i = 0; i < 24; ++i) list[k * 24 + i] = static_cast<uint16_t>(8 * k + kEdges[i]);
    }
    // 24 indices of two bytes make 48 bytes per box.
    indices = device->CreateIndexStream(list.data(), static_cast<int32_t>(boxCount * 48), 1, 0);
    made = indices != nullptr;
  }
  if (made && out.vertices != nullptr) {
    // Sized for the 160 bytes per box that CullBoxAndEmitLines writes, and created without initial
    // contents.
    vertices = device->CreateVertexStream(nullptr, static_cast<int32_t>(boxCount * 160), 1);
    made = vertices != nullptr;
  }
  // The vertex stream comes last, so when anything failed it is null and only the two earlier
  // objects can need releasing.
  if (!made) {
    if (declaration != nullptr) declaration->Release();
    if (indices != nullptr) indices->Release();
    return false;
  }
  // Results are handed over only once everything has been made, so a failed call leaves the
  // caller's pointers unchanged.
  if (out.declaration != nullptr) *out.declaration = declaration;
  if (out.indices != nullptr) *out.indices = indices;
  if (out.vertices != nullptr) *out.vertices = vertices;
  return true;
}

}  // namespace obgl
