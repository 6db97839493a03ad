// The engine's camera: the plain description S_CAMERA (eye, target, up, the derived view
// and projection matrices and the projection parameters), the attachment interface that
// model objects and cameras share, the camera class, and the camera module's free
// functions: the projection convention and default up, and box visibility against a
// camera's view-projection matrix.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9VertexDeclaration;
class CDX9VertexStream;
class CMotionData;
class CMotionData2;

// Something a model node can hang on: a model object's bones, or a camera. Every operation
// takes a node index (a bone id); a camera ignores it.
class IModelAttachment {
 public:
  virtual ~IModelAttachment() = default;
  virtual void GetWorldMatrix(uint32_t node, Matrix44* out) const = 0;
  virtual void GetInverseWorldMatrix(uint32_t node, Matrix44* out) const = 0;
  // out = in x the node's world matrix.
  virtual void MultiplyWorldMatrix(uint32_t node, Matrix44* out, const Matrix44& in) const = 0;
  virtual void GetAttachmentMatrix(uint32_t node, Matrix44* out) const = 0;
  // The node's stored world matrix, or null when there is none (then callers use
  // GetWorldMatrix).
  virtual const Matrix44* GetStoredWorldMatrix(uint32_t node) const = 0;
};

// Camera flags.
inline constexpr uint32_t kCameraOrthographic = 1;
inline constexpr uint32_t kCameraDepthReversed = 2;  // near and far exchanged in projection

struct S_CAMERA {
  Vector4 eye{};  // its w is the fourth component of the world matrix's translation row
  Vector4 target{};
  Vector4 up{};
  Matrix44 lookAtMatrix{};
  Matrix44 viewMatrix{};  // lookAtMatrix x RotationZ(-roll)
  Matrix44 projectionMatrix{};
  Matrix44 viewProjectionMatrix{};
  float nearZ = 0;
  float farZ = 0;
  float fovY = 0;
  float aspect = 0;
  float roll = 0;
  float orthoZoom = 1.0f;
  uint32_t flags = 0;
  float extraValue = 0;  // the third scalar of a camera motion track

  void SetFlags(uint32_t mask, bool on) { flags = on ? flags | mask : flags & ~mask; }
  void SetOrthographicFlag(bool on) { SetFlags(kCameraOrthographic, on); }
  uint32_t TestFlags(uint32_t mask) const { return flags & mask; }
  bool IsOrthographic() const { return (flags & kCameraOrthographic) != 0; }
  bool IsDepthReversed() const { return (flags & kCameraDepthReversed) != 0; }
};

class CCamera : public S_CAMERA, public IModelAttachment {
 public:
  CCamera() = default;
  // Copies the description; both matrices are stale until the next update.
  explicit CCamera(const S_CAMERA& desc);

  // Stores everything, orthoZoom 1, flags kept, and computes all matrices at once.
  CCamera& Setup(const Vector4& eye, const Vector4& target, const Vector4& up, float roll,
                 float fovY, float nearZ, float farZ, float aspect, float extraValue);
  void SetParameters(const Vector4& eye, const Vector4& target, const Vector4& up, float roll,
                     float fovY, float nearZ, float farZ, float aspect);
  void SetLookAt(const Vector4& eye, const Vector4& target, const Vector4& up, float roll);
  void SetEye(const Vector4& v);
  void SetTarget(const Vector4& v);
  void SetUp(const Vector4& v);
  void SetRoll(float roll);
  void SetFovY(float fovY);
  void SetAspect(float aspect);
  void SetNearFar(float nearZ, float farZ);
  void SetOrthoZoom(float zoom);
  void SetOrthographic(bool on);
  void SetExtraValue(float value) { extraValue = value; }

  // Recomputes what is stale (or forced), then the view-projection when anything changed.
  void UpdateMatrices(bool forceView, bool forceProjection);
  void UpdateViewMatrix();
  void UpdateProjection();
  bool IsViewDirty() const { return viewDirty_; }
  bool IsProjectionDirty() const { return projectionDirty_; }

  // Movement; each first brings the matrices up to date.
  void Pan(float dx, float dy);
  // Along the viewing direction; a forward move at least as long as the distance to the
  // target carries the target along.
  void Dolly(float distance);
  // The eye about the target; the flag is not used (both of its forms turn the same way).
  void OrbitAroundTarget(float pitch, float yaw, bool flag);
  void TurnAroundEye(float pitch, float yaw);

  // Camera track `track` of a motion at the time clamped to the motion: eye, target, roll,
  // fovY and extraValue.
  void ApplyMotion(uint32_t list, const CMotionData& motion, uint32_t track, float time);
  void ApplyMotion2(uint32_t list, const CMotionData2& motion, uint32_t track, float time);

  // IModelAttachment: the camera's world matrix is the inverse of its view.
  void GetWorldMatrix(uint32_t node, Matrix44* out) const override;
  void GetInverseWorldMatrix(uint32_t node, Matrix44* out) const override;
  void MultiplyWorldMatrix(uint32_t node, Matrix44* out, const Matrix44& in) const override;
  void GetAttachmentMatrix(uint32_t node, Matrix44* out) const override;
  const Matrix44* GetStoredWorldMatrix(uint32_t node) const override;

 private:
  bool viewDirty_ = false;
  bool projectionDirty_ = false;
};

// The process's projection convention (bit 1: depth 0..1; initially 2) and default up
// vector (initially (0, 1, 0, 0)).
uint32_t GetProjectionConvention();
void SetProjectionConvention(uint32_t convention);
const Vector4* GetDefaultUp();
void SetDefaultUp(const Vector4& up);

// Outcode of a clip-space point against w: bit 0 x > w, 1 x < -w, 2 y > w, 3 y < -w,
// 4 z > w, 5 z < 0.
uint32_t ComputeClipOutcode(const Vector4& v, float w);
void AbsVector4(Vector4* out, const Vector4& in);
// False (outDepth untouched) when all eight corners of the box, through world x the
// camera's view-projection, lie beyond one plane; else true with the depth z / w of the
// corner with the greatest clip z (the first of equals).
bool CullBox(float* outDepth, const S_CAMERA& camera, const Matrix44& world, const Vector4& boxMin,
             const Vector4& boxMax);
// CullBox that, for a visible box, also writes its eight projected corners as 20-byte
// vertices (x/w, y/w, z/w, 1, colour) at the cursor and advances it by 160 bytes; the depth
// is then the greatest corner z / w.
bool CullBoxAndEmitLines(uint8_t** vertexCursor, uint32_t colour, float* outDepth,
                         const S_CAMERA& camera, const Matrix44& world, const Vector4& boxMin,
                         const Vector4& boxMax);

// The buffers of the boxes' outlines: a declaration (a four-float position and a colour),
// an index stream of the twelve edges of each box (24 16-bit indices a box) and a dynamic
// vertex stream of eight 20-byte corners a box. Each slot is made when it is not null.
inline constexpr uint32_t kBoxLineVertexBytes = 20;
inline constexpr uint32_t kMaxLineBoxes = 8192;  // corners stay 16-bit indices
struct S_BOX_LINE_GEOMETRY {
  CDX9VertexDeclaration** declaration = nullptr;
  CDX9IndexStream** indices = nullptr;
  CDX9VertexStream** vertices = nullptr;
};
// False (nothing made) when a slot cannot be made or for more than kMaxLineBoxes boxes.
bool CreateBoxLineGeometry(CDX9GraphicsDevice* device, uint32_t boxCount,
                           const S_BOX_LINE_GEOMETRY& out);

}  // namespace obgl
